/*
 * Stands between one dataset and a list of links, mirroring the dataset's state in FState and
 * passing its events first to the links and then to the event handlers. UpdateState compares the
 * derived state with the stored one, so links and OnStateChange hear only of real transitions. A
 * source that is disabled or has no dataset counts as inactive, and DataEvent then lets nothing
 * but state events through. Buffer needs flow the other way: the dataset is told to recount when a
 * link joins or leaves.
 */
#include "platform/db/data_source.h"

#include "platform/db/data_link.h"
#include "platform/db/dataset.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/rtl/type_registry.h"

#include <algorithm>

LT_BEGIN_CLASS(TDataSource, TComponent)
    LT_PROPERTY_DEFAULT(AutoEdit, GetAutoEdit, SetAutoEdit, true)
    LT_PROPERTY(DataSet, GetDataSet, SetDataSet)
    LT_PROPERTY_DEFAULT(Enabled, GetEnabled, SetEnabled, true)
    LT_EVENT(OnDataChange)
    LT_EVENT(OnStateChange)
    LT_EVENT(OnUpdateData)
LT_END_CLASS

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource()
{
    // The handlers belong to an owner that is being destroyed as well; none of them may run now.
    FOnDataChange = nullptr;
    FOnStateChange = nullptr;
    FOnUpdateData = nullptr;
    // Each link erases itself from FDataLinks through RemoveDataLink, so the loop takes the last
    // one until none remain and holds no iterator.
    while (!FDataLinks.empty())
        FDataLinks.back()->SetDataSource(nullptr);
    SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* Value)
{
    if (Value == FDataSet)
        return;
    // Checked before anything changes, so a refused dataset leaves the source as it was.
    if (Value && Value->IsLinkedTo(this))
        DatabaseError(QString::fromLatin1(SCircularDataLink), this);
    if (FDataSet) {
        FDataSet->RemoveFreeNotification(this);
        FDataSet->RemoveDataSource(this);
        // The links let go of the old dataset's fields before they bind to the new one.
        FDataSet = nullptr;
        UpdateState();
    }
    FDataSet = Value;
    if (FDataSet) {
        FDataSet->FreeNotification(this);
        FDataSet->AddDataSource(this);
    }
    UpdateState();
}

void TDataSource::SetEnabled(bool Value)
{
    FEnabled = Value;
    UpdateState();
}

void TDataSource::Edit()
{
    // FState can be dsBrowse only with a dataset present, because UpdateState yields dsInactive
    // without one; hence no null check.
    if (FAutoEdit && FState == dsBrowse)
        FDataSet->Edit();
}

bool TDataSource::IsLinkedTo(TDataSet* DataSet) const
{
    // Climbs from a source to its dataset and on to that dataset's own master source, until
    // DataSet turns up or the chain ends.
    for (const TDataSource* source = this; source;) {
        TDataSet* dataSet = source->FDataSet;
        if (!dataSet)
            return false;
        if (dataSet == DataSet)
            return true;
        source = dataSet->GetDataSource();
    }
    return false;
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // The dataset is going away; letting go of it here turns the links inactive before the pointer
    // could dangle.
    if (Operation == opRemove && AComponent == FDataSet)
        SetDataSet(nullptr);
}

void TDataSource::UpdateState()
{
    TDataSetState state = FEnabled && FDataSet ? FDataSet->GetState() : dsInactive;
    if (state == FState)
        return;
    // Stored before the links are told, because each of them asks the source for its state while
    // it handles the event.
    FState = state;
    NotifyDataLinks(deUpdateState, 0);
    if (FOnStateChange)
        FOnStateChange(this);
}

void TDataSource::DataEvent(TDataEvent Event, intptr_t Info)
{
    if (Event == deUpdateState) {
        UpdateState();
        return;
    }
    if (FState == dsInactive)
        return;
    NotifyDataLinks(Event, Info);
    switch (Event) {
    case deFieldChange:
    case deRecordChange:
        if (FOnDataChange)
            FOnDataChange(this, reinterpret_cast<TField*>(Info));
        break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        // Info is not a field pointer for these events (the links read it as a shift of the
        // window), so the handler gets null.
        if (FOnDataChange)
            FOnDataChange(this, nullptr);
        break;
    case deUpdateRecord:
        if (FOnUpdateData)
            FOnUpdateData(this);
        break;
    default:
        break;
    }
}

void TDataSource::NotifyDataLinks(TDataEvent Event, intptr_t Info)
{
    // A link may leave the source while it handles the event.
    std::vector<TDataLink*> links = FDataLinks;
    // The copy keeps the iteration valid but may hold links that have left or been destroyed
    // meanwhile, so each is looked up in the live list before it is called.
    for (TDataLink* link : links)
        if (std::find(FDataLinks.begin(), FDataLinks.end(), link) != FDataLinks.end())
            link->DataEvent(Event, Info);
}

void TDataSource::AddDataLink(TDataLink* DataLink)
{
    FDataLinks.push_back(DataLink);
    if (FDataSet)
        FDataSet->UpdateBufferCount();
}

void TDataSource::RemoveDataLink(TDataLink* DataLink)
{
    std::erase(FDataLinks, DataLink);
    if (FDataSet)
        FDataSet->UpdateBufferCount();
}

void TDataSource::AdjustFirstRecord(int Delta)
{
    for (TDataLink* link : FDataLinks)
        link->AdjustFirstRecord(Delta);
}

int TDataSource::MaxBufferCount() const
{
    // Stays 0 when there are no links, so such a source asks for no buffers.
    int count = 0;
    for (TDataLink* link : FDataLinks)
        count = std::max(count, link->GetBufferCount());
    return count;
}
