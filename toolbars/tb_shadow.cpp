#include "toolbars/tb_shadow.h"

#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TShadow, TWinControl)
    LT_PROPERTY_DEFAULT(Corner1, GetCorner1, SetCorner1, false)
    LT_PROPERTY_DEFAULT(Corner2, GetCorner2, SetCorner2, false)
    LT_PROPERTY_DEFAULT(ShadowStyle, GetShadowStyle, SetShadowStyle, sOfficeXP)
    LT_PROPERTY_DEFAULT(ClipStart, GetClipStart, SetClipStart, -1)
    LT_PROPERTY_DEFAULT(ClipFinish, GetClipFinish, SetClipFinish, 0)
LT_END_CLASS

TShadow::TShadow(TComponent* AOwner, int Kind, bool Vertical)
    : TWinControl(AOwner), FKind(Kind), FVertical(Vertical)
{
    FVisible = false;
}

TShadow::~TShadow() = default;

void TShadow::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
}

void TShadow::Dispatch(TMessage& Message)
{
    TWinControl::Dispatch(Message);
}

TShadowFalloff TShadow::Falloff() const
{
    return {};
}

void TShadow::CaptureShadow() {}

void TShadow::ShowShadow(const TRect& Rect)
{
    (void)Rect;
}

void TShadow::HideShadow() {}
