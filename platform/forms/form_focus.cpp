// TCustomForm: the active control and the keyboard focus inside the form.
#include "platform/forms/form.h"

#include "platform/winapi/handles.h"

// Sends the window focus to the active control, or to the form's own window when there is none or
// it can't take the focus. FActiveControl keeps its value in the second case.
void TCustomForm::ActivateWindowFocus()
{
    TWinControl* target = FActiveControl && FActiveControl->CanFocus() ? FActiveControl : nullptr;
    if (target && !SetFocusedControl(target))
        return;
    ::SetFocus(target ? target->Handle() : Handle());
}

void TCustomForm::SetActiveControl(TWinControl* Control)
{
    if (Control == FActiveControl)
        return;
    // A loading form accepts a control that can't take the focus yet, but the control must still
    // lie inside this form and not be the form itself.
    if (Control && (Control == this || GetParentForm(Control) != this ||
                    (!GetComponentState().Contains(csLoading) && !Control->CanFocus())))
        throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
    // An inactive form only remembers the control; ActivateWindowFocus reads it later. Null ends
    // here too, which matters because FocusControl dereferences its argument.
    if (!FActive || GetComponentState().Contains(csLoading) || !Control) {
        FActiveControl = Control;
        return;
    }
    FocusControl(Control);
}

void TCustomForm::FocusControl(TWinControl* Control)
{
    if (!FActive || !Control->CanFocus()) {
        if (Control->CanFocus())
            FActiveControl = Control;
        return;
    }
    if (!SetFocusedControl(Control))
        return;
    if (GetFocus() != Control->Handle())
        ::SetFocus(Control->Handle());
}

bool TCustomForm::SetFocusedControl(TWinControl* Control)
{
    if (!FFocus.SetFocusedControl(Control))
        return false;
    // The form having the focus itself is recorded as having no active control.
    FActiveControl = Control == this ? nullptr : Control;
    return true;
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing)
{
    // This comes before the search below, which starts from FActiveControl and so must not start
    // inside the part being removed.
    if (Removing && Control->ContainsControl(FActiveControl))
        FActiveControl = Control->GetParent() == this ? nullptr : Control->GetParent();
    // The focus already on its way to a control outside (a handler on the way hides the control
    // it leaves) goes there: sent on from here it would leave the controls on the way twice and
    // land elsewhere.
    if (TWinControl* target = FocusTarget(); target && !Control->ContainsControl(target))
        return;
    if (Control->Focused() || Control->ContainsControl(FFocus.FocusedControl())) {
        TWinControl* next =
            FindNextControl(ObjectAs<TWinControl>(FActiveControl), true, true, false);
        // The next control found may lie inside the one losing the focus; then the form's own
        // window takes it, provided its handle exists.
        if (next && !Control->ContainsControl(next))
            next->SetFocus();
        else if (HandleAllocated())
            ::SetFocus(Handle());
    }
}

void TCustomForm::ControlRemoving(TWinControl* Control)
{
    // Clears the pointer whether the active control is the one removed or sits deeper inside it.
    if (Control->ContainsControl(FActiveControl))
        FActiveControl = nullptr;
    FFocus.ControlRemoving(Control);
}

bool TCustomForm::CanFocus() const
{
    return FVisible && FEnabled;
}

void TCustomForm::SetFocus()
{
    if (!CanFocus())
        throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
    SetActiveWindow(Handle());
}
