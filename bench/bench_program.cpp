#include "bench/bench_program.h"

#include "bench/data_module.h"
#include "bench/main_window.h"
#include "bench/number_dialog.h"
#include "bench/protocol_data_dialog.h"
#include "bench/run_window.h"
#include "bench/session/bench_session.h"
#include "components/components_registration.h"
#include "editors/editors_registration.h"
#include "grid/grid_registration.h"
#include "grid/grid_unit.h"
#include "platform/db/db_registration.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms_registration.h"
#include "platform/forms/standard_controls.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/single_instance.h"

// The resource of a static library is registered by name, outside any namespace.
static void InitWindowsResource()
{
    Q_INIT_RESOURCE(windows);
}

bench::TDM* DM = nullptr;

namespace bench {

const QString InstanceName = QStringLiteral("Программа управления установкой ЛТ5192М");
const QString SecondCopyText = QStringLiteral("Запуск второй копии программы недопустим.");

void InitBenchWindowsResource()
{
    ::InitWindowsResource();
}

void RegisterBenchClasses()
{
    InitBenchWindowsResource();
    RegisterFormsClasses();
    RegisterStandardControls();
    RegisterDbClasses();
    RegisterComponentClasses();
    RegisterEditorsClasses();
    RegisterGridClasses();
    RegisterClasses({TFMain::StaticClass(), TFTest::StaticClass(), TFNumber::StaticClass()});
    RegisterProtocolDataDialogClasses();
    // The windows and the data module belong to the application, under their own names.
    SetFindGlobalComponent([](const QString& Name) -> TComponent* {
        return Application ? Application->FindComponent(Name) : nullptr;
    });
}

bool CreateBenchWindows()
{
    DM = new TDM(Application);
    // The data module said why it failed; no window is made, no port opened, nothing sent.
    if (Application->Terminated())
        return false;
    Session = new TBenchSession;
    // The test window's grid needs the grid unit's images and cursors.
    StartGridUnit();
    Application->CreateForm(FMain);
    Application->CreateForm(FTest);
    Application->CreateForm(FNumber);
    Application->CreateForm(FdataReport);
    // Replies are handled only now that every window exists.
    Session->StartLink();
    return true;
}

void FreeBenchWindows()
{
    if (Application && Application->MainForm() == FMain)
        Application->SetMainForm(nullptr);
    delete FdataReport;
    FdataReport = nullptr;
    delete FNumber;
    FNumber = nullptr;
    delete FTest;
    FTest = nullptr;
    delete FMain;
    FMain = nullptr;
    delete Session;
    Session = nullptr;
    delete DM;
    DM = nullptr;
}

int RunBenchProgram()
{
    const TSingleInstance instance(InstanceName);
    if (instance.AlreadyExists()) {
        MessageBox(nullptr, SecondCopyText, InstanceName, MB_ICONERROR | MB_TOPMOST);
        return 1;
    }
    // Numbers are shown, parsed and sent with the point, whatever the locale says.
    FormatSettings.DecimalSeparator = u'.';
    RegisterBenchClasses();
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Стрелион ЛТ5192М v2.0"));
    // A wait of the link may have been under way when the window closed: the link goes only now
    // that the message loop has ended. An error that escapes the run takes the windows with it
    // too, rather than leaving them to the process's exit, after the window system is gone.
    struct TBenchTeardown {
        ~TBenchTeardown()
        {
            FreeBenchWindows();
            EndGridUnit();
        }
    } const teardown;
    const bool created = CreateBenchWindows();
    if (created)
        Application->Run();
    return created ? 0 : 1;
}
} // namespace bench
