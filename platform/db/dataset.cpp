/*
 * Runs the dataset's opening and closing, its state changes, the passing of events to data sources
 * and the call to the filter handler. SetActive drives OpenCursor and OpenCursorComplete one way
 * and CloseCursor the other, and SetState announces each change through DataEvent. FDisableCount
 * decides whether DataEvent reaches the sources or is only remembered for EnableControls;
 * temporary states raise the same counter, so internal reads stay silent.
 */
#include "platform/db/dataset.h"

#include "platform/db/data_source.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/rtl/type_registry.h"

#include <QVarLengthArray>
#include <algorithm>

LT_BEGIN_CLASS(TDataSet, TComponent)
    LT_PROPERTY_DEFAULT(Active, GetActive, SetActive, false)
    LT_PROPERTY_DEFAULT(AutoCalcFields, GetAutoCalcFields, SetAutoCalcFields, true)
    LT_PROPERTY_READONLY(FieldDefs, GetFieldDefs)
    LT_PROPERTY(Filter, GetFilter, SetFilter)
    LT_PROPERTY_DEFAULT(Filtered, GetFiltered, SetFiltered, false)
    LT_PROPERTY_DEFAULT(ObjectView, GetObjectView, SetObjectView, false)
    LT_EVENT(BeforeOpen)
    LT_EVENT(AfterOpen)
    LT_EVENT(BeforeClose)
    LT_EVENT(AfterClose)
    LT_EVENT(BeforeInsert)
    LT_EVENT(AfterInsert)
    LT_EVENT(BeforeEdit)
    LT_EVENT(AfterEdit)
    LT_EVENT(BeforePost)
    LT_EVENT(AfterPost)
    LT_EVENT(BeforeCancel)
    LT_EVENT(AfterCancel)
    LT_EVENT(BeforeDelete)
    LT_EVENT(AfterDelete)
    LT_EVENT(BeforeScroll)
    LT_EVENT(AfterScroll)
    LT_EVENT(BeforeRefresh)
    LT_EVENT(AfterRefresh)
    LT_EVENT(OnCalcFields)
    LT_EVENT(OnNewRecord)
    LT_EVENT(OnPostError)
    LT_EVENT(OnEditError)
    LT_EVENT(OnDeleteError)
    LT_PROPERTY(OnFilterRecord, GetOnFilterRecord, SetOnFilterRecord)
LT_END_CLASS

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner), FFieldDefs(this), FFields(this) {}

TDataSet::~TDataSet()
{
    // A descendant closes itself in its own destructor: its InternalClose is gone by now, and so
    // is every other override.
    FDestroying = true;
    // The loop ends only when the list is empty, so each SetDataSet(nullptr) has to take its
    // source out through RemoveDataSource.
    while (!FDataSources.empty())
        FDataSources.back()->SetDataSet(nullptr);
    FFields.Clear();
}

void TDataSet::CloseOnDestroy()
{
    // Must come before Close: SetActive looks for csDestroying to leave out the close events.
    Destroying();
    try {
        Close();
    } catch (...) {
        InternalHandleException();
    }
}

void TDataSet::Fire(const TDataSetNotifyEvent& Event)
{
    if (Event)
        Event(this);
}

// ---- opening and closing ----

void TDataSet::SetActive(bool Value)
{
    // While properties are being read the wish to open is only stored; Loaded acts on it, once the
    // other properties are in place.
    if (GetComponentState().Contains(csReading)) {
        FStreamedActive = Value;
        return;
    }
    if (GetActive() == Value)
        return;
    if (Value) {
        Fire(FBeforeOpen);
        try {
            OpenCursor(false);
        } catch (...) {
            // When InternalOpen threw, FInternalOpenComplete is still false, so this call takes
            // the closing branch and releases what was half opened.
            try {
                OpenCursorComplete();
            } catch (...) {
                // The error that stopped the open is the one to report.
            }
            throw;
        }
        OpenCursorComplete();
    } else {
        bool destroying = GetComponentState().Contains(csDestroying);
        if (!destroying)
            Fire(FBeforeClose);
        // The state changes before the cursor closes, so listeners learn of it while the buffers
        // still exist.
        SetState(dsInactive);
        CloseCursor();
        if (!destroying)
            Fire(FAfterClose);
    }
}

void TDataSet::Loaded()
{
    TComponent::Loaded();
    if (FStreamedActive)
        SetActive(true);
}

void TDataSet::OpenCursor(bool InfoQuery)
{
    if (InfoQuery)
        InternalInitFieldDefs();
    else
        DoInternalOpen();
}

void TDataSet::DoInternalOpen()
{
    // Taken before InternalOpen, which may itself create fields and so make the count non-zero.
    FDefaultFields = FFields.Count() == 0;
    InternalOpen();
    FInternalOpenComplete = true;
    UpdateBufferCount();
    FBOF = true;
}

void TDataSet::OpenCursorComplete()
{
    if (FInternalOpenComplete) {
        SetState(dsBrowse);
        Fire(FAfterOpen);
        // An empty dataset has no record to arrive at, so AfterScroll stays silent.
        if (!IsEmpty())
            DoAfterScroll();
    } else {
        SetState(dsInactive);
        CloseCursor();
    }
}

void TDataSet::CloseCursor()
{
    // The buffers go before InternalClose, and FDefaultFields is reset after it because a
    // descendant's InternalClose may still ask whether the fields are default ones to destroy.
    FInternalOpenComplete = false;
    FreeFieldBuffers();
    ClearBuffers();
    SetBufListSize(0);
    FBufferCount = 0;
    InternalClose();
    FDefaultFields = false;
}

