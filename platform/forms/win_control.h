#pragma once
// TWinControl: a control with a window. Its window (an HWND and a host QWidget) is created on
// HandleNeeded from CreateParams and dropped on DestroyHandle; RecreateWnd drops and recreates it
// keeping the control tree. It holds child controls, tab order and keyboard focus, routes mouse
// messages and painting to its windowless children, and has a non-client area: WM_NCCALCSIZE
// decides the client rectangle inside the window, WM_NCPAINT paints the rest, WM_NCHITTEST
// classifies points (custom codes allowed).
#include "platform/forms/control.h"

#include <QList>
#include <memory>

class QRect;
class QWidget;
class THostWidget;

using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;

struct TCreateParams {
    QString Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    HWND WndParent = nullptr;
    DWORD WindowClassStyle = 0;
};

class TWinControl : public TControl {
    LT_DECLARE_CLASS(TWinControl)
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    // The window, created when first asked for (the parent's first).
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded() { Handle(); }
    void DestroyHandle();
    // Drops and recreates the window (when it exists), keeping children, bounds and focus.
    void RecreateWnd();
    THostWidget* Host() const { return FHost.get(); }

    int ControlCount() const { return int(FControls.size()); }
    TControl* Controls(int Index) const { return FControls.at(Index); }
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    bool ContainsControl(const TControl* Control) const;
    // The visible, enabled child at a client point, windowless ones included when AllowDisabled
    // is false only enabled ones count.
    TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false) const;
    void SetChildOrder(TControl* Child, int Order);
    // Show() of a child asks its parents to bring it into view: a paged container turns to the
    // page that holds it.
    virtual void ShowControl(TControl* AControl);

    int GetTabOrder() const;
    void SetTabOrder(int Value);
    bool GetTabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    // The windowed children in tab order.
    QList<TWinControl*> TabList() const { return FTabList; }
    // The next control in tab order after CurControl (wrapping), among the focusable ones.
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                 bool CheckParent) const;
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

    virtual bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();

    TRect GetClientRect() const override;
    TPoint ClientOrigin() const override;
    bool Showing() const override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // Lays the children out by Align and Anchors.
    void Realign();
    // After reading from a resource: the layout that was held back while loading.
    void Loaded() override;

    void Invalidate() override;
    void Update() override;
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    // The non-client insets (left, top, right, bottom) that WM_NCCALCSIZE decided.
    TRect ClientInsets() const { return FInsets; }
    // Asks WM_NCCALCSIZE again (a border setting changed) and repaints the frame; when the client
    // area changed with it, the children are laid out again.
    void FrameChanged();

    TKeyEvent FOnKeyDown;
    TKeyEvent FOnKeyUp;
    TKeyPressEvent FOnKeyPress;
    TNotifyEvent FOnEnter;
    TNotifyEvent FOnExit;

    // Key messages: a form with KeyPreview sees them first; true when the key was consumed.
    virtual bool DoKeyDown(TMessage& Message);
    virtual bool DoKeyPress(TMessage& Message);
    virtual bool DoKeyUp(TMessage& Message);

protected:
    virtual void CreateParams(TCreateParams& Params);
    virtual void CreateWnd();
    virtual void DestroyWnd();
    // The host for the window; controls on a real Qt widget return their own kind.
    virtual std::unique_ptr<THostWidget> CreateHostWidget(const TCreateParams& Params,
                                                          QWidget* ParentWidget);
    // Draws the client area (TCustomControl paints on its canvas); DC has its origin at the
    // client's top-left.
    virtual void PaintWindow(HDC DC);
    void PaintHandler(TMessage& Message);
    void PaintControls(HDC DC);

    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyUp(WORD& Key, TShiftState Shift);
    virtual void KeyPress(QChar& Key);
    virtual void DoEnter();
    virtual void DoExit();

    void BoundsChanged() override;
    void VisibleChanging() override;
    // The focus inside the control, on it or on a child, moves to a control outside (the control
    // is hidden or disabled and can keep no focus).
    void RemoveFocus();
    // The window is shown when the control is showing; a form overrides how.
    virtual void UpdateShowing();
    void UpdateChildrenShowing();
    // Where the window's host sits in its parent's host: at its place in the parent's client area.
    virtual TPoint HostOrigin() const;
    // The room the aligned children share within the client area; a control whose own drawing
    // takes part of it (a group box's caption and frame) keeps that part.
    virtual void AdjustClientRect(TRect& Rect) const { (void)Rect; }
    // Each alignment ends here with the room the aligned children left.
    virtual void ChildrenAligned(const TRect& Room) { (void)Room; }
    void PlaceHost();
    // The window system moved or sized the top-level window: the control has followed it.
    virtual void FollowedWindowSystem() {}
    void ClipHostToParentClient(const QRect& Geometry);

    HWND FHandle = nullptr;
    std::unique_ptr<THostWidget> FHost;
    QList<TControl*> FControls;
    QList<TWinControl*> FTabList;
    bool FTabStop = false;
    TRect FInsets;
    bool FAligning = false;
    bool FPlacingHost = false;

private:
    // A top-level window whose border cannot be sized (a dialog's): the user does not size it,
    // and a window manager that maximizes only what can be sized shows no maximize button.
    bool FFixedSize = false;

    void MainWndProc(TMessage& Message);
    bool RouteMouseToChild(TMessage& Message);
    void MakeClickThroughWhenTransparent();
    // Sends WM_WINDOWPOSCHANGING for a new place and takes what the handler leaves in it.
    void AskWindowPosChanging(int& ALeft, int& ATop, int& AWidth, int& AHeight);
    void PlaceWindowHost();
    void SendPlacedNotice();
    // Asks WM_NCCALCSIZE for the insets and places the windowed children within them.
    void CalcInsets();
    void AnchorChildren(int OldWidth, int OldHeight);
    void AlignChildren();
    void HandleKeyMessage(TMessage& Message);
    bool OfferToChildren(const TMessage& Message);
    void FontChanged();
    friend class THostWidget;
};

// The control of a window (nullptr for a foreign or stale handle).
TWinControl* FindControl(HWND Wnd);
// The control that holds the mouse capture: a windowless control holding it through its parent,
// or the windowed control of the capture window.
TControl* GetCaptureControl();
// The control under a screen point, windowless ones included.
TControl* FindDragTarget(TPoint Pos, bool AllowDisabled);
