#pragma once
// A shown form with an empty toolbar "Bar" on it, and real mouse input for its window.
#include "testing/forms_fixture.h"
#include "toolbars/tb_toolbar.h"

// A real mouse event at a point of the host's client area (the left button for presses and
// releases); it stays queued.
inline void SendToolbarMouse(QWidget* Host, QEvent::Type Type, QPoint Local)
{
    const QPointF local(Local);
    const Qt::MouseButtons buttons =
        Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::MouseButtons(Qt::NoButton);
    QMouseEvent event(Type, local, Host->mapToGlobal(local),
                      Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(Host, &event);
}

class ToolbarFormTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        Bar = new TTBToolbar(Form.get());
        Bar->SetName("Bar");
        Bar->SetParent(Form.get());
    }

    TTBToolbar* Bar = nullptr;
};
