// The bench program's start, its main window's settings and ports, and its close, over a copy of
// the demo database and the installation simulator on a real pseudo-terminal.
#include "bench/data_module.h"
#include "bench/link/delay.h"
#include "bench/link/kind_sequences.h"
#include "bench/link/link_engine.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/link/serial_port_component.h"
#include "bench/main_window.h"
#include "bench/protocol_data_dialog.h"
#include "bench/records/settings.h"
#include "bench/run_window.h"
#include "bench/tests/bench_program_fixture.h"
#include "components/speed_form.h"
#include "components/toolbar_button.h"
#include "editors/db_combo_box.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/application.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/hint_window.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/menus.h"
#include "platform/forms/std_labels.h"
#include "platform/winapi/comm_devices.h"
#include "platform/winapi/fake/message_script.h"
#include "platform/winapi/registry.h"
#include "platform/winapi/screen_capture.h"
#include "platform/winapi/settings_store.h"
#include "platform/winapi/single_instance.h"
#include "platform/winapi/system_colors.h"
#include "testing/fast_installation_settings.h"
#include "testing/forms_fixture.h"
#include "tools/simulator/simulator_thread.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bench;
using namespace bench::test_support;

namespace {

TEST_F(BenchProgramTest, ANewUserStartsOnCom1WithEmptyBoxesAndNoPlace)
{
    // The database has to be there before CreateBenchWindows, which makes no window when the data
    // module fails.
    MakeDemoDatabase();
    // Started first because the windows open the port while they are being created, and a port
    // that cannot be opened brings up a box.
    StartSimulator({"Com1"});
    TDialogScript dialogs; // any dialog fails the test
    ASSERT_TRUE(CreateBenchWindows());
    EXPECT_TRUE(FMain->Mcom1->GetChecked());
    EXPECT_FALSE(FMain->MCom2->GetChecked());
    EXPECT_TRUE(Session->Port().Connected());
    // A key of 0 means that nothing is chosen.
    EXPECT_EQ(PickerKey(FMain->DBTipF), 0);
    EXPECT_EQ(PickerKey(FMain->DBLTest), 0);
    EXPECT_TRUE(FMain->DBTipF->ListActive());
    EXPECT_GT(DM->ADOTipStend1->GetRecordCount(), 0) << "the types are listed to choose from";
    for (int place = 0; place < 3; ++place)
        EXPECT_FALSE(FMain->CBUseCh->GetChecked(place)) << place;
    // No sequence has run, so Last still has its starting marks. The test of sequences at the end
    // expects the same LastI after a refused start.
    EXPECT_EQ(Session->Last.LastI, -1);
    EXPECT_EQ(Session->Last.LastKM, -2);
    EXPECT_EQ(FMain->StartDir, QDir::currentPath());
    EXPECT_TRUE(dialogs.Calls().isEmpty());
}

TEST_F(BenchProgramTest, StoredSettingsComeBackAndDeletedRowsLeaveTheBoxesEmpty)
{
    MakeDemoDatabase();
    StartSimulator({"Com2"});
    int tipKey = 0;
    int testKey = 0;
    {
        // A separate data module reads two real keys from the copy of the database and is gone at
        // the end of this block, before the program makes its own.
        TDM probe(nullptr);
        // The second row, so that a picker merely standing on the first row would not pass.
        tipKey = RowKey(probe.ADOTipStend1, 1);
        testKey = RowKey(probe.ADOTest1, 0);
    }
    struct Case {
        int Tipf, Test;
        bool TipShown, TestShown;
    };
    // In the second and third cases one key has no row. Its picker must come up empty while the
    // other keeps its choice, and no box may appear.
    for (const Case& c : {Case{tipKey, testKey, true, true}, Case{999999, testKey, false, true},
                          Case{tipKey, -5, true, false}}) {
        {
            TRegIniFile ini = Ini();
            // Port 2 with places 1 and 3 in use; the type and the test are written by calls of
            // their own.
            WriteStendPortAndPlaces(ini, TStendSettings{2, 0, 0, {true, false, true}});
            WriteStendType(ini, c.Tipf);
            WriteStendTest(ini, c.Test);
        }
        TDialogScript dialogs;
        ASSERT_TRUE(CreateBenchWindows());
        EXPECT_TRUE(FMain->MCom2->GetChecked());
        EXPECT_FALSE(FMain->Mcom1->GetChecked());
        EXPECT_TRUE(Session->Port().Connected()) << "Com2 is the simulator";
        EXPECT_EQ(PickerKey(FMain->DBTipF), c.TipShown ? c.Tipf : 0) << c.Tipf;
        EXPECT_EQ(PickerKey(FMain->DBLTest), c.TestShown ? c.Test : 0) << c.Test;
        // The table must stand on the stored type's row as well, not just the picker show it.
        if (c.TipShown) {
            EXPECT_EQ(DM->ADOTipStend1->FieldByName("PIndex")->GetAsInteger(), c.Tipf);
        }
        EXPECT_TRUE(FMain->CBUseCh->GetChecked(0));
        EXPECT_FALSE(FMain->CBUseCh->GetChecked(1));
        EXPECT_TRUE(FMain->CBUseCh->GetChecked(2));
        EXPECT_TRUE(dialogs.Calls().isEmpty());
        // The next turn has to create the windows afresh, because the settings are read at the
        // start.
        FreeBenchWindows();
    }
}

TEST_F(BenchProgramTest, AMissingDeviceIsRefusedOnceAndTheProgramGoesOn)
{
    MakeDemoDatabase();
    {
        TRegIniFile ini = Ini();
        // Com2 is stored as the port, but no simulator is started, so there is no device to open.
        WriteStendPortAndPlaces(ini, TStendSettings{2, 0, 0, {false, false, false}});
    }
    TDialogScript dialogs;
    dialogs.Answer(mrOk);
    ASSERT_TRUE(CreateBenchWindows());
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Calls()[0].Text, PortRefused);
    // The stored choice stays checked although its port did not open.
    EXPECT_TRUE(FMain->MCom2->GetChecked());
    EXPECT_FALSE(Session->Port().Connected());
    // No status came: the work modes wait for it.
    Delay(100);
    EXPECT_EQ(FMain->Lmode->GetCaption(), NoLink);
    EXPECT_FALSE(FMain->AHand->GetEnabled());
    EXPECT_FALSE(FMain->AAutoRegul->GetEnabled());
    EXPECT_FALSE(FMain->AAutoMistake->GetEnabled());
    EXPECT_FALSE(FMain->MCheck->GetEnabled());
}

