/*
 * Drives the program's forms from one loop. A message taken from the queue goes to the message
 * hook, then, if it is a key, through window keys, shortcuts and help to the control, and is
 * dispatched when none of these handled it. Mouse messages then update the control under the
 * cursor, which starts, keeps or drops a hint; one timer serves both the wait before a hint and
 * its time on screen. An empty queue leads to the idle step, which updates actions, frees released
 * components and waits. Free notifications clear the pointers held to controls and forms.
 */
#include "platform/forms/application.h"

#include "platform/forms/help.h"
#include "platform/forms/hint_window.h"
#include "platform/forms/screen.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_pump.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/settings_store.h"
#include "platform/winapi/system_colors.h"
#include "platform/winapi/timers.h"

#include <QGuiApplication>
#include <QtDebug>
#include <utility>

LT_BEGIN_CLASS(TApplication, TComponent)
LT_END_CLASS

namespace {

constexpr int HintMaxWidth = 300;
constexpr int HintCursorOffset = 20;

// The function-local static is built on first use, so the hook is ready even for an error reported
// during static initialization, when Application itself is created.
TShowErrorHook& ShowErrorHook()
{
    static TShowErrorHook hook = [](const QString& message, const QString& title) {
        qWarning("%s: %s", qPrintable(title), qPrintable(message));
    };
    return hook;
}

void HintTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    if (Application)
        Application->HintTimerExpired();
}

bool IsKeyMessage(UINT msg)
{
    return msg >= WM_KEYFIRST && msg <= WM_KEYLAST;
}

TApplication* CreateApplication()
{
    // Lives as long as the program; forms it owns are freed with it when the program frees it.
    auto* application = new TApplication(nullptr);
    SetQueueMessageHandler([](MSG& m) { Application->HandleQueued(m); });
    SetDispatchExceptionHandler(
        [](const std::exception& e) { Application->ReportException(nullptr, e); });
    // The operator hears of a settings file that cannot be used as of any other error.
    SettingsStore::SetFailureHook([](const QString& message) {
        // Application is still null until CreateApplication has returned, and null again after the
        // destructor; a settings failure at such a time is not reported here.
        if (Application)
            Application->ReportException(nullptr, ERegistryException(message));
    });
    return application;
}

} // namespace

// Created during static initialization, before main, when a QGuiApplication cannot be counted on;
// connecting to qApp is therefore left to Initialize.
TApplication* Application = CreateApplication();

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), HintColor(clInfoBk)
{
    // Layers below the forms (datasets, streams) report through it what they cannot raise.
    SetApplicationHandleException([this](TObject* Sender) { HandleException(Sender); });
    // Waits made below the forms handle messages and end through it.
    LendMessagePump({[this] { ProcessMessages(); }, [this] { return Terminated(); }});
}

TApplication::~TApplication()
{
    // The callbacks lent in the constructor capture this, so they are withdrawn before the object
    // goes. Clearing the global last makes the null checks in the remaining callbacks take effect.
    SetApplicationHandleException(nullptr);
    LendMessagePump({});
    StopHintTimer();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    FTerminated = false;
    // Connects once however often Initialize is called. Without a qApp the flag stays false, so a
    // later call can still make the connection.
    if (FWatchingActivation || !qApp)
        return;
    FWatchingActivation = true;
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState s) {
        if (Application)
            Application->ActivationChanged(s == Qt::ApplicationActive);
    });
}

void TApplication::ActivationChanged(bool Active)
{
    if (!Active) {
        CancelHint();
        CancelMode();
    }
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->HandleAllocated())
            SendMessage(Screen->Forms(i)->Handle(), WM_ACTIVATEAPP, Active ? 1 : 0, 0);
}

void TApplication::Run()
{
    // Only made visible: a main form that shows already stays behind a window the program put
    // in front of it before its loop began.
    if (FMainForm)
        FMainForm->SetVisible(true);
    // The try block sits inside the loop, so an exception ends the handling of one message and not
    // the run.
    while (!FTerminated) {
        try {
            HandleMessage();
        } catch (...) {
            HandleException(this);
        }
    }
}

void TApplication::ProcessMessages()
{
    MSG m;
    // Goes on after WM_QUIT too: ProcessMessage returns true for it, so the rest of the queue is
    // still emptied and Run sees FTerminated afterwards.
    while (ProcessMessage(m)) {
    }
}

void TApplication::HandleMessage()
{
    MSG m;
    if (!ProcessMessage(m))
        Idle();
}

bool TApplication::ProcessMessage(MSG& Msg)
{
    if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (Msg.message == WM_QUIT) {
        // True means that a message was taken, not that the program goes on. It keeps
        // HandleMessage from going idle, and so from waiting, after the quit message.
        FTerminated = true;
        return true;
    }
    HandleQueued(Msg);
    return true;
}

