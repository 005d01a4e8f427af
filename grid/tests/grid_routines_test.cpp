/*
 * Checks the grid's free helper functions with small fixed inputs. The rectangle, integer and
 * error helpers need no window; the message test works on the thread's own queue, and the text
 * width test on a bitmap canvas. The remaining tests take a grid or a dataset from the shared
 * fixture, because cell fit and row invalidation depend on a grid's font, geometry and window.
 */
#include "grid/grid_routines.h"

#include "grid/tests/grid_canvas.h"
#include "grid/tests/grid_fixture.h"
#include "platform/forms/graphics.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"

#include <gtest/gtest.h>

namespace {

TEST(GridRoutines, SwapRectAxesKeepsTheTopLeftCorner)
{
    // The rectangle is 30 wide and 5 high. Swapped it is 5 by 30, so right becomes 10 + 5 = 15 and
    // bottom 20 + 30 = 50.
    TRect r(10, 20, 40, 25);
    SwapRectAxes(r);
    EXPECT_EQ(r, TRect(10, 20, 15, 50));
}

TEST(GridRoutines, PointInGridRectIncludesTheEdges)
{
    const TGridRect rect = MakeGridRect(1, 2, 3, 4);
    EXPECT_EQ(rect, (TGridRect{1, 2, 3, 4}));
    // Right and bottom are inclusive, unlike in a TRect: column 3, row 4 is inside, while column 4
    // or row 5 is outside.
    const std::tuple<int, int, bool> cases[] = {{1, 2, true},  {3, 4, true},  {2, 3, true},
                                                {0, 2, false}, {4, 4, false}, {1, 1, false},
                                                {3, 5, false}};
    for (auto [col, row, inside] : cases)
        EXPECT_EQ(PointInGridRect(col, row, rect), inside) << col << "," << row;
}

TEST(GridRoutines, SmallIntegerHelpers)
{
    EXPECT_EQ(MaxOf(-3, 2), 2);
    EXPECT_EQ(MinOf(-3, 2), -3);
    EXPECT_EQ(IfThenInt(true, 1, 2), 1);
    EXPECT_EQ(IfThenInt(false, 1, 2), 2);
}

TEST(GridRoutines, RaiseGridOperationErrorCarriesTheMessage)
{
    try {
        RaiseGridOperationError(QStringLiteral("Too many columns"));
        FAIL();
    } catch (const EInvalidGridOperation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Too many columns"));
    }
}

TEST(GridRoutines, DropPendingMessageKeepsAQuitRequest)
{
    MSG msg;
    // Empties the queue, so that the message read at the end can only be the one posted here.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
    }
    PostQuitMessage(7);
    DropPendingMessage(nullptr, WM_QUIT);
    // The quit request has to survive even though WM_QUIT is the very message asked for, and its
    // exit code, carried in wParam, must be intact.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, WPARAM(7));
}

TEST(GridRoutines, TextWidthExactMeasuresAsDrawTextDoes)
{
    auto bitmap = FilledBitmap(10, 10);
    TCanvas* canvas = bitmap->GetCanvas();
    canvas->GetFont()->SetStyle({fsBold, fsItalic});
    const QString text = QStringLiteral("Wide italic");
    TRect r;
    // DrawText bypasses the canvas methods, so the handle and the bold italic font have to be in
    // place first.
    canvas->RequiredState({csHandleValid, csFontValid});
    DrawText(canvas->GetHandle(), text, &r, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(TextWidthExact(canvas, text), r.Width());
    EXPECT_GT(r.Width(), 0);
}

class GridTextFit : public GridTest {};

TEST_F(GridTextFit, TextExceedsCellLeavesRoomForTheMargins)
{
    TDBGridEh* grid = MakeGrid();
    const QString text = QStringLiteral("Погрешность");
    TFontMeasuringDC dc(grid->Canvas()->GetFont());
    TSize size;
    GetTextExtentPoint32(dc, text, &size);
    const int width = size.cx;
    const int height = size.cy;
    // With both margins 2, a cell of width + 4 by height + 1 leaves exactly the size of the text
    // and fits; one pixel less in either direction exceeds. With wrapping, height + 1 holds one
    // line, too little for the two words.
    struct Case {
        int CellWidth, CellHeight;
        bool WordWrap;
        bool Exceeds;
    };
    // The text area is the cell less DX + 2 wide and less DY - 1 high (DX 2, DY 2).
    const Case cases[] = {
        {width + 4, height + 1, false, false},
        {width + 3, height + 1, false, true},
        {width + 4, height, false, true},
        {width + 4, 3 * height, true, false}, // two words wrap into the height
        {width + 4, height + 1, true, true},
    };
    const QString wrapped = QStringLiteral("Погрешность прибора");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.CellWidth << "x" << c.CellHeight << " " << c.WordWrap);
        int measuredWidth = 0;
        int measuredHeight = 0;
        const QString shown = c.WordWrap ? wrapped : text;
        EXPECT_EQ(TextExceedsCell(grid, 2, 2, c.WordWrap, Bounds(5, 5, c.CellWidth, c.CellHeight),
                                  shown, measuredWidth, measuredHeight),
                  c.Exceeds);
        if (!c.WordWrap) {
            EXPECT_EQ(measuredWidth, width);
            EXPECT_EQ(measuredHeight, height);
        }
    }
}

TEST_F(GridTextFit, AllFieldsCanModifyAsksEveryField)
{
    TRxMemoryData* data = MakeDataSet();
    QList<TField*> fields = data->GetFieldList(QStringLiteral("NAME;NUM"));
    EXPECT_TRUE(AllFieldsCanModify({}));
    EXPECT_TRUE(AllFieldsCanModify(fields));
    // The second field alone is made read-only, so looking at just the first would give the wrong
    // answer.
    fields.at(1)->SetReadOnly(true);
    EXPECT_FALSE(AllFieldsCanModify(fields));
}

TEST_F(GridTextFit, InvalidateGridRowMarksTheWholeRow)
{
    TDBGridEh* grid = MakeGrid(MakeSource(MakeDataSet()));
    Form->Show();
    Pump();
    // Clears what showing the form left to paint, so the update rectangle comes from
    // InvalidateGridRow alone.
    ValidateRect(grid->Handle(), nullptr);
    InvalidateGridRow(grid, 1);
    TRect dirty;
    ASSERT_TRUE(GetUpdateRect(grid->Handle(), &dirty, FALSE));
    const TRect first = grid->CellRect(0, 1);
    const TRect last = grid->CellRect(grid->GetColCount() - 1, 1);
    // Each cell is invalidated with its grid lines.
    EXPECT_EQ(dirty.top, first.top);
    EXPECT_LE(dirty.bottom, first.bottom + 1);
    EXPECT_LE(dirty.left, first.left);
    EXPECT_GE(dirty.right, last.right);
}

} // namespace