// ---- state ----

void TDataSet::SetState(TDataSetState Value)
{
    // Setting the same state again returns early and so keeps FModified.
    if (FState == Value)
        return;
    FState = Value;
    FModified = false;
    DataEvent(deUpdateState, 0);
}

TDataSetState TDataSet::SetTempState(TDataSetState Value)
{
    // Bypasses SetState, so FModified survives and no event goes out. Each call needs one
    // RestoreState with the returned value, the innermost first, or the controls stay disabled.
    TDataSetState old = FState;
    FState = Value;
    ++FDisableCount;
    return old;
}

void TDataSet::RestoreState(TDataSetState Value)
{
    FState = Value;
    --FDisableCount;
}

void TDataSet::CheckActive()
{
    if (FState == dsInactive)
        DatabaseError(QString::fromLatin1(SDataSetClosed), this);
}

void TDataSet::CheckInactive()
{
    if (GetActive())
        DatabaseError(QString::fromLatin1(SDataSetOpen), this);
}

void TDataSet::CheckCanModify()
{
    if (!GetCanModify())
        DatabaseError(QString::fromLatin1(SDataSetReadOnly), this);
}

// ---- controls and events ----

void TDataSet::DisableControls()
{
    // Only the outermost call records the state; nested calls must not overwrite what
    // EnableControls compares with.
    if (FDisableCount == 0) {
        FDisableState = FState;
        FEnableEvent = deDataSetChange;
    }
    ++FDisableCount;
}

void TDataSet::EnableControls()
{
    if (FDisableCount == 0)
        return;
    if (--FDisableCount != 0)
        return;
    // Closing and reopening while disabled leaves dsBrowse on both sides, so no deUpdateState is
    // sent; the close has set FEnableEvent to deLayoutChange, though, and that tells the controls.
    if (FDisableState != FState)
        DataEvent(deUpdateState, 0);
    if (FDisableState != dsInactive && FState != dsInactive)
        DataEvent(FEnableEvent, 0);
}

void TDataSet::DataEvent(TDataEvent Event, intptr_t Info)
{
    if (Event == deFieldChange) {
        auto* field = reinterpret_cast<TField*>(Info);
        // Changes to calculated and lookup fields do not count as an edit of the record.
        if (field->GetFieldKind() == fkData || field->GetFieldKind() == fkInternalCalc)
            FModified = true;
        if (FState != dsSetKey) {
            // Calculated values are renewed before Change, so whatever it triggers sees them up to
            // date. Fields of other kinds do not start a recalculation, and in dsSetKey both steps
            // are skipped.
            if (FCalcFieldsSize > 0 && FAutoCalcFields && field->GetFieldKind() == fkData)
                CalculateFields(ActiveBuffer());
            field->Change();
        }
    }
    if (FDisableCount == 0)
        NotifySources(Event, Info);
    else if ((Event == deUpdateState && FState == dsInactive) || Event == deLayoutChange)
        FEnableEvent = deLayoutChange;
}

void TDataSet::NotifySources(TDataEvent Event, intptr_t Info)
{
    // A handler may connect or disconnect sources while they hear the event. The few sources a
    // dataset has are copied without an allocation: every field set sends an event.
    const QVarLengthArray<TDataSource*, 8> sources(FDataSources.begin(), FDataSources.end());
    // Membership is checked again before each call, because a source dropped by an earlier handler
    // may already be destroyed.
    for (TDataSource* source : sources)
        if (std::find(FDataSources.begin(), FDataSources.end(), source) != FDataSources.end())
            source->DataEvent(Event, Info);
}

void TDataSet::AddDataSource(TDataSource* DataSource)
{
    // The window is sized by what the linked controls need, so it is worked out again whenever a
    // source joins or leaves.
    FDataSources.push_back(DataSource);
    UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* DataSource)
{
    std::erase(FDataSources, DataSource);
    UpdateBufferCount();
}

bool TDataSet::IsLinkedTo(TDataSource* DataSource)
{
    // Climbs from dataset to master source to that source's dataset until it meets DataSource or
    // the chain ends. It has no guard of its own against a cycle, so the links must not form one.
    for (TDataSet* dataSet = this; dataSet;) {
        TDataSource* master = dataSet->GetDataSource();
        if (!master)
            return false;
        if (master == DataSource)
            return true;
        dataSet = master->GetDataSet();
    }
    return false;
}

// ---- filtering ----

void TDataSet::SetFilterText(const QString& Value)
{
    FFilterText = Value;
}

void TDataSet::SetFiltered(bool Value)
{
    FFiltered = Value;
}

bool TDataSet::FilterRecordAccepts(const std::function<void()>& FillTempBuffer)
{
    TDataSetState saved = SetTempState(dsFilter);
    // A handler that leaves Accept alone keeps the record.
    bool accept = true;
    try {
        FillTempBuffer();
        GetOnFilterRecord()(this, accept);
    } catch (...) {
        // Without this a throwing handler would leave the dataset in dsFilter with its controls
        // disabled.
        RestoreState(saved);
        throw;
    }
    RestoreState(saved);
    return accept;
}

void TDataSet::SetOnFilterRecord(const TFilterRecordEvent& Value)
{
    FOnFilterRecord = Value;
}

void TDataSet::SetObjectView(bool Value)
{
    // Raises on an open dataset, so the setting cannot change under fields that are already bound.
    CheckInactive();
    FObjectView = Value;
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode)
{
    (void)Field;
    (void)Mode;
    return nullptr;
}
