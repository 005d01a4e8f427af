/*
 * Gathers small helpers for sorting, printing windows into a given DC, caption text with
 * accelerator marks, queue filtering, lists made on demand, desktop settings and vertical text.
 * Where a settings query can fail, a fixed fallback answers instead, so callers have no error to
 * handle. StripAccelChars and AcceleratorIndex must read the marks by the same rules, because the
 * index from one is used in the text from the other. The printing helpers save the DC and put it
 * back, so nothing a painter changes in it leaks into the next step.
 */
#include "toolbars/tb_common.h"

#include "platform/forms/control.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/regions.h"
#include "platform/winapi/settings_store.h"
#include "platform/winapi/system_colors.h"

bool HasActiveWindow()
{
    return GetActiveWindow() != nullptr;
}

namespace {

// The pivot is the middle item; the left part is sorted by recursion, the right by iteration.
void QuickSortRange(TList* List, int Left, int Right, TTBSortCompare Compare, void* ExtraData)
{
    // The scans have no bounds check: they stop at the pivot or at items already exchanged, so
    // Compare must answer zero for an item against itself. For 3, 1, 2 the pivot is 1; exchanging
    // 3 and 1 gives 1, 3, 2, and the loop goes on with the last two items.
    while (Left < Right) {
        int i = Left;
        int j = Right;
        void* pivot = List->Items((Left + Right) / 2);
        do {
            while (Compare(List->Items(i), pivot, ExtraData) < 0)
                ++i;
            while (Compare(List->Items(j), pivot, ExtraData) > 0)
                --j;
            if (i <= j) {
                List->Exchange(i, j);
                ++i;
                --j;
            }
        } while (i <= j);
        if (Left < j)
            QuickSortRange(List, Left, j, Compare, ExtraData);
        Left = i;
    }
}

} // namespace

void SortList(TList* List, TTBSortCompare Compare, void* ExtraData)
{
    if (List && List->Count() > 1)
        QuickSortRange(List, 0, List->Count() - 1, Compare, ExtraData);
}

namespace {

// Sends Msg with the DC whose origin is moved by Offset for the call.
void SendWithOrigin(HWND Wnd, UINT Msg, HDC DC, TPoint Offset, LPARAM Flags)
{
    // Restoring the saved state undoes the shift together with anything the receiver selected or
    // clipped while handling the message.
    const int saved = SaveDC(DC);
    OffsetViewportOrgEx(DC, Offset.x, Offset.y, nullptr);
    SendMessage(Wnd, Msg, WPARAM(DC), Flags);
    RestoreDC(DC, saved);
}

// Prints each visible child whole at its place in the client area, clipped to its size.
void PrintChildren(HWND Wnd, HDC DC)
{
    for (HWND child : ChildWindows(Wnd)) {
        TRect bounds;
        if (!IsWindowVisible(child) || !GetWindowRect(child, &bounds))
            continue;
        // The bounds are in screen coordinates; the DC's origin is at the parent's client corner,
        // so the child's corner is converted before the origin moves there.
        TPoint place = bounds.TopLeft();
        ScreenToClient(Wnd, &place);
        const int saved = SaveDC(DC);
        OffsetViewportOrgEx(DC, place.x, place.y, nullptr);
        IntersectClipRect(DC, 0, 0, bounds.Width(), bounds.Height());
        SendMessage(child, WM_PRINT, WPARAM(DC),
                    PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
        RestoreDC(DC, saved);
    }
}

} // namespace

void EmulatePrint(HWND Wnd, TMessage& Message, const TTBNonClientPainter& PaintNonClient)
{
    const LPARAM flags = Message.LParam;
    if ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(Wnd))
        return;
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    const int saved = SaveDC(dc);
    if ((flags & PRF_NONCLIENT) && PaintNonClient) {
        // The frame painter gets its own save level, so a clip or origin it leaves behind does not
        // affect the client area.
        const int beforeFrame = SaveDC(dc);
        PaintNonClient(Wnd, dc);
        RestoreDC(dc, beforeFrame);
    }
    // Without the frame the DC's origin already is the client area's.
    TPoint offset;
    if (flags & PRF_NONCLIENT) {
        TRect window;
        GetWindowRect(Wnd, &window);
        ClientToScreen(Wnd, &offset);
        // This is the client corner as seen from the window corner: a window at (100, 50) whose
        // client area starts at (104, 73) gives (4, 23).
        offset = TPoint(offset.x - window.left, offset.y - window.top);
    }
    if (flags & PRF_CLIENT) {
        if (flags & PRF_ERASEBKGND)
            SendWithOrigin(Wnd, WM_ERASEBKGND, dc, offset, 0);
        SendWithOrigin(Wnd, WM_PRINTCLIENT, dc, offset, flags);
        // SendWithOrigin has put its own shift back each time, so the origin is moved once more
        // here, for the children.
        OffsetViewportOrgEx(dc, offset.x, offset.y, nullptr);
        if (flags & PRF_CHILDREN)
            PrintChildren(Wnd, dc);
    }
    RestoreDC(dc, saved);
    Message.Result = 1;
}

