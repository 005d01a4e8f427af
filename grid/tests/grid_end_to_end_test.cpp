// Grids as the two programs use them, read from form resources over a demo database file: the
// bench's test-point grid with its light red cells, and the archive's three master/detail grids
// driven by real keys down to a delete of selected places.
#include "demo_database.h"
#include "grid_fixture.h"
#include "testing/control_pixels.h"

#include "grid/grid_registration.h"
#include "grid/lookup/db_lookup_combobox.h"
#include "grid/lookup/popup_data_grid.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/ado_command.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_dataset.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/type_registry.h"
#include "tools/dbtool/database_file.h"

#include <QTemporaryDir>
#include <cmath>

namespace {

// Light red, for a value beyond its limit.
constexpr TColor LightRed = TColor(0xD7D7FF);

// Gives each test its own demo database in a temporary folder and a form read from resource text.
// Datasets belong to Owner, so the tests never delete them.
class GridEndToEndTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // Has to come before a form is loaded, because the resource text names the grid classes
        // only by their class names.
        RegisterGridClasses();
        ASSERT_TRUE(Dir.isValid());
        Connection = ConnectToDemoDatabase(Dir.path());
    }
    void TearDown() override
    {
        // The form goes first, so its grids let go of their data sources while the datasets are
        // still there.
        Window.reset();
        GridTest::TearDown();
    }
    // Opens a query, optionally as the detail of Master. The dataset is owned by Owner and lives
    // until the end of the test.
    TADODataSet* OpenTable(const QString& Sql, TDataSource* Master = nullptr)
    {
        auto* dataSet = new TADODataSet(&Owner);
        dataSet->SetConnection(Connection);
        dataSet->SetCommandText(Sql);
        // Links the detail's PSecIndex to the master's PIndex: with the master on a record whose
        // PIndex is 2, only rows with PSecIndex 2 are seen. It is set before Open, so the first
        // rows read already belong to the master's current record.
        if (Master) {
            dataSet->SetDataSource(Master);
            dataSet->SetMasterFields(QStringLiteral("PIndex"));
            dataSet->SetIndexFieldNames(QStringLiteral("PSecIndex"));
        }
        dataSet->Open();
        return dataSet;
    }
    // Sql must return its number in the first column of the first row. Each call opens a new
    // dataset, so the answer comes from the database and not from the rows a grid's dataset
    // already holds.
    int Count(const QString& Sql)
    {
        TADODataSet* count = OpenTable(Sql);
        return count->GetFields()->Fields(0)->GetAsInteger();
    }
    // A missing grid is reported but still returned as null, so callers assert on the result
    // before using it.
    TDBGridEh* GridNamed(const char* Name)
    {
        auto* grid = ObjectAs<TDBGridEh>(Window->FindComponent(QString::fromLatin1(Name)));
        EXPECT_NE(grid, nullptr) << Name;
        return grid;
    }
    // Replaces the form shown before, if there was one. The events are pumped so that the window
    // is laid out before keys or pixels are tried on it.
    void Show(const QString& Resource)
    {
        Window = LoadForm(Resource);
        Window->Show();
        Pump();
    }
    void Press(TDBGridEh* Grid, int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        // The key goes straight to this grid's own widget with no text, so it acts as a command
        // key and types nothing.
        PressKey(Grid->Host(), Key, QString(), Mods);
    }

    // Removes the folder and the database file in it when the fixture is destroyed.
    QTemporaryDir Dir;
    TADOConnection* Connection = nullptr;
    FormPtr Window;
};

// ---- the bench's test window grid over the run's points

