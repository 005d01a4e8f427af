#pragma once
// The font of floating captions: the desktop's small caption font, made bold. The library keeps
// one such font; a floating frame reads it again whenever it works out its non-client area, so a
// changed desktop setting shows at the next frame change.
class TFont;

// Sets Font to the desktop's small caption font, bold.
void ReadSmallCaptionFont(TFont* Font);
// The shared small caption font.
TFont* TBSmallCaptionFont();
// Reads the shared small caption font again from the desktop's settings.
void RebuildSmallCaptionFont();