void TApplication::HandleQueued(MSG& Msg)
{
    bool handled = false;
    try {
        if (FOnMessage)
            FOnMessage(Msg, handled);
        if (!handled && IsKeyMessage(Msg.message))
            handled = IsMDIMsg(Msg) || IsKeyMsg(Msg);
    } catch (...) {
        HandleException(this);
        // A message whose hook or key handling threw counts as handled, so it is not dispatched as
        // well.
        handled = true;
    }
    if (!handled) {
        TranslateMessage(&Msg);
        DispatchMessage(&Msg);
    }
    // Tracking follows the dispatch and happens for handled messages too. TrackMouse must come
    // before HintMouseMessage, which is given the FMouseControl it has just set.
    if (Msg.message == WM_MOUSEMOVE) {
        TrackMouse(Msg.pt);
        HintMouseMessage(FMouseControl);
    } else if (Msg.message == WM_LBUTTONDOWN) {
        // A press acts on the control: its hint goes at once, not to be left over what the press
        // opens.
        TrackMouse(Msg.pt);
        CancelHint();
    } else if (Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST) {
        CancelHint();
    }
}

bool TApplication::IsMDIMsg(const MSG& Msg)
{
    // While a window has the mouse capture, the frame's keys are left alone and the message goes
    // on to IsKeyMsg.
    if (Msg.message != WM_KEYDOWN || !MainForm() || GetCapture())
        return false;
    TWinControl* control = nullptr;
    // The message may be for a window that no control stands for, so the search climbs the parents
    // to the nearest one that has a control.
    for (HWND w = Msg.hwnd; w && !control; w = GetParent(w))
        control = FindControl(w);
    return control && MainForm()->MDIKeyDown(GetParentForm(control), WORD(Msg.wParam));
}

bool TApplication::IsKeyMsg(MSG& Msg)
{
    // A window with the mouse capture takes the key in place of the focused one.
    HWND wnd = GetCapture() ? GetCapture() : Msg.hwnd;
    TWinControl* control = nullptr;
    for (HWND w = wnd; w && !control; w = GetParent(w))
        control = FindControl(w);
    if (!control)
        return false;
    if ((Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN)) {
        TMessage key;
        key.Msg = Msg.message;
        key.WParam = Msg.wParam;
        key.LParam = Msg.lParam;
        if (IsShortCut(key))
            return true;
        if (Msg.message == WM_KEYDOWN && Msg.wParam == VK_F1 && ShowHelpFor(control))
            return true;
    }
    // The control gets the key as a CN_ message before normal dispatch; a non-zero answer means it
    // used the key, and HandleQueued then neither translates nor dispatches it.
    return SendMessage(control->Handle(), CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

bool TApplication::HelpCommand(UINT Command, intptr_t Data)
{
    // Set before each command, so a change made through SetHelpFile applies from the next request
    // on.
    HelpViewer()->SetHelpFile(FHelpFile);
    return HelpViewer()->HelpCommand(Command, Data);
}

bool TApplication::HelpContext(int Context)
{
    return HelpCommand(HELP_CONTEXT, Context);
}

// F1: the help page of the control, or of the nearest parent that has one.
bool TApplication::ShowHelpFor(TControl* Control)
{
    for (TControl* c = Control; c; c = c->GetParent())
        if (c->GetHelpContext() != 0)
            return HelpContext(c->GetHelpContext());
    return false;
}

bool TApplication::IsShortCut(TMessage& Message)
{
    bool handled = false;
    if (FOnShortCut)
        FOnShortCut(Message, handled);
    return handled;
}

void TApplication::Idle()
{
    TPoint cursor;
    GetCursorPos(&cursor);
    // Checked here as well because windows can appear, move or go under a resting cursor without a
    // mouse message.
    TrackMouse(cursor);
    // OnIdle may set this to false to be called again: the wait is skipped, and the loop returns
    // here as soon as the queue is empty.
    bool done = true;
    try {
        if (FOnIdle)
            FOnIdle(this, done);
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i)->GetVisible())
                Screen->Forms(i)->UpdateActions();
    } catch (...) {
        HandleException(this);
    }
    // Runs when the loop has no message in hand and before the wait, since components released
    // earlier would otherwise stay until another message arrived.
    FreeReleased();
    if (done)
        WaitMessage();
}

void TApplication::Terminate()
{
    // The flag ends Run's loop; the posted WM_QUIT also wakes a loop that is waiting for a
    // message.
    FTerminated = true;
    PostQuitMessage(0);
}

void TApplication::HandleException(TObject* Sender)
{
    try {
        // Rethrows the exception being handled in order to sort it by type. Outside a catch block
        // there is none, and the bare throw would end the program.
        throw;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ReportException(Sender, e);
    } catch (...) {
        qWarning("A non-standard exception reached the message loop");
    }
}

