#pragma once
// Windows that offer no minimize box, minimized all the same by a window manager that draws a
// minimize button on every window whatever the window asks for (openbox does, on dialogs too). With
// no taskbar to bring it back, a minimized modal dialog would leave its program blocked and nothing
// on the screen to answer: such a window is given back at once.
#include <QObject>

class QWidget;

// When Window, a top-level window without a minimize button, has been minimized: restores and
// activates it once the window system's change is handled, and returns true.
bool RefuseMinimizing(QWidget& Window);

// Does the same for each window it watches (installed as its event filter).
class TMinimizeRefusal : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};
