/*
 * Opens painters on a window's backing store, or on a throwaway image, and hands them out as HDCs.
 * OpenWindowDc picks the target; the map behind OpenDcs keeps painter, image and area alive until
 * ReleaseDC takes the entry out, ends the painting and flushes the store. Each context needs its
 * ReleaseDC, because a store stays between beginPaint and endPaint until then.
 */
#include "platform/winapi/window_dc.h"

#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/regions.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <map>
#include <memory>

namespace {

// Painter is declared after Scratch so that it is destroyed first, while the image it draws on
// still exists.
struct OpenDc {
    HWND Wnd = nullptr;
    QPointer<QWidget> Widget;
    QBackingStore* Store = nullptr;
    QRegion Area; // in the top-level window's coordinates
    std::unique_ptr<QImage> Scratch;
    std::unique_ptr<QPainter> Painter;
};

std::map<HDC, OpenDc>& OpenDcs()
{
    static std::map<HDC, OpenDc> dcs;
    return dcs;
}

// The client area inside the window, as the window's WM_NCCALCSIZE answers it.
QRect ClientArea(HWND Wnd, const QRect& Window)
{
    TNCCalcSizeParams params;
    // Right and bottom are computed from the size because QRect::right() is one less than the
    // exclusive edge TRect wants.
    params.rgrc[0] = TRect(Window.left(), Window.top(), Window.left() + Window.width(),
                           Window.top() + Window.height());
    SendMessage(Wnd, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&params));
    const TRect& client = params.rgrc[0];
    return QRect(client.left, client.top, client.Width(), client.Height()) & Window;
}

// The screen's context: a colour device of the primary screen's size whose drawing is dropped
// (nothing here may draw over other programs); what it is good for is asking the device.
HDC OpenScreenDc()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size().expandedTo(QSize(1, 1)) : QSize(1, 1);
    OpenDc open;
    open.Scratch = std::make_unique<QImage>(size, QImage::Format_RGB32);
    open.Painter = std::make_unique<QPainter>(open.Scratch.get());
    HDC dc = CreatePainterDC(open.Painter.get());
    OpenDcs().emplace(dc, std::move(open));
    return dc;
}

HDC OpenWindowDc(HWND Wnd, bool ClientOnly)
{
    if (!Wnd)
        return OpenScreenDc();
    QWidget* widget = WindowWidget(Wnd);
    if (!widget)
        return nullptr;
    OpenDc open;
    open.Wnd = Wnd;
    open.Widget = widget;
    QWidget* top = widget->window();
    const QRect window(widget->mapTo(top, QPoint(0, 0)), widget->size());
    const QRect area = ClientOnly ? ClientArea(Wnd, window) : window;
    // visibleRegion() is in the widget's own coordinates, so it is moved to the top-level window's
    // before the two are intersected.
    open.Area = QRegion(area) & widget->visibleRegion().translated(window.topLeft());
    QBackingStore* store = widget->isVisible() ? top->backingStore() : nullptr;
    if (store && !open.Area.isEmpty() && store->size().isValid()) {
        open.Store = store;
        store->beginPaint(open.Area);
        open.Painter = std::make_unique<QPainter>(store->paintDevice());
        // The clip is set before the translation below, while the painter still uses the top-level
        // coordinates in which Area is given.
        open.Painter->setClipRegion(open.Area);
    } else {
        open.Scratch =
            std::make_unique<QImage>(area.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        open.Painter = std::make_unique<QPainter>(open.Scratch.get());
        // Cancels the translation below: for an area at (10,30) the two add up to zero, and the
        // origin is the image's corner.
        open.Painter->translate(-area.topLeft());
    }
    open.Painter->translate(area.topLeft());
    HDC dc = CreatePainterDC(open.Painter.get());
    OpenDcs().emplace(dc, std::move(open));
    return dc;
}

} // namespace

HDC GetDC(HWND Wnd)
{
    return OpenWindowDc(Wnd, true);
}

HDC GetWindowDC(HWND Wnd)
{
    return OpenWindowDc(Wnd, false);
}

int ReleaseDC(HWND Wnd, HDC Dc)
{
    auto it = OpenDcs().find(Dc);
    if (it == OpenDcs().end() || it->second.Wnd != Wnd)
        return 0;
    // The order matters: the HDC goes before the painter it refers to, the painter ends before
    // endPaint, and the flush comes last.
    OpenDc open = std::move(it->second);
    OpenDcs().erase(it);
    DeleteDC(Dc);
    open.Painter->end();
    if (open.Store) {
        open.Store->endPaint();
        if (open.Widget && open.Widget->window()->windowHandle())
            open.Store->flush(open.Area, open.Widget->window()->windowHandle());
    }
    return 1;
}
