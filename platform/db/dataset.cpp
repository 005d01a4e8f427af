#include "platform/db/dataset.h"

#include "platform/db/data_source.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/rtl/type_registry.h"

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

namespace {
// More buffers than any screen shows rows.
constexpr int MaxBufferCount = 1024;
} // namespace

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner), FFieldDefs(this), FFields(this) {}

TDataSet::~TDataSet()
{
    // A descendant closes itself in its own destructor: its InternalClose is gone by now, and so
    // is every other override.
    FDestroying = true;
    while (!FDataSources.empty())
        FDataSources.back()->SetDataSet(nullptr);
    FFields.Clear();
}

void TDataSet::CloseOnDestroy()
{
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
        if (!IsEmpty())
            DoAfterScroll();
    } else {
        SetState(dsInactive);
        CloseCursor();
    }
}

void TDataSet::CloseCursor()
{
    FInternalOpenComplete = false;
    FreeFieldBuffers();
    ClearBuffers();
    SetBufListSize(0);
    FBufferCount = 0;
    InternalClose();
    FDefaultFields = false;
}

// ---- the buffer window ----

std::unique_ptr<TRecordBuffer> TDataSet::AllocRecordBuffer()
{
    auto buffer = std::make_unique<TRecordBuffer>();
    buffer->CalcSlots.resize(FCalcFieldsSize);
    return buffer;
}

void TDataSet::SetBufListSize(int Value)
{
    while (int(FBuffers.size()) > Value) {
        FreeRecordBuffer(FBuffers.back());
        FBuffers.pop_back();
    }
    while (int(FBuffers.size()) < Value)
        FBuffers.push_back(AllocRecordBuffer());
}

void TDataSet::ClearBuffers()
{
    FRecordCount = 0;
    FActiveRecord = 0;
    FCurrentRecord = -1;
    FBOF = true;
    FEOF = true;
}

void TDataSet::ActivateBuffers()
{
    FRecordCount = 1;
    FActiveRecord = 0;
    FCurrentRecord = 0;
    FBOF = false;
    FEOF = false;
}

void TDataSet::MoveBuffer(int CurIndex, int NewIndex)
{
    if (CurIndex < NewIndex)
        std::rotate(FBuffers.begin() + CurIndex, FBuffers.begin() + CurIndex + 1,
                    FBuffers.begin() + NewIndex + 1);
    else if (CurIndex > NewIndex)
        std::rotate(FBuffers.begin() + NewIndex, FBuffers.begin() + CurIndex,
                    FBuffers.begin() + CurIndex + 1);
}

void TDataSet::SetCurrentRecord(int Index)
{
    if (FCurrentRecord == Index)
        return;
    TRecordBuffer* buffer = Buffer(Index);
    switch (GetBookmarkFlag(buffer)) {
    case bfCurrent:
    case bfInserted:
        InternalSetToRecord(buffer);
        break;
    case bfBOF:
        InternalFirst();
        break;
    case bfEOF:
        InternalLast();
        break;
    }
    FCurrentRecord = Index;
}

void TDataSet::UpdateCursorPos()
{
    if (FRecordCount > 0)
        SetCurrentRecord(FActiveRecord);
}

void TDataSet::InternalSetToRecord(TRecordBuffer* Buffer)
{
    InternalGotoBookmark(GetBookmarkData(Buffer));
}

bool TDataSet::GetNextRecord()
{
    TGetMode mode = gmNext;
    if (FRecordCount > 0) {
        SetCurrentRecord(FRecordCount - 1);
        if (FState == dsInsert && FCurrentRecord == FActiveRecord &&
            GetBookmarkFlag(ActiveBuffer()) == bfCurrent)
            mode = gmCurrent;
    }
    if (GetRecord(Buffer(FRecordCount), mode, true) != grOK) {
        CursorPosChanged();
        return false;
    }
    if (FRecordCount == 0)
        ActivateBuffers();
    else if (FRecordCount < FBufferCount)
        ++FRecordCount;
    else
        MoveBuffer(0, FRecordCount);
    FCurrentRecord = FRecordCount - 1;
    return true;
}

