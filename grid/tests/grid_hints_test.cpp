// Title hints and the tooltips of clipped cells, shown through the application's hint machinery
// as the mouse rests over the grid.
#include "grid_fixture.h"

#include "grid/columns/column_footer.h"
#include "grid/columns/column_title.h"
#include "grid/sums/db_grid_sum_list.h"
#include "grid/tool_tips_window.h"
#include "platform/forms/application.h"
#include "platform/forms/hint_window.h"
#include "platform/rtl/strings.h"
#include "platform/winapi/message_queue.h"
#include "testing/control_pixels.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPainter>
#include <functional>

namespace {

// Drives the mouse over a two-record grid under a controlled clock and checks which hint appears,
// when, in which window class and at which corner. SetUp builds a first column too narrow for its
// first record, with column tooltips on and a hint of the grid's own as the fallback. A test
// adjusts columns, lets RestAt post the key and mouse messages and advance the clock, then reads
// the application's hint window. Rectangles are read after the columns change, because widths
// decide both where the mouse goes and where the tooltip belongs.
class GridHintsTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        Data = new TRxMemoryData(&Owner);
        AddField<TStringField>(Data, QStringLiteral("NAME"), 40);
        AddField<TIntegerField>(Data, QStringLiteral("NUM"));
        AddField<TBooleanField>(Data, QStringLiteral("FLAG"));
        Data->Open();
        AppendRecord(Data, {Variant(QStringLiteral("Alpha centauri and beyond")), Variant(123456),
                            Variant(false)});
        AppendRecord(Data, {Variant(QStringLiteral("Beta")), Variant(7), Variant(true)});
        // Appending leaves the cursor on the last record, so it goes back to the first before the
        // grid is bound.
        Data->First();
        Grid = MakeGrid(MakeSource(Data));
        Grid->SetShowHint(true);
        Grid->SetHint(QStringLiteral("Grid hint"));
        Form->Show();
        Pump();
        for (int i = 0; i < 3; ++i)
            Column(i)->SetToolTips(true);
        // At 60 pixels the first record's name is clipped while "Beta" still fits, which gives the
        // cases one cell of each sort.
        Column(0)->SetWidth(60);
    }
    void TearDown() override
    {
        // Takes the hint down while the grid and its form still exist.
        Application->CancelHint();
        GridTest::TearDown();
    }
    TColumnEh* Column(int DataCol) { return Grid->GetColumns()->Items(DataCol); }
    // Row 0 is the title row and records start at row 1; DataCol counts data columns and is
    // converted to the raw column CellRect expects.
    TRect Cell(int DataCol, int Row) { return Grid->CellRect(Grid->DataToRawColumn(DataCol), Row); }
    // At is in client coordinates, as lParam carries them, while the message's pt needs the same
    // point on the screen. Pumping before the return means the grid has handled the message when
    // the caller goes on.
    void PostToGrid(UINT Msg, WPARAM WParam, TPoint At)
    {
        MSG message{};
        message.hwnd = Grid->Handle();
        message.message = Msg;
        message.wParam = WParam;
        message.lParam = MAKELPARAM(At.x, At.y);
        message.pt = Grid->ClientToScreen(At);
        PostInputMessage(message);
        Pump();
    }
    // The mouse comes to rest at At; the hint pause passes in two steps, the first of 10 ms.
    // Answers what shows after the first step.
    bool RestAt(TPoint At, WPARAM Keys = 0)
    {
        Application->CancelHint();
        const TPoint screen = Grid->ClientToScreen(At);
        QCursor::setPos(screen.x, screen.y);
        // Ctrl as the keys say, whatever an earlier test left.
        PostToGrid(Keys & MK_CONTROL ? WM_KEYDOWN : WM_KEYUP, VK_CONTROL, At);
        // A second cancel, after the key message has been handled, so that what shows later comes
        // from the mouse move alone.
        Application->CancelHint();
        PostToGrid(WM_MOUSEMOVE, Keys, At);
        Clock.Advance(10);
        Pump();
        // Read before the clock moves on: a hint visible after only 10 ms did not wait for the
        // full HintPause.
        const bool atOnce = Showing();
        Clock.Advance(Application->HintPause);
        Pump();
        return atOnce;
    }
    bool Showing() const
    {
        // The hint window may be null, so it is tested before being asked whether it shows.
        return Application->HintWindow() && Application->HintWindow()->IsShowing();
    }
    static TPoint Middle(const TRect& R)
    {
        return TPoint((R.left + R.right) / 2, (R.top + R.bottom) / 2);
    }

    TRxMemoryData* Data = nullptr;
    TDBGridEh* Grid = nullptr;
};