TEST_F(BenchProgramTest, CloseWritesThePortAndThePlacesEveryTime)
{
    MakeDemoDatabase();
    StartSimulator({"Com1", "Com2"});
    struct Case {
        bool Com2;
        std::array<bool, 3> Places;
    };
    // The two Com1 cases go from all places to none, so both a set and a cleared mark have to be
    // written.
    for (const Case& c : {Case{true, {false, true, false}}, Case{false, {true, true, true}},
                          Case{false, {false, false, false}}}) {
        {
            TRegIniFile ini = Ini(); // the opposite of what the window will hold
            WriteStendPortAndPlaces(
                ini,
                TStendSettings{c.Com2 ? 1 : 2, 0, 0, {!c.Places[0], !c.Places[1], !c.Places[2]}});
        }
        TDialogScript dialogs;
        ASSERT_TRUE(CreateBenchWindows());
        (c.Com2 ? FMain->MCom2 : FMain->Mcom1)->Click();
        for (int place = 0; place < 3; ++place)
            FMain->CBUseCh->SetChecked(place, c.Places[place]);
        FMain->Close();
        // Read before the windows are freed, which shows that Close itself did the writing.
        TRegIniFile ini = Ini();
        const TStendSettings stored = ReadStendSettings(ini);
        EXPECT_EQ(stored.ComNo, c.Com2 ? 2 : 1);
        EXPECT_EQ(stored.Ch, c.Places);
        FreeBenchWindows();
        // Closing the main window ends the application, so the mark of that is taken back before
        // the next turn starts the program again.
        Application->ResetTerminated();
    }
}

