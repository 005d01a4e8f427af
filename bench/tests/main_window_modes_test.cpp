/*
 * Drives the main window and the test window together over a copy of the demo database, calling
 * actions and event handlers the way an operator's clicks and keys would. The installation's
 * status byte goes to the session, which labels both windows and enables the work modes; a work
 * mode then captures the chosen type and places and shows the test window. Other tests cover the
 * warm-up edits, the refresh after changes made by another connection, and the start of the
 * archive program. The datasets have one current row shared by windows and tests, so the helpers
 * that search the types also move what the windows are showing.
 */
#include "bench/bench_program.h"
#include "bench/data_module.h"
#include "bench/main_window.h"
#include "bench/records/settings.h"
#include "bench/run_window.h"
#include "bench/tests/bench_program_fixture.h"

#include "editors/db_check_box.h"
#include "editors/db_number_edit.h"
#include "grid/grid_unit.h"
#include "platform/db/ado_command.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/menus.h"
#include "platform/forms/pages.h"
#include "platform/forms/std_labels.h"
#include "platform/winapi/registry.h"
#include "testing/forms_fixture.h"
#include "testing/pseudo_terminal_pair.h"
#include "tools/dbtool/database_file.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

namespace {

using namespace bench;
using bench::test_support::ChoosePickerKey;
using bench::test_support::PickerKey;

// The bench program's windows over a copy of the demo database in the current directory, with
// "Com 1" on a pseudo-terminal.
class MainWindowModesTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        ASSERT_TRUE(FLine.IsOpen());
        // The port name is mapped before any window or session exists, so whatever opens "Com1"
        // from then on reaches the pseudo-terminal.
        FLine.MapPort(QStringLiteral("Com1"));
        ASSERT_TRUE(FDir.isValid());
        FSavedDir = QDir::currentPath();
        QDir::setCurrent(FDir.path());
        dbtool::CreateDatabaseFile(FDir.path(), dbtool::DatabaseContent::Demo);
        // The classes are registered before the first form is created below.
        RegisterBenchClasses();
        // The test window's grid paints with the grid unit's images, as in the program; an
        // earlier test may have ended the unit (the program's teardown does).
        StartGridUnit();
        // The data module and the session come before the windows, which show the module's
        // datasets. TearDown frees the windows before either of them, so no control outlives the
        // dataset it is bound to.
        DM = new TDM(Application);
        Session = new TBenchSession;
        FMain = new TFMain(Application);
        FMain->AfterConstruction();
        FTest = new TFTest(Application);
        FTest->AfterConstruction();
        // Handles the messages left by creating the windows, so each test starts from a settled
        // state.
        Pump();
    }
    void TearDown() override
    {
        FTest->FreeForm();
        FMain->FreeForm();
        delete DM;
        // The pointers are cleared so that nothing running between two tests finds a freed window.
        FTest = nullptr;
        FMain = nullptr;
        delete Session;
        Session = nullptr;
        DM = nullptr;
        EndGridUnit();
        QDir::setCurrent(FSavedDir);
        FormsTest::TearDown();
    }

    TDataSet* Types() { return DM->ADOTipStend1; }
    // Reads from the current row, so the result depends on the last search or choice made in the
    // types dataset.
    TField* TypeField(const char* Name) { return Types()->FieldByName(QString::fromLatin1(Name)); }
    // The PIndex of the first type of this kind (1 meter, 2 transducer).
    int TypeOfKind(int Instrument)
    {
        // Leaves the dataset on the row it found; callers that need another current type have to
        // choose it afterwards.
        for (Types()->First(); !Types()->GetEof(); Types()->Next())
            if (TypeField("PInstrument")->GetAsInteger() == Instrument)
                return TypeField("PIndex")->GetAsInteger();
        // Adds a failure without stopping the test and returns 0, a key meant to match no type.
        ADD_FAILURE() << "no type of kind " << Instrument;
        return 0;
    }
    // The operator picks the type from the list.
    void ChooseType(int Key)
    {
        // A failed ASSERT only leaves this helper, not the test that called it; the failure is
        // still recorded.
        ASSERT_TRUE(ChoosePickerKey(FMain->DBTipF, Key));
        // Setting the key alone is not a choice: the handler of the closing list does the work
        // that follows one, and true tells it that the choice was accepted.
        FMain->DBTipF->FOnCloseUp(FMain->DBTipF, true);
    }
    void TickPlaces(bool One, bool Two, bool Three)
    {
        // Indexes 0 to 2 end up in Use1 to Use3 of the run once a work mode starts.
        FMain->CBUseCh->SetChecked(0, One);
        FMain->CBUseCh->SetChecked(1, Two);
        FMain->CBUseCh->SetChecked(2, Three);
    }

    PseudoTerminalPair FLine;
    QTemporaryDir FDir;
    QString FSavedDir;
};

