// The window messages the grid answers in its own way: scrolling with the horizontal bar, its two
// timers, size changes, the keys it asks a dialog for, the edit-change notifications of its child
// controls, focus, and the colour and font changes that reach it; also the geometry of its data
// area and the external horizontal bar.
#include "grid/db_grid.h"

#include "editors/button_face_paint.h"
#include "grid/grid_data_link.h"
#include "grid/grid_scroll_bar.h"
#include "platform/forms/inplace_edit.h"
#include "platform/forms/scroll_bar.h"
#include "platform/rtl/math_utils.h"

namespace {

// The external horizontal bar travels over a fixed range, whatever the number of columns.
constexpr int HorzExtRange = 127;

} // namespace

bool TCustomDBGridEh::DispatchGridMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_VSCROLL:
        // The bar scrolls the dataset; a grid that cannot take the focus stays where it is.
        if (AcquireFocus() && FDataLink->GetActive())
            TCustomGrid::Dispatch(Message);
        return true;
    case WM_HSCROLL:
        HorzScrolled(Message);
        return true;
    case WM_TIMER:
        TCustomGrid::Dispatch(Message);
        if (Message.WParam == SearchTimerId)
            EndIncSearch();
        return true;
    case WM_SIZE:
        TCustomGrid::Dispatch(Message);
        Resized();
        return true;
    case WM_GETDLGCODE:
        TCustomGrid::Dispatch(Message);
        // Typed characters start the incremental search even where a dialog takes them.
        if (FOptionsEh.Contains(dghPreferIncSearch))
            Message.Result |= DLGC_WANTCHARS;
        return true;
    case WM_COMMAND:
        TCustomGrid::Dispatch(Message);
        ReflectEditChange(Message);
        return true;
    case WM_SETFOCUS:
        TCustomGrid::Dispatch(Message);
        FocusFilterEditorUnlessFrom(HWND(Message.WParam));
        RepaintSelectionOnFocusChange();
        return true;
    case WM_KILLFOCUS:
        // A sort marking made with Ctrl held is over when the focus leaves for good.
        if (!InplaceEditor() || !InplaceEditor()->HandleAllocated() ||
            HWND(Message.WParam) != InplaceEditor()->Handle())
            DispatchPendingSortMarking();
        TCustomGrid::Dispatch(Message);
        RepaintSelectionOnFocusChange();
        return true;
    case CM_SYSCOLORCHANGE:
        TCustomGrid::Dispatch(Message);
        ClearButtonsBitmapCache();
        return true;
    case CM_PARENTFONTCHANGED:
        TCustomGrid::Dispatch(Message);
        ParentFontTaken();
        return true;
    case CM_PARENTCOLORCHANGED:
        TCustomGrid::Dispatch(Message);
        if (GetParentColor()) {
            FFooterColor = GetColor();
            Invalidate();
        }
        return true;
    case CM_FONTCHANGED:
        TCustomGrid::Dispatch(Message);
        RefreshColumnFonts();
        return true;
    default:
        return false;
    }
}

void TCustomDBGridEh::HorzScrolled(TMessage& Message)
{
    const TWMScroll scroll(Message);
    int code = scroll.ScrollCode();
    int pos = scroll.Pos();
    const bool thumb = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
    TScrollBar* external = FHorzScrollBar->GetExtScrollBar();
    if (thumb && external && external->HandleAllocated() &&
        HWND(Message.LParam) == external->Handle())
        pos = MulDiv(pos, HorzScrollSpan(), HorzExtRange);
    // While the thumb moves the columns follow it, as they do when it is released.
    if (FHorzScrollBar->GetTracking() && code == SB_THUMBTRACK)
        code = SB_THUMBPOSITION;
    ModifyScrollBar(SB_HORZ, code, pos);
    UpdateHorzExtScrollBar();
}

void TCustomDBGridEh::RepaintSelectionOnFocusChange()
{
    // The selection is drawn in other colours when neither the grid nor its editor has the focus.
    if (FFocusedAtRepaint != GridOrEditorFocused())
        InvalidateSelection();
}

