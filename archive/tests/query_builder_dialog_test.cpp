// The query builder's dialog: the condition boxes lock their fields however they change, the
// selection commands, the controls of the chosen radio buttons, the error edits' keys; a run that
// stops or fails keeps the last result with its columns and halves; and the operator's own input,
// typed with real keys, filling the query window.
#include "archive/query_builder_dialog.h"
#include "archive/query_window.h"
#include "archive/tests/query_fixture.h"
#include "components/notebooks.h"
#include "grid/columns/column.h"
#include "grid/db_grid.h"
#include "grid/lookup/db_lookup_combobox.h"
#include "platform/db/ado_query.h"
#include "platform/forms/actions.h"
#include "platform/forms/bitmap.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/date_controls.h"
#include "platform/forms/edits.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/pages.h"
#include "platform/forms/panels.h"
#include "platform/rtl/date_format.h"
#include "platform/winapi/fake/message_script.h"
#include "testing/application_errors.h"
#include "testing/beep_counter.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"
#include "toolbars/tb_toolbar.h"

#include <QDir>
#include <functional>

namespace {

using namespace archive;
using namespace archive::test_support;

// What a run leaves: the halves, the rows, the columns shown.
struct QueryShown {
    // The two halves of the statement as the dialog keeps them. The defaulted comparison covers
    // the halves, rows and columns together, so one EXPECT_EQ shows that nothing of a result has
    // changed.
    QString Select, FromWhere;
    QStringList Rows, Columns;
    bool operator==(const QueryShown&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it to print both values when a
// comparison fails.
void PrintTo(const QueryShown& Value, std::ostream* Out)
{
    *Out << (Value.Select + Value.FromWhere).toStdString() << " rows "
         << Value.Rows.join(u',').toStdString() << " columns "
         << Value.Columns.join(u',').toStdString();
}

// Works the dialog through the globals FSQLShape, FSQL and DM that the base fixture makes ready.
// Operations that need the dialog on the screen are passed to ShowDialog; settings made by code,
// as in Reset, also work while it is hidden.
class QueryBuilderTest : public QueryArchiveTest {
protected:
    void SetUp() override
    {
        QueryArchiveTest::SetUp();
        Reset();
    }
    // No condition, no field ticked, the conditions' page shown.
    static void Reset()
    {
        // The conditions are cleared before the fields: unticking a condition unlocks its fields
        // but leaves them ticked, so the second loop has to clear those as well. Radio buttons and
        // typed texts are not touched, and a test that changes them must restore what later steps
        // rely on.
        for (TCheckBox* box : ConditionBoxes())
            box->SetChecked(false);
        for (TCheckBox* box : FSQLShape->FieldBoxes)
            box->SetChecked(false);
    }
    static std::array<TCheckBox*, 5> ConditionBoxes()
    {
        return {FSQLShape->CheckBoxData, FSQLShape->CheckBoxResult, FSQLShape->CheckBoxTip,
                FSQLShape->CheckBoxNumber, FSQLShape->CheckBoxTotal};
    }
    // The boxes stand in the order of TQueryField, whose value is used as the index.
    static TCheckBox* Box(TQueryField Field) { return FSQLShape->FieldBoxes[size_t(Field)]; }
    // The field boxes as "+Дата" for ticked and enabled, "#Дата" for ticked and locked, only those
    // ticked or locked.
    static QStringList FieldStates()
    {
        QStringList states;
        for (TCheckBox* box : FSQLShape->FieldBoxes) {
            // A locked box that is not ticked is listed with a minus. No test expects one, so a
            // condition that locks its field without ticking it fails the comparison. Boxes that
            // are free and not ticked are left out, and an empty list means that nothing is ticked
            // or locked.
            if (!box->GetEnabled())
                states << (box->GetChecked() ? QStringLiteral("#") : QStringLiteral("-")) +
                              box->GetCaption();
            else if (box->GetChecked())
                states << QStringLiteral("+") + box->GetCaption();
        }
        return states;
    }
    // The captions of the query window's visible columns.
    static QStringList VisibleColumns()
    {
        // The names come in the order of the grid's columns, which need not be the order of the
        // fields in the statement.
        QStringList shown;
        TDBGridColumnsEh* columns = FSQL->DBSQL->GetColumns();
        for (int i = 0; i < columns->Count(); ++i)
            if (columns->Items(i)->GetVisible())
                shown << columns->Items(i)->GetFieldName();
        return shown;
    }
    // Shows the dialog modally on the given page; Operate runs while it is up, and the dialog is
    // closed afterwards when it is still open. Answers the modal result.
    static TModalResult ShowDialog(int Page, const std::function<void()>& Operate)
    {
        // ShowModal does not return until the dialog has a modal result, so the work is queued
        // beforehand and runs from inside the modal loop. The lambda refers to this function's
        // arguments, which stay alive because ShowModal is waited for here.
        TMessageScript script;
        script.Then([&] {
            FSQLShape->Notebook1->SetPageIndex(Page);
            Pump();
            Operate();
            // A successful run has set mrOk by now and that result is kept. Otherwise mrCancel
            // ends the loop, without which ShowModal would wait for good; a test can therefore
            // read mrCancel as a dialog that had stayed open.
            if (FSQLShape->GetModalResult() == mrNone)
                FSQLShape->SetModalResult(mrCancel);
        });
        return FSQLShape->ShowModal();
    }
    // Calls the handler directly, without the action. The tests of the operator's own path execute
    // the action AGenerateSQL instead.
    static void Generate() { FSQLShape->AGenerateSQLExecute(FSQLShape); }

    static QueryShown Current()
    {
        // A closed dataset is reported as no rows, so a run that closes the last result differs
        // from one that keeps it.
        return {FSQLShape->SelectPart, FSQLShape->FromWherePart,
                DM->ADOSQL->GetActive() ? DataSetRows(DM->ADOSQL) : QStringList(),
                VisibleColumns()};
    }
};

// Selects the day of a date picker as the operator does and types the date's digits; the picker
// moves on to the month and the year by itself.
void TypeDate(TDateTimePicker* Picker, const QString& Digits)
{
    // Home and two Shift+Right steps select the two characters of the day. The digits then follow
    // as day, month and year without dots: 28022003 is 28.02.2003.
    Picker->SetFocus();
    Pump();
    PressKey(Picker->Host(), Qt::Key_Home, QString());
    PressKey(Picker->Host(), Qt::Key_Right, QString(), Qt::ShiftModifier);
    PressKey(Picker->Host(), Qt::Key_Right, QString(), Qt::ShiftModifier);
    TypeText(Picker->Host(), Digits);
}

// An edit's text replaced by typing, as after a click into it and Ctrl+A.
void TypeOver(TEdit* Edit, const QString& Text)
{
    Edit->SetFocus();
    Pump();
    // Ctrl+A arrives with its control character, as from a real keyboard. It selects the whole
    // text, so the first typed character replaces it.
    PressKey(Edit->Host(), Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
    TypeText(Edit->Host(), Text);
}

void Click(TControl* Control)
{
    // The cast is unchecked, so only windowed controls may be passed. The point lies near the top
    // left corner, where a check box or radio button has its mark; the control must be on the page
    // shown.
    ClickHostAt(static_cast<TWinControl*>(Control)->Host(), 6, 8);
}

// Keeps a picture of a window for a person to look at. Only a failure to grab or save it fails the
// test; nothing is compared with an earlier picture.
void SavePicture(TWinControl* Window, const char* Name)
{
    const QString dir = QStringLiteral(LT_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QImage picture = Window->Host()->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(QDir(dir).filePath(QString::fromLatin1(Name))));
}

// Three ways of changing five condition boxes give fifteen rounds. Locking must therefore hang on
// the change of the box itself and not on a click, because the change made by code has no mouse or
// key event.
TEST_F(QueryBuilderTest, AConditionLocksItsFieldsByMouseKeyOrCode)
{
    const std::pair<TCheckBox*, QStringList> conditions[] = {
        {FSQLShape->CheckBoxData, {"#Дата"}},
        {FSQLShape->CheckBoxResult, {"#Средняя %"}},
        {FSQLShape->CheckBoxTip, {"#Тип", "#Идентификатор"}},
        {FSQLShape->CheckBoxNumber, {"#Номер"}},
        {FSQLShape->CheckBoxTotal, {"#Итог"}},
    };
    const std::pair<const char*, std::function<void(TCheckBox*)>> ways[] = {
        {"mouse", [](TCheckBox* box) { ClickHostAt(box->Host(), 6, 8); }},
        {"space key",
         [](TCheckBox* box) {
             box->SetFocus();
             Pump();
             PressKey(box->Host(), Qt::Key_Space, QStringLiteral(" "));
         }},
        {"code", [](TCheckBox* box) { box->SetChecked(!box->GetChecked()); }},
    };
    ShowDialog(1, [&] {
        for (const auto& [way, toggle] : ways)
            for (const auto& [box, locked] : conditions) {
                SCOPED_TRACE(way + std::string(" ") + box->GetCaption().toStdString());
                // Each round starts clean, since the round before leaves its fields ticked.
                Reset();
                toggle(box);
                EXPECT_TRUE(box->GetChecked());
                EXPECT_EQ(FieldStates(), locked);
                // Unticked, the condition unlocks its fields and leaves them ticked.
                toggle(box);
                EXPECT_FALSE(box->GetChecked());
                // The same captions are expected with a plus in place of the number sign: #Тип and
                // #Идентификатор become +Тип and +Идентификатор.
                QStringList unlocked = locked;
                unlocked.replaceInStrings(QStringLiteral("#"), QStringLiteral("+"));
                EXPECT_EQ(FieldStates(), unlocked);
            }
    });
}

// Both commands pass over locked boxes. The KM field is ticked by hand so that the first deselect
// has something to clear while the two fields of the type condition stay.
TEST_F(QueryBuilderTest, SelectAndDeselectLeaveTheLockedFields)
{
    ShowDialog(0, [] {
        Box(TQueryField::KM)->SetChecked(true);
        FSQLShape->CheckBoxTip->SetChecked(true);
        FSQLShape->ADeSelectExecute(nullptr);
        EXPECT_EQ(FieldStates(), (QStringList{"#Тип", "#Идентификатор"}));
        FSQLShape->ASelectExecute(nullptr);
        // With every field ticked the list has QueryFieldCount entries, and the filter shows that
        // just the two held by the condition are locked.
        EXPECT_EQ(FieldStates().size(), QueryFieldCount);
        EXPECT_EQ(FieldStates().filter(QStringLiteral("#")),
                  (QStringList{"#Тип", "#Идентификатор"}));
        // Unticked by code, the condition leaves them ticked; deselect then reaches them.
        FSQLShape->CheckBoxTip->SetChecked(false);
        FSQLShape->ADeSelectExecute(nullptr);
        EXPECT_EQ(FieldStates(), QStringList());
    });
}

// Every choice of both groups is clicked once and checked against all the date or error controls
// of its group, so a control left enabled from the choice before is noticed.
TEST_F(QueryBuilderTest, ARadioButtonEnablesItsOwnControlsOnly)
{
    ShowDialog(1, [] {
        // The groups are enabled by their condition boxes, so both boxes are ticked before any
        // radio button inside them is clicked.
        FSQLShape->CheckBoxData->SetChecked(true);
        FSQLShape->CheckBoxResult->SetChecked(true);
        struct Case {
            TRadioButton* Radio;
            std::vector<TWinControl*> Enabled, Disabled;
        };
        // Within each group the choice "before" or "less" comes last. Its control has been
        // disabled by the two cases ahead of it and has to come back.
        const Case cases[] = {
            {FSQLShape->RBDataAfter,
             {FSQLShape->DTPAfter},
             {FSQLShape->DTPBefore, FSQLShape->DTPFrom, FSQLShape->DTPTo}},
            {FSQLShape->RBDataFrom,
             {FSQLShape->DTPFrom, FSQLShape->DTPTo},
             {FSQLShape->DTPBefore, FSQLShape->DTPAfter}},
            {FSQLShape->RBDataBefore,
             {FSQLShape->DTPBefore},
             {FSQLShape->DTPAfter, FSQLShape->DTPFrom, FSQLShape->DTPTo}},
            {FSQLShape->RBResultGreater,
             {FSQLShape->EGreater},
             {FSQLShape->ELess, FSQLShape->EFrom, FSQLShape->ETo}},
            {FSQLShape->RBResultFrom,
             {FSQLShape->EFrom, FSQLShape->ETo},
             {FSQLShape->ELess, FSQLShape->EGreater}},
            {FSQLShape->RBResultLess,
             {FSQLShape->ELess},
             {FSQLShape->EGreater, FSQLShape->EFrom, FSQLShape->ETo}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Radio->GetName().toStdString());
            ClickHostAt(c.Radio->Host(), 6, 8);
            EXPECT_TRUE(c.Radio->GetChecked());
            for (TWinControl* control : c.Enabled)
                EXPECT_TRUE(control->GetEnabled()) << control->GetName().toStdString();
            for (TWinControl* control : c.Disabled)
                EXPECT_FALSE(control->GetEnabled()) << control->GetName().toStdString();
        }
        // The groups follow their condition boxes.
        EXPECT_TRUE(FSQLShape->GBData->GetEnabled());
        FSQLShape->CheckBoxData->SetChecked(false);
        EXPECT_FALSE(FSQLShape->GBData->GetEnabled());
    });
}

// The key filter looks at single characters and not at the number as a whole: a minus in the
// middle, as in 1.5-7, gets through. Such a text is refused only when the statement is generated.
TEST_F(QueryBuilderTest, TheErrorEditsTakeDigitsSignAndPointAndACommaBecomesAPoint)
{
    TScopedBeepCounter beeps;
    ShowDialog(1, [&] {
        FSQLShape->CheckBoxResult->SetChecked(true);
        TEdit* edit = FSQLShape->ELess;
        edit->SetText(QString());
        edit->SetFocus();
        Pump();
        // Of the eight keys the letter a, the space and the x are refused, which makes three
        // beeps. The comma is accepted as a point, leaving 1.5-7.
        TypeText(edit->Host(), QStringLiteral("1,5a -x7"));
        EXPECT_EQ(edit->GetText(), QStringLiteral("1.5-7"));
        EXPECT_EQ(beeps.Take(), 3) << "each refused key is heard";
        PressKey(edit->Host(), Qt::Key_Backspace, QStringLiteral("\b"));
        EXPECT_EQ(edit->GetText(), QStringLiteral("1.5-"));
        // Four characters are in the edit, so 1, 2 and 3 still fit and the rest is dropped at
        // seven.
        TypeText(edit->Host(), QStringLiteral("123456"));
        EXPECT_EQ(edit->GetText(), QStringLiteral("1.5-123")) << "seven characters at most";

        const struct {
            const char* Typed;
            const char* Shown;
            int Beeps;
        } cases[] = {
            {"0,5", "0.5", 0}, {"0.5", "0.5", 0}, {"1,5e2", "1.52", 1},
            {"2a3", "23", 1},  {",5", ".5", 0},   {"-0,25", "-0.25", 0},
        };
        // EGreater can take the focus only when its radio button is chosen. The count taken next
        // is thrown away, so that beeps from the steps above are not charged to the first case.
        Click(FSQLShape->RBResultGreater);
        beeps.Take();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Typed);
            // Clearing by code makes the cases independent: 1,5e2 must give 1.52 with one beep for
            // the refused letter, whatever the case before has left.
            FSQLShape->EGreater->SetText(QString());
            Click(FSQLShape->EGreater);
            TypeText(FSQLShape->EGreater->Host(), QString::fromLatin1(c.Typed));
            EXPECT_EQ(FSQLShape->EGreater->GetText(), QString::fromLatin1(c.Shown));
            EXPECT_EQ(beeps.Take(), c.Beeps);
        }
    });
}

// The date boxes take a click and typed digits, as the error edits do: the digits typed after a
// click into a date no longer land in the error limit typed before it, and an impossible date is
// refused with a message rather than passed on to the statement.
TEST_F(QueryBuilderTest, AClickIntoADateBoxTakesTheTypedDateAndRefusesAnImpossibleOne)
{
    TDialogScript dialogs;
    ShowDialog(1, [&] {
        Click(FSQLShape->CheckBoxData);
        Click(FSQLShape->RBDataAfter);
        Click(FSQLShape->CheckBoxResult);
        Click(FSQLShape->RBResultGreater);
        // The limit is typed first to put the focus into the error edit. If the click below failed
        // to move it, the date's digits would end up in this text.
        TypeOver(FSQLShape->EGreater, QStringLiteral("0.25"));
        TDateTimePicker* after = FSQLShape->DTPAfter;
        // The click near the left edge falls on the day, so no selecting keys are needed and the
        // eight digits run through day, month and year.
        ClickDeepestAt(after->Host(), QPoint(8, after->GetHeight() / 2));
        EXPECT_TRUE(after->Focused());
        TypeText(after->Host(), QStringLiteral("31032026"));
        EXPECT_EQ(FSQLShape->EGreater->GetText(), QStringLiteral("0.25"));
        EXPECT_DOUBLE_EQ(after->GetDate(), EncodeDate(2026, 3, 31));
        EXPECT_EQ(dialogs.Calls().size(), 0);

        // Collects the application's error messages from here on, so the refusal of the impossible
        // date is caught as a message and does not have to be answered as a dialog.
        const TApplicationErrors errors;
        ClickDeepestAt(after->Host(), QPoint(8, after->GetHeight() / 2));
        TypeText(after->Host(), QStringLiteral("31022026"));
        EXPECT_EQ(errors.Messages, QStringList{"Даты 31.02.2026 не существует"});
        // The picker falls back to the last good date, 31.03.2026, and the request built from the
        // dialog carries the same one.
        EXPECT_DOUBLE_EQ(after->GetDate(), EncodeDate(2026, 3, 31));
        ASSERT_TRUE(FSQLShape->Request().Date.has_value());
        EXPECT_EQ(FSQLShape->Request().Date->First, QStringLiteral("31.03.2026"));
    });
}

TEST_F(QueryBuilderTest, ThePageOfConditionsHidesTheSelectionCommands)
{
    // The total list already shows its first entry before the dialog is opened.
    EXPECT_EQ(FSQLShape->CBTotalList->GetText(), QStringLiteral("Нет данных"));
    ShowDialog(0, [] {
        EXPECT_TRUE(FSQLShape->TBSelection->GetVisible());
        // The page is changed by code, and the toolbar and the tabs have to follow the notebook
        // and not only a click on a tab. Page 0 holds the fields, page 1 the conditions.
        FSQLShape->Notebook1->SetPageIndex(1);
        Pump();
        EXPECT_FALSE(FSQLShape->TBSelection->GetVisible());
        EXPECT_EQ(FSQLShape->TabSet1->GetTabIndex(), 1) << "the tabs follow the pages";
        FSQLShape->Notebook1->SetPageIndex(0);
        Pump();
        EXPECT_TRUE(FSQLShape->TBSelection->GetVisible());
    });
}

// A good run sets the state to compare with, then five runs that must not get through leave it
// untouched, and a last good run replaces it. The rows are compared with those an independent
// reader takes from the same file.
TEST_F(QueryBuilderTest, AStoppedOrFailedRunKeepsTheLastResultItsColumnsAndHalves)
{
    TDialogScript dialogs;
    // Begins with Reset, so a case has exactly the listed fields ticked unless it adds a condition
    // afterwards.
    auto tick = [](std::initializer_list<TQueryField> Fields) {
        Reset();
        for (TQueryField field : Fields)
            Box(field)->SetChecked(true);
    };
    EXPECT_EQ(ShowDialog(0,
                         [&] {
                             tick({TQueryField::Date});
                             Generate();
                         }),
              mrOk);
    const QueryShown first = Current();
    // With the date alone only one table is needed, so the statement has no join and no condition.
    EXPECT_EQ(first.Select, QStringLiteral(" Select  DISTINCT TMeasure.PDate "));
    EXPECT_EQ(first.FromWhere, QStringLiteral(" From TMeasure "));
    EXPECT_EQ(first.Columns, QStringList{"PDate"});
    EXPECT_EQ(first.Rows, PythonRows(FDir.path(), QStringLiteral("SELECT PDate FROM TMeasure")));

    // The table of the tests is gone from the file: the engine refuses a statement naming it.
    ASSERT_EQ(PythonChange(FDir.path(), {QStringLiteral("DROP TABLE TTest")}), QString());
    struct Case {
        const char* Name;
        std::function<void()> Set;
        // How many message boxes the case must show. The reversed range shows none and still must
        // not close the dialog.
        int Messages;
    };
    const Case cases[] = {
        {"no field", [&] { tick({}); }, 1},
        {"a bad error text",
         [&] {
             tick({TQueryField::Number});
             FSQLShape->CheckBoxResult->SetChecked(true);
             FSQLShape->ELess->SetText(QStringLiteral("1-2"));
         },
         1},
        {"a reversed error range",
         [&] {
             tick({TQueryField::Number});
             FSQLShape->CheckBoxResult->SetChecked(true);
             FSQLShape->RBResultFrom->SetChecked(true);
             FSQLShape->EFrom->SetText(QStringLiteral("5"));
             FSQLShape->ETo->SetText(QStringLiteral("2"));
         },
         0},
        {"no type chosen",
         [&] {
             tick({TQueryField::Number});
             FSQLShape->CheckBoxTip->SetChecked(true);
             FSQLShape->DBLCTip->SetText(QString());
         },
         1},
        {"the engine fails",
         [&] {
             tick({TQueryField::Number, TQueryField::Test});
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const int before = int(dialogs.Calls().size());
        // The answers are queued before the dialog opens, because a message box appears while
        // Generate is still running inside the modal loop.
        for (int i = 0; i < c.Messages; ++i)
            dialogs.Answer(mrOk);
        EXPECT_EQ(ShowDialog(0,
                             [&] {
                                 c.Set();
                                 Generate();
                                 EXPECT_EQ(FSQLShape->GetModalResult(), mrNone)
                                     << "the dialog stays open";
                             }),
                  mrCancel);
        EXPECT_EQ(int(dialogs.Calls().size()) - before, c.Messages);
        // The check after the engine's failure is the strictest one: the statement had already
        // been sent, and the old dataset, its columns and both halves must still be there.
        EXPECT_EQ(Current(), first);
        // Reset does not touch the radio buttons, so the range chosen in the third case is taken
        // back here. The good run at the end must not carry a condition either.
        FSQLShape->CheckBoxResult->SetChecked(false);
        FSQLShape->CheckBoxTip->SetChecked(false);
        FSQLShape->RBResultLess->SetChecked(true);
    }
    // The five cases show 1, 1, 0, 1 and 1 messages. Index 3 is therefore the one from the engine,
    // the only one with its text, caption and icon checked.
    ASSERT_EQ(dialogs.Calls().size(), 4);
    EXPECT_EQ(dialogs.Calls()[3].Text, QStringLiteral("Ошибка запроса к базе данных !!!"));
    EXPECT_EQ(dialogs.Calls()[3].Caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(dialogs.Calls()[3].Icon, TDialogIcon::Error);

    // A run that succeeds replaces all three.
    EXPECT_EQ(ShowDialog(0,
                         [&] {
                             tick({TQueryField::Number, TQueryField::Total});
                             Generate();
                         }),
              mrOk);
    // Number and total both belong to TPositionCH, so this statement works although TTest is gone.
    const QueryShown second = Current();
    EXPECT_EQ(second.Select,
              QStringLiteral(" Select  DISTINCT TPositionCH.PNumber ,TPositionCH.PTotal "));
    EXPECT_EQ(second.FromWhere, QStringLiteral(" From TPositionCH"));
    EXPECT_EQ(second.Columns, (QStringList{"PNumber", "PTotal"}));
    EXPECT_EQ(second.Rows, PythonRows(FDir.path(), QStringLiteral("SELECT DISTINCT PNumber, PTotal "
                                                                  "FROM TPositionCH")));
}

TEST_F(QueryBuilderTest, AMeterNumberStoredSinceTheLastShowingIsInTheList)
{
    // The first showing lets the dialog load its list of numbers. The row added afterwards from
    // outside can be found only if the next showing reads the list again.
    ShowDialog(1, [] {});
    ASSERT_EQ(PythonChange(FDir.path(), {QStringLiteral("INSERT INTO TPositionCH (PSecIndex, "
                                                        "PPositionCh, PNumber, PTotal) VALUES "
                                                        "(1, 3, '7777777', 0)")}),
              QString());
    bool found = false;
    ShowDialog(1, [&] {
        // The search runs while the dialog is up, and its answer is kept in a variable outside so
        // that it can be checked after closing.
        found = DM->ADOPositionDis->Locate(QStringLiteral("PNumber"),
                                           Variant(QStringLiteral("7777777")), {});
    });
    EXPECT_TRUE(found);
}

// Every title and value of the result's shown columns is drawn whole in its column, in the
// grid's fonts and with the grid's cell margins, on a window as wide as a screen and on a narrow
// one; columns wider than the window together are reached through the horizontal bar.
TEST_F(QueryBuilderTest, TheResultShowsEveryTitleAndValueWhole)
{
    FSQL->Show();
    ShowDialog(0, [] {
        // Every field is ticked with the mouse, so the result has all the columns the grid knows
        // and the comparison below can demand that none is hidden.
        for (TCheckBox* box : FSQLShape->FieldBoxes)
            Click(box);
        static_cast<TAction*>(FSQLShape->FindComponent(QStringLiteral("AGenerateSQL")))->Execute();
    });
    TDBGridEh* grid = FSQL->DBSQL;
    ASSERT_EQ(VisibleColumns().size(), grid->GetColumns()->Count());
    // The bitmap is never shown; it only lends a canvas on which texts can be measured in the
    // grid's own fonts.
    TBitmap measure;
    measure.SetSize(1, 1);
    TCanvas* canvas = measure.GetCanvas();
    const int margin = 4;
    for (int width : {1280, 600}) {
        SCOPED_TRACE(width);
        FSQL->SetBounds(0, 0, width, 400);
        Pump();
        // Gathers every text that does not fit, so a failure names all the cut titles and values
        // at once and not just the first.
        QStringList cut;
        int total = 0;
        for (int i = 0; i < grid->GetColumns()->Count(); ++i) {
            TColumnEh* column = grid->GetColumns()->Items(i);
            // One pixel is added to each column's width, and the sum decides below whether a
            // horizontal bar is expected.
            total += column->GetWidth() + 1;
            canvas->GetFont()->Assign(column->GetTitle()->GetFont());
            const QString title = column->GetTitle()->GetCaption();
            if (canvas->TextWidth(title) + margin > column->GetWidth())
                cut << title;
            // A check box column draws a box, not a text.
            if (column->ColumnKind() == ckCheckBoxes)
                continue;
            canvas->GetFont()->Assign(column->GetFont());
            TDataSet* data = DM->ADOSQL;
            // CellDisplayText belongs to the current record, so the dataset is walked from its
            // first row again for each column.
            for (data->First(); !data->GetEof(); data->Next())
                if (const QString text = column->CellDisplayText();
                    canvas->TextWidth(text) + margin > column->GetWidth())
                    cut << title + QStringLiteral(": ") + text;
        }
        EXPECT_EQ(cut, QStringList());
        EXPECT_EQ(grid->ScrollBarShown(SB_HORZ), total > grid->ClientWidth() - 12)
            << "columns " << total << " in " << grid->ClientWidth();
        if (width == 1280)
            SavePicture(FSQL, "query_window_all_columns.png");
    }
}

// Goes the whole way with mouse and keys: five conditions, one more field, the run, and the result
// in the query window compared with a statement written by hand. A refused run follows and must
// change nothing.
TEST_F(QueryBuilderTest, TheOperatorsTypedConditionsFillTheQueryWindow)
{
    TDialogScript dialogs;
    FSQL->Show();
    const TModalResult result = ShowDialog(1, [] {
        Click(FSQLShape->CheckBoxData);
        Click(FSQLShape->RBDataFrom);
        // Both ends of the range count as whole days. The comparison statement below takes dates
        // from 28.02.2003 and before 02.03.2003, so that measurements made during 1 March are
        // included.
        TypeDate(FSQLShape->DTPFrom, QStringLiteral("28022003"));
        TypeDate(FSQLShape->DTPTo, QStringLiteral("01032003"));
        Click(FSQLShape->CheckBoxResult);
        Click(FSQLShape->RBResultFrom);
        TypeOver(FSQLShape->EFrom, QStringLiteral("0,5"));
        TypeOver(FSQLShape->ETo, QStringLiteral("2"));
        Click(FSQLShape->CheckBoxTip);
        TDBLookupComboboxEh* tip = FSQLShape->DBLCTip;
        tip->SetFocus();
        Pump();
        // Alt+Down opens the list, the two Down keys move in it and Return takes the entry. The
        // identifier beside it is filled from the chosen type and not typed.
        PressKey(tip->Host(), Qt::Key_Down, QString(), Qt::AltModifier);
        PressKey(tip->Host(), Qt::Key_Down, QString());
        PressKey(tip->Host(), Qt::Key_Down, QString());
        PressKey(tip->Host(), Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(tip->GetText(), QStringLiteral("ДЕМО-3Ф"));
        EXPECT_EQ(FSQLShape->EIdentificator->GetText(), QStringLiteral("Т4"));
        Click(FSQLShape->CheckBoxNumber);
        FSQLShape->DBLCNumber->SetFocus();
        Pump();
        // The number contains a quotation mark, so the run shows that the mark reaches the
        // statement as part of the value and does not end it early.
        TypeText(FSQLShape->DBLCNumber->Host(), QStringLiteral("A\"1"));
        Click(FSQLShape->CheckBoxTotal);
        FSQLShape->CBTotalList->SetFocus();
        Pump();
        // Two steps lead from "Нет данных" to "Не годен", which is stored as 2 and is compared as
        // PTotal = 2 below.
        PressKey(FSQLShape->CBTotalList->Host(), Qt::Key_Down, QString());
        PressKey(FSQLShape->CBTotalList->Host(), Qt::Key_Down, QString());
        EXPECT_EQ(FSQLShape->CBTotalList->GetText(), QStringLiteral("Не годен"));
        SavePicture(FSQLShape, "query_builder_conditions.png");
        // The field boxes are on page 0 and can be clicked only when it is shown. Six fields are
        // already ticked by the conditions, and the measurement count makes the seventh column.
        FSQLShape->Notebook1->SetPageIndex(0);
        Pump();
        Click(Box(TQueryField::CountMeasure));
        SavePicture(FSQLShape, "query_builder_fields.png");
        auto* run = static_cast<TAction*>(FSQLShape->FindComponent(QStringLiteral("AGenerateSQL")));
        run->Execute();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(dialogs.Calls().size(), 0);
    // The comma typed in 0,5 has become a point, the form in which the limit enters the statement.
    EXPECT_EQ(FSQLShape->EFrom->GetText(), QStringLiteral("0.5"));
    EXPECT_EQ(VisibleColumns(), (QStringList{"PDate", "PTip", "PIdentificator", "PNumber",
                                             "PCountMeasure", "PMeasure", "PTotal"}));
    const QStringList expected = PythonRows(
        FDir.path(),
        QStringLiteral("SELECT m.PDate, t.PTip, t.PIdentificator, p.PNumber, p.PTotal, r.PMeasure, "
                       "r.PCountMeasure FROM TMeasure m JOIN TPositionCH p ON p.PSecIndex = "
                       "m.PIndex JOIN TResult r ON r.PSecIndex = p.PIndex JOIN TTip t ON t.PIndex "
                       "= m.PPointerTip WHERE m.PDate >= %1 AND m.PDate < %2 AND r.PMeasure >= 0.5 "
                       "AND r.PMeasure <= 2 AND t.PTip = 'ДЕМО-3Ф' AND p.PNumber = 'A\"1' AND "
                       "p.PTotal = 2")
            .arg(Day(2003, 2, 28), Day(2003, 3, 2)));
    // Two empty results would also be equal, so exactly one matching row is demanded before the
    // comparison.
    EXPECT_EQ(expected.size(), 1);
    EXPECT_EQ(DataSetRows(DM->ADOSQL), expected);
    FSQL->BringToFront();
    Pump();
    SavePicture(FSQL, "query_window.png");

    // A bad error text: a message naming the edit, and the window and halves as they were.
    const QueryShown before = Current();
    // Without rows the check that the window keeps its result would prove nothing.
    ASSERT_FALSE(before.Rows.isEmpty());
    dialogs.Answer(mrOk);
    EXPECT_EQ(ShowDialog(1,
                         [] {
                             // The dialog still holds the conditions of the good run. Only the
                             // lower limit is spoiled: 1-2 passes the key filter and is stopped
                             // when the statement is generated.
                             TypeOver(FSQLShape->EFrom, QStringLiteral("1-2"));
                             Generate();
                         }),
              mrCancel);
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_TRUE(dialogs.Calls()[0].Text.contains(QStringLiteral("\"от\"")));
    EXPECT_EQ(Current(), before);
}

} // namespace
