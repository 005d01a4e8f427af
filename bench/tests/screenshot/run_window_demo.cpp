// The bench program's test window in one work mode, or one of its dialogs, for the screenshot
// test: the windows over a demo database in a temporary folder, "Com1" on the installation
// simulator, the first meter type of the demo, "Поверка 3ф" and place 1 chosen, then the work
// mode's action run. The windows stay until the program is ended (SIGTERM closes the main window).
//   lt5192-run-window-demo hand|regulation|verification|run|hand-run|about|protocol-data|
//                           numbers|message GO_ON_FILE
// "run" verifies meters on places 1 and 2 over a program of three points (place 2 outside the
// limits) and shows the result view when the run has ended; "hand-run" measures the meter error
// of both places in hand mode and shows the channel grids and the chart after six results. Each
// holds its run once both places' cells show a result and prints "cells", and goes on when
// GO_ON_FILE appears; then it prints "finished" or "measured" when it shows its result, which it
// keeps. "about" and "protocol-data" show those dialogs over the main window; "numbers" the
// meters' numbers and "message" the run's closing message box over the test window in
// verification. Each prints "dialog" before its dialog shows and "closed" once it is closed.
#include "bench/bench_program.h"
#include "bench/data_module.h"
#include "bench/link/delay.h"
#include "bench/main_window.h"
#include "bench/number_dialog.h"
#include "bench/protocol_data_dialog.h"
#include "bench/result_cells.h"
#include "bench/run_window.h"
#include "bench/tests/fixture_program.h"
#include "components/color_string_grid.h"
#include "components/toolbar_button.h"
#include "grid/grid_unit.h"
#include "grid/lookup/db_lookup_combobox.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/application.h"
#include "platform/forms/chart.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/menus.h"
#include "platform/forms/panels.h"
#include "platform/forms/program_main.h"
#include "platform/winapi/comm_devices.h"
#include "platform/winapi/settings_store.h"
#include "testing/fast_installation_settings.h"
#include "tools/dbtool/database_file.h"
#include "tools/simulator/simulator_thread.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

using namespace bench;

enum TDemo {
    DemoHand,
    DemoRegulation,
    DemoVerification,
    DemoRun,
    DemoHandRun,
    DemoAbout,
    DemoProtocolData,
    DemoNumbers,
    DemoMessage
};
const char* const Modes[] = {"hand",  "regulation",    "verification", "run",    "hand-run",
                             "about", "protocol-data", "numbers",      "message"};

int ModeIndex(const char* Mode)
{
    for (int i = 0; i < int(std::size(Modes)); ++i)
        if (std::strcmp(Mode, Modes[i]) == 0)
            return i;
    return -1;
}

// Meter errors of places 1 and 2 against limits of +-1: place 2 is always outside.
simulator::InstallationSettings RunSettings()
{
    simulator::InstallationSettings settings = FastInstallationSettings();
    settings.MeterErrors = {QStringList{QStringLiteral("0.10"), QStringLiteral("0.30")},
                            QStringList{QStringLiteral("1.20"), QStringLiteral("1.40")},
                            QStringList{QStringLiteral("0.00")}};
    // Slow enough for a picture to catch a point on the way.
    settings.ResultIntervalMs = 600;
    return settings;
}

void WaitFor(const std::function<bool()>& Done, int Ms)
{
    const QDeadlineTimer deadline(Ms);
    while (!Done() && !deadline.hasExpired())
        Delay(10);
}

void Announce(const char* State)
{
    std::printf("%s\n", State);
    std::fflush(stdout);
}

// The file whose appearance tells a run to go on from the state it holds for a picture.
QString GoOnFile;

// Both places' cells show a result: place 1 within its limits, place 2 beyond them.
bool CellsShowBothPlaces()
{
    return !FTest->GridTest->GetCellProperties(0, 1)->GetText().isEmpty() &&
           FTest->GridTest->GetCellProperties(1, 1)->GetColor() == LightRed;
}

// Once both places' cells show a result, the installation holds its measurement (it answers on,
// sends no more results) and the run waits with the cells as they are, announced as "cells",
// until the go-on file appears; then the results flow again.
void HoldTheCells(simulator::SimulatorThread& Installation)
{
    WaitFor(CellsShowBothPlaces, 60000);
    Installation.Run([](simulator::InstallationSimulator& s) { s.SetResultsDuringSetup(false); });
    Announce("cells");
    WaitFor([] { return QFile::exists(GoOnFile); }, 600000);
    Installation.Run([](simulator::InstallationSimulator& s) { s.SetResultsDuringSetup(true); });
}