bool TDataSet::GetPriorRecord()
{
    if (FRecordCount > 0)
        SetCurrentRecord(0);
    if (GetRecord(Buffer(FRecordCount), gmPrior, true) != grOK) {
        CursorPosChanged();
        return false;
    }
    if (FRecordCount == 0) {
        ActivateBuffers();
    } else {
        MoveBuffer(FRecordCount, 0);
        if (FRecordCount < FBufferCount) {
            ++FRecordCount;
            ++FActiveRecord;
        }
    }
    FCurrentRecord = 0;
    return true;
}

int TDataSet::GetNextRecords()
{
    int count = 0;
    while (FRecordCount < FBufferCount && GetNextRecord())
        ++count;
    return count;
}

int TDataSet::GetPriorRecords()
{
    int count = 0;
    while (FRecordCount < FBufferCount && GetPriorRecord())
        ++count;
    return count;
}

TGetResult TDataSet::StepCursor(int& Current, int Count, TGetMode GetMode, bool DoCheck,
                                const std::function<bool()>& Accept)
{
    const auto accepted = [&] { return !Accept || Accept(); };
    switch (GetMode) {
    case gmCurrent:
        if (Current >= 0 && Current < Count && accepted())
            return grOK;
        if (DoCheck)
            DatabaseError(QString::fromLatin1(SNoDataFound), this);
        return grError;
    case gmNext:
        do
            Current = std::clamp(Current + 1, 0, Count);
        while (Current < Count && !accepted());
        return Current < Count ? grOK : grEOF;
    case gmPrior:
        do
            Current = std::clamp(Current - 1, -1, Count - 1);
        while (Current >= 0 && !accepted());
        return Current >= 0 ? grOK : grBOF;
    }
    return grError;
}

void TDataSet::AdjustFirstRecord(int Delta)
{
    if (Delta == 0)
        return;
    for (TDataSource* source : FDataSources)
        source->AdjustFirstRecord(Delta);
}

void TDataSet::UpdateBufferCount()
{
    if (FDestroying || !IsCursorOpen())
        return;
    int count = 1;
    for (TDataSource* source : FDataSources)
        count = std::max(count, source->MaxBufferCount());
    SetBufferCount(count);
}

void TDataSet::SetBufferCount(int Value)
{
    Value = std::clamp(Value, 1, MaxBufferCount);
    if (Value == FBufferCount)
        return;
    if (Value < FRecordCount) {
        // Keep the active record: drop rows above it first, then below it.
        int above = std::max(0, FActiveRecord - Value + 1);
        for (int i = 0; i < above; ++i)
            FreeRecordBuffer(FBuffers[i]);
        FBuffers.erase(FBuffers.begin(), FBuffers.begin() + above);
        FActiveRecord -= above;
        FRecordCount -= above;
        FCurrentRecord = FCurrentRecord >= above ? FCurrentRecord - above : -1;
        AdjustFirstRecord(-above);
        if (FRecordCount > Value) {
            for (int i = Value; i < FRecordCount; ++i)
                FreeRecordBuffer(FBuffers[i]);
            FBuffers.erase(FBuffers.begin() + Value, FBuffers.begin() + FRecordCount);
            if (FCurrentRecord >= Value)
                FCurrentRecord = -1;
            FRecordCount = Value;
        }
    }
    SetBufListSize(Value + 1);
    FBufferCount = Value;
    if (FRecordCount < Value && IsCursorOpen() && FState != dsInsert) {
        GetNextRecords();
        AdjustFirstRecord(GetPriorRecords());
    }
}

void TDataSet::Resync(TResyncMode Mode)
{
    TRecordBuffer* spare = Buffer(FRecordCount);
    if (Mode.Contains(rmExact)) {
        CursorPosChanged();
        if (GetRecord(spare, gmCurrent, true) != grOK)
            DatabaseError(QString::fromLatin1(SRecordNotFound), this);
    } else if (GetRecord(spare, gmCurrent, false) != grOK &&
               GetRecord(spare, gmNext, false) != grOK &&
               GetRecord(spare, gmPrior, false) != grOK) {
        ClearBuffers();
        DataEvent(deDataSetChange, 0);
        return;
    }
    int count = Mode.Contains(rmCenter) ? (FBufferCount - 1) / 2 : FActiveRecord;
    MoveBuffer(FRecordCount, 0);
    ActivateBuffers();
    try {
        while (count > 0 && GetPriorRecord())
            --count;
        GetNextRecords();
        GetPriorRecords();
    } catch (...) {
        DataEvent(deDataSetChange, 0);
        throw;
    }
    DataEvent(deDataSetChange, 0);
}

