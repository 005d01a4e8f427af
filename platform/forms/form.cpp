#include "platform/forms/form.h"

#include "platform/forms/application.h"
#include "platform/forms/detail/fill_color.h"
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/detail/minimize_refusal.h"
#include "platform/forms/disabled_forms.h"
#include "platform/forms/menu_bar.h"
#include "platform/forms/menus.h"
#include "platform/forms/screen.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/keyboard.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/system_colors.h"

#include <algorithm>
#include <utility>

LT_BEGIN_CLASS(TCustomForm, TWinControl)
    LT_PROPERTY(ActiveControl, GetActiveControl, SetActiveControl)
    LT_PROPERTY_DEFAULT(KeyPreview, GetKeyPreview, SetKeyPreview, false)
    LT_PROPERTY(Menu, GetMenu, SetMenu)
    LT_PROPERTY_DEFAULT(FormStyle, GetFormStyle, SetFormStyle, fsNormal)
    LT_PROPERTY_DEFAULT(BorderStyle, GetBorderStyle, SetBorderStyle, bsSizeable)
    LT_PROPERTY(BorderIcons, GetBorderIcons, SetBorderIcons)
    LT_PROPERTY(ClientWidth, GetClientWidth, SetClientWidth)
    LT_PROPERTY(ClientHeight, GetClientHeight, SetClientHeight)
    LT_PROPERTY_DEFAULT(Position, GetPosition, SetPosition, poDesigned)
    LT_PROPERTY_DEFAULT(WindowState, GetWindowState, SetWindowState, wsNormal)
    LT_PROPERTY(PixelsPerInch, GetPixelsPerInch, SetPixelsPerInch)
    LT_PROPERTY(WindowMenu, GetWindowMenu, SetWindowMenu)
    LT_EVENT(OnCreate)
    LT_EVENT(OnDestroy)
    LT_EVENT(OnShow)
    LT_EVENT(OnHide)
    LT_EVENT(OnActivate)
    LT_EVENT(OnDeactivate)
    LT_EVENT(OnResize)
    LT_EVENT(OnClose)
    LT_EVENT(OnCloseQuery)
LT_END_CLASS

LT_BEGIN_CLASS(TForm, TCustomForm)
LT_END_CLASS

TCustomForm::TCustomForm(TComponent* AOwner)
    : TWinControl(AOwner), FFocus(*this), FMenuBar(std::make_unique<TFormMenuBar>(this)),
      FPixelsPerInch(Screen->PixelsPerInch())
{
    FVisible = false;
    FColor = clBtnFace;
    FParentColor = false;
    FWidth = 320;
    FHeight = 240;
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                     csDoubleClicks};
    Screen->AddForm(this);
}

TCustomForm::~TCustomForm()
{
    // Also a frame that is no longer the main window forgets the child: it lays its children out
    // again as long as it lives.
    for (int i = 0; i < Screen->FormCount(); ++i)
        Screen->Forms(i)->FMDIChildren.removeOne(this);
    if (TCustomForm* frame = MDIFrame())
        frame->UpdateWindowMenu();
    if (Application && Application->MainForm() == this)
        Application->SetMainForm(nullptr);
    Screen->RemoveForm(this);
    while (!FControls.isEmpty())
        FControls.last()->SetParent(nullptr);
    DestroyHandle();
}

void TCustomForm::AfterConstruction()
{
    if (FCreated)
        return;
    FCreated = true;
    if (FOnCreate)
        FOnCreate(this);
    if (FFormStyle == fsMDIChild || FVisible) {
        FVisible = false;
        Show();
    }
}

void TCustomForm::BeforeDestruction()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    if (FVisible)
        Hide();
    if (FOnDestroy)
        FOnDestroy(this);
}

void TCustomForm::FreeForm()
{
    BeforeDestruction();
    Free();
}

void TCustomForm::LoadFromResource(const QString& Text, const QString& FileName)
{
    ReadFormResource(Text, FileName, this);
    AfterConstruction();
}

void TCustomForm::Show()
{
    bool wasVisible = FVisible && FHost && FHost->isVisible();
    SetVisible(true);
    // Showing a form that is already visible brings it to the front, active.
    if (wasVisible) {
        if (MDIFrame())
            SetActive(true);
        else
            SetActiveWindow(FHandle);
    }
}

