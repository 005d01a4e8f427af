#include "toolbars/tb_menu_font.h"

#include "platform/forms/graphics.h"
#include "platform/winapi/system_colors.h"

TFont* TBMenuFont()
{
    // Never destroyed: views may be freed by static objects at program end.
    static TFont* font = [] {
        NONCLIENTMETRICS metrics;
        SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
        auto* menuFont = new TFont;
        menuFont->SetName(metrics.lfMenuFont.lfFaceName);
        menuFont->SetHeight(metrics.lfMenuFont.lfHeight);
        return menuFont;
    }();
    return font;
}
