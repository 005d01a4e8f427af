#include "archive/archive_program.h"

#include "archive/archive_window.h"
#include "archive/data_module.h"
#include "archive/main_window.h"
#include "archive/query_builder_dialog.h"
#include "archive/query_window.h"
#include "archive/test_program_window.h"
#include "archive/type_window.h"
#include "components/components_registration.h"
#include "editors/editors_registration.h"
#include "grid/grid_registration.h"
#include "grid/grid_unit.h"
#include "grid/storage/prop_storage.h"
#include "grid/storage/reg_prop_storage_manager.h"
#include "platform/dataset_actions/dataset_actions.h"
#include "platform/db/database_wait.h"
#include "platform/db/db_registration.h"
#include "platform/forms/actions.h"
#include "platform/forms/application.h"
#include "platform/forms/busy_cursor.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms_registration.h"
#include "platform/forms/standard_controls.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/single_instance.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_mdi_window_item.h"
#include "toolbars/toolbars_registration.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The resource of a static library is registered by name, outside any namespace.
static void InitArchiveWindowsResource()
{
    Q_INIT_RESOURCE(windows);
}

archive::TDM* DM = nullptr;

namespace archive {

namespace {

const QString ArchiveTitle = QStringLiteral("База данных ЛТ5192М");
const QString SecondCopyText = QStringLiteral("Запуск второй копии программы недопустим.");

template <class T> std::function<TCustomForm*()> ChildMaker(T*& Reference)
{
    return [&Reference]() -> TCustomForm* {
        Application->CreateForm(Reference);
        return Reference;
    };
}

// The children in their order. A child restored maximized is maximized again once the others
// exist, as each new child takes the maximized state over.
void CreateChildren()
{
    const std::vector<std::function<TCustomForm*()>> makers{ChildMaker(FTip), ChildMaker(FTest),
                                                            ChildMaker(FArchiv), ChildMaker(FSQL)};
    TCustomForm* maximized = nullptr;
    for (const auto& make : makers) {
        TCustomForm* child = make();
        if (!maximized && child != FSQL && child->GetWindowState() == wsMaximized)
            maximized = child;
    }
    if (maximized)
        maximized->SetWindowState(wsMaximized);
}

// As a form is freed: its destroy handlers (the stored placement) run first.
template <class T> void FreeForm(T*& Form)
{
    if (Form)
        Form->FreeForm();
    Form = nullptr;
}

} // namespace

void RegisterArchiveClasses()
{
    InitArchiveWindowsResource();
    RegisterFormsClasses();
    RegisterStandardControls();
    RegisterDbClasses();
    RegisterComponentClasses();
    RegisterEditorsClasses();
    RegisterGridClasses();
    RegisterToolbarClasses();
    RegisterDataSetActions();
    RegisterClasses({TTBItem::StaticClass(), TTBSubmenuItem::StaticClass(),
                     TTBMDIWindowItem::StaticClass(), TFExpert::StaticClass(), TFTip::StaticClass(),
                     TFTest::StaticClass(), TFArchiv::StaticClass(), TFSQL::StaticClass(),
                     TFSQLShape::StaticClass()});
    // The windows and the data module belong to the application, under their own names.
    SetFindGlobalComponent([](const QString& Name) -> TComponent* {
        return Application ? Application->FindComponent(Name) : nullptr;
    });
}

bool CreateArchiveWindows()
{
    // The wait for another program's write lock shows the busy cursor, and then the one before.
    SetDatabaseWaitIndicator([busy = std::make_shared<std::optional<TBusyCursor>>()](bool Waiting) {
        if (Waiting)
            busy->emplace();
        else
            busy->reset();
    });
    Application->CreateForm(FExpert);
    DM = new TDM(Application);
    // The data module said why it failed; the windows would only read closed datasets.
    if (Application->Terminated())
        return false;
    // The grids draw with the grid unit's images and cursors.
    StartGridUnit();
    Application->CreateForm(FSQLShape);
    CreateChildren();
    FExpert->SetPointCommands(FTest->DBTestPoint, FTest->Acopy, FTest->APaste);
    // The main window keeps its placement in the store of the data module made after it; it
    // reads it when it is first shown.
    if (auto* storage =
            dynamic_cast<TPropStorageEh*>(FExpert->FindComponent(QStringLiteral("PropStorageEh1"))))
        storage->SetStorageManager(DM->RegPropStorageManEh1);
    TArchiveChildForm::SetWindowsCreated(true);
    return true;
}

void FreeArchiveWindows()
{
    SetDatabaseWaitIndicator(nullptr);
    TArchiveChildForm::SetWindowsCreated(false);
    // Nothing may point into the children once they are gone.
    if (FExpert) {
        FExpert->SetCurrentGrid(nullptr);
        FExpert->SetPointCommands(nullptr, nullptr, nullptr);
    }
    if (DM)
        DM->TestPointGrid = nullptr;
    if (Application && Application->MainForm() == FExpert)
        Application->SetMainForm(nullptr);
    FreeForm(FSQL);
    FreeForm(FArchiv);
    FreeForm(FTest);
    FreeForm(FTip);
    FreeForm(FSQLShape);
    delete DM;
    DM = nullptr;
    FreeForm(FExpert);
}

int RunArchiveProgram()
{
    const TSingleInstance instance(ArchiveTitle);
    if (instance.AlreadyExists()) {
        MessageBox(nullptr, SecondCopyText, ArchiveTitle, MB_ICONERROR | MB_TOPMOST);
        return 1;
    }
    RegisterArchiveClasses();
    Application->Initialize();
    Application->SetTitle(ArchiveTitle);
    // An error that escapes the run takes the windows with it too, rather than leaving them to
    // the process's exit, after the window system is gone.
    struct TArchiveTeardown {
        ~TArchiveTeardown()
        {
            FreeArchiveWindows();
            if (GridUnitStarted())
                EndGridUnit();
        }
    } const teardown;
    const bool created = CreateArchiveWindows();
    if (created)
        Application->Run();
    // A stop requested while the windows were made is no failure.
    return created || Application->StopRequested() ? 0 : 1;
}

} // namespace archive