void TCustomForm::Hide()
{
    SetVisible(false);
}

void TCustomForm::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.Style &= ~(WS_CHILD | WS_VISIBLE);
    Params.WndParent = nullptr;
    switch (FBorderStyle) {
    case bsNone:
        Params.Style |= WS_POPUP;
        break;
    case bsSingle:
    case bsToolWindow:
        Params.Style |= WS_CAPTION | WS_SYSMENU | WS_BORDER;
        break;
    case bsDialog:
        Params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
        Params.ExStyle |= WS_EX_DLGMODALFRAME;
        break;
    default:
        Params.Style |= WS_OVERLAPPEDWINDOW;
    }
    if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
        Params.Style &= ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
        if (FBorderIcons.Contains(biMinimize))
            Params.Style |= WS_MINIMIZEBOX;
        if (FBorderIcons.Contains(biMaximize))
            Params.Style |= WS_MAXIMIZEBOX;
    }
    if (!FBorderIcons.Contains(biSystemMenu))
        Params.Style &= ~(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin)
        Params.ExStyle |= WS_EX_TOOLWINDOW;
    if (FFormStyle == fsStayOnTop)
        Params.ExStyle |= WS_EX_TOPMOST;
    if (TCustomForm* frame = MDIFrame()) {
        Params.Style |= WS_CHILD;
        Params.ExStyle |= WS_EX_MDICHILD;
        Params.WndParent = frame->Handle();
    }
}

// The window is shown only once its menu bar is on and its client size holds, so that it is
// placed on the screen with its final size.
void TCustomForm::CreateWnd()
{
    FCreatingWnd = true;
    TWinControl::CreateWnd();
    FCreatingWnd = false;
    FHost->setWindowTitle(FText);
    FMenuBar->WindowCreated();
    ApplyClientSize();
    ApplyHostWindowState();
    UpdateShowing();
}

void TCustomForm::SetClientWidth(int Value)
{
    FClientSize.cx = Value;
    ApplyClientSize();
}

void TCustomForm::SetClientHeight(int Value)
{
    FClientSize.cy = Value;
    ApplyClientSize();
}

void TCustomForm::ApplyClientSize()
{
    const TRect& frame = FInsets;
    int width = FClientSize.cx > 0 ? FClientSize.cx + frame.left + frame.right : FWidth;
    int height = FClientSize.cy > 0 ? FClientSize.cy + frame.top + frame.bottom : FHeight;
    SetBounds(FLeft, FTop, width, height);
    if (FHandle)
        FClientSize = TSize();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value)
{
    if (Value == FBorderIcons)
        return;
    FBorderIcons = Value;
    RecreateWnd();
}

TMainMenu* TCustomForm::GetMenu() const
{
    return FMenuBar->Menu();
}

void TCustomForm::SetMenu(TMainMenu* Value)
{
    if (TMainMenu* old = GetMenu(); old && old != Value)
        old->RemoveFreeNotification(this);
    if (Value)
        Value->FreeNotification(this);
    FMenuBar->SetMenu(Value);
}

void TCustomForm::SetFormStyle(TFormStyle Value)
{
    if (Value == FFormStyle)
        return;
    if (TCustomForm* frame = MDIFrame())
        frame->FMDIChildren.removeOne(this);
    FFormStyle = Value;
    if (TCustomForm* frame = MDIFrame())
        frame->FMDIChildren.prepend(this);
    RecreateWnd();
    WindowListChanged();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    RecreateWnd();
}

namespace {
// Tells the window, and the thread's hooks that watch such notices, that it was shown, hidden or
// changed its state.
void SendWindowPosNotice(HWND Wnd, const TRect& Bounds, UINT Flags)
{
    WINDOWPOS place{Wnd, nullptr, Bounds.left, Bounds.top, Bounds.Width(), Bounds.Height(), Flags};
    SendMessage(Wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&place));
}
} // namespace

