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
#include <vector>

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
struct TShownWindow {
    QPoint Origin;
    const QImage* Image;
};

std::vector<TShownWindow> ShownProgramWindows()
{
    std::vector<TShownWindow> shown;
    for (QWidget* window : WindowsBottomUp()) {
        QBackingStore* store = window->backingStore();
        if (const auto* image = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr)
            shown.push_back({window->mapToGlobal(QPoint(0, 0)), image});
    }
    return shown;
}

void DrawProgramWindows(QPainter& Painter, const QRect& Area,
                        const std::vector<TShownWindow>& Windows)
{
    for (const TShownWindow& window : Windows)
        Painter.drawImage(window.Origin - Area.topLeft(), *window.Image);
}

QImage DesktopPicture(const QRect& Area)
{
    if (Area.isEmpty())
        return QImage();
    QImage picture(Area.size(), QImage::Format_RGB32);
    picture.fill(ScreenDesktopColor());
    return picture;
}

// One grab of the root window for all the rectangles: each round trip to the X server costs
// more than the pixels between them.
void GrabFromRootWindow(const std::vector<QRect>& Areas, std::vector<QImage>& Pictures)
{
    QRect united;
    for (const QRect& area : Areas)
        united |= area;
    QImage screen = DesktopPicture(united);
    if (screen.isNull())
        return;
    {
        QPainter painter(&screen);
        DrawRootWindow(painter, united);
    }
    for (size_t i = 0; i < Areas.size(); ++i)
        if (!Areas[i].isEmpty())
            Pictures[i] = screen.copy(Areas[i].translated(-united.topLeft()));
}

void ComposeFromProgramWindows(const std::vector<QRect>& Areas, std::vector<QImage>& Pictures)
{
    const std::vector<TShownWindow> windows = ShownProgramWindows();
    for (size_t i = 0; i < Areas.size(); ++i) {
        Pictures[i] = DesktopPicture(Areas[i]);
        if (Pictures[i].isNull())
            continue;
        QPainter painter(&Pictures[i]);
        DrawProgramWindows(painter, Areas[i], windows);
    }
}

} // namespace

std::vector<QImage> GrabScreenRects(const std::vector<TRect>& Rects)
{
    std::vector<QRect> areas;
    for (const TRect& rect : Rects)
        areas.push_back(rect.ToQRect());
    std::vector<QImage> pictures(areas.size());
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        GrabFromRootWindow(areas, pictures);
    else
        ComposeFromProgramWindows(areas, pictures);
    return pictures;
}

QImage GrabScreenRect(const TRect& Rect)
{
    return GrabScreenRects({Rect}).front();
}
