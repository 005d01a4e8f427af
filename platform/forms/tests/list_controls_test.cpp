/*
 * Checks list boxes, check list boxes and combo boxes on a form: where items lie, where they are
 * drawn, what a click hits, and how selection and text behave. Geometry is compared from several
 * sides, as ItemAtPos, ItemRect and the rectangles passed to DrawItem have to agree in single and
 * multiple columns. Mouse input is built from Qt events, and the queue is pumped after them so
 * that their effects have arrived before the checks.
 */
#include "testing/forms_fixture.h"

#include "platform/forms/list_controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMouseEvent>

namespace {

class ListControlsTest : public ShownFormTest {
protected:
    // Size, columns and items are set before the list gets its parent, so they must carry over to
    // the control shown later. The form owns the list; a test that needs several in the same place
    // deletes them itself.
    template <class T> T* AddList(int Count, int Columns, int Height = 70)
    {
        auto* list = new T(Form.get());
        list->SetBounds(10, 10, 304, Height);
        list->SetItemHeight(16);
        list->SetColumns(Columns);
        for (int i = 0; i < Count; ++i)
            list->GetItems()->Add(QStringLiteral("Место %1").arg(i + 1));
        list->SetParent(Form.get());
        Pump();
        return list;
    }
    void ClickAt(TControl* Control, TPoint Pos)
    {
        // The events go to the form's host, not to the control's, so the point is converted from
        // the control to the screen and from there to that host.
        TPoint screen = Control->ClientToScreen(Pos);
        QWidget* host = Form->Host();
        QPointF local = host->mapFromGlobal(QPointF(screen.x, screen.y));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The last button argument is the state after the event, so the left button is down
            // for the press and no longer for the release.
            QMouseEvent event(type, local, QPointF(screen.x, screen.y), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(host, &event);
            Pump();
        }
    }
};

// A list that writes down where each item was drawn.
template <class TList> class TSpyList : public TList {
public:
    using TList::TList;
    void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override
    {
        // Keyed by item, so repeated painting keeps only the latest rectangle. The inherited call
        // below still has to raise the draw event.
        Drawn[Index] = Rect;
        TList::DrawItem(Index, Rect, State);
    }
    std::map<int, TRect> Drawn;
};
using TSpyListBox = TSpyList<TListBox>;

TEST_F(ListControlsTest, ItemGeometryFollowsItemHeightTopIndexAndColumns)
{
    // A client of 300 x 66 (the border takes 2 on each side): four rows of 16.
    struct Case {
        int Columns;
        int TopIndex;
        TPoint Pos;
        int Expected;
    };
    // With TopIndex 3, y = 17 falls in the second visible row, so item 3 + 1 = 4. Three columns
    // are 100 wide and hold four items each: (105, 5) is column 1, row 0, item 4, and (299, 63) is
    // column 2, row 3, item 2 * 4 + 3 = 11.
    for (const Case& c : {
             Case{0, 0, {5, 0}, 0},
             {0, 0, {5, 47}, 2},
             {0, 3, {5, 17}, 4},
             {0, 0, {-1, 5}, -1},
             {3, 0, {5, 17}, 1},
             {3, 0, {105, 5}, 4},
             {3, 0, {299, 63}, 11},
         }) {
        auto* list = AddList<TListBox>(20, c.Columns);
        list->SetTopIndex(c.TopIndex);
        EXPECT_EQ(list->GetTopIndex(), c.TopIndex) << c.Columns;
        EXPECT_EQ(list->ItemAtPos(c.Pos, true), c.Expected)
            << c.Columns << " " << c.Pos.x << "," << c.Pos.y;
        if (c.Expected >= 0) {
            EXPECT_TRUE(list->ItemRect(c.Expected).Contains(c.Pos)) << c.Expected;
        }
        // The next list takes the same place on the form, so this one has to go first.
        delete list;
    }
    // Past the last item.
    auto* few = AddList<TListBox>(2, 0);
    // Two items of 16 end at y = 32, so y = 40 is below them. The second argument chooses the
    // answer for such a point: -1 when an existing item is required, otherwise the item count.
    EXPECT_EQ(few->ItemAtPos(TPoint(5, 40), true), -1);
    EXPECT_EQ(few->ItemAtPos(TPoint(5, 40), false), 2);
}

TEST_F(ListControlsTest, OwnerDrawnItemsAreDrawnWhereItemRectSays)
{
    for (int columns : {0, 3}) {
        auto* list = new TSpyListBox(Form.get());
        list->SetBounds(10, 10, 304, 70);
        list->SetItemHeight(16);
        list->SetColumns(columns);
        list->SetStyle(lbOwnerDrawFixed);
        for (int i = 0; i < 9; ++i)
            list->GetItems()->Add(QString::number(i));
        list->SetParent(Form.get());
        int drawnByEvent = 0;
        list->FOnDrawItem = [&](TWinControl*, int, TRect, TOwnerDrawState) { ++drawnByEvent; };
        Pump();
        // Grabbing paints the form at once, so the drawing has been recorded before the checks.
        Form->Host()->grab();
        // A lower bound only, since painting may happen more than once; a single column shows four
        // whole rows.
        EXPECT_GE(drawnByEvent, 4) << columns;
        // Without recorded items the loop below would pass without checking anything.
        ASSERT_FALSE(list->Drawn.empty());
        for (const auto& [index, rect] : list->Drawn)
            EXPECT_EQ(rect, list->ItemRect(index)) << columns << " item " << index;
        delete list;
    }
}

TEST_F(ListControlsTest, ACheckListBoxTogglesTheBoxClickedInItsColumn)
{
    // One row: the three items side by side.
    auto* list = AddList<TCheckListBox>(3, 3, 20);
    int clicks = 0;
    list->FOnClickCheck = [&](TObject*) { ++clicks; };
    TRect second = list->ItemRect(1);
    // The border leaves a client of 300 x 16, one row of three items 100 wide, so the second
    // starts at x = 100.
    EXPECT_EQ(second.left, 100);
    // Five pixels in is on the check box; the later click at 60 is on the text.
    ClickAt(list, TPoint(second.left + 5, second.top + 5));
    EXPECT_TRUE(list->GetChecked(1));
    EXPECT_FALSE(list->GetChecked(0));
    // A click on the text selects without toggling.
    ClickAt(list, TPoint(second.left + 60, second.top + 5));
    EXPECT_TRUE(list->GetChecked(1));
    EXPECT_EQ(list->GetItemIndex(), 1);
    // Two clicks but one notification: the click on the text did not count as a check.
    EXPECT_EQ(clicks, 1);
    EXPECT_THROW(list->GetChecked(3), EListError);
}

TEST_F(ListControlsTest, ColumnsSetUpBeforeTheFormIsShownShareTheWholeWidth)
{
    // As a form resource builds it: the list is laid out while its form is still hidden.
    FormPtr hidden = MakeForm();
    auto* list = new TSpyList<TCheckListBox>(hidden.get());
    list->SetBounds(10, 10, 304, 22);
    list->SetColumns(3);
    for (int i = 0; i < 3; ++i)
        list->GetItems()->Add(QStringLiteral("Место %1").arg(i + 1));
    list->SetParent(hidden.get());
    hidden->Show();
    Pump();
    hidden->Host()->grab();
    // The width comes from the client after the form is shown; a layout kept from the hidden stage
    // would give other rectangles.
    const int width = list->ClientWidth() / 3;
    // Checked first because indexing the map below would silently create an entry for an item
    // never drawn.
    ASSERT_EQ(list->Drawn.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->Drawn[i], Bounds(i * width, 0, width, list->GetItemHeight())) << i;
        EXPECT_EQ(list->ItemRect(i), list->Drawn[i]) << i;
    }
}

