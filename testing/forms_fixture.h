#pragma once
// Shared pieces of the tests of controls: a control that records the messages it gets, a form that
// is freed at the end, and helpers that deliver real Qt input to a host.
#include "platform/forms/application.h"
#include "platform/forms/custom_control.h"
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/form.h"
#include "platform/rtl/clock.h"
#include "platform/winapi/message_queue.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

// A focusable control that writes down the messages named in Watched.
class TRecordingControl : public TCustomControl {
public:
    explicit TRecordingControl(TComponent* AOwner) : TCustomControl(AOwner)
    {
        FTabStop = true;
        SetBounds(0, 0, 80, 24);
    }
    void WndProc(TMessage& Message) override
    {
        if (Watched.contains(Message.Msg))
            Log.push_back({Message.Msg, Message.WParam});
        if (Message.Msg == WM_GETDLGCODE) {
            Message.Result = DialogCode;
            return;
        }
        TCustomControl::WndProc(Message);
    }
    // The keys the control keeps for itself (an edit wants the arrows).
    LRESULT DialogCode = 0;
    QList<UINT> Watched;
    std::vector<std::pair<UINT, WPARAM>> Log;
};

struct FormDeleter {
    void operator()(TCustomForm* form) const { form->FreeForm(); }
};
using FormPtr = std::unique_ptr<TForm, FormDeleter>;

inline FormPtr MakeForm(const QString& name = {})
{
    FormPtr form(new TForm(nullptr));
    form->SetName(name);
    form->SetBounds(100, 100, 400, 300);
    return form;
}

// A form read from a text form resource.
inline FormPtr LoadForm(const QString& text, const QString& fileName = QStringLiteral("test.form"))
{
    FormPtr form(new TForm(nullptr));
    form->LoadFromResource(text, fileName);
    return form;
}

inline TRecordingControl* AddControl(TWinControl* parent, const QString& name, int top)
{
    auto* control = new TRecordingControl(parent);
    control->SetName(name);
    control->SetBounds(10, top, 80, 24);
    control->SetParent(parent);
    return control;
}

// Runs the queue until it is empty (PM_NOYIELD is not needed: Qt has nothing of its own here).
inline void Pump()
{
    Application->ProcessMessages();
}

// The window system carries some requests out later (a window's new state and size): the queue
// runs until the condition holds, for up to the time given.
template <class Condition> void WaitUntil(Condition Holds, int Milliseconds = 5000)
{
    QDeadlineTimer deadline(Milliseconds);
    while (!Holds() && !deadline.hasExpired()) {
        Pump();
        QThread::msleep(10);
    }
}

// Delivers a key press and release to a host the way the window system does; the messages stay
// queued until the queue runs.
inline void TypeKey(QWidget* host, int key, const QString& text,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier, quint32 scanCode = 0)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, modifiers, scanCode, 0, 0, text);
        QCoreApplication::sendEvent(host, &event);
    }
}

// A key press and release, handled before it returns.
inline void PressKey(QWidget* host, int key, const QString& text,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    TypeKey(host, key, text, modifiers);
    Pump();
}

// Types text character by character (Cyrillic included) as key events with their text.
inline void TypeText(QWidget* host, const QString& text)
{
    for (QChar ch : text) {
        int key = ch.unicode() < 128 && ch.isLetter() ? ch.toUpper().unicode() : ch.unicode();
        PressKey(host, key, QString(ch));
    }
}

// A left-button press, release or move at a point of the host's client area, handled by Qt at
// once; the messages it makes stay queued until the queue runs.
inline void SendHostMouse(QWidget* host, QEvent::Type type, QPoint local)
{
    const QPointF point(local);
    QMouseEvent event(type, point, host->mapToGlobal(point),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(host, &event);
}

// A real click of the left button at a point of the host's client area; the queue runs after the
// press and after the release.
inline void ClickHostAt(QWidget* host, int x, int y)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        SendHostMouse(host, type, QPoint(x, y));
        Pump();
    }
}

// A real click of the left button where the window system delivers it: to the deepest widget
// under the point of the host's client area, which may be a Qt part of a control rather than its
// host.
inline void ClickDeepestAt(QWidget* host, QPoint local)
{
    QWidget* target = host->childAt(local) ? host->childAt(local) : host;
    const QPoint at = target->mapFrom(host, local);
    ClickHostAt(target, at.x(), at.y());
}

// The deepest widget under the middle of a control, windowed or not, and the point there: where
// the window system delivers the pointer.
inline std::pair<QWidget*, QPoint> MiddleOf(TControl* control)
{
    const TPoint screen =
        control->ClientToScreen(TPoint(control->GetWidth() / 2, control->GetHeight() / 2));
    QWidget* window = GetParentForm(control)->Host();
    const QPoint local = window->mapFromGlobal(screen.ToQPoint());
    QWidget* target = window->childAt(local) ? window->childAt(local) : window;
    return {target, target->mapFrom(window, local)};
}

// A real click in the middle of a control.
inline void ClickInTheMiddle(TControl* control)
{
    const auto [target, at] = MiddleOf(control);
    ClickHostAt(target, at.x(), at.y());
}

// The pointer moved over the middle of a control (on a window system that has one, the pointer
// itself is put there); the queue runs after it.
inline void MoveMouseToTheMiddle(TControl* control)
{
    const auto [target, at] = MiddleOf(control);
    QCursor::setPos(target->mapToGlobal(at));
    SendHostMouse(target, QEvent::MouseMove, at);
    Pump();
}

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Pump();
        Application->ResetTerminated();
        TApplication::SetShowErrorHook(
            [this](const QString& message, const QString&) { Errors.push_back(message); });
    }
    void TearDown() override
    {
        TApplication::SetShowErrorHook(nullptr);
        Application->ResetTerminated();
    }

    ScopedFakeClock Clock;
    std::vector<QString> Errors;
};

// A test with one shown form to put controls on.
class ShownFormTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Form = MakeForm();
        Form->Show();
        Pump();
    }

    FormPtr Form;
};
