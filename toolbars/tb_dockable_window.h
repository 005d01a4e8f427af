#pragma once
// TTBCustomDockableWindow: the common base of toolbars and tool windows. A bar sits in a dock
// site (TTBDock), floats in a small frame of its own (TTBFloatingWindowParent) or stands on any
// other parent as an ordinary control. Every change of placement goes through SetParent, which
// keeps the window handle, tells both docks and fires the placement events in a fixed order.
// Subclasses give their content size and shrink rules through the virtual operations below.
#include "platform/forms/control_look.h"
#include "platform/forms/custom_control.h"
#include "platform/forms/form.h"
#include "platform/rtl/alignment.h"
#include "platform/rtl/set.h"
#include "toolbars/tb_hooks.h"

#include <functional>
#include <memory>
#include <vector>

class TTBBaseSkin;
class TTBDock;
class TTBFloatingWindowParent;

enum TTBDockPosition { dpTop, dpBottom, dpLeft, dpRight };
LT_REGISTER_ENUM(TTBDockPosition, dpTop, dpBottom, dpLeft, dpRight);
using TTBDockableTo = TSet<TTBDockPosition>;
enum TTBDockMode { dmCanFloat, dmCannotFloat, dmCannotFloatOrChangeDocks };
LT_REGISTER_ENUM(TTBDockMode, dmCanFloat, dmCannotFloat, dmCannotFloatOrChangeDocks);
enum TTBDragHandleStyle { dhDouble, dhNone, dhSingle };
LT_REGISTER_ENUM(TTBDragHandleStyle, dhDouble, dhNone, dhSingle);
enum TTBFloatingMode { fmOnTopOfParentForm, fmOnTopOfAllForms };
LT_REGISTER_ENUM(TTBFloatingMode, fmOnTopOfParentForm, fmOnTopOfAllForms);
// What a bar does when its dock row gives it less length than it wants.
enum TTBShrinkMode { tbsmNone, tbsmWrap, tbsmChevron };
LT_REGISTER_ENUM(TTBShrinkMode, tbsmNone, tbsmWrap, tbsmChevron);

// The orientation of a placement, as the views read it: no dock and a top or bottom dock lay out
// horizontally, a left or right dock vertically.
enum TTBDockType : uint8_t { dtNotDocked = 0, dtFloating = 1, dtTopBottom = 2, dtLeftRight = 3 };
// The orientation of being in Dock (nullptr: none) or floating.
TTBDockType DockTypeOf(TTBDock* Dock, bool Floating);

// The edge or corner a floating frame is resized by (the hit code less HTLEFT).
enum TTBSizeHandle : uint8_t {
    twshLeft,
    twshRight,
    twshTop,
    twshTopLeft,
    twshTopRight,
    twshBottom,
    twshBottomLeft,
    twshBottomRight
};

using TTBDockChangingEvent =
    std::function<void(TObject* Sender, bool Floating, TTBDock* DockingTo)>;

// Where the positions of bars are kept is the caller's: the bars read and write named integers
// under their own names through these callbacks, passing Data back.
using TTBPositionReadIntProc = int (*)(const QString& BarName, const QString& ValueName,
                                       int Default, void* Data);
using TTBPositionReadStringProc = QString (*)(const QString& BarName, const QString& ValueName,
                                              const QString& Default, void* Data);
using TTBPositionWriteIntProc = void (*)(const QString& BarName, const QString& ValueName,
                                         int Value, void* Data);
using TTBPositionWriteStringProc = void (*)(const QString& BarName, const QString& ValueName,
                                            const QString& Value, void* Data);
struct TTBReadPositionData {
    TTBPositionReadIntProc ReadIntProc = nullptr;
    TTBPositionReadStringProc ReadStringProc = nullptr;
    void* Data = nullptr;
};
struct TTBWritePositionData {
    TTBPositionWriteIntProc WriteIntProc = nullptr;
    TTBPositionWriteStringProc WriteStringProc = nullptr;
    void* Data = nullptr;
};

// The non-client hit codes of a docked bar and of a floating frame.
constexpr int HT_TB_DRAGHANDLE = 2000;
constexpr int HT_TB_CLOSE = 2001;
constexpr int HT_TB_CAPTION = 2002;

class TTBCustomDockableWindow : public TCustomControl {
    LT_DECLARE_CLASS(TTBCustomDockableWindow)
public:
    explicit TTBCustomDockableWindow(TComponent* AOwner);
    ~TTBCustomDockableWindow() override;

