/*
 * Routes input between Qt, the message queue and the wrapped Qt widget. The event filter takes
 * input that Qt aims at the inner widget and sends it to the host, which turns it into messages.
 * An event the control leaves to default handling comes back through HandleQtEvent and is sent on
 * to the widget itself. FDelivering tells the two directions apart: while it is set, the filter
 * lets input through and the host swallows whatever the widget ignored.
 */
#include "platform/forms/detail/widget_host.h"

#include "platform/forms/win_control.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

bool IsInputEvent(QEvent::Type Type)
{
    switch (Type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

TWidgetHost::TWidgetHost(TWinControl* Control, QWidget* Parent)
    : THostWidget(Control, Parent, Qt::Widget)
{
}

void TWidgetHost::AdoptInnerWidget(QWidget* Widget)
{
    Widget->setFocusPolicy(Qt::NoFocus);
    // Our own context menu replaces Qt's, whose commands would bypass WM_PASTE and its kin.
    Widget->setContextMenuPolicy(Qt::NoContextMenu);
    Widget->setAttribute(Qt::WA_InputMethodEnabled);
    Widget->installEventFilter(this);
    // A scroll area gets its mouse input on the viewport, a separate widget that needs the filter
    // too.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Widget))
        area->viewport()->installEventFilter(this);
}

bool TWidgetHost::event(QEvent* Event)
{
    // Qt passes an ignored input event on to the parent, this host; without this check it would be
    // queued again as a new message.
    if (FDelivering && IsInputEvent(Event->type()))
        return true;
    return THostWidget::event(Event);
}

void TWidgetHost::resizeEvent(QResizeEvent* Event)
{
    THostWidget::resizeEvent(Event);
    PlaceInnerWidget(Control()->ClientInsets());
}

bool TWidgetHost::eventFilter(QObject* Watched, QEvent* Event)
{
    if (FDelivering || !IsInputEvent(Event->type()))
        return THostWidget::eventFilter(Watched, Event);
    // A context menu event is dropped here; the other input goes to the host. Either way the
    // widget sees nothing yet.
    if (Event->type() != QEvent::ContextMenu)
        QCoreApplication::sendEvent(this, Event);
    return true;
}

bool TWidgetHost::Deliver(QEvent* Event)
{
    QWidget* target = dynamic_cast<QKeyEvent*>(Event) ? KeyTarget() : InnerWidget();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target);
        area && dynamic_cast<QMouseEvent*>(Event))
        target = area->viewport();
    return DeliverTo(target, Event);
}

bool TWidgetHost::DeliverTo(QWidget* Target, QEvent* Event)
{
    FDelivering = true;
    bool used = QCoreApplication::sendEvent(Target, Event);
    FDelivering = false;
    return used;
}

// As Qt does itself: the part of the inner widget under the cursor gets a press, and the part
// that got the press gets the moves and the release that follow it.
QWidget* TWidgetHost::MouseTarget(const QMouseEvent& Mouse)
{
    const bool pressing =
        Mouse.type() == QEvent::MouseButtonPress || Mouse.type() == QEvent::MouseButtonDblClick;
    // The release needs its own test: buttons() no longer holds the button just let go, so it is
    // empty when the last one rises.
    if (!pressing && FMouseGrab && (Mouse.buttons() || Mouse.type() == QEvent::MouseButtonRelease))
        return FMouseGrab;
    QWidget* inner = InnerWidget();
    QWidget* target = inner->childAt(inner->mapFromGlobal(Mouse.globalPosition()).toPoint());
    if (!target)
        target = inner;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target))
        target = area->viewport();
    if (pressing)
        FMouseGrab = target;
    return target;
}

bool TWidgetHost::HandleQtEvent(QEvent* Event)
{
    auto* mouse = dynamic_cast<QMouseEvent*>(Event);
    if (!mouse)
        return Deliver(Event);
    // The kept event is in the coordinates of whatever widget Qt gave it to.
    QWidget* target = MouseTarget(*mouse);
    QPointF local = target->mapFromGlobal(mouse->globalPosition());
    QMouseEvent moved(mouse->type(), local, mouse->scenePosition(), mouse->globalPosition(),
                      mouse->button(), mouse->buttons(), mouse->modifiers());
    bool used = DeliverTo(target, &moved);
    // With left and right both held, releasing left keeps the grab, since buttons() still holds
    // right; releasing right then ends it.
    if (mouse->type() == QEvent::MouseButtonRelease && !mouse->buttons())
        FMouseGrab = nullptr;
    return used;
}

void TWidgetHost::PlaceInnerWidget(const TRect& Insets)
{
    // Insets wider than the host give size 0, not a negative one: width 10 with insets of 6 and 6
    // would be -2.
    InnerWidget()->setGeometry(Insets.left, Insets.top,
                               std::max(0, width() - Insets.left - Insets.right),
                               std::max(0, height() - Insets.top - Insets.bottom));
}

QKeyEvent* KeptKeyEvent(const TMessage& Message)
{
    return Message.Queued ? dynamic_cast<QKeyEvent*>(Message.Queued->QtEvent.get()) : nullptr;
}

bool MakesCharacter(const QKeyEvent* Key)
{
    // Qt gives the Delete key the text 0x7F, yet no character message follows it, so it counts as
    // a key without a character.
    return Key && !Key->text().isEmpty() && Key->text() != QStringLiteral("\x7f");
}
