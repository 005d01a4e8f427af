/*
 * Lets a control without a window paint: a WM_PAINT carrying a device context binds the canvas to
 * it for the length of Paint, and other messages go to TControl.
 */
#include "platform/forms/graphic_control.h"

#include "platform/forms/custom_control.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TGraphicControl, TControl)
LT_END_CLASS

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TCanvas>())
{
}

void TGraphicControl::Dispatch(TMessage& Message)
{
    if (Message.Msg != WM_PAINT || !Message.WParam) {
        TControl::Dispatch(Message);
        return;
    }
    TPaintScope scope(*FCanvas, HDC(Message.WParam), *this);
    Paint();
}
