#include "toolbars/tb_menu_font.h"

#include "platform/forms/graphics.h"
#include "platform/winapi/system_colors.h"

namespace {

void ReadMenuFont(TFont* Font)
{
    NONCLIENTMETRICS metrics;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    Font->SetName(metrics.lfMenuFont.lfFaceName);
    Font->SetHeight(metrics.lfMenuFont.lfHeight);
}

} // namespace

TFont* TBMenuFont()
{
    // Never destroyed: views may be freed by static objects at program end.
    static TFont* font = [] {
        auto* menuFont = new TFont;
        ReadMenuFont(menuFont);
        return menuFont;
    }();
    return font;
}

void RebuildMenuFont()
{
    ReadMenuFont(TBMenuFont());
}