TEST_F(GridHintsTest, TooltipsRepeatClippedTextsWhereTheCellShowsThem)
{
    // The points are functions, not values, because setUp may change widths and so move the cells;
    // they are called only after it has run. An empty corner means the position is not checked.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        // Where the mouse rests.
        std::function<TPoint()> at;
        // What shows; empty when nothing does.
        QString text;
        bool toolTip;
        bool atOnce;
        // The window's top-left corner in client coordinates, for tooltips.
        std::function<TPoint()> corner;
    };
    // How far above the cell's top edge the tooltip's window is expected to start.
    const int e = 1; // not flat
    auto width = [&](TColumnEh* C, const QString& Text) {
        return Grid->TextWidthIn(C->GetFont(), Text);
    };
    const Case cases[] = {
        {"a clipped data cell", [] {}, [&] { return Middle(Cell(0, 1)); },
         "Alpha centauri and beyond", true, true,
         [&] { return TPoint(Cell(0, 1).left - 1, Cell(0, 1).top - e); }},
        {"a data cell that fits shows nothing, not even the grid's hint",
         [] {},
         [&] { return Middle(Cell(0, 2)); },
         "",
         false,
         false,
         {}},
        {"a title with a hint shows its short part, never a tooltip",
         [&] {
             // Tooltips are on and the caption is too long, so a tooltip would be due; the hint
             // still wins, and only its part before the bar, "Name", shows.
             Column(0)->GetTitle()->SetToolTips(true);
             Column(0)->GetTitle()->SetCaption(QStringLiteral("A caption far too long to fit"));
             Column(0)->GetTitle()->SetHint(QStringLiteral("Name|The name of the run"));
         },
         [&] { return Middle(Cell(0, 0)); },
         "Name",
         false,
         false,
         {}},
        {"a clipped title with tooltips",
         [&] {
             Column(0)->GetTitle()->SetToolTips(true);
             Column(0)->GetTitle()->SetCaption(QStringLiteral("A caption far too long to fit"));
         },
         [&] { return Middle(Cell(0, 0)); }, "A caption far too long to fit", true, true,
         [&] { return TPoint(Cell(0, 0).left - 1, Cell(0, 0).top - e); }},
        {"a centred clipped cell", [&] { Column(0)->SetAlignment(taCenter); },
         [&] { return Middle(Cell(0, 1)); }, "Alpha centauri and beyond", true, true,
         [&] {
             // The tooltip is centred over the text, which overflows the cell on both sides. With
             // a text width of 150 in the 60-pixel column, the corner lies at left + 60 - 150 - 5
             // + 75 - 28, which is 48 pixels left of the cell.
             const TRect r = Cell(0, 1);
             const int limit = r.left + Column(0)->GetWidth();
             const int w = width(Column(0), QStringLiteral("Alpha centauri and beyond"));
             return TPoint(limit - w - 5 + w / 2 - (limit - r.left - 4) / 2, r.top - e);
         }},
        {"a right-aligned column cut off at the grid's right side",
         [&] { Column(0)->SetWidth(Grid->ClientWidth() - 30); },
         [&] { return TPoint(Cell(1, 2).left + 5, Middle(Cell(1, 2)).y); }, "7", true, true,
         [&] {
             // The right edge comes from the column's full width, since only about 30 pixels of
             // the column are in view. The "7" would fit the column, but right-aligned it lies
             // beyond the visible part.
             const int limit = Cell(1, 2).left + Column(1)->GetWidth();
             return TPoint(limit - width(Column(1), QStringLiteral("7")) - 6, Cell(1, 2).top - e);
         }},
        {"a check-box column shows the pick-list item of its state at once",
         [&] {
             Column(2)->SetCheckboxes(true);
             // The order of the items matters: the first stands for false, the second for true.
             // Row 2 has FLAG true, hence "да".
             Column(2)->GetPickList()->Add(QStringLiteral("нет"));
             Column(2)->GetPickList()->Add(QStringLiteral("да"));
         },
         [&] { return Middle(Cell(2, 2)); }, "да", true, true,
         [&] { return TPoint(Cell(2, 2).left - 1, Cell(2, 2).top - e); }},
        {"no tooltip over an always-shown edit button",
         [&] {
             // The mouse rests 3 pixels inside the cell's right edge, on the button, although the
             // text beneath is clipped.
             Column(0)->SetButtonStyle(cbsEllipsis);
             Column(0)->SetAlwaysShowEditButton(true);
         },
         [&] { return TPoint(Cell(0, 1).right - 3, Middle(Cell(0, 1)).y); },
         "",
         false,
         false,
         {}},
        {"without ToolTips the grid's own hint stays",
         [&] { Column(0)->SetToolTips(false); },
         [&] { return Middle(Cell(0, 1)); },
         "Grid hint",
         false,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        Pump();
        EXPECT_EQ(RestAt(c.at()), c.atOnce);
        const QString& text = c.text;
        // An assertion that ends the test, because the lines below use the hint window.
        ASSERT_EQ(Showing(), !text.isEmpty());
        if (!text.isEmpty()) {
            THintWindow* window = Application->HintWindow();
            EXPECT_EQ(window->GetCaption(), text);
            // Compares the exact class, which tells a tooltip from an ordinary hint with the same
            // text.
            EXPECT_EQ(window->ClassType() == TToolTipsWindow::StaticClass(), c.toolTip);
            if (c.corner) {
                EXPECT_EQ(TPoint(window->GetLeft(), window->GetTop()),
                          Grid->ClientToScreen(c.corner()));
            }
        }
        // Back to the starting state for the next case.
        TColumnTitleEh* title = Column(0)->GetTitle();
        // All cases run on one grid, so a setting left behind would change the result of the next.
        title->SetHint(QString());
        title->SetToolTips(false);
        title->SetCaption(QStringLiteral("NAME"));
        Column(0)->SetAlignment(taLeftJustify);
        Column(0)->SetWidth(60);
        Column(0)->SetAlwaysShowEditButton(false);
        Column(0)->SetToolTips(true);
        Column(2)->SetCheckboxes(false);
    }
}

