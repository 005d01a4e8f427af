/*
 * Checks where PlacePopup puts a popup, purely by arithmetic on rectangles and without creating a
 * window. A table of cases runs through the anchors, the monitor's edges and the alignments, each
 * row giving a request and the placement expected for it. Two further tests start from PopupBelow
 * and vary what the table leaves out: the parent's other entries, an offset, and the overlap with
 * a joined toolbar entry.
 */
#include "toolbars/tb_popup_placement.h"

#include <gtest/gtest.h>

namespace {

// The rows are initialised by position, inputs first and expected results after them, so a field
// added or moved here shifts the meaning of every row.
struct PlacementCase {
    const char* Name;
    // Beside overlaps the entry by the border: an entry ending at 300 gives 300 - 3 = 297. Chevron
    // lines up the right edges: 512 - 100 = 412.
    TTBPopupAnchor Anchor;
    // For a popup at a point this is an empty rectangle whose corners are both that point.
    TRect Entry;
    TRect Monitor;
    // With a vertical parent, a Below popup opens to the right of its entry: an entry from 0 to 24
    // gives x = 24.
    bool ParentVertical;
    // Left is only tried first. An entry at 300 gives 300 - 100 + 3 = 203, but one at 50 would
    // give -47, off the monitor, so the popup goes right to 150 - 3 = 147.
    bool PreferLeft;
    // For a point at x = 500, 0 puts the left edge there, 1 the right edge (x = 400) and 2 the
    // centre (x = 450).
    int Alignment;
    // Top left corner of the popup. Under an entry ending at 722 it would reach 922, past 768, so
    // it goes above: 700 - 200 = 500.
    TPoint Expected;
    // Flags that can be combined. They follow the final place, not the wish: a popup at x = 1000
    // is turned over to 900 and then comes from the right.
    uint8_t Directions;
    TTBPlacementSide Side;
    bool PlacedLeft;
};

const TRect PlacementScreen(0, 0, 1024, 768);
// Starts at 1024, so a check against 0 instead of the monitor's own left edge would show. A right
// edge at 1030 would put the popup at 930, on the other monitor, so it opens rightwards from 1030.
const TRect PlacementSecondScreen(1024, 0, 2048, 768);
// Too low for either side of the entry at 150 to 172: below ends at 372, above starts at -50. The
// popup is moved up to 300 - 200 = 100 and right to 140, clear of the entry.
const TRect PlacementShortScreen(0, 0, 1024, 300);
using PA = TTBPopupAnchor;
using PS = TTBPlacementSide;

// Popups 100 wide and 200 high with a 3-pixel border.
const PlacementCase PlacementCases[] = {
    {"below",
     PA::Below,
     {100, 10, 140, 32},
     PlacementScreen,
     false,
     false,
     0,
     {100, 32},
     tbpdFromTop,
     PS::Neither,
     false},
    {"above when no room below",
     PA::Below,
     {100, 700, 140, 722},
     PlacementScreen,
     false,
     false,
     0,
     {100, 500},
     tbpdFromBottom,
     PS::Above,
     false},
    {"pushed up to the bottom edge and off the entry",
     PA::Below,
     {100, 150, 140, 172},
     PlacementShortScreen,
     false,
     false,
     0,
     {140, 100},
     tbpdFromLeft,
     PS::Neither,
     false},
    {"beside to the right",
     PA::Beside,
     {200, 100, 300, 120},
     PlacementScreen,
     false,
     false,
     0,
     {297, 97},
     tbpdFromLeft,
     PS::Neither,
     false},
    {"beside to the left when no room",
     PA::Beside,
     {900, 100, 1000, 120},
     PlacementScreen,
     false,
     false,
     0,
     {803, 97},
     tbpdFromRight,
     PS::Neither,
     true},
    {"left first after a left parent",
     PA::Beside,
     {300, 100, 400, 120},
     PlacementScreen,
     false,
     true,
     0,
     {203, 97},
     tbpdFromRight,
     PS::Neither,
     true},
    {"right again when the left has no room",
     PA::Beside,
     {50, 100, 150, 120},
     PlacementScreen,
     false,
     true,
     0,
     {147, 97},
     tbpdFromLeft,
     PS::Neither,
     false},
    {"beside, moved up to fit",
     PA::Beside,
     {200, 700, 300, 720},
     PlacementScreen,
     false,
     false,
     0,
     {297, 523},
     tbpdFromLeft,
     PS::Above,
     false},
    {"chevron",
     PA::Chevron,
     {500, 10, 512, 32},
     PlacementScreen,
     false,
     false,
     0,
     {412, 32},
     tbpdFromTop,
     PS::Neither,
     false},
    {"chevron of a vertical toolbar",
     PA::Chevron,
     {0, 500, 24, 512},
     PlacementScreen,
     true,
     false,
     0,
     {0, 300},
     tbpdFromBottom,
     PS::Above,
     false},
    {"beside a vertical toolbar's entry",
     PA::Below,
     {0, 100, 24, 122},
     PlacementScreen,
     true,
     false,
     0,
     {24, 100},
     tbpdFromLeft,
     PS::Right,
     false},
    {"point, left edge",
     PA::AtPoint,
     {500, 300, 500, 300},
     PlacementScreen,
     false,
     false,
     0,
     {500, 300},
     tbpdFromTop | tbpdFromLeft,
     PS::Neither,
     false},
    {"point, right edge",
     PA::AtPoint,
     {500, 300, 500, 300},
     PlacementScreen,
     false,
     false,
     1,
     {400, 300},
     tbpdFromTop | tbpdFromRight,
     PS::Neither,
     false},
    {"point, centred",
     PA::AtPoint,
     {500, 300, 500, 300},
     PlacementScreen,
     false,
     false,
     2,
     {450, 300},
     tbpdFromTop,
     PS::Neither,
     false},
    {"point near the right edge",
     PA::AtPoint,
     {1000, 300, 1000, 300},
     PlacementScreen,
     false,
     false,
     0,
     {900, 300},
     tbpdFromTop | tbpdFromRight,
     PS::Neither,
     false},
    {"point near the bottom",
     PA::AtPoint,
     {500, 700, 500, 700},
     PlacementScreen,
     false,
     false,
     0,
     {500, 500},
     tbpdFromBottom | tbpdFromLeft,
     PS::Above,
     false},
    {"second monitor, near its right edge",
     PA::AtPoint,
     {2000, 300, 2000, 300},
     PlacementSecondScreen,
     false,
     false,
     0,
     {1900, 300},
     tbpdFromTop | tbpdFromRight,
     PS::Neither,
     false},
    {"second monitor, right edge past its left",
     PA::AtPoint,
     {1030, 300, 1030, 300},
     PlacementSecondScreen,
     false,
     false,
     1,
     {1030, 300},
     tbpdFromTop | tbpdFromLeft,
     PS::Neither,
     false},
};

TEST(PopupPlacement, KeepsThePopupOnItsMonitorAndOffItsEntry)
{
    for (const PlacementCase& c : PlacementCases) {
        // Names the row in a failure message; the checks are EXPECTs, so the remaining rows still
        // run.
        SCOPED_TRACE(c.Name);
        TTBPopupPlacementRequest request;
        request.Anchor = c.Anchor;
        request.Entry = c.Entry;
        request.Monitor = c.Monitor;
        request.Width = 100;
        request.Height = 200;
        request.ParentVertical = c.ParentVertical;
        request.PreferLeft = c.PreferLeft;
        request.Alignment = c.Alignment;
        const TTBPopupPlacement placement = PlacePopup(request);
        EXPECT_EQ(placement.Position, c.Expected);
        EXPECT_EQ(placement.Directions, c.Directions);
        EXPECT_EQ(placement.Side, c.Side);
        EXPECT_EQ(placement.PlacedLeft, c.PlacedLeft);
    }
}

// A 100 by 200 popup below a toolbar entry on the first screen.
TTBPopupPlacementRequest PopupBelow(TRect Entry)
{
    TTBPopupPlacementRequest request;
    request.Anchor = TTBPopupAnchor::Below;
    request.Entry = Entry;
    request.Monitor = PlacementScreen;
    request.Width = 100;
    request.Height = 200;
    return request;
}

TEST(PopupPlacement, AboveWhenThatCoversFewerOfTheParentsEntries)
{
    // A toolbar wrapped in two rows: below the first row the popup would hide the second.
    TTBPopupPlacementRequest request = PopupBelow(TRect(100, 300, 140, 322));
    // Below, the popup would span 322 to 522 and hide both entries of the second row. Above, it
    // spans 100 to 300 and hides none.
    request.ParentEntries = {request.Entry, TRect(100, 322, 140, 344), TRect(140, 322, 180, 344)};
    TTBPopupPlacement placement = PlacePopup(request);
    EXPECT_EQ(placement.Position, TPoint(100, 100));
    EXPECT_EQ(placement.Side, TTBPlacementSide::Above);
    // Leaves just the popup's own entry, which neither place covers, so the usual preference for
    // below decides.
    request.ParentEntries.resize(1);
    placement = PlacePopup(request);
    EXPECT_EQ(placement.Position, TPoint(100, 322)) << "one row: below";
}

TEST(PopupPlacement, OffsetsAndTheJoinedOfficeXPEntry)
{
    TTBPopupPlacementRequest request = PopupBelow(TRect(100, 10, 140, 32));
    request.Offset = TPoint(3, 2);
    EXPECT_EQ(PlacePopup(request).Position, TPoint(103, 34));
    // The request is reused, so the offset has to be cleared before the overlap is measured; the
    // join then stays on for the rest of the test.
    request.Offset = TPoint();
    request.JoinsToolbarEntry = true;
    // The overlap is 2 pixels towards the entry, whichever side the popup is on: 32 - 2 = 30 here,
    // 700 - 200 + 2 = 502 above, and 24 - 2 = 22 beside a vertical toolbar.
    EXPECT_EQ(PlacePopup(request).Position, TPoint(100, 30)) << "up onto a horizontal entry";
    request.Entry = TRect(100, 700, 140, 722);
    EXPECT_EQ(PlacePopup(request).Position, TPoint(100, 502)) << "down onto it from above";
    request.ParentVertical = true;
    request.Entry = TRect(0, 100, 24, 122);
    EXPECT_EQ(PlacePopup(request).Position, TPoint(22, 100)) << "left onto a vertical entry";
}

} // namespace