void TApplication::ReportException(TObject* Sender, const std::exception& E)
{
    // Tested here too, because the dispatch exception handler calls this method directly without
    // passing through HandleException.
    if (dynamic_cast<const EAbort*>(&E))
        return;
    try {
        if (FOnException)
            FOnException(Sender ? Sender : this, E);
        else
            ShowException(E);
    } catch (const std::exception& nested) {
        // When the OnException handler itself throws, the user sees that second error.
        ShowException(nested);
    }
}

void TApplication::ShowException(const std::exception& E)
{
    // The platform's own exceptions carry a QString; the text of others is read as UTF-8. "Disk
    // full" ends in a letter and is shown as "Disk full.", while "Done." stays as it is.
    auto* error = dynamic_cast<const Exception*>(&E);
    QString message = error ? error->Message() : QString::fromUtf8(E.what());
    // A sentence ends with a full stop unless it already ends in punctuation.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        message += QLatin1Char('.');
    if (ShowErrorHook())
        ShowErrorHook()(message, FTitle);
}

TShowErrorHook TApplication::SetShowErrorHook(TShowErrorHook Hook)
{
    // The caller gets the old hook back and can install it again later. An empty hook is allowed:
    // ShowException then shows nothing.
    return std::exchange(ShowErrorHook(), std::move(Hook));
}

void TApplication::HookMainWindow(TWindowHook Hook)
{
    FWindowHooks.push_back(std::move(Hook));
}

void TApplication::UnhookMainWindow()
{
    // Hooks form a stack: this removes the one added last, and does nothing when there is none.
    if (!FWindowHooks.empty())
        FWindowHooks.pop_back();
}

bool TApplication::RunMainWindowHooks(TMessage& Message)
{
    // The newest hook is asked first, and the first one to return true keeps the message from the
    // older ones.
    for (auto it = FWindowHooks.rbegin(); it != FWindowHooks.rend(); ++it)
        if ((*it)(Message))
            return true;
    return false;
}

void TApplication::ReleaseLater(TComponent* Component)
{
    // A component released twice is queued once. The free notification lets Notification take it
    // off the list if something else destroys it before the idle step.
    if (!FReleased.contains(Component)) {
        FReleased.append(Component);
        Component->FreeNotification(this);
    }
    // The queue must wake up so the loop goes idle and frees it.
    PostMessage(nullptr, WM_NULL, 0, 0);
}

void TApplication::FreeReleased()
{
    while (!FReleased.isEmpty()) {
        // Taken off the list before it is freed, so it cannot be met twice. The loop tests the
        // list afresh and thus also frees what a destructor releases meanwhile.
        TComponent* component = FReleased.takeFirst();
        if (auto* form = ObjectAs<TCustomForm>(component))
            form->FreeForm();
        else
            component->Free();
    }
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // The component is being destroyed, so each pointer to it kept here must go. A cleared
    // FMainForm also lets the next CreateForm choose a new main form.
    FReleased.removeAll(AComponent);
    if (AComponent == FMouseControl)
        FMouseControl = nullptr;
    if (AComponent == FHintControl) {
        // Cleared before CancelHint, which would otherwise call RemoveFreeNotification on the
        // control being destroyed.
        FHintControl = nullptr;
        CancelHint();
    }
    if (AComponent == FHintWindow)
        FHintWindow = nullptr;
    if (AComponent == FMainForm)
        FMainForm = nullptr;
}

void TApplication::Watch(TControl*& Field, TControl* Value)
{
    if (Field == Value)
        return;
    if (Field && Field != FHintControl && Field != FMouseControl)
        Field->RemoveFreeNotification(this);
    Field = Value;
    // The notification is what lets Notification null the field before it can dangle.
    if (Value)
        Value->FreeNotification(this);
}

void TApplication::TrackMouse(TPoint ScreenPos)
{
    TControl* control = FindDragTarget(ScreenPos, true);
    // A hint shows over the control it describes; the mouse stays with that control.
    if (control == FMouseControl || (control && control == FHintWindow))
        return;
    // The field is changed before either message is sent, so handlers already find the new control
    // in place.
    TControl* old = FMouseControl;
    Watch(FMouseControl, control);
    if (old)
        old->Perform(CM_MOUSELEAVE, 0, 0);
    // The leave handler may have freed the control or moved the tracking on; the second test then
    // drops the enter message.
    if (control && control == FMouseControl)
        control->Perform(CM_MOUSEENTER, 0, 0);
}

void TApplication::SetHint(const QString& Value)
{
    if (Value == FHint)
        return;
    FHint = Value;
    if (FOnHint)
        FOnHint(this);
}