const char* const TestWindowForm = R"(object FTest: TForm
  Left = 0
  Top = 0
  Width = 760
  Height = 300
  object DBGrid: TDBGridEh
    Left = 0
    Top = 0
    Width = 740
    Height = 260
    ReadOnly = True
    Columns = <
      item
        FieldName = 'PNumPoint1'
        Title.Caption = '№'
        Width = 30
      end
      item
        FieldName = 'PPersentU'
        Title.Caption = '%U'
        Width = 40
      end
      item
        FieldName = 'PPhaseUA'
        Title.Caption = 'UA'
        Width = 30
      end
      item
        FieldName = 'PPhaseUB'
        Title.Caption = 'UB'
        Width = 30
      end
      item
        FieldName = 'PPhaseUC'
        Title.Caption = 'UC'
        Width = 30
      end
      item
        FieldName = 'PPersentI'
        Title.Caption = '%I'
        Width = 50
      end
      item
        FieldName = 'PPhaseIA'
        Title.Caption = 'IA'
        Width = 30
      end
      item
        FieldName = 'PPhaseIB'
        Title.Caption = 'IB'
        Width = 30
      end
      item
        FieldName = 'PPhaseIC'
        Title.Caption = 'IC'
        Width = 30
      end
      item
        FieldName = 'PKM'
        Title.Caption = 'KM'
        Width = 40
      end
      item
        FieldName = 'PLC'
        KeyList.Strings = (
          '0'
          '1'
          '2')
        PickList.Strings = (
          '*'
          'L'
          'C')
        Title.Caption = 'LC'
        Width = 30
      end
      item
        FieldName = 'PFrequency'
        Title.Caption = 'Частота, Гц'
        Width = 70
      end
      item
        FieldName = 'PTimeS'
        Title.Caption = 'Т,сек(мин)'
        Width = 70
      end
      item
        FieldName = 'PMeasureMax'
        Title.Caption = '% max'
        Width = 50
      end
      item
        FieldName = 'PMeasureMin'
        Title.Caption = '% min'
        Width = 50
      end
      item
        FieldName = 'PCountMeasure'
        Title.Caption = 'Кол. Изм.'
        Width = 60
      end
      item
        FieldName = 'PMode'
        KeyList.Strings = (
          '0'
          '1'
          '2'
          '5')
        PickList.Strings = (
          'п'
          'ч'
          'с'
          'прогр')
        Title.Caption = 'Режим'
        Width = 50
      end>
  end
end
)";

