// Pop-up texts over the grid: a column title's hint, and a tooltip that repeats a title or cell
// text in full when the cell cannot show all of it.
#include "grid/columns/column_title.h"
#include "grid/columns/head_tree_node.h"
#include "grid/db_grid.h"
#include "grid/grid_data_link.h"
#include "grid/grid_routines.h"
#include "grid/tool_tips_window.h"
#include "platform/db/field.h"
#include "platform/forms/application.h"
#include "platform/forms/graphics.h"
#include "platform/forms/hint_window.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/keyboard.h"

// What the tooltip of one cell shows and where its text lies.
struct TCustomDBGridEh::TToolTipCell {
    QString Text;
    TRect Rect;
    // The right end of the column, which may lie beyond the visible cell.
    int Limit = 0;
    TAlignment Alignment = taLeftJustify;
    bool WordWrap = false;
    bool Vertical = false;
    // Image and check-box cells show their tooltip whenever it has a text.
    bool Always = false;
};

// The inherited handling runs first for both messages, so its answer is in place before the grid
// changes it. A nonzero Result of CM_HINTSHOW means no hint, and HintShow is then skipped.
bool TCustomDBGridEh::DispatchHintMessage(TMessage& Message)
{
    if (Message.Msg == CM_HINTSHOWPAUSE) {
        TCustomGrid::Dispatch(Message);
        TPoint cursor;
        GetCursorPos(&cursor);
        if (ToolTipAtOnce(ScreenToClient(cursor)))
            *reinterpret_cast<int*>(Message.LParam) = 0;
        return true;
    }
    if (Message.Msg != CM_HINTSHOW)
        return false;
    TCustomGrid::Dispatch(Message);
    if (Message.Result == 0)
        HintShow(*reinterpret_cast<THintInfo*>(Message.LParam));
    return true;
}

bool TCustomDBGridEh::IsDataRow(int Row) const
{
    return Row >= FTitleOffset && Row < FTitleOffset + DataRowCount();
}

// The pause drops to zero just for cells where HintShow may offer a tooltip, so the conditions
// here must stay in step with those there. A title with a hint of its own keeps the normal pause.
bool TCustomDBGridEh::ToolTipAtOnce(TPoint At)
{
    const TGridCoord cell = MouseCoord(At.x, At.y);
    if (cell.X < FIndicatorOffset || cell.Y < 0 || RawToDataColumn(cell.X) >= FColumns->Count())
        return false;
    TColumnEh* column = FColumns->Items(RawToDataColumn(cell.X));
    if (IsDataRow(cell.Y))
        return column->GetToolTips() && FDataLink->GetActive();
    TColumnTitleEh* title = column->GetTitle();
    return cell.Y == FTitleOffset - 1 && title->GetToolTips() && title->GetHint().isEmpty();
}

// Reads the field of the active record, so PrepareDataToolTip switches to the wanted row first.
// Image and check-box columns take a string from the pick list instead, by key position or check
// state.
QString TCustomDBGridEh::TooltipCellText(TColumnEh* Column) const
{
    TField* field = Column->GetField();
    int index = -1;
    switch (Column->ColumnKind()) {
    case ckKeyedImages:
        index = field ? Column->GetKeyList()->IndexOf(field->GetText()) : -1;
        break;
    case ckCheckBoxes:
        index = int(Column->CheckboxState());
        break;
    default:
        return field ? Column->CellDisplayText() : QString();
    }
    TStrings* pickList = Column->GetPickList();
    // A key that is not found gives -1, and the pick list may be too short: index 2 with two
    // strings yields an empty text, which ToolTipWanted turns down.
    return index >= 0 && index < pickList->Count() ? pickList->Strings(index) : QString();
}

// A prepare method fills the TToolTipCell, ToolTipWanted measures it and ShowToolTip places it.
// The early returns for other cells leave Info as the inherited handling set it, while a tooltip
// that is not wanted clears the text.
void TCustomDBGridEh::HintShow(THintInfo& Info)
{
    const TPoint at = ScreenToClient(Info.CursorPos);
    const TGridCoord cell = MouseCoord(at.x, at.y);
    if (cell.X < FIndicatorOffset || cell.Y < 0 || RawToDataColumn(cell.X) >= FColumns->Count())
        return;
    TColumnEh* column = FColumns->Items(RawToDataColumn(cell.X));
    TColumnTitleEh* title = column->GetTitle();
    const bool titleRow = cell.Y == FTitleOffset - 1;
    if (titleRow && !title->GetHint().isEmpty()) {
        Info.HintStr = GetShortHint(title->GetHint());
        Info.CursorRect = CellRect(cell.X, cell.Y);
        return;
    }
    const bool candidate = (titleRow && title->GetToolTips()) ||
                           (IsDataRow(cell.Y) && column->GetToolTips() && FDataLink->GetActive());
    if (!candidate || GetCapture() || GetKeyState(VK_CONTROL) < 0)
        return;

    TToolTipCell tip;
    tip.Rect = CellRect(cell.X, cell.Y);
    // For a column 120 wide that starts at 300 in a view ending at 380, Rect.right is 380 but
    // Limit is 420.
    tip.Limit = tip.Rect.left + column->GetWidth();
    const bool prepared = titleRow ? PrepareTitleToolTip(column, at, tip)
                                   : PrepareDataToolTip(column, cell.Y - FTitleOffset, at, tip);
    if (prepared && ToolTipWanted(tip))
        ShowToolTip(tip, Info);
    else
        Info.HintStr.clear();
    Info.CursorRect = CellRect(cell.X, cell.Y);
}

