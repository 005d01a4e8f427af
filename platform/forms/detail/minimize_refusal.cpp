#include "platform/forms/detail/minimize_refusal.h"

#include <QEvent>
#include <QWidget>

bool RefuseMinimizing(QWidget& Window)
{
    if (!Window.isWindow() || !(Window.windowState() & Qt::WindowMinimized) ||
        (Window.windowFlags() & Qt::WindowMinimizeButtonHint))
        return false;
    // Qt is still delivering the change; a state set in its midst could be overtaken by it. The
    // call is dropped when the window is gone by then.
    QMetaObject::invokeMethod(
        &Window,
        [&Window] {
            if (!(Window.windowState() & Qt::WindowMinimized))
                return;
            Window.setWindowState(Window.windowState() & ~Qt::WindowMinimized);
            Window.activateWindow();
        },
        Qt::QueuedConnection);
    return true;
}

bool TMinimizeRefusal::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::WindowStateChange)
        if (auto* window = qobject_cast<QWidget*>(Watched))
            RefuseMinimizing(*window);
    return false;
}