void TCustomForm::UpdateShowing()
{
    if (FCreatingWnd)
        return;
    if (FVisible) {
        HandleNeeded();
        if (FHost->isVisible())
            return;
        PlaceOnScreen();
        if (!FActiveControl)
            FActiveControl = FindNextControl(nullptr, true, true, false);
        DoShow();
        ShowHost();
        Perform(CM_SHOWINGCHANGED, 0, 0);
        SendWindowPosNotice(FHandle, BoundsRect(), SWP_SHOWWINDOW);
        if (MDIFrame()) {
            SetActive(true);
        } else {
            SetActiveWindow(FHandle);
        }
        return;
    }
    if (!FHost || !FHost->isVisible())
        return;
    DoHide();
    bool wasActive = FActive;
    if (FActive)
        SetActive(false);
    FHost->hide();
    Perform(CM_SHOWINGCHANGED, 0, 0);
    SendWindowPosNotice(FHandle, BoundsRect(), SWP_HIDEWINDOW);
    if (wasActive && !MDIFrame() && GetActiveWindow() == FHandle) {
        // The most recent other visible form takes over.
        SetActiveWindow(nullptr);
        for (int i = Screen->FormCount() - 1; i >= 0; --i) {
            TCustomForm* form = Screen->Forms(i);
            if (form != this && form->GetVisible() && form->HandleAllocated() &&
                !form->MDIFrame()) {
                SetActiveWindow(form->Handle());
                break;
            }
        }
    }
}

// A platform that knows the frame as soon as it makes the window may take the frame's place for the
// client's: the window is placed once more, now that it exists, and its frame fitted.
void TCustomForm::ShowHost()
{
    // The window manager keeps the user from making the window smaller than its constraints; a
    // window of a fixed size keeps it.
    if (FHost->isWindow())
        FHost->setMinimumSize(std::max(GetConstraints()->GetMinWidth(), FHost->minimumWidth()),
                              std::max(GetConstraints()->GetMinHeight(), FHost->minimumHeight()));
    FPlacingHost = true;
    FHost->show();
    FPlacingHost = false;
    PlaceHost();
    FollowedWindowSystem();
}

void TCustomForm::PlaceOnScreen()
{
    CentreByPosition();
    if (!FHost->isWindow())
        return;
    FitFrameToWorkArea();
    FFrameToFit = true;
}

// A top-level window keeps its whole frame, title bar included, within the work area of its
// monitor; one larger than the work area is made smaller to fit. The window manager's frame is
// known only once the window is shown: then it is fitted once more (FollowedWindowSystem).
void TCustomForm::FitFrameToWorkArea()
{
    if (!FHost || !FHost->isWindow())
        return;
    const QRect area = Screen->MonitorFromRect(BoundsRect()).WorkareaRect.ToQRect();
    const QSize frame = FHost->frameGeometry().size() - FHost->size();
    const int width = std::min(FWidth, area.width() - frame.width());
    const int height = std::min(FHeight, area.height() - frame.height());
    const int left = std::clamp(FLeft, area.left(), area.right() + 1 - width - frame.width());
    const int top = std::clamp(FTop, area.top(), area.bottom() + 1 - height - frame.height());
    SetBounds(left, top, width, height);
}

void TCustomForm::FollowedWindowSystem()
{
    if (!MDIFrame())
        FollowHostWindowState();
    if (FWindowState != wsNormal || !FFrameToFit || FHost->frameGeometry() == FHost->geometry())
        return;
    FFrameToFit = false;
    FitFrameToWorkArea();
}

void TCustomForm::CentreByPosition()
{
    TRect area = Screen->WorkAreaRect();
    TCustomForm* reference = nullptr;
    if (FPosition == poMainFormCenter && Application)
        reference = Application->MainForm();
    else if (FPosition == poOwnerFormCenter)
        reference = ObjectAs<TCustomForm>(GetOwner());
    if (reference && reference != this)
        area = reference->BoundsRect();
    else if (FPosition != poScreenCenter && FPosition != poDesktopCenter &&
             FPosition != poMainFormCenter && FPosition != poOwnerFormCenter)
        return;
    SetBounds(area.left + (area.Width() - FWidth) / 2, area.top + (area.Height() - FHeight) / 2,
              FWidth, FHeight);
}

