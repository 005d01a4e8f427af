// The test window's result displays over a copy of the demo database, with the installation
// simulator on a real pseudo-terminal: the result cells' layouts, the result view, the chart's
// switches and their settings, the grids drawn against their limits (pixels of off-screen
// rendering) and the handlers of the telemetry output and of external synchronisation.
#include "bench/data_module.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/main_window.h"
#include "bench/records/settings.h"
#include "bench/run_window.h"
#include "bench/tests/bench_program_fixture.h"
#include "bench/tests/expected_colors.h"
#include "bench/tests/fixture_program.h"
#include "components/color_string_grid.h"
#include "components/toolbar_button.h"
#include "editors/db_check_box.h"
#include "editors/db_number_edit.h"
#include "grid/columns/column.h"
#include "grid/db_grid.h"
#include "memtable/memory_dataset.h"
#include "platform/db/ado_command.h"
#include "platform/forms/actions.h"
#include "platform/forms/bitmap.h"
#include "platform/forms/chart.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/pages.h"
#include "testing/control_pixels.h"
#include "testing/forms_fixture.h"

#include <vector>

namespace {

using namespace bench;
using namespace bench::test_support;
// Open looks this name up in PTip of the type table and takes its key, so the demo database must
// hold a type of exactly this name.
const QString Meter = QStringLiteral("ДЕМО-3Ф");

class TestWindowGridsTest : public BenchProgramTest {
protected:
    // The order matters: the database and the simulator have to stand before the windows are made,
    // because CreateWindows waits for a status that the simulated installation must deliver.
    void SetUp() override
    {
        BenchProgramTest::SetUp();
        MakeDemoDatabase();
        StartSimulator({"Com1"});
        CreateWindows();
    }
    // Also called by the chart settings test, which frees the windows, changes the stored settings
    // and builds them again. A failed ASSERT in here ends this helper alone, not the test that
    // called it.
    void CreateWindows()
    {
        ASSERT_TRUE(CreateBenchWindows());
        // Open executes one of the work mode actions, so no test may go on before the installation
        // has answered and enabled them.
        ASSERT_TRUE(RunUntil([] { return FMain->AHand->GetEnabled(); }))
            << "the installation's status enables the work modes";
    }
    // Writes the flag into the hand row rather than ticking the box on the window. Call it before
    // Open: the load of the program reads the flag, and a later change leaves the loaded rows as
    // they are.
    static void SetWarmUp(bool On)
    {
        TDataSet* hand = DM->ADOHand;
        hand->Edit();
        hand->FieldByName(QStringLiteral("PProgon"))->SetAsBoolean(On);
        hand->Post();
    }
    // The operator chooses the meter type, the program and place 1, then a work mode.
    void Open(TAction* Mode, const QString& Test = QStringLiteral("Поверка 3ф"))
    {
        ASSERT_TRUE(ChoosePickerKey(FMain->DBTipF, KeyOfName(DM->ADOTipStend1, "PTip", Meter)));
        // The key is chosen in code, without a drop-down list that closes, so the close-up handler
        // is called by hand. It runs before the program is looked up in ADOTest1.
        FMain->DBTipF->FOnCloseUp(FMain->DBTipF, true);
        ASSERT_TRUE(ChoosePickerKey(FMain->DBLTest, KeyOfName(DM->ADOTest1, "PNameTable", Test)));
        // The list counts places from 0, so index 0 is place 1.
        FMain->CBUseCh->SetChecked(0, true);
        ASSERT_TRUE(Mode->Execute());
        Pump();
        ASSERT_TRUE(FTest->GetVisible());
    }
    static void Close()
    {
        // The messages are pumped after the close so that whatever it posted is handled before the
        // test opens another mode or reads the settings.
        FTest->Close();
        Pump();
    }
    // The flags follow the order of ChartSeries: three series per place, one for each chart mode,
    // then the two tolerance lines. The series of place p in mode m, both counted from 0, is
    // therefore at 3 * p + m; place 3 in mode 1 gives index 7.
    static std::vector<bool> ActiveSeries()
    {
        std::vector<bool> active;
        for (TLineSeries* series : FTest->ChartSeries())
            active.push_back(series->GetActive());
        return active;
    }
    static int LightRedPixels(const QImage& Image, const TRect& Area)
    {
        // The area is cut to the image, so a cell that is partly or wholly outside the rendering
        // adds no pixels and reads none beyond the edge. Right and bottom are exclusive.
        int count = 0;
        for (int y = std::max(Area.top, 0); y < std::min(Area.bottom, Image.height()); ++y)
            for (int x = std::max(Area.left, 0); x < std::min(Area.right, Image.width()); ++x)
                count += PixelColor(Image, x, y) == LightRed;
        return count;
    }
    // The black text of a cell stands in its middle.
    static void ExpectTextCentred(const QImage& Image, const TRect& Cell)
    {
        // The rectangle starts inside out, with left at the cell's right edge and top at its
        // bottom, so the first black pixel sets all four sides. If there is none, left stays
        // greater than right and the ASSERT below fails.
        TRect text(Cell.right, Cell.bottom, Cell.left, Cell.top);
        for (int y = Cell.top; y < Cell.bottom; ++y)
            for (int x = Cell.left; x < Cell.right; ++x)
                if (PixelColor(Image, x, y) == clBlack) {
                    text.left = std::min<int>(text.left, x);
                    text.right = std::max<int>(text.right, x + 1);
                    text.top = std::min<int>(text.top, y);
                    text.bottom = std::max<int>(text.bottom, y + 1);
                }
        ASSERT_LT(text.left, text.right) << "no text drawn";
        // The sums are twice the middles, which avoids halving odd widths. A tolerance of 4 thus
        // allows 2 pixels sideways, and 6 allows 3 up or down. In a cell from 10 to 50, text from
        // 24 to 40 gives 64 against 60 and just passes.
        EXPECT_NEAR(text.left + text.right, Cell.left + Cell.right, 4);
        EXPECT_NEAR(text.top + text.bottom, Cell.top + Cell.bottom, 6);
    }
    // Which of the first data rows have the cell of the field drawn light red; nothing else of
    // the grid may be.
    static std::vector<bool> LightRedCells(TCustomDBGridEh* Grid, const char* FieldName, int Rows)
    {
        // One rendering serves both the cells and the check of the whole grid, so the two pixel
        // counts can be compared.
        const QImage image = RenderControl(Grid);
        // CellRect wants raw grid coordinates: the column index is converted from data to raw, and
        // the row is moved down past the title rows.
        const int col =
            Grid->DataToRawColumn(Grid->ColumnByFieldName(QLatin1String(FieldName))->Index());
        std::vector<bool> red;
        int inCells = 0;
        for (int row = 0; row < Rows; ++row) {
            const TRect cell = Grid->CellRect(col, Grid->TitleOffset() + row);
            const int pixels = LightRedPixels(image, cell);
            // A single light red pixel marks the cell as red. Its text must then also be black and
            // centred, which shows that the colouring did not spoil the drawing of the value.
            red.push_back(pixels > 0);
            if (pixels > 0)
                ExpectTextCentred(image, cell);
            inCells += pixels;
        }
        // The sum over the cells must equal the count over the whole image. A red pixel in another
        // column, in the title or below the checked rows makes the second number larger.
        EXPECT_EQ(LightRedPixels(image, TRect(0, 0, image.width(), image.height())), inCells)
            << "light red outside the cells of " << FieldName;
        return red;
    }
};

// The three columns fill the client width, their lines included, and none runs under a scroll
// bar; a bar shows only when there is something to scroll.
void ExpectColumnsShareTheClientWidth(TColorStringGrid* Grid)
{
    // A column takes its width plus one grid line, and all columns must be equally wide, so the
    // first one stands for the rest in the sum below.
    const int line = Grid->GetGridLineWidth();
    const int width = Grid->GetColWidths(0);
    for (int col = 1; col < Grid->GetColCount(); ++col)
        EXPECT_EQ(Grid->GetColWidths(col), width);
    const int used = Grid->GetColCount() * (width + line);
    EXPECT_LE(used, Grid->ClientWidth());
    // One more pixel per column would no longer fit, so the width is the largest whole number
    // possible. With three columns, lines of 1 and a client width of 302, a width of 99 uses 300;
    // 303 would be too much, while 98 would use 297 and fail here, as 300 still fits.
    EXPECT_GT(used + Grid->GetColCount(), Grid->ClientWidth());
    EXPECT_FALSE(Grid->ScrollBarShown(SB_HORZ));
    int height = 0;
    for (int row = 0; row < Grid->GetRowCount(); ++row)
        height += Grid->GetRowHeights(row) + line;
    // The check works both ways: a bar must show when the rows are higher than the client area and
    // must be absent when they fit exactly.
    EXPECT_EQ(Grid->ScrollBarShown(SB_VERT), height > Grid->ClientHeight())
        << "rows " << height << " in " << Grid->ClientHeight();
}

TEST_F(TestWindowGridsTest, TheResultCellsTakeTheLayoutOfTheMeasurement)
{
    Open(FMain->AAutoRegul);
    TColorStringGrid* grid = FTest->GridTest;
    struct Case {
        const char* Name;
        void (TFTest::*Prepare)();
        int Cols, Rows, FixedRows, RowHeight, FontSize;
        std::vector<QString> Header;
    };
    // The error layout comes twice so that the change back from the single value row is covered
    // too. Both layouts fill the same height: two rows of 46 or one row of 92.
    const Case cases[] = {
        {"error",
         &TFTest::PrepareErrorGrid,
         3,
         2,
         1,
         46,
         24,
         {QStringLiteral("Сч №1"), QStringLiteral("Сч №2"), QStringLiteral("Сч №3")}},
        {"value", &TFTest::PrepareValueGrid, 3, 1, 0, 92, 40, {}},
        {"error again",
         &TFTest::PrepareErrorGrid,
         3,
         2,
         1,
         46,
         24,
         {QStringLiteral("Сч №1"), QStringLiteral("Сч №2"), QStringLiteral("Сч №3")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // What the last run left in the cells goes.
        grid->GetCellProperties(0, grid->GetRowCount() - 1)->SetText(QStringLiteral("0.123"));
        // The row dirtied is the last one of the layout before the change. On the way from errors
        // to value that row disappears and the former header row becomes the value row, so the
        // checks below also prove that the header text is gone.
        grid->GetCellProperties(0, grid->GetRowCount() - 1)->SetColor(LightRed);
        (FTest->*c.Prepare)();
        EXPECT_EQ(grid->GetColCount(), c.Cols);
        EXPECT_EQ(grid->GetRowCount(), c.Rows);
        EXPECT_EQ(grid->GetFixedRows(), c.FixedRows);
        EXPECT_EQ(grid->GetFont()->GetSize(), c.FontSize);
        ExpectColumnsShareTheClientWidth(grid);
        for (int row = 0; row < c.Rows; ++row)
            EXPECT_EQ(grid->GetRowHeights(row), c.RowHeight);
        for (int col = 0; col < c.Cols; ++col) {
            if (!c.Header.empty()) {
                EXPECT_EQ(grid->GetCells(col, 0), c.Header[size_t(col)]);
            }
            // In both layouts the last row holds the values; in the value layout it is also the
            // first.
            TCellProperties* value = grid->GetCellProperties(col, c.Rows - 1);
            EXPECT_EQ(value->GetText(), QString());
            EXPECT_EQ(value->GetColor(), clWhite);
        }
        // The value cells are drawn white.
        const QImage image = RenderControl(grid);
        // The point lies 3 pixels inside the lower left corner of the middle column, clear of the
        // grid lines. The cell was just found empty, so no text can cover the background there.
        const TRect cell = grid->CellRect(1, c.Rows - 1);
        EXPECT_EQ(PixelColor(image, cell.left + 3, cell.bottom - 3), clWhite);
    }
    // Clearing goes further than emptying the text: no fixed row remains and the first row shrinks
    // to height 0, so nothing of the last layout stays in sight.
    FTest->ClearCurrentGrid();
    EXPECT_EQ(grid->GetFixedRows(), 0);
    EXPECT_EQ(grid->GetRowHeights(0), 0);
    EXPECT_EQ(grid->GetCells(0, 0), QString());
}

TEST_F(TestWindowGridsTest, TheResultViewHasATitledRowPerPoint)
{
    // The fourth number of a point decides the letter after the power factor in the title: 0 gives
    // none, 1 gives L and 2 gives C. Numbers are written without trailing zeros, as in 0.8 and
    // 115.
    AddTestProgram(QStringLiteral("Пять точек"), {{100, 100, 1, 0},
                                                  {100, 50, 0.8, 2},
                                                  {100, 10, 0.5, 1},
                                                  {80, 5, 1, 0},
                                                  {115, 0.5, 0.5, 2}});
    const QStringList titles = {QStringLiteral("1п 100/100/1"), QStringLiteral("2п 100/50/0.8C"),
                                QStringLiteral("3п 100/10/0.5L"), QStringLiteral("4п 80/5/1"),
                                QStringLiteral("5п 115/0.5/0.5C")};
    struct Case {
        const char* Name;
        TAction* TFMain::*Mode;
        bool WarmUp;
    };
    const Case cases[] = {
        {"regulation", &TFMain::AAutoRegul, false},
        {"verification", &TFMain::AAutoMistake, false},
        {"verification with warm-up", &TFMain::AAutoMistake, true},
        // Regulation has no warm-up row, whatever the box says.
        {"regulation, warm-up box ticked", &TFMain::AAutoRegul, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The flag is set before Open because opening the window loads the program with it.
        SetWarmUp(c.WarmUp);
        Open(FMain->*c.Mode, QStringLiteral("Пять точек"));
        TColorStringGrid* view = FTest->GridView;
        // Six rows are the heading row, which doubles as the warm-up row, and five points. The
        // count is the same with and without warm-up, so a point's row does not depend on the
        // setting.
        EXPECT_EQ(view->GetRowCount(), 6);
        EXPECT_EQ(view->GetCells(0, 0), QString()) << "the warm-up row has no title";
        EXPECT_EQ(view->GetCells(1, 0), QStringLiteral("Результ 1"));
        // Each place has three result columns after the title column, so column 6 is the last one
        // of place 2 and column 9 the last one of place 3.
        EXPECT_EQ(view->GetCells(6, 0), QStringLiteral("СКО 2"));
        EXPECT_EQ(view->GetCells(9, 0), QStringLiteral("СКО 3"));
        for (int row = 1; row <= 5; ++row)
            EXPECT_EQ(view->GetCells(0, row), titles[row - 1]);
        EXPECT_EQ(view->GetColWidths(0), 100);
        EXPECT_EQ(view->GetColWidths(9), 75);
        EXPECT_EQ(view->GetRowHeights(5), 30);
        // The warm-up box ticked or unticked after the load changes nothing: the table decides.
        FMain->CBProgon->SetChecked(!c.WarmUp);
        FTest->FillResultView();
        EXPECT_EQ(view->GetRowCount(), 6);
        Close();
    }
}

// A title wider than its column is cut ("Частота, Г"): each column of the windows' grids is as
// wide as its title in the title font after the cell's left margin; a title of several lines
// wraps at its spaces, so each of its words fits.
TEST_F(TestWindowGridsTest, EveryColumnTitleFitsItsColumn)
{
    // The bitmap is never drawn on; its canvas serves to measure text in a given font.
    TBitmap measure;
    TCanvas* canvas = measure.GetCanvas();
    // No mode is opened here: the columns and their titles exist as soon as the windows are
    // created.
    for (TForm* window : std::initializer_list<TForm*>{FMain, FTest}) {
        for (int i = 0; i < window->GetComponentCount(); ++i) {
            auto* grid = ObjectAs<TCustomDBGridEh>(window->GetComponent(i));
            if (!grid)
                continue;
            for (int c = 0; c < grid->GetColumns()->Count(); ++c) {
                TColumnEh* column = grid->GetColumns()->Items(c);
                canvas->SetFont(column->GetTitle()->GetFont());
                const QString caption = column->GetTitle()->GetCaption();
                // A title of one line must fit as a whole. With more lines allowed the caption may
                // break at its spaces, so the widest word decides.
                const QStringList lines = grid->GetTitleLines() > 1
                                              ? caption.split(QLatin1Char(' '))
                                              : QStringList{caption};
                for (const QString& line : lines)
                    EXPECT_LE(canvas->TextWidth(line) + grid->TextInset() / 2, column->GetWidth())
                        << grid->GetName().toStdString() << ": " << caption.toStdString();
            }
        }
    }
}

// The point grid's values fit their columns too ("-0.866" ran into the grid line).
TEST_F(TestWindowGridsTest, EveryPointValueFitsItsColumn)
{
    // Opening verification loads the program's points into the working table that this grid shows.
    Open(FMain->AAutoMistake);
    TBitmap measure;
    TCanvas* canvas = measure.GetCanvas();
    TDataSet* points = DM->ADOTestBuf;
    // A column's field gives the text of the dataset's current row, so the rows form the outer
    // loop and moving the dataset changes what all columns return.
    for (points->First(); !points->GetEof(); points->Next()) {
        for (int c = 0; c < FTest->DBGrid->GetColumns()->Count(); ++c) {
            TColumnEh* column = FTest->DBGrid->GetColumns()->Items(c);
            if (column->GetField()->GetDataType() == ftBoolean)
                continue; // drawn as a check box
            canvas->SetFont(column->GetFont());
            const QString text = column->GetField()->GetDisplayText();
            // Values need the whole inset, the margins on both sides, where the titles above are
            // checked with half of it.
            EXPECT_LE(canvas->TextWidth(text) + FTest->DBGrid->TextInset(), column->GetWidth())
                << text.toStdString();
        }
    }
}

// The current point's angle, calculated from its power factor, shows in whole degrees as a run
// stores it, not with the digits of its calculation (323.130102354156).
TEST_F(TestWindowGridsTest, ThePointsAngleShowsInWholeDegrees)
{
    // 0.8 with type 2 is 360 - 36.87 = 323.13 degrees, shown as 323; 0.5 with type 1 is 60. The
    // arc cosine of -0.6 is 126.87, shown as 127, so the display rounds and does not cut.
    AddTestProgram(QStringLiteral("Углы"),
                   {{100, 100, 0.8, 2}, {100, 100, 0.5, 1}, {100, 100, -0.6, 2}});
    Open(FMain->AAutoRegul, QStringLiteral("Углы"));
    TDataSet* points = DM->ADOTestBuf;
    QStringList shown;
    // The control is bound to the dataset, so moving to the next point is enough to change its
    // text.
    for (points->First(); !points->GetEof(); points->Next())
        shown << FTest->DBAngleM->GetText();
    EXPECT_EQ(shown.join(QLatin1Char(' ')).toStdString(), "323 60 127");
}

TEST_F(TestWindowGridsTest, TheResultViewIsEmptiedToWhite)
{
    Open(FMain->AAutoRegul);
    TColorStringGrid* view = FTest->GridView;
    // Row 2 is written to below, so there must be at least two point rows under the heading.
    ASSERT_GT(view->GetRowCount(), 2);
    // Columns 1 to 9 hold the results of the three places; column 0 holds the title and must
    // survive the clearing.
    for (int col = 1; col <= 9; ++col) {
        view->GetCellProperties(col, 2)->SetText(QStringLiteral("1.000"));
        view->GetCellProperties(col, 2)->SetColor(LightRed);
    }
    const QString title = view->GetCells(0, 2);
    FTest->ClearResultView();
    for (int col = 1; col <= 9; ++col) {
        EXPECT_EQ(view->GetCells(col, 2), QString());
        EXPECT_EQ(view->GetCellProperties(col, 2)->GetColor(), clWhite);
    }
    EXPECT_EQ(view->GetCells(0, 2), title) << "the titles stay";
    EXPECT_EQ(view->GetCells(1, 0), QStringLiteral("Результ 1"));
}

TEST_F(TestWindowGridsTest, TheSwitchesShowOneSeriesPerCheckedPlace)
{
    struct Case {
        std::array<bool, 3> Places;
        int Mode;
        bool Dopusk;
        std::vector<bool> Active;
    };
    // Index 3 * place + mode is on for a ticked place. Places 1 and 3 in mode 1 give indexes 1 and
    // 7, and the ticked tolerance box adds 9 and 10. The tolerance lines do not depend on the
    // places.
    const Case cases[] = {
        {{true, true, true}, 0, false, {1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0}},
        {{true, false, true}, 1, true, {0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1}},
        {{false, true, false}, 2, false, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {{true, false, false}, 0, true, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
        {{false, false, false}, 1, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    Open(FMain->AHand);
    // Nothing is reset between the cases, so every step must also switch off the series that the
    // case before had shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.Mode << " dopusk " << c.Dopusk);
        // The boxes and the radio group run their handlers when they change.
        FTest->CBChan1->SetChecked(c.Places[0]);
        FTest->CBChan2->SetChecked(c.Places[1]);
        FTest->CBChan3->SetChecked(c.Places[2]);
        FTest->RGChartMode->SetItemIndex(c.Mode);
        FTest->CBDopusk->SetChecked(c.Dopusk);
        EXPECT_EQ(ActiveSeries(), c.Active);
    }
    // The tolerance lines alone follow their box.
    FTest->Series1->SetActive(false);
    FTest->CBDopusk->SetChecked(false);
    // The last case already left the box unticked, and the handler runs on a change, so it is
    // called directly here.
    FTest->CBDopuskClick(FTest->CBDopusk);
    EXPECT_EQ(ActiveSeries(), std::vector<bool>(11, false));
}

TEST_F(TestWindowGridsTest, TheChartSettingsAreReadAtCreationAndWrittenOnClose)
{
    // The windows made by SetUp have already read their settings, so they must go before other
    // values are written.
    FreeBenchWindows();
    {
        TRegIniFile ini = Ini();
        WriteGrafSettings(ini, TGrafSettings{{true, false, true}, 2, true});
    }
    CreateWindows();
    EXPECT_TRUE(FTest->CBChan1->GetChecked());
    EXPECT_FALSE(FTest->CBChan2->GetChecked());
    EXPECT_TRUE(FTest->CBChan3->GetChecked());
    EXPECT_EQ(FTest->RGChartMode->GetItemIndex(), 2);
    EXPECT_TRUE(FTest->CBDopusk->GetChecked());
    // Mode 2 with places 1 and 3 gives indexes 2 and 8, and the tolerance box adds the last two.
    // The settings must therefore reach the series as well as the boxes.
    EXPECT_EQ(ActiveSeries(), (std::vector<bool>{0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(FTest->PControl->GetActivePageIndex(), 0);

    Open(FMain->AHand);
    // The third place stays ticked, while the other two, the mode and the tolerance box change, so
    // old values left in the settings would be noticed.
    FTest->CBChan1->SetChecked(false);
    FTest->CBChan2->SetChecked(true);
    FTest->RGChartMode->SetItemIndex(1);
    FTest->CBDopusk->SetChecked(false);
    Close();
    EXPECT_EQ(ReadGrafSettings(*FMain->Ini()), (TGrafSettings{{false, true, true}, 1, false}));
}

TEST_F(TestWindowGridsTest, ClearingTheChartEmptiesTheSeriesAndTheChannelLists)
{
    Open(FMain->AHand);
    // ClearChart leaves the channel lists active, as the end of this test checks, so the Append
    // calls below have an open dataset to work on.
    FTest->ClearChart();
    for (TLineSeries* series : FTest->ChartSeries())
        series->AddXY(1, 0.5);
    for (TRxMemoryData* channel : {DM->RXchan1, DM->RXchan2, DM->RXchan3}) {
        channel->Append();
        channel->FieldByName(QStringLiteral("Result"))->SetAsFloat(0.5);
        channel->Post();
    }
    FTest->ClearChart();
    for (TLineSeries* series : FTest->ChartSeries())
        EXPECT_EQ(series->Count(), 0) << series->GetName().toStdString();
    for (TRxMemoryData* channel : {DM->RXchan1, DM->RXchan2, DM->RXchan3}) {
        // Emptied must not mean closed: the next results are appended to the same lists.
        EXPECT_TRUE(channel->GetActive());
        EXPECT_EQ(channel->GetRecordCount(), 0);
    }
}

TEST_F(TestWindowGridsTest, ACurrentAboveTheTypesLargestIsDrawnLightRed)
{
    AddTestProgram(QStringLiteral("Токи"),
                   {{100, 100, 1, 0}, {100, 200, 1, 0}, {100, 10, 1, 0}, {100, 300, 1, 0}});
    Open(FMain->AAutoRegul, QStringLiteral("Токи"));
    // A run captured a nominal current of 5 A: the points ask for 5, 10, 0.5 and 15 A.
    DM->SetNominalValues(220, 5);
    // The rows are read again so that they are shown under the nominal values just set.
    DM->ADOTestBuf->Close();
    DM->ADOTestBuf->Open();
    Session->Run.Imax = 5;
    // 5 A is not above a largest current of 5, so the first point stays white; 10 and 15 A are
    // above it.
    EXPECT_EQ(LightRedCells(FTest->DBGrid, "PPersentI", 4),
              (std::vector<bool>{false, true, false, true}));
    // The limit changes without a reload, so the drawing has to take it from the run's values each
    // time.
    Session->Run.Imax = 20;
    EXPECT_EQ(LightRedCells(FTest->DBGrid, "PPersentI", 4), (std::vector<bool>(4, false)));
}

TEST_F(TestWindowGridsTest, AChannelResultOutsideItsLimitsIsDrawnLightRedInTheErrorModes)
{
    Open(FMain->AHand);
    FTest->ClearChart();
    struct Row {
        double Result, Max, Min;
    };
    // Inside, above, below, on the upper limit.
    const Row rows[] = {{0.5, 1, -1}, {1.2, 1, -1}, {-1.5, 1, -1}, {1, 1, -1}};
    for (TRxMemoryData* channel : {DM->RXchan1, DM->RXchan2, DM->RXchan3})
        for (const Row& r : rows) {
            channel->Append();
            channel->FieldByName(QStringLiteral("Result"))->SetAsFloat(r.Result);
            channel->FieldByName(QStringLiteral("max"))->SetAsFloat(r.Max);
            channel->FieldByName(QStringLiteral("min"))->SetAsFloat(r.Min);
            channel->Post();
        }
    FTest->BView->SetDown(true);
    // SetDown changes the button's state; the page is switched by the handler, which is called
    // directly.
    FTest->BViewClick(FTest->BView);
    ASSERT_EQ(FTest->PControl->GetActivePage(), FTest->TSGraphic);
    Pump();
    struct Case {
        TMeasureMode CurMode;
        std::vector<bool> Red;
    };
    // The rows and their limits stay the same throughout, so the mode alone decides whether a
    // value outside them is marked.
    const Case cases[] = {{TMeasureMode::MeterError, {false, true, true, false}},
                          {TMeasureMode::HandOutputError, {false, true, true, false}},
                          {TMeasureMode::TransducerError, {false, true, true, false}},
                          {TMeasureMode::Calibrator, {false, false, false, false}},
                          {TMeasureMode::None, {false, false, false, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.CurMode));
        Session->Dispatcher()->SetCurMode(c.CurMode);
        for (TDBGridEh* grid : {FTest->DBGridEh1, FTest->DBGridEh2, FTest->DBGridEh3}) {
            // The cells are taken by their place below the title, so the list is put back on its
            // first record before it is rendered.
            grid->GetDataSource()->GetDataSet()->First();
            EXPECT_EQ(LightRedCells(grid, "Result", 4), c.Red) << grid->GetName().toStdString();
        }
    }
}

TEST_F(TestWindowGridsTest, TheHandOutputIsRefusedOutsideHandMode)
{
    Open(FMain->AAutoMistake);
    TDialogScript script;
    // The answer must be in place before the switch, because the message is shown from within the
    // change of the radio group.
    script.Answer(mrOk);
    FTest->RGOutTelem->SetItemIndex(2);
    ASSERT_EQ(script.Calls().size(), 1u);
    EXPECT_EQ(script.Calls()[0].Text, QStringLiteral("Ручной режим поверки счетчика не доступен"));
    // A refused choice falls back to the first output and not to the one selected before. This
    // change back raises no second message, as the count at the end shows.
    EXPECT_EQ(FTest->RGOutTelem->GetItemIndex(), 0);
    FTest->RGOutTelem->SetItemIndex(1);
    EXPECT_EQ(FTest->RGOutTelem->GetItemIndex(), 1) << "the other outputs are taken";
    EXPECT_EQ(script.Calls().size(), 1u);
}

TEST_F(TestWindowGridsTest, TheHandOutputLimitsTheMeasuringTimeInHandMode)
{
    Open(FMain->AHand);
    FTest->RGOutTelem->SetItemIndex(0);
    // 1500 is allowed at first but lies above the limit of the hand output, so choosing that
    // output must lower it.
    FTest->DBTimeS->SetValue(Variant(1500));
    FTest->RGOutTelem->SetItemIndex(2);
    EXPECT_EQ(FTest->DBTimeS->GetMaxValue(), 1000);
    EXPECT_EQ(FTest->DBTimeS->GetValue().AsDouble(), 1000);
    FTest->RGOutTelem->SetItemIndex(1);
    EXPECT_EQ(FTest->DBTimeS->GetMaxValue(), 1800);
    // Leaving the hand output restores the upper limit of 1800 but not the 1500 that was cut.
    EXPECT_EQ(FTest->DBTimeS->GetValue().AsDouble(), 1000) << "a smaller time stays";
    // 1700 fits again under the restored limit, and the second choice of the hand output must cut
    // it as the first one did.
    FTest->DBTimeS->SetValue(Variant(1700));
    FTest->RGOutTelem->SetItemIndex(2);
    EXPECT_EQ(FTest->DBTimeS->GetValue().AsDouble(), 1000);
}

TEST_F(TestWindowGridsTest, ExternalSynchronisationFixesTheFrequencyAndHidesItsColumn)
{
    Open(FMain->AHand);
    // A value other than 50 makes the change visible.
    FTest->DBFreg->SetValue(Variant(55.0));
    FTest->DBFregOut->SetChecked(true);
    EXPECT_FALSE(FTest->DBFreg->GetEnabled());
    EXPECT_EQ(FTest->DBFreg->GetValue().AsDouble(), 50);
    FTest->DBFregOut->SetChecked(false);
    EXPECT_TRUE(FTest->DBFreg->GetEnabled());
    // Switching off frees the edit but does not bring back the 55 entered before.
    EXPECT_EQ(FTest->DBFreg->GetValue().AsDouble(), 50);
    Close();

    Open(FMain->AAutoRegul);
    TColumnEh* frequency = FTest->DBGrid->ColumnByFieldName(QStringLiteral("PFrequency"));
    // The column must come back after being hidden, and the second true shows that it can be
    // hidden again.
    for (bool synchronised : {true, false, true}) {
        FTest->DBFregOutA->SetChecked(synchronised);
        EXPECT_EQ(frequency->GetVisible(), !synchronised);
    }
}

} // namespace
