#pragma once
// TControl: the root of every visual component. A control has a parent, bounds, visibility,
// colour, caption, hint, cursor and mouse events, and handles messages: Perform hands a message
// to WindowProc (by default WndProc), which dispatches the ones TControl knows and passes the rest
// to DefaultHandler.
#include "platform/forms/graphics.h"
#include "platform/rtl/component.h"
#include "platform/rtl/events.h"
#include "platform/rtl/set.h"
#include "platform/rtl/type_info.h"
#include "platform/winapi/messages.h"

#include <QString>
#include <functional>
#include <memory>

class TBasicAction;
class TControlActionLink;
class TDragObject;
class TWinControl;
class TCustomForm;
class TPopupMenu;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
LT_REGISTER_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom);

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
LT_REGISTER_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom);
using TAnchors = TSet<TAnchorKind>;

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
LT_REGISTER_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble);
using TShiftState = TSet<TShiftStateItem>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
LT_REGISTER_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle);

enum TControlStyleItem {
    csAcceptsControls,
    csCaptureMouse,
    csDesignInteractive,
    csClickEvents,
    csFramed,
    csSetCaption,
    csOpaque,
    csDoubleClicks,
    csFixedWidth,
    csFixedHeight,
    csNoDesignVisible,
    csReplicatable,
    csNoStdEvents,
    csDisplayDragImage,
    csReflector,
    csActionClient,
    csMenuEvents
};
using TControlStyle = TSet<TControlStyleItem>;

enum TControlStateItem {
    csLButtonDown,
    csClicked,
    csPalette,
    csReadingState,
    csAlignmentNeeded,
    csFocusing,
    csCreating,
    csPaintCopy,
    csCustomPaint,
    csDestroyingHandle,
    csDocking
};
using TControlState = TSet<TControlStateItem>;

// Cursor identifiers; 0 is the parent's (or the system's) default.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
// The Qt shape of a cursor identifier (arrow for unknown ones).
Qt::CursorShape CursorShape(TCursor Cursor);

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta,
                                            TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent =
    std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;

// dmAutomatic starts a drag when the left button is pressed on the control and the mouse then
// moves past the drag threshold; dmManual leaves it to BeginDrag.
enum TDragMode { dmManual, dmAutomatic };
LT_REGISTER_ENUM(TDragMode, dmManual, dmAutomatic);
// Docking is not built: a dock drag is an ordinary drag.
enum TDragKind { dkDrag, dkDock };
LT_REGISTER_ENUM(TDragKind, dkDrag, dkDock);
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
LT_REGISTER_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove);

// Source is the dragged control, or the drag object its OnStartDrag made.
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y,
                                          TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
// Target is nullptr when the drag ended without a drop.
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

// The shift state of a mouse message's key flags, and of a key message (from the key state).
TShiftState KeysToShiftState(WPARAM Keys);
TShiftState KeyDataToShiftState(LPARAM KeyData);

// Limits to a control's size, 0 for none, applied whenever its bounds are set. A maximum below
// the minimum pulls the minimum down with it, and the other way round.
class TSizeConstraints : public TPersistent {
    LT_DECLARE_CLASS(TSizeConstraints)
public:
    int GetMaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(int Value) { SetLimits(FMinHeight, FMaxHeight, Value, false); }
    int GetMaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int Value) { SetLimits(FMinWidth, FMaxWidth, Value, false); }
    int GetMinHeight() const { return FMinHeight; }
    void SetMinHeight(int Value) { SetLimits(FMinHeight, FMaxHeight, Value, true); }
    int GetMinWidth() const { return FMinWidth; }
    void SetMinWidth(int Value) { SetLimits(FMinWidth, FMaxWidth, Value, true); }
    void Assign(TPersistent* Source) override;

    // Width and Height brought within the limits.
    void Apply(int& Width, int& Height) const;

    TNotifyEvent FOnChange;

private:
    void SetLimits(int& Min, int& Max, int Value, bool SettingMin);

    int FMaxHeight = 0;
    int FMaxWidth = 0;
    int FMinHeight = 0;
    int FMinWidth = 0;
};