void TCustomForm::DoShow()
{
    if (FOnShow)
        FOnShow(this);
}

void TCustomForm::DoHide()
{
    if (FOnHide)
        FOnHide(this);
}

void TCustomForm::Activate()
{
    if (FOnActivate)
        FOnActivate(this);
}

void TCustomForm::Deactivate()
{
    if (FOnDeactivate)
        FOnDeactivate(this);
}

void TCustomForm::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    FActive = Value;
    // An MDI child's caption shows whether it is active.
    if (FChildFrame.Shown() && FHost)
        FHost->update();
    if (!Value) {
        Deactivate();
        return;
    }
    if (TCustomForm* frame = MDIFrame()) {
        // The child active so far; not simply the first in the z-order, which a new child
        // joins before it is shown.
        TCustomForm* previous = nullptr;
        for (TCustomForm* child : frame->FMDIChildren)
            if (child != this && child->FActive)
                previous = child;
        frame->FMDIChildren.removeOne(this);
        frame->FMDIChildren.prepend(this);
        if (previous && previous != this)
            previous->SetActive(false);
        FHost->raise();
        Screen->SetActiveForm(frame);
        frame->UpdateWindowMenu();
        // The maximized state passes to the child activated after the maximized one: a normal
        // window over a maximized one would leave the frame showing two children at once.
        if (previous && previous->FWindowState == wsMaximized)
            SetWindowState(wsMaximized);
    }
    if (!MDIFrame()) {
        Screen->SetActiveForm(this);
        // Keys typed in the window system go to the active Qt window.
        if (FHost->isWindow() && !FHost->isActiveWindow())
            FHost->activateWindow();
    }
    ActivateWindowFocus();
    Activate();
}

TModalResult TCustomForm::ShowModal()
{
    if (FVisible || !FEnabled || FModal || FFormStyle == fsMDIChild)
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    // Once the system asked the program to end, nobody is there to answer: the form ends as its
    // Cancel would, and one asked for after the request is not shown at all.
    if (Application->StopRequested())
        return FModalResult = mrCancel;
    CancelMode();
    ReleaseCapture();
    HWND previousActive = GetActiveWindow();
    FModal = true;
    FModalResult = mrNone;
    struct Restore {
        TCustomForm& Form;
        HWND PreviousActive;
        ~Restore()
        {
            Form.Hide();
            Form.FModal = false;
            if (IsWindow(PreviousActive))
                SetActiveWindow(PreviousActive);
        }
    };
    TDisabledForms disabled(this);
    Restore restore{*this, previousActive};
    Show();
    while (FModalResult == mrNone) {
        Application->HandleMessage();
        if (Application->Terminated() || Application->StopRequested()) {
            FModalResult = mrCancel;
        } else if (FModalResult != mrNone) {
            TCloseAction action = caNone;
            if (CloseQuery()) {
                action = caHide;
                DoClose(action);
            }
            if (action == caNone)
                FModalResult = mrNone;
            else if (action == caFree)
                Release();
        }
    }
    return FModalResult;
}

bool TCustomForm::CloseQuery()
{
    if (FFormStyle == fsMDIForm)
        for (TCustomForm* child : QList<TCustomForm*>(FMDIChildren))
            if (!child->CloseQuery())
                return false;
    bool canClose = true;
    if (FOnCloseQuery)
        FOnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& Action)
{
    if (FOnClose)
        FOnClose(this, Action);
}

void TCustomForm::Close()
{
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = FFormStyle == fsMDIChild ? caMinimize : caHide;
    DoClose(action);
    if (action == caNone)
        return;
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide:
        Hide();
        break;
    case caMinimize:
        SetWindowState(wsMinimized);
        break;
    default:
        Release();
    }
}

void TCustomForm::Release()
{
    if (Application)
        Application->ReleaseLater(this);
}

bool TCustomForm::IsShortCut(TMessage& Message)
{
    for (auto& [id, client] : std::map<int, TActionClient>(FActionClients))
        if (client.IsShortCut && client.IsShortCut(Message))
            return true;
    return false;
}

