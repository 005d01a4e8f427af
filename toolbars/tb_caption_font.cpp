/*
 * Fills a font from the desktop's non-client metrics and hands out one shared instance. That
 * instance is built on first use and later refilled in place, so pointers already handed out stay
 * valid and show the new settings.
 */
#include "toolbars/tb_caption_font.h"

#include "platform/forms/graphics.h"
#include "platform/winapi/system_colors.h"

void ReadSmallCaptionFont(TFont* Font)
{
    NONCLIENTMETRICS metrics;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    Font->SetName(metrics.lfSmCaptionFont.lfFaceName);
    Font->SetHeight(metrics.lfSmCaptionFont.lfHeight);
    Font->SetStyle({fsBold});
}

TFont* TBSmallCaptionFont()
{
    // Never destroyed: frames may be freed by static objects at program end.
    static TFont* font = [] {
        auto* captionFont = new TFont;
        ReadSmallCaptionFont(captionFont);
        return captionFont;
    }();
    return font;
}

void RebuildSmallCaptionFont()
{
    ReadSmallCaptionFont(TBSmallCaptionFont());
}