TEST_F(MainWindowModesTest, TheStatusByteSetsTheModeAndEnablesTheWorkModes)
{
    // Nothing has reported a status byte yet, so no work mode may be offered.
    for (TAction* mode : {FMain->AHand, FMain->AAutoRegul, FMain->AAutoMistake})
        EXPECT_FALSE(mode->GetEnabled()) << "no test without a link";
    EXPECT_FALSE(FMain->MCheck->GetEnabled());

    // The four statuses 0 to 3 share this label.
    const QString newReactive = QStringLiteral("Режим: Новый реактивный - 3х. проводный  ");
    struct Case {
        int Status;
        QString Label;
        int Reactive;
        int Wiring;
        bool Fictive;
    };
    // Ordered so that every row changes the fictive boxes from the row before.
    const Case cases[] = {
        {0x07, QStringLiteral("Режим: Активный - 4х. проводный  "), 0, 1, false},
        {0x06, QStringLiteral("Режим: Активный - 3х. проводный  "), 0, 0, true},
        {0x05, QStringLiteral("Режим: Реактивный - 4х. проводный  "), 1, 1, false},
        {0x00, newReactive, 1, 2, true},
        {0x04, QStringLiteral("Режим: Реактивный - 3х. проводный  "), 1, 0, false},
        {0x03, newReactive, 1, 2, true},
        {0x01, newReactive, 1, 2, true},
        {0x02, newReactive, 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Status);
        // Both boxes are ticked first, so finding one cleared below proves that the mode cleared
        // it and not merely that it was never ticked.
        for (TDBCheckBoxEh* box : {FTest->DBFictive, FTest->DBFictiveA})
            box->SetChecked(true);
        Session->ShowInstallationMode(char(c.Status));
        // One call on the session has to update both windows.
        EXPECT_EQ(FMain->Lmode->GetCaption(), c.Label);
        EXPECT_EQ(FTest->Lmode->GetCaption(), c.Label);
        EXPECT_EQ(Session->InstallationMode().Reactive, c.Reactive != 0);
        EXPECT_EQ(int(Session->InstallationMode().Wiring), c.Wiring);
        for (TDBCheckBoxEh* box : {FTest->DBFictive, FTest->DBFictiveA}) {
            EXPECT_EQ(box->GetEnabled(), c.Fictive) << box->GetName().toStdString();
            EXPECT_EQ(box->GetChecked(), c.Fictive) << box->GetName().toStdString();
        }
        for (TAction* mode : {FMain->AHand, FMain->AAutoRegul, FMain->AAutoMistake})
            EXPECT_TRUE(mode->GetEnabled());
        EXPECT_TRUE(FMain->MCheck->GetEnabled());
    }
}

