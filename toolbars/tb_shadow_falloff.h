#pragma once
// How a shadow strip darkens the picture under it. The Office XP fall-off takes a fixed amount off
// every channel, more near the popup, and leaves the stretch from ClipStart to ClipFinish (along
// the strip) as it is, where the popup meets the entry it dropped from; the Windows XP fall-off
// blends toward a dark grey and ignores that stretch. Corner1 fades the strip's near end, Corner2
// the far end of a bottom strip.
#include "platform/winapi/types.h"
#include "toolbars/tb_skin.h"

struct TShadowFalloff {
    TShadowStyle Style = sOfficeXP;
    // The strip runs down (its thickness is the width), else across (the thickness is the height).
    bool Vertical = false;
    bool Corner1 = false;
    bool Corner2 = false;
    // Positions along the strip left alone, inclusive; off while either is below 1.
    int ClipStart = -1;
    int ClipFinish = 0;
};

// Darkens the Width x Height picture in DC (its logical origin at the strip's top-left).
void DarkenShadow(HDC DC, int Width, int Height, const TShadowFalloff& Falloff);