TEST_F(GridEndToEndTest, BenchPointGridPaintsCurrentsAboveTheLimitLightRed)
{
    // The run's points as the test loading copies them from the chosen program.
    TADODataSet* points = OpenTable(QStringLiteral("select * from TTestBuf"));
    // Percentages of the nominal current. With the 5 A used below they come to 0.5, 6, 2.5 and 7.5
    // A, so against a limit of 6 A the second point lies exactly on the limit and only the fourth
    // is above it.
    const double percents[] = {10, 120, 50, 150};
    for (int i = 0; i < 4; ++i) {
        points->Append();
        points->FieldByName(QStringLiteral("PNumPointBuf"))->SetAsInteger(i + 1);
        points->FieldByName(QStringLiteral("PNumPoint1"))->SetAsInteger(i + 1);
        points->FieldByName(QStringLiteral("PPersentU"))->SetAsInteger(100);
        points->FieldByName(QStringLiteral("PPersentI"))->SetAsFloat(percents[i]);
        // Runs through 0, 1, 2 and 0 again, so each key of the LC column's list occurs.
        points->FieldByName(QStringLiteral("PLC"))->SetAsInteger(i % 3);
        points->FieldByName(QStringLiteral("PMode"))->SetAsInteger(i == 3 ? 5 : 0);
        points->Post();
    }
    // Append left the cursor on the last point; from the first one, grid rows 1 to 4 show the
    // points in the order of percents.
    points->First();
    Show(QString::fromUtf8(TestWindowForm));
    TDBGridEh* grid = GridNamed("DBGrid");
    ASSERT_NE(grid, nullptr);
    // Counts the items of the form text, which also fixes the indexes used below: 5 is PPersentI,
    // 10 is PLC and 11 is PFrequency.
    ASSERT_EQ(grid->GetColumns()->Count(), 17);
    EXPECT_EQ(grid->GetColumns()->Items(11)->GetTitle()->GetCaption(),
              QStringLiteral("Частота, Гц"));
    // A nominal current of 5 A and a type whose greatest current is 6 A: above 120 % is too much.
    const double nominal = 5, maximum = 6;
    // Called for each cell drawn. It returns early for other columns, for fixed cells and for
    // values within the limit, and only the cells left over get the red fill and their text drawn
    // again.
    grid->FOnDrawColumnCell = [&](TObject*, const TRect& Rect, int, TColumnEh* Column,
                                  TGridDrawState State) {
        if (Column->GetFieldName() != QStringLiteral("PPersentI"))
            return;
        TCanvas* canvas = grid->Canvas();
        canvas->GetFont()->SetColor(clBlack);
        // Leaves before the field is read, since a fixed cell does not stand for a record's value.
        if (State.Contains(gdFixed))
            return;
        TField* field = Column->GetField();
        // A value on the limit is still allowed: 5 * 120 / 100 is 6, which is not above 6.
        if (nominal * field->GetAsFloat() / 100 <= maximum)
            return;
        canvas->GetBrush()->SetColor(LightRed);
        // The fill covers whatever the cell held, so the text has to be drawn again after it.
        canvas->FillRect(Rect);
        const QString text = field->GetDisplayText();
        // Centres the text by taking half its size from the cell's middle. A cell from 100 to 150
        // with a text 21 wide starts it at 125 - 11 = 114, as lround takes 10.5 up to 11.
        canvas->TextOut(int(std::lround((Rect.left + Rect.right) / 2.0)) -
                            int(std::lround(canvas->TextWidth(text) / 2.0)),
                        int(std::lround((Rect.top + Rect.bottom) / 2.0 -
                                        std::lround(canvas->TextHeight(text) / 2.0))),
                        text);
    };
    // The data is attached only once the handler is in place, so no record is drawn without it.
    grid->SetDataSource(MakeSource(points));
    const QImage image = RenderControl(grid);
    // CellRect wants the raw column, which can differ from the data column when the grid has an
    // indicator column on the left.
    const int column = grid->DataToRawColumn(5);
    // Row 0 holds the titles, so row 1 is the first point and its percentage is percents[row - 1].
    for (int row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        const TRect cell = grid->CellRect(column, row);
        ASSERT_FALSE(cell.IsEmpty());
        // Repeats the handler's sum: false for rows 1 to 3 and true for row 4, where 7.5 is above
        // 6.
        const bool red = nominal * percents[row - 1] / 100 > maximum;
        // The pixel just inside the corner shows the background, clear of the centred text and of
        // the cell's border.
        EXPECT_EQ(PixelColor(image, cell.left + 1, cell.top + 1) == LightRed, red);
        // The next column keeps the default drawing.
        const TRect next = grid->CellRect(column + 1, row);
        EXPECT_NE(PixelColor(image, next.left + 1, next.top + 1), LightRed);
    }
    // The key-list columns show their texts.
    points->First();
    points->Next();
    // The second point was stored with 1 % 3 = 1. The field keeps that key, which the form's lists
    // pair with the text 'L'.
    EXPECT_EQ(grid->GetColumns()->Items(10)->GetField()->GetAsInteger(), 1);
}

// ---- the archive browser's three grids

