#pragma once
// TCustomForm / TForm: a top-level window with its own focus (ActiveControl), key preview, modal
// showing over our message queue (ShowModal nests), closing with OnCloseQuery/OnClose, window
// states with the normal bounds kept, and MDI frames with their children.
//
// Events come in the classic order: OnCreate (AfterConstruction), OnShow, OnActivate, ...,
// OnDeactivate, OnHide, OnClose, OnDestroy (BeforeDestruction, called by whoever frees the form:
// Release, the application, Free through FreeForm).
#include "platform/forms/focus.h"
#include "platform/forms/mdi_child_frame.h"
#include "platform/forms/win_control.h"

#include <map>
#include <optional>

class TMenuItem;

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
LT_REGISTER_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop);
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
LT_REGISTER_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow,
                 bsSizeToolWin);
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
LT_REGISTER_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp);
using TBorderIcons = TSet<TBorderIcon>;
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
LT_REGISTER_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly,
                 poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter);
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
LT_REGISTER_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized);
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TTileMode { tbHorizontal, tbVertical };

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TFormMenuBar;
class TMainMenu;

class TCustomForm : public TWinControl {
    LT_DECLARE_CLASS(TCustomForm)
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    // OnCreate; a form created by TApplication::CreateForm or read from a resource gets it.
    virtual void AfterConstruction();
    // OnDestroy, once, whoever frees the form.
    void BeforeDestruction() override;
    void FreeForm();
    // Reads the form's components and properties from a text form resource, then AfterConstruction.
    void LoadFromResource(const QString& Text, const QString& FileName);

    void Show();
    void Hide();
    // Shows the form and runs a message loop until ModalResult is set (or the application
    // terminates: mrCancel). Other forms are disabled meanwhile. Modal forms nest.
    virtual TModalResult ShowModal();
    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    bool IsModal() const { return FModal; }
    // Asks OnCloseQuery, then OnClose decides: hide (default), free later, minimize or nothing.
    // Closing the main form ends the application.
    void Close();
    virtual bool CloseQuery();
    // Frees the form once the messages now waiting have been handled.
    void Release();

    TWinControl* GetActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Control);
    void FocusControl(TWinControl* Control);
    bool SetFocusedControl(TWinControl* Control);
    // The control the focus is moving to while the controls on the way are told (OnExit,
    // OnEnter); null otherwise.
    TWinControl* FocusTarget() const { return FFocus.FocusTarget(); }
    // Moves the focus out of Control (it is being hidden or removed).
    void DefocusControl(TWinControl* Control, bool Removing);
    void ControlRemoving(TWinControl* Control);
    bool Active() const { return FActive; }
    bool GetKeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }
    // Shortcuts of the form: the clients registered below (menus, action lists) in turn.
    virtual bool IsShortCut(TMessage& Message);
    // Lets every control and every client update its actions (idle time).
    virtual void UpdateActions();
    // A component of the form that takes part in shortcuts and action updates registers here
    // (and removes itself with the id before it goes).
    struct TActionClient {
        std::function<bool(TMessage& Message)> IsShortCut;
        std::function<void()> UpdateActions;
    };
    int AddActionClient(TActionClient Client);
    void RemoveActionClient(int Id);

    TFormStyle GetFormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value);
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TBorderIcons GetBorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value);
    // The size of the client area: the window takes its frame and menu bar on top of it. Asked for
    // before the window exists (a form resource), it holds once the menu bar is on the window.
    int GetClientWidth() const { return ClientWidth(); }
    void SetClientWidth(int Value);
    int GetClientHeight() const { return ClientHeight(); }
    void SetClientHeight(int Value);
    TPosition GetPosition() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    TWindowState GetWindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    // The bounds the form has in the normal state (also while maximized or minimized).
    TRect NormalBounds() const { return FWindowState == wsNormal ? BoundsRect() : FNormalBounds; }
    // In the normal state the form takes them at once; otherwise it takes them when it is
    // restored.
    void SetNormalBounds(const TRect& Value);
    // The screen density the form was designed at (its resource's), the screen's by default.
    int GetPixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }

    // MDI: the children of a frame, the active one first after activation.
    int MDIChildCount() const { return int(FMDIChildren.size()); }
    TCustomForm* MDIChildren(int Index) const { return FMDIChildren.at(Index); }
    TCustomForm* ActiveMDIChild() const;
    // The part of a frame's client area that its MDI children share: what its aligned controls
    // leave. The children's bounds are relative to it, so none covers a toolbar of the frame.
    TRect MDIClientRect() const;
    // The menu item under which the frame lists its MDI children (after a separator): "&1 Caption"
    // ... for the first nine shown, the active one checked; choosing one brings it forward.
    TMenuItem* GetWindowMenu() const { return FWindowMenu; }
    void SetWindowMenu(TMenuItem* Value);
    void Tile(TTileMode Mode = tbHorizontal);
    void Cascade();
    void Next();
    void Previous();
    // The window keys of the children, for a key pressed in the frame or one of its children
    // (Target: the form of the focused control): Ctrl+F5 restores the active child. True when
    // taken.
    bool MDIKeyDown(TCustomForm* Target, WORD Key);

    TNotifyEvent FOnCreate;
    TNotifyEvent FOnDestroy;
    TNotifyEvent FOnShow;
    TNotifyEvent FOnHide;
    TNotifyEvent FOnActivate;
    TNotifyEvent FOnDeactivate;
    TNotifyEvent FOnResize;
    TCloseEvent FOnClose;
    TCloseQueryEvent FOnCloseQuery;

    // The main menu shown as the form's menu bar.
    TMainMenu* GetMenu() const;
    void SetMenu(TMainMenu* Value);

    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    bool CanFocus() const override;
    void SetFocus() override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void UpdateShowing() override;
    void PaintWindow(HDC DC) override;
    TPoint HostOrigin() const override;
    void ChildrenAligned(const TRect& Room) override;
    void FollowedWindowSystem() override;
    virtual void DoShow();
    virtual void DoHide();
    virtual void Activate();
    virtual void Deactivate();
    virtual void DoClose(TCloseAction& Action);