TEST_F(BenchProgramTest, ADataModuleFailureShowsOneMessageAndMakesNoWindowAndSendsNothing)
{
    // No demo database is made here, which is what makes the data module fail. The simulator runs
    // all the same, so that a request sent by mistake would show in its log.
    StartSimulator({"Com1"});
    TDialogScript dialogs;
    dialogs.Answer(mrOk);
    EXPECT_FALSE(CreateBenchWindows());
    ASSERT_EQ(dialogs.Calls().size(), 1);
    // Only the fixed beginning is compared, as the reason follows it.
    EXPECT_TRUE(dialogs.Calls()[0].Text.startsWith(QLatin1String("You have lost data due to ")));
    EXPECT_EQ(FMain, nullptr);
    EXPECT_EQ(FTest, nullptr);
    // A request needs time to cross the pseudo-terminal, so an empty log proves something only
    // after a pause.
    Delay(200);
    EXPECT_TRUE(SimulatorLog().isEmpty());
}

TEST_F(BenchProgramTest, TheStatusRequestGoesOutOnceAndAgainOnlyWhenThePortChanges)
{
    MakeDemoDatabase();
    StartSimulator({"Com1", "Com2"});
    TDialogScript dialogs;
    ASSERT_TRUE(CreateBenchWindows());
    // ">" is the status request.
    const QList<QByteArray> once = {">"};
    ASSERT_TRUE(RunUntil([&] { return SimulatorLog() == once; }));
    ASSERT_TRUE(RunUntil([&] { return FMain->Lmode->GetCaption() == FourWire; }));
    EXPECT_TRUE(FMain->AHand->GetEnabled());
    EXPECT_TRUE(FMain->MCheck->GetEnabled());

    // A marker text: another status reply would overwrite it, so if it survives, none came.
    FMain->Lmode->SetCaption(QStringLiteral("kept"));
    FMain->Mcom1->Click(); // already open: nothing changes
    Delay(200);
    EXPECT_EQ(SimulatorLog(), once);
    EXPECT_EQ(FMain->Lmode->GetCaption(), QStringLiteral("kept"));

    FMain->MCom2->Click(); // re-opened: asks again
    EXPECT_TRUE(FMain->MCom2->GetChecked());
    EXPECT_FALSE(FMain->Mcom1->GetChecked());
    // One log serves both simulated ports, so the request sent to Com2 follows the one sent to
    // Com1.
    const QList<QByteArray> twice = {">", ">"};
    EXPECT_TRUE(RunUntil([&] { return SimulatorLog() == twice; }));
    EXPECT_TRUE(RunUntil([&] { return FMain->Lmode->GetCaption() == FourWire; }));
    EXPECT_TRUE(dialogs.Calls().isEmpty());
}

// Pictures of the windows, to look at: $TMPDIR/lt5192-bench/.
QString PictureFile(const QString& Name)
{
    const QString dir = QDir::temp().filePath(QStringLiteral("lt5192-bench"));
    // mkpath also succeeds when the folder already exists.
    QDir().mkpath(dir);
    return dir + u'/' + Name;
}

bool SavePicture(TWinControl* Control, const QString& Name)
{
    // grab has the widget paint itself into a picture, so other windows on the screen do not
    // matter. The result is false when the file cannot be written.
    return Control->Host()->grab().toImage().save(PictureFile(Name), "PNG");
}

// The pixels of a picture in a colour.
int PixelsOf(const QImage& Picture, TColor Color)
{
    // A system colour such as clInfoBk has to be turned into its real RGB value before it can be
    // compared with pixels. The match is exact, so the blended edges of letters do not count.
    const COLORREF rgb = ColorToRGB(Color);
    const QRgb wanted = qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    int count = 0;
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0; x < Picture.width(); ++x)
            count += Picture.pixel(x, y) == wanted;
    return count;
}

