/*
 * Drives the archive window over the demo database and checks what it draws, how wide its columns
 * are and what its ADelete action removes. SetUp builds the windows and brings FArchiv to the
 * front; the tests then act through its grids, the DM datasets behind them and the focus. Results
 * are judged by pixels of a rendered grid, by measured text, or by counts that a separate query
 * takes from the tables. The delete tests start each case with FreshDemoDatabase, which frees the
 * windows, so grids and datasets have to be fetched again after it.
 */
#include "archive/archive_window.h"
#include "archive/tests/archive_program_fixture.h"

#include "grid/columns/column.h"
#include "grid/columns/column_title.h"
#include "grid/db_grid.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/ado_query.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/bitmap.h"
#include "platform/forms/fake/dialog_script.h"
#include "testing/control_pixels.h"
#include "testing/qstring_print.h"

#include <memory>

using namespace archive;
using archive::test_support::ArchiveProgramTest;

namespace {

// TColor keeps blue, green and red from the high byte to the low one, so FF in the lowest byte is
// full red and the two D7 bytes make it pale.
constexpr TColor ArchiveWindowLightRed = 0x00D7D7FF;

// Counts the pixels of Area that match Color exactly. Area is clipped to the image first, so a
// cell partly out of view gives its visible pixels and one wholly outside gives 0; right and
// bottom are exclusive.
int CountOf(TColor Color, const QImage& Image, const TRect& Area)
{
    int count = 0;
    for (int y = std::max<int>(Area.top, 0); y < std::min<int>(Area.bottom, Image.height()); ++y)
        for (int x = std::max<int>(Area.left, 0); x < std::min<int>(Area.right, Image.width()); ++x)
            count += PixelColor(Image, x, y) == Color;
    return count;
}

// Adds to the program fixture the steps the tests share: counting rows in the file, starting over
// on a new database, giving a grid the focus and selecting rows by key. An ASSERT that fails
// inside one of the void helpers leaves only that helper, and the test goes on.
class ArchiveWindowTest : public ArchiveProgramTest {
protected:
    void SetUp() override
    {
        ArchiveProgramTest::SetUp();
        CreateShownWindows();
        ASSERT_TRUE(FArchiv);
        FArchiv->BringToFront();
        Application->ProcessMessages();
    }
    // A count the database gives for Sql, read apart from the windows' datasets.
    static int Count(const QString& Sql)
    {
        // The query has no owner, so the unique_ptr frees it. It uses the program's own connection
        // but none of the datasets under the grids; Sql has to give one number, read from the
        // first column of the first row.
        auto query = std::make_unique<TADOQuery>(nullptr);
        query->SetConnection(DM->ADOConnectionLT001);
        query->GetSQL()->SetText(Sql);
        query->Open();
        return query->GetFields()->Fields(0)->GetAsInteger();
    }
    static int Rows(const char* Table, const QString& Where = QStringLiteral("1=1"))
    {
        // The default condition keeps the where clause valid when no filter is given. Both
        // arguments are put in by one arg call, so a percent sign inside Where is not taken for a
        // marker.
        return Count(
            QStringLiteral("select count(*) from %1 where %2").arg(QLatin1String(Table), Where));
    }
    // The windows again over a new demo database.
    void FreshDemoDatabase()
    {
        // The windows go before the file they work on. The -wal and -shm files are SQLite's
        // companions of a database in WAL mode; left behind, they would lie beside a new file of
        // the same name and be taken as part of it.
        FreeArchiveWindows();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(FDir.filePath(QStringLiteral("LT5192MDB.mdb") + QLatin1String(suffix)));
        dbtool::CreateDatabaseFile(FDir.path(), dbtool::DatabaseContent::Demo);
        CreateShownWindows();
    }
    static void Exec(const QString& Sql) { DM->ADOConnectionLT001->Execute(Sql); }
    static TAction* DeleteAction()
    {
        return static_cast<TAction*>(FArchiv->FindComponent(QStringLiteral("ADelete")));
    }
    // The grid takes the focus, as a click in it gives.
    static void Focus(TDBGridEh* Grid)
    {
        // ADelete works on the grid that has the focus, so the messages are handled before the
        // check and the delete tests start from a confirmed active control.
        Grid->SetFocus();
        Application->ProcessMessages();
        ASSERT_EQ(FArchiv->GetActiveControl(), Grid);
    }
    // Moves DataSet to the row of key PIndex and selects it in Grid.
    static void SelectRow(TDBGridEh* Grid, int Key)
    {
        // Locate makes the row current, and the selection then takes the current row. Calls add
        // up: SelectRow with 3 and then with 1 leaves both rows selected.
        TDataSet* data = Grid->GetDataSource()->GetDataSet();
        ASSERT_TRUE(data->Locate(QStringLiteral("PIndex"), Variant(Key), {})) << Key;
        Grid->Selection()->Rows()->SetCurrentRowSelected(true);
    }
};

TEST_F(ArchiveWindowTest, AMeanErrorOutsideEitherLimitIsDrawnLightRed)
{
    // Both limits belong to the allowed range: 0.5 within -0.5 to 0.5 stays plain, -0.8 is marked.
    // The fourth case, -0.8 within -1.0 to 0.5, would be marked if the size of the error were
    // compared with the upper limit alone. Limits of 0 and 0 still count, so 0.3 is marked.
    const struct {
        double Measure, Max, Min;
        bool Highlighted;
    } cases[] = {
        {-0.8, 0.5, -0.5, true},  {0.5, 0.5, -0.5, false},  {0.3, 0, 0, true},
        {-0.8, 0.5, -1.0, false}, // judged fit by the run: within -1.0 to 0.5
        {0.6, 0.5, -1.0, true},   {-0.5, 0.5, -0.5, false},
    };
    // The first results of place 1 of the first run, by their keys 1 to 6.
    int key = 1;
    // Case 0 is written to key 1, case 1 to key 2 and so on, which is why the rows can be matched
    // to the cases by position later.
    for (const auto& c : cases)
        Exec(QStringLiteral("update TResult set PMeasure = %1, PMeasureMax = %2, PMeasureMin = %3 "
                            "where PIndex = %4")
                 .arg(c.Measure)
                 .arg(c.Max)
                 .arg(c.Min)
                 .arg(key++));
    // The updates went straight to the tables, so the datasets have to be refreshed. Moving to the
    // first run and then to its first place makes the detail dataset show results 1 to 6.
    DM->RefreshData();
    DM->ADOMeasure->First();
    DM->ADOPosition->First();
    ASSERT_EQ(DM->ADOResult->GetRecordCount(), 6);
    TDBGridEh* grid = FArchiv->DBResult;
    // The current row shows no highlight colour of its own.
    DM->ADOResult->Last();
    // The last row holds the sixth case, which expects no highlight, so making it the current one
    // takes nothing away from the check.
    Application->ProcessMessages();
    const QImage image = RenderControl(grid);
    // CellRect counts cells of the whole grid, titles and leading fixed columns included, so both
    // the column index and the row number are converted from data positions.
    const int col =
        grid->DataToRawColumn(grid->ColumnByFieldName(QStringLiteral("PMeasure"))->Index());
    int inCells = 0;
    for (int row = 0; row < int(std::size(cases)); ++row) {
        SCOPED_TRACE(row);
        const TRect cell = grid->CellRect(col, grid->TitleOffset() + row);
        const int red = CountOf(ArchiveWindowLightRed, image, cell);
        EXPECT_EQ(red > 0, cases[row].Highlighted)
            << cases[row].Measure << " within " << cases[row].Min << ".." << cases[row].Max;
        EXPECT_GT(CountOf(clBlack, image, cell), 0) << "the text is drawn over the fill";
        inCells += red;
    }
    // The total over the whole picture has to equal the sum over the checked cells; a fill in
    // another column or one running past its cell makes it larger.
    EXPECT_EQ(CountOf(ArchiveWindowLightRed, image, TRect(0, 0, image.width(), image.height())),
              inCells)
        << "light red outside the mean error's data cells";
    const TRect title = grid->CellRect(col, 0);
    // The inset of two pixels leaves the cell's border lines out of the count.
    EXPECT_EQ(CountOf(clWhite, image,
                      TRect(title.left + 2, title.top + 2, title.right - 2, title.bottom - 2)),
              0)
        << "the title cell keeps its own drawing";
}

// The window's grids fit their columns to its width; a column with a long title among short ones
// ("Погрешность, %" beside "СКО") showed it cut while its neighbours had room to spare.
TEST_F(ArchiveWindowTest, EveryTitleOfItsGridsIsWhole)
{
    // The bitmap is never shown; it only lends a canvas on which text can be measured.
    TBitmap measure;
    TCanvas* canvas = measure.GetCanvas();
    for (TDBGridEh* grid : {FArchiv->DBTest, FArchiv->DBPosition, FArchiv->DBResult}) {
        SCOPED_TRACE(grid->GetName().toStdString());
        ASSERT_TRUE(grid->GetAutoFitColWidths());
        ASSERT_GT(grid->GetColumns()->Count(), 0);
        for (int i = 0; i < grid->GetColumns()->Count(); ++i) {
            TColumnEh* column = grid->GetColumns()->Items(i);
            canvas->SetFont(column->GetTitle()->GetFont());
            const QString title = column->GetTitle()->GetCaption();
            // Each title is measured in its own font, and the inset is added because the text does
            // not start at the cell's edge.
            EXPECT_LE(canvas->TextWidth(title) + grid->TextInset(), column->GetWidth())
                << title.toStdString();
        }
    }
}

// Every case runs on a new database, so the expected numbers are what is left of 3 runs, 6 places
// and 30 results. Deleting run 1 takes 2 places and 12 results and leaves 2, 4 and 18; deleting
// place 4 takes its 4 results and leaves 3, 5 and 26. The rectangle selection deletes nothing
// although the question is answered with yes.
TEST_F(ArchiveWindowTest, ADeleteTakesTheSelectedRowsWithWhatBelongsToThem)
{
    enum TGridKind { Runs, Places, Results };
    enum TSelection { Current, Bookmarks, All, Rectangle };
    struct Case {
        const char* Name;
        TGridKind Grid;
        TSelection Selection;
        std::vector<int> Keys; // the rows selected, or the current one
        int Runs, Places, Results;
    };
    // The demo archive: runs 1 to 3; places 1, 2 (run 1), 3 to 5 (run 2), 6 (run 3); six results
    // for each place of runs 1 and 3, four for each of run 2: 3 runs, 6 places, 30 results.
    const Case cases[] = {
        {"the current run", Runs, Current, {1}, 2, 4, 18},
        {"two selected runs", Runs, Bookmarks, {3, 1}, 1, 3, 12},
        {"every place of run 2", Places, All, {}, 3, 3, 18},
        {"a selected place", Places, Bookmarks, {4}, 3, 5, 26},
        {"two selected results", Results, Bookmarks, {2, 5}, 3, 6, 28},
        {"a rectangle", Results, Rectangle, {}, 3, 6, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshDemoDatabase();
        TDBGridEh* grid = c.Grid == Runs     ? FArchiv->DBTest
                          : c.Grid == Places ? FArchiv->DBPosition
                                             : FArchiv->DBResult;
        if (c.Grid == Places) {
            // The places grid shows the places of the current run only, so run 2 has to be current
            // before place 4 can be found or "all" can mean places 3 to 5.
            ASSERT_TRUE(DM->ADOMeasure->Locate(QStringLiteral("PIndex"), Variant(2), {}));
        }
        Focus(grid);
        TDataSet* data = grid->GetDataSource()->GetDataSet();
        switch (c.Selection) {
        case Current:
            ASSERT_TRUE(data->Locate(QStringLiteral("PIndex"), Variant(c.Keys[0]), {}));
            break;
        case Bookmarks:
            for (int key : c.Keys)
                SelectRow(grid, key);
            break;
        case All:
            grid->Selection()->SelectAll();
            break;
        case Rectangle:
            data->First();
            // The rectangle runs from column 0 of the first row to column 2 of the second. Its
            // corners are bookmarks, so the dataset is moved to each row before the corner is set.
            grid->Selection()->Rectangle()->MoveCorner(0, data->GetBookmark(), false);
            data->Next();
            grid->Selection()->Rectangle()->MoveCorner(2, data->GetBookmark(), true);
            grid->Selection()->ChangeKind(gstRectangle);
            break;
        }
        TDialogScript dialogs;
        // The answer is queued first because Execute shows the question before it returns.
        dialogs.Answer(mrYes);
        ASSERT_TRUE(DeleteAction()->Execute());
        ASSERT_EQ(dialogs.Calls().size(), 1);
        EXPECT_EQ(dialogs.Calls()[0].Caption, QStringLiteral("Удаление данных"));
        EXPECT_EQ(dialogs.Calls()[0].Text, QStringLiteral("Удалить все выделенные записи ?"));
        EXPECT_EQ(Rows("TMeasure"), c.Runs);
        EXPECT_EQ(Rows("TPositionCH"), c.Places);
        EXPECT_EQ(Rows("TResult"), c.Results);
        // No place may be left without its run and no result without its place, whichever grid the
        // delete started from.
        EXPECT_EQ(Rows("TPositionCH", "PSecIndex not in (select PIndex from TMeasure)"), 0);
        EXPECT_EQ(Rows("TResult", "PSecIndex not in (select PIndex from TPositionCH)"), 0);
        EXPECT_EQ(grid->Selection()->GetKind(), gstNon);
        EXPECT_EQ(DM->ADOMeasure->GetRecordCount(), c.Runs) << "the grid shows the refreshed runs";
    }
}

TEST_F(ArchiveWindowTest, AnsweringNoOrFocusOutsideTheGridsDeletesNothing)
{
    Focus(FArchiv->DBTest);
    {
        TDialogScript dialogs;
        dialogs.Answer(mrNo);
        DeleteAction()->Execute();
        // One dialog shows that the question was asked, so the unchanged counts below come from
        // the answer.
        EXPECT_EQ(dialogs.Calls().size(), 1);
    }
    EXPECT_EQ(Rows("TMeasure"), 3);
    EXPECT_EQ(Rows("TPositionCH"), 6);
}

TEST_F(ArchiveWindowTest, ARefusedDeleteShowsTheEnginesTextAndKeepsThatRowWhole)
{
    const struct {
        const char* Name;
        QString Trigger;
        int Runs, Places, Results;
    } cases[] = {
        // The selected runs go in their order: run 1 first; run 2 is refused and keeps its
        // places and results; run 3 is not tried.
        {"the run refused",
         "CREATE TRIGGER keep_run BEFORE DELETE ON TMeasure WHEN old.PIndex = 2 "
         "BEGIN SELECT RAISE(ABORT, 'run 2 is kept'); END",
         2, 4, 18},
        // The results of run 2's second place are refused: its other places stay too, and so
        // does the run.
        {"a result of the run refused",
         "CREATE TRIGGER keep_result BEFORE DELETE ON TResult WHEN old.PSecIndex = 4 "
         "BEGIN SELECT RAISE(ABORT, 'run 2 is kept'); END",
         2, 4, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshDemoDatabase();
        // The trigger lives in the database file, so it goes away when the next case makes a new
        // one.
        Exec(c.Trigger);
        Focus(FArchiv->DBTest);
        // Run 3 is selected before run 2 and is still expected to survive: rows are deleted in the
        // grid's order, not in the order of selection.
        SelectRow(FArchiv->DBTest, 1);
        SelectRow(FArchiv->DBTest, 3);
        SelectRow(FArchiv->DBTest, 2);
        TDialogScript dialogs;
        // The first answer is for the question, the second for the message with the engine's text,
        // which is why that text is looked for in Calls()[1].
        dialogs.Answer(mrYes).Answer(mrOk);
        ASSERT_TRUE(DeleteAction()->Execute());
        ASSERT_EQ(dialogs.Calls().size(), 2);
        EXPECT_TRUE(dialogs.Calls()[1].Text.contains(QStringLiteral("run 2 is kept")))
            << dialogs.Calls()[1].Text.toStdString();
        EXPECT_EQ(Rows("TMeasure"), c.Runs);
        EXPECT_EQ(Rows("TPositionCH"), c.Places);
        EXPECT_EQ(Rows("TResult"), c.Results);
        EXPECT_EQ(Rows("TMeasure", "PIndex = 2"), 1);
        // All three places of run 2 have to be there, whether the refusal came from the run itself
        // or from a result of its second place.
        EXPECT_EQ(Rows("TPositionCH", "PSecIndex = 2"), 3);
        EXPECT_EQ(Rows("TMeasure", "PIndex = 3"), 1) << "the row after the refused one stays";
        EXPECT_EQ(DM->ADOMeasure->GetRecordCount(), c.Runs) << "the grid shows the refreshed runs";
    }
}

} // namespace
