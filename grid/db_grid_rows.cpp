// The grid's rows as a window on the data link's record buffer: the buffer follows the client
// height, the current row follows the active record, and the vertical bar shows the record
// position rather than the grid's own rows.
#include "grid/db_grid.h"

#include "grid/grid_data_link.h"
#include "grid/grid_scroll_bar.h"
#include "platform/db/dataset.h"
#include "platform/winapi/handles.h"

#include <cstdlib>
#include <utility>

namespace {

// The scroll values of an unsequenced dataset: only its ends are known.
constexpr int UnsequencedTop = 0;
constexpr int UnsequencedMiddle = 2;
constexpr int UnsequencedBottom = 4;

} // namespace

int TCustomDBGridEh::VisibleDataRowCount() const
{
    // With footers a page is at least one row, however little room the footers leave.
    return std::max(FFooterRowCount > 0 ? 1 : 0, DataRowCount());
}

void TCustomDBGridEh::UpdateRowCount()
{
    const int oldRowCount = GetRowCount();
    if (GetRowCount() <= FTitleOffset)
        SetRowCount(FTitleOffset + 1);
    SetFixedRows(FTitleOffset);
    const int line = FOptions.Contains(dgRowLines) ? GetGridLineWidth() : 0;
    const int rowUnit = GetDefaultRowHeight() + line;
    // The titles and the filter row.
    int fixedHeight = 0;
    for (int row = 0; row < FTitleOffset; ++row)
        fixedHeight += GetRowHeights(row) + line;
    if (FFooterRowCount > 0)
        fixedHeight += FFooterRowCount * rowUnit + line;
    for (int row = FTitleOffset; row < GetRowCount(); ++row)
        SetRowHeights(row, GetDefaultRowHeight());
    SetTopRow(GetFixedRows());

    const bool window = HandleAllocated();
    int records = 0;
    if (FDataLink->GetActive() && FDataLink->GetRecordCount() > 0 && window) {
        FDataLink->SetBufferCount(std::max(1, (ClientHeight() - fixedHeight) / rowUnit));
        records = FDataLink->GetRecordCount();
    }
    const int dataRows = std::max(records, 1);
    const bool footers = FFooterRowCount > 0 && (records > 0 || window);
    SetRowCount(FTitleOffset + dataRows + (footers ? FFooterRowCount + 1 : 0));
    if (footers) {
        // The spacer row between the records and the footers takes the space left.
        const int spacer = FTitleOffset + dataRows;
        SetRowHeights(spacer, std::max(0, ClientHeight() - fixedHeight - dataRows * rowUnit));
    }
    if (records > 0)
        UpdateActive();
    if (GetRowCount() != oldRowCount)
        Invalidate();
}

void TCustomDBGridEh::UpdateActive()
{
    if (FSearchActive && !FSearchMoving)
        EndIncSearch();
    if (!FDataLink->GetActive() || !HandleAllocated() || GetComponentState().Contains(csLoading))
        return;
    const int row = FTitleOffset + FDataLink->GetActiveRecord();
    if (row != GetRow() && row < GetRowCount()) {
        if (!FOptions.Contains(dgAlwaysShowEditor))
            HideEditor();
        MoveCurrent(GetCol(), row, true, false);
        InvalidateEditor();
    }
}

TRect TCustomDBGridEh::DataRowBox(int Row)
{
    TRect box = BoxRect(0, Row, GetColCount() - 1, Row);
    box.left = 0;
    box.right = GetClientRect().right;
    return box;
}

void TCustomDBGridEh::Scroll(int Distance)
{
    if (!HandleAllocated())
        return;
    const TRect oldBox = DataRowBox(GetRow());
    if (FDataLink->GetActiveRecord() >= GetRowCount() - FTitleOffset)
        UpdateRowCount();
    UpdateVertScrollBarAndLayout();
    UpdateActive();
    ValidateRect(Handle(), &oldBox);
    InvalidateRect(Handle(), &oldBox, FALSE);
    const TRect newBox = DataRowBox(GetRow());
    InvalidateRect(Handle(), &newBox, FALSE);
    if (Distance != 0) {
        HideEditor();
        if (std::abs(Distance) > VisibleDataRowCount()) {
            Invalidate();
        } else {
            if (FOptions.Contains(dgIndicator) && FIndicatorRow >= 0 &&
                FIndicatorRow < GetRowCount())
                InvalidateCell(0, FIndicatorRow);
            // No window scroll function: the rows that would have moved are painted again.
            const int lastDataRow = FTitleOffset + VisibleDataRowCount() - 1;
            TRect rows = DataRowBox(FTitleOffset);
            rows.bottom = DataRowBox(lastDataRow).bottom;
            InvalidateRect(Handle(), &rows, FALSE);
            if (FOptions.Contains(dgIndicator))
                InvalidateCell(0, GetRow());
        }
        FIndicatorRow = GetRow();
        if (FOptions.Contains(dgAlwaysShowEditor))
            ShowEditor();
    }
    for (int row = FTitleOffset + VisibleDataRowCount() + 1; row < GetRowCount(); ++row)
        InvalidateRow(row);
    if (FLayoutLock == 0)
        Update();
}