// The main window's tool buttons are pictures alone: the pointer resting over each shows its
// hint on the screen. The hints stay while the pointer does, so each is waited for and taken
// ($TMPDIR/lt5192-bench/hint_*.png).
TEST_F(BenchProgramTest, TheToolButtonsShowTheirHintsWhereThePointerRests)
{
    MakeDemoDatabase();
    StartSimulator({"Com1"});
    ASSERT_TRUE(CreateBenchWindows());
    FMain->Show();
    Pump();
    // The old pause is kept and put back at the end, because Application is shared with the other
    // tests.
    const int hidePause = std::exchange(Application->HintHidePause, 0);
    const struct {
        TControl* Button;
        QString Hint;
        QString Picture;
    } cases[] = {
        {FMain->BHand, QStringLiteral("Ручной режим"), QStringLiteral("hint_hand.png")},
        {FMain->BAutoRegul, QStringLiteral("Режим регулировки"), QStringLiteral("hint_regul.png")},
        {FMain->BAutoMistake, QStringLiteral("Автоматический режим"),
         QStringLiteral("hint_auto.png")},
    };
    // The buttons are taken in turn without hiding a hint in between, so the caption is compared
    // as well: the hint of the button before may still be up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Hint.toStdString());
        MoveMouseToTheMiddle(c.Button);
        EXPECT_TRUE(RunUntil([&] {
            // While the window manager still settles the window just shown, a pointer event can
            // reach the program for another place: the pointer is moved again until the program
            // knows it rests over the button.
            if (Application->GetHint() != c.Hint)
                MoveMouseToTheMiddle(c.Button);
            const THintWindow* hint = Application->HintWindow();
            return hint && hint->IsShowing() && hint->GetCaption() == c.Hint;
        }));
        // The screen below the button, where the hint is.
        const TPoint corner = c.Button->ClientToScreen(TPoint(0, 0));
        // An area of 300 by 120 pixels from the button's top left corner, enough to take in the
        // button and the hint under it.
        const TRect below(corner.x, corner.y, corner.x + 300, corner.y + 120);
        QImage picture;
        // The program may count the hint as showing before the screen has it, so the grab is
        // repeated until more than 300 pixels have the hint's background colour.
        EXPECT_TRUE(RunUntil([&] {
            picture = GrabScreenRect(below);
            return PixelsOf(picture, clInfoBk) > 300;
        })) << "the hint is not on the screen";
        picture.save(PictureFile(c.Picture), "PNG");
    }
    Application->HintHidePause = hidePause;
    Application->CancelHint();
}

TEST_F(BenchProgramTest, AThreeWireInstallationShowsItsLabel)
{
    MakeDemoDatabase();
    simulator::InstallationSettings settings = FastInstallationSettings();
    // Only the simulated wiring differs from the usual settings, so the caption can come from
    // nothing but the status reply.
    settings.Connection = simulator::Wiring::ThreeWire;
    StartSimulator({"Com1"}, settings);
    TDialogScript dialogs;
    ASSERT_TRUE(CreateBenchWindows());
    // The reply arrives through the event loop, so the caption is waited for. Its two trailing
    // spaces are part of the text compared.
    EXPECT_TRUE(RunUntil([&] {
        return FMain->Lmode->GetCaption() == QStringLiteral("Режим: Активный - 3х. проводный  ");
    }));
}

// The two pickers side by side look alike: the same height, the same button.
TEST_F(BenchProgramTest, TheTypeAndTestPickersAreOfOneSize)
{
    MakeDemoDatabase();
    StartSimulator({"Com1"}, FastInstallationSettings());
    TDialogScript dialogs;
    ASSERT_TRUE(CreateBenchWindows());
    EXPECT_EQ(FMain->DBLTest->GetHeight(), FMain->DBTipF->GetHeight());
    // Equality alone would also pass for two pickers squeezed equally flat.
    EXPECT_GE(FMain->DBLTest->GetHeight(), 21);
    EXPECT_EQ(FMain->DBLTest->ButtonsWidth(), FMain->DBTipF->ButtonsWidth());
}

// The texts a metrologist picks and reads in full: the transducer's output ranges as the protocols
// print them, and the kinds of test by their whole names.
TEST_F(BenchProgramTest, TheRangesAndTheKindsReadInFull)
{
    MakeDemoDatabase();
    StartSimulator({"Com1"}, FastInstallationSettings());
    TDialogScript dialogs;
    ASSERT_TRUE(CreateBenchWindows());
    const QStringList ranges = {
        "(0 до 5) мА",         "(0 до 20) мА",       "(4 до 20) мА", "(-5 до 0 до 5) мА",
        "(-20 до 0 до 20) мА", "(0 до 2.5 до 5) мА", "2.0 В"};
    TStrings* items = FMain->DBComboBoxEh5->GetItems();
    QStringList shown;
    for (int i = 0; i < items->Count(); ++i)
        shown << items->Strings(i);
    // The lists are compared whole, so the order of the ranges in the box counts too.
    EXPECT_EQ(shown, ranges);
    // The test window is created together with the main one, so its captions can be read without
    // opening it.
    const std::pair<TRadioButton*, const char*> kinds[] = {
        {FTest->RBPower, "Измерение мощности"},
        {FTest->RBMeasureCH, "Определение погрешности счетчика"},
        {FTest->RBMeasureP, "Определение погрешности преобразователя"},
        {FTest->RBKalib, "Калибратор мощности"},
        {FTest->RBEnergy, "Выдача энергии"}};
    for (const auto& [button, caption] : kinds)
        EXPECT_EQ(button->GetCaption(), QString::fromUtf8(caption));
}

