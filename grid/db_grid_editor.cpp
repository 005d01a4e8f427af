// TCustomDBGridEh: the grid's side of its in-place editor: which editor it makes, the wheel on the
// editor's open list, and presses on the editor's buttons drawn in a cell.
#include "grid/db_grid.h"
#include "grid/inplace_edit/db_grid_inplace_edit.h"
#include "platform/winapi/capture.h"

TInplaceEdit* TCustomDBGridEh::CreateEditor()
{
    return new TDBGridInplaceEdit(this);
}

bool TCustomDBGridEh::WheelToEditorList(TMessage& Message)
{
    auto* editor = dynamic_cast<TDBGridInplaceEdit*>(InplaceEditor());
    if (!editor || !editor->Visible() || !editor->ListVisible() ||
        !editor->ActiveDropDown()->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam))
        return false;
    Message.Result = 1;
    return true;
}

void TCustomDBGridEh::PressOnEditButtons(int X, int Y)
{
    TColumnEh* column = CurrentColumn();
    const TRect cell = CellRect(GetCol(), GetRow());
    const int strip = column ? column->EditButtonsWidth() : 0;
    if (strip == 0 || !cell.Contains(TPoint(X, Y)) || X < cell.right - strip)
        return;
    ShowEditor();
    if (!EditorVisible())
        return;
    // The press goes on as the button's own: the grid stops tracking it.
    FTitleTracking = false;
    FCellDragSelecting = false;
    FMouseMode = 0;
    if (GetCapture() == Handle())
        ReleaseCapture();
    TInplaceEdit* editor = InplaceEditor();
    const TPoint at = editor->ScreenToClient(ClientToScreen(TPoint(X, Y)));
    editor->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
}
