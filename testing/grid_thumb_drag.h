#pragma once
// Drags the thumb of a window's vertical scroll bar (a grid's, a scroll box's) with real Qt mouse
// events on its window, and finds the thumb in the pixels the window shows.
#include "platform/forms/grids.h"
#include "platform/winapi/system_colors.h"
#include "testing/forms_fixture.h"

#include <QImage>

class GridThumbDrag {
public:
    explicit GridThumbDrag(TWinControl* Grid) : FGrid(Grid) {}

    // The vertical bar in the window's own coordinates (the frame included).
    TRect Bar() const
    {
        const TRect insets = FGrid->ClientInsets();
        const int left = insets.left + FGrid->ClientWidth();
        return TRect(left, insets.top, left + GetSystemMetrics(SM_CXVSCROLL),
                     insets.top + FGrid->ClientHeight());
    }
    int Arrow() const { return Bar().Width(); }
    int TrackTop() const { return Bar().top + Arrow(); }
    int TrackBottom() const { return Bar().bottom - Arrow(); }

    // The thumb's top and bottom as drawn: its raised edge is white just below its top and dark
    // on its bottom line; nothing else between the arrows is.
    std::pair<int, int> Thumb() const
    {
        Pump();
        const QImage image = FGrid->Host()->grab().toImage();
        const int x = (Bar().left + Bar().right) / 2;
        int top = -1, bottom = -1;
        for (int y = TrackTop(); y < TrackBottom(); ++y) {
            const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
            if (pixel == 0xFFFFFF && top < 0)
                top = y - 1;
            if (pixel == 0x404040)
                bottom = y + 1;
        }
        return {top, bottom};
    }

    // The mouse at a height of the bar's middle; outside the grid's window when beyond it.
    void Press(int Y) { Send(QEvent::MouseButtonPress, Y, Qt::LeftButton, Qt::LeftButton); }
    void Move(int Y) { Send(QEvent::MouseMove, Y, Qt::NoButton, Qt::LeftButton); }
    void Release(int Y) { Send(QEvent::MouseButtonRelease, Y, Qt::LeftButton, Qt::NoButton); }

private:
    void Send(QEvent::Type Type, int Y, Qt::MouseButton Button, Qt::MouseButtons Buttons)
    {
        QWidget* host = FGrid->Host();
        const QPointF local((Bar().left + Bar().right) / 2, Y);
        QMouseEvent event(Type, local, host->mapToGlobal(local), Button, Buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(host, &event);
        Pump();
    }

    TWinControl* FGrid;
};
