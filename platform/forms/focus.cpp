/*
 * Moves the focus through the common parent of the old and new controls, one message at a time.
 * Handlers of those messages may move the focus again, so each move takes a number from
 * FFocusCount and gives up once that has changed.
 */
#include "platform/forms/focus.h"

#include "platform/forms/form.h"
#include "platform/winapi/handles.h"

#include <QScopeGuard>
#include <utility>

bool TFormFocus::SetFocusedControl(TWinControl* Control)
{
    if (Control == FFocused)
        return true;
    int mine = ++FFocusCount;
    TWinControl* current = FFocused ? FFocused : &FForm;
    // A handler that moves the focus elsewhere names its own target meanwhile.
    const auto restoreTarget =
        qScopeGuard([this, outer = std::exchange(FTarget, Control)] { FTarget = outer; });
    try {
        while (current && !current->ContainsControl(Control)) {
            current->Perform(CM_EXIT, 0, 0);
            if (mine != FFocusCount)
                return false;
            current = current->GetParent();
            // Set only after CM_EXIT returned: if a panel raises after its edit has left, the
            // panel keeps the focus.
            FFocused = current;
        }
    } catch (...) {
        RestoreWindowFocus();
        throw;
    }
    while (current && current != Control) {
        // Climbs from the target to the child just below current: for an edit on a panel, first
        // the panel, then the edit.
        TWinControl* next = Control;
        while (next->GetParent() != current)
            next = next->GetParent();
        current = next;
        FFocused = current;
        current->Perform(CM_ENTER, 0, 0);
        if (mine != FFocusCount)
            return false;
    }
    FFocused = Control;
    FForm.Perform(CM_FOCUSCHANGED, 0, LPARAM(Control));
    return true;
}

// The window focus may already have moved (a click): it goes back to the control that keeps it.
void TFormFocus::RestoreWindowFocus()
{
    // A move still under way sees the new count and stops.
    ++FFocusCount;
    if (FFocused && FFocused != &FForm && FFocused->HandleAllocated() &&
        GetFocus() != FFocused->Handle())
        ::SetFocus(FFocused->Handle());
}

void TFormFocus::ControlRemoving(TWinControl* Control)
{
    if (FFocused && Control->ContainsControl(FFocused)) {
        FFocused = Control->GetParent();
        // Null stands for the form itself, where the next move then starts.
        if (FFocused == &FForm)
            FFocused = nullptr;
    }
}
