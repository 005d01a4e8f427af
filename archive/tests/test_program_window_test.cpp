/*
 * Drives the program editor window FTest by clicks, keys and actions, then checks the outcome in
 * the database, the datasets of DM, the dialogs and the reported errors. The helpers write rows
 * directly into TTest and TTestPoint, move the datasets to a program and then to one of its
 * points, and run the copy and paste actions, which pass points through the buffer DM->RxCopy.
 * Order matters in them: the program must be current before a point is sought, and the points grid
 * must have the focus before points are copied or pasted. Rows written by direct SQL need a
 * refresh before the datasets are used.
 */
#include "archive/test_program_window.h"
#include "archive/tests/archive_rows.h"
#include "archive/tests/reference_editor_fixture.h"

#include "editors/db_check_box.h"
#include "editors/db_edit.h"
#include "grid/db_grid.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/dataset_actions/dataset_actions.h"
#include "platform/db/ado_dataset.h"
#include "platform/forms/actions.h"
#include "platform/forms/fake/dialog_script.h"
#include "testing/beep_counter.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace archive;
using archive::test_support::ExecuteAndRefresh;
using archive::test_support::ReferenceEditorTest;
using archive::test_support::StoredColumn;

namespace {

using ProgramEditorTest = ReferenceEditorTest;

// Compared letter for letter with the dialog's text, so the window's message and this constant
// have to change together.
const QString ProgramRefusalText =
    QStringLiteral("Данные теста используются в архиве.Тест не может быть удален.");

// A program of the given extra point numbers (their tests off) with points of the given numbers;
// its key.
int AddProgram(const QString& Name, int SensitivityN, int CreepN, const QList<int>& Numbers)
{
    DM->ADOConnectionLT001->Execute(
        QStringLiteral("insert into TTest (PNameTable, PDescription, PSensitivityCB, "
                       "PSensitivityN, PSamochodCB, PSamochodN) values ('%1', '', 0, %2, 0, %3)")
            .arg(Name)
            .arg(SensitivityN)
            .arg(CreepN));
    // The key is read back by name, so a test must give its programs distinct names; with two of
    // the same name the first row found would supply the key.
    const int key =
        test_support::StoredColumn(
            QStringLiteral("select PIndex as V from TTest where PNameTable='%1'").arg(Name))
            .value(0)
            .toInt();
    // The order counts from 1 whatever the numbers are, and the current is ten times the number.
    // Numbers {1, 2, 5} give orders 1, 2, 3 and currents 10, 20, 50, so a pasted point can be
    // traced to its source by its current.
    int order = 0;
    for (int number : Numbers)
        DM->ADOConnectionLT001->Execute(
            QStringLiteral("insert into TTestPoint (PSecIndex, PNumPoint1, PNumPoint, PPersentU, "
                           "PPhaseUA, PPhaseUB, PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, "
                           "PPhaseIC, PKM, PLC, PFrequency, PTimeS, PMeasureMax, PMeasureMin, "
                           "PCountMeasure, PFictive) values (%1, %2, %3, 100, -1, 0, 0, %4, -1, 0, "
                           "0, 1, 0, 50, 10, 1, -1, 3, 0)")
                .arg(key)
                .arg(number)
                .arg(++order)
                .arg(number * 10));
    // The rows went in past the datasets, which must be read again before a Locate can find the
    // new program or its points.
    DM->RefreshData();
    return key;
}

void GoToProgram(const QString& Name)
{
    // ASSERT_TRUE needs a function returning void and leaves only this helper when it fails; the
    // calling test goes on with the failure recorded.
    ASSERT_TRUE(DM->ADOTest->Locate(QStringLiteral("PNameTable"), Name, {})) << Name.toStdString();
}

void GoToPoint(int Number)
{
    // Searches the points of the current program, so the wanted program must be made current
    // first. The number sought is PNumPoint1, not the running order PNumPoint.
    ASSERT_TRUE(DM->ADOTestPoint->Locate(QStringLiteral("PNumPoint1"), Number, {})) << Number;
}

// "number:order" of a program's points, by number.
QStringList StoredPointNumbers(int Program)
{
    // Sorting uses the number column and not the joined text, in which "11:4" would come before
    // "2:2".
    return test_support::StoredColumn(
        QStringLiteral("select PNumPoint1 || ':' || PNumPoint as V from TTestPoint "
                       "where PSecIndex=%1 order by PNumPoint1")
            .arg(Program));
}

TAction* WindowAction(const char* Name)
{
    // The cast yields null for a component that is not an action.
    return dynamic_cast<TAction*>(FTest->FindComponent(QString::fromLatin1(Name)));
}

// Selects the points of the given numbers in the points grid, which has the focus.
void SelectPoints(const QList<int>& Numbers)
{
    for (int number : Numbers) {
        // A row is marked by first making it the current one, so the last number given stays
        // current afterwards. Nothing is cleared here: rows selected earlier remain part of the
        // selection.
        GoToPoint(number);
        FTest->DBTestPoint->Selection()->Rows()->SetCurrentRowSelected(true);
    }
}

void CopyPoints(const QString& From, const QList<int>& Numbers)
{
    // The program comes first because the points dataset holds the points of the current program.
    // The focus comes before the copy because the action takes points from the points grid alone.
    GoToProgram(From);
    FTest->DBTestPoint->SetFocus();
    SelectPoints(Numbers);
    FTest->Acopy->Execute();
}

void PastePointsInto(const QString& Program)
{
    // The focus passes through the programs grid while the program changes and ends in the points
    // grid, where the paste action puts the buffer into the program just chosen.
    FTest->DBTest->SetFocus();
    GoToProgram(Program);
    FTest->DBTestPoint->SetFocus();
    FTest->APaste->Execute();
}

// A cell of the points grid's first row, the current one, typed over as the operator does: a click
// on it, Enter to edit its whole text, then the keys.
void TypeIntoFirstPoint(const char* FieldName, const QString& Text)
{
    TDBGridEh* grid = FTest->DBTestPoint;
    // Index() counts the grid's data columns while CellRect wants raw ones, hence the conversion.
    // TitleOffset() as the row means the first row below the titles.
    const int col =
        grid->DataToRawColumn(grid->ColumnByFieldName(QString::fromLatin1(FieldName))->Index());
    const TRect cell = grid->CellRect(col, grid->TitleOffset());
    ClickHostAt(grid->Host(), (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    PressKey(grid->Host(), Qt::Key_Return, QStringLiteral("\r"));
    // The text is only typed, not saved. The caller posts it by the action or by moving off the
    // row, which lets one test look at the stored value and another at the refusal.
    TypeText(grid->Host(), Text);
}

TEST_F(ProgramEditorTest, ADecimalCommaInANumberCellIsStoredAsTheDecimalPoint)
{
    // A comma and a point both end up as a decimal point, and a leading comma gains a zero. A
    // character that fits no number is dropped with one beep while the rest is kept: in "1,5e2"
    // the "e" is refused, leaving 1.5 followed by 2, so 1.52 and not 150.
    const struct {
        const char* Typed;
        const char* Stored;
        int Beeps;
    } cases[] = {
        {"0,5", "0.5", 0}, {"0.5", "0.5", 0}, {"1,5e2", "1.52", 1},
        {"2a3", "23", 1},  {",5", "0.5", 0},  {"-0,25", "-0.25", 0},
    };
    FTest->Show();
    GoToProgram(QStringLiteral("Поверка 1ф"));
    DM->ADOTestPoint->First();
    // The key is taken before any typing so that each later query reads this very row.
    const int point = DM->ADOTestPoint->FieldByName(QStringLiteral("PIndex"))->GetAsInteger();
    TScopedBeepCounter beeps;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        TypeIntoFirstPoint("PKM", QString::fromLatin1(c.Typed));
        WindowAction("DataSetPost1")->Execute();
        // Each case expects its own count, so Take() has to start counting afresh: the two cases
        // with a beep follow each other and both expect 1.
        EXPECT_EQ(beeps.Take(), c.Beeps);
        EXPECT_EQ(DM->ADOTestPoint->GetState(), dsBrowse);
        // Reads the value by way of the database directory rather than through DM's connection, so
        // a number that only the open dataset holds would not pass.
        EXPECT_EQ(test_support::PythonRows(
                      FDir.path(),
                      QStringLiteral("select PKM from TTestPoint where PIndex=%1").arg(point)),
                  QStringList{QString::fromLatin1(c.Stored)});
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Errors.empty()) << Errors.front().toStdString();
}

// No lab can verify against a point without its current, frequency or limits, or with its lower
// limit above the upper one: leaving it names the field, and the stored point stays as it was.
TEST_F(ProgramEditorTest, APointWithoutAMeasureOrWithItsLimitsCrossedIsRefusedNamingTheField)
{
    // The demo's first point: current 5 %, 50 Hz, limits -2.5 and 2.5.
    const struct {
        // Each case changes one field of a valid point. A lower limit of 3 passes the stored upper
        // limit 2.5, and an upper limit of -3 falls under the stored lower limit -2.5, so both
        // ends of the same rule are met. For the current and the frequency, zero counts as not
        // filled in.
        const char* Field;
        const char* Typed;
        const char* Refusal;
    } cases[] = {
        {"PMeasureMin", "3", "Значение \"% min\" не может быть больше \"% max\"!"},
        {"PMeasureMax", "-3", "Значение \"% min\" не может быть больше \"% max\"!"},
        {"PPersentI", "0", "Введите значение \"%I\" точки !"},
        {"PFrequency", "0", "Введите значение \"Частота, Гц\" точки !"},
    };
    FTest->Show();
    GoToProgram(QStringLiteral("Поверка 1ф"));
    DM->ADOTestPoint->First();
    const QString stored =
        QStringLiteral("select PPersentI, PFrequency, PMeasureMax, PMeasureMin from TTestPoint "
                       "where PIndex=%1")
            .arg(DM->ADOTestPoint->FieldByName(QStringLiteral("PIndex"))->GetAsInteger());
    // Pins the starting values, since the crossed limits of the first two cases depend on them.
    ASSERT_EQ(test_support::PythonRows(FDir.path(), stored), QStringList{"5|50|2.5|-2.5"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Field);
        TypeIntoFirstPoint(c.Field, QString::fromLatin1(c.Typed));
        // The script starts after the typing and lives for one case, so its calls count only what
        // the attempt to leave the row brings up.
        TDialogScript dialogs;
        dialogs.Answer(mrOk);
        // Down to the next point saves this one first.
        PressKey(FTest->DBTestPoint->Host(), Qt::Key_Down, QString());
        ASSERT_EQ(dialogs.Calls().size(), 1);
        EXPECT_EQ(dialogs.Calls()[0].Text, QString::fromUtf8(c.Refusal));
        EXPECT_EQ(DM->ADOTestPoint->GetState(), dsEdit) << "the typed value stays for correction";
        // Drops the refused value. Without this the row would still be in edit, and the next case
        // would meet two wrong fields instead of one.
        DM->ADOTestPoint->Cancel();
        EXPECT_EQ(test_support::PythonRows(FDir.path(), stored), QStringList{"5|50|2.5|-2.5"});
    }
}

TEST_F(ProgramEditorTest, PastedPointsAreNumberedAfterTheProgramsHighestNumber)
{
    // The first free number is one above the largest of the program's points and its two extra
    // numbers. With points up to 5 and a sensitivity number of 10 the pasted two become 11 and 12;
    // with points up to 9 and extras 3 and 4 they become 10 and 11. The order after the colon just
    // runs on, so 11 and 12 stand fourth and fifth. An empty program starts at 1.
    const struct {
        const char* Name;
        int SensitivityN, CreepN;
        QList<int> Points;
        QStringList After;
    } cases[] = {
        // The extra numbers count although their tests are off.
        {"sensitivity above", 10, 0, {1, 2, 5}, {"1:1", "2:2", "5:3", "11:4", "12:5"}},
        {"creep above", 0, 7, {1, 2}, {"1:1", "2:2", "8:3", "9:4"}},
        {"points above", 3, 4, {1, 9}, {"1:1", "9:2", "10:3", "11:4"}},
        {"empty", 0, 0, {}, {"1:1", "2:2"}},
    };
    FTest->Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const int key = AddProgram(QString::fromLatin1(c.Name), c.SensitivityN, c.CreepN, c.Points);
        CopyPoints(QStringLiteral("Поверка 1ф"), {2, 4});
        // A copy replaces the buffer: if it added to it, the second case would already find four
        // records here.
        ASSERT_EQ(DM->RxCopy->GetRecordCount(), 2);
        PastePointsInto(QString::fromLatin1(c.Name));
        EXPECT_EQ(StoredPointNumbers(key), c.After);
        EXPECT_EQ(DM->ADOTestPoint->GetState(), dsBrowse);
    }
    EXPECT_TRUE(Errors.empty());
}

// Points copied in their order arrive in it: the first copied gets the first free number and
// comes first on the screen, whichever row of the target is current.
TEST_F(ProgramEditorTest, PastedPointsKeepTheirCopiedOrder)
{
    AddProgram(QStringLiteral("source"), 0, 0, {1, 2, 3, 4});
    const int target = AddProgram(QStringLiteral("target"), 0, 0, {1, 2, 3, 4, 5});
    FTest->Show();
    CopyPoints(QStringLiteral("source"), {1, 2, 3, 4});
    FTest->DBTest->SetFocus();
    GoToProgram(QStringLiteral("target"));
    FTest->DBTestPoint->SetFocus();
    // Puts the cursor in the middle of the target, so that a paste at the current row would show
    // up as new points standing before 4 or 5.
    GoToPoint(3);
    FTest->APaste->Execute();
    // The cast gives the current as a whole number in the text. Point 1 of the source carries 10,
    // so "6:6 I10" says that the first copied point got the first free number.
    const QString pasted = QStringLiteral(
        "select PNumPoint1 || ':' || PNumPoint || ' I' || cast(PPersentI as integer) "
        "as V from TTestPoint where PSecIndex=%1 and PNumPoint1 > 5 "
        "order by PNumPoint");
    EXPECT_EQ(StoredColumn(pasted.arg(target)),
              QStringList({"6:6 I10", "7:7 I20", "8:8 I30", "9:9 I40"}));
    QStringList shown;
    // Walks the dataset in its own order, without sorting, because the order shown is what is
    // being checked.
    for (DM->ADOTestPoint->First(); !DM->ADOTestPoint->GetEof(); DM->ADOTestPoint->Next())
        shown << DM->ADOTestPoint->FieldByName(QStringLiteral("PNumPoint1"))->GetAsString();
    EXPECT_EQ(shown, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST_F(ProgramEditorTest, APastedPointKeepsItsSettingsButNotItsNumbersOrHiddenFlag)
{
    const int source = AddProgram(QStringLiteral("source"), 0, 0, {});
    // Almost every value differs from those AddProgram writes, so a setting that was left out of
    // the copy and filled with a usual value would be noticed. The number 9 and the hidden flag -1
    // are the two that must not travel.
    DM->ADOConnectionLT001->Execute(
        QStringLiteral("insert into TTestPoint (PSecIndex, PNumPoint1, PNumPoint, PPersentU, "
                       "PPhaseUA, PPhaseUB, PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, "
                       "PKM, PLC, PFrequency, PTimeS, PMeasureMax, PMeasureMin, PCountMeasure, "
                       "PFictive) values (%1, 9, 1, 80, -1, 0, 0, 12.5, -1, -1, -1, 0.5, 2, 60, "
                       "33, 1.5, -1.25, 4, -1)")
            .arg(source));
    const int target = AddProgram(QStringLiteral("target"), 0, 0, {});
    // Flags are compared with zero because a set one may be stored as -1 or as 1; either way it
    // reads 1 here. The coalesce is needed since a null flag would turn the whole joined text into
    // null. Voltage phases -1, 0, 0 thus read U100.
    const QString fields = QStringLiteral(
        "select PPersentU || ' U' || (PPhaseUA<>0) || (PPhaseUB<>0) || (PPhaseUC<>0) || ' ' || "
        "PPersentI || ' I' || (PPhaseIA<>0) || (PPhaseIB<>0) || (PPhaseIC<>0) || ' ' || PKM || "
        "' ' || PLC || ' ' || PFrequency || ' ' || PTimeS || ' ' || PMeasureMax || ' ' || "
        "PMeasureMin || ' ' || PCountMeasure || ' hidden ' || (coalesce(PFictive, 0)<>0) || "
        "' No ' || PNumPoint1 || ':' || PNumPoint as V from TTestPoint where PSecIndex=%1");
    FTest->Show();
    CopyPoints(QStringLiteral("source"), {9});
    PastePointsInto(QStringLiteral("target"));
    EXPECT_EQ(StoredColumn(fields.arg(target)),
              QStringList{"80 U100 12.5 I111 0.5 2 60 33 1.5 -1.25 4 hidden 0 No 1:1"});
    // The source is read as well, to show that copying left its number 9 and its hidden flag in
    // place.
    EXPECT_EQ(StoredColumn(fields.arg(source)),
              QStringList{"80 U100 12.5 I111 0.5 2 60 33 1.5 -1.25 4 hidden 1 No 9:1"});
}

// The buffer's current percentages, in its order.
QStringList BufferedCurrents()
{
    // Reading moves the buffer's cursor and leaves it at the end.
    QStringList currents;
    for (DM->RxCopy->First(); !DM->RxCopy->GetEof(); DM->RxCopy->Next())
        currents << DM->RxCopy->FieldByName(QStringLiteral("PPersentI"))->GetAsString();
    return currents;
}

TEST_F(ProgramEditorTest, CopyTakesTheSelectedOrAllPointsAndEmptiesTheBufferWithoutASelection)
{
    enum class Pick { Bookmarks, All, None };
    // The bookmarks are set on point 3 first and then on point 1, yet the buffer must hold 5
    // before 100: points are copied in the order of the grid, not in the order they were picked.
    const struct {
        const char* Name;
        Pick Selection;
        QStringList Buffered;
    } cases[] = {
        {"bookmarks", Pick::Bookmarks, {"5", "100"}},
        {"all", Pick::All, {"5", "10", "100", "100", "100", "400"}},
        {"none", Pick::None, {}},
    };
    FTest->Show();
    GoToProgram(QStringLiteral("Поверка 1ф"));
    FTest->DBTestPoint->SetFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Puts a leftover point of current 7 into the buffer. It appears in no expected list, so a
        // copy that does not empty the buffer first fails in all three cases, including the one
        // with nothing selected.
        DM->RxCopy->Append();
        DM->RxCopy->FieldByName(QStringLiteral("PPersentI"))->SetAsFloat(7);
        DM->RxCopy->Post();
        // The selection of the case before would otherwise carry over into this one.
        FTest->DBTestPoint->Selection()->Clear();
        if (c.Selection == Pick::Bookmarks)
            SelectPoints({3, 1});
        if (c.Selection == Pick::All)
            FTest->DBTestPoint->Selection()->SelectAll();
        FTest->Acopy->Execute();
        EXPECT_EQ(BufferedCurrents(), c.Buffered);
    }
    // Only the points grid copies: from the programs grid the buffer stays as it is.
    SelectPoints({1});
    // Leaves one known point in the buffer, which the copy from the programs grid must not touch.
    // The action is enabled in that grid too, so the call is not stopped by a disabled action.
    FTest->Acopy->Execute();
    FTest->DBTest->SetFocus();
    FTest->DBTest->Selection()->SelectAll();
    FTest->Acopy->Execute();
    EXPECT_EQ(BufferedCurrents(), QStringList{"5"});
}

// A point the database refuses ends the paste: the points before it stay stored, the error is
// shown once, and the points are no longer being inserted.
TEST_F(ProgramEditorTest, ARefusedPointEndsThePasteAndKeepsThePointsBeforeIt)
{
    const int target = AddProgram(QStringLiteral("target"), 0, 0, {});
    // The trigger makes the database itself refuse one kind of point. Of the copied points, 1 and
    // 2 have currents 5 and 10 and go in, point 3 has 100 and is refused, and point 6 with 400
    // would be accepted, so its absence shows that the paste ended.
    ExecuteAndRefresh(QStringLiteral(
        "create trigger RefuseHundred before insert on TTestPoint when NEW.PPersentI = 100 "
        "begin select raise(abort, 'refused point'); end"));
    FTest->Show();
    CopyPoints(QStringLiteral("Поверка 1ф"), {1, 2, 3, 6});
    FTest->DBTest->SetFocus();
    GoToProgram(QStringLiteral("target"));
    FTest->DBTestPoint->SetFocus();
    // Pasting by the key lets the error reach the list Errors instead of being thrown into the
    // test.
    PressKey(FTest->DBTestPoint->Host(), Qt::Key_V, QString(), Qt::ControlModifier);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("refused point"))) << Errors[0].toStdString();
    EXPECT_EQ(StoredPointNumbers(target), (QStringList{"1:1", "2:2"}));
    // The refused record has to be cancelled and the transaction closed, or the next command would
    // find the dataset still inserting.
    EXPECT_EQ(DM->ADOTestPoint->GetState(), dsBrowse);
    EXPECT_FALSE(DM->ADOConnectionLT001->GetInTransaction());
}

