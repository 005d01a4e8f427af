/*
 * Drives the lookup grid on a shown form and checks that its key, its list's current record, its
 * special row and its size agree. A test takes a list from MakeList or builds its own, binds it
 * through MakeLookup, then sets a key or sends keys, mouse events or scroll messages and compares
 * the results. The chosen key and the list's position are separate states: keys and clicks change
 * both, while the wheel and the scroll bar move only the list. The parameterised tests run the
 * same steps over a memory list and over a database file, so they name records by position and not
 * by literal keys.
 */
#include "grid/columns/grid_column_special_cell.h"
#include "grid/grid_scroll_bar.h"
#include "grid/lookup/db_lookup_grid.h"
#include "grid/lookup/db_lookup_grid_column.h"
#include "grid/tests/grid_fixture.h"

#include "grid/grid_registration.h"
#include "testing/published_properties.h"

#include "editors/key_values.h"
#include "editors/lookup_first_row.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_dataset.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/messages.h"
#include "testing/control_pixels.h"
#include "testing/error_message_of.h"
#include "tools/dbtool/database_file.h"

#include <QTemporaryDir>

namespace {

// Exposes what the tests read of the grid's protected side.
class TTestLookupGrid : public TDBLookupGridEh {
public:
    using TDBLookupGridEh::ColumnMoved;
    using TDBLookupGridEh::DragScrollInterval;
    using TDBLookupGridEh::TDBLookupGridEh;
};

// A list that reads from a master through Master, as a detail dataset does.
class TDetailList : public TRxMemoryData {
public:
    using TRxMemoryData::TRxMemoryData;
    // This is where a dataset tells which source it depends on. Returning Master lets a test build
    // the loop of data links that the grid must refuse.
    TDataSource* GetDataSource() override { return Master; }
    // It stays null, so the list depends on nothing, until a test sets it. The list does not own
    // it.
    TDataSource* Master = nullptr;
};

enum class ListStore { Memory, Sqlite };

// A lookup grid on a shown form over a list: a memory dataset ID 1..5, NAME "N1".."N5",
// CODE "C1".."C5", or the meter types of a new demo database (PIndex, PTip, PIdentificator).
class LookupGridTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        Form->Show();
        Pump();
    }
    void TearDown() override
    {
        // The form and the grids on it go before the base class cleans up, so the grids let go of
        // their lists while the datasets owned by Owner still exist.
        Form.reset();
        GridTest::TearDown();
    }

    // The memory list is left on its first record, with ID i beside "Ni" and "Ci", so an expected
    // text can be read off the key. Owner owns the datasets, not the form, so they outlive the
    // grids.
    TDataSet* MakeList(ListStore Kind)
    {
        if (Kind == ListStore::Sqlite)
            return OpenDemoTypes();
        auto* list = new TRxMemoryData(&Owner);
        AddField<TIntegerField>(list, QStringLiteral("ID"));
        AddField<TStringField>(list, QStringLiteral("NAME"), 20);
        AddField<TStringField>(list, QStringLiteral("CODE"), 20);
        list->Open();
        for (int i = 1; i <= 5; ++i)
            AppendRecord(list, {Variant(i), Variant(QStringLiteral("N%1").arg(i)),
                                Variant(QStringLiteral("C%1").arg(i))});
        list->First();
        return list;
    }
    TDataSet* OpenDemoTypes()
    {
        const QString file = dbtool::CreateDatabaseFile(Dir.path(), dbtool::DatabaseContent::Demo);
        auto* connection = new TADOConnection(&Owner);
        // No dialog may ask for a name and password, since nobody is there to answer it during a
        // test.
        connection->SetLoginPrompt(false);
        connection->SetConnectionString(
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Mode=Share Deny None")
                .arg(file));
        auto* types = new TADODataSet(&Owner);
        types->SetConnection(connection);
        // The order is fixed by the key, so position i in KeysOf is also the i-th record that the
        // grid shows.
        types->SetCommandText(
            QStringLiteral("select PIndex, PTip, PIdentificator from TTip order by PIndex"));
        types->Open();
        return types;
    }
    static QString KeyFieldOf(ListStore Kind)
    {
        return Kind == ListStore::Memory ? QStringLiteral("ID") : QStringLiteral("PIndex");
    }
    // The keys of the list in its order.
    static std::vector<Variant> KeysOf(TDataSet* List, const QString& KeyField)
    {
        std::vector<Variant> keys;
        for (List->First(); !List->GetEof(); List->Next())
            keys.push_back(List->FieldByName(KeyField)->GetValue());
        // The loop ends behind the last record, so the list is put back on the first before a grid
        // is bound to it.
        List->First();
        return keys;
    }

    // The source is set before the field names, and the four rows are asked for last, when the
    // fields are known and the window handle exists; this replaces the height of 100 given above.
    // Empty names are allowed: the test of circular links uses them to put off the binding.
    TTestLookupGrid* MakeLookup(TDataSet* List, const QString& KeyField, const QString& ListField)
    {
        auto* grid = new TTestLookupGrid(Form.get());
        grid->SetParent(Form.get());
        grid->SetBounds(0, 0, 240, 100);
        grid->SetListSource(MakeSource(List));
        grid->SetKeyField(KeyField);
        grid->SetListField(ListField);
        grid->HandleNeeded();
        grid->SetDisplayRows(4);
        Pump();
        return grid;
    }
    static void ShowSpecRow(TDBLookupGridEh* Grid, const QString& Texts = QStringLiteral("(none)"))
    {
        Grid->GetSpecRow()->SetCellsText(Texts);
        Grid->GetSpecRow()->SetVisible(true);
        Pump();
    }
    // The height of everything but the data rows: border, titles, special row, the last line.
    static int FixedHeight(TDBLookupGridEh* Grid)
    {
        const int line = Grid->GetOptions().Contains(dgRowLines) ? Grid->GetGridLineWidth() : 0;
        const int titles = Grid->GetShowTitles() ? Grid->GetRowHeights(0) : 0;
        const int specRow = Grid->GetSpecRow()->GetVisible() ? Grid->DataRowHeight() : 0;
        return Grid->BorderHeight() + titles + specRow + line;
    }
    // The client point in the middle of grid row Row, first data column.
    static TPoint RowPoint(TDBLookupGridEh* Grid, int Row)
    {
        // IndicatorOffset skips the indicator column, if there is one. Five pixels in from the
        // left keeps the point inside the cell and off its edge, where a press could mean column
        // sizing.
        const TRect cell = Grid->CellRect(Grid->IndicatorOffset(), Row);
        return TPoint(cell.left + 5, (cell.top + cell.bottom) / 2);
    }
    static void MouseEvent(QWidget* Host, QEvent::Type Type, TPoint At, Qt::MouseButtons Buttons)
    {
        const QPointF local(At.x, At.y);
        // Qt wants a move event to name no button of its own and to list the held ones in Buttons,
        // while a press and a release name the button that changed. On release the held set is
        // already empty.
        QMouseEvent event(Type, local, Host->mapToGlobal(local),
                          Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(Host, &event);
        Pump();
    }
    // One move goes straight to the target, so the grid must work from the distance to the press
    // and not from a series of small steps.
    static void Drag(QWidget* Host, TPoint From, TPoint To)
    {
        MouseEvent(Host, QEvent::MouseButtonPress, From, Qt::LeftButton);
        MouseEvent(Host, QEvent::MouseMove, To, Qt::LeftButton);
        MouseEvent(Host, QEvent::MouseButtonRelease, To, Qt::NoButton);
    }

    // The fixture is new for each test, so each test gets an empty directory for its database
    // file, and QTemporaryDir removes it with the fixture.
    QTemporaryDir Dir;
};