void TCustomForm::UpdateActions()
{
    std::function<void(TWinControl*)> walk = [&](TWinControl* parent) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl* child = parent->Controls(i);
            if (!child->GetVisible())
                continue;
            child->InitiateAction();
            if (auto* windowed = ObjectAs<TWinControl>(child))
                walk(windowed);
        }
    };
    walk(this);
    for (auto& [id, client] : std::map<int, TActionClient>(FActionClients))
        if (client.UpdateActions)
            client.UpdateActions();
}

int TCustomForm::AddActionClient(TActionClient Client)
{
    FActionClients.emplace(++FLastActionClient, std::move(Client));
    return FLastActionClient;
}

void TCustomForm::RemoveActionClient(int Id)
{
    FActionClients.erase(Id);
}

void TCustomForm::SetWindowState(TWindowState Value)
{
    if (Value == FWindowState)
        return;
    if (FWindowState == wsNormal)
        FNormalBounds = BoundsRect();
    FWindowState = Value;
    TCustomForm* frame = MDIFrame();
    if (frame) {
        // An MDI child's frame follows its state: none when maximized, the caption alone when
        // minimized.
        FrameChanged();
        if (Value == wsMaximized)
            SetBoundsRect(frame->MDIChildArea());
        else if (Value == wsMinimized)
            SetBoundsRect(FChildFrame.MinimizedBounds(frame->MDIChildArea()));
    } else {
        ApplyHostWindowState();
    }
    if (Value == wsNormal)
        SetBoundsRect(FNormalBounds);
    if (FHandle)
        SendWindowPosNotice(FHandle, BoundsRect(), SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE);
    if (frame && Value == wsMaximized)
        MaximizedInFrame(*frame);
}

// One child of a frame is maximized at a time, in front and active; the one maximized before
// is restored behind it.
void TCustomForm::MaximizedInFrame(TCustomForm& Frame)
{
    for (TCustomForm* child : QList<TCustomForm*>(Frame.FMDIChildren))
        if (child != this && child->FWindowState == wsMaximized)
            child->SetWindowState(wsNormal);
    if (FVisible && HandleAllocated())
        SetActive(true);
}

// A top-level window is maximized and minimized by the window manager, which keeps its frame on
// the screen and knows the place to restore it to.
void TCustomForm::ApplyHostWindowState()
{
    if (!FHost || !FHost->isWindow())
        return;
    Qt::WindowStates states = FHost->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
    if (FWindowState == wsMaximized)
        states |= Qt::WindowMaximized;
    else if (FWindowState == wsMinimized)
        states |= Qt::WindowMinimized;
    FHost->setWindowState(states);
}

// The user maximizes, minimizes and restores a window through its title bar too.
void TCustomForm::FollowHostWindowState()
{
    const Qt::WindowStates states = FHost->windowState();
    const TWindowState state = states & Qt::WindowMinimized   ? wsMinimized
                               : states & Qt::WindowMaximized ? wsMaximized
                                                              : wsNormal;
    if (state == FWindowState)
        return;
    // A form minimized by the program keeps its state; one without a minimize box that the user
    // minimized through the window manager comes back.
    if (state == wsMinimized && RefuseMinimizing(*FHost))
        return;
    if (FWindowState == wsNormal)
        FNormalBounds = BoundsRect();
    FWindowState = state;
}

void TCustomForm::SetNormalBounds(const TRect& Value)
{
    if (FWindowState == wsNormal)
        SetBoundsRect(Value);
    else
        FNormalBounds = Value;
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent)
        return;
    if (AComponent == GetMenu())
        FMenuBar->SetMenu(nullptr);
    if (AComponent == FWindowMenu) {
        FWindowMenu = nullptr;
        FWindowListItems.clear(); // freed with the item they were under
    }
}

void TCustomForm::PaintWindow(HDC DC)
{
    FillWith(DC, GetClientRect(), FColor);
}

// Tab moves the focus in tab order (Shift+Tab back); the arrows move it among the active
// control's siblings.
bool TCustomForm::SelectByDialogKey(WORD Key)
{
    if (Key == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
        SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
        return true;
    }
    bool arrow = Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
    if (!arrow || !FActiveControl || !FActiveControl->GetParent())
        return false;
    FActiveControl->GetParent()->SelectNext(FActiveControl, Key == VK_RIGHT || Key == VK_DOWN,
                                            false);
    return true;
}

