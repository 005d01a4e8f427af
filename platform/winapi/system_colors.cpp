/*
 * Answers Windows-style queries about colours, metrics, parameters and monitors from fixed values,
 * the settings store and what Qt knows of screens and fonts. Colours come from one changeable
 * table that SetSysColors writes, GetSysColor reads and RestoreClassicSysColors resets.
 * NonClientMetrics and AdjustWindowRectEx take their sizes from GetSystemMetrics, so a metric
 * changed there changes them too. Monitor handles are positions in Qt's screen list, looked up
 * anew in each call.
 */
#include "platform/winapi/system_colors.h"

#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/settings_store.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <array>

namespace {

using ColorTable = std::array<COLORREF, SysColorCount>;

// An entry's position is its COLOR_ index. Entry 25 has no COLOR_ name but must stay, or
// COLOR_HOTLIGHT (26) and all after it would read the wrong colour.
constexpr ColorTable ClassicColors = {
    RGB(212, 208, 200), // scroll bar
    RGB(58, 110, 165),  // desktop
    RGB(10, 36, 106),   // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(212, 208, 200), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(212, 208, 200), // active border
    RGB(212, 208, 200), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(10, 36, 106),   // highlight
    RGB(255, 255, 255), // highlight text
    RGB(212, 208, 200), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0),       // button text
    RGB(212, 208, 200), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(64, 64, 64),    // 3-D dark shadow
    RGB(212, 208, 200), // 3-D light
    RGB(0, 0, 0),       // tooltip text
    RGB(255, 255, 225), // tooltip background
    RGB(0, 0, 0),       // (unused index)
    RGB(0, 0, 128),     // hot-tracked item
    RGB(166, 202, 240), // active caption gradient
    RGB(192, 192, 192), // inactive caption gradient
    RGB(10, 36, 106),   // flat menu highlight
    RGB(212, 208, 200), // flat menu bar
};

// The working copy, made on first use. ClassicColors itself stays constant, so the classic values
// can be copied back at any time.
ColorTable& CurrentColors()
{
    static ColorTable Table = ClassicColors;
    return Table;
}

QScreen* PrimaryScreen()
{
    return QGuiApplication::primaryScreen();
}

TRect ScreenRect()
{
    return PrimaryScreen() ? TRect::FromQRect(PrimaryScreen()->geometry()) : TRect();
}

TRect WorkArea()
{
    return PrimaryScreen() ? TRect::FromQRect(PrimaryScreen()->availableGeometry()) : TRect();
}

TRect VirtualScreen()
{
    return PrimaryScreen() ? TRect::FromQRect(PrimaryScreen()->virtualGeometry()) : TRect();
}

} // namespace

COLORREF GetSysColor(int Index)
{
    return Index >= 0 && Index < SysColorCount ? CurrentColors()[size_t(Index)] : 0;
}

BOOL SetSysColors(int Count, const int* Indexes, const COLORREF* Values)
{
    BOOL allSet = TRUE;
    for (int i = 0; i < Count; ++i) {
        if (Indexes[i] < 0 || Indexes[i] >= SysColorCount) {
            allSet = FALSE;
            continue;
        }
        // Keeps the three colour bytes and drops the top one: 0x02FF8040 is stored as 0xFF8040.
        CurrentColors()[size_t(Indexes[i])] = Values[i] & 0xFFFFFF;
    }
    // Windows that keep colours of their own (the grid style) hear of the change. Only the
    // calling thread's top-level windows: messages are sent, not posted.
    for (HWND wnd : ChildWindows(nullptr))
        if (GetWindowThreadProcessId(wnd) == GetCurrentThreadId())
            SendMessage(wnd, WM_SYSCOLORCHANGE, 0, 0);
    return allSet;
}

// Unlike SetSysColors this sends no WM_SYSCOLORCHANGE, so windows that keep colours of their own
// are not told.
void RestoreClassicSysColors()
{
    CurrentColors() = ClassicColors;
}

COLORREF ColorToRGB(TColor Color)
{
    // clWindow is 0x80000005: the high bit makes it negative, which marks a system colour, and the
    // low byte 5 picks COLOR_WINDOW. A plain colour passes through unchanged.
    return IsSystemColor(Color) ? GetSysColor(Color & 0xFF) : COLORREF(Color);
}

UINT GetDoubleClickTime()
{
    return 500;
}

