/*
 * Gathers a form's stored values in fields and hands them to the form in one step. The constructor
 * fills the fields from the live form, so a value missing from the store keeps its current
 * setting. Each setter only records its value and marks that something was stored. ApplyToTarget
 * then scales the bounds, moves them within reach and sets state, focus and place, or does nothing
 * when no setter ran.
 */
#include "grid/storage/form_storage_interceptor.h"

#include "platform/forms/application.h"
#include "platform/forms/screen.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/system_colors.h"

#include <algorithm>

LT_BEGIN_CLASS(TFormStoragePropertyInterceptor, TStoragePropertyInterceptor)
    LT_PROPERTY_WRITEONLY(ActiveControl, SetActiveControl)
    LT_PROPERTY(Height, GetHeight, SetHeight)
    LT_PROPERTY(Left, GetLeft, SetLeft)
    LT_PROPERTY_WRITEONLY(PixelsPerInch, SetPixelsPerInch)
    LT_PROPERTY(Top, GetTop, SetTop)
    LT_PROPERTY(Width, GetWidth, SetWidth)
    LT_PROPERTY_WRITEONLY(WindowState, SetWindowState)
LT_END_CLASS

TFormStoragePropertyInterceptor::TFormStoragePropertyInterceptor(TObject* Target)
    : TStoragePropertyInterceptor(Target)
{
    TCustomForm* form = Form();
    // For a target that is no form the fields keep their defaults, and ApplyToTarget returns early
    // too.
    if (!form)
        return;
    const TRect bounds = NormalBounds();
    FTop = bounds.top;
    FLeft = bounds.left;
    FHeight = bounds.Height();
    FWidth = bounds.Width();
    FPixelsPerInch = form->GetPixelsPerInch();
    FWindowState = form->GetWindowState();
    FActiveControl = form->GetActiveControl();
}

TRect TFormStoragePropertyInterceptor::NormalBounds() const
{
    TCustomForm* form = Form();
    return form ? form->NormalBounds() : TRect();
}

void TFormStoragePropertyInterceptor::SetLeft(int Value)
{
    Store(FLeft, Value);
    FPosPresent = true;
}

void TFormStoragePropertyInterceptor::SetTop(int Value)
{
    Store(FTop, Value);
    FPosPresent = true;
}

TRect TFormStoragePropertyInterceptor::ScaledBounds() const
{
    const int screen = Screen->PixelsPerInch();
    const auto scaled = [&](int Value) {
        // A width of 400 stored at 96 becomes 400 * 144 / 96 = 600 on a screen at 144. The check
        // also keeps a zero density from being used as the divisor.
        return FPixelsPerInch > 0 ? MulDiv(Value, screen, FPixelsPerInch) : Value;
    };
    return Bounds(scaled(FLeft), scaled(FTop), scaled(FWidth), scaled(FHeight));
}

void TFormStoragePropertyInterceptor::ApplyToTarget()
{
    TCustomForm* form = Form();
    if (!form || !FStored)
        return;
    const TRect bounds = KeepTitleBarInReach(form, ScaledBounds());
    form->SetWindowState(FWindowState);
    ApplyActiveControl(form);
    // These are the restored bounds, so a maximised form gets the place it returns to later.
    form->SetNormalBounds(bounds);
    const TPosition position = form->GetPosition();
    // A form still set to centre itself would lose the stored place when shown. Only a stored Left
    // or Top switches centring off; a stored size alone keeps it.
    if ((position == poScreenCenter || position == poDesktopCenter) && FPosPresent &&
        !form->GetComponentState().Contains(csDesigning))
        form->SetPosition(poDesigned);
}

// Only a control of this form that is shown and enabled now: one hidden or disabled since the
// save must not take the focus.
void TFormStoragePropertyInterceptor::ApplyActiveControl(TCustomForm* Form) const
{
    if (!FActiveControl || GetParentForm(FActiveControl) != Form)
        return;
    // The parents are checked as well, so an enabled control on a hidden or disabled panel is
    // refused.
    for (const TControl* control = FActiveControl; control && control != Form;
         control = control->GetParent())
        if (!control->GetVisible() || !control->GetEnabled())
            return;
    if (FActiveControl->CanFocus())
        Form->SetActiveControl(FActiveControl);
}

TRect KeepTitleBarInReach(TCustomForm* Form, const TRect& Bounds)
{
    TCustomForm* frame = Application ? Application->MainForm() : nullptr;
    const bool mdiChild = Form->GetFormStyle() == fsMDIChild && frame && frame != Form &&
                          frame->GetFormStyle() == fsMDIForm;
    // An MDI child's position is relative to its frame's client area, so screen coordinates would
    // be the wrong measure for it.
    const TRect area =
        mdiChild ? frame->GetClientRect() : Screen->MonitorFromRect(Bounds).WorkareaRect;
    const int titleHeight = std::min<int>(GetSystemMetrics(SM_CYCAPTION), Bounds.Height());
    // With an area from 0 to 1920 and a width of 800, a left of 2500 becomes 1120. The outer max
    // wins when the form is wider than the area: a width of 2500 gives -580, then 0, so the left
    // edge stays in view.
    const int left =
        std::max<int>(area.left, std::min<int>(Bounds.left, area.right - Bounds.Width()));
    // Only the title bar's height is held inside: with a bottom of 1040 and a caption of 23, a top
    // of 1500 becomes 1017, and the rest of the form may hang below.
    const int top = std::max<int>(area.top, std::min<int>(Bounds.top, area.bottom - titleHeight));
    return ::Bounds(left, top, Bounds.Width(), Bounds.Height());
}
