#pragma once
// TDisabledForms: while it lives, every enabled form but one takes no input, as the other forms
// do while a modal form runs or while a long job lets messages through for a window of its own.
// Their handles are kept, not the forms: a form released meanwhile is freed by the loop's idle
// step, and the handle of a freed form is refused safely when it is enabled again.
#include "platform/winapi/types.h"

#include <QList>

class TCustomForm;

class TDisabledForms {
public:
    // Except (nullptr: none) stays as it is.
    explicit TDisabledForms(TCustomForm* Except);
    ~TDisabledForms();
    TDisabledForms(const TDisabledForms&) = delete;
    TDisabledForms& operator=(const TDisabledForms&) = delete;

private:
    QList<HWND> FWindows;
};
