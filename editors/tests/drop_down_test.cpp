/*
 * Checks where a drop-down window lands beside its edit and how the popup list handles its size
 * grip, typed searches, dragging and hit testing. PlaceDropDownEh positions the window, trims its
 * height if needed and reports the outcome through CM_DROPDOWNPLACEMENTEH, which a recording
 * control captures. With a popup list in its place, the same call leaves the grip in the corner
 * away from the edit. Positions are measured from the monitor's work area, so a taskbar at the top
 * or left does not upset them.
 */
#include "editors/drop_down_window.h"
#include "editors/popup_listbox.h"
#include "editors/size_grip.h"
#include "editors_fixture.h"

#include "platform/forms/custom_control.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/system_colors.h"

namespace {

// A drop-down window that writes down the placements it is told.
class TRecordingDropDown : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == CM_DROPDOWNPLACEMENTEH)
            Placements.append(int(Message.WParam));
        TCustomControl::Dispatch(Message);
    }
    // Codes in order of arrival. A placement is expected to give two: 3 for below or 2 for above,
    // then 1 or 0 for the side.
    QList<int> Placements;
};

TRect WorkArea()
{
    // The probe lies at the screen origin, which belongs to the primary monitor.
    TRect probe(0, 0, 10, 10);
    MONITORINFO info;
    GetMonitorInfo(MonitorFromRect(&probe, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

TEST(PlaceDropDownTest, GoesBelowAboveOrToTheRoomierSideAndStaysInTheWorkArea)
{
    const TRect work = WorkArea();
    const int h = work.Height();
    const int w = work.Width();
    // Edit and Pos are relative to the work area's top left corner. Align 0 matches left edges, 1
    // right edges and 2 centres. ResultHeight differs from Height only where neither side has
    // room.
    struct Case {
        const char* Name;
        TRect Edit;
        int Width, Height, Align;
        TPoint Pos;
        int ResultHeight;
        QList<int> Placements;
    };
    // In the second row the edit ends at h - 140 + 20, leaving 120 below for a height of 200, so
    // the top becomes h - 140 - 200 = h - 340. In the third, 90 above loses to h - 110 below, and
    // the height is cut to that. Right alignment gives 300 + 150 - 250 = 200, centring 300 + (150
    // - 250) / 2 = 250.
    const Case cases[] = {
        {"fits below", Bounds(100, 100, 150, 20), 150, 100, 0, {100, 120}, 100, {3, 1}},
        {"above when 120 below",
         Bounds(100, h - 140, 150, 20),
         150,
         200,
         0,
         {100, h - 340},
         200,
         {2, 1}},
        {"neither side: the bigger one",
         Bounds(100, 90, 150, 20),
         150,
         h,
         0,
         {100, 110},
         h - 110,
         {3, 1}},
        {"neither side, bigger above",
         Bounds(100, h - 100, 150, 20),
         150,
         h,
         0,
         {100, 0},
         h - 100,
         {2, 1}},
        {"right aligned", Bounds(300, 100, 150, 20), 250, 50, 1, {200, 120}, 50, {3, 0}},
        {"centred", Bounds(300, 100, 150, 20), 250, 50, 2, {250, 120}, 50, {3, 1}},
        {"pushed left by the right edge",
         Bounds(w - 100, 100, 100, 20),
         250,
         50,
         0,
         {w - 250, 120},
         50,
         {3, 0}},
        {"pushed right by the left edge",
         Bounds(10, 100, 100, 20),
         250,
         50,
         1,
         {0, 120},
         50,
         {3, 1}},
    };
    for (const Case& c : cases) {
        // A new window for each row, because placement may shrink it and the recorded codes would
        // pile up.
        TRecordingDropDown drop(nullptr);
        drop.SetBounds(0, 0, c.Width, c.Height);
        TRect edit = c.Edit;
        // PlaceDropDownEh works in screen coordinates, so the work area's origin is added here and
        // taken off again in the checks.
        OffsetRect(&edit, work.left, work.top);
        TPoint pos;
        PlaceDropDownEh(edit, &drop, c.Align, pos);
        EXPECT_EQ(pos.x - work.left, c.Pos.x) << c.Name;
        EXPECT_EQ(pos.y - work.top, c.Pos.y) << c.Name;
        EXPECT_EQ(drop.GetHeight(), c.ResultHeight) << c.Name;
        EXPECT_EQ(drop.Placements, c.Placements) << c.Name;
    }
}

TEST(SizeGripTest, CornerFlipsAwayFromTheEdit)
{
    struct Case {
        int Corner, Code, Result;
    };
    // Corners run clockwise from 0 at the top left to 3 at the bottom left. Codes 0, 1, 2 and 3
    // send the grip to the left, right, top and bottom, keeping its other direction: corner 2 by
    // code 0 becomes 3. A grip already on that side stays put.
    const Case cases[] = {
        {1, 0, 0}, {2, 0, 3}, {0, 0, 0}, {0, 1, 1}, {3, 1, 2}, {2, 1, 2},
        {2, 2, 1}, {3, 2, 0}, {1, 2, 1}, {1, 3, 2}, {0, 3, 3}, {3, 3, 3},
    };
    for (const Case& c : cases) {
        TSizeGripEh grip(nullptr);
        grip.SetCorner(c.Corner);
        grip.FlipCorner(c.Code);
        EXPECT_EQ(grip.GetCorner(), c.Result) << c.Corner << " by " << c.Code;
    }
}

class PopupListTest : public EditorsTest {};

TEST_F(PopupListTest, ListAboveTheEditMovesItsGripToTheTopCorner)
{
    const TRect work = WorkArea();
    TPopupListboxEh list(nullptr);
    list.SetItemHeight(20);
    list.SetRowCount(10);
    TPoint pos;
    // Only 120 pixels remain below this edit, too few for ten rows of 20, so the list goes above
    // and its grip to the top right.
    PlaceDropDownEh(Bounds(work.left + 10, work.bottom - 140, 100, 20), &list, 0, pos);
    EXPECT_EQ(list.SizeGrip()->GetCorner(), 1);
    EXPECT_EQ(pos.y, work.bottom - 140 - list.GetHeight());
    // Reusing the list shows that the grip also comes back down: below and right aligned, it moves
    // from corner 1 to 3.
    PlaceDropDownEh(Bounds(work.right - 50, work.top + 10, 50, 20), &list, 1, pos);
    EXPECT_EQ(list.SizeGrip()->GetCorner(), 3);
}

TEST_F(PopupListTest, TypingSearchesFromTheTopAndForgetsAfterAPause)
{
    TPopupListboxEh list(nullptr);
    for (const char* item : {"alpha", "beta", "abc", "abd", "bolt"})
        list.GetItems()->Add(QString::fromLatin1(item));
    auto type = [&](char ch) {
        QChar key(ch);
        list.Perform(WM_CHAR, key.unicode(), 0);
    };
    // The two keys build the prefix "ab", whose first match is "abc" at index 2.
    type('a');
    type('b');
    EXPECT_EQ(list.GetItemIndex(), 2);
    Clock.Advance(2500);
    // After the pause "b" starts a new search. Index 1 rather than 4 shows that it runs from the
    // top and not onward from the current item.
    type('b');
    EXPECT_EQ(list.GetItemIndex(), 1);
    // No time passes between these keys, so the text keeps growing until it is held at 32
    // characters.
    for (int i = 0; i < 40; ++i)
        type('o');
    EXPECT_EQ(list.SearchText().size(), 32);
}

TEST_F(PopupListTest, DraggingTheGripPastTheRightEdgeStopsAtTheWorkArea)
{
    const TRect work = WorkArea();
    auto* list = new TPopupListboxEh(&Owner);
    list->SetItemHeight(16);
    for (int i = 0; i < 5; ++i)
        list->GetItems()->Add(QStringLiteral("item"));
    list->SetBounds(work.right - 200, work.top + 50, 150, 100);
    list->SetVisible(true);
    list->HandleNeeded();
    Pump();
    TSizeGripEh* grip = list->SizeGrip();
    // Dragging right widens the list only from a right-hand corner, so the test stops here if the
    // grip is elsewhere.
    ASSERT_EQ(grip->GetCorner(), 2);
    TPoint start = grip->ClientToScreen(TPoint(2, 2));
    grip->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    // Mouse messages carry client coordinates, so the target is converted before the move shifts
    // the grip. The list's right edge starts 50 pixels short of the limit, and a 500 pixel drag
    // would far overshoot it.
    TPoint far = grip->ScreenToClient(TPoint(start.x + 500, start.y));
    grip->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(far.x, far.y));
    grip->Perform(WM_LBUTTONUP, 0, MAKELPARAM(far.x, far.y));
    EXPECT_EQ(list->GetLeft() + list->GetWidth(), work.right);
    EXPECT_TRUE(list->SizeChangedByUser());
}

TEST_F(PopupListTest, OnlyTheGripsTriangleTakesTheMouse)
{
    const TRect work = WorkArea();
    auto* list = new TPopupListboxEh(&Owner);
    list->SetBounds(work.left + 50, work.top + 50, 150, 100);
    list->SetVisible(true);
    list->HandleNeeded();
    Pump();
    TSizeGripEh* grip = list->SizeGrip();
    const int w = grip->GetWidth(), h = grip->GetHeight();
    struct Case {
        int Corner;
        TPoint Inside, Outside;
    };
    // Each pair lies one pixel in from opposite corners, so the points fall on either side of the
    // diagonal.
    const Case cases[] = {
        {0, {1, 1}, {w - 2, h - 2}},
        {1, {w - 2, 1}, {1, h - 2}},
        {2, {w - 2, h - 2}, {1, 1}},
        {3, {1, h - 2}, {w - 2, 1}},
    };
    for (const Case& c : cases) {
        grip->SetCorner(c.Corner);
        Pump();
        EXPECT_EQ(WindowFromPoint(grip->ClientToScreen(c.Inside)), grip->Handle()) << c.Corner;
        EXPECT_EQ(WindowFromPoint(grip->ClientToScreen(c.Outside)), list->Handle()) << c.Corner;
    }
    // The grip is still in corner 3 from the last row, hence cases[3]. Without the triangle, the
    // point that fell through to the list now hits the grip.
    grip->SetTriangleWindow(false);
    EXPECT_EQ(WindowFromPoint(grip->ClientToScreen(cases[3].Outside)), grip->Handle());
}

} // namespace