class LookupGridStoreTest : public LookupGridTest,
                            public ::testing::WithParamInterface<ListStore> {};

// Keys index the list's records; -1 stands for the special row (Null).
TEST_P(LookupGridStoreTest, ArrowHomeAndEndKeysChooseRecordsAndTheSpecialRow)
{
    TDataSet* list = MakeList(GetParam());
    const QString keyField = KeyFieldOf(GetParam());
    const std::vector<Variant> keys = KeysOf(list, keyField);
    // The PgDn case expects the record at index 4, so the list needs at least five records.
    ASSERT_GE(keys.size(), 5u);
    const int last = int(keys.size()) - 1;
    // Home goes to the first record, and only from there to the special row, so from 2 it gives 0
    // and from 0 it gives -1. PgDn moves by one row less than the four shown: from 1 it reaches 1
    // + 3 = 4. Without a special row, Up on the first record stays there.
    struct Case {
        bool SpecRow;
        int Start;
        int Key;
        int Chosen;
    } cases[] = {{true, 0, Qt::Key_Up, -1},      {true, -1, Qt::Key_Down, 0},
                 {true, 1, Qt::Key_Up, 0},       {true, 0, Qt::Key_Down, 1},
                 {true, 0, Qt::Key_Home, -1},    {true, 2, Qt::Key_Home, 0},
                 {true, 0, Qt::Key_End, last},   {true, -1, Qt::Key_End, last},
                 {true, -1, Qt::Key_Up, -1},     {false, 0, Qt::Key_Up, 0},
                 {false, 1, Qt::Key_Home, 0},    {false, last, Qt::Key_Down, last},
                 {false, 1, Qt::Key_PageDown, 4}};
    TTestLookupGrid* grid = MakeLookup(list, keyField, QString());
    grid->SetFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "spec row " << c.SpecRow << ", from " << c.Start << ", key " << c.Key);
        // The row is shown or hidden before the key is set, because Null selects the special row
        // only while that row is visible.
        grid->GetSpecRow()->SetVisible(c.SpecRow);
        Pump();
        grid->SetKeyValue(c.Start < 0 ? Variant::Null() : keys[c.Start]);
        PressKey(grid->Host(), c.Key, QString());
        const Variant expected = c.Chosen < 0 ? Variant::Null() : keys[c.Chosen];
        EXPECT_TRUE(VariantsEqualEh(grid->GetKeyValue(), expected))
            << VariantToTextEh(grid->GetKeyValue()).toStdString();
        // The special row must be selected exactly when the key is Null. The list's own record is
        // compared just for the other cases, since Null belongs to no record.
        EXPECT_EQ(grid->GetSpecRow()->GetSelected(), c.Chosen < 0);
        if (c.Chosen >= 0) {
            EXPECT_TRUE(VariantsEqualEh(list->FieldByName(keyField)->GetValue(), expected));
        }
    }
}

TEST_P(LookupGridStoreTest, AClickChoosesTheRecordOrTheSpecialRowUnderIt)
{
    TDataSet* list = MakeList(GetParam());
    const QString keyField = KeyFieldOf(GetParam());
    const std::vector<Variant> keys = KeysOf(list, keyField);
    TTestLookupGrid* grid = MakeLookup(list, keyField, QString());
    grid->SetShowTitles(true);
    ShowSpecRow(grid);
    const int firstDataRow = grid->TitleOffset();
    // Row 0 is the title, row 1 the special row and row 2 the first record. The clicks below are
    // aimed from this layout, so the test stops if it is different.
    ASSERT_EQ(firstDataRow, 2);

    TPoint at = RowPoint(grid, firstDataRow + 1);
    ClickHostAt(grid->Host(), at.x, at.y);
    EXPECT_TRUE(VariantsEqualEh(grid->GetKeyValue(), keys[1]));
    EXPECT_FALSE(grid->GetSpecRow()->GetSelected());
    EXPECT_TRUE(grid->KeyRowShown());
    // The list was not scrolled by the click: the second record is still on the row it was clicked
    // on.
    EXPECT_EQ(grid->GetRow(), firstDataRow + 1);

    at = RowPoint(grid, firstDataRow - 1);
    ClickHostAt(grid->Host(), at.x, at.y);
    EXPECT_TRUE(grid->GetKeyValue().IsNull());
    EXPECT_TRUE(grid->GetSpecRow()->GetSelected());
    EXPECT_EQ(grid->GetSelectedText(), QStringLiteral("(none)"));

    // The title row chooses nothing.
    at = RowPoint(grid, 0);
    ClickHostAt(grid->Host(), at.x, at.y);
    EXPECT_TRUE(grid->GetKeyValue().IsNull());
}

