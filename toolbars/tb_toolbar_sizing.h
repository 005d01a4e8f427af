#pragma once
// The sizing rules of a toolbar that need no window: the view's limits on a plain parent, the
// widths at which a floating toolbar's layout changes, and the snapping of a floating frame that
// is being resized to those widths.
#include "platform/forms/control.h"
#include "platform/winapi/types.h"
#include "toolbars/tb_dockable_window.h"

#include <functional>
#include <vector>

// The view's length limits; 0 means no limit.
struct TTBLayoutLimits {
    int AvailableLength = 0;
    int WrapLength = 0;
    friend bool operator==(const TTBLayoutLimits&, const TTBLayoutLimits&) = default;
};

// A toolbar that is neither docked nor floating fits its entries into its client width, unless
// it sizes itself to them (AutoResize without being stretched between left and right anchors).
TTBLayoutLimits PlainLayoutLimits(bool AutoResize, TAnchors Anchors, TTBShrinkMode ShrinkMode,
                                  int ClientWidth);

// Lays the entries out for floating with a wrap width (0: none); gives the size and the number
// of lines.
using TTBTrialLayout = std::function<TPoint(int FloatingWidth, int& LineCount)>;

// The sizes at which the floating layout changes, one per number of lines, widest first: for
// each, the narrowest width that still gives it. Extra is the narrowest width tried.
std::vector<TPoint> CollectFloatingWidths(int Extra, const TTBTrialLayout& Layout);

// The state of one resize of a floating toolbar's frame.
struct TTBFloatingResize {
    TTBSizeHandle Edge = twshRight;
    TRect StartBounds; // the frame at the start
    int ClientOffsetX = 0;
    int FloatingWidth = 0; // tracked, taken at the end of each step that changed the size
    bool Changed = false;
    bool GrowSide = false;
    int SnapDistance = 12;
    // The frame sizes of the layouts, largest first along the dragged direction.
    std::vector<TPoint> Sizes;

    bool Horizontal() const { return Edge == twshLeft || Edge == twshRight; }
};

// Sizes are the floating widths' pairs, already enlarged to frame sizes.
TTBFloatingResize BeginFloatingResize(TTBSizeHandle Edge, const TRect& FrameBounds,
                                      int ClientOffsetX, int FloatingWidth,
                                      std::vector<TPoint> Sizes);
// Cursor relative to the frame's start position; NewRect becomes the snapped frame.
void TrackFloatingResize(TTBFloatingResize& Resize, TPoint Cursor, TRect& NewRect,
                         const TRect& OldRect);
