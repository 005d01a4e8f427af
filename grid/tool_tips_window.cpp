#include "grid/tool_tips_window.h"

#include "platform/forms/graphics.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/system_colors.h"

LT_BEGIN_CLASS(TToolTipsWindow, THintWindow)
LT_END_CLASS

TRect TToolTipsWindow::CalcHintRect(int MaxWidth, const QString& Hint, void* Data)
{
    // The window's own font measures the text and later paints it.
    if (Data)
        SetFont(static_cast<TFont*>(Data));
    GetFont()->SetColor(clWindowText);
    return THintWindow::CalcHintRect(MaxWidth, Hint, Data);
}