TEST_F(ProgramEditorTest, EachCheckBoxEnablesItsFourEditsAndTheStoredNumbersStay)
{
    // Others lists the edits of the other test, which must not react to this box. Number is the
    // column whose value has to survive being switched off.
    const struct {
        const char* Box;
        QStringList Edits;
        QStringList Others;
        const char* Number;
    } cases[] = {
        {"DBCBSensitivity",
         {"DBSensitivityT", "DBSensitivityU", "DBSensitivityI", "DBSensitivityN"},
         {"DBSamochodT", "DBSamochodU", "DBSamochodI", "DBSamochodN"},
         "PSensitivityN"},
        {"DBCBSamochod",
         {"DBSamochodT", "DBSamochodU", "DBSamochodI", "DBSamochodN"},
         {"DBSensitivityT", "DBSensitivityU", "DBSensitivityI", "DBSensitivityN"},
         "PSamochodN"},
    };
    FTest->Show();
    // Gives the states in the order of the names, so that one comparison covers all four edits.
    auto enabled = [](const QStringList& Names) {
        QList<bool> states;
        for (const QString& name : Names)
            states << static_cast<TControl*>(FTest->FindComponent(name))->GetEnabled();
        return states;
    };
    const QList<bool> on{true, true, true, true};
    const QList<bool> off{false, false, false, false};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Box);
        // The demo's first program has both tests on, with points 8 and 7.
        ExecuteAndRefresh(QStringLiteral("update TTest set PSensitivityN=8"));
        GoToProgram(QStringLiteral("Поверка 1ф"));
        auto* box = static_cast<TDBCheckBoxEh*>(FTest->FindComponent(QString::fromLatin1(c.Box)));
        ASSERT_EQ(enabled(c.Edits), on);
        const QString number =
            DM->ADOTest->FieldByName(QString::fromLatin1(c.Number))->GetAsString();
        // The click alone must switch the edits; the record is still unsaved when they are
        // checked.
        ClickHostAt(box->Host(), 6, box->GetHeight() / 2);
        EXPECT_EQ(enabled(c.Edits), off);
        EXPECT_EQ(enabled(c.Others), on);
        DM->ADOTest->Post();
        // The column comes from the box's own data field, so the query tests the field the box is
        // really bound to. A result such as "0:8" means switched off with the number 8 kept.
        const QString stored = QStringLiteral("select (%1<>0) || ':' || %2 as V from TTest "
                                              "where PNameTable='Поверка 1ф'")
                                   .arg(box->GetDataField(), QString::fromLatin1(c.Number));
        EXPECT_EQ(StoredColumn(stored), QStringList{"0:" + number});
        ClickHostAt(box->Host(), 6, box->GetHeight() / 2);
        EXPECT_EQ(enabled(c.Edits), on);
        DM->ADOTest->Post();
        EXPECT_EQ(StoredColumn(stored), QStringList{"1:" + number});
    }
    // The edits follow the program shown: the second program's creep test is off.
    GoToProgram(QStringLiteral("Поверка 3ф"));
    EXPECT_EQ(enabled(cases[1].Edits), off);
    EXPECT_EQ(enabled(cases[0].Edits), on);
}