const char* const ArchiveForm = R"(object FArchiv: TForm
  Left = 0
  Top = 0
  Width = 600
  Height = 480
  object DBTest: TDBGridEh
    Left = 0
    Top = 0
    Width = 580
    Height = 140
    AllowedSelections = [gstRecordBookmarks, gstAll]
    Options = [dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit, dgMultiSelect]
    Columns = <
      item
        Alignment = taCenter
        FieldName = 'PDate'
        Title.Caption = 'Дата'
      end
      item
        Alignment = taCenter
        FieldName = 'PPointerTip'
        Title.Caption = 'Тип'
      end>
  end
  object DBPosition: TDBGridEh
    Left = 0
    Top = 150
    Width = 580
    Height = 140
    AllowedSelections = [gstRecordBookmarks, gstAll]
    Options = [dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit, dgMultiSelect]
    Columns = <
      item
        Alignment = taCenter
        FieldName = 'PPositionCh'
        Title.Caption = 'Позиция'
      end
      item
        Alignment = taCenter
        FieldName = 'PNumber'
        Title.Caption = 'Номер прибора'
      end
      item
        Alignment = taCenter
        FieldName = 'PTotal'
        KeyList.Strings = (
          '0'
          '1'
          '2')
        PickList.Strings = (
          'Нет данных'
          'Годен'
          'Не годен')
        Title.Caption = 'Итог'
      end>
  end
  object DBResult: TDBGridEh
    Left = 0
    Top = 300
    Width = 580
    Height = 140
    AllowedSelections = [gstRecordBookmarks, gstAll]
    Options = [dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit, dgMultiSelect]
    ReadOnly = True
    Columns = <
      item
        Alignment = taCenter
        FieldName = 'PPointNumber'
        Title.Caption = '№ Точки'
      end
      item
        Alignment = taCenter
        FieldName = 'PMeasure'
        Title.Caption = 'Погрешность, %'
      end>
  end
end
)";

// Three grids over a chain of datasets: the current run decides which places are seen, and the
// current place decides which results are seen. A key pressed in the first grid therefore changes
// the contents of the other two.
class ArchiveGridsTest : public GridEndToEndTest {
protected:
    void SetUp() override
    {
        // Comes first because OpenTable needs the connection and the form needs the registered
        // classes.
        GridEndToEndTest::SetUp();
        Runs = OpenTable(QStringLiteral("select * from TMeasure"));
        TDataSource* runs = MakeSource(Runs);
        // The source made for one level is the master of the next, so the datasets have to be
        // opened from the runs downwards.
        Places = OpenTable(QStringLiteral("select * from TPositionCH"), runs);
        TDataSource* places = MakeSource(Places);
        Results = OpenTable(QStringLiteral("select * from TResult"), places);
        Show(QString::fromUtf8(ArchiveForm));
        DBTest = GridNamed("DBTest");
        DBPosition = GridNamed("DBPosition");
        DBResult = GridNamed("DBResult");
        ASSERT_TRUE(DBTest && DBPosition && DBResult);
        // The form text names no data sources, so the grids are joined to the data here, after the
        // form is shown.
        DBTest->SetDataSource(runs);
        DBPosition->SetDataSource(places);
        DBResult->SetDataSource(MakeSource(Results));
        Focus(DBTest);
    }
    void Focus(TDBGridEh* Grid)
    {
        // Pumped so that the focus change has been handled before the next key is sent.
        Grid->SetFocus();
        Pump();
    }
    // Lists the places of the current run by walking the dataset the grid itself shows. The walk
    // moves the shared cursor, so the results follow along, and it ends on the first place
    // wherever the cursor stood before.
    QStringList PlaceNumbers()
    {
        QStringList numbers;
        for (Places->First(); !Places->GetEof(); Places->Next())
            numbers << Places->FieldByName(QStringLiteral("PNumber"))->GetAsString();
        Places->First();
        return numbers;
    }

    TADODataSet* Runs = nullptr;
    TADODataSet* Places = nullptr;
    TADODataSet* Results = nullptr;
    TDBGridEh* DBTest = nullptr;
    TDBGridEh* DBPosition = nullptr;
    TDBGridEh* DBResult = nullptr;
};