class TControl : public TComponent {
    LT_DECLARE_CLASS(TControl)
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* GetParent() const { return FParent; }
    // Moves the control into the parent's control list (nullptr takes it out).
    virtual void SetParent(TWinControl* AParent);
    TComponent* GetParentComponent() override;
    bool HasParent() override { return true; }
    void SetParentComponent(TComponent* Value) override;

    int GetLeft() const { return FLeft; }
    int GetTop() const { return FTop; }
    int GetWidth() const { return FWidth; }
    int GetHeight() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& Rect)
    {
        SetBounds(Rect.left, Rect.top, Rect.Width(), Rect.Height());
    }
    // The client area in the control's own coordinates.
    virtual TRect GetClientRect() const;
    int ClientWidth() const { return GetClientRect().Width(); }
    int ClientHeight() const { return GetClientRect().Height(); }
    void SetClientWidth(int Value) { SetWidth(FWidth - ClientWidth() + Value); }
    void SetClientHeight(int Value) { SetHeight(FHeight - ClientHeight() + Value); }
    // The client origin in screen coordinates.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint Point) const;
    TPoint ScreenToClient(TPoint Point) const;

    TAlign GetAlign() const { return FAlign; }
    void SetAlign(TAlign Value);
    TAnchors GetAnchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value) { FAnchors = Value; }

    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    void Show();
    void Hide();
    // Visible, and every parent is showing.
    virtual bool Showing() const;
    bool GetEnabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    bool GetParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);

    TFont* GetFont() const { return FFont.get(); }
    TSizeConstraints* GetConstraints() const { return FConstraints.get(); }
    void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
    // Copies the font; the control no longer follows its parent's.
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool GetParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);

    QString GetText() const { return GetTextBuf(); }
    void SetText(const QString& Value);
    QString GetCaption() const { return GetText(); }
    void SetCaption(const QString& Value) { SetText(Value); }

    QString GetHint() const { return FHint; }
    void SetHint(const QString& Value) { FHint = Value; }
    // The page of the application's help that F1 shows for the control; 0 defers to its parent.
    int GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value) { FHelpContext = Value; }
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool GetParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);

    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
    TControlState ControlState() const { return FControlState; }
    void SetControlState(TControlState Value) { FControlState = Value; }

    // Sends the message straight to WindowProc and returns its result.
    LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
    // Where Perform and the window deliver messages; replaceable to subclass a control.
    std::function<void(TMessage&)> WindowProc;
    // Whether WindowProc is still the control's own (WndProc), not one that another object put
    // in its place.
    bool HasOwnWindowProc() const;
    // Gives the control its own window procedure back.
    void RestoreOwnWindowProc();
    virtual void WndProc(TMessage& Message);
    // Hands the message to the handler of its number, else to DefaultHandler.
    virtual void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);

    virtual void Invalidate();
    virtual void Update();
    virtual void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();

    // The action the control follows (caption, enabled, hint, visible and what more its link
    // carries) and executes when clicked, unless OnClick is a handler of its own.
    TBasicAction* GetAction() const;
    virtual void SetAction(TBasicAction* Value);
    // Lets a linked action update the control (idle time).
    virtual void InitiateAction();

    TDragMode GetDragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    TDragKind GetDragKind() const { return FDragKind; }
    void SetDragKind(TDragKind Value) { FDragKind = Value; }
    // The cursor shown while a drag of this control is over an accepting target.
    TCursor GetDragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor Value) { FDragCursor = Value; }
    // Starts dragging the control: at once, or when the mouse has moved Threshold pixels from
    // the last mouse message it saw (-1: the system drag distance); a release before is a click.
    void BeginDrag(bool Immediate, int Threshold = -1);
    // Ends this control's drag: dropped on the target under the mouse when it accepts, or not.
    void EndDrag(bool Drop);
    // A drag of this control is pending or running.
    bool Dragging() const;

    TNotifyEvent FOnClick;
    TNotifyEvent FOnDblClick;
    TMouseEvent FOnMouseDown;
    TMouseEvent FOnMouseUp;
    TMouseMoveEvent FOnMouseMove;
    TNotifyEvent FOnMouseEnter;
    TNotifyEvent FOnMouseLeave;
    TMouseWheelEvent FOnMouseWheel;
    TMouseWheelUpDownEvent FOnMouseWheelDown;
    TMouseWheelUpDownEvent FOnMouseWheelUp;
    TStartDragEvent FOnStartDrag;
    TDragOverEvent FOnDragOver;
    TDragDropEvent FOnDragDrop;
    TEndDragEvent FOnEndDrag;

    virtual void Click();
    virtual void DblClick();

    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    // The link that a control of this kind follows its action through.
    virtual std::unique_ptr<TControlActionLink> CreateActionLink();
    // Takes over the action's values: all of them, or with CheckDefaults only where the control
    // still has its default.
    virtual void ActionChange(TObject* Sender, bool CheckDefaults);
    // A property that the action link carries is not written to a form resource.
    bool IsCaptionStored() const;
    bool IsEnabledStored() const;
    bool IsHintStored() const;
    bool IsVisibleStored() const;
    bool IsOnClickStored() const;

    // WM_CONTEXTMENU: the control's PopupMenu at the point (with AutoPopup), else the parent's.
    void ContextMenu(TMessage& Message);

    // The drag protocol: OnStartDrag when a drag of this control begins; as a target, OnDragOver
    // decides acceptance (no handler: rejected) and OnDragDrop takes the drop; OnEndDrag tells
    // the source how it ended.
    virtual void DoStartDrag(TDragObject*& DragObject);
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    virtual void DragDrop(TObject* Source, int X, int Y);
    virtual void DoEndDrag(TObject* Target, int X, int Y);
    // CM_DRAG: WParam a TDragMessage, LParam a TDragRec*; Result the acceptance.
    void DoDragMsg(TMessage& Message);

    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    // CM_MOUSEWHEEL: OnMouseWheel, then one OnMouseWheelDown/Up per notch; true when handled
    // (else the parent is asked).
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
    virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
    // The text kept by a windowless control; windowed ones keep theirs in the same field.
    virtual QString GetTextBuf() const { return FText; }
    // After the bounds changed (a windowed control moves its host).
    virtual void BoundsChanged() {}
    // The parent's colour changed and ParentColor is set.
    void ParentColorChanged(TColor Value);
    // The parent's font changed (or ParentFont was set): take it over, still following it.
    void ParentFontChanged(TFont* Value);
    // The parent's ShowHint changed (or ParentShowHint was set): take it over, still following it.
    void ParentShowHintChanged(bool Value);
    // Tells the children (windowed controls override).
    virtual void VisibleChanging() {}
    TPoint MessagePoint(const TMessage& Message) const;
    void RequestAlign();
    TCustomForm* ParentForm() const;

    TWinControl* FParent = nullptr;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TAlign FAlign = alNone;
    TAnchors FAnchors{akLeft, akTop};
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor;
    bool FParentColor = true;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TSizeConstraints> FConstraints;
    bool FParentFont = true;
    QString FText;
    QString FHint;
    int FHelpContext = 0;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = crDefault;
    TPopupMenu* FPopupMenu = nullptr;
    TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TControlState FControlState;
    bool FMouseInControl = false;
    std::unique_ptr<TControlActionLink> FActionLink;
    TDragMode FDragMode = dmManual;
    TDragKind FDragKind = dkDrag;
    TCursor FDragCursor = crDrag;

private:
    bool FFollowingParentFont = false;
    int FWheelAccumulator = 0;
    // The parent keeps FParent in step with its control list.
    friend class TWinControl;
    // A drag tells its source when it starts and ends.
    friend class TDragSession;
    void MouseButtonDown(TMessage& Message, TMouseButton Button, bool Double);
    void MouseButtonUp(TMessage& Message, TMouseButton Button);
    void MouseEnterLeave(TMessage& Message);
    void WheelTurned(TMessage& Message);
    void CancelMouseMode(TMessage& Message);
};

// Gives the mouse to a control (a windowless one through its parent's window); nullptr releases it.
void SetCaptureControl(TControl* Control);

// The form a control sits on (the control itself when it is a form), or nullptr.
TCustomForm* GetParentForm(const TControl* Control);