TEST_F(BenchProgramTest, TheAboutBoxShowsModallyAndClosesWithOk)
{
    MakeDemoDatabase();
    StartSimulator({"Com1"});
    TDialogScript dialogs;
    ASSERT_TRUE(CreateBenchWindows());
    TSpeedForm* about = FMain->SFAbout;
    TMessageScript script;
    QString caption;
    // The click on N4 returns only after the modal box has closed, so whatever is to happen inside
    // the box has to be scripted before the click.
    script.Then([&] {
        caption = about->HostForm()->GetCaption();
        EXPECT_TRUE(SavePicture(about->HostForm(), QStringLiteral("about.png")));
        // The button is looked up in the main window, which owns the box's components, and not in
        // the box.
        ObjectAs<TControl>(FMain->FindComponent("BOk"))->Click();
    });
    FMain->N4->Click();
    EXPECT_EQ(caption, QStringLiteral("О программе "));
    EXPECT_EQ(about->GetModalResult(), 1);
    // The box must have left its modal loop as well as given a result.
    EXPECT_FALSE(about->Running());

    FMain->Show();
    Application->ProcessMessages();
    EXPECT_TRUE(SavePicture(FMain, QStringLiteral("main.png")));
    // Scripted ahead of the click on N5 for the same reason; setting the modal result is what ends
    // the dialog.
    script.Then([&] {
        EXPECT_TRUE(SavePicture(FdataReport, QStringLiteral("protocol_data.png")));
        FdataReport->SetModalResult(mrOk);
    });
    FMain->N5->Click();
    EXPECT_FALSE(FdataReport->GetVisible());
}

// A window manager sizes the main window when it shows it; the about box still opens at its
// designed client size, and Escape closes it as its OK button does.
TEST_F(BenchProgramTest, TheAboutBoxKeepsItsSizeAndClosesWithEscape)
{
    MakeDemoDatabase();
    StartSimulator({"Com1"});
    TDialogScript dialogs;
    ASSERT_TRUE(CreateBenchWindows());
    FMain->Show();
    // Plays the part of the window manager. The extra 8 by 30 pixels belong to the main window and
    // must not carry over to the box, whose client area is checked below.
    FMain->SetBounds(FMain->GetLeft(), FMain->GetTop(), FMain->GetWidth() + 8,
                     FMain->GetHeight() + 30);
    Application->ProcessMessages();
    TSpeedForm* about = FMain->SFAbout;
    TMessageScript script;
    script.Then([&] {
        EXPECT_EQ(about->HostForm()->ClientWidth(), 365);
        EXPECT_EQ(about->HostForm()->ClientHeight(), 265);
        TypeKey(about->HostForm()->Host(), Qt::Key_Escape, QString(QChar(27)));
    });
    FMain->N4->Click();
    // The same result that the OK button gives.
    EXPECT_EQ(about->GetModalResult(), 1);
    EXPECT_FALSE(about->Running());
}

// Starts the bench program in Folder with no screen, its runtime folder and settings under the
// folders given.
void StartBenchProcess(QProcess& Program, const QString& Folder, const QString& Runtime,
                       const QString& Config)
{
    // Starts from this process's environment and replaces three variables, so the program keeps
    // whatever else it needs to run. A runtime folder of its own decides which other copies it can
    // see, and a configuration folder of its own keeps it away from the user's settings.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", Runtime);
    environment.insert("XDG_CONFIG_HOME", Config);
    Program.setProcessEnvironment(environment);
    // The program takes its start folder from the working directory, so Folder is where it begins.
    Program.setWorkingDirectory(Folder);
    // Returns without waiting for the program; the caller checks waitForStarted.
    Program.start(QStringLiteral(LT5192_PROGRAM), {});
}

