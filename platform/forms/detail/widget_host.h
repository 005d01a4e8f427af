#pragma once
// The host of a control shown by a real Qt widget: a THostWidget that holds the widget over its
// client area. The widget never sees Qt input directly: what Qt delivers to it goes to the host
// (and so into our queue as messages), and the control hands the kept events back with Deliver
// when its default handling lets the widget act.
#include "platform/forms/detail/host_widget.h"
#include "platform/winapi/types.h"

#include <QPointer>

class QKeyEvent;
class QMouseEvent;
struct TMessage;

class TWidgetHost : public THostWidget {
public:
    TWidgetHost(TWinControl* Control, QWidget* Parent);

    virtual QWidget* InnerWidget() const = 0;
    // The widget that takes the keys; a compound widget may hand them to one of its parts.
    virtual QWidget* KeyTarget() const { return InnerWidget(); }
    // Hands an event to the inner widget's own handling.
    bool Deliver(QEvent* Event);
    bool HandleQtEvent(QEvent* Event) override;
    // Places the inner widget over the client area (inside the non-client insets).
    void PlaceInnerWidget(const TRect& Insets);

protected:
    // While an event is delivered, what the inner widget leaves unused must not come back here.
    bool event(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    // Installed on the inner widget: its input goes to the host unless Deliver is running.
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void AdoptInnerWidget(QWidget* Widget);

private:
    bool DeliverTo(QWidget* Target, QEvent* Event);
    QWidget* MouseTarget(const QMouseEvent& Mouse);

    bool FDelivering = false;
    QPointer<QWidget> FMouseGrab;
};

// The Qt key event a queued key message was made from; nullptr for one that code sent.
QKeyEvent* KeptKeyEvent(const TMessage& Message);
// A key that makes a character waits for its WM_CHAR; other keys go to the widget at once.
bool MakesCharacter(const QKeyEvent* Key);