int GetSystemMetrics(int Index)
{
    switch (Index) {
    case SM_CXSCREEN:
        return ScreenRect().Width();
    case SM_CYSCREEN:
        return ScreenRect().Height();
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
        return WorkArea().Width();
    case SM_CYFULLSCREEN:
        // The 19 equals the SM_CYCAPTION answer below: a work area 1040 high leaves 1021 here,
        // while SM_CYMAXIMIZED reports the full 1040.
        return WorkArea().Height() - 19;
    case SM_CYMAXIMIZED:
        return WorkArea().Height();
    case SM_XVIRTUALSCREEN:
        return VirtualScreen().left;
    case SM_YVIRTUALSCREEN:
        return VirtualScreen().top;
    case SM_CXVIRTUALSCREEN:
        return VirtualScreen().Width();
    case SM_CYVIRTUALSCREEN:
        return VirtualScreen().Height();
    case SM_CMONITORS:
        return int(QGuiApplication::screens().size());
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON:
    case SM_CYSMCAPTION:
        return 16;
    case SM_CYCAPTION:
    case SM_CYMENU:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_MOUSEPRESENT:
    case SM_SAMEDISPLAYFORMAT:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER:
        return 1;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
        return 18;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE:
        return 15;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    // Named metrics without a case, such as SM_SWAPBUTTON and SM_MENUDROPALIGNMENT, answer 0 here
    // just as unknown indexes do.
    default:
        return 0;
    }
}

namespace {

// The user's "MenuShowDelay", a decimal text: missing (or not a text) it is the classic 400, a
// text that is no number gives 0.
int MenuShowDelay()
{
    const auto value =
        ReadStoredValue(QStringLiteral("Control Panel\\Desktop"), QStringLiteral("MenuShowDelay"));
    if (!value || value->Type != rdString)
        return 400;
    bool ok = false;
    const int delay = value->Data.toInt(&ok);
    return ok ? delay : 0;
}

// The font the application gives its menus, as a logical font.
LOGFONT MenuFont()
{
    const QFont font = QApplication::font("QMenu");
    LOGFONT log;
    log.lfFaceName = font.family();
    // Qt reports -1 as the pixel size of a font that was set in points, so that one is converted:
    // 9 points at 96 pixels per inch give -12. In a LOGFONT a negative height means the height of
    // the characters, not of the whole cell.
    log.lfHeight = font.pixelSize() > 0 ? -font.pixelSize()
                                        : -qRound(font.pointSizeF() * ScreenPixelsPerInch / 72);
    log.lfWeight = font.weight();
    log.lfItalic = font.italic();
    return log;
}

NONCLIENTMETRICS NonClientMetrics()
{
    NONCLIENTMETRICS metrics;
    metrics.iBorderWidth = GetSystemMetrics(SM_CXBORDER);
    metrics.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    metrics.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    metrics.iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
    metrics.iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
    metrics.iSmCaptionWidth = GetSystemMetrics(SM_CXSMSIZE);
    metrics.iSmCaptionHeight = GetSystemMetrics(SM_CYSMSIZE);
    metrics.iMenuWidth = GetSystemMetrics(SM_CXMENUSIZE);
    metrics.iMenuHeight = GetSystemMetrics(SM_CYMENUSIZE);
    metrics.lfMenuFont = MenuFont();
    metrics.lfSmCaptionFont = metrics.lfStatusFont = metrics.lfMessageFont = metrics.lfMenuFont;
    metrics.lfCaptionFont = metrics.lfMenuFont;
    // Only the caption's own copy turns bold; the menu font it was taken from keeps its weight.
    metrics.lfCaptionFont.lfWeight = FW_BOLD;
    return metrics;
}

} // namespace

BOOL SystemParametersInfo(UINT Action, UINT UiParam, void* Param, UINT WinIni)
{
    (void)UiParam;
    (void)WinIni;
    if (!Param)
        return FALSE;
    // Param is untyped, so the caller must pass the type that belongs to the query: a TRect, int,
    // UINT, BOOL or NONCLIENTMETRICS. A wrong one cannot be noticed here.
    switch (Action) {
    case SPI_GETWORKAREA:
        *static_cast<TRect*>(Param) = WorkArea();
        return TRUE;
    case SPI_GETMENUSHOWDELAY:
        *static_cast<int*>(Param) = MenuShowDelay();
        return TRUE;
    // The whole structure is overwritten, cbSize included.
    case SPI_GETNONCLIENTMETRICS:
        *static_cast<NONCLIENTMETRICS*>(Param) = NonClientMetrics();
        return TRUE;
    case SPI_GETWHEELSCROLLLINES:
        *static_cast<UINT*>(Param) = 3;
        return TRUE;
    case SPI_GETKEYBOARDCUES:
    case SPI_GETDRAGFULLWINDOWS:
        *static_cast<BOOL*>(Param) = TRUE;
        return TRUE;
    case SPI_GETFLATMENU:
    case SPI_GETGRADIENTCAPTIONS:
        *static_cast<BOOL*>(Param) = FALSE;
        return TRUE;
    // Menus animate as Qt's own menus do; both effects are off unless the program turns them on.
    case SPI_GETMENUANIMATION:
        *static_cast<BOOL*>(Param) = QApplication::isEffectEnabled(Qt::UI_AnimateMenu);
        return TRUE;
    case SPI_GETMENUFADE:
        *static_cast<BOOL*>(Param) = QApplication::isEffectEnabled(Qt::UI_FadeMenu);
        return TRUE;
    default:
        return FALSE;
    }
}

