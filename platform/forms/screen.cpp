/*
 * Keeps the application-wide cursor and the list of forms, and answers questions about monitors by
 * asking Qt anew on each call. Forms enter and leave through AddForm and RemoveForm, and the
 * active control is derived from the form last given to SetActiveForm. A cursor index is looked up
 * among the program's own handles first and then among the standard shapes.
 */
#include "platform/forms/screen.h"

#include "platform/forms/form.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/resources.h"

#include <QApplication>
#include <QScreen>
#include <cmath>

LT_BEGIN_CLASS(TScreen, TComponent)
LT_END_CLASS

namespace {

constexpr int DefaultPixelsPerInch = 96;

TMonitor MonitorOf(QScreen* screen, int index)
{
    TMonitor monitor;
    monitor.MonitorNum = index;
    if (!screen)
        return monitor;
    monitor.BoundsRect = TRect::FromQRect(screen->geometry());
    monitor.WorkareaRect = TRect::FromQRect(screen->availableGeometry());
    monitor.Primary = screen == QGuiApplication::primaryScreen();
    return monitor;
}

} // namespace

// The program's screen; lives as long as the program.
TScreen* Screen = new TScreen(nullptr);

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

void TScreen::SetCursor(TCursor Value)
{
    if (Value == FCursor)
        return;
    // Qt stacks override cursors, so the old one is popped before the next is pushed and at most
    // one entry comes from here. Going from one busy cursor to another is a pop and a push; going
    // back to crDefault is a pop alone.
    if (FCursor != crDefault)
        QApplication::restoreOverrideCursor();
    FCursor = Value;
    if (Value != crDefault)
        QApplication::setOverrideCursor(QtCursor(Value));
}

HCURSOR TScreen::GetCursors(TCursor Index) const
{
    auto it = FCursors.find(Index);
    return it == FCursors.end() ? nullptr : it->second;
}

void TScreen::SetCursors(TCursor Index, HCURSOR Handle)
{
    if (Handle)
        FCursors[Index] = Handle;
    else
        FCursors.erase(Index);
}

QCursor TScreen::QtCursor(TCursor Index) const
{
    HCURSOR own = GetCursors(Index);
    return own ? CursorOf(own) : QCursor(CursorShape(Index));
}

TWinControl* TScreen::ActiveControl() const
{
    return FActiveForm ? FActiveForm->GetActiveControl() : nullptr;
}

int TScreen::PixelsPerInch() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int(std::lround(screen->logicalDotsPerInch())) : DefaultPixelsPerInch;
}

int TScreen::Width() const
{
    return Monitors(0).BoundsRect.Width();
}
int TScreen::Height() const
{
    return Monitors(0).BoundsRect.Height();
}

int TScreen::MonitorCount() const
{
    return int(QGuiApplication::screens().size());
}

TMonitor TScreen::Monitors(int Index) const
{
    const auto screens = QGuiApplication::screens();
    // An index outside the list gives the primary screen under number 0; without any screen the
    // rectangles stay at their defaults.
    if (Index < 0 || Index >= screens.size())
        return MonitorOf(QGuiApplication::primaryScreen(), 0);
    return MonitorOf(screens.at(Index), Index);
}

TRect TScreen::WorkAreaRect() const
{
    return MonitorOf(QGuiApplication::primaryScreen(), 0).WorkareaRect;
}

TMonitor TScreen::MonitorFromRect(const TRect& Rect) const
{
    QPoint center = Rect.ToQRect().center();
    int best = 0;
    // Minus one means that nothing has been measured yet. If no monitor contains the centre, the
    // nearest monitor centre wins: with centres at x 100 and 500 and the rectangle's at 800 on the
    // same height, the distances are 700 and 300, so the second is taken. A tie keeps the earlier
    // one.
    qint64 bestDistance = -1;
    for (int i = 0; i < MonitorCount(); ++i) {
        QRect bounds = Monitors(i).BoundsRect.ToQRect();
        if (bounds.contains(center))
            return Monitors(i);
        qint64 distance = (bounds.center() - center).manhattanLength();
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return Monitors(best);
}

void TScreen::AddForm(TCustomForm* Form)
{
    FForms.append(Form);
}

void TScreen::RemoveForm(TCustomForm* Form)
{
    FForms.removeOne(Form);
    // ActiveControl dereferences this pointer, so it must not outlast the form.
    if (FActiveForm == Form)
        FActiveForm = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* Form)
{
    FActiveForm = Form;
}