TEST_F(ProgramEditorTest, TheRecordCommandsFollowTheGridOrNumberEditLastFocused)
{
    FTest->Show();
    // The data source is a member of TDataSetAction and not of the plain action, so the cast goes
    // one type further.
    auto* next = dynamic_cast<TDataSetAction*>(WindowAction("DataSetNext1"));
    ASSERT_NE(next, nullptr);
    auto* numberEdit =
        static_cast<TWinControl*>(FTest->FindComponent(QStringLiteral("DBSamochodT")));
    auto* nameEdit = static_cast<TWinControl*>(FTest->FindComponent(QStringLiteral("ENameTable")));
    // The order of the steps carries the test. The points grid is focused again before the name
    // edit, because only then does keeping the points source differ from switching to the
    // programs. The number edit does switch, and copy and paste are off in both edits.
    const struct {
        TWinControl* Focus;
        TDataSource* Source;
        bool CopyEnabled;
    } steps[] = {
        {FTest->DBTestPoint, DM->DSTestPoint, true}, {numberEdit, DM->DSTest, false},
        {FTest->DBTestPoint, DM->DSTestPoint, true}, {nameEdit, DM->DSTestPoint, false},
        {FTest->DBTest, DM->DSTest, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Focus->GetName().toStdString());
        step.Focus->SetFocus();
        EXPECT_EQ(next->GetDataSource(), step.Source);
        EXPECT_EQ(FTest->Acopy->GetEnabled(), step.CopyEnabled);
        EXPECT_EQ(FTest->APaste->GetEnabled(), step.CopyEnabled);
    }
    // Shows the effect of the source on a real move: from point 1 the command goes to point 2.
    FTest->DBTestPoint->SetFocus();
    GoToPoint(1);
    next->Execute();
    EXPECT_EQ(DM->ADOTestPoint->FieldByName(QStringLiteral("PNumPoint1"))->GetAsInteger(), 2);
}

