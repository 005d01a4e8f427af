// Incremental search: the grid looks for the first record whose text in the current column
// begins with the typed characters, case ignored. The row position: the current record with
// its place on screen, kept while code walks the dataset.
#include "grid/db_grid.h"

#include "grid/grid_data_link.h"
#include "platform/db/dataset.h"
#include "platform/rtl/collation.h"
#include "platform/winapi/timers.h"

void TCustomDBGridEh::SaveRowPosition()
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    const int records = FDataLink->GetRecordCount();
    // The offset leads to the middle record of the buffer, the upper one for an even count.
    FRowOffset = FDataLink->GetActiveRecord() - records / 2 + (records + 1) % 2;
    dataSet->MoveBy(-FRowOffset);
    FRowBookmark = dataSet->GetBookmark();
    dataSet->MoveBy(FRowOffset);
}

void TCustomDBGridEh::RestoreRowPosition()
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    // A record that is gone leaves the cursor where it is; the offset would then land on an
    // unrelated record.
    if (!dataSet->BookmarkValid(FRowBookmark))
        return;
    dataSet->GotoBookmark(FRowBookmark);
    // Some datasets call a deleted record's bookmark valid; their cursor then stays too.
    if (dataSet->CompareBookmarks(dataSet->GetBookmark(), FRowBookmark) != 0)
        return;
    dataSet->MoveBy(FRowOffset);
}

bool TCustomDBGridEh::CurrentTextMatches(QString& Candidate) const
{
    const TColumnEh* column = CurrentColumn();
    if (!column)
        return false;
    const QString text = column->CellDisplayText().left(Candidate.size());
    if (AnsiUpperCase(text) != AnsiUpperCase(Candidate))
        return false;
    // The search text takes the case of the data.
    Candidate = text;
    return true;
}

bool TCustomDBGridEh::WalkToMatch(QString& Candidate, int Direction)
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    if (Direction == 0)
        dataSet->First();
    else
        dataSet->MoveBy(Direction == 1 ? 1 : -1);
    const bool forward = Direction != 2;
    while (!(forward ? dataSet->GetEof() : dataSet->GetBof())) {
        if (CurrentTextMatches(Candidate))
            return true;
        dataSet->MoveBy(forward ? 1 : -1);
    }
    return false;
}

bool TCustomDBGridEh::SearchFromSavedRow(QString& Candidate, int Direction)
{
    SaveRowPosition();
    if (WalkToMatch(Candidate, Direction))
        return true;
    RestoreRowPosition();
    return false;
}

void TCustomDBGridEh::EnableControlsAfterSearch(TDataSet* DataSet)
{
    // The controls hear of the moves now; the search's own moves do not end it.
    FSearchMoving = true;
    DataSet->EnableControls();
    FSearchMoving = false;
}

void TCustomDBGridEh::IncSearch(const QString& Text, int TimeOut, int Direction)
{
    if (!FDataLink->GetActive())
        return;
    QString candidate = FSearchText + Text;
    bool found = false;
    if (!candidate.isEmpty()) {
        if (Direction == 0 && CurrentTextMatches(candidate)) {
            found = true;
        } else {
            TDataSet* dataSet = FDataLink->GetDataSet();
            dataSet->DisableControls();
            try {
                found = SearchFromSavedRow(candidate, Direction);
            } catch (...) {
                EnableControlsAfterSearch(dataSet);
                throw;
            }
            EnableControlsAfterSearch(dataSet);
        }
    }
    HideEditor();
    FSearchActive = true;
    if (found)
        FSearchText = candidate;
    InvalidateRow(GetRow());
    FSearchTimeOut = TimeOut;
    StartSearchTimer();
}

void TCustomDBGridEh::StartSearchTimer()
{
    StopSearchTimer();
    if (FSearchTimeOut < 0 || !HandleAllocated())
        return;
    SetTimer(Handle(), SearchTimerId, UINT(FSearchTimeOut), nullptr);
    FSearchTimerRunning = true;
}

void TCustomDBGridEh::StopSearchTimer()
{
    if (FSearchTimerRunning && HandleAllocated())
        KillTimer(Handle(), SearchTimerId);
    FSearchTimerRunning = false;
}

void TCustomDBGridEh::EndIncSearch()
{
    StopSearchTimer();
    FSearchActive = false;
    FSearchText.clear();
    if (GetRow() < GetRowCount())
        InvalidateRow(GetRow());
    if (FOptions.Contains(dgAlwaysShowEditor) && CanEditShow())
        ShowEditor();
}