private:
    void SetActive(bool Value);
    void ActivateWindowFocus();
    // Before the window is shown: centred as its position asks, its frame within the work area.
    void PlaceOnScreen();
    void CentreByPosition();
    void ShowHost();
    void FitFrameToWorkArea();
    void ApplyHostWindowState();
    void FollowHostWindowState();
    // Sizes the window to the client size asked for; kept until the window exists.
    void ApplyClientSize();
    bool SelectByDialogKey(WORD Key);
    TCustomForm* MDIFrame() const;
    void ArrangeMDIChild(TCustomForm* Child, const TRect& Bounds);
    void MaximizedInFrame(TCustomForm& Frame);
    // The MDI client area in the children's coordinates.
    TRect MDIChildArea() const;
    // An MDI child came, went, was shown, hidden, activated or renamed: the frame's window list
    // follows.
    void WindowListChanged();
    void UpdateWindowMenu();
    // An MDI child's frame: drawn, hit-tested and dragged here; false for other messages.
    bool DispatchChildFrame(TMessage& Message);
    // The window commands of an MDI child's buttons; false for others.
    bool ChildSystemCommand(WPARAM Command);

    TFormFocus FFocus;
    std::unique_ptr<TFormMenuBar> FMenuBar;
    TWinControl* FActiveControl = nullptr;
    bool FKeyPreview = false;
    bool FActive = false;
    bool FModal = false;
    bool FCreated = false;
    bool FCreatingWnd = false;
    bool FDestroyed = false;
    bool FFrameToFit = false; // to be fitted again once the window manager has framed it
    TModalResult FModalResult = mrNone;
    TFormStyle FFormStyle = fsNormal;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TSize FClientSize; // asked for and not yet applied to a window; 0 for none
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    TRect FNormalBounds;
    int FPixelsPerInch;
    QList<TCustomForm*> FMDIChildren;
    std::optional<TRect> FMDIClientRect; // none until the first alignment
    TMenuItem* FWindowMenu = nullptr;
    QList<TMenuItem*> FWindowListItems;
    std::map<int, TActionClient> FActionClients;
    int FLastActionClient = 0;
    TMDIChildFrame FChildFrame{this};
    friend class TMDIChildFrame;
};

class TForm : public TCustomForm {
    LT_DECLARE_CLASS(TForm)
public:
    using TCustomForm::TCustomForm;
};
