#pragma once
// The arithmetic of a dock's arrangement, apart from any window: which row each bar ends in, where
// along the row it goes and how long it may be. The dock (tb_dock.h) fills one request per bar of
// its dock list in arrangement order, and places the bars from the answer.
#include "toolbars/tb_dockable_window.h"

#include <vector>

// What the arrangement needs to know of one bar.
struct TTBDockBarRequest {
    int DockRow = 0;
    int DockPos = 0;
    // Whether the bar sits visible in the dock; the others take no part in the rows, but their
    // rows follow the rows that are removed.
    bool Visible = true;
    bool OwnRow = false;
    bool FullSize = false;
    bool Stretch = false;
    // The length along the dock at the bar's full size (its docked frame included), and the
    // least it can shrink to (0: it cannot).
    int FullLength = 0;
    int MinLength = 0;
    TTBShrinkMode ShrinkMode = tbsmNone;
    // The bar being dragged.
    bool Moving = false;
};

// Where one bar goes.
struct TTBDockBarPlace {
    int Row = -1;   // -1 for a bar that is not visible in the dock
    int NewRow = 0; // the effective row
    int Position = 0;
    int Length = 0;
    int FullLength = 0;
    // Bookkeeping of the row's passes: the free room before the bar, how far its request
    // overlaps the bar before it, and the least length.
    int Gap = 0;
    int Overlap = 0;
    int Minimum = 0;
};

struct TTBDockArrangement {
    std::vector<TTBDockBarPlace> Places; // in the order of the requests
    int MaxRow = -1;
    // The moving bar's row was over-full and held more than one bar.
    bool Shrunk = false;
};

// Arranges bars given in arrangement order along a dock of the available length. With
// LimitToOneRow every request is expected in row 0 already; rows are then never wrapped, an
// over-full row shrinks its bars instead.
TTBDockArrangement ArrangeDockRows(const std::vector<TTBDockBarRequest>& Requests, int Available,
                                   bool LimitToOneRow);
