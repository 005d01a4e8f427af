#include "archive/child_window.h"

#include "grid/db_grid.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/messages.h"

namespace archive {

LT_BEGIN_CLASS(TArchiveChildForm, TForm)
    LT_METHOD(GridEnter)
    LT_METHOD(ControlExit)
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

void TArchiveChildForm::SetWindowsCreated(bool Value)
{
    WindowsCreated = Value;
}

void TArchiveChildForm::GridEnter(TObject* Sender)
{
    if (FExpert)
        FExpert->SetCurrentGrid(dynamic_cast<TDBGridEh*>(Sender));
}

void TArchiveChildForm::ControlExit(TObject* /*Sender*/)
{
    if (FExpert)
        FExpert->SetCurrentGrid(nullptr);
}

TDBGridEh* TArchiveChildForm::ActiveGrid() const
{
    return dynamic_cast<TDBGridEh*>(GetActiveControl());
}

void TArchiveChildForm::Dispatch(TMessage& Message)
{
    TForm::Dispatch(Message);
    if (Message.Msg != WM_WINDOWPOSCHANGED || GetWindowState() != wsMaximized || !FExpert)
        return;
    FExpert->SetDataCommands(FCommands);
    if (TDBGridEh* grid = ActiveGrid())
        FExpert->SetCurrentGrid(grid);
}

void TArchiveChildForm::Activate()
{
    TForm::Activate();
    if (WindowsCreated && FExpert)
        FExpert->SetCurrentGrid(ActiveGrid());
}

} // namespace archive
