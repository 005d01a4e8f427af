#pragma once
// TPopupDataGridEh: the lookup grid as a drop-down window. It is a top-level tool window that is
// never activated and never takes the focus: its owner (a grid column's in-place editor, a lookup
// combo box) keeps the focus and forwards the keys. A size grip sits in the corner away from the
// edit, the chosen row follows the mouse while no button is held, and a mouse release ends the
// drop-down through OnMouseCloseUp. Key changes made by the user are reported through
// OnUserKeyChange; a key set by the owner's code is not.
#include "editors/db_edit.h"
#include "grid/lookup/db_lookup_grid.h"

class TSizeGripEh;

class TPopupDataGridEh : public TDBLookupGridEh {
    LT_DECLARE_CLASS(TPopupDataGridEh)
public:
    explicit TPopupDataGridEh(TComponent* AOwner);
    ~TPopupDataGridEh() override;

    TSizeGripEh* SizeGrip() const { return FSizeGrip; }
    // Set by every size message; the owner clears it when it shows the grid and reads it after
    // closing, to keep a size the user chose.
    bool WasResized() const { return FWasResized; }
    void SetWasResized(bool Value) { FWasResized = Value; }
    // True while a key or mouse handler of the grid runs.
    bool UserAction() const { return FUserAction; }

    bool CanFocus() const override { return false; }
    void Dispatch(TMessage& Message) override;
    void ApplyKeyValue() override;

    // Called by a mouse release that ends the drop-down; Accept tells whether it chose a row.
    TCloseUpEventEh FOnMouseCloseUp;
    TNotifyEvent FOnUserKeyChange;

protected:
    void CreateParams(TCreateParams& Params) override;
    void PaintFlatBorder(HDC WindowDC) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    // Raises a proposed size to at least one scroll bar's width and height.
    static void ClampToMinimumSize(WINDOWPOS& Place);
    void MouseCloseUp(bool Accept);

    TSizeGripEh* FSizeGrip = nullptr;
    bool FWasResized = false;
    bool FUserAction = false;
};