bool TCustomForm::DispatchChildFrame(TMessage& Message)
{
    if (FChildFrame.DispatchTracking(Message))
        return true;
    if (!MDIFrame())
        return false;
    if (Message.Msg == WM_SYSCOMMAND)
        return ChildSystemCommand(Message.WParam & 0xFFF0);
    if (!FChildFrame.Shown())
        return false;
    switch (Message.Msg) {
    case WM_NCPAINT:
        FChildFrame.Paint(HDC(Message.WParam));
        return true;
    case WM_NCHITTEST:
        Message.Result = FChildFrame.HitTest(LParamToPoint(Message.LParam));
        return Message.Result != HTNOWHERE;
    case WM_NCLBUTTONDOWN:
        FChildFrame.ButtonDown(LRESULT(Message.WParam), LParamToPoint(Message.LParam));
        return true;
    case WM_NCLBUTTONDBLCLK:
        FChildFrame.DoubleClick(LRESULT(Message.WParam));
        return true;
    default:
        return false;
    }
}

bool TCustomForm::ChildSystemCommand(WPARAM Command)
{
    switch (Command) {
    case SC_CLOSE:
        Close();
        return true;
    case SC_MAXIMIZE:
        SetWindowState(wsMaximized);
        return true;
    case SC_MINIMIZE:
        SetWindowState(wsMinimized);
        return true;
    case SC_RESTORE:
        SetWindowState(wsNormal);
        return true;
    default:
        return false;
    }
}

void TCustomForm::Dispatch(TMessage& Message)
{
    if (this == (Application ? Application->MainForm() : nullptr) &&
        Application->RunMainWindowHooks(Message))
        return;
    if (DispatchChildFrame(Message))
        return;
    switch (Message.Msg) {
    case WM_ACTIVATE:
        SetActive(LOWORD(Message.WParam) != WA_INACTIVE);
        return;
    case WM_CLOSE:
        Close();
        return;
    case WM_SYSCOMMAND:
        // The system key menu (Alt, Alt+letter) goes to a menu bar that asked for menu events.
        if ((Message.WParam & 0xFFF0) == SC_KEYMENU && Application && Application->MainForm() &&
            Application->MainForm()->Perform(CM_APPSYSCOMMAND, 0,
                                             reinterpret_cast<LPARAM>(&Message)) != 0) {
            Message.Result = 1;
            return;
        }
        break;
    case CM_RELEASE:
        Release();
        return;
    case CM_SHOWINGCHANGED:
    case CM_TEXTCHANGED:
        TWinControl::Dispatch(Message);
        // Children shown while the frame was hidden show with it: their controls made visible
        // meanwhile (a notebook's page) get their windows now.
        if (Message.Msg == CM_SHOWINGCHANGED)
            for (TCustomForm* child : FMDIChildren)
                child->UpdateChildrenShowing();
        WindowListChanged();
        if (FChildFrame.Shown() && FHost)
            FHost->update();
        return;
    case WM_SIZE:
        TWinControl::Dispatch(Message);
        FMenuBar->Place();
        if (FOnResize)
            FOnResize(this);
        return;
    case CM_DIALOGCHAR:
        // A character no control took; with Alt it may be the accelerator of a menu bar entry.
        TWinControl::Dispatch(Message);
        if (!Message.Result && GetKeyState(VK_MENU) < 0 &&
            FMenuBar->OpenByAccelerator(Message.WParam))
            Message.Result = 1;
        return;
    case WM_NCCALCSIZE:
        // The menu bar lies above the client area, within an MDI child's frame.
        TWinControl::Dispatch(Message);
        if (FChildFrame.Shown())
            FChildFrame.CalcClient(reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)->rgrc[0]);
        reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)->rgrc[0].top += FMenuBar->Height();
        return;
    case CM_DIALOGKEY:
        if (GetKeyState(VK_MENU) >= 0 && SelectByDialogKey(WORD(Message.WParam))) {
            Message.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    TWinControl::Dispatch(Message);
}