TEST_F(ArchiveGridsTest, SelectedPlacesOfTheRunAreDeletedAndNothingElse)
{
    // Taken before the deletion and compared at the end, to show that deleting places leaves the
    // rows of TResult alone.
    const int results = Count(QStringLiteral("select count(*) from TResult"));
    // Moves from the first run to the second, and the places are read again for it.
    Press(DBTest, Qt::Key_Down);
    EXPECT_EQ(Runs->GetRecNo(), 2);
    EXPECT_EQ(PlaceNumbers(), QStringList({"1100456", "1100457", "1100458"}));
    EXPECT_EQ(DBPosition->DataRowCount(), 3);
    // The results grid shows the first place's points.
    ASSERT_GT(Results->GetRecordCount(), 0);
    EXPECT_EQ(Results->FieldByName(QStringLiteral("PSecIndex"))->GetAsInteger(),
              Places->FieldByName(QStringLiteral("PIndex"))->GetAsInteger());

    // Places selected, then the run moved away and back: the old selection is gone.
    Focus(DBPosition);
    // Extends the selection from the current place to the next one, which makes two.
    Press(DBPosition, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(DBPosition->SelectedRows()->GetCount(), 2);
    Focus(DBTest);
    // Goes on to the third run, which has a single place. Bookmarks kept from the second run would
    // point at records no longer in view.
    Press(DBTest, Qt::Key_Down);
    EXPECT_EQ(PlaceNumbers(), QStringList({"0012347"}));
    EXPECT_EQ(DBPosition->SelectedRows()->GetCount(), 0);
    // Back to the second run, whose first place is current again, so the next Shift+Down takes the
    // first two places.
    Press(DBTest, Qt::Key_Up);

    // The first two places of the run selected anew and deleted with Ctrl+Delete.
    Focus(DBPosition);
    Press(DBPosition, Qt::Key_Down, Qt::ShiftModifier);
    // Stops the test here if the selection is wrong, since the deletion below works on whatever is
    // selected.
    ASSERT_EQ(DBPosition->SelectedRows()->GetCount(), 2);
    // The answer has to be queued before the key is pressed, because the question is asked while
    // the key is being handled.
    TDialogScript script;
    script.Answer(mrOk);
    Press(DBPosition, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(script.Calls().size(), 1);
    EXPECT_EQ(script.Calls()[0].Text, QStringLiteral("Delete all selected records?"));
    EXPECT_EQ(PlaceNumbers(), QStringList({"1100458"}));
    // Two of the six places are gone. With the next check, which finds four rows among the four
    // named numbers, this shows that the places of the other runs and the unselected third one
    // remain.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from TPositionCH")), 4);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from TPositionCH where PNumber in "
                                   "('0012345', '0012346', '0012347', '1100458')")),
              4);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from TMeasure")), 3);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from TResult")), results);
}

} // namespace

// ---- the lookup combo boxes of the bench's main window and of the archive's query builder

// A window with the pickers' handlers, as the two programs have them; it notes the close-ups.
class TPickerForm : public TForm {
    // Goes with the class table below the class. The form text gives its handlers by name, so a
    // handler used there needs its own LT_METHOD entry in that table.
    LT_DECLARE_CLASS(TPickerForm)
public:
    using TForm::TForm;
    // The flag is written as a number: "DBTipF 1" for an accepted choice and "DBTipF 0" for a
    // dismissed list.
    void DBTipFCloseUp(TObject*, bool Accept) { Calls << QStringLiteral("DBTipF %1").arg(Accept); }
    void DBTipFKeyPress(TObject*, QChar& Key)
    {
        // Clearing the character swallows the key, so the combo box does not act on it. Backspace
        // is caught here because it arrives as a character.
        if (Key == QChar(VK_BACK))
            Key = QChar();
    }
    void DBTipFKeyDown(TObject*, WORD& Key, TShiftState)
    {
        // Delete brings no character, so it has to be stopped at key down; a zero key code marks
        // it as handled.
        if (Key == VK_DELETE)
            Key = 0;
    }
    void DBLTestCloseUp(TObject*, bool Accept)
    {
        Calls << QStringLiteral("DBLTest %1").arg(Accept);
    }
    void DBLCTipCloseUp(TObject*, bool Accept)
    {
        Calls << QStringLiteral("DBLCTip %1").arg(Accept);
    }
    // The close-ups in the order they happened, so a test can check both their number and their
    // order.
    QStringList Calls;
};

// clang-format off
LT_BEGIN_CLASS(TPickerForm, TForm)
    LT_METHOD(DBTipFCloseUp)
    LT_METHOD(DBTipFKeyPress)
    LT_METHOD(DBTipFKeyDown)
    LT_METHOD(DBLTestCloseUp)
    LT_METHOD(DBLCTipCloseUp)
