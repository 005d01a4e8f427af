// The bench program's test window in one work mode, for the screenshot test: the windows over a
// demo database in a temporary folder, "Com1" on the installation simulator, the first meter
// type of the demo, "Поверка 3ф" and place 1 chosen, then the work mode's action run. The windows
// stay until the program is ended (SIGTERM closes the main window).
//   lt5192-test-window-demo hand|regulation|verification
#include "bench/bench_program.h"
#include "bench/data_module.h"
#include "bench/delay.h"
#include "bench/main_window.h"
#include "grid/db_lookup_combobox.h"
#include "grid/grid_unit.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/application.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/program_main.h"
#include "platform/winapi/comm_devices.h"
#include "platform/winapi/settings_store.h"
#include "testing/fast_installation_settings.h"
#include "tools/dbtool/database_file.h"
#include "tools/simulator/simulator_thread.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

namespace {

using namespace bench;

int KeyOf(TDataSet* DataSet, const char* NameField, const QString& Name)
{
    for (DataSet->First(); !DataSet->GetEof(); DataSet->Next())
        if (DataSet->FieldByName(QString::fromLatin1(NameField))->GetAsString() == Name)
            return DataSet->FieldByName(QStringLiteral("PIndex"))->GetAsInteger();
    return 0;
}

const char* const Modes[] = {"hand", "regulation", "verification"};

int ModeIndex(const char* Mode)
{
    for (int i = 0; i < 3; ++i)
        if (std::strcmp(Mode, Modes[i]) == 0)
            return i;
    return -1;
}

int ShowTestWindow(int Mode)
{
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    SettingsStore::SetDirectoryForTests(work.filePath(QStringLiteral("config")));
    dbtool::CreateDatabaseFile(work.path(), dbtool::DatabaseContent::Demo);
    simulator::SimulatorThread installation(FastInstallationSettings());
    SetCommDevicePath("Com1", installation.SlavePath());

    RegisterBenchClasses();
    Application->Initialize();
    if (!CreateBenchWindows())
        return 1;
    // The installation's status enables the work modes.
    const QDeadlineTimer deadline(10000);
    while (!FMain->AHand->GetEnabled() && !deadline.hasExpired())
        Delay(10);
    FMain->DBTipF->SetValue(Variant(KeyOf(DM->ADOTipStend1, "PTip", QStringLiteral("ДЕМО-3Ф"))));
    FMain->DBTipF->FOnCloseUp(FMain->DBTipF, true);
    FMain->DBLTest->SetValue(
        Variant(KeyOf(DM->ADOTest1, "PNameTable", QStringLiteral("Поверка 3ф"))));
    FMain->CBUseCh->SetChecked(0, true);
    FMain->Show();
    TAction* const actions[] = {FMain->AHand, FMain->AAutoRegul, FMain->AAutoMistake};
    actions[Mode]->Execute();
    Application->Run();
    FreeBenchWindows();
    EndGridUnit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int mode = argc == 2 ? ModeIndex(argv[1]) : -1;
    if (mode < 0) {
        std::fprintf(stderr, "Usage: %s hand|regulation|verification\n", argv[0]);
        return 2;
    }
    return RunWindowedProgram(argc, argv, [mode] { return ShowTestWindow(mode); });
}