TEST_F(ListControlsTest, ComboBoxKeepsItsTextAndIndexAcrossStyles)
{
    auto* combo = new TComboBox(Form.get());
    combo->GetItems()->Add(QStringLiteral("Поверка"));
    combo->GetItems()->Add(QStringLiteral("Регулировка"));
    combo->SetParent(Form.get());
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->GetText(), QStringLiteral("Регулировка"));
    // Index and text both have to survive the switch to a style without free text entry.
    combo->SetStyle(csDropDownList);
    EXPECT_EQ(combo->GetItemIndex(), 1);
    EXPECT_EQ(combo->GetText(), QStringLiteral("Регулировка"));
    // An index past the end clears the selection instead of throwing.
    combo->SetItemIndex(5);
    EXPECT_EQ(combo->GetItemIndex(), -1);
    combo->SetStyle(csDropDown);
    // Back in the editable style, text that matches no item is kept and leaves the index at -1.
    combo->SetText(QStringLiteral("СЕ102"));
    EXPECT_EQ(combo->GetItemIndex(), -1);
    EXPECT_EQ(combo->GetText(), QStringLiteral("СЕ102"));
}

TEST_F(ListControlsTest, ChoosingFromTheDroppedDownListSelectsAndCloses)
{
    auto* combo = new TComboBox(Form.get());
    combo->SetStyle(csDropDownList);
    for (const char* item : {"Поверка", "Регулировка", "Ручной режим"})
        combo->GetItems()->Add(QString::fromUtf8(item));
    combo->SetParent(Form.get());
    std::vector<QString> heard;
    combo->FOnDropDown = [&](TObject*) { heard.push_back(QStringLiteral("drop")); };
    // Records the combo's text at that moment, so the entry shows that the new choice is already
    // in place when the event fires.
    combo->FOnSelect = [&](TObject*) { heard.push_back(combo->GetText()); };
    combo->FOnCloseUp = [&](TObject*) { heard.push_back(QStringLiteral("close")); };
    Pump();
    combo->SetDroppedDown(true);
    Pump();
    // The drop-down list belongs to the Qt combo box inside the host. An item view takes its mouse
    // input on the viewport, and visualRect is in viewport coordinates, so the events are sent
    // there.
    auto* view = combo->Host()->findChild<QComboBox*>()->view();
    QRect item = view->visualRect(view->model()->index(2, 0));
    // An empty rectangle would mean the list is not laid out, and the click would miss the item.
    ASSERT_FALSE(item.isEmpty());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(item.center()),
                          QPointF(view->viewport()->mapToGlobal(item.center())), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &event);
        Pump();
    }
    EXPECT_EQ(combo->GetItemIndex(), 2);
    EXPECT_FALSE(combo->GetDroppedDown());
    // The order counts: the list closes before the selection is announced.
    EXPECT_EQ(heard, (std::vector<QString>{QStringLiteral("drop"), QStringLiteral("close"),
                                           QStringLiteral("Ручной режим")}));

    // Hiding the form with the list closed is no close-up.
    Form->Hide();
    EXPECT_EQ(heard.size(), 3u);
}

} // namespace
