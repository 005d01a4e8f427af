#pragma once
// What the drop-down windows of the edits and the grid's cells share: the placement under the
// control they drop from, the messages they take, and the interfaces through which a drop-down
// asks its owner to close it and an owner reads a drop-down's value.
#include "platform/rtl/type_info.h"
#include "platform/rtl/variant.h"
#include "platform/winapi/messages.h"
#include "platform/winapi/types.h"

#include <functional>

class TControl;
class TWinControl;

// wParam 0: the window extends leftwards from the edit's right; 1: rightwards; 2: it is above
// the edit; 3: below it.
constexpr UINT CM_DROPDOWNPLACEMENTEH = WM_USER + 100;
// Posted to a drop-down to close it later without taking its value.
constexpr UINT CM_DEFERREDCANCELEH = WM_USER + 101;

// Where a drop-down lines up with the control it drops from (the Align of the placement below).
enum TDropDownAlign { daLeft, daRight, daCenter };
LT_REGISTER_ENUM(TDropDownAlign, daLeft, daRight, daCenter);

// Fired when typed text matches no line of a list; the handler may add it and ask for a recheck.
using TNotInListEventEh =
    std::function<void(TObject* Sender, const QString& NewText, bool& RecheckInList)>;

class IPopupOwnerEh {
public:
    virtual ~IPopupOwnerEh() = default;
    virtual void CloseUp(bool Accept) = 0;
};

class IPopupValueEh {
public:
    virtual ~IPopupValueEh() = default;
    // The drop-down holds a finished result the owner should take.
    virtual bool Accepted() = 0;
    virtual bool GetFlat() = 0;
    virtual Variant GetValue() = 0;
    virtual void SetFlat(bool Value) = 0;
    virtual void SetValue(const Variant& Value) = 0;
};

// Align: 0 left, 1 right, 2 centre. Places DropDown below (or above) ScreenRect inside the work
// area of the nearest monitor, shortening or narrowing it when it does not fit, and tells it
// where it went. Pos is the screen point for its top-left.
void PlaceDropDownEh(const TRect& ScreenRect, TWinControl* DropDown, int Align, TPoint& Pos);
void PlaceDropDownUnderEditEh(TControl* Edit, TWinControl* DropDown, int Align, TPoint& Pos);
// WM_NCCALCSIZE of a drop-down: the client area lies BorderWidth inside the window.
void ShrinkClientByBorder(TMessage& Message, int BorderWidth);

// WM_NCPAINT of a drop-down: a raised outer and a raised inner edge.
void PaintDropDownFrame(HDC DC, int Width, int Height);

// An open drop-down takes the wheel (CM_MOUSEWHEEL) first: true when it used the turn.
bool WheelToDropDownEh(TMessage& Message, TWinControl* DropDown);

// The owner of a drop-down as IPopupOwnerEh, or nullptr.
IPopupOwnerEh* PopupOwnerOf(TWinControl* DropDown);
