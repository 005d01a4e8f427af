/*
 * Turns the lookup grid into a drop-down window that chooses under the pointer and tells its owner
 * when to close. The key and mouse handlers raise FUserAction around the inherited code, and
 * ApplyKeyValue reports a key change only while it is up, so a key set by the program stays
 * silent. A release ends in MouseCloseUp, which passes on whether the choice was accepted.
 * Dispatch keeps the window inactive on a click, enforces a minimum size and moves the size grip
 * along.
 */
#include "grid/lookup/popup_data_grid.h"

#include "editors/drop_down_window.h"
#include "editors/size_grip.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

LT_BEGIN_CLASS(TPopupDataGridEh, TDBLookupGridEh)
    LT_PROPERTY_DEFAULT(Ctl3D, GetCtl3D, SetCtl3D, true)
    LT_EVENT(OnMouseCloseUp)
    LT_EVENT(OnUserKeyChange)
LT_END_CLASS

TPopupDataGridEh::TPopupDataGridEh(TComponent* AOwner) : TDBLookupGridEh(AOwner)
{
    FControlStyle.Include(csNoDesignVisible);
    FControlStyle.Include(csReplicatable);
    SetPopupMode(true);
    FSizeGrip = new TSizeGripEh(this);
    FSizeGrip->SetParent(this);
    FSizeGrip->SetTriangleWindow(true);
    SetShowHint(true);
}

TPopupDataGridEh::~TPopupDataGridEh()
{
    FSizeGrip->Free();
    // WM_SIZE tests this pointer, since a size message can come when there is no grip.
    FSizeGrip = nullptr;
}

void TPopupDataGridEh::CreateParams(TCreateParams& Params)
{
    TDBLookupGridEh::CreateParams(Params);
    // Replaces the inherited styles instead of adding to them. Clipping the children keeps the
    // grid from painting over its size grip. Without Ctl3D the system draws the border; with it,
    // an inset of 1 leaves room for PaintFlatBorder.
    Params.Style = WS_POPUP | WS_CLIPCHILDREN;
    if (!GetCtl3D())
        Params.Style |= WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW;
    Params.WindowClassStyle = CS_SAVEBITS | CS_HREDRAW;
    SetFlatBorderInset(GetCtl3D() ? 1 : 0);
}

void TPopupDataGridEh::PaintFlatBorder(HDC WindowDC)
{
    if (!GetCtl3D() || !WindowDC)
        return;
    TRect r(0, 0, GetWidth(), GetHeight());
    DrawEdge(WindowDC, &r, BDR_RAISEDOUTER, BF_RECT);
}

// Changes the proposed size in place, so the window never takes the smaller one: with a scroll bar
// 17 wide, a width of 5 becomes 17.
void TPopupDataGridEh::ClampToMinimumSize(WINDOWPOS& Place)
{
    Place.cx = std::max(Place.cx, GetSystemMetrics(SM_CXVSCROLL));
    Place.cy = std::max(Place.cy, GetSystemMetrics(SM_CYVSCROLL));
}

void TPopupDataGridEh::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOUSEACTIVATE:
        // A click leaves the owner's window active.
        Message.Result = MA_NOACTIVATE;
        return;
    case WM_WINDOWPOSCHANGING: {
        auto* place = reinterpret_cast<WINDOWPOS*>(Message.LParam);
        const TComponentState state = GetComponentState();
        // With SWP_NOSIZE the message carries no size to correct.
        if (!state.Contains(csReading) && !state.Contains(csDestroying) &&
            !(place->flags & SWP_NOSIZE))
            ClampToMinimumSize(*place);
        TDBLookupGridEh::Dispatch(Message);
        return;
    }
    case WM_SIZE:
        TDBLookupGridEh::Dispatch(Message);
        if (FSizeGrip)
            FSizeGrip->UpdatePosition();
        FWasResized = true;
        return;
    case CM_DROPDOWNPLACEMENTEH:
        // The owner placed the window: the grip goes to the corner away from the edit.
        FSizeGrip->FlipCorner(int(Message.WParam));
        return;
    default:
        TDBLookupGridEh::Dispatch(Message);
    }
}

void TPopupDataGridEh::ApplyKeyValue()
{
    TDBLookupGridEh::ApplyKeyValue();
    if (FOnUserKeyChange && FUserAction)
        FOnUserKeyChange(this);
}

void TPopupDataGridEh::KeyDown(WORD& Key, TShiftState Shift)
{
    TFlagGuard userAction(FUserAction);
    TDBLookupGridEh::KeyDown(Key, Shift);
}

void TPopupDataGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TFlagGuard userAction(FUserAction);
    TDBLookupGridEh::MouseDown(Button, Shift, X, Y);
}

void TPopupDataGridEh::MouseMove(TShiftState Shift, int X, int Y)
{
    TFlagGuard userAction(FUserAction);
    TDBLookupGridEh::MouseMove(Shift, X, Y);
    // The chosen row follows the pointer while no button is held.
    const bool buttonHeld =
        Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
    // Still inside the user action, so a choice made by hovering is reported like a click. A
    // read-only grid ignores hovering.
    if (!buttonHeld && !GetReadOnly())
        ChooseAtPoint(X, Y);
}

void TPopupDataGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Saved first, because the inherited handler may end the sizing or moving and reset the state.
    const TGridState state = FGridState;
    TDBLookupGridEh::MouseUp(Button, Shift, X, Y);
    // The release ends sizing or moving a column, not the drop-down.
    if (state != gsNormal)
        return;
    // Outside the window the choice is rejected, on a record or the special row it is accepted,
    // and elsewhere, such as on a title, the list stays open.
    if (!TRect(0, 0, GetWidth(), GetHeight()).Contains(TPoint(X, Y)))
        MouseCloseUp(false);
    else if (IsChoiceCell(X, Y))
        MouseCloseUp(true);
}

void TPopupDataGridEh::MouseCloseUp(bool Accept)
{
    // Every owner assigns the handler before it shows the grid; without one a release does
    // nothing.
    if (FOnMouseCloseUp)
        FOnMouseCloseUp(this, Accept);
}
