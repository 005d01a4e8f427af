/*
 * Turns the events of a data source into virtual notifications and keeps the link's window over
 * the dataset's buffers in place. Events enter through DataEvent: a state event leads to
 * UpdateState, which derives the active and editing flags, and the others are dropped while the
 * link is inactive. FFirstRecord is the buffer index where the window starts, so a record's place
 * in the window is its buffer index minus FFirstRecord. The master link overrides the
 * notifications to look up its key fields and tell a detail when to follow or let go.
 */
#include "platform/db/data_link.h"

#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"

#include <algorithm>

LT_DEFINE_CLASS(TDataLink, TPersistent)
LT_DEFINE_CLASS(TMasterDataLink, TDataLink)

TDataLink::~TDataLink()
{
    // With the flag set, SetDataSource would raise, and an exception must not leave a destructor.
    FDataSourceFixed = false;
    SetDataSource(nullptr);
}

void TDataLink::SetDataSource(TDataSource* Value)
{
    if (Value == FDataSource)
        return;
    if (FDataSourceFixed)
        DatabaseError(QString::fromLatin1(SDataSourceChange));
    if (FDataSource)
        FDataSource->RemoveDataLink(this);
    FDataSource = Value;
    if (FDataSource)
        FDataSource->AddDataLink(this);
    // Comes last, so that the flags are derived from the new source's state.
    UpdateState();
}

TDataSet* TDataLink::GetDataSet() const
{
    return FDataSource ? FDataSource->GetDataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool Value)
{
    if (FReadOnly == Value)
        return;
    FReadOnly = Value;
    UpdateState();
}

int TDataLink::GetActiveRecord() const
{
    if (!FActive || FDataSource->GetState() == dsSetKey)
        return 0;
    return GetDataSet()->FActiveRecord - FFirstRecord;
}

void TDataLink::SetActiveRecord(int Value)
{
    if (FActive && FDataSource->GetState() != dsSetKey)
        GetDataSet()->FActiveRecord = Value + FFirstRecord;
}

void TDataLink::SetBufferCount(int Value)
{
    if (FBufferCount == Value)
        return;
    FBufferCount = Value;
    // The window is fitted to its new size before the dataset recounts its buffers, and again
    // afterwards because that may have changed the buffers it must fit into.
    if (FActive)
        UpdateRange();
    if (TDataSet* dataSet = GetDataSet())
        dataSet->UpdateBufferCount();
    if (FActive)
        UpdateRange();
}

int TDataLink::GetRecordCount() const
{
    if (!FActive)
        return 0;
    // With 5 records in the dataset's buffers, a window starting at 3 and room for 10, the answer
    // is 2.
    return std::clamp(GetDataSet()->FRecordCount - FFirstRecord, 0, FBufferCount);
}

bool TDataLink::Edit()
{
    if (!FReadOnly && FDataSource)
        FDataSource->Edit();
    // The flag turns true only when the source's new state comes back through UpdateState, so
    // false means that no editing began.
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    // While this is set, DataEvent drops field and record changes, so a control is not refreshed
    // by the value it is writing. It must be cleared after an exception too, or the link would go
    // on ignoring them.
    FUpdating = true;
    try {
        UpdateData();
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

void TDataLink::UpdateState()
{
    SetActive(FDataSource && FDataSource->GetState() != dsInactive);
    SetEditing(FDataSource && dsEditModes.Contains(FDataSource->GetState()) && !FReadOnly);
}

void TDataLink::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    if (Value)
        UpdateRange();
    else
        FFirstRecord = 0;
    ActiveChanged();
}

void TDataLink::SetEditing(bool Value)
{
    if (FEditing == Value)
        return;
    FEditing = Value;
    EditingChanged();
}

// Keeps the window inside the dataset's buffers and around its active record.
void TDataLink::UpdateRange()
{
    TDataSet* dataSet = GetDataSet();
    int active = dataSet->FActiveRecord;
    // low is the smallest start that still shows the active record; high is the largest that
    // neither passes it nor runs beyond the buffers. With active 7, a window of 5 and 10 dataset
    // buffers, low is 3 and high is 5, so a start of 1 becomes 3. The max keeps the bounds of
    // std::clamp in order.
    int low = std::max(0, active - FBufferCount + 1);
    int high = std::min(std::max(0, dataSet->FBufferCount - FBufferCount), active);
    FFirstRecord = std::clamp(FFirstRecord, low, std::max(low, high));
}

void TDataLink::AdjustFirstRecord(int Delta)
{
    if (FActive)
        FFirstRecord += Delta;
}

void TDataLink::DataEvent(TDataEvent Event, intptr_t Info)
{
    // Must come before the FActive test, since this is the event that makes an inactive link
    // active.
    if (Event == deUpdateState) {
        UpdateState();
        return;
    }
    if (!FActive)
        return;
    switch (Event) {
    case deFieldChange:
    case deRecordChange:
        if (!FUpdating)
            RecordChanged(reinterpret_cast<TField*>(Info));
        break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: {
        int count = 0;
        if (FDataSource->GetState() != dsSetKey) {
            int active = GetDataSet()->FActiveRecord;
            // Info shifts the window first, then count moves it just far enough to show the active
            // record. From start 0 with 5 buffers, Info 0 and active 6, last is 4 and count is 2,
            // so the window starts at 2.
            int first = FFirstRecord + int(Info);
            int last = first + FBufferCount - 1;
            if (active > last)
                count = active - last;
            else if (active < first)
                count = active - first;
            FFirstRecord = first + count;
        }
        if (Event == deDataSetChange)
            DataSetChanged();
        else if (Event == deDataSetScroll)
            DataSetScrolled(count);
        else
            LayoutChanged();
        break;
    }
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl:
        // Info is the address of a field pointer, so a link that clears the pointer clears it for
        // the sender as well.
        FocusControl(*reinterpret_cast<TField**>(Info));
        break;
    default:
        break;
    }
}

void TMasterDataLink::SetFieldNames(const QString& Value)
{
    if (FFieldNames == Value)
        return;
    FFieldNames = Value;
    ActiveChanged();
}

void TMasterDataLink::ActiveChanged()
{
    FFields.clear();
    if (GetActive()) {
        try {
            GetDataSet()->GetFieldList(FFields, FFieldNames);
        } catch (...) {
            // A lookup that fails midway must not leave a partial key list behind.
            FFields.clear();
            throw;
        }
    }
    if (!FDataSet->GetActive() || FDataSet->GetComponentState().Contains(csDestroying))
        return;
    if (GetActive() && !FFields.isEmpty()) {
        if (FOnMasterChange)
            FOnMasterChange(this);
    } else if (FOnMasterDisable) {
        FOnMasterDisable(this);
    }
}

void TMasterDataLink::CheckBrowseMode()
{
    if (FDataSet->GetActive())
        FDataSet->CheckBrowseMode();
}

void TMasterDataLink::RecordChanged(TField* Field)
{
    // A null Field means the whole record, which is also how a scroll of the master arrives,
    // through the base class's defaults. A single field counts only if it is a key field.
    if (GetDataSource()->GetState() != dsSetKey && FDataSet->GetActive() && !FFields.isEmpty() &&
        (!Field || FFields.contains(Field)) && FOnMasterChange)
        FOnMasterChange(this);
}
