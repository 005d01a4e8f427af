#pragma once
// The arithmetic of dragging and resizing a bar, apart from any window: where the press point
// keeps the bar under the cursor, whether a dock captures the cursor, which row of a dock a
// dropped bar goes to, when a drag locks the bar's row, how a floating frame stays reachable and
// how a dragged frame edge is held to the size limits.
#include "platform/forms/control.h"
#include "platform/winapi/types.h"
#include "toolbars/tb_dockable_window.h"

#include <cstdint>
#include <vector>

// Where the bar was pressed in its outer window, and that window's size less 1.
struct TTBDragGrab {
    TPoint Point;
    TPoint Reference;
};

// The bar's rectangle of Size under Cursor, the grab point keeping its relative place.
TRect DragRectAt(TPoint Cursor, TPoint Size, const TTBDragGrab& Grab);

// Whether a dock at DockRect (screen) captures the cursor: the rectangle grown by 3, shifted by
// up to 25 pixels toward the side the bar was grabbed at, and met by the bar's rectangle there.
bool InCaptureZone(const TRect& DockRect, bool VerticalDock, TPoint Cursor, const TTBDragGrab& Grab,
                   const TRect& BarRect);

// One entry per row of a dock: the row's size in the low 16 bits and its full-size answer in
// bit 16.
constexpr uint32_t TBRowFullSizeFlag = 0x10000;
uint32_t RowEntry(int Size, bool FullSize);

// The row a bar whose centre across the rows lies at Centre goes to. NewRow: a new row before
// the answered one (or after the last row, whose index the answer then is).
int RowAtCentre(const std::vector<uint32_t>& Rows, int Centre, bool BarFullSize, bool& NewRow);

// A drag that began in an over-full row keeps its start state until the cursor has moved more
// than 9 pixels along the dock since the press; then the row locks.
bool MovedFarEnoughToLockRow(TPoint Press, TPoint Cursor, bool VerticalDock);

// The cursor a drag shows: no entry when the bar can neither float nor dock there, sizing along
// the rows of a row-locked dock, else the one it started with.
TCursor DragCursor(bool CanFloat, bool HasTarget, bool RowLocked, bool VerticalDock, TCursor Start);

// A floating frame at Rect pushed back so that it still reaches into WorkArea shrunk by Border
// plus 4, with its top no higher than WorkArea's top less TopNonClient plus 4.
TRect KeepFloatingRectReachable(TRect Rect, const TRect& WorkArea, TPoint Border, int TopNonClient);

// The frame resized from Start by moving the edges Edge names by Delta; a maximum of 0 means no
// limit. A size out of the limits holds the dragged edge back.
TRect ResizedFrameRect(const TRect& Start, TTBSizeHandle Edge, TPoint Delta, TPoint MinSize,
                       TPoint MaxSize);
