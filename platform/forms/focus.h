#pragma once
// The focus manager of one form. Moving the focus between controls of the form sends CM_EXIT to
// the control losing it and each parent that does not contain the new one, then CM_ENTER down
// from the common parent to the new control (OnExit / OnEnter). Focus moving to another window (a
// popup, a drop-down, another form) changes nothing here: the form remembers its control, and
// when the focus comes back there is no CM_ENTER. When a CM_EXIT raises (a value could not be
// written back), the focus stays where it was and the exception passes on.
class TCustomForm;
class TWinControl;

class TFormFocus {
public:
    explicit TFormFocus(TCustomForm& Form) : FForm(Form) {}

    // The control of this form that has (or last had) the focus.
    TWinControl* FocusedControl() const { return FFocused; }
    // The control the focus is moving to while the controls on the way are told (OnExit,
    // OnEnter); null otherwise.
    TWinControl* FocusTarget() const { return FTarget; }
    // False when a handler moved the focus elsewhere on the way (that move stands).
    bool SetFocusedControl(TWinControl* Control);
    // The control is leaving the form: the focus memory moves to its parent.
    void ControlRemoving(TWinControl* Control);

private:
    void RestoreWindowFocus();

    TCustomForm& FForm;
    TWinControl* FFocused = nullptr;
    TWinControl* FTarget = nullptr;
    int FFocusCount = 0;
};