// Ctrl+C and Ctrl+V in the program's name act on its text, though the window's point commands
// have those keys and a grid just enabled them; in the points grid the keys copy and paste points.
TEST_F(ProgramEditorTest, CopyAndPasteKeysActOnTheTextOfAnEditAndOnThePointsInTheirGrid)
{
    FTest->Show();
    auto* nameEdit = static_cast<TDBEditEh*>(FTest->FindComponent(QStringLiteral("ENameTable")));
    ASSERT_NE(nameEdit, nullptr);
    GoToProgram(QStringLiteral("Поверка 1ф"));
    const int points = DM->ADOTestPoint->GetRecordCount();
    const QString name = nameEdit->GetText();
    // Both grids are tried because each enables the point commands when it gets the focus, and the
    // edit takes the focus directly from it.
    for (TWinControl* before :
         std::initializer_list<TWinControl*>{FTest->DBTest, FTest->DBTestPoint}) {
        SCOPED_TRACE(before->GetName().toStdString());
        before->SetFocus();
        nameEdit->SetFocus();
        nameEdit->SelectAll();
        // A known text goes onto the clipboard first, so finding the name there later proves that
        // the key copied it.
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
        PressKey(nameEdit->Host(), Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), name);
        EXPECT_EQ(DM->RxCopy->GetRecordCount(), 0) << "no point copied";
        // With the caret at the start and nothing selected, the paste adds the name to itself. A
        // selection left in place would be replaced by the same text and hide whether anything was
        // pasted.
        nameEdit->SetSelStart(0);
        nameEdit->SetSelLength(0);
        PressKey(nameEdit->Host(), Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
        EXPECT_EQ(nameEdit->GetText(), name + name);
        EXPECT_EQ(DM->ADOTestPoint->GetRecordCount(), points) << "no point pasted";
        // Discards the doubled name, so the second round starts from the stored one.
        DM->ADOTest->Cancel();
    }
    FTest->DBTestPoint->SetFocus();
    SelectPoints({1, 2});
    PressKey(FTest->DBTestPoint->Host(), Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier);
    EXPECT_EQ(DM->RxCopy->GetRecordCount(), 2);
    PressKey(FTest->DBTestPoint->Host(), Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(DM->ADOTestPoint->GetRecordCount(), points + 2);
}

TEST_F(ProgramEditorTest, LeavingThePointsGridStoresAnEditedPointButNotANewOne)
{
    FTest->Show();
    auto* nameEdit = static_cast<TWinControl*>(FTest->FindComponent(QStringLiteral("ENameTable")));
    GoToProgram(QStringLiteral("Поверка 1ф"));
    FTest->DBTestPoint->SetFocus();
    GoToPoint(2);
    // Goes through the dataset and not the cell, so that a changed record is pending at the moment
    // the focus leaves.
    DM->ADOTestPoint->Edit();
    DM->ADOTestPoint->FieldByName(QStringLiteral("PTimeS"))->SetAsInteger(77);
    nameEdit->SetFocus();
    EXPECT_EQ(DM->ADOTestPoint->GetState(), dsBrowse);
    EXPECT_EQ(StoredColumn(QStringLiteral(
                  "select PTimeS as V from TTestPoint where PSecIndex=1 and PNumPoint1=2")),
              QStringList{"77"});

    FTest->DBTestPoint->SetFocus();
    // A new point with a value entered stays in insert when the focus goes: it is neither stored
    // nor thrown away until the test cancels it.
    DM->ADOTestPoint->Insert();
    DM->ADOTestPoint->FieldByName(QStringLiteral("PTimeS"))->SetAsInteger(5);
    nameEdit->SetFocus();
    EXPECT_EQ(DM->ADOTestPoint->GetState(), dsInsert);
    DM->ADOTestPoint->Cancel();

    // A point appended and never touched goes when a click takes the focus to an edit of the
    // program, another dataset than the points'.
    const QStringList before = StoredPointNumbers(1);
    FTest->DBTestPoint->SetFocus();
    DM->ADOTestPoint->Append();
    // Here a mouse click moves the focus, unlike the SetFocus calls above, and the appended point
    // has no value entered. It must vanish, leaving the stored points and the dataset's count as
    // they were.
    ClickDeepestAt(nameEdit->Host(), QPoint(5, 5));
    EXPECT_TRUE(nameEdit->Focused());
    EXPECT_EQ(DM->ADOTestPoint->GetState(), dsBrowse);
    EXPECT_EQ(DM->ADOTestPoint->GetRecordCount(), before.size());
    EXPECT_EQ(StoredPointNumbers(1), before);
}

TEST_F(ProgramEditorTest, DeletingProgramsKeepsTheUsedOneAndTakesTheOthersPointsAlong)
{
    // Frees the second program by removing the runs that point to it. The first stays in use and
    // the added one has no runs, so the delete meets one used and two free programs.
    ExecuteAndRefresh(QStringLiteral("delete from TMeasure where PPointerTest=2"));
    AddProgram(QStringLiteral("free"), 0, 0, {1, 2, 3});
    FTest->Show();
    FTest->DBTest->SetFocus();
    FTest->DBTest->Selection()->SelectAll();
    TDialogScript dialogs;
    // One question covers the whole selection, followed by one refusal for the used program.
    dialogs.Answer(mrYes).Answer(mrOk);
    WindowAction("ADelete")->Execute();
    ASSERT_EQ(dialogs.Calls().size(), 2);
    EXPECT_EQ(dialogs.Calls()[1].Text, ProgramRefusalText);
    EXPECT_EQ(StoredColumn(QStringLiteral("select PNameTable as V from TTest")),
              QStringList{"Поверка 1ф"});
    // Looks for points of programs that are gone: key 1 alone may be left.
    EXPECT_EQ(StoredColumn(QStringLiteral("select distinct PSecIndex as V from TTestPoint")),
              QStringList{"1"});
    EXPECT_EQ(StoredPointNumbers(1).size(), 6);
    EXPECT_EQ(DM->ADOTest->GetRecordCount(), 1);
}

// An error of the engine stops the delete at that program, which keeps its points; the programs
// deleted before it stay deleted.
TEST_F(ProgramEditorTest, AnEngineErrorStopsTheDeleteAtTheProgramItFailsOn)
{
    // With no runs left the usage check refuses nothing, and the trigger is the only thing that
    // can stop the delete.
    ExecuteAndRefresh(QStringLiteral("delete from TMeasure"));
    const int kept = AddProgram(QStringLiteral("kept"), 0, 0, {1, 2});
    AddProgram(QStringLiteral("after"), 0, 0, {1});
    ExecuteAndRefresh(QStringLiteral(
        "create trigger KeepProgram before delete on TTest when OLD.PNameTable = 'kept' "
        "begin select raise(abort, 'program kept'); end"));
    FTest->Show();
    FTest->DBTest->SetFocus();
    FTest->DBTest->Selection()->SelectAll();
    TDialogScript dialogs;
    dialogs.Answer(mrYes);
    // Stays empty if nothing is thrown, and then the check of the text fails.
    QString error;
    try {
        WindowAction("ADelete")->Execute();
    } catch (const Exception& E) {
        error = E.Message();
    }
    EXPECT_TRUE(error.contains(QStringLiteral("program kept"))) << error.toStdString();
    // The demo's programs come before "kept" and are gone, while "after" was not reached although
    // nothing protects it.
    EXPECT_EQ(StoredColumn(QStringLiteral("select PNameTable as V from TTest order by PIndex")),
              (QStringList{"kept", "after"}));
    EXPECT_EQ(StoredPointNumbers(kept), (QStringList{"1:1", "2:2"}));
    // The two points of "kept" and the one of "after" make 3, so the points of the deleted
    // programs went with them.
    EXPECT_EQ(StoredColumn(QStringLiteral("select count(*) as V from TTestPoint")),
              QStringList{"3"});
    EXPECT_FALSE(DM->ADOConnectionLT001->GetInTransaction());
}

// Nothing refers to points: the point whose key equals a used program's key goes like any other.
TEST_F(ProgramEditorTest, DeletingPointsAsksNoUsageAndRenumbersTheRest)
{
    FTest->Show();
    GoToProgram(QStringLiteral("Поверка 1ф"));
    FTest->DBTestPoint->SetFocus();
    SelectPoints({1, 4});
    TDialogScript dialogs;
    dialogs.Answer(mrYes);
    WindowAction("ADelete")->Execute();
    // A single call means the question alone, with no refusal after it.
    EXPECT_EQ(dialogs.Calls().size(), 1);
    // The numbers the operator sees keep their gaps, and only the order is closed up: without 1
    // and 4, point 2 becomes first and point 5 third.
    EXPECT_EQ(StoredPointNumbers(1), (QStringList{"2:1", "3:2", "5:3", "6:4"}));
    EXPECT_EQ(DM->ADOTestPoint->GetRecordCount(), 4);
}

} // namespace