void TCustomDBGridEh::Resized()
{
    if (FLayoutLock == 0) {
        if (!FAutoFitColWidths || GetComponentState().Contains(csDesigning)) {
            UpdateRowCount();
            UpdateScrollBar();
        } else {
            // The fitted widths depend on the client width.
            LayoutChanged();
            InvalidateEditor();
        }
    }
    UpdateHorzExtScrollBar();
    if (FFilterEditing)
        PlaceFilterEditor(false);
}

void TCustomDBGridEh::ReflectEditChange(TMessage& Message)
{
    if (HIWORD(Message.WParam) != EN_CHANGE)
        return;
    const HWND from = HWND(Message.LParam);
    if (FInplaceEdit && from == FInplaceEdit->Handle())
        return;
    // Another control of the program hears its own change, as from its parent window.
    if (TWinControl* control = FindControl(from))
        Message.Result = control->Perform(CN_COMMAND, Message.WParam, Message.LParam);
}

void TCustomDBGridEh::ParentFontTaken()
{
    if (!GetParentFont())
        return;
    // The title and footer fonts follow the grid's without becoming fonts of their own.
    AssignFontQuietly(FTitleFont.get(), GetFont());
    AssignFontQuietly(FFooterFont.get(), GetFont());
    LayoutChanged();
}

void TCustomDBGridEh::RefreshColumnFonts()
{
    BeginLayout();
    try {
        for (int i = 0; i < FColumns->Count(); ++i) {
            FColumns->Items(i)->SyncDefaultFont();
            FColumns->Items(i)->GetTitle()->SyncDefaultFont();
        }
    } catch (...) {
        EndLayout();
        throw;
    }
    EndLayout();
}

// ---- geometry

int TCustomDBGridEh::DataRowCount() const
{
    const int footerRows = FFooterRowCount > 0 ? FFooterRowCount + 1 : 0;
    return GetRowCount() - FTitleOffset - footerRows;
}

TGridRect TCustomDBGridEh::DataAreaGridRect() const
{
    const int lastRow =
        FFooterRowCount > 0 ? GetRowCount() - FFooterRowCount - 2 : GetRowCount() - 1;
    return {FIndicatorOffset, FTitleOffset, GetColCount() - 1, lastRow};
}

TRect TCustomDBGridEh::DataAreaRect()
{
    const TGridRect cells = DataAreaGridRect();
    return BoxRect(cells.Left, cells.Top, cells.Right, cells.Bottom);
}

void TCustomDBGridEh::MoveToGridColumn(int ACol)
{
    if (ACol == GetCol())
        return;
    if (ACol < FIndicatorOffset || ACol >= GetFixedCols())
        return SetCol(ACol);
    // The platform grid keeps its current cell out of the fixed columns; the frozen ones are
    // data columns all the same.
    if (!SelectCell(ACol, GetRow()))
        return;
    InvalidateCell(GetCol(), GetRow());
    FCurrent.X = FAnchor.X = ACol;
    InvalidateCell(ACol, GetRow());
    InvalidateEditor();
}

void TCustomDBGridEh::TopLeftChanged()
{
    RepaintTitlesWhenFirstColumnMoves();
    TCustomGrid::TopLeftChanged();
    UpdateHorzExtScrollBar();
    if (FFilterEditing)
        PlaceFilterEditor(false);
}

int TCustomDBGridEh::HorzScrollSpan()
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return CalcMaxTopLeft({GetColCount() - 1, GetRowCount() - 1}, info).X - GetFixedCols();
}

void TCustomDBGridEh::UpdateHorzExtScrollBar()
{
    if (!FHorzScrollBar->GetExtScrollBar() || !HandleAllocated())
        return;
    const int span = HorzScrollSpan();
    const int max = span > 0 ? HorzExtRange : 0;
    const int pos = span > 0 ? MulDiv(GetLeftCol() - GetFixedCols(), HorzExtRange, span) : 0;
    FHorzScrollBar->WriteExtScrollInfo({0, max, VisibleColCount(), pos});
}
