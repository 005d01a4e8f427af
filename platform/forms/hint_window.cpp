/*
 * A pop-up that measures, shows and paints word-wrapped hint text, with two helpers that split a
 * hint at its bar. CalcHintRect gives a size at the origin, to be moved into place before
 * ActivateHint, which stores the text that Paint draws later.
 */
#include "platform/forms/hint_window.h"

#include "platform/forms/detail/host_widget.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

#include <QFontMetrics>

LT_BEGIN_CLASS(THintWindow, TCustomControl)
LT_END_CLASS

namespace {
constexpr int HintMargin = 2;
}

QString GetShortHint(const QString& Hint)
{
    return Hint.section(QLatin1Char('|'), 0, 0);
}

QString GetLongHint(const QString& Hint)
{
    int bar = Hint.indexOf(QLatin1Char('|'));
    // "Save|Saves the file" gives "Saves the file"; without a bar the short and long hints are
    // both the whole text.
    return bar < 0 ? Hint : Hint.mid(bar + 1);
}

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner)
{
    FVisible = false;
    FColor = clInfoBk;
    FParentColor = false;
}

void THintWindow::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WndParent = nullptr;
}

TRect THintWindow::CalcHintRect(int MaxWidth, const QString& Hint, void* Data)
{
    (void)Data;
    QFontMetrics metrics(FontOf(GetFont()->GetHandle()));
    QRect text = metrics.boundingRect(QRect(0, 0, MaxWidth, 0), Qt::TextWordWrap, Hint);
    // A text of 100 by 13 needs 108 by 17: the margin on both sides, plus 4 spare in width.
    return TRect(0, 0, text.width() + 2 * HintMargin + 4, text.height() + 2 * HintMargin);
}

void THintWindow::ActivateHint(const TRect& Rect, const QString& Hint)
{
    FText = Hint;
    SetBoundsRect(Rect);
    HandleNeeded();
    if (!FVisible)
        SetVisible(true);
    // A hint that is already showing may change its text but not its bounds, so a repaint is asked
    // for explicitly.
    Invalidate();
}

bool THintWindow::IsShowing() const
{
    return FHost && FHost->isVisible();
}

void THintWindow::ReleaseHint()
{
    if (FVisible)
        SetVisible(false);
}

void THintWindow::Paint()
{
    TRect r = GetClientRect();
    Canvas()->FillRect(r);
    // Its thin border: no window manager frames a pop-up.
    Canvas()->GetBrush()->SetColor(clWindowFrame);
    Canvas()->FrameRect(r);
    InflateRect(&r, -HintMargin, -HintMargin);
    Canvas()->GetFont()->SetColor(clInfoText);
    // DrawText uses the font selected in the device context, so the canvas must put its own there
    // first.
    Canvas()->RequiredState({csHandleValid, csFontValid});
    HDC dc = Canvas()->GetHandle();
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, FText, &r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}
