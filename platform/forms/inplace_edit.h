#pragma once
// TInplaceEdit: the edit window a grid places over its current cell. The grid owns and hosts it;
// it shows the grid's edit text for the cell (UpdateContents), reports every change of its text
// to the grid (WM_COMMAND with EN_CHANGE), and hands the keys that move between cells back to
// the grid.
#include "platform/forms/edits.h"

class TCustomGrid;

class TInplaceEdit : public TCustomMaskEdit {
    LT_DECLARE_CLASS(TInplaceEdit)
public:
    explicit TInplaceEdit(TComponent* AOwner);

    TCustomGrid* Grid() const { return FGrid; }
    // Places the editor over Loc (client coordinates of the grid) and shows it.
    void Move(const TRect& Loc);
    // Hides it without losing its text; the grid keeps the focus.
    void Hide();
    bool Visible() const;
    void SetFocus() override;
    // Refreshes the text, mask and limit from the grid's cell.
    virtual void UpdateContents();
    void UpdateLoc(const TRect& Loc);

    void Dispatch(TMessage& Message) override;

protected:
    // Keeps the text clear of the cell's edges whenever the editor is moved or sized; a descendant
    // that puts buttons beside the text places them here.
    void BoundsChanged() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;

private:
    friend class TCustomGrid;
    void SetGrid(TCustomGrid* Value) { FGrid = Value; }
    bool ForwardsToGrid(WORD Key, TShiftState Shift);

    TCustomGrid* FGrid = nullptr;
};
