/*
 * Maps one Boolean property to the WS_EX_APPWINDOW extended style: a changed value recreates the
 * window, and CreateParams applies the style to the new one.
 */
#include "components/task_bar_form.h"

#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TTaskBarForm, TCustomForm)
    LT_PROPERTY_DEFAULT(ShowOnTaskBar, GetShowOnTaskBar, SetShowOnTaskBar, false)
LT_END_CLASS

TTaskBarForm::TTaskBarForm(TComponent* AOwner) : TCustomForm(AOwner) {}

void TTaskBarForm::SetShowOnTaskBar(bool Value)
{
    if (Value == FShowOnTaskBar)
        return;
    // Stored before RecreateWnd, because CreateParams reads the field.
    FShowOnTaskBar = Value;
    RecreateWnd();
}

void TTaskBarForm::CreateParams(TCreateParams& Params)
{
    TCustomForm::CreateParams(Params);
    if (FShowOnTaskBar)
        Params.ExStyle |= WS_EX_APPWINDOW;
    else
        Params.ExStyle &= ~WS_EX_APPWINDOW;
}