    // Published properties.
    bool GetActivateParent() const { return FActivateParent; }
    void SetActivateParent(bool Value) { FActivateParent = Value; }
    bool GetAutoResize() const { return FAutoResize; }
    void SetAutoResize(bool Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool GetCloseButton() const { return FCloseButton; }
    void SetCloseButton(bool Value);
    bool GetCloseButtonWhenDocked() const { return FCloseButtonWhenDocked; }
    void SetCloseButtonWhenDocked(bool Value);
    TTBDock* GetCurrentDock() const { return FCurrentDock; }
    // A dock moves the bar there; nullptr moves it to its parent form (EInvalidOperation when it
    // has none). Ignored while loading: the parent read from the form tells the dock.
    void SetCurrentDock(TTBDock* Value);
    TTBDock* GetDefaultDock() const { return FDefaultDock; }
    void SetDefaultDock(TTBDock* Value);
    TTBDockableTo GetDockableTo() const { return FDockableTo; }
    void SetDockableTo(TTBDockableTo Value) { FDockableTo = Value; }
    TTBDockMode GetDockMode() const { return FDockMode; }
    void SetDockMode(TTBDockMode Value) { FDockMode = Value; }
    int GetDockPos() const { return FDockPos; }
    void SetDockPos(int Value);
    int GetDockRow() const { return FDockRow; }
    void SetDockRow(int Value);
    TAlignment GetDockTextAlign() const { return FDockTextAlign; }
    void SetDockTextAlign(TAlignment Value);
    TTBDragHandleStyle GetDragHandleStyle() const { return FDragHandleStyle; }
    void SetDragHandleStyle(TTBDragHandleStyle Value);
    TTBFloatingMode GetFloatingMode() const { return FFloatingMode; }
    void SetFloatingMode(TTBFloatingMode Value);
    bool GetFullSize() const { return FFullSize; }
    void SetFullSize(bool Value);
    bool GetHideWhenInactive() const { return FHideWhenInactive; }
    void SetHideWhenInactive(bool Value);
    TTBDock* GetLastDock() const { return FLastDock; }
    void SetLastDock(TTBDock* Value);
    bool GetResizable() const { return FResizable; }
    void SetResizable(bool Value);
    bool GetShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    // Never nullptr: the default skin stands in.
    TTBBaseSkin* GetSkin() const { return FSkin; }
    virtual void SetSkin(TTBBaseSkin* Value);
    bool GetSmoothDrag() const { return FSmoothDrag; }
    void SetSmoothDrag(bool Value) { FSmoothDrag = Value; }
    bool GetStretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool GetUseLastDock() const { return FUseLastDock; }
    void SetUseLastDock(bool Value);

    TNotifyEvent FOnClose;
    TCloseQueryEvent FOnCloseQuery;
    TNotifyEvent FOnDockChanged;
    TTBDockChangingEvent FOnDockChanging;
    TTBDockChangingEvent FOnDockChangingHidden;
    TNotifyEvent FOnMove;
    TNotifyEvent FOnRecreated;
    TNotifyEvent FOnRecreating;
    TNotifyEvent FOnResize;
    TNotifyEvent FOnVisibleChanged;

    // Placement.
    bool Docked() const { return FDocked; }
    bool Floating() const { return FFloating; }
    // Floats the bar in a frame of its own (True) or puts it back on its parent form (False).
    void SetFloating(bool Value);
    // Docks a floating or free bar into its last or default dock; floats a docked one.
    void DoubleClick();
    // Where a floating frame goes, in screen coordinates.
    void SetFloatingPosition(TPoint Value);
    // Moves a floating frame back onto the work area of its monitor; with OnlyWhenOff only when
    // it lies wholly outside.
    void MoveOnScreen(bool OnlyWhenOff);
    // The frame made for floating, kept for the next float (nullptr before the first).
    TTBFloatingWindowParent* FloatingParent() const { return FFloatingParent; }
    // The form the bar belongs to: its parent form, or the form of its floating frame.
    TCustomForm* BarParentForm() const;

    // The drag loop (tb_drag_loop.h), with the press in client coordinates: moves the bar between
    // docks and floating until the left button is released.
    void BeginMoving(int InitX, int InitY);
    // The resize loop of a floating frame (tb_resize_loop.h), by one of its edges or corners.
    void BeginSizing(TTBSizeHandle SizeHandle);
    // Whether a press on the client area may start a drag: docked where dragging is allowed, or
    // floating.
    bool CanStartDrag() const;
    // Further forms whose docks a drag offers besides those of the bar's own form; a form that
    // goes leaves the list.
    void AddDockForm(TCustomForm* Form);
    void RemoveDockForm(TCustomForm* Form);
    const std::vector<TCustomForm*>& DockForms() const { return FDockForms; }

    // Recomputes the bar's size for its placement.
    void Arrange();
    // Asks OnCloseQuery; when it agrees, hides the bar and fires OnClose.
    void Close();
    // Whether the bar should be shown now (the showing rules of its placement).
    bool IsShowingByRules() const;
    // Brings the showing state (and a floating frame's inactive caption) up to date.
    void UpdateVisibility();

    // The state the dock's arrangement keeps in the bar.
    int GetEffectiveDockRow() const { return FEffectiveDockRow; }
    void SetEffectiveDockRow(int Value) { FEffectiveDockRow = Value; }
    int GetEffectiveDockPos() const { return FEffectiveDockPos; }
    void SetEffectiveDockPos(int Value) { FEffectiveDockPos = Value; }
    // The length the dock row gave the bar when less than its full length, else 0.
    int GetRowLength() const { return FRowLength; }
    void SetRowLength(int Value) { FRowLength = Value; }
    int GetRowThickness() const { return FRowThickness; }
    void SetRowThickness(int Value) { FRowThickness = Value; }
    bool GetOwnRow() const { return FOwnRow; }
    bool GetRearrangePending() const { return FRearrangePending; }
    void SetRearrangePending(bool Value) { FRearrangePending = Value; }
    // While raised the bar does not treat bound changes as size changes of its own.
    void BeginArrangeLock() { ++FArrangeLock; }
    void EndArrangeLock() { --FArrangeLock; }
    bool ArrangeLocked() const { return FArrangeLock > 0; }
    // While raised Arrange only marks itself pending; lowering it runs a pending Arrange.
    void BeginSizeLock() { ++FSizeLock; }
    void EndSizeLock();
    bool Dragging() const { return FDragging; }
    bool SavedAtRunTime() const { return FSavedAtRunTime; }
    // Resize behaviour of the floating frame: by its corners as well as its edges, and with the
    // cursor kept on the screen. Both on for a new bar.
    bool ResizeByCorners() const { return FResizeByCorners; }
    bool ClipCursorWhileResizing() const { return FClipCursorWhileResizing; }
    bool CaptionInactive() const { return FCaptionInactive; }

    // The content's client size for a placement. Exact: the size the bar takes now; otherwise a
    // trial that commits nothing.
    virtual TPoint CalcSizeFor(bool Exact, TTBDockType Orientation, bool AFloating,
                               TTBDock* Dock) = 0;
    // The content's client size.
    virtual TPoint GetBaseSize() = 0;
    // The non-client size of the bar in its placement; (0, 0) unless docked.
    virtual TPoint GetDockedNCArea() const;
    // The non-client size the bar has, or would have, docked in Dock.
    TPoint DockedNCAreaIn(const TTBDock* Dock) const;
    // The smallest length along a dock row (0 when the bar cannot shrink).
    virtual void GetMinShrinkSize(int& Size);
    // Client limits for resizing while floating; a maximum of 0 means no limit.
    virtual void GetMinMaxSize(int& MinClientWidth, int& MinClientHeight, int& MaxClientHeight,
                               int& MaxClientWidth);
    virtual TTBShrinkMode GetShrinkMode() const { return tbsmNone; }
    // Whether a client point lies on something that must not start a drag.
    virtual bool ChildAtPoint(TPoint Point);
    // The border of a floating frame on each side.
    virtual TPoint GetFloatingBorderSize() const;
    // The floating frame's non-client size on each side (left, top, right, bottom).
    TRect GetFloatingNCArea() const;
    // The size of the drag handle along the dock (0 when not docked).
    int DragHandleSize() const;
    // Whether the dock the bar sits in lets it be dragged.
    bool CanDragInDock() const;

    // Position data: the bar reads or writes the values it keeps under its Name.
    virtual void ReadPositionData(const TTBReadPositionData& Data);
    virtual void WritePositionData(const TTBWritePositionData& Data);

    // Hooks of the floating resize loop: begin (the edge dragged), track (may change NewRect),
    // changed (the new rectangle is applied) and end.
    virtual void ResizeBegin(TTBSizeHandle SizeHandle);
    virtual void ResizeTrack(TRect& NewRect, const TRect& OldRect);
    virtual void ResizeTrackAccept();
    virtual void ResizeEnd();

    // Paints the docked frame: into the window (clipped to Region) or into DC when DrawToDC.
    virtual void DrawDockedNCArea(bool DrawToDC, HDC DC, HRGN Region);

    void SetParent(TWinControl* AParent) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Every bar that currently floats, in the order they began to.
    static const std::vector<TTBCustomDockableWindow*>& FloatingBars();

protected:
    // Called before a size change that the bar did not make itself.
    virtual void SizeChanged(int AWidth, int AHeight);
    // Whether ChildAtPoint passes over a child (it may start a drag then).
    virtual bool IsChildSkippedAtPoint(TControl* Child) const;
    // Fires OnDockChangingHidden, unless the bar is going away.
    virtual void DoDockChangingHidden(bool NewFloating, TTBDock* DockingTo);
    // Makes the frame a floating bar lives in.
    virtual TTBFloatingWindowParent* CreateFloatingWindowParent();
    // Runs at the end of Loaded, before the bar arranges itself.
    virtual void LoadedEnd();

    void CreateParams(TCreateParams& Params) override;
    void Dispatch(TMessage& Message) override;
    void DefineProperties(TFiler* Filer) override;
    // A left double-click on the bar, not on a child, docks or floats it (DoubleClick).
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // The stored Width and Height: only when neither docked nor floating.
    bool IsSizeStored() const;
    // LastDock is stored only when not docked.
    bool IsLastDockStored() const;
    // The default skin is what a bar without a stored skin takes.
    bool IsSkinStored() const;
    // Toolbars resize a floating frame only by its edges and leave the cursor free.
    void SetResizeOptions(bool ByCorners, bool ClipCursor);
    // Redraws the docked frame (the non-client area) when the window exists.
    void RedrawDockedNCArea();
    // Asks the platform to recompute the non-client area of a docked bar.
    void RecalcNCArea();

    void UpdateShowing() override;

private:
    friend class TTBDragLoop;
    friend class TTBResizeLoop;
    friend class TTBFloatingWindowParent;

    void MoveToParentForm();
    void ApplyParent(TWinControl* OldParent, TWinControl* NewParent);
    void RestorePlacementFromParent();
    void UpdateFloatingList();
    void FloatingFrameLeft(TWinControl* OldParent);
    void DesignerMovedDockedBar(int ALeft, int ATop, int AWidth, int AHeight);
    TTBFloatingWindowParent* NewFloatingFrame(TCustomForm* Form);
    TCustomForm* ShowingForm() const;
    static void HookProc(TTBHookEvent Event, HWND Wnd, WPARAM wParam, LPARAM lParam);

    bool DispatchNonClient(TMessage& Message);
    bool HasDockedCaption() const;
    bool HasDockedCaptionIn(const TTBDock* Dock) const;
    int DragHandleSizeIn(const TTBDock* Dock) const;
    TRect DockedCloseButtonRect() const;
    COLORREF SkinRole(int Role) const;
    COLORREF HandleBackground() const;
    void PaintDockedFrame(HDC DC);
    void PaintDockedCaption(HDC DC);
    void PaintDragHandle(HDC DC);
    void PaintDockedCloseButton(HDC DC);
    bool CursorOnDockedCloseButton();
    void SetCloseButtonHover(bool Value);
    void SetCloseButtonDown(bool Value);
    void TrackDockedCloseButton();

    bool FAutoResize = true;
    int FDockPos = -1;
    int FDockRow = 0;
    int FEffectiveDockPos = 0;
    int FEffectiveDockRow = -1;
    bool FDocked = false;
    TTBDock* FCurrentDock = nullptr;
    TTBDock* FDefaultDock = nullptr;
    TTBDock* FLastDock = nullptr;
    int FRowLength = 0;
    bool FFloating = false;
    bool FActivateParent = true;
    bool FHideWhenInactive = true;
    bool FCloseButton = true;
    bool FCloseButtonWhenDocked = false;
    bool FFullSize = false;
    bool FResizable = true;
    bool FShowCaption = true;
    bool FStretch = false;
    bool FUseLastDock = true;
    TBorderStyle FBorderStyle = bsSingle;
    TTBDockMode FDockMode = dmCanFloat;
    TTBDragHandleStyle FDragHandleStyle = dhSingle;
    TTBDockableTo FDockableTo{dpTop, dpBottom, dpLeft, dpRight};
    TTBFloatingMode FFloatingMode = fmOnTopOfParentForm;
    TTBDockType FLastOrientation = dtNotDocked;
    bool FLastOrientationValid = false;
    bool FSmoothDrag = true;
    bool FResizeByCorners = true;
    bool FClipCursorWhileResizing = true;
    int FRowThickness = 0;
    bool FOwnRow = false;
    int FArrangeLock = 0;
    int FSizeLock = 0;
    int FMoveEventLock = 0;
    int FHideLock = 0;
    bool FRearrangePending = false;
    bool FCaptionInactive = false;
    TPoint FFloatingPosition;
    std::vector<TCustomForm*> FDockForms;
    bool FSavedAtRunTime = false;
    bool FDragging = false;
    bool FCloseButtonDown = false;
    bool FCloseButtonHover = false;
    TTBFloatingWindowParent* FFloatingParent = nullptr;
    TTBBaseSkin* FSkin = nullptr;
    TAlignment FDockTextAlign = taLeftJustify;
};