namespace {

// The reverse of MonitorOf: handle 1 is screen 0. A null handle gives index -1 and, like one past
// the end of the list, no screen. Since a handle is only a position, it may name another screen
// once the list has changed.
QScreen* ScreenOf(HMONITOR Monitor)
{
    const auto screens = QGuiApplication::screens();
    const auto index = reinterpret_cast<intptr_t>(Monitor) - 1;
    return index >= 0 && index < screens.size() ? screens[index] : nullptr;
}

HMONITOR MonitorOf(QScreen* Screen)
{
    const auto index = QGuiApplication::screens().indexOf(Screen);
    // The added one keeps the first screen's handle from being null, which stands for no monitor.
    // A null Screen is not in the list and gives a null handle.
    return index < 0 ? nullptr : reinterpret_cast<HMONITOR>(intptr_t(index + 1));
}

HMONITOR Fallback(DWORD Flags, const QRect& Area)
{
    if (Flags == MONITOR_DEFAULTTOPRIMARY)
        return MonitorOf(PrimaryScreen());
    // MONITOR_DEFAULTTONULL ends here, and so does any flag value that is not known.
    if (Flags != MONITOR_DEFAULTTONEAREST)
        return nullptr;
    QScreen* nearest = nullptr;
    int best = 0;
    // Distance runs from centre to centre, horizontal plus vertical. With two 1920x1080 screens
    // side by side from x = 0, an area centred on (-100, 500) is 1098 from the first and 3018 from
    // the second, so the first is taken. On a tie the earlier screen stays; without screens the
    // result is null.
    for (QScreen* screen : QGuiApplication::screens()) {
        const QPoint d = screen->geometry().center() - Area.center();
        if (!nearest || d.manhattanLength() < best) {
            nearest = screen;
            best = d.manhattanLength();
        }
    }
    return MonitorOf(nearest);
}

} // namespace

HMONITOR MonitorFromPoint(TPoint Pt, DWORD Flags)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().contains(Pt.ToQPoint()))
            return MonitorOf(screen);
    // A rectangle of one pixel has the point itself as its centre, which is what Fallback measures
    // from.
    return Fallback(Flags, QRect(Pt.ToQPoint(), QSize(1, 1)));
}

HMONITOR MonitorFromRect(const TRect* Rc, DWORD Flags)
{
    // A null rectangle gives no monitor, whatever Flags asks for.
    if (!Rc)
        return nullptr;
    QScreen* best = nullptr;
    long long bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry() & Rc->ToQRect();
        // The 1LL makes the product 64 bits wide, so that a large overlap does not overflow an
        // int.
        const long long area = common.isEmpty() ? 0 : 1LL * common.width() * common.height();
        // Strictly greater, so the earlier screen wins between equal overlaps, and a rectangle
        // that touches no screen leaves best null and goes to Fallback.
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best ? MonitorOf(best) : Fallback(Flags, Rc->ToQRect());
}

BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO* Info)
{
    QScreen* screen = ScreenOf(Monitor);
    if (!screen || !Info)
        return FALSE;
    Info->rcMonitor = TRect::FromQRect(screen->geometry());
    Info->rcWork = TRect::FromQRect(screen->availableGeometry());
    Info->dwFlags = screen == PrimaryScreen() ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

BOOL AdjustWindowRectEx(TRect* Rect, DWORD Style, BOOL Menu, DWORD ExStyle)
{
    if (!Rect)
        return FALSE;
    // Moves all four edges outward, so the width and the height each grow by twice By.
    auto grow = [Rect](int By) { InflateRect(Rect, By, By); };
    // At most one of these three frames is added. The modal frame style wins over a sizing frame,
    // but WS_DLGFRAME alone gives way to it. A client area (0, 0, 200, 100) with WS_CAPTION and a
    // menu grows by 3 to (-3, -3, 203, 103); caption and menu then take 19 each, which puts the
    // top at -41.
    if ((ExStyle & WS_EX_DLGMODALFRAME) || ((Style & WS_DLGFRAME) && !(Style & WS_THICKFRAME)))
        grow(GetSystemMetrics(SM_CXDLGFRAME));
    else if (Style & WS_THICKFRAME)
        grow(GetSystemMetrics(SM_CXFRAME));
    else if (Style & WS_BORDER)
        grow(GetSystemMetrics(SM_CXBORDER));
    if (ExStyle & WS_EX_CLIENTEDGE)
        grow(GetSystemMetrics(SM_CXEDGE));
    if (ExStyle & WS_EX_STATICEDGE)
        grow(GetSystemMetrics(SM_CXBORDER));
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits are compared; testing for
    // either would give a caption to a window that has just a border.
    if ((Style & WS_CAPTION) == WS_CAPTION)
        Rect->top -= GetSystemMetrics((ExStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (Menu)
        Rect->top -= GetSystemMetrics(SM_CYMENU);
    return TRUE;
}