// ---- state ----

void TDataSet::SetState(TDataSetState Value)
{
    if (FState == Value)
        return;
    FState = Value;
    FModified = false;
    DataEvent(deUpdateState, 0);
}

TDataSetState TDataSet::SetTempState(TDataSetState Value)
{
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

// ---- navigation ----

void TDataSet::First()
{
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    try {
        InternalFirst();
        GetNextRecords();
    } catch (...) {
        FBOF = true;
        DataEvent(deDataSetChange, 0);
        throw;
    }
    FBOF = true;
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    try {
        InternalLast();
        GetPriorRecords();
    } catch (...) {
        FEOF = true;
        DataEvent(deDataSetChange, 0);
        throw;
    }
    FEOF = true;
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
}

int TDataSet::MoveBy(int Distance)
{
    CheckBrowseMode();
    DoBeforeScroll();
    if (!((Distance > 0 && !FEOF) || (Distance < 0 && !FBOF)))
        return 0;
    int moved = 0;
    if (JumpBy(Distance, moved)) {
        DoAfterScroll();
        return moved;
    }
    FBOF = false;
    FEOF = false;
    int oldRecordCount = FRecordCount;
    int scrollDistance = 0;
    auto notify = [&] {
        if (FRecordCount != oldRecordCount)
            DataEvent(deDataSetChange, 0);
        else
            DataEvent(deDataSetScroll, scrollDistance);
    };
    try {
        for (; Distance > 0; --Distance, ++moved) {
            if (FActiveRecord < FRecordCount - 1) {
                ++FActiveRecord;
                continue;
            }
            bool shifts = FRecordCount == FBufferCount;
            if (!GetNextRecord()) {
                FEOF = true;
                break;
            }
            if (shifts)
                --scrollDistance;
            if (FActiveRecord < FRecordCount - 1)
                ++FActiveRecord;
        }
        for (; Distance < 0; ++Distance, --moved) {
            if (FActiveRecord > 0) {
                --FActiveRecord;
                continue;
            }
            if (!GetPriorRecord()) {
                FBOF = true;
                break;
            }
            // Every buffered record moved one buffer down.
            ++scrollDistance;
            if (FActiveRecord > 0)
                --FActiveRecord;
        }
    } catch (...) {
        notify();
        throw;
    }
    notify();
    DoAfterScroll();
    return moved;
}

// A move that leaves the window on a sequenced dataset goes straight to the target record
// number instead of reading every record on the way.
bool TDataSet::JumpBy(int Distance, int& Moved)
{
    if (std::abs(Distance) <= FBufferCount || FState != dsBrowse || !IsSequenced())
        return false;
    UpdateCursorPos();
    int current = GetRecNo();
    int count = GetRecordCount();
    if (current < 1 || count < 1)
        return false;
    int target = std::clamp(qint64(current) + Distance, qint64(1), qint64(count));
    DisableControls();
    try {
        SetRecNo(int(target));
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    int reached = GetRecNo();
    if (reached == current)
        return false; // the descendant cannot go to a record number: walk
    Moved = reached - current;
    FBOF = Moved != Distance && Distance < 0;
    FEOF = Moved != Distance && Distance > 0;
    return true;
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    Fire(FBeforeRefresh);
    UpdateCursorPos();
    InternalRefresh();
    Resync({});
    Fire(FAfterRefresh);
}

// ---- editing ----

void TDataSet::CheckOperation(const std::function<void()>& Operation,
                              const TDataSetErrorEvent& ErrorEvent)
{
    for (;;) {
        try {
            UpdateCursorPos();
            Operation();
            return;
        } catch (EDatabaseError& E) {
            TDataAction action = daFail;
            if (ErrorEvent)
                ErrorEvent(this, E, action);
            if (action == daFail)
                throw;
            if (action == daAbort)
                Abort();
        }
    }
}

void TDataSet::BeginInsertAppend()
{
    CheckBrowseMode();
    CheckCanModify();
    Fire(FBeforeInsert);
    DoBeforeScroll();
}

void TDataSet::EndInsertAppend()
{
    SetState(dsInsert);
    try {
        DoOnNewRecord();
    } catch (...) {
        UpdateCursorPos();
        FreeFieldBuffers();
        SetState(dsBrowse);
        Resync({});
        throw;
    }
    FModified = false;
    DataEvent(deDataSetChange, 0);
    Fire(FAfterInsert);
    DoAfterScroll();
}

void TDataSet::DoOnNewRecord()
{
    Fire(FOnNewRecord);
}

void TDataSet::Insert()
{
    BeginInsertAppend();
    TBookmark current = GetBookmark();
    MoveBuffer(FRecordCount, FActiveRecord);
    // The buffers moved under the cursor; let UpdateCursorPos find its place again.
    CursorPosChanged();
    TRecordBuffer* buffer = ActiveBuffer();
    InitRecord(buffer);
    if (FRecordCount == 0)
        SetBookmarkFlag(buffer, bfBOF);
    else
        SetBookmarkData(buffer, current);
    if (FRecordCount < FBufferCount)
        ++FRecordCount;
    InternalInsert();
    EndInsertAppend();
}

void TDataSet::Append()
{
    BeginInsertAppend();
    ClearBuffers();
    TRecordBuffer* buffer = Buffer(0);
    InitRecord(buffer);
    SetBookmarkFlag(buffer, bfEOF);
    FRecordCount = 1;
    FBOF = false;
    GetPriorRecords();
    InternalLast();
    // The cursor stands after the last record, not on a buffered one.
    CursorPosChanged();
    EndInsertAppend();
}

void TDataSet::AddRecord(std::initializer_list<Variant> Values, bool Append)
{
    if (Append)
        this->Append();
    else
        Insert();
    int index = 0;
    for (const Variant& value : Values) {
        if (!value.IsEmpty())
            FFields.Fields(index)->SetValue(value);
        ++index;
    }
    Fire(FBeforePost);
    CheckOperation([this, Append] { InternalAddRecord(ActiveBuffer(), Append); }, FOnPostError);
    FreeFieldBuffers();
    SetState(dsBrowse);
    Resync({});
    Fire(FAfterPost);
}

void TDataSet::FreeFieldBuffers()
{
    for (TField* field : FFields)
        field->FreeBuffers();
}

void TDataSet::InitRecord(TRecordBuffer* Buffer)
{
    InternalInitRecord(Buffer);
    ClearCalcFields(Buffer);
    SetBookmarkFlag(Buffer, bfInserted);
}

void TDataSet::InternalInitRecord(TRecordBuffer* Buffer)
{
    std::fill(Buffer->Slots.begin(), Buffer->Slots.end(), Variant());
    std::fill(Buffer->Blobs.begin(), Buffer->Blobs.end(), QByteArray());
    Buffer->Bookmark.clear();
}

void TDataSet::ClearCalcFields(TRecordBuffer* Buffer)
{
    std::fill(Buffer->CalcSlots.begin(), Buffer->CalcSlots.end(), Variant());
}

void TDataSet::Edit()
{
    if (FState == dsEdit || FState == dsInsert)
        return;
    if (FRecordCount == 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    Fire(FBeforeEdit);
    CheckOperation([this] { InternalEdit(); }, FOnEditError);
    GetCalcFields(ActiveBuffer());
    SetState(dsEdit);
    DataEvent(deRecordChange, 0);
    Fire(FAfterEdit);
}

void TDataSet::UpdateRecord()
{
    if (!dsWriteModes.Contains(FState))
        DatabaseError(QString::fromLatin1(SNotEditing), this);
    DataEvent(deUpdateRecord, 0);
}

void TDataSet::Post()
{
    UpdateRecord();
    if (FState != dsEdit && FState != dsInsert)
        return;
    DataEvent(deCheckBrowseMode, 0);
    Fire(FBeforePost);
    CheckOperation([this] { InternalPost(); }, FOnPostError);
    FreeFieldBuffers();
    SetState(dsBrowse);
    Resync({});
    Fire(FAfterPost);
}

void TDataSet::InternalPost()
{
    CheckRequiredFields();
}

void TDataSet::InternalAddRecord(TRecordBuffer* Buffer, bool Append)
{
    (void)Buffer;
    (void)Append;
}

void TDataSet::CheckRequiredFields()
{
    for (TField* field : FFields) {
        if (field->GetRequired() && !field->GetReadOnly() && field->GetFieldKind() == fkData &&
            field->IsNull()) {
            field->FocusControl();
            DatabaseErrorFmt(SFieldRequired, {field->GetDisplayName()});
        }
    }
}

void TDataSet::Cancel()
{
    if (FState != dsEdit && FState != dsInsert)
        return;
    DataEvent(deCheckBrowseMode, 0);
    Fire(FBeforeCancel);
    UpdateCursorPos();
    if (FState == dsEdit)
        InternalCancel();
    FreeFieldBuffers();
    SetState(dsBrowse);
    Resync({});
    Fire(FAfterCancel);
}

void TDataSet::Delete()
{
    CheckActive();
    if (FState == dsInsert || FState == dsSetKey) {
        Cancel();
        return;
    }
    if (FRecordCount == 0)
        DatabaseError(QString::fromLatin1(SDataSetEmpty), this);
    DataEvent(deCheckBrowseMode, 0);
    Fire(FBeforeDelete);
    DoBeforeScroll();
    CheckOperation([this] { InternalDelete(); }, FOnDeleteError);
    FreeFieldBuffers();
    SetState(dsBrowse);
    Resync({});
    Fire(FAfterDelete);
    DoAfterScroll();
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode, 0);
    switch (FState) {
    case dsEdit:
    case dsInsert:
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
        break;
    case dsSetKey:
        Post();
        break;
    default:
        break;
    }
}

// ---- bookmarks ----

TBookmark TDataSet::GetBookmark()
{
    bool available = (FState == dsBrowse || FState == dsEdit || FState == dsInsert) && !IsEmpty() &&
                     GetBookmarkFlag(ActiveBuffer()) == bfCurrent;
    return available ? GetBookmarkData(ActiveBuffer()) : TBookmark();
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark)
{
    if (Bookmark.isEmpty())
        return;
    CheckBrowseMode();
    DoBeforeScroll();
    // A bookmark the descendant cannot find leaves its cursor alone: make sure that is the
    // active record, not the last one read into the window.
    UpdateCursorPos();
    InternalGotoBookmark(Bookmark);
    Resync({rmExact, rmCenter});
    DoAfterScroll();
}

int TDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2)
{
    if (Bookmark1.isEmpty() || Bookmark2.isEmpty())
        return int(!Bookmark1.isEmpty()) - int(!Bookmark2.isEmpty());
    return Bookmark1 < Bookmark2 ? -1 : (Bookmark2 < Bookmark1 ? 1 : 0);
}

// ---- controls and events ----

void TDataSet::DisableControls()
{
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
    if (FDisableState != FState)
        DataEvent(deUpdateState, 0);
    if (FDisableState != dsInactive && FState != dsInactive)
        DataEvent(FEnableEvent, 0);
}

void TDataSet::DataEvent(TDataEvent Event, intptr_t Info)
{
    if (Event == deFieldChange) {
        auto* field = reinterpret_cast<TField*>(Info);
        if (field->GetFieldKind() == fkData || field->GetFieldKind() == fkInternalCalc)
            FModified = true;
        if (FState != dsSetKey) {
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
    // A handler may connect or disconnect sources while they hear the event.
    std::vector<TDataSource*> sources = FDataSources;
    for (TDataSource* source : sources)
        if (std::find(FDataSources.begin(), FDataSources.end(), source) != FDataSources.end())
            source->DataEvent(Event, Info);
}

void TDataSet::AddDataSource(TDataSource* DataSource)
{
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

void TDataSet::SetOnFilterRecord(const TFilterRecordEvent& Value)
{
    FOnFilterRecord = Value;
}

void TDataSet::SetObjectView(bool Value)
{
    CheckInactive();
    FObjectView = Value;
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode)
{
    (void)Field;
    (void)Mode;
    return nullptr;
}
