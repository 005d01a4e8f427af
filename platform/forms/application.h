#pragma once
// TApplication: the message loop of the program and its forms. Run reads the queue until the main
// form closes (GetMessage, shortcuts and dialog keys, TranslateMessage, DispatchMessage); when the
// queue is empty it is idle: OnIdle, action updates, mouse enter/leave, hints, then it waits.
// Every exception that reaches the dispatch boundary goes to HandleException, which shows it
// through a replaceable hook and lets the loop go on. One global instance: Application.
#include "platform/forms/form.h"
#include "platform/rtl/component.h"
#include "platform/winapi/stop_signal.h"

#include <exception>
#include <functional>
#include <memory>

class THintWindow;

using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;
using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;
using TShortCutEvent = std::function<void(TMessage& Msg, bool& Handled)>;
// A window hook of the main window: true when it handled the message.
using TWindowHook = std::function<bool(TMessage& Message)>;
// Shows an error to the user (a message box once dialogs exist); tests record it instead.
using TShowErrorHook = std::function<void(const QString& Message, const QString& Title)>;

// What CM_HINTSHOW carries (lParam points at it): the control may change the text, where the
// hint shows and how long, or refuse it (Result non-zero). The hint stays while the cursor is in
// CursorRect (client coordinates); leaving it asks the control again. HintWindowClass (a
// THintWindow descendant, a plain THintWindow when null) shows the text and gets HintData.
struct THintInfo {
    TControl* HintControl = nullptr;
    TPoint CursorPos;
    TRect CursorRect;
    TPoint HintPos;
    int HintMaxWidth = 0;
    TColor HintColor = 0;
    QString HintStr;
    int HideTimeout = 0;
    void* HintData = nullptr;
    const TClass* HintWindowClass = nullptr;
};

class TApplication : public TComponent {
    LT_DECLARE_CLASS(TApplication)
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // Starts a run: watches the application's activation (WM_ACTIVATEAPP to every form).
    void Initialize();
    // Creates a form owned by the application; the first one becomes the main form.
    template <class T> void CreateForm(T*& Reference)
    {
        T* form = new T(this);
        Reference = form;
        if (!FMainForm)
            FMainForm = form;
        form->AfterConstruction();
    }
    // Makes the main form visible and reads messages until Terminate (or the main form closes).
    void Run();
    // Handles everything waiting, then returns.
    void ProcessMessages();
    // Handles one message, or goes idle and waits when there is none.
    void HandleMessage();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Takes back a Terminate and a stop request (a new run in the same process, as tests do).
    void ResetTerminated()
    {
        FTerminated = false;
        FStopRequested = false;
        ForgetStopSignal();
    }
    // The system asked the program to end (SIGTERM, SIGINT): no operator is there to answer, so
    // the close that follows asks nothing.
    bool StopRequested() const { return FStopRequested; }
    void SetStopRequested() { FStopRequested = true; }

    QString GetTitle() const { return FTitle; }
    void SetTitle(const QString& Value) { FTitle = Value; }
    // The help file ("DIR\help\Name.HLP": the HTML folder help/Name/) that HelpCommand shows.
    QString GetHelpFile() const { return FHelpFile; }
    void SetHelpFile(const QString& Value) { FHelpFile = Value; }
    // Hands a help command (HELP_FINDER, HELP_CONTEXT...) to the help viewer with the help file;
    // raises the viewer's error when there is no help to show.
    bool HelpCommand(UINT Command, intptr_t Data);
    bool HelpContext(int Context);
    TCustomForm* MainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* Form) { FMainForm = Form; }

    // Called inside a catch block: reports the exception being handled (EAbort silently).
    void HandleException(TObject* Sender);
    // Reports an exception: OnException when set, else ShowException.
    void ReportException(TObject* Sender, const std::exception& E);
    void ShowException(const std::exception& E);
    // Installs the hook ShowException shows through and returns the one it replaces.
    static TShowErrorHook SetShowErrorHook(TShowErrorHook Hook);

    void HookMainWindow(TWindowHook Hook);
    void UnhookMainWindow();
    // Runs the hooks for a message of the main window; true when one handled it.
    bool RunMainWindowHooks(TMessage& Message);

    // Frees a component at the next idle moment, never inside its own handler.
    void ReleaseLater(TComponent* Component);

    // Hints.
    QString GetHint() const { return FHint; }
    void SetHint(const QString& Value);
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    int HintPause = 500;
    int HintShortPause = 50;
    int HintHidePause = 2500;
    TColor HintColor;
    void CancelHint();
    // The mouse rests over Control (nullptr: over none of ours): its hint shows after the pause.
    // Modal loops that read the queue themselves tell the application so.
    void HintMouseMessage(TControl* Control);
    // The control whose hint shows (or waits to show), if any.
    TControl* HintControl() const { return FHintControl; }
    THintWindow* HintWindow() const { return FHintWindow; }

    TIdleEvent FOnIdle;
    TExceptionEvent FOnException;
    TMessageEvent FOnMessage;
    TShortCutEvent FOnShortCut;
    TNotifyEvent FOnHint;

    // One message taken from the queue, handled as the loop does (also by the Qt-side pump).
    void HandleQueued(MSG& Msg);
    // The hint timer fell due: show the hint, or hide it after its time.
    void HintTimerExpired();

    // Whether the key message is a shortcut or a dialog key handled before it reaches the control.
    bool IsKeyMsg(MSG& Msg);
    // The MDI frame's window keys, before the focused control's shortcuts.
    bool IsMDIMsg(const MSG& Msg);
    bool ShowHelpFor(TControl* Control);
    bool IsShortCut(TMessage& Message);

    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Sends CM_MOUSELEAVE/CM_MOUSEENTER when the control under the cursor changed.
    void TrackMouse(TPoint ScreenPos);
    // The application became active or inactive: every form gets WM_ACTIVATEAPP; leaving ends
    // mouse modes and hints.
    void ActivationChanged(bool Active);

private:
    bool ProcessMessage(MSG& Msg);
    void Idle();
    void FreeReleased();
    void Watch(TControl*& Field, TControl* Value);
    // The cursor left the rectangle in which the shown (or refused) hint holds.
    bool LeftHintCursorRect() const;
    void StartHintTimer(int Milliseconds);
    void StopHintTimer();
    void ActivateHint();

    bool FTerminated = false;
    bool FStopRequested = false;
    bool FWatchingActivation = false;
    QString FTitle;
    QString FHelpFile;
    TCustomForm* FMainForm = nullptr;
    std::vector<TWindowHook> FWindowHooks;
    QList<TComponent*> FReleased;
    TControl* FMouseControl = nullptr;
    QString FHint;
    bool FShowHint = true;
    TControl* FHintControl = nullptr;
    THintWindow* FHintWindow = nullptr;
    bool FHintActive = false;
    // The cursor rectangle of the last CM_HINTSHOW answer, while it holds.
    bool FHintRectKnown = false;
    TRect FHintCursorRect;
    UINT_PTR FHintTimer = 0;
};

extern TApplication* Application;