INSTANTIATE_TEST_SUITE_P(Lists, LookupGridStoreTest,
                         ::testing::Values(ListStore::Memory, ListStore::Sqlite),
                         [](const auto& Info) {
                             // The returned word becomes the end of the test's name, where gtest
                             // accepts only letters, digits and underscores.
                             return Info.param == ListStore::Memory ? "Memory" : "Sqlite";
                         });

// A key that no record has selects the special row only if that row is visible and
// ShowIfNotInKeyList is on. If the row is not selected, the text comes from the list's current
// record: Null without a special row gives "N1", though KeyRowShown says that this record is not
// the key's.
TEST_F(LookupGridTest, KeyValueSelectsTheRecordItsTextAndTheSpecialRowForUnlistedKeys)
{
    TDataSet* list = MakeList(ListStore::Memory);
    TTestLookupGrid* grid = MakeLookup(list, QStringLiteral("ID"), QStringLiteral("NAME;CODE"));
    struct Case {
        bool SpecRow;
        bool ShowUnlisted;
        Variant Key;
        bool SpecSelected;
        const char* Text;
        bool RowShown;
    } cases[] = {
        {false, true, Variant(3), false, "N3", true},
        {false, true, Variant::Null(), false, "N1", false},
        {true, true, Variant(4), false, "N4", true},
        {true, true, Variant::Null(), true, "(none)", false},
        {true, true, Variant(99), true, "(none)", false},
        {true, false, Variant(99), false, "N1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VariantToTextEh(c.Key).toStdString());
        grid->GetSpecRow()->SetCellsText(QStringLiteral("(none);-"));
        grid->GetSpecRow()->SetVisible(c.SpecRow);
        grid->GetSpecRow()->SetShowIfNotInKeyList(c.ShowUnlisted);
        // The key -1 is not in the list, and First puts the list on record 1. Each case so begins
        // from the same state, and "N1" can't be left over from the case before.
        grid->SetKeyValue(Variant(-1));
        list->First();
        grid->SetKeyValue(c.Key);
        Pump();
        EXPECT_EQ(grid->GetSpecRow()->GetSelected(), c.SpecSelected);
        EXPECT_EQ(grid->GetSelectedText(), QString::fromUtf8(c.Text));
        EXPECT_EQ(grid->KeyRowShown(), c.RowShown);
    }
    // The text follows ListFieldIndex.
    grid->SetListFieldIndex(1);
    // Index 1 now means NAME instead of CODE, so key 2 gives "N2" and not "C2".
    grid->SetListField(QStringLiteral("CODE;NAME"));
    grid->SetKeyValue(Variant(2));
    EXPECT_EQ(grid->GetSelectedText(), QStringLiteral("N2"));
}

// No field identifies a record by itself here: A is 1 twice and B is "x" twice. A key must be an
// array with one element for each key field, and strings are compared with their case, so "Y" does
// not find "y".
TEST_F(LookupGridTest, SeveralKeyFieldsTakeAnArrayOfTheirCount)
{
    auto* list = new TRxMemoryData(&Owner);
    AddField<TIntegerField>(list, QStringLiteral("A"));
    AddField<TStringField>(list, QStringLiteral("B"), 10);
    list->Open();
    AppendRecord(list, {Variant(1), Variant(QStringLiteral("x"))});
    AppendRecord(list, {Variant(1), Variant(QStringLiteral("y"))});
    AppendRecord(list, {Variant(2), Variant(QStringLiteral("x"))});
    TTestLookupGrid* grid = MakeLookup(list, QStringLiteral("A;B"), QStringLiteral("B"));
    struct Case {
        Variant Key;
        bool Found;
    } cases[] = {
        {VarArrayOf({Variant(1), Variant(QStringLiteral("y"))}), true},
        {VarArrayOf({Variant(2), Variant(QStringLiteral("x"))}), true},
        {VarArrayOf({Variant(1), Variant(QStringLiteral("y")), Variant(5)}), false},
        {VarArrayOf({Variant(1)}), false},
        {Variant(1), false},
        {VarArrayOf({Variant(1), Variant(QStringLiteral("Y"))}), false},
    };
    for (const Case& c : cases) {
        grid->SetKeyValue(Variant::Null());
        // The list is put on its last record first, so that its return to record 1 for a key that
        // is not found can be seen.
        list->Last();
        grid->SetKeyValue(c.Key);
        EXPECT_EQ(grid->KeyRowShown(), c.Found) << &c - cases;
        EXPECT_EQ(grid->FindKeyRecord(), c.Found) << &c - cases;
        EXPECT_EQ(list->GetRecNo(), c.Found ? list->GetRecNo() : 1) << &c - cases;
    }
    // The last case was not found and left the list on record 1, whose B is "x".
    EXPECT_EQ(grid->GetSelectedText(), QStringLiteral("x"));
}

// Only the shape is checked, not the values: the array {1, 2} fits although NAME is a string
// field. One field takes a plain value and refuses even an array of one, several fields take an
// array of exactly their count, and no fields take nothing.
TEST_F(LookupGridTest, KeyValueFitsKeyFieldsByShape)
{
    TDataSet* list = MakeList(ListStore::Memory);
    TTestLookupGrid* grid = MakeLookup(list, QStringLiteral("ID"), QString());
    TField* id = list->FieldByName(QStringLiteral("ID"));
    TField* name = list->FieldByName(QStringLiteral("NAME"));
    struct Case {
        TFieldsArrEh Fields;
        Variant Value;
        bool Fits;
    } cases[] = {
        {{id}, Variant(1), true},
        {{id}, VarArrayOf({Variant(1)}), false},
        {{id, name}, VarArrayOf({Variant(1), Variant(2)}), true},
        {{id, name}, Variant(1), false},
        {{id, name}, VarArrayOf({Variant(1), Variant(2), Variant(3)}), false},
        {{}, Variant(1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid->KeyValueFitsKeyFields(c.Fields, c.Value), c.Fits) << &c - cases;
}

TEST_F(LookupGridTest, DisplayRowsAreCutToOneToAHundredAndTheHeightSnapsToWholeRows)
{
    TDataSet* list = MakeList(ListStore::Memory);
    TTestLookupGrid* grid = MakeLookup(list, QStringLiteral("ID"), QString());
    grid->SetShowTitles(true);
    grid->SetLookupOptions(TDBLookupGridEhOptions{dlgColLinesEh, dlgRowLinesEh});
    ShowSpecRow(grid);
    // The height formula counts a last grid line, which would be missed unnoticed if lines had no
    // width.
    ASSERT_GT(grid->GetGridLineWidth(), 0);
    const int unit = grid->DataRowHeight();
    struct Case {
        int Rows;
        int Shown;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {7, 7}, {100, 100}, {150, 100}};
    for (const Case& c : cases) {
        // Values outside 1 to 100 are cut to the nearer end, so 0 and -3 give one row and 150
        // gives 100. The height has to follow the row count that was really taken, not the one
        // asked for.
        grid->SetDisplayRows(c.Rows);
        EXPECT_EQ(grid->GetDisplayRows(), c.Shown) << c.Rows;
        EXPECT_EQ(grid->GetHeight(), FixedHeight(grid) + c.Shown * unit) << c.Rows;
    }
    // This asks for three and a half rows; multiplying before dividing keeps the half. With a row
    // of 20 pixels it adds 70, and the grid must cut that to 60, three whole rows.
    grid->SetHeight(FixedHeight(grid) + unit * 7 / 2);
    EXPECT_EQ(grid->GetDisplayRows(), 3);
    EXPECT_EQ(grid->GetHeight(), FixedHeight(grid) + 3 * unit);
}

TEST_F(LookupGridTest, ShowingTheSpecialRowKeepsTheRowsAskedFor)
{
    TDataSet* list = MakeList(ListStore::Memory);
    TTestLookupGrid* grid = MakeLookup(list, QStringLiteral("ID"), QString());
    grid->SetShowTitles(true);
    grid->SetDisplayRows(5);
    const int heightWithout = grid->GetHeight();
    grid->GetSpecRow()->SetVisible(true);
    // Asking for five rows again with the special row shown must add that row to the height and
    // not take it from the five.
    grid->SetDisplayRows(5);
    EXPECT_EQ(grid->GetDisplayRows(), 5);
    EXPECT_EQ(grid->GetHeight(), heightWithout + grid->SpecRowHeight());
    EXPECT_EQ(grid->TitleOffset(), 2);
}

// The horizontal bar shows only for columns wider than the client area; either way the height
// made for five rows shows five whole data rows of a longer list.
TEST_F(LookupGridTest, DisplayRowsShowThatManyWholeRowsAndTheHorizontalBarOnlyForWideColumns)
{
    TDataSet* list = MakeList(ListStore::Memory);
    for (int i = 6; i <= 10; ++i)
        AppendRecord(list, {Variant(i), Variant(QStringLiteral("N%1").arg(i)),
                            Variant(QStringLiteral("C%1").arg(i))});
    list->First();
    TTestLookupGrid* grid = MakeLookup(list, QStringLiteral("ID"), QStringLiteral("NAME;CODE"));
    const int columns = grid->ColumnsWidth();
    // This is the part of the width outside the client area. Adding it back in SetWidth makes the
    // client area exactly the columns' width plus Room.
    const int border = grid->GetWidth() - grid->ClientWidth();
    // A room of 0 fits exactly and needs no bar, while one missing pixel is enough to show it. The
    // last case repeats an earlier layout after two that showed the bar, to check that the bar
    // goes away again and the height is worked out without it.
    struct Case {
        bool Titles;
        bool SpecRow;
        int Room; // the client width less the columns' width
        bool BarShown;
    } cases[] = {{false, false, 20, false}, {true, false, 20, false}, {false, true, 0, false},
                 {true, true, 20, false},   {true, true, -20, true},  {false, false, -1, true},
                 {true, true, 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "titles " << c.Titles << ", special row " << c.SpecRow
                                        << ", room " << c.Room);
        grid->SetShowTitles(c.Titles);
        grid->GetSpecRow()->SetVisible(c.SpecRow);
        grid->SetWidth(columns + c.Room + border);
        grid->SetDisplayRows(5);
        Pump();
        EXPECT_EQ(grid->GetHorzScrollBar()->IsShowing(), c.BarShown);
        EXPECT_EQ(grid->GetDisplayRows(), 5);
        EXPECT_EQ(grid->GetRowCount() - grid->TitleOffset(), 5);
        EXPECT_EQ(grid->VisibleRowCount(), 5);
        const int lastRow = grid->TitleOffset() + 4;
        const TRect last = grid->CellRect(0, lastRow);
        EXPECT_EQ(last.Height(), grid->GetRowHeights(lastRow));
        // What remains under the last row must be less than a row, or the grid would be high
        // enough for a sixth one.
        EXPECT_LT(grid->ClientHeight() - last.bottom, grid->DataRowHeight());
    }
}

TEST_F(LookupGridTest, TheDataAreaReachesTheLastRowWithTitlesAndTheSpecialRow)
{
    TDataSet* list = MakeList(ListStore::Memory);
    TTestLookupGrid* grid = MakeLookup(list, QStringLiteral("ID"), QString());
    struct Case {
        bool Titles;
        bool SpecRow;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Titles << c.SpecRow);
        grid->SetShowTitles(c.Titles);
        grid->GetSpecRow()->SetVisible(c.SpecRow);
        grid->SetDisplayRows(4);
        Pump();
        const TRect area = grid->DataAreaRect();
        const int lastRow = grid->TitleOffset() + 3;
        EXPECT_EQ(area.bottom, grid->CellRect(0, lastRow).bottom);
        EXPECT_GT(area.bottom, area.top);
        // The special row belongs to the data area and lies directly above the first record, one
        // row before TitleOffset. The title row is never part of the area.
        const int firstRow = c.SpecRow ? grid->TitleOffset() - 1 : grid->TitleOffset();
        EXPECT_EQ(area.top, grid->CellRect(0, firstRow).top);
    }
}

TEST_F(LookupGridTest, SizingAColumnWithAutoFitChangesTheClientWidthByTheSameAmount)
{
    TDataSet* list = MakeList(ListStore::Memory);
    TTestLookupGrid* grid = MakeLookup(list, QStringLiteral("ID"), QStringLiteral("NAME;CODE"));
    grid->SetShowTitles(true);
    grid->SetLookupOptions(TDBLookupGridEhOptions{dlgColLinesEh, dlgColumnResizeEh});
    grid->SetAutoFitColumns(true);
    // Every record in view: no vertical bar comes or goes while the column is sized.
    grid->SetDisplayRows(6);
    Pump();
    const int clientWidth = grid->ClientWidth();
    const int columnWidth = grid->GetColumns()->Items(0)->GetWidth();
    // The right edge of the first title is where a column is grabbed for sizing, and 5 pixels down
    // lies inside the title row. The widths are read before the drag because the checks compare
    // differences.
    const int edge = grid->CellRect(0, 0).right;
    Drag(grid->Host(), TPoint(edge, 5), TPoint(edge + 20, 5));
    EXPECT_EQ(grid->GetColumns()->Items(0)->GetWidth(), columnWidth + 20);
    EXPECT_EQ(grid->ClientWidth(), clientWidth + 20);
    EXPECT_EQ(grid->ColumnsWidth(), grid->ClientWidth());

    // A window resize refits the columns to the new client width.
    grid->SetWidth(grid->GetWidth() + 30);
    Pump();
    EXPECT_EQ(grid->ColumnsWidth(), grid->ClientWidth());
}

// The grid shows two rows and starts on record 2 in each case. A page is one row less than the
// rows shown, so PgDn gives 3 like a line down. Thumb positions 0 and 4 give the first and last
// record, but position 2 gives record 2, so a position is not simply a record number less one.
TEST_F(LookupGridTest, TheWheelAndTheScrollBarMoveTheListButNotTheKey)
{
    struct Case {
        UINT Msg;
        WPARAM WParam;
        int RecNo;
    } cases[] = {
        {WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 3},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(120)), 1},
        {WM_VSCROLL, SB_LINEDOWN, 3},
        {WM_VSCROLL, SB_PAGEDOWN, 3},
        {WM_VSCROLL, SB_BOTTOM, 5},
        {WM_VSCROLL, SB_LINEUP, 1},
        {WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 4), 5},
        {WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 1},
        {WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 2), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Msg << " " << c.WParam);
        // Each case gets a new list and grid, so the position left by one message can't hide a
        // fault in the next. The grids lie on top of each other, which does no harm because the
        // message goes to a window handle.
        TDataSet* list = MakeList(ListStore::Memory);
        TTestLookupGrid* grid = MakeLookup(list, QStringLiteral("ID"), QString());
        grid->SetDisplayRows(2);
        grid->SetKeyValue(Variant(2));
        Pump();
        ASSERT_EQ(list->GetRecNo(), 2);
        SendMessage(grid->Handle(), c.Msg, c.WParam, 0);
        EXPECT_EQ(list->GetRecNo(), c.RecNo);
        EXPECT_TRUE(VariantsEqualEh(grid->GetKeyValue(), Variant(2)));
    }
}