// A settings file that cannot be read (a folder in its place) is reported once, in the operator's
// language with the system's reason, whatever the locale (with no screen for the box, on stderr),
// and the program goes on with its defaults until it is stopped.
TEST_F(BenchProgramTest, AnUnreadableSettingsFileIsReportedOnceAndTheProgramGoesOn)
{
    MakeDemoDatabase();
    QTemporaryDir runtime;
    QTemporaryDir config;
    ASSERT_TRUE(runtime.isValid() && config.isValid());
    // Makes a folder with the settings file's name. Unlike a file with its permissions removed, it
    // cannot be read as a file even by root.
    ASSERT_TRUE(QDir(config.path()).mkpath("LT5192/registry.ini"));
    QProcess program;
    // waitForReadyRead watches only the current read channel, which is standard output by default,
    // while the message comes on standard error.
    program.setReadChannel(QProcess::StandardError);
    StartBenchProcess(program, FDir.path(), runtime.path(), config.path());
    ASSERT_TRUE(program.waitForStarted());
    const QString message =
        QStringLiteral("Не удалось прочитать файл настроек «%1»: это папка, а не файл")
            .arg(config.filePath("LT5192/registry.ini"));
    QString errors;
    QElapsedTimer clock;
    clock.start();
    // Ends when the message is there, when the program exits or after 30 seconds. The output is
    // gathered piece by piece, because one read may bring only part of the message.
    while (!errors.contains(message) && program.state() == QProcess::Running &&
           clock.elapsed() < 30000) {
        program.waitForReadyRead(100);
        errors += QString::fromUtf8(program.readAllStandardError());
    }
    ASSERT_TRUE(errors.contains(message)) << errors.toStdString();
    // Checked before the program is asked to stop, since an early exit would mean that it did not
    // go on after the report.
    ASSERT_EQ(program.state(), QProcess::Running) << errors.toStdString();
    // Only a request to end: a normal exit with code 0 then shows that the program shut down in
    // order and was not killed.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    errors += QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
    // Counted over the output up to the exit and without the path, so a second report in other
    // words after the beginning would be found too.
    EXPECT_EQ(errors.count(QStringLiteral("Не удалось прочитать файл настроек")), 1)
        << errors.toStdString();
    // The program must not have put a settings file of its own in the folder's place.
    EXPECT_TRUE(QFileInfo(config.filePath("LT5192/registry.ini")).isDir());
}

TEST_F(BenchProgramTest, ASecondProcessIsRefusedAndTheFirstGoesOn)
{
    MakeDemoDatabase();
    StartSimulator({"Com1"});
    QTemporaryDir runtime;
    QTemporaryDir config; // the program's own settings go to config/LT5192
    ASSERT_TRUE(runtime.isValid() && config.isValid());
    ASSERT_TRUE(QDir(config.path()).mkdir("LT5192"));
    // The new process reads its settings from its own folder, so the test's settings are copied
    // there before it starts.
    ASSERT_TRUE(
        QFile::copy(FSettings.filePath("registry.ini"), config.filePath("LT5192/registry.ini")));
    QProcess first;
    StartBenchProcess(first, FDir.path(), runtime.path(), config.path());
    ASSERT_TRUE(first.waitForStarted());
    // The first copy sends the status request once it runs.
    ASSERT_TRUE(RunUntil([&] { return SimulatorLog().size() == 1; }, 10000))
        << first.readAllStandardError().toStdString();

    // Points this process at the runtime folder of the first one, or the two would not notice each
    // other. RunBenchProgram then plays the second copy within the test.
    TSingleInstance::SetDirectoryForTests(runtime.path());
    TDialogScript dialogs;
    dialogs.Answer(mrOk);
    EXPECT_EQ(RunBenchProgram(), 1);
    // Put back at once, so that later tests do not meet this folder.
    TSingleInstance::SetDirectoryForTests(QString());
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Calls()[0].Text, SecondCopyText);
    EXPECT_EQ(dialogs.Calls()[0].Caption, InstanceName);
    EXPECT_EQ(dialogs.Calls()[0].Icon, TDialogIcon::Error);
    EXPECT_TRUE(dialogs.Calls()[0].TopMost);
    // The refusal comes before the data module and the windows are made.
    EXPECT_EQ(FMain, nullptr);
    EXPECT_EQ(DM, nullptr);

    Delay(200);
    EXPECT_EQ(SimulatorLog().size(), 1) << "the refused copy sent nothing";
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    // Waits until the process is really gone, because its folders are deleted when the test ends.
    first.waitForFinished();
}

} // namespace