void TCustomDBGridEh::UpdateVertScrollBarAndLayout()
{
    const bool wasShown = ScrollBarShown(SB_VERT);
    UpdateScrollBar();
    if (wasShown != ScrollBarShown(SB_VERT) && FAutoFitColWidths &&
        !GetComponentState().Contains(csDesigning))
        DeferLayout();
}

void TCustomDBGridEh::UpdateScrollBar()
{
    if (!HandleAllocated())
        return;
    const TScrollInfo old = FVertScrollBar->ReadScrollInfo();
    TScrollInfo info{0, 1, 2, 0};
    TDataSet* dataSet = FDataLink->GetActive() ? FDataLink->GetDataSet() : nullptr;
    // The sum list knows the record numbers of a sequenced dataset, and with virtual records
    // also of one that is not.
    if (dataSet && FSumList->RecordNumbersAvailable()) {
        info.Min = 1;
        info.Page = VisibleDataRowCount();
        info.Max = FSumList->GetRecordCount() + info.Page - 1;
        // While a record is being inserted it has no number yet.
        info.Pos = dataSet->GetState() >= dsInsert ? old.Pos : FSumList->GetRecordNumber();
    } else if (dataSet) {
        info.Page = 0;
        info.Max = UnsequencedBottom;
        info.Pos = dataSet->GetBof()   ? UnsequencedTop
                   : dataSet->GetEof() ? UnsequencedBottom
                                       : UnsequencedMiddle;
    }
    // An external bar takes the range; the grid's own bar then has nothing to scroll.
    const bool external = FVertScrollBar->GetExtScrollBar() != nullptr;
    const TScrollBarVisibleModeEh mode = FVertScrollBar->GetVisibleMode();
    TScrollInfo own = info;
    if (mode == sbNeverShowEh || external)
        own.Max = own.Min;
    const bool nothingToScroll = own.Min >= own.Max || own.Page >= own.Max - own.Min;
    ShowVertScrollBar((mode == sbAlwaysShowEh && !external) || !nothingToScroll);
    SetScrollInfo(SB_VERT, own);
    FVertScrollBar->WriteExtScrollInfo(info);
}

void TCustomDBGridEh::ShowVertScrollBar(bool Shown)
{
    const bool horizontal = GetScrollBars() == ssHorizontal || GetScrollBars() == ssBoth;
    const TScrollStyle style =
        Shown ? (horizontal ? ssBoth : ssVertical) : (horizontal ? ssHorizontal : ssNone);
    if (style != GetScrollBars())
        SetScrollBars(style);
}

void TCustomDBGridEh::UpdateScrollRange()
{
    TCustomGrid::UpdateScrollRange();
    // The layout pass decides the horizontal bar itself once the columns are set.
    if (!FLayoutRunning)
        UpdateHorzScrollBar();
    UpdateScrollBar();
}

void TCustomDBGridEh::UpdateScrollPos()
{
    TCustomGrid::UpdateScrollPos();
    UpdateScrollBar();
}

void TCustomDBGridEh::ModifyScrollBar(int ScrollBar, int ScrollCode, int Pos)
{
    TDataSet* dataSet = FDataLink->GetActive() ? FDataLink->GetDataSet() : nullptr;
    if (ScrollBar != SB_VERT || !dataSet)
        return TCustomGrid::ModifyScrollBar(ScrollBar, ScrollCode, Pos);
    const int page = VisibleDataRowCount();
    // A dragged thumb reaches records past the 16 bits of the message's position.
    const int thumb = ThumbMessagePos(SB_VERT, Pos);
    switch (ScrollCode) {
    case SB_LINEUP:
        dataSet->MoveBy(-FDataLink->GetActiveRecord() - 1);
        break;
    case SB_LINEDOWN:
        dataSet->MoveBy(FDataLink->GetRecordCount() - FDataLink->GetActiveRecord());
        break;
    case SB_PAGEUP:
        dataSet->MoveBy(-page);
        break;
    case SB_PAGEDOWN:
        dataSet->MoveBy(page);
        break;
    case SB_TOP:
        dataSet->First();
        break;
    case SB_BOTTOM:
        dataSet->Last();
        break;
    case SB_THUMBTRACK:
        if (!FVertScrollBar->GetTracking())
            return;
        dataSet->MoveBy(thumb - FSumList->GetRecordNumber());
        // The thumb's release repeats the last tracked position.
        FSkipThumbPosition = true;
        break;
    case SB_THUMBPOSITION:
        if (std::exchange(FSkipThumbPosition, false))
            return;
        ThumbPositionTo(dataSet, thumb);
        break;
    default:
        return;
    }
}

void TCustomDBGridEh::ThumbPositionTo(TDataSet* DataSet, int Pos)
{
    if (FSumList->RecordNumbersAvailable()) {
        if (Pos <= 1)
            DataSet->First();
        else if (Pos >= FSumList->GetRecordCount())
            DataSet->Last();
        else
            FSumList->SetRecordNumber(Pos);
        return;
    }
    switch (Pos) {
    case UnsequencedTop:
        return DataSet->First();
    case UnsequencedTop + 1:
        return void(DataSet->MoveBy(-VisibleDataRowCount()));
    case UnsequencedBottom - 1:
        return void(DataSet->MoveBy(VisibleDataRowCount()));
    case UnsequencedBottom:
        return DataSet->Last();
    default:
        return;
    }
}