void ShowResultView()
{
    FTest->BView->SetDown(true);
    FTest->BViewClick(FTest->BView);
}

// An automatic verification of places 1 and 2 to its end, then the result view.
void RunVerification(simulator::SimulatorThread& Installation)
{
    FMain->CBUseCh->SetChecked(1, true);
    FMain->AAutoMistake->Execute();
    FTest->AGo->Execute();
    HoldTheCells(Installation);
    WaitFor([] { return FTest->PReport->GetVisible(); }, 60000);
    ShowResultView();
    Announce("finished");
}

// Meter errors of places 1 and 2 in hand mode, the result cells shown, until six results have
// come; then the channel grids and the chart while the measurement goes on.
void RunHand(simulator::SimulatorThread& Installation)
{
    FMain->CBUseCh->SetChecked(1, true);
    FMain->AHand->Execute();
    FTest->RBMeasureCH->SetChecked(true);
    FTest->RGOutTelem->SetItemIndex(0);
    for (TCheckBox* place : {FTest->CBChan1, FTest->CBChan2})
        place->SetChecked(true);
    FTest->CBDopusk->SetChecked(true);
    FTest->AGo->Execute();
    HoldTheCells(Installation);
    WaitFor([] { return FTest->Series4->Count() >= 6; }, 60000);
    ShowResultView();
    Announce("measured");
}

// A dialog of the program, shown modally over its windows until it is closed.
void ShowDialog(int Mode)
{
    if (Mode == DemoNumbers || Mode == DemoMessage)
        FMain->AAutoMistake->Execute();
    Announce("dialog");
    switch (Mode) {
    case DemoAbout:
        FMain->N4->Click();
        break;
    case DemoProtocolData:
        FMain->N5->Click();
        break;
    case DemoNumbers:
        FNumber->ShowModal();
        break;
    default:
        MessageBox(nullptr, QStringLiteral("Тест завершен"), QStringLiteral("Информация"),
                   MB_OK | MB_ICONINFORMATION);
    }
    Announce("closed");
}

int ShowTestWindow(int Mode)
{
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    SettingsStore::SetDirectoryForTests(work.filePath(QStringLiteral("config")));
    dbtool::CreateDatabaseFile(work.path(), dbtool::DatabaseContent::Demo);
    const bool run = Mode == DemoRun || Mode == DemoHandRun;
    simulator::SimulatorThread installation(run ? RunSettings() : FastInstallationSettings());
    SetCommDevicePath("Com1", installation.SlavePath());

    RegisterBenchClasses();
    Application->Initialize();
    if (!CreateBenchWindows())
        return 1;
    // The installation's status enables the work modes.
    const QDeadlineTimer deadline(10000);
    while (!FMain->AHand->GetEnabled() && !deadline.hasExpired())
        Delay(10);
    FMain->DBTipF->SetValue(Variant(
        bench::test_support::KeyOfName(DM->ADOTipStend1, "PTip", QStringLiteral("ДЕМО-3Ф"))));
    FMain->DBTipF->FOnCloseUp(FMain->DBTipF, true);
    QString program = QStringLiteral("Поверка 3ф");
    if (run) {
        program = QStringLiteral("Три точки");
        bench::test_support::AddTestProgram(
            program, {{100, 100, 1, 0, 2}, {100, 50, 0.5, 1, 2}, {100, 10, 0.8, 2, 2}});
    }
    FMain->DBLTest->SetValue(
        Variant(bench::test_support::KeyOfName(DM->ADOTest1, "PNameTable", program)));
    FMain->CBUseCh->SetChecked(0, true);
    FMain->Show();
    if (Mode >= DemoAbout)
        ShowDialog(Mode);
    // The run's end says "Тест завершен" in a message box: answered here.
    TDialogScript dialogs;
    dialogs.Answer(mrOk);
    if (Mode == DemoRun)
        RunVerification(installation);
    else if (Mode == DemoHandRun)
        RunHand(installation);
    else if (Mode < DemoAbout) {
        TAction* const actions[] = {FMain->AHand, FMain->AAutoRegul, FMain->AAutoMistake};
        actions[Mode]->Execute();
    }
    Application->Run();
    FreeBenchWindows();
    EndGridUnit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int mode = argc == 3 ? ModeIndex(argv[1]) : -1;
    if (mode < 0) {
        std::fprintf(stderr,
                     "Usage: %s hand|regulation|verification|run|hand-run|about|protocol-data|"
                     "numbers|message GO_ON_FILE\n",
                     argv[0]);
        return 2;
    }
    GoOnFile = QString::fromLocal8Bit(argv[2]);
    return RunWindowedProgram(argc, argv, [mode] { return ShowTestWindow(mode); });
}