void TApplication::SetShowHint(bool Value)
{
    FShowHint = Value;
    if (!Value)
        CancelHint();
}

void TApplication::StartHintTimer(int Milliseconds)
{
    // There is one timer, so starting it replaces a pending one. It has no window, which makes the
    // id returned by SetTimer the one KillTimer needs. A pause of 0 or less becomes 1 ms.
    StopHintTimer();
    FHintTimer = SetTimer(nullptr, 0, UINT(std::max(Milliseconds, 1)), HintTimerProc);
}

void TApplication::StopHintTimer()
{
    if (FHintTimer)
        KillTimer(nullptr, FHintTimer);
    FHintTimer = 0;
}

// The mouse rests over Control: its hint shows after HintPause (at once when a hint was just
// showing for another control).
void TApplication::HintMouseMessage(TControl* Control)
{
    SetHint(Control ? GetLongHint(Control->GetHint()) : QString());
    // Moving within the same control neither restarts the wait nor hides the hint, until the
    // cursor leaves the rectangle the control answered with.
    if (Control == FHintControl && !LeftHintCursorRect())
        return;
    // Read before CancelHint clears it. With the default settings, going straight from a shown
    // hint to the next control waits 50 ms instead of 500; the control may then change the pause
    // through the pointer.
    bool wasActive = FHintActive;
    CancelHint();
    // A control without a hint of its own may still give one in CM_HINTSHOW.
    if (!FShowHint || !Control || !Control->GetShowHint())
        return;
    Watch(FHintControl, Control);
    int pause = wasActive ? HintShortPause : HintPause;
    Control->Perform(CM_HINTSHOWPAUSE, wasActive, reinterpret_cast<LPARAM>(&pause));
    StartHintTimer(pause);
}

bool TApplication::LeftHintCursorRect() const
{
    // Until the control has answered CM_HINTSHOW there is no rectangle to leave, so a hint still
    // waiting is not started over.
    if (!FHintRectKnown || !FHintControl)
        return false;
    TPoint cursor;
    GetCursorPos(&cursor);
    // PtInRect leaves out the right and bottom edges: in a rectangle from 0 to 100, x = 99 is
    // inside and x = 100 has left.
    return !PtInRect(&FHintCursorRect, FHintControl->ScreenToClient(cursor));
}

void TApplication::HintTimerExpired()
{
    // The timer would repeat, so it is stopped first. FHintActive then tells which of the two
    // waits has ended.
    StopHintTimer();
    if (FHintActive)
        CancelHint();
    else
        ActivateHint();
}

void TApplication::ActivateHint()
{
    if (!FHintControl)
        return;
    THintInfo info;
    info.HintControl = FHintControl;
    GetCursorPos(&info.CursorPos);
    info.CursorRect = FHintControl->GetClientRect();
    // Below the cursor: at (300, 200) the hint is proposed at (300, 220).
    info.HintPos = TPoint(info.CursorPos.x, info.CursorPos.y + HintCursorOffset);
    info.HintMaxWidth = HintMaxWidth;
    info.HintColor = HintColor;
    info.HintStr = GetShortHint(FHintControl->GetHint());
    info.HideTimeout = HintHidePause;
    const bool refused = FHintControl->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    // Kept even when the hint is refused or empty, so the control is not asked again on every move
    // inside the rectangle.
    FHintCursorRect = info.CursorRect;
    FHintRectKnown = true;
    if (refused || info.HintStr.isEmpty())
        return;
    const TClass* windowClass =
        info.HintWindowClass ? info.HintWindowClass : THintWindow::StaticClass();
    // The window is reused from hint to hint and rebuilt when a control asks for another class.
    if (FHintWindow && FHintWindow->ClassType() != windowClass) {
        delete FHintWindow;
        FHintWindow = nullptr;
    }
    if (!FHintWindow)
        FHintWindow = static_cast<THintWindow*>(CreateComponent(windowClass, this));
    FHintWindow->SetColor(info.HintColor);
    TRect rect = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    OffsetRect(&rect, info.HintPos.x, info.HintPos.y);
    FHintWindow->ActivateHint(rect, info.HintStr);
    FHintActive = true;
    // A HideTimeout of 0 or less starts no timer, and the hint stays until something cancels it.
    if (info.HideTimeout > 0)
        StartHintTimer(info.HideTimeout);
}

void TApplication::CancelHint()
{
    StopHintTimer();
    if (FHintWindow)
        FHintWindow->ReleaseHint();
    FHintActive = false;
    FHintRectKnown = false;
    TControl* old = FHintControl;
    FHintControl = nullptr;
    // The control under the mouse keeps its notification, because FMouseControl still depends on
    // it.
    if (old && old != FMouseControl)
        old->RemoveFreeNotification(this);
}