TEST_F(BenchProgramTest, SequencesRunOnTheMainWindowsStateAndQueue)
{
    MakeDemoDatabase();
    StartSimulator({"Com1"});
    TDialogScript dialogs;
    dialogs.Answer(mrOk);
    ASSERT_TRUE(CreateBenchWindows());
    const QList<QByteArray> status = {">"};
    ASSERT_TRUE(RunUntil([&] { return SimulatorLog() == status; }));
    // An empty current command means that the status exchange is over, so the queue checked below
    // holds nothing of it.
    ASSERT_TRUE(RunUntil([&] { return Session->Engine()->Current().Command.isEmpty(); }));

    // A constant that cannot be sent: refused with a message, nothing queued or remembered.
    TPointParams point;
    point.Voltage = 220;
    point.VoltagePercent = 100;
    point.CurrentA = 5;
    point.CurrentPercent = 10;
    point.PowerFactor = 1;
    point.Frequency = 50;
    // The mask goes out as one raw byte, the "\x80" of the list at the end.
    point.PhaseMask = 0x80;
    point.TimeS = 60;
    point.MaxLimit = 1;
    point.MinLimit = -1;
    // A constant of 0 cannot be sent; the rest of the point is valid, so the refusal can only be
    // due to this.
    point.MeterConstant = MeterConstant(0, 2);
    Session->SetWorkMode(AutomaticVerification);
    EXPECT_FALSE(Session->RunSequence(StartMeterError, point, 1));
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Calls()[0].Text, BadMeterConstantText);
    // The constant is checked before the first command is queued, so a refused start leaves the
    // installation as it was.
    EXPECT_TRUE(Session->Engine()->Queue().isEmpty());
    EXPECT_EQ(Session->Last.LastI, -1);

    // 1600 becomes 1.6, which is remembered in LastConst and goes out as "1.6=".
    point.MeterConstant = MeterConstant(1600, 1);
    ASSERT_TRUE(Session->RunSequence(StartMeterError, point, 1));
    EXPECT_EQ(Session->Run.MaxLim, 1);
    EXPECT_EQ(Session->Run.MinLim, -1);
    EXPECT_EQ(Session->PointKind(), 1);
    EXPECT_EQ(Session->Last.LastConst, 1.6);
    // RunSequence only queues the commands. The mode changes when the installation's reply
    // confirms it, and the choice of the next sequence depends on that.
    ASSERT_TRUE(
        RunUntil([&] { return Session->Dispatcher()->CurMode() == TMeasureMode::MeterError; }));

    // The next point changes only its current: the confirmed mode picks the continue.
    point.CurrentPercent = 20;
    const auto next =
        ChooseMeterErrorContinue(Session->WorkMode(), Session->Dispatcher()->CurMode(), 20);
    EXPECT_EQ(next, ContinueMeterError);
    ASSERT_TRUE(Session->RunSequence(next, point, 1));
    EXPECT_EQ(Session->Dispatcher()->CurMode(),
              TMeasureMode::MeterError); // only a start forgets the mode
    // The first ">" is from the program's start and the second opens the sequence. Frequency,
    // voltage, constant and time each appear once, from the start; the second "5=" with "20=" is
    // the continue, which sends the current again with its new percentage.
    const QList<QByteArray> expected = {
        ">", ">", "\x80", "F",    "50=", "220=", "100=", "@",  "5=",  "10=C",
        "=", "=", "=",    "1.6=", "60=", "C",    "=",    "5=", "20=", "C"};
    EXPECT_TRUE(RunUntil([&] { return SimulatorLog() == expected; }))
        << SimulatorLog().join(' ').toStdString();
    // Still the one box from the refused constant: neither sequence that ran brought up another.
    EXPECT_EQ(dialogs.Calls().size(), 1);
}