bool TCustomDBGridEh::PrepareTitleToolTip(TColumnEh* Column, TPoint At, TToolTipCell& Tip)
{
    TColumnTitleEh* title = Column->GetTitle();
    // The marker takes 14 pixels net; with two or more sorted columns a number 7 wide makes it 21.
    // Rect and Limit shrink alike, or ToolTipWanted would take a right-aligned title for cut off.
    if (title->GetSortMarker() != smNoneEh) {
        int markerWidth = 16;
        if (FSortMarkedColumns.Count() >= 2)
            markerWidth += SortNumberWidth(title->GetSortIndex());
        Tip.Rect.right -= markerWidth - 2;
        Tip.Limit -= markerWidth - 2;
    }
    Tip.Text = title->GetCaption();
    // The node's caption fills only the lowest node->Height pixels: in a cell from 0 to 60 with a
    // height of 20 the top becomes 40, and a pointer at 30 gets no tooltip.
    if (THeadTreeNode* node = MultiTitleNodeAt(DataToRawColumn(Column->Index()), 0)) {
        Tip.Text = node->Caption;
        Tip.Rect.top = std::max(Tip.Rect.top, Tip.Rect.bottom - node->Height);
        if (At.y < Tip.Rect.top)
            return false;
    }
    Tip.WordWrap = FUseMultiTitle || FTitleHeight != 0 || FTitleLines != 0;
    Tip.Alignment = title->GetAlignment();
    Tip.Vertical = title->GetOrientation() == tohVertical;
    if (Tip.Vertical)
        Tip.WordWrap = false;
    FToolTipFont->Assign(title->GetFont());
    return true;
}

bool TCustomDBGridEh::PrepareDataToolTip(TColumnEh* Column, int DataRow, TPoint At,
                                         TToolTipCell& Tip)
{
    if (DataRow >= FDataLink->GetRecordCount())
        return false;
    // The text and the cell parameters must come from the row under the mouse, not from the
    // current record, so the scope opens before either is read.
    TActiveRecordScope scope(FDataLink.get(), DataRow);
    Tip.Text = TooltipCellText(Column);
    // Buttons take room from the text: a column 100 wide at 200 with 16 pixels of buttons has its
    // Limit at 284, and a pointer at 290 empties the text.
    if (Column->GetAlwaysShowEditButton()) {
        Tip.Limit -= Column->EditButtonsWidth();
        if (Tip.Rect.right > Tip.Limit)
            Tip.Rect.right = Tip.Limit;
        if (At.x >= Tip.Limit)
            Tip.Text.clear();
    }
    const TColumnKindEh kind = Column->ColumnKind();
    Tip.Always = kind == ckKeyedImages || kind == ckCheckBoxes;
    Tip.WordWrap = Column->GetWordWrap() && FWordWrapAllowed;
    FToolTipFont->Assign(Column->GetFont());
    // FillCellParams comes first so that the assignments after it win. Font points at FToolTipFont
    // itself, so a font changed by the later calls is also the one measured and shown; text and
    // alignment are read back.
    TColCellParamsEh params;
    Column->FillCellParams(params);
    params.Col = DataToRawColumn(Column->Index());
    params.Row = DataRow + FTitleOffset;
    params.Text = Tip.Text;
    params.Alignment = Tip.Always ? taLeftJustify : Column->GetAlignment();
    params.Font = FToolTipFont.get();
    GetCellParams(Column, params.Font, params.Background, params.State);
    Column->DoGetCellParams(false, params);
    Tip.Text = params.Text;
    Tip.Alignment = params.Alignment;
    return true;
}

bool TCustomDBGridEh::ToolTipWanted(TToolTipCell& Tip)
{
    if (Tip.Always)
        return !Tip.Text.isEmpty();
    Canvas()->SetFont(FToolTipFont.get());
    // A vertical title runs along the cell's height, so the axes are swapped for measuring, in a
    // copy because ShowToolTip needs Tip.Rect unturned.
    TRect area = Tip.Rect;
    if (Tip.Vertical)
        SwapRectAxes(area);
    int width = 0;
    int height = 0;
    const bool exceeds =
        TextExceedsCell(this, FTextInset, FTextInset, Tip.WordWrap, area, Tip.Text, width, height);
    // A right-aligned text of a column cut off at the grid's right side hides its beginning.
    return exceeds || (Tip.Alignment == taRightJustify && Tip.Limit > Tip.Rect.right + 2);
}

void TCustomDBGridEh::ShowToolTip(const TToolTipCell& Tip, THintInfo& Info)
{
    Info.HintStr = Tip.Text;
    Info.HintWindowClass = TToolTipsWindow::StaticClass();
    Info.HintData = FToolTipFont.get();
    if (Tip.WordWrap)
        Info.HintMaxWidth = Tip.Rect.Width() - 4;
    const int width = TextWidthIn(FToolTipFont.get(), Tip.Text);
    const int top = Tip.Rect.top - (FFlat ? 2 : 1);
    // With Rect.left 300, Limit 420 and a text 150 wide, the tooltip starts at 299 when
    // left-aligned, 264 when right-aligned and 282 when centred, which keeps it over the cell's
    // own text.
    int left = Tip.Rect.left - 1;
    if (Tip.Alignment == taRightJustify)
        left = Tip.Limit - width - 6;
    else if (Tip.Alignment == taCenter)
        left = Tip.Limit - width - 5 + width / 2 - (Tip.Limit - Tip.Rect.left - 4) / 2;
    Info.HintPos = ClientToScreen(TPoint(left, top));
}