TEST_F(LookupGridTest, DownAndPgDnFromTheSpecialRowChooseTheFirstRecordWhereverTheListWas)
{
    for (int key : {Qt::Key_Down, Qt::Key_PageDown}) {
        SCOPED_TRACE(key);
        TDataSet* list = MakeList(ListStore::Memory);
        TTestLookupGrid* grid = MakeLookup(list, QStringLiteral("ID"), QString());
        ShowSpecRow(grid);
        grid->SetKeyValue(Variant(1));
        grid->SetFocus();
        // Up from the first record chooses the special row, as a user would, instead of setting
        // Null from code.
        PressKey(grid->Host(), Qt::Key_Up, QString());
        // The scroll bar moves the list but leaves the special row chosen.
        SendMessage(grid->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
        ASSERT_EQ(list->GetRecNo(), 5);
        ASSERT_TRUE(grid->GetSpecRow()->GetSelected());
        // The list stands on record 5. A step counted from there would stay at the end, so the
        // special row has to be treated as the place before record 1.
        PressKey(grid->Host(), key, QString());
        EXPECT_TRUE(VariantsEqualEh(grid->GetKeyValue(), Variant(1)))
            << VariantToTextEh(grid->GetKeyValue()).toStdString();
        EXPECT_FALSE(grid->GetSpecRow()->GetSelected());
        EXPECT_EQ(list->GetRecNo(), 1);
    }
}

// "b" finds Beta, the first of two names, and "R" soon after makes "bR", which finds Bravo. "x"
// matches nothing and is not added. After a pause of 2500 "c" begins a new text, Esc (27) empties
// the text but keeps the key 4, and "a" then finds Alpha.
TEST_F(LookupGridTest, IncrementalSearchChoosesTheFirstRecordThatStartsWithTheTypedText)
{
    auto* list = new TRxMemoryData(&Owner);
    AddField<TIntegerField>(list, QStringLiteral("ID"));
    AddField<TStringField>(list, QStringLiteral("NAME"), 20);
    list->Open();
    const char* names[] = {"Alpha", "Beta", "Bravo", "Charlie"};
    for (int i = 0; i < 4; ++i)
        AppendRecord(list, {Variant(i + 1), Variant(QString::fromLatin1(names[i]))});
    TTestLookupGrid* grid = MakeLookup(list, QStringLiteral("ID"), QStringLiteral("NAME"));
    struct Case {
        QChar Key;
        int Advance;
        const char* Text;
        int Chosen;
    } cases[] = {
        {u'b', 0, "b", 2},    {u'R', 100, "bR", 3},  {u'x', 100, "bR", 3},
        {u'c', 2500, "c", 4}, {QChar(27), 0, "", 4}, {u'a', 0, "a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // The time that decides between continuing and starting again comes from the fixture's
        // Clock, so the test does not have to wait.
        Clock.Advance(c.Advance);
        grid->IncrementalSearch(c.Key);
        EXPECT_EQ(grid->SearchText(), QString::fromLatin1(c.Text));
        EXPECT_TRUE(VariantsEqualEh(grid->GetKeyValue(), Variant(c.Chosen)));
    }
    grid->SetReadOnly(true);
    // The pause matters: without it the text would become "ab", which starts no name, and the key
    // would stay 1 even in a grid that is not read-only.
    Clock.Advance(3000);
    grid->IncrementalSearch(u'b');
    EXPECT_TRUE(VariantsEqualEh(grid->GetKeyValue(), Variant(1)));
}

// The expected values follow 200 - 15 * Distance, cut off at 0: 1 gives 185, 10 gives 50 and 13
// gives 5, while 14 would give -10 and so gives 0.
TEST_F(LookupGridTest, TheDragChoiceRunsFasterTheFartherTheMouseIsOutside)
{
    struct Case {
        int Distance;
        int Interval;
    } cases[] = {{1, 185}, {10, 50}, {13, 5}, {14, 0}, {40, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TTestLookupGrid::DragScrollInterval(c.Distance), c.Interval) << c.Distance;
}

TEST_F(LookupGridTest, DraggingBelowTheGridMovesTheChoiceDownTheList)
{
    TDataSet* list = MakeList(ListStore::Memory);
    TTestLookupGrid* grid = MakeLookup(list, QStringLiteral("ID"), QString());
    grid->SetDisplayRows(2);
    grid->SetKeyValue(Variant(1));
    Pump();
    const TPoint first = RowPoint(grid, grid->TitleOffset());
    MouseEvent(grid->Host(), QEvent::MouseButtonPress, first, Qt::LeftButton);
    // The last line of the client area is ClientHeight - 1, so this point is 10 pixels outside,
    // and 200 - 15 * 10 gives the interval of 50 checked below.
    MouseEvent(grid->Host(), QEvent::MouseMove, TPoint(first.x, grid->ClientHeight() + 9),
               Qt::LeftButton);
    EXPECT_TRUE(grid->AutoScrollRunning());
    EXPECT_EQ(grid->AutoScrollInterval(), 50);
    // The key is read before the release, which happens over a row again and may choose that row.
    // At least one step is expected rather than an exact count, since the scrolling is already
    // running while events are pumped.
    const int chosen = grid->GetKeyValue().AsInteger();
    EXPECT_GE(chosen, 2);
    MouseEvent(grid->Host(), QEvent::MouseButtonRelease, first, Qt::NoButton);
    EXPECT_FALSE(grid->AutoScrollRunning());
    EXPECT_EQ(GetCapture(), HWND());
}

// The message quotes the whole ListField text, not just the unknown name in it. After the failure
// the grid must hold no records and refuse a new key, and a valid field name has to bind it again
// without further help.
TEST_F(LookupGridTest, AMissingListFieldLeavesTheGridUnboundWithAClearError)
{
    TDataSet* list = MakeList(ListStore::Memory);
    TTestLookupGrid* grid = MakeLookup(list, QStringLiteral("ID"), QStringLiteral("NAME"));
    ASSERT_TRUE(grid->ListBound());
    EXPECT_EQ(DatabaseErrorOf([&] { grid->SetListField(QStringLiteral("NAME;NOPE")); }),
              QStringLiteral("Field 'NAME;NOPE' not found"));
    EXPECT_FALSE(grid->ListBound());
    EXPECT_EQ(grid->BufferRecordCount(), 0);
    EXPECT_FALSE(grid->CanChangeKey());
    grid->SetListField(QStringLiteral("CODE"));
    EXPECT_TRUE(grid->ListBound());
}

TEST_F(LookupGridTest, AListLinkedToTheDataSideIsRefused)
{
    auto* data = new TRxMemoryData(&Owner);
    AddField<TIntegerField>(data, QStringLiteral("ID"));
    data->Open();
    TDataSource* dataSource = MakeSource(data);
    auto* list = new TDetailList(&Owner);
    AddField<TIntegerField>(list, QStringLiteral("ID"));
    list->Master = dataSource;
    list->Open();
    // The names are left empty so that nothing is bound yet. The loop is closed by SetDataSource,
    // because the list reads from that same source, and is found when the key field makes the grid
    // bind.
    TTestLookupGrid* grid = MakeLookup(list, QString(), QString());
    grid->SetDataSource(dataSource);
    EXPECT_EQ(DatabaseErrorOf([&] { grid->SetKeyField(QStringLiteral("ID")); }),
              QStringLiteral("Circular datalinks are not allowed"));
    EXPECT_FALSE(grid->ListBound());
}

TEST_F(LookupGridTest, TheChosenRecordOrTheChosenSpecialRowIsPaintedHighlighted)
{
    TDataSet* list = MakeList(ListStore::Memory);
    TTestLookupGrid* grid = MakeLookup(list, QStringLiteral("ID"), QStringLiteral("NAME;CODE"));
    grid->SetShowTitles(true);
    ShowSpecRow(grid, QStringLiteral("none;-"));
    grid->GetSpecRow()->SetColor(clYellow);
    const int specRow = grid->TitleOffset() - 1;
    const int firstRow = grid->TitleOffset();
    // A pixel of the cell's background right of its text.
    auto background = [&](const QImage& Image, int Row) {
        // Column 1 is used, four pixels in from its right edge, because the short texts do not
        // reach that far.
        const TRect r = grid->CellRect(1, Row);
        return PixelColor(Image, r.right - 4, (r.top + r.bottom) / 2);
    };
    const TColor highlight = TColor(ColorToRGB(clHighlight));
    const TColor window = TColor(ColorToRGB(clWindow));

    // Key 2 is the second record, so the highlight belongs on firstRow + 1, and the special row
    // must show its own yellow.
    grid->SetKeyValue(Variant(2));
    Pump();
    QImage image = RenderControl(grid);
    EXPECT_EQ(background(image, firstRow + 1), highlight);
    EXPECT_EQ(background(image, firstRow), window);
    EXPECT_EQ(background(image, specRow), TColor(ColorToRGB(clYellow)));

    grid->SetKeyValue(Variant::Null());
    Pump();
    image = RenderControl(grid);
    // The highlight takes the place of the special row's yellow while the row is chosen, and no
    // record may keep it.
    EXPECT_EQ(background(image, specRow), highlight);
    EXPECT_EQ(background(image, firstRow + 1), window);
    EXPECT_EQ(background(image, firstRow), window);
    // The chosen special row's dotted focus rectangle runs along the top of both its cells.
    for (int col : {0, 1}) {
        const TRect r = grid->CellRect(col, specRow);
        int dotted = 0;
        for (int x = r.left; x < r.right; ++x)
            dotted += PixelColor(image, x, r.top) != highlight;
        // A dotted line leaves about every other pixel different from the highlight. Asking for
        // more than a quarter allows for the ends of the line, yet fails if a cell has no line: in
        // a cell 100 wide, more than 25 pixels must differ.
        EXPECT_GT(dotted, r.Width() / 4) << "column " << col;
    }
}

// ---- columns

TEST_F(LookupGridTest, MovingAColumnKeepsListFieldIndexListFieldAndSpecialRowTextsInStep)
{
    // ListFieldIndex follows its field, not its position. Moving column 0 to 2 turns ID;NAME;CODE
    // into NAME;CODE;ID, so index 0 (ID) becomes 2, index 1 (NAME) becomes 0 and index 2 (CODE)
    // becomes 1. The special row's texts take the same path, from "a;b;c" to "b;c;a".
    struct Case {
        int From;
        int To;
        int IndexBefore;
        int IndexAfter;
        const char* ListField;
        const char* Texts;
    } cases[] = {
        {0, 2, 0, 2, "NAME;CODE;ID", "b;c;a"}, {0, 2, 1, 0, "NAME;CODE;ID", "b;c;a"},
        {0, 2, 2, 1, "NAME;CODE;ID", "b;c;a"}, {2, 0, 0, 1, "CODE;ID;NAME", "c;a;b"},
        {1, 2, 1, 2, "ID;CODE;NAME", "a;c;b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.From << "->" << c.To << " index " << c.IndexBefore);
        TDataSet* list = MakeList(ListStore::Memory);
        TTestLookupGrid* grid =
            MakeLookup(list, QStringLiteral("ID"), QStringLiteral("ID;NAME;CODE"));
        grid->SetListFieldIndex(c.IndexBefore);
        grid->GetSpecRow()->SetCellsText(QStringLiteral("a;b;c"));
        ASSERT_EQ(grid->GetColumns()->Count(), 3);
        // The platform grid reports a title dragged by the user; the collection moves by index.
        if (c.From == 0)
            grid->ColumnMoved(grid->DataToRawColumn(c.From), grid->DataToRawColumn(c.To));
        else
            grid->GetColumns()->Items(c.From)->SetIndex(c.To);
        Pump();
        EXPECT_EQ(grid->GetListFieldIndex(), c.IndexAfter);
        EXPECT_EQ(grid->GetListField(), QString::fromLatin1(c.ListField));
        EXPECT_EQ(grid->GetSpecRow()->GetCellsText(), QString::fromLatin1(c.Texts));
        EXPECT_EQ(grid->GetColumns()->Items(c.To)->GetFieldName(),
                  QString::fromLatin1(c.ListField).split(u';').at(c.To));
        // A move must not turn the automatic columns into stored ones, nor change the order of the
        // dataset's own fields, which the next check reads.
        EXPECT_TRUE(grid->GetColumns()->Items(0)->IsAutoColumn());
        EXPECT_EQ(list->GetFields()->Fields(0)->GetFieldName(), QStringLiteral("ID"));
    }
}

// Each property of a cell follows the special row by itself until it is set on the cell. Column 1
// shows the second of the texts split at the semicolon, so "none;-" gives "-".
TEST_F(LookupGridTest, ASpecialCellFollowsTheSpecialRowUntilSet)
{
    TDataSet* list = MakeList(ListStore::Memory);
    TTestLookupGrid* grid = MakeLookup(list, QStringLiteral("ID"), QStringLiteral("NAME;CODE"));
    TSpecRowEh* specRow = grid->GetSpecRow();
    specRow->SetCellsText(QStringLiteral("none;-"));
    auto* column = static_cast<TDBLookupGridColumnEh*>(grid->GetColumns()->Items(1));
    TGridColumnSpecCellEh* cell = column->GetSpecCell();
    EXPECT_EQ(cell->GetText(), QStringLiteral("-"));
    specRow->SetCellsText(QStringLiteral("none;?"));
    EXPECT_EQ(cell->GetText(), QStringLiteral("?"));
    specRow->SetColor(clYellow);
    EXPECT_EQ(cell->GetColor(), clYellow);
    specRow->GetFont()->SetSize(15);
    EXPECT_EQ(cell->GetFont()->GetSize(), 15);
    // Reading the font through the cell must not mark it as the cell's own, or it would stop
    // following the special row.
    EXPECT_FALSE(cell->GetFontAssigned());

    cell->SetText(QStringLiteral("own"));
    cell->SetColor(clAqua);
    // Changing one attribute of the font is enough to make the whole font the cell's own, so the
    // size 20 set on the special row below does not reach it.
    cell->GetFont()->SetSize(9);
    specRow->SetCellsText(QStringLiteral("x;y"));
    specRow->SetColor(clRed);
    specRow->GetFont()->SetSize(20);
    EXPECT_EQ(cell->GetText(), QStringLiteral("own"));
    EXPECT_EQ(cell->GetColor(), clAqua);
    EXPECT_EQ(cell->GetFont()->GetSize(), 9);
    EXPECT_TRUE(cell->GetTextAssigned() && cell->GetColorAssigned() && cell->GetFontAssigned());

    // Another column's cell still follows, and an assigned copy takes the effective values.
    auto* first = static_cast<TDBLookupGridColumnEh*>(grid->GetColumns()->Items(0));
    EXPECT_EQ(first->GetSpecCell()->GetText(), QStringLiteral("x"));
    // The source has its own text, color and font, so the copy replaces the "x" that this cell was
    // taking from the special row.
    first->GetSpecCell()->Assign(cell);
    EXPECT_EQ(first->GetSpecCell()->GetText(), QStringLiteral("own"));
    EXPECT_EQ(first->GetSpecCell()->GetFont()->GetSize(), 9);
}

TEST_F(LookupGridTest, AutomaticColumnsKeepTheirWidthInsteadOfTheFieldsDisplayWidth)
{
    TDataSet* list = MakeList(ListStore::Memory);
    TTestLookupGrid* grid = MakeLookup(list, QStringLiteral("ID"), QStringLiteral("NAME"));
    TField* name = list->FieldByName(QStringLiteral("NAME"));
    const int displayWidth = name->GetDisplayWidth();
    TColumnEh* column = grid->GetColumns()->Items(0);
    ASSERT_TRUE(column->IsAutoColumn());
    // For an automatic column the new width stays in the column: it is not written to the field's
    // display width, and the column does not become a stored one because of it.
    column->SetWidth(77);
    EXPECT_EQ(column->GetWidth(), 77);
    EXPECT_EQ(name->GetDisplayWidth(), displayWidth);
    EXPECT_TRUE(column->IsAutoColumn());
}

// ListField names two fields, but the single item under Columns replaces the automatic columns, so
// the grid loads with one. The item gives its special cell a text and a color but no font, and the
// test below checks both sides of that.
const char* const LookupForm = R"(object F: TForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  object Lookup1: TDBLookupGridEh
    Width = 200
    AutoFitColumns = True
    KeyField = 'ID'
    ListField = 'NAME;CODE'
    ListFieldIndex = 1
    LookupOptions = [dlgColLinesEh, dlgRowLinesEh]
    ReadOnly = True
    ShowTitles = True
    SpecRow.CellsText = 'none;-'
    SpecRow.Visible = True
    UseMultiTitle = True
    ColumnDefValues.EndEllipsis = True
    ColumnDefValues.ToolTips = True
    Columns = <
      item
        FieldName = 'NAME'
        SpecCell.Text = 'own'
        SpecCell.Color = clYellow
        Width = 50
      end>
  end
end
)";

TEST_F(LookupGridTest, AFormResourceSetsEveryPublishedProperty)
{
    // The classes have to be registered before the text is read, because the reader creates the
    // objects from the class names in it.
    RegisterGridClasses();
    FormPtr form(new TForm(nullptr));
    // The result lists the properties that did not arrive in the loaded form, so an empty text
    // means that each one was set.
    EXPECT_EQ(LostPublishedProperties(QString::fromUtf8(LookupForm), form.get()), "");
    auto* grid = ObjectAs<TDBLookupGridEh>(form->FindComponent(QStringLiteral("Lookup1")));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetColumns()->Count(), 1);
    auto* column = ObjectAs<TDBLookupGridColumnEh>(grid->GetColumns()->Items(0));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->GetSpecCell()->GetText(), QStringLiteral("own"));
    EXPECT_FALSE(column->GetSpecCell()->GetFontAssigned());
    EXPECT_NE(ObjectAs<TDBLookupGridColumnDefValuesEh>(grid->GetColumnDefValues()), nullptr);
}

} // namespace