LT_END_CLASS
// clang-format on

namespace {

// The bench main window's two pickers and the query builder's two conditions, over the lists of
// the programs' data modules.
const char* const PickerForm = R"(object FPickers: TPickerForm
  Left = 0
  Top = 0
  Width = 800
  Height = 200
  object DBTipF: TDBLookupComboboxEh
    Left = 16
    Top = 40
    Width = 360
    Height = 23
    DropDownBox.Columns = <
      item
        FieldName = 'PTip'
      end
      item
        FieldName = 'PIdentificator'
      end>
    KeyField = 'PIndex'
    ListField = 'PTip;PIdentificator'
    ListSource = DM.DSTipStend1
    OnCloseUp = DBTipFCloseUp
    OnKeyDown = DBTipFKeyDown
    OnKeyPress = DBTipFKeyPress
  end
  object DBLTest: TDBLookupComboboxEh
    Left = 400
    Top = 40
    Width = 376
    Height = 23
    DropDownBox.Columns = <
      item
        FieldName = 'PNameTable'
        Width = 150
      end
      item
        FieldName = 'PDescription'
        Width = 150
      end>
    DropDownBox.Width = 300
    Flat = True
    KeyField = 'PIndex'
    ListField = 'PNameTable;PDescription'
    ListSource = DM.DSTest1
    OnCloseUp = DBLTestCloseUp
  end
  object DBLCTip: TDBLookupComboboxEh
    Left = 16
    Top = 100
    Width = 200
    Height = 23
    DropDownBox.Width = 300
    KeyField = 'PTip;PIdentificator'
    ListField = 'PTip;PIdentificator'
    ListSource = DM.DSTipDis
    OnCloseUp = DBLCTipCloseUp
  end
  object DBLCNumber: TDBLookupComboboxEh
    Left = 400
    Top = 100
    Width = 120
    Height = 23
    DropDownBox.Width = 153
    KeyField = 'PNumber'
    ListField = 'PNumber'
    ListSource = DM.DSPositionDis
  end
end
)";

// Stands in for the programs' data module: a component with named data sources that the form text
// refers to as "DM." and a name. Tests fill the sources they need with AddList and then call
// ShowPickers, which loads the form against them.
class LookupComboboxEndToEndTest : public GridEndToEndTest {
protected:
    void SetUp() override
    {
        GridEndToEndTest::SetUp();
        // The lists of the two data modules, under the data module's name.
        Module = new TComponent(&Owner);
        Module->SetName(QStringLiteral("DM"));
        // Every source the form text names is made here without a dataset, so the references can
        // be resolved even for the pickers a test leaves without a list.
        for (const char* name : {"DSTipStend1", "DSTest1", "DSTipDis", "DSPositionDis"})
            (new TDataSource(Module))->SetName(QString::fromLatin1(name));
        // Lets the form reader find the module when it meets a reference such as DM.DSTest1; other
        // names are answered with null.
        SetFindGlobalComponent([this](const QString& Name) -> TComponent* {
            return Name == QLatin1String("DM") ? Module : nullptr;
        });
    }
    void TearDown() override
    {
        // The pickers go before the data sources they use. The finder is global and holds this
        // fixture's pointer, so it is cleared before the fixture goes, or a later form load would
        // call into a dead object.
        Pickers.reset();
        SetFindGlobalComponent(nullptr);
        GridEndToEndTest::TearDown();
    }
    // Source must be one of the four names made in SetUp. The opened list is returned so that a
    // test can see which record the picker has moved it to.
    TDataSet* AddList(const char* Source, const QString& Sql)
    {
        TADODataSet* list = OpenTable(Sql);
        ObjectAs<TDataSource>(Module->FindComponent(QString::fromLatin1(Source)))->SetDataSet(list);
        return list;
    }
    // For statements that return no rows; the command has no owner and goes at the end of the
    // block.
    void Execute(const QString& Sql)
    {
        TADOCommand command(nullptr);
        command.SetConnection(Connection);
        command.SetCommandText(Sql);
        command.Execute();
    }
    void ShowPickers()
    {
        // Made directly as a TPickerForm and then filled from the text, so the tests can reach
        // Calls through the typed pointer.
        Pickers.reset(new TPickerForm(nullptr));
        Pickers->LoadFromResource(QString::fromUtf8(PickerForm), QStringLiteral("pickers.form"));
        Pickers->Show();
        Pump();
    }
    TDBLookupComboboxEh* Picker(const char* Name)
    {
        auto* picker =
            ObjectAs<TDBLookupComboboxEh>(Pickers->FindComponent(QString::fromLatin1(Name)));
        EXPECT_NE(picker, nullptr) << Name;
        return picker;
    }
    // Text is the character that comes with the key. Backspace and Enter are given theirs, as the
    // key press handler sees characters and not key codes.
    void Press(TDBLookupComboboxEh* Control, int Key, const QString& Text = {},
               Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        PressKey(Control->Host(), Key, Text, Mods);
    }

