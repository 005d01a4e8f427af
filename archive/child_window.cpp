/*
 * Links an MDI child window to the main window, FExpert. Entering a grid, leaving a control and
 * activating the window each pass a current grid or nullptr to FExpert. Activation and
 * WM_WINDOWPOSCHANGED both lead to DecideDataCommands, which passes on the flags given to the
 * constructor. FExpert is tested before each use, so a child can exist before or without the main
 * window.
 */
#include "archive/child_window.h"

#include "grid/db_grid.h"
#include "grid/selection/grid_selection.h"
#include "platform/dataset_actions/dataset_actions.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/messages.h"

namespace archive {

LT_BEGIN_CLASS(TArchiveChildForm, TForm)
    LT_METHOD(GridEnter)
    LT_METHOD(ControlExit)
    LT_METHOD(TBToolWindow1MouseUp)
LT_END_CLASS

namespace {
bool WindowsCreated = false;
} // namespace

TArchiveChildForm::TArchiveChildForm(TComponent* AOwner, const QString& Resource,
                                     TDataCommands Commands)
    : TForm(AOwner), FCommands(Commands)
{
    ReadFormResourceFile(Resource, this);
}

TArchiveChildForm::TArchiveChildForm(TComponent* AOwner, TDataCommands Commands)
    : TForm(AOwner), FCommands(Commands)
{
}

void TArchiveChildForm::ReadWindowResource(const QString& Resource)
{
    ReadFormResourceFile(Resource, this);
}

void TArchiveChildForm::SetWindowsCreated(bool Value)
{
    WindowsCreated = Value;
}

void TArchiveChildForm::GridEnter(TObject* Sender)
{
    // A sender that is not a grid casts to nullptr: FExpert then has no current grid, while the
    // record commands keep their last source.
    auto* grid = dynamic_cast<TDBGridEh*>(Sender);
    if (FExpert)
        FExpert->SetCurrentGrid(grid);
    // The window's record commands follow the grid that takes the focus.
    if (grid)
        SetRecordCommandsSource(grid->GetDataSource());
}

// Commands bound to no source act on the focused control anyway: they stay unbound.
void TArchiveChildForm::SetRecordCommandsSource(TDataSource* Source)
{
    for (int i = 0; i < GetComponentCount(); ++i)
        if (auto* action = dynamic_cast<TDataSetAction*>(GetComponent(i));
            action && action->GetDataSource())
            action->SetDataSource(Source);
}

void TArchiveChildForm::ControlExit(TObject* /*Sender*/)
{
    if (FExpert)
        FExpert->SetCurrentGrid(nullptr);
}

void TArchiveChildForm::TBToolWindow1MouseUp(TObject* /*Sender*/, TMouseButton /*Button*/,
                                             TShiftState /*Shift*/, int /*X*/, int /*Y*/)
{
    for (int i = 0; i < GetComponentCount(); ++i)
        if (auto* grid = dynamic_cast<TDBGridEh*>(GetComponent(i)))
            grid->Selection()->Clear();
}

TDBGridEh* TArchiveChildForm::ActiveGrid() const
{
    return dynamic_cast<TDBGridEh*>(GetActiveControl());
}

void TArchiveChildForm::Dispatch(TMessage& Message)
{
    // The form handles the message first, so DecideDataCommands reads the window state that
    // results from it.
    TForm::Dispatch(Message);
    if (Message.Msg == WM_WINDOWPOSCHANGED)
        DecideDataCommands();
}

void TArchiveChildForm::Activate()
{
    TForm::Activate();
    // Unlike in DecideDataCommands, nullptr is passed on here when the active control is not a
    // grid, so the previous window's grid does not stay current.
    if (WindowsCreated && FExpert)
        FExpert->SetCurrentGrid(ActiveGrid());
    DecideDataCommands();
}

void TArchiveChildForm::DecideDataCommands()
{
    if (GetWindowState() != wsMaximized || !Active() || !FExpert)
        return;
    FExpert->SetDataCommands(FCommands);
    // Without an active grid the current one is left as it is.
    if (TDBGridEh* grid = ActiveGrid())
        FExpert->SetCurrentGrid(grid);
}

} // namespace archive
