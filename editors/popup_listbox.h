#pragma once
// TPopupListboxEh: the list that drops down under an edit (the combo box's items, the recently
// used texts). It is a frameless top-level window that never takes the focus: the edit keeps it
// and forwards the navigation keys. Rows have one height; typed characters search the items from
// the top; a size grip in the corner away from the edit resizes it. TMRUListboxEh is the
// drop-down of the recently used texts.
#include "editors/size_grip.h"
#include "platform/forms/list_controls.h"

class TCustomImageList;
class TScrollBar;

class TPopupListboxEh : public TCustomListBox {
    LT_DECLARE_CLASS(TPopupListboxEh)
public:
    explicit TPopupListboxEh(TComponent* AOwner);

    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    // The height for max(Rows, 1) whole rows.
    void SetRowCount(int Rows);
    int GetVisibleRows() const { return FVisibleRows; }
    int GetTextHeight();
    int NonClientHeight() const { return 2 * FBorderWidth; }
    TSizeGripEh* SizeGrip() const { return FSizeGrip; }
    bool SizeChangedByUser() const { return FSizeChangedByUser; }
    void SetSizeChangedByUser(bool Value) { FSizeChangedByUser = Value; }
    QString SearchText() const { return FSearchText; }
    // Shows the scroll bar at the right while there are more items than rows, beside the grip.
    void UpdateScrollBar();
    TScrollBar* ScrollBar() const { return FScrollBar; }

    bool CanFocus() const override { return false; }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Dispatch(TMessage& Message) override;
    void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void PaintWindow(HDC DC) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

private:
    int RowHeight() const;
    void SelectRow(int Index);
    // The existing item under the point becomes the selected one.
    void SelectRowAt(TPoint Pos);

    int FBorderWidth = 2;
    TCustomImageList* FImages = nullptr;
    TPoint FLastMousePos{-1, -1};
    int FVisibleRows = 1;
    QString FSearchText;
    uint32_t FLastKeyTime = 0;
    TSizeGripEh* FSizeGrip;
    TScrollBar* FScrollBar;
    bool FSizeChangedByUser = false;
};

class TMRUListboxEh : public TPopupListboxEh {
    LT_DECLARE_CLASS(TMRUListboxEh)
public:
    using TPopupListboxEh::TPopupListboxEh;
};
