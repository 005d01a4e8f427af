/*
 * Runs Paint inside a scope that lends the canvas the device context, font and brush colour, and
 * takes the context back even when Paint throws.
 */
#include "platform/forms/custom_control.h"

#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TCustomControl, TWinControl)
LT_END_CLASS

TPaintScope::TPaintScope(TCanvas& Canvas, HDC DC, TControl& Control) : FCanvas(Canvas)
{
    FCanvas.SetHandle(DC);
    FCanvas.SetFont(Control.GetFont());
    FCanvas.GetBrush()->SetColor(Control.GetColor());
}

TPaintScope::~TPaintScope()
{
    FCanvas.SetHandle(nullptr);
}

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>())
{
}

void TCustomControl::PaintWindow(HDC DC)
{
    TPaintScope scope(*FCanvas, DC, *this);
    Paint();
}
