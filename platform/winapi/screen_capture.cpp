#include "platform/winapi/screen_capture.h"

#include "platform/winapi/system_colors.h"

#include <QApplication>
#include <QBackingStore>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

QColor ScreenDesktopColor()
{
    const COLORREF color = GetSysColor(COLOR_DESKTOP);
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// The X server holds every program's windows: its root window shows them as the user sees them.
void DrawRootWindow(QPainter& Painter, const QRect& Area)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect part = Area & screen->virtualGeometry();
    if (part.isEmpty())
        return;
    Painter.drawPixmap(part.topLeft() - Area.topLeft(),
                       screen->grabWindow(0, part.x(), part.y(), part.width(), part.height()));
}

// A window kept above the others: asked to stay on top, or a pop-up or tool tip.
bool ShownOnTop(const QWidget* Window)
{
    const Qt::WindowType type = Window->windowType();
    return (Window->windowFlags() & Qt::WindowStaysOnTopHint) || type == Qt::ToolTip ||
           type == Qt::Popup;
}

// The program's visible top-level windows from the bottom up: the top-most ones over the others,
// each group in the order Qt keeps its windows (the order it looks for a window under a point).
QList<QWidget*> WindowsBottomUp()
{
    const QWindowList order = QGuiApplication::topLevelWindows();
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && !widget->isMinimized() && widget->windowHandle())
            windows.append(widget);
    std::stable_sort(windows.begin(), windows.end(), [&order](QWidget* a, QWidget* b) {
        if (ShownOnTop(a) != ShownOnTop(b))
            return ShownOnTop(b);
        return order.indexOf(a->windowHandle()) < order.indexOf(b->windowHandle());
    });
    return windows;
}

// What each window last put on the screen is what its backing store holds; a store that is no
// image cannot be read and leaves the desktop showing.
void DrawProgramWindows(QPainter& Painter, const QRect& Area)
{
    for (QWidget* window : WindowsBottomUp()) {
        QBackingStore* store = window->backingStore();
        const auto* shown = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
        if (shown)
            Painter.drawImage(window->mapToGlobal(QPoint(0, 0)) - Area.topLeft(), *shown);
    }
}

} // namespace

QImage GrabScreenRect(const TRect& Rect)
{
    const QRect area = Rect.ToQRect();
    if (area.isEmpty())
        return QImage();
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(ScreenDesktopColor());
    QPainter painter(&picture);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        DrawRootWindow(painter, area);
    else
        DrawProgramWindows(painter, area);
    return picture;
}
