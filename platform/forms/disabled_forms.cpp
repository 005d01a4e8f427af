/*
 * Disables the windows on construction and, on destruction, enables just those it disabled itself,
 * so a form that was already disabled stays so and nested instances undo only their own work.
 */
#include "platform/forms/disabled_forms.h"

#include "platform/forms/form.h"
#include "platform/forms/screen.h"
#include "platform/winapi/handles.h"

TDisabledForms::TDisabledForms(TCustomForm* Except)
{
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (form != Except && form->HandleAllocated() && IsWindowEnabled(form->Handle())) {
            EnableWindow(form->Handle(), FALSE);
            FWindows.append(form->Handle());
        }
    }
}

TDisabledForms::~TDisabledForms()
{
    for (HWND window : FWindows)
        EnableWindow(window, TRUE);
}
