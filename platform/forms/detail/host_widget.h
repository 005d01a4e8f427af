#pragma once
// THostWidget: the QWidget that shows a windowed control. It never takes Qt's focus (focus is
// ours, moved by SetFocus); it turns Qt input into queued messages (keys to the window with our
// focus, mouse messages to the window under the cursor) and Qt's paint requests into
// WM_NCPAINT/WM_PAINT sent to its control. A control built on a real Qt widget subclasses it and
// takes back the kept Qt events in HandleQtEvent.
#include "platform/winapi/messages.h"

#include <QWidget>

class TWinControl;

class THostWidget : public QWidget {
public:
    THostWidget(TWinControl* Control, QWidget* Parent, Qt::WindowFlags Flags);

    TWinControl* Control() const { return FControl; }
    // The original Qt event of a message the control left to its default handling; true when
    // the host used it. Nothing here: a plain host has no Qt behaviour of its own.
    virtual bool HandleQtEvent(QEvent* Event)
    {
        (void)Event;
        return false;
    }

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void PostMouse(QMouseEvent* Event, UINT ClientMsg, UINT NonClientMsg);
    void PostKey(QKeyEvent* Event);
    void FollowWindowSystem();

    TWinControl* FControl;
};
