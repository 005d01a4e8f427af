/*
 * Checks how ArrangeDockRows turns the rows, positions and lengths that bars ask for into the rows
 * of a dock. Small builders make the requests, and Arranged cuts the answer down to row, position
 * and length, so that a case compares two short lists. The last two tests call ArrangeDockRows
 * directly, because they look at the row numbers of hidden bars, the highest row and the shrunk
 * mark, which Arranged drops.
 */
#include "toolbars/tb_dock_arrangement.h"

#include <gtest/gtest.h>

namespace {

TTBDockBarRequest BarAt(int Row, int Pos, int Length)
{
    TTBDockBarRequest request;
    request.DockRow = Row;
    request.DockPos = Pos;
    request.FullLength = Length;
    return request;
}

TTBDockBarRequest ChevronBarAt(int Row, int Pos, int Length, int Minimum)
{
    TTBDockBarRequest request = BarAt(Row, Pos, Length);
    request.ShrinkMode = tbsmChevron;
    request.MinLength = Minimum;
    return request;
}

// Request comes by value, so the change touches a copy and the result can stand inline in a case's
// list.
template <typename Change> TTBDockBarRequest With(TTBDockBarRequest Request, Change change)
{
    change(Request);
    return Request;
}

// Row, position and length of each bar.
struct ArrangedPlace {
    int Row;
    int Position;
    int Length;
    friend bool operator==(const ArrangedPlace&, const ArrangedPlace&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ArrangedPlace; without it a failure would show raw bytes.
void PrintTo(const ArrangedPlace& p, std::ostream* os)
{
    *os << "{row " << p.Row << ", at " << p.Position << ", " << p.Length << " long}";
}

std::vector<ArrangedPlace> Arranged(const std::vector<TTBDockBarRequest>& Requests, int Available,
                                    bool LimitToOneRow = false)
{
    std::vector<ArrangedPlace> places;
    for (const TTBDockBarPlace& p : ArrangeDockRows(Requests, Available, LimitToOneRow).Places)
        places.push_back({p.NewRow, p.Position, p.Length});
    return places;
}

TEST(DockArrangement, PlacesBarsInRowsAsTheRowsAllow)
{
    const auto moving = [](TTBDockBarRequest& r) { r.Moving = true; };
    const auto fullSize = [](TTBDockBarRequest& r) { r.FullSize = true; };
    const auto stretch = [](TTBDockBarRequest& r) { r.Stretch = true; };
    const auto ownRow = [](TTBDockBarRequest& r) { r.OwnRow = true; };
    struct Case {
        const char* Name;
        std::vector<TTBDockBarRequest> Requests;
        std::vector<ArrangedPlace> Expected;
    };
    // Expected places follow the order of the requests, not of the rows, in a dock 200 long. A
    // second bar of 120 asked for at 130 would end at 250, so it wraps and sits at 200 - 120 = 80.
    // A chevron bar there has 80 left after the first: a minimum of 60 fits and it shrinks to 80,
    // while one of 90 wraps. The dragged bar keeps its 120, which pushes the bar before it from
    // 100 to 120 - 50 = 70.
    const Case cases[] = {
        {"room keeps the requested gaps",
         {BarAt(0, 10, 50), BarAt(0, 100, 50)},
         {{0, 10, 50}, {0, 100, 50}}},
        {"a bar placed over the one before follows it",
         {BarAt(0, 0, 50), BarAt(0, 20, 50)},
         {{0, 0, 50}, {0, 50, 50}}},
        {"two bars overflowing a row: the second wraps, as near its place as fits",
         {BarAt(0, 0, 120), BarAt(0, 130, 120)},
         {{0, 0, 120}, {1, 80, 120}}},
        {"a chevron bar whose minimum fits stays and shrinks",
         {BarAt(0, 0, 120), ChevronBarAt(0, 130, 120, 60)},
         {{0, 0, 120}, {0, 120, 80}}},
        {"a chevron bar whose minimum does not fit wraps",
         {BarAt(0, 0, 120), ChevronBarAt(0, 130, 120, 90)},
         {{0, 0, 120}, {1, 80, 120}}},
        {"an over-full row of chevron bars drops its gaps and shrinks the last",
         {ChevronBarAt(0, 0, 120, 30), ChevronBarAt(0, 150, 120, 30)},
         {{0, 0, 120}, {0, 120, 80}}},
        {"a full-size bar gets a row of its own at the dock's length",
         {With(BarAt(0, 40, 80), fullSize), BarAt(0, 0, 60)},
         {{0, 0, 200}, {1, 0, 60}}},
        {"a bar asking for its own row gets it",
         {BarAt(0, 0, 60), With(BarAt(0, 100, 60), ownRow)},
         {{1, 0, 60}, {0, 100, 60}}},
        {"requested rows 0, 3 and 7 are compacted",
         {BarAt(0, 0, 60), BarAt(3, 0, 60), BarAt(7, 0, 60)},
         {{0, 0, 60}, {1, 0, 60}, {2, 0, 60}}},
        {"free room before a dragged bar comes from the nearest gaps",
         {BarAt(0, 0, 50), BarAt(0, 100, 50), With(BarAt(0, 120, 50), moving)},
         {{0, 0, 50}, {0, 70, 50}, {0, 120, 50}}},
        {"a stretched bar between two takes the gap after it",
         {BarAt(0, 0, 50), With(BarAt(0, 50, 50), stretch), BarAt(0, 150, 30)},
         {{0, 0, 50}, {0, 50, 100}, {0, 150, 30}}},
        {"a stretched bar at the end takes the rest of the row",
         {BarAt(0, 0, 50), With(BarAt(0, 60, 50), stretch)},
         {{0, 0, 50}, {0, 50, 150}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Arranged(c.Requests, 200), c.Expected) << c.Name;
}

TEST(DockArrangement, OneRowShrinksItsBarsInsteadOfWrapping)
{
    struct Case {
        const char* Name;
        std::vector<TTBDockBarRequest> Requests;
        std::vector<ArrangedPlace> Expected;
    };
    // Three bars of 120 exceed the 200 by 160: the last gives up 80, down to its minimum of 40,
    // the middle one the other 80, and the first keeps 120. Bars without a chevron give up
    // nothing, so their row runs on to 240.
    const Case cases[] = {
        {"chevron bars give up length from the last",
         {ChevronBarAt(0, 0, 120, 40), ChevronBarAt(0, 120, 120, 40),
          ChevronBarAt(0, 240, 120, 40)},
         {{0, 0, 120}, {0, 120, 40}, {0, 160, 40}}},
        {"bars that cannot shrink still stay in the row",
         {BarAt(0, 0, 120), BarAt(0, 120, 120)},
         {{0, 0, 120}, {0, 120, 120}}},
        {"a full-size bar still takes a row of its own",
         {BarAt(0, 0, 60), With(BarAt(0, 60, 60), [](auto& r) { r.FullSize = true; })},
         {{1, 0, 60}, {0, 0, 200}}},
        {"a request for a row of its own is ignored",
         {BarAt(0, 0, 60), With(BarAt(0, 60, 60), [](auto& r) { r.OwnRow = true; })},
         {{0, 0, 60}, {0, 60, 60}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Arranged(c.Requests, 200, true), c.Expected) << c.Name;
}

// The visible bars' rows 0, 2 and 4 become 0, 1 and 2. The hidden bar gets -1 as its Row, yet its
// wanted row 3 is renumbered too, to 2, the number the next visible row receives.
TEST(DockArrangement, BarsNotVisibleTakeNoRoomButFollowTheRows)
{
    TTBDockBarRequest hidden = BarAt(3, 0, 150);
    hidden.Visible = false;
    const TTBDockArrangement arrangement =
        ArrangeDockRows({BarAt(0, 0, 150), BarAt(2, 0, 150), hidden, BarAt(4, 0, 150)}, 200, false);
    ASSERT_EQ(arrangement.Places.size(), 4u);
    EXPECT_EQ(arrangement.Places[1].NewRow, 1);
    EXPECT_EQ(arrangement.Places[2].Row, -1);
    EXPECT_EQ(arrangement.Places[2].NewRow, 2);
    EXPECT_EQ(arrangement.Places[3].NewRow, 2);
    EXPECT_EQ(arrangement.MaxRow, 2);
}

// Two bars of 120 need 240 where 200 is available, but the mark is set only when one of them is
// moving. A moving bar alone, 120 long in a dock of 100, does not set it.
TEST(DockArrangement, AnOverFullRowWithTheMovingBarIsMarkedShrunk)
{
    TTBDockBarRequest moving = ChevronBarAt(0, 100, 120, 40);
    moving.Moving = true;
    EXPECT_TRUE(ArrangeDockRows({ChevronBarAt(0, 0, 120, 40), moving}, 200, false).Shrunk);
    EXPECT_FALSE(
        ArrangeDockRows({ChevronBarAt(0, 0, 120, 40), ChevronBarAt(0, 100, 120, 40)}, 200, false)
            .Shrunk);
    moving.DockPos = 0;
    EXPECT_FALSE(ArrangeDockRows({moving}, 100, false).Shrunk);
}

} // namespace