TEST_F(GridHintsTest, CtrlSuppressesTooltipsAndTheTooltipTakesTheCellFont)
{
    // Set on the column alone, so a size of 14 in the hint window has to come from the cell's
    // column.
    Column(0)->GetFont()->SetSize(14);
    RestAt(Middle(Cell(0, 1)));
    ASSERT_TRUE(Showing());
    EXPECT_EQ(Application->HintWindow()->GetFont()->GetSize(), 14);
    // The tooltip holds while the mouse stays in the cell and goes when it moves to another.
    PostToGrid(WM_MOUSEMOVE, 0, TPoint(Middle(Cell(0, 1)).x + 3, Middle(Cell(0, 1)).y));
    EXPECT_TRUE(Showing());

    // With Ctrl down the clipped cell gives no tooltip and the grid's own hint takes its place;
    // the next rest posts a key-up first, and the tooltip returns.
    RestAt(Middle(Cell(0, 1)), MK_CONTROL);
    ASSERT_TRUE(Showing());
    EXPECT_EQ(Application->HintWindow()->GetCaption(), QStringLiteral("Grid hint"));
    RestAt(Middle(Cell(0, 1)));
    EXPECT_EQ(Application->HintWindow()->GetCaption(), QStringLiteral("Alpha centauri and beyond"));
}

} // namespace

namespace {

// A grid with a title of two levels and two footer rows, a tooltip over a clipped cell: the group
// caption spans its two columns (no column line through its band), and the picture of the whole
// is saved beside the test binary to be looked at.
TEST_F(GridHintsTest, AGroupCaptionSpansItsColumnsUnderTheTooltip)
{
    // The bar separates the title levels: both captions begin with "Energy", so the two
    // neighbouring columns share one group cell above "Active" and "Reactive".
    Column(1)->GetTitle()->SetCaption(QStringLiteral("Energy|Active"));
    Column(2)->GetTitle()->SetCaption(QStringLiteral("Energy|Reactive"));
    Column(2)->SetWidth(70);
    Grid->SetUseMultiTitle(true);
    Grid->SetFooterRowCount(2);
    Column(0)->GetFooters()->Add();
    Column(0)->GetFooters()->Add();
    Column(0)->GetFooters()->Items(0)->SetValueType(fvtStaticText);
    Column(0)->GetFooters()->Items(0)->SetValue(QStringLiteral("Итого"));
    Column(0)->GetFooters()->Items(1)->SetValueType(fvtCount);
    Column(1)->GetFooters()->Add()->SetValueType(fvtSum);
    // The sum runs over NUM: 123456 + 7 = 123463.
    Column(1)->GetFooters()->Items(0)->SetFieldName(QStringLiteral("NUM"));
    Grid->GetSumList()->SetActive(true);
    Pump();
    RestAt(Middle(Cell(0, 1)));
    ASSERT_TRUE(Showing());

    const QImage grid = RenderControl(Grid);
    const TRect active = Cell(1, 0);
    const int between = active.right; // the column line after "Active"
    // The title cell's rectangle covers both levels, so 3 pixels above its bottom is in the leaf
    // band and 4 below its top in the group band. The same x is sampled in each, and only the
    // lower pixel may have the line's colour.
    const TColor line = PixelColor(grid, between, active.bottom - 3);
    EXPECT_EQ(line, clBlack) << "the leaf band keeps its column line";
    EXPECT_NE(PixelColor(grid, between, active.top + 4), line) << "the group band spans it";

    THintWindow* tip = Application->HintWindow();
    const QImage tipImage = RenderControl(tip);
    const TPoint origin = Grid->ClientToScreen(TPoint(0, 0));
    // The hint window is placed in screen coordinates; subtracting the grid's client origin puts
    // it into the coordinates of the grid's image.
    const TPoint tipAt(tip->GetLeft() - origin.x, tip->GetTop() - origin.y);
    // Large enough for both images: a 300-pixel grid with a 180-pixel tooltip at x = 150 needs
    // 330. It grows only to the right and down.
    QImage picture(std::max(grid.width(), tipAt.x + tipImage.width()),
                   std::max(grid.height(), tipAt.y + tipImage.height()), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, grid);
    painter.drawImage(tipAt.x, tipAt.y, tipImage);
    // Painting has to end before the image is saved.
    painter.end();
    const QString file =
        QCoreApplication::applicationDirPath() + QStringLiteral("/grid_titles_footers_tooltip.png");
    EXPECT_TRUE(picture.save(file));
}

} // namespace