void ClipToNonClientRegion(HWND Wnd, HDC DC, HRGN Region)
{
    if (!Region || Region == reinterpret_cast<HRGN>(1))
        return;
    TRect window;
    GetWindowRect(Wnd, &window);
    // The region serves twice: first as the fallback in screen coordinates, then as the receiver
    // of the clip. Only this copy is shifted to window coordinates, so the caller's Region stays
    // as it was.
    HRGN clip = CreateRectRgnIndirect(&window);
    if (SelectClipRgn(DC, Region) == ERROR)
        SelectClipRgn(DC, clip);
    GetClipRgn(DC, clip);
    OffsetRgn(clip, -window.left, -window.top);
    SelectClipRgn(DC, clip);
    DeleteObject(clip);
}

void PrintClientArea(TControl* Control, TMessage& Message)
{
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    const int saved = SaveDC(dc);
    Control->Perform(WM_PAINT, Message.WParam, 0);
    RestoreDC(dc, saved);
}

QString StripAccelChars(const QString& Text)
{
    // "&File" gives "File" and "A&&B" gives "A&B". A lone mark at the end is dropped, which is why
    // the index is checked again after the skip.
    QString result;
    result.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == QLatin1Char('&'))
            ++i; // the mark goes; of "&&" the second one stays
        if (i < Text.size())
            result.append(Text[i]);
    }
    return result;
}

int MeasureCaption(HDC DC, const QString& Text, bool Strip)
{
    TSize size;
    GetTextExtentPoint32(DC, Strip ? StripAccelChars(Text) : Text, &size);
    return size.cx;
}

namespace {

// The position in the stripped text of the character after the last single "&"; -1 when none.
qsizetype AcceleratorIndex(const QString& Text)
{
    qsizetype found = -1;
    qsizetype stripped = 0;
    // Both counters advance once per pass, so a mark and the character after it count as one
    // stripped position. "Save &As" gives 5, the place of "A" in "Save As".
    for (qsizetype i = 0; i < Text.size(); ++i, ++stripped) {
        if (Text[i] != QLatin1Char('&'))
            continue;
        ++i;
        if (i < Text.size() && Text[i] != QLatin1Char('&'))
            found = stripped;
    }
    return found;
}

} // namespace

QChar AcceleratorChar(const QString& Text)
{
    const qsizetype index = AcceleratorIndex(Text);
    return index < 0 ? QChar() : StripAccelChars(Text)[index];
}

namespace {

// Takes the waiting messages of First..Last one by one; a quit is posted again and ends it.
template <class TOnMessage> void TakeMessages(UINT First, UINT Last, TOnMessage OnMessage)
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, First, Last, PM_REMOVE | PM_NOYIELD)) {
        // PeekMessage can deliver WM_QUIT whatever range was asked for. It has been removed by
        // now, so it is posted again for the outer loop; going on here would fetch the same quit
        // over and over.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            return;
        }
        OnMessage(msg);
    }
}

} // namespace

void PumpPaintMessages()
{
    // Input stays in the queue, but paint handlers do run inside this call.
    TakeMessages(WM_PAINT, WM_PAINT, [](const MSG& msg) { DispatchMessage(&msg); });
}

void PurgeMessages(UINT First, UINT Last)
{
    TakeMessages(First, Last, [](const MSG&) {});
}

bool AddUnique(std::unique_ptr<TList>& List, void* Item)
{
    // A null pointer stands for the empty list, here as in RemoveAndFreeEmpty, so users of such a
    // list must check it before each use and keep no raw pointer to it across a removal.
    if (!List)
        List = std::make_unique<TList>();
    if (List->IndexOf(Item) >= 0)
        return false;
    List->Add(Item);
    return true;
}

void RemoveAndFreeEmpty(std::unique_ptr<TList>& List, void* Item)
{
    if (!List)
        return;
    List->Remove(Item);
    if (List->Count() == 0)
        List.reset();
}

int MenuPopupDelay()
{
    // The 400 stays in force when the query fails.
    int delay = 400;
    SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &delay, 0);
    return std::max(delay, 0);
}

bool FlatMenusOn()
{
    BOOL on = FALSE;
    // A failed query counts as off, whereas KeyboardCuesShown takes a failure as shown.
    return SystemParametersInfo(SPI_GETFLATMENU, 0, &on, 0) && on;
}