    TComponent* Module = nullptr;
    std::unique_ptr<TPickerForm, FormDeleter> Pickers;
};

TEST_F(LookupComboboxEndToEndTest, TheBenchPickersChooseByTypingAndKeepTheType)
{
    // A type whose name starts with "СО", beside the demo ones.
    Execute(QStringLiteral("INSERT INTO TTip (PTip, PIdentificator, PUnom, PInom, PImax, "
                           "PInstrument) VALUES ('СО-505', 'С1', 220, 5, 60, 1)"));
    // Opened after the insert, so the new type is among the rows read.
    TDataSet* types = AddList("DSTipStend1", QStringLiteral("select * from TTip"));
    TDataSet* tests = AddList("DSTest1", QStringLiteral("select * from TTest"));
    ShowPickers();
    TDBLookupComboboxEh* tip = Picker("DBTipF");
    ASSERT_TRUE(tip->ListActive());
    // The list has a current record, but the picker shows nothing until something is chosen.
    EXPECT_EQ(tip->GetText(), QString());

    tip->SetFocus();
    // Alt+Down opens the list. The text typed next searches it, and Enter accepts the record
    // found.
    Press(tip, Qt::Key_Down, {}, Qt::AltModifier);
    ASSERT_TRUE(tip->DroppedDown());
    EXPECT_EQ(tip->PopupGrid()->GetColumns()->Count(), 2);
    TypeText(tip->Host(), QStringLiteral("СО"));
    Press(tip, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(tip->DroppedDown());
    // Accepting moves the list's dataset to the chosen record as well, so the program can read the
    // type's other fields from it.
    EXPECT_EQ(types->FieldByName(QStringLiteral("PTip"))->GetAsString(), QStringLiteral("СО-505"));
    EXPECT_EQ(tip->GetText(), QStringLiteral("СО-505"));
    EXPECT_EQ(Pickers->Calls, QStringList{"DBTipF 1"});

    // The type is chosen from the list only: the handlers drop Backspace and Delete.
    tip->SelectAll();
    // The whole text is selected, so either key would empty the picker if its handler let it
    // through.
    Press(tip, Qt::Key_Backspace, QStringLiteral("\b"));
    Press(tip, Qt::Key_Delete);
    EXPECT_EQ(tip->GetText(), QStringLiteral("СО-505"));

    // The test program's drop-down: two columns of 150, at least as wide as the picker.
    TDBLookupComboboxEh* test = Picker("DBLTest");
    // Given in lower case on purpose: the match ignores case, and the picker takes the spelling
    // stored in the record.
    test->SetText(QStringLiteral("поверка 3ф"));
    EXPECT_EQ(test->GetText(), QStringLiteral("Поверка 3ф"));
    EXPECT_EQ(tests->FieldByName(QStringLiteral("PNameTable"))->GetAsString(), test->GetText());
    test->DropDown();
    TPopupDataGridEh* grid = test->PopupGrid();
    ASSERT_EQ(grid->GetColumns()->Count(), 2);
    // The form asks for a box of 300, but the picker is 376 wide and the wider of the two is used.
    EXPECT_EQ(grid->GetWidth(), test->GetWidth());
    // The columns of 150 share the wider box alike.
    EXPECT_GT(grid->GetColumns()->Items(0)->GetWidth(), 150);
    EXPECT_EQ(grid->GetColumns()->Items(0)->GetWidth(), grid->GetColumns()->Items(1)->GetWidth());
    EXPECT_EQ(grid->GetDisplayRows(), 2) << "two tests in a sequenced list";
    // Closing without a choice still calls the handler, this time with false, hence the second
    // entry "DBLTest 0".
    test->CloseUp(false);
    EXPECT_EQ(Pickers->Calls, (QStringList{"DBTipF 1", "DBLTest 0"}));
}

TEST_F(LookupComboboxEndToEndTest, TheQueryBuilderReadsTheChosenTypeAndNumberBack)
{
    // A join with the runs, so only types that some run uses are offered, and each of them once.
    TDataSet* types =
        AddList("DSTipDis", QStringLiteral("select DISTINCT  TTip.Pindex,TTip.PTip, "
                                           "TTip.PIdentificator  from TTip,Tmeasure  where "
                                           "(TMeasure.PPointerTip = TTip.PIndex)   "));
    TDataSet* numbers =
        AddList("DSPositionDis", QStringLiteral("Select DISTINCT  PNumber from TPositionCH"));
    ShowPickers();
    TDBLookupComboboxEh* tip = Picker("DBLCTip");
    ASSERT_TRUE(tip->ListActive());
    tip->SetFocus();
    Press(tip, Qt::Key_Down, {}, Qt::AltModifier);
    ASSERT_TRUE(tip->DroppedDown());
    // Here the 300 from the form is wider than the picker's 200, so the box keeps it.
    EXPECT_EQ(tip->PopupGrid()->GetWidth(), 300);
    // Moves inside the open list, and Enter then accepts the row reached. The test compares with
    // the dataset's current record, so it does not depend on which type that is.
    Press(tip, Qt::Key_Down);
    Press(tip, Qt::Key_Return, QStringLiteral("\r"));
    const Variant key = tip->GetKeyValue();
    // KeyField names two fields, so the key is an array with one element for each, in the order
    // PTip, PIdentificator.
    ASSERT_TRUE(key.IsArray());
    const QString type = types->FieldByName(QStringLiteral("PTip"))->GetAsString();
    const QString ident = types->FieldByName(QStringLiteral("PIdentificator"))->GetAsString();
    EXPECT_EQ(key.Element(key.LowBound()).AsString(), type);
    EXPECT_EQ(key.Element(key.HighBound()).AsString(), ident);
    // Both fields are in ListField, but the picker's own text is only the first of them.
    EXPECT_EQ(tip->GetText(), type);
    // Puts the two parts of the key back into a query, which must find at least one run with that
    // type.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from TMeasure, TTip where PPointerTip = "
                                   "TTip.PIndex and PTip = '%1' and PIdentificator = '%2'")
                        .arg(type, ident)) > 0,
              true)
        << "a type used by a run";
    EXPECT_EQ(Pickers->Calls, QStringList{"DBLCTip 1"});

    TDBLookupComboboxEh* number = Picker("DBLCNumber");
    // Setting the text looks the number up in the list. Key and list field are the same here, so
    // the key equals the text and the dataset moves to that number.
    number->SetText(QStringLiteral("0012346"));
    EXPECT_EQ(number->GetKeyValue().AsString(), QStringLiteral("0012346"));
    EXPECT_EQ(numbers->FieldByName(QStringLiteral("PNumber"))->GetAsString(),
              QStringLiteral("0012346"));
    number->DropDown();
    // The form's 153 is wider than the picker's 120. This picker has no close-up handler, so
    // closing it adds nothing to Calls.
    EXPECT_EQ(number->PopupGrid()->GetWidth(), 153);
    number->CloseUp(false);
}

} // namespace
