#include "toolbars/tb_shadow_falloff.h"

void DarkenShadow(HDC DC, int Width, int Height, const TShadowFalloff& Falloff)
{
    (void)DC;
    (void)Width;
    (void)Height;
    (void)Falloff;
}