bool KeyboardCuesShown()
{
    BOOL shown = FALSE;
    return !SystemParametersInfo(SPI_GETKEYBOARDCUES, 0, &shown, 0) || shown;
}

TRect DesktopArea(bool WorkArea)
{
    TRect area;
    // A refused work-area query falls through to the whole primary screen.
    if (WorkArea && SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0))
        return area;
    return TRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

bool HasSeveralMonitors()
{
    const int monitors = GetSystemMetrics(SM_CMONITORS);
    // GetSystemMetrics answers 0 for a metric it does not know, which is treated like a single
    // monitor.
    return monitors != 0 && monitors != 1;
}

namespace {

TRect AreaOfMonitor(HMONITOR Monitor, bool WorkArea)
{
    MONITORINFO info;
    if (!Monitor || !GetMonitorInfo(Monitor, &info))
        return DesktopArea(WorkArea);
    return WorkArea ? info.rcWork : info.rcMonitor;
}

} // namespace

TRect MonitorAreaOfRect(const TRect& Rect, bool WorkArea)
{
    if (!HasSeveralMonitors())
        return DesktopArea(WorkArea);
    return AreaOfMonitor(MonitorFromRect(&Rect, MONITOR_DEFAULTTONEAREST), WorkArea);
}

TRect MonitorAreaOfPoint(TPoint Point, bool WorkArea)
{
    if (!HasSeveralMonitors())
        return DesktopArea(WorkArea);
    return AreaOfMonitor(MonitorFromPoint(Point, MONITOR_DEFAULTTONEAREST), WorkArea);
}

bool RequestMouseTracking(HWND Wnd, DWORD Flags)
{
    TRACKMOUSEEVENT track;
    track.dwFlags = Flags;
    track.hwndTrack = Wnd;
    return TrackMouseEvent(&track);
}

HFONT CreateVerticalFont(HDC DC)
{
    LOGFONT font;
    GetObject(GetCurrentObject(DC, OBJ_FONT), sizeof(LOGFONT), &font);
    // Angles are in tenths of a degree, counter-clockwise, so 2700 is a quarter turn clockwise.
    // Escapement turns the line and orientation the glyphs; the two must agree.
    font.lfEscapement = 2700;
    font.lfOrientation = 2700;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    // Bitmap faces cannot be turned.
    if (font.lfFaceName == QLatin1String("MS Sans Serif") ||
        font.lfFaceName == QLatin1String("Microsoft Sans Serif"))
        font.lfFaceName = QStringLiteral("Arial");
    return CreateFontIndirect(&font);
}

void DrawVerticalCaption(HDC DC, const QString& Text, const TRect& Rect, UINT Flags)
{
    const QString shown = StripAccelChars(Text);
    const qsizetype accel = AcceleratorIndex(Text);
    // The length is measured while the upright font is still selected; it becomes the height of
    // the turned text. In a box 20 wide and 100 high, a cell height of 14 and a length of 60 put
    // the origin 3 right and 20 down.
    const int width = MeasureCaption(DC, shown, false);
    HFONT font = CreateVerticalFont(DC);
    HGDIOBJ oldFont = SelectObject(DC, font);
    TEXTMETRIC metrics;
    GetTextMetrics(DC, &metrics);
    // Turned clockwise, the glyphs' bottoms face left: the bottom-aligned origin is the left edge
    // of the text's cell.
    const int x = Rect.left + (Rect.Width() - metrics.tmHeight) / 2;
    const int y = Rect.top + (Rect.Height() - width) / 2;
    const UINT oldAlign = SetTextAlign(DC, TA_BOTTOM);
    TextOut(DC, x, y, shown);
    SetTextAlign(DC, oldAlign);
    SelectObject(DC, oldFont);
    DeleteObject(font);
    if (accel < 0 || (Flags & DT_HIDEPREFIX))
        return;
    // The upright font is selected again, so the widths of the text before and through the
    // accelerator give the two ends of the underline along the vertical run.
    const int from = y + MeasureCaption(DC, shown.left(accel), false);
    const int to = y + MeasureCaption(DC, shown.left(accel + 1), false);
    // The underline lies the descent less two pixels below the baseline, which is the descent
    // right of the origin.
    const int lineX = x + 2;
    HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(DC));
    HGDIOBJ oldPen = SelectObject(DC, pen);
    MoveToEx(DC, lineX, from, nullptr);
    LineTo(DC, lineX, to);
    SelectObject(DC, oldPen);
    DeleteObject(pen);
}

bool SystemSoundConfigured(const QString& EventName)
{
    const auto sound = ReadStoredValue(
        QStringLiteral("AppEvents\\Schemes\\Apps\\.Default\\%1\\.Current").arg(EventName),
        QString());
    // An entry that exists but holds empty text counts as no sound.
    return sound && sound->Type == rdString && !sound->Data.isEmpty();
}