TEST_F(MainWindowModesTest, AWorkModeNeedsAPlaceAndATypeThenCapturesTheType)
{
    // The work mode actions stay disabled until a status is known.
    Session->ShowInstallationMode(0x07);
    const int meter = TypeOfKind(1);
    struct Case {
        const char* Name;
        TAction* Action;
        bool Place;
        bool Type;
        QString Refusal;
        int WorkMode;
    };
    // A refused start leaves work mode 0. The accepted ones give 1, 2 and 3, and each case goes
    // through the same steps below.
    const Case cases[] = {
        {"no place", FMain->AHand, false, true, QStringLiteral("Нет выбранных каналов!"), 0},
        {"no type", FMain->AAutoMistake, true, false,
         QStringLiteral("Необходимо выбрать тип счетчика!"), 0},
        {"regulation", FMain->AAutoRegul, true, true, QString(), 1},
        {"verification", FMain->AAutoMistake, true, true, QString(), 2},
        {"hand", FMain->AHand, true, true, QString(), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Undoes the previous case: a mode, a visible window or a maximized one left over would
        // make the checks below pass or fail for the wrong reason.
        Session->SetWorkMode(NoWorkMode);
        FTest->Hide();
        FTest->SetWindowState(wsNormal);
        // Place 1 stays unticked even in the accepted cases, so the expected flags 0, 1, 1 would
        // show up a mix-up of the order.
        TickPlaces(false, c.Place, c.Place);
        if (c.Type)
            ChooseType(meter);
        else
            FMain->DBTipF->SetValue(Variant::Null());
        TDialogScript dialogs;
        // An answer is queued only for the cases that are refused; the count of calls below then
        // also catches a message where none belongs.
        if (!c.Refusal.isEmpty())
            dialogs.Answer(mrOk);
        // Execute returns true for a refusal too: it tells that the action was handled, not that
        // the mode started.
        EXPECT_TRUE(c.Action->Execute());
        Pump();
        ASSERT_EQ(dialogs.Calls().size(), c.Refusal.isEmpty() ? 0 : 1);
        if (!c.Refusal.isEmpty()) {
            EXPECT_EQ(dialogs.Calls()[0].Text, c.Refusal);
        }
        EXPECT_EQ(Session->WorkMode(), c.WorkMode);
        EXPECT_EQ(FTest->GetVisible(), c.WorkMode != 0);
        // Of the three modes only verification, number 2, maximizes the test window.
        EXPECT_EQ(FTest->GetWindowState() == wsMaximized, c.WorkMode == 2);
        if (c.WorkMode == 0)
            continue;
        // The types dataset still stands on the chosen meter, so its current row supplies the
        // expected values of the capture.
        EXPECT_EQ(Session->Run.TipIndex, meter);
        EXPECT_EQ(Session->Run.TipName, TypeField("PTip")->GetAsString());
        EXPECT_EQ(Session->Run.Inom, TypeField("PInom")->GetAsFloat());
        EXPECT_EQ(Session->Run.Imax, TypeField("PImax")->GetAsFloat());
        EXPECT_EQ(Session->Run.ReductRate, TypeField("PReductRate")->GetAsFloat());
        EXPECT_EQ(Session->Run.Instrument, 1);
        EXPECT_EQ(std::make_tuple(Session->Run.Use1, Session->Run.Use2, Session->Run.Use3),
                  std::make_tuple(0, 1, 1));
    }

    // The captured type stays for the test, whatever is chosen meanwhile.
    const QString captured = Session->Run.TipName;
    ChooseType(TypeOfKind(2));
    // Makes sure that the current row really moved to another type; otherwise the unchanged
    // capture below would prove nothing.
    EXPECT_NE(TypeField("PTip")->GetAsString(), captured);
    EXPECT_EQ(Session->Run.TipName, captured);
    EXPECT_EQ(Session->Run.TipIndex, meter);
    EXPECT_EQ(Session->Run.Instrument, 1);
}

// With the test window open, the operator switches the work mode from the main window: whatever
// kind the previous mode had checked, the new mode leaves one it offers checked, so "Пуск" never
// runs a kind greyed out.
TEST_F(MainWindowModesTest, ASwitchOfTheWorkModeLeavesAnOfferedKindChecked)
{
    Session->ShowInstallationMode(0x07);
    ChooseType(TypeOfKind(1));
    TickPlaces(true, false, false);
    // The list is walked twice, once as the mode to leave and once as the mode to enter, which
    // gives nine pairs with each mode also switched to itself.
    const std::array<std::pair<const char*, TAction*>, 3> modes{
        std::pair{"regulation", FMain->AAutoRegul}, std::pair{"verification", FMain->AAutoMistake},
        std::pair{"hand", FMain->AHand}};
    const std::array<TRadioButton*, 5> kinds{FTest->RBPower, FTest->RBMeasureCH, FTest->RBMeasureP,
                                             FTest->RBKalib, FTest->RBEnergy};
    for (const auto& [fromName, from] : modes) {
        for (const auto& [toName, to] : modes) {
            for (size_t kind = 0; kind < kinds.size(); ++kind) {
                // Entered anew for every kind, because the previous round ended in the other mode.
                ASSERT_TRUE(from->Execute());
                Pump();
                ASSERT_TRUE(FTest->GetVisible());
                // The operator can't check a kind that the first mode greys out, so such a start
                // is not tried.
                if (!kinds[kind]->GetEnabled())
                    continue;
                kinds[kind]->SetChecked(true);
                SCOPED_TRACE(std::string(fromName) + " kind " + std::to_string(kind) + " -> " +
                             toName);
                ASSERT_TRUE(to->Execute());
                Pump();
                int checked = 0;
                for (TRadioButton* button : kinds) {
                    // Counts over all five buttons: none checked is as wrong as two, and the one
                    // that is checked must also be enabled.
                    checked += button->GetChecked() ? 1 : 0;
                    if (button->GetChecked()) {
                        EXPECT_TRUE(button->GetEnabled());
                    }
                }
                EXPECT_EQ(checked, 1);
                // Choosing the same mode again must not replace the operator's kind with a default
                // one.
                if (to == from) {
                    EXPECT_TRUE(kinds[kind]->GetChecked()) << "an offered kind stays";
                }
            }
        }
    }
}

TEST_F(MainWindowModesTest, TheCloseUpsStoreTheTypeAndTheTest)
{
    const int meter = TypeOfKind(1);
    ChooseType(meter);
    // Takes the key of the last test from the dataset itself, so nothing here depends on the demo
    // database's numbering.
    DM->ADOTest1->Last();
    const int lastTest = DM->ADOTest1->FieldByName(QStringLiteral("PIndex"))->GetAsInteger();
    ASSERT_TRUE(ChoosePickerKey(FMain->DBLTest, lastTest));
    FMain->DBLTest->FOnCloseUp(FMain->DBLTest, true);
    // Reads the settings back through the main window's Ini, so the check covers what the two
    // handlers wrote and not what the lists display.
    const TStendSettings stored = ReadStendSettings(*FMain->Ini());
    EXPECT_EQ(stored.Tipf, meter);
    EXPECT_EQ(stored.Test, lastTest);
}

TEST_F(MainWindowModesTest, TheTypeCannotBeClearedFromTheKeyboard)
{
    // The handlers take the key by reference and swallow it by setting it to null, or to 0 for a
    // key code. The letter and the arrow show that other keys pass through unchanged.
    QChar backspace(VK_BACK);
    FMain->DBTipF->FOnKeyPress(FMain->DBTipF, backspace);
    EXPECT_TRUE(backspace.isNull());
    QChar letter(u'a');
    FMain->DBTipF->FOnKeyPress(FMain->DBTipF, letter);
    EXPECT_EQ(letter, QChar(u'a'));
    WORD del = VK_DELETE;
    FMain->DBTipF->FOnKeyDown(FMain->DBTipF, del, {});
    EXPECT_EQ(del, 0);
    WORD down = VK_DOWN;
    FMain->DBTipF->FOnKeyDown(FMain->DBTipF, down, {});
    EXPECT_EQ(down, VK_DOWN);
}

TEST_F(MainWindowModesTest, ATransducerHasNoWarmUp)
{
    ChooseType(TypeOfKind(1));
    FMain->CBProgon->SetChecked(true);
    // Setting the tick in code does not fire the mouse handler, so it is called here as a click
    // would do; it posts the row, which is why the dataset is back in browse state below.
    FMain->CBProgon->FOnMouseUp(FMain->CBProgon, mbLeft, {}, 1, 1);
    EXPECT_TRUE(FMain->CBProgon->GetEnabled());
    EXPECT_TRUE(FMain->DBTimeSProg->GetEnabled());
    EXPECT_EQ(DM->ADOHand->GetState(), dsBrowse) << "the tick is stored at once";

    // A transducer has to clear the tick as well as disable the box, or a warm-up ticked for a
    // meter would stay in force out of the operator's reach.
    ChooseType(TypeOfKind(2));
    EXPECT_FALSE(FMain->CBProgon->GetEnabled());
    EXPECT_FALSE(FMain->CBProgon->GetChecked());
    EXPECT_EQ(FMain->Notebook1->GetPageIndex(), 1);
    for (TDBNumberEditEh* edit : {FMain->DBTimeSProg, FMain->DBperUProg, FMain->DBPerIProg})
        EXPECT_FALSE(edit->GetEnabled()) << edit->GetName().toStdString();

    ChooseType(TypeOfKind(1));
    EXPECT_TRUE(FMain->CBProgon->GetEnabled());
    EXPECT_EQ(FMain->Notebook1->GetPageIndex(), 0);
}

TEST_F(MainWindowModesTest, AWarmUpCurrentAboveTheTypesLargestTurnsLightRed)
{
    ChooseType(TypeOfKind(1));
    // The nominal and largest currents are changed in an edit that is never posted; Cancel at the
    // end throws the changes away.
    Types()->Edit();
    TypeField("PInom")->SetAsFloat(5);
    const TColor lightRed = TColor(0xD7D7FF);
    struct Case {
        double Imax;
        double Percent;
        TColor Color;
    };
    // The current is the nominal 5 A times the percentage: 160 % is exactly 8 A and still allowed,
    // 170 % is 8.5 A and too much. The last case depends on the one before it, since without a
    // largest current the colour is left as it was.
    const Case cases[] = {
        {8, 200, lightRed}, // 10 A > 8 A
        {8, 160, clWhite},  // 8 A is not beyond
        {8, 170, lightRed},
        {0, 100, lightRed}, // no largest current: the colour stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Percent);
        TypeField("PImax")->SetAsFloat(c.Imax);
        FMain->DBPerIProg->SetValue(c.Percent);
        // The handler is called directly so that each case is judged after both the limit and the
        // percentage are in place.
        FMain->DBPerIProg->FOnChange(FMain->DBPerIProg);
        EXPECT_EQ(FMain->DBPerIProg->GetColor(), c.Color);
    }
    Types()->Cancel();
}

TEST_F(MainWindowModesTest, LeavingAnEmptiedWarmUpEditStoresZero)
{
    // An empty Variant is what an edit holds when the operator deletes its text. Changing the
    // edits puts the dataset into edit state, as checked next.
    for (TDBNumberEditEh* edit : {FMain->DBTimeSProg, FMain->DBperUProg, FMain->DBPerIProg})
        edit->SetValue(Variant());
    ASSERT_EQ(DM->ADOHand->GetState(), dsEdit);
    // Only the time edit's exit handler runs, yet all three fields must be filled afterwards, so
    // leaving one edit takes care of the other two as well.
    FMain->DBTimeSProg->FOnExit(FMain->DBTimeSProg);
    EXPECT_EQ(DM->ADOHand->GetState(), dsBrowse);
    EXPECT_EQ(FMain->DBTimeSProg->GetValue().AsDouble(), 0.0);
    EXPECT_EQ(DM->ADOHand->FieldByName(QStringLiteral("PTimeSProgon"))->GetAsFloat(), 0.0);
    // The percentages keep within their edits' ranges.
    for (const char* field : {"PTimeSProgon", "PPerUProgon", "PPerIProgon"})
        EXPECT_FALSE(DM->ADOHand->FieldByName(QString::fromLatin1(field))->IsNull()) << field;
}

TEST_F(MainWindowModesTest, RefreshShowsOtherConnectionsTypesAndKeepsTheWarmUpInEdit)
{
    const int meter = TypeOfKind(1);
    ChooseType(meter);
    // Taken before the insert, as the base for both checks: unchanged when the refresh is ignored,
    // one more when it runs.
    const int typesBefore = DM->ADOTipStend1->GetRecordCount();

    // The archive program adds a type through its own connection.
    TADOConnection other(nullptr);
    other.SetLoginPrompt(false);
    // The same connection string leads to the same database, but the row arrives past the datasets
    // of the main window, which can't know of it until they are refreshed.
    other.SetConnectionString(DM->ADOConnection1->GetConnectionString());
    other.Open();
    TADOCommand insert(nullptr);
    insert.SetConnection(&other);
    insert.SetCommandText(QStringLiteral("INSERT INTO TTip (PTip, PUnom, PInom, PImax, "
                                         "PInstrument) VALUES ('НОВЫЙ', 220, 5, 60, 1)"));
    insert.Execute();
    other.Close();

    // A warm-up value typed but not yet stored.
    FMain->DBperUProg->SetValue(77);
    // The value 77 must still be pending here, or the test would not show that a refresh keeps
    // unsaved input.
    ASSERT_EQ(DM->ADOHand->GetState(), dsEdit);

    // Ignored while a test window mode is active.
    Session->SetWorkMode(Regulation);
    // The action still returns true while a mode is active; that it did nothing shows in the
    // unchanged row count and edit state.
    EXPECT_TRUE(FMain->ARefr->Execute());
    EXPECT_EQ(DM->ADOTipStend1->GetRecordCount(), typesBefore);
    EXPECT_EQ(DM->ADOHand->GetState(), dsEdit);

    Session->SetWorkMode(NoWorkMode);
    EXPECT_TRUE(FMain->ARefr->Execute());
    EXPECT_EQ(DM->ADOTipStend1->GetRecordCount(), typesBefore + 1);
    // Lookup gives Null when no row matches, so this finds the new type without moving the current
    // row.
    EXPECT_FALSE(DM->ADOTipStend1
                     ->Lookup(QStringLiteral("PTip"), Variant(QStringLiteral("НОВЫЙ")),
                              QStringLiteral("PIndex"))
                     .IsNull());
    // The refresh must bring back both the key in the list and the dataset's current row, since
    // the capture of a work mode reads its values from that row.
    EXPECT_EQ(PickerKey(FMain->DBTipF), meter);
    EXPECT_EQ(TypeField("PIndex")->GetAsInteger(), meter);
    EXPECT_TRUE(DM->ADOHand->GetActive());
    // The typed 77 has survived the refresh.
    EXPECT_EQ(DM->ADOHand->FieldByName(QStringLiteral("PPerUProgon"))->GetAsFloat(), 77.0);
    // The property belongs to the recordset and not to the dataset, so it is checked again after
    // the refresh.
    EXPECT_EQ(
        DM->ADOTipStend1->GetRecordset()->GetProperty(QStringLiteral("Update Resync")).AsInteger(),
        15);
}

TEST_F(MainWindowModesTest, RefreshEmptiesTheBoxOfATypeDeletedMeanwhile)
{
    const int meter = TypeOfKind(1);
    ChooseType(meter);
    // Deletes by SQL, so the list and the dataset still hold the chosen type until the refresh.
    DM->ADOCommand1->SetCommandText(
        QStringLiteral("DELETE FROM TTip WHERE PIndex = %1").arg(meter));
    DM->ADOCommand1->Execute();
    EXPECT_TRUE(FMain->ARefr->Execute());
    EXPECT_EQ(FMain->DBTipF->GetText(), QString());
    // PickerKey gives 0 for an empty box, so both the text and the key behind it are gone.
    EXPECT_EQ(PickerKey(FMain->DBTipF), 0);
}

TEST_F(MainWindowModesTest, TheDatabaseCommandStartsTheArchiveProgramFromTheStartFolder)
{
    const QString program = QDir(FMain->StartDir).filePath(QStringLiteral("BaseLT5192M"));
    const QString marker = QDir(FMain->StartDir).filePath(QStringLiteral("started"));
    {
        // The inner block ends this script before the next one is created, so the answer meant for
        // the missing file can't serve the second start.
        TDialogScript dialogs;
        dialogs.Answer(mrOk);
        EXPECT_TRUE(FMain->ABase->Execute());
        ASSERT_EQ(dialogs.Calls().size(), 1);
        // The message names the full path, which shows that the program is looked for in the start
        // folder.
        EXPECT_EQ(dialogs.Calls()[0].Text, QStringLiteral("Не найден файл ") + program);
    }

    QFile stub(program);
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write(QStringLiteral("#!/bin/sh\npwd > '%1'\n").arg(marker).toUtf8());
    stub.close();
    // Without the execute permission the system would refuse to start the script.
    stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TDialogScript dialogs; // nothing is asked
    EXPECT_TRUE(FMain->ABase->Execute());
    // The program runs on its own after Execute returns, so the test polls for the marker every 20
    // ms and gives up after 5 seconds.
    const QDeadlineTimer deadline(5000);
    while (!QFile::exists(marker) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile written(marker);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Trimming removes the line end that pwd writes, and comparing as QDir ignores differences in
    // how the same path is spelled.
    EXPECT_EQ(QDir(QString::fromLocal8Bit(written.readAll()).trimmed()), QDir(FMain->StartDir));
}

// With the archive program built, "База данных" starts it in the start folder, where it opens the
// bench's database: it runs until it is asked to close.
TEST_F(MainWindowModesTest, TheDatabaseCommandStartsTheBuiltArchiveProgram)
{
    const QString start = FMain->StartDir;
    // A link is enough to make the program appear in the start folder, and its process can still
    // be recognized by the real file behind it.
    ASSERT_TRUE(QFile::link(QStringLiteral(BASE_LT5192M_PROGRAM),
                            QDir(start).filePath(QStringLiteral("BaseLT5192M"))));
    QTemporaryDir runtime;
    QTemporaryDir config;
    ASSERT_TRUE(runtime.isValid() && config.isValid());
    // The archive takes the environment it is started with: a runtime and settings folder of
    // the test's own, no screen.
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    TDialogScript dialogs; // nothing is asked
    const bool started = FMain->ABase->Execute();
    // Restored as soon as the child has its copy of the environment, and before the ASSERT, so a
    // failed start doesn't leave the changed folders to later tests.
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    ASSERT_TRUE(started);
    // It runs once it holds its single-copy lock; its process is found by its program and folder.
    const QString lock = runtime.filePath(QStringLiteral("База данных ЛТ5192М.lock"));
    // The entry under /proc leads to the real file and not to the link, so the path to compare
    // with is resolved in the same way.
    const QString program = QFileInfo(QStringLiteral(BASE_LT5192M_PROGRAM)).canonicalFilePath();
    qint64 archive = 0;
    const QDeadlineTimer deadline(20000);
    while (!archive && !deadline.hasExpired()) {
        QThread::msleep(50);
        if (!QFile::exists(lock))
            continue;
        // Goes through every directory in /proc; those that are no process have no exe entry and
        // match nothing. Program and working directory must both fit, so a copy started elsewhere
        // is not mistaken for this one.
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
            if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == program &&
                QDir(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).canonicalFilePath()) ==
                    QDir(start))
                archive = pid.toLongLong();
    }
    // Stops the test here, because a process number of 0 passed to kill would signal the test's
    // own process group.
    ASSERT_NE(archive, 0) << "the archive program did not start";
    // Still running after a moment: it opened the database and shows its windows.
    QThread::msleep(500);
    // The entry stops resolving once the process has ended, so this catches an archive that
    // started and quit at once.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/proc/%1/exe").arg(archive)));
    ::kill(pid_t(archive), SIGTERM);
    // SIGTERM is only a request: the archive gets up to 20 seconds to close, and the last check
    // fails if it is still running then.
    const QDeadlineTimer closing(20000);
    while (QFileInfo::exists(QStringLiteral("/proc/%1/exe").arg(archive)) && !closing.hasExpired())
        QThread::msleep(50);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1/exe").arg(archive)));
}

} // namespace
