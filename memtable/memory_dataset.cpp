// TRxMemoryData: the record store, record buffers, navigation, filtering, bookmarks and editing.
#include "memtable/memory_dataset.h"

#include "memtable/memory_blob_stream.h"
#include "memtable/memory_record.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/db/field_kinds.h"
#include "platform/rtl/invalid_cast.h"
#include "platform/rtl/type_registry.h"

#include <algorithm>
#include <cstring>

LT_BEGIN_CLASS(TRxMemoryData, TDataSet)
    LT_PROPERTY_DEFAULT(Capacity, GetCapacity, SetCapacity, 0)
LT_END_CLASS

namespace {
// A bookmark holds the raw bytes of the record's identifier, not its place in the list, so it
// still names the same record after others are inserted, moved or deleted.
TBookmark BookmarkOf(int32_t Id)
{
    return TBookmark(reinterpret_cast<const char*>(&Id), sizeof(Id));
}

// Answers false and leaves Id untouched when the bookmark has another size, as an empty one does.
bool IdOf(const TBookmark& Bookmark, int32_t& Id)
{
    if (Bookmark.size() != sizeof(Id))
        return false;
    std::memcpy(&Id, Bookmark.constData(), sizeof(Id));
    return true;
}

// The place of a record in the by-identifier table: identifiers start just above INT32_MIN.
qint64 IdSlot(int32_t Id)
{
    // The sum is done in 64 bits because a positive identifier would overflow 32: INT32_MIN + 1
    // gives slot 0, and 5 gives 2147483652. INT32_MIN itself gives -1, which FindRecordById
    // rejects.
    return qint64(Id) - (qint64(INT32_MIN) + 1);
}

[[noreturn]] void NotEditing(TComponent* DataSet)
{
    DatabaseError(QString::fromLatin1(SNotEditing), DataSet);
}
} // namespace

TRxMemoryData::TRxMemoryData(TComponent* AOwner) : TDataSet(AOwner) {}

TRxMemoryData::~TRxMemoryData()
{
    // Closing has to happen here: once this destructor has ended, virtual calls from the base
    // class no longer reach this class's overrides.
    CloseOnDestroy();
}

void TRxMemoryData::SetCapacity(int Value)
{
    // Reserve cannot lower a vector's capacity, so the spare room is given up first and then taken
    // again up to Value. The capacity asked for is never below the record count: with 10 records,
    // a Value of 5 reserves 10.
    if (Value < GetCapacity())
        FRecordList.shrink_to_fit();
    FRecordList.reserve(std::max<size_t>(Value, FRecordList.size()));
}

// ---- the record store ----

TMemoryRecord* TRxMemoryData::InsertMemoryRecord(int Index)
{
    // An Index outside the list is brought to the nearer end. Identifiers rise by one per record
    // and each adds one entry to FRecordsById, which keeps every entry at the place IdSlot
    // computes. Records after the new one keep their old index hints; FindRecordById makes up for
    // that.
    Index = std::clamp(Index, 0, RecordListCount());
    ++FLastRecordId;
    std::unique_ptr<TMemoryRecord> record = TMemoryRecord::Create(this, FLastRecordId);
    record->SetIndexHint(Index);
    FRecordsById.push_back(record.get());
    return FRecordList.insert(FRecordList.begin() + Index, std::move(record))->get();
}

int TRxMemoryData::IndexOfRecord(const TMemoryRecord* Record) const
{
    // Identifiers are unique only within one dataset, so a record of another one must not be
    // looked up here.
    return Record->GetOwnerDataSet() == this ? FindRecordById(Record->GetId()) : -1;
}

void TRxMemoryData::MoveRecord(int CurIndex, int NewIndex)
{
    if (CurIndex < 0 || CurIndex >= RecordListCount() || NewIndex < 0 ||
        NewIndex >= RecordListCount())
        return;
    // The rotation shifts the records in between by one place and keeps their order. In A B C D E,
    // moving 1 to 3 gives A C D B E, and moving 3 to 1 gives A D B C E. Only that span needs new
    // hints.
    auto first = FRecordList.begin();
    if (CurIndex < NewIndex)
        std::rotate(first + CurIndex, first + CurIndex + 1, first + NewIndex + 1);
    else
        std::rotate(first + NewIndex, first + CurIndex, first + CurIndex + 1);
    for (int i = std::min(CurIndex, NewIndex); i <= std::max(CurIndex, NewIndex); ++i)
        FRecordList[i]->SetIndexHint(i);
}

// Finds a record's present index without keeping all indexes up to date. The table gives the
// record, or null once it is deleted, and the search then spreads both ways from its last known
// index. With a hint of 5 and two earlier records deleted since, it is found at 3, at distance 2.
// The hint is corrected on success, so the next lookup starts at the right place.
int TRxMemoryData::FindRecordById(int32_t Id) const
{
    const qint64 slot = IdSlot(Id);
    if (slot < 0 || slot >= qint64(FRecordsById.size()) || !FRecordsById[slot])
        return -1;
    const TMemoryRecord* record = FRecordsById[slot];
    const int count = RecordListCount();
    const int hint = std::clamp(record->IndexHint(), 0, count - 1);
    // Inserts and deletes before the record shift it by as many places as there were of them.
    for (int distance = 0; distance < count; ++distance) {
        for (int index : {hint + distance, hint - distance}) {
            if (index >= 0 && index < count && FRecordList[index].get() == record) {
                record->SetIndexHint(index);
                return index;
            }
        }
    }
    return -1;
}

// Hints only shorten the search in FindRecordById; a stale one costs time, not correctness.
void TRxMemoryData::RenumberRecords() const
{
    for (int i = 0; i < RecordListCount(); ++i)
        FRecordList[i]->SetIndexHint(i);
}

void TRxMemoryData::FreeAllRecords()
{
    while (!FRecordList.empty())
        FRecordList.pop_back();
    RestartRecordIds();
    FCurrentIndex = -1;
}

// The table and the counter must be reset together, with no record left in the list: the next
// record gets INT32_MIN + 1 again, whose slot is 0 in the emptied table.
void TRxMemoryData::RestartRecordIds()
{
    FRecordsById.clear();
    FLastRecordId = INT32_MIN;
    ++FFetchGeneration;
}

void TRxMemoryData::ClearRecords()
{
    if (!GetActive())
        return;
    // A pending edit has to end before its record is freed, and the buffers are cleared before the
    // event so that listeners do not see values of freed records.
    CheckBrowseMode();
    FreeAllRecords();
    ClearBuffers();
    DataEvent(deDataSetChange, 0);
}

// ---- opening and closing ----

void TRxMemoryData::OpenCursor(bool InfoQuery)
{
    // Fields that exist before opening determine the definitions, so any old definitions are
    // dropped and made again from the fields.
    if (!InfoQuery && GetFieldCount() > 0) {
        GetFieldDefs()->Clear();
        PrepareFieldLayout();
    }
    FCursorOpen = true;
    TDataSet::OpenCursor(InfoQuery);
}

void TRxMemoryData::PrepareFieldLayout()
{
    // Only data fields need a supported type, since calculated and lookup values are not kept in
    // the record store.
    for (TField* field : *GetFields())
        if (field->GetFieldKind() == fkData && !IsSupportedType(field->GetDataType()))
            DatabaseErrorFmt(SFieldUnknownType, {field->GetDisplayName()}, this);
    FSortFieldList.clear();
    InitFieldDefsFromFields();
}

void TRxMemoryData::InternalOpen()
{
    // The size has to match what BookmarkOf packs and IdOf insists on.
    SetBookmarkSize(sizeof(int32_t));
    if (GetDefaultFields())
        CreateFields();
    BindFields(true);
    // The layout is built from the field definitions and the blob count, so the fields are created
    // and bound first. Record buffers take their slot count from it.
    FLayout.Build(GetFieldDefList(), BlobFieldCount());
    FCurrentIndex = -1;
}

void TRxMemoryData::InternalClose()
{
    // The records go while the layout that describes their storage still stands; FLayout is
    // cleared only after them.
    FreeAllRecords();
    FNextAutoIncValue = 1;
    BindFields(false);
    if (GetDefaultFields())
        DestroyFields();
    FSortFieldList.clear();
    FLayout.Clear();
    FCursorOpen = false;
}

// ---- buffers ----

std::unique_ptr<TRecordBuffer> TRxMemoryData::AllocRecordBuffer()
{
    std::unique_ptr<TRecordBuffer> buffer = TDataSet::AllocRecordBuffer();
    // One Variant per layout slot and one byte string per blob field, so the layout must be built
    // before buffers are allocated.
    buffer->Slots.resize(FLayout.SlotCount());
    buffer->Blobs.resize(BlobFieldCount());
    return buffer;
}

void TRxMemoryData::InitRecord(TRecordBuffer* Buffer)
{
    TDataSet::InitRecord(Buffer);
    // No record ever has the identifier INT32_MIN, so the bookmark of a new, unposted record finds
    // nothing.
    SetBookmarkData(Buffer, BookmarkOf(INT32_MIN));
    SetBookmarkFlag(Buffer, bfInserted);
}

// Chooses the buffer that field access works on in the present state. While filtering this is
// TempBuffer, which AcceptRecord has filled with the record under test. An empty dataset in browse
// state and the states not listed have no buffer, and callers must be ready for false.
bool TRxMemoryData::ActiveRecordBuffer(TRecordBuffer*& Buffer)
{
    switch (GetState()) {
    case dsBrowse:
        Buffer = IsEmpty() ? nullptr : ActiveBuffer();
        break;
    case dsEdit:
    case dsInsert:
        Buffer = ActiveBuffer();
        break;
    case dsCalcFields:
        Buffer = CalcBuffer();
        break;
    case dsFilter:
        Buffer = TempBuffer();
        break;
    default:
        Buffer = nullptr;
        break;
    }
    return Buffer != nullptr;
}

void TRxMemoryData::CopyRecordToBuffer(TMemoryRecord* Record, TRecordBuffer* Buffer)
{
    for (int i = 0; i < FLayout.SlotCount(); ++i)
        Buffer->Slots[i] = FLayout.Read(Record->DataBlock(), i);
    SetBookmarkData(Buffer, BookmarkOf(Record->GetId()));
    SetBookmarkFlag(Buffer, bfCurrent);
    for (int i = 0; i < int(Buffer->Blobs.size()); ++i)
        Buffer->Blobs[i] = Record->BlobValue(i);
    // Calculated fields come last because their handlers read the values just copied.
    GetCalcFields(Buffer);
}

void TRxMemoryData::CopyBufferToRecord(TMemoryRecord* Record, TRecordBuffer* Buffer)
{
    for (int i = 0; i < FLayout.SlotCount(); ++i)
        FLayout.Write(Record->DataBlock(), i, Buffer->Slots[i]);
    for (int i = 0; i < int(Buffer->Blobs.size()); ++i)
        Record->BlobValue(i) = Buffer->Blobs[i];
}

// Fills only the value slots; blobs, bookmark and calculated fields of Buffer stay as they were.
// Answers false when the active buffer does not hold a stored record, such as during an insert.
bool TRxMemoryData::GetCurrentRecord(TRecordBuffer* Buffer)
{
    if (IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != bfCurrent)
        return false;
    UpdateCursorPos();
    if (FCurrentIndex < 0 || FCurrentIndex >= RecordListCount())
        return false;
    Buffer->Slots.resize(FLayout.SlotCount());
    for (int i = 0; i < FLayout.SlotCount(); ++i)
        Buffer->Slots[i] = FLayout.Read(RecordAt(FCurrentIndex)->DataBlock(), i);
    return true;
}

// ---- reading records ----

bool TRxMemoryData::AcceptRecord()
{
    const TFilterRecordEvent& filter = GetOnFilterRecord();
    if (!filter)
        return true;
    if (FCurrentIndex < 0 || FCurrentIndex >= RecordListCount())
        return false;
    // The dsFilter state makes field reads inside the handler go to TempBuffer. RestoreState has
    // to follow in every case, which is why errors are caught here and not passed on.
    TDataSetState saved = SetTempState(dsFilter);
    bool accept = true;
    try {
        CopyRecordToBuffer(RecordAt(FCurrentIndex), TempBuffer());
        filter(this, accept);
    } catch (...) {
        // A failing filter must not break navigation: the user sees the error and the verdict
        // reached so far counts.
        InternalHandleException();
    }
    RestoreState(saved);
    return accept;
}

TGetResult TRxMemoryData::GetRecord(TRecordBuffer* Buffer, TGetMode GetMode, bool DoCheck)
{
    // The check takes no index: AcceptRecord judges the record at FCurrentIndex, which is also the
    // one copied out on grOK.
    const TGetResult result = StepCursor(FCurrentIndex, RecordListCount(), GetMode, DoCheck,
                                         [this] { return !GetFiltered() || AcceptRecord(); });
    if (result == grOK)
        CopyRecordToBuffer(RecordAt(FCurrentIndex), Buffer);
    return result;
}

// ---- field values ----

int TRxMemoryData::FieldSlot(TField* Field) const
{
    // Field numbers start at 1 and slots at 0. A blob field has a number but no slot and gives -1.
    int slot = Field->GetFieldNo() - 1;
    return FLayout.HasSlot(slot) ? slot : -1;
}

bool TRxMemoryData::GetFieldData(TField* Field, Variant& Value)
{
    TRecordBuffer* buffer = nullptr;
    if (!ActiveRecordBuffer(buffer))
        return false;
    // Fields without a number are not in the record layout; their values come from the buffer's
    // calculated part, and only in these four states.
    if (Field->GetFieldNo() < 1) {
        TDataSetState state = GetState();
        bool calculated =
            state == dsBrowse || state == dsEdit || state == dsInsert || state == dsCalcFields;
        return calculated && GetCalcFieldData(buffer, Field, Value);
    }
    int slot = FieldSlot(Field);
    if (slot < 0)
        return false;
    Value = buffer->Slots[slot];
    // An empty slot holds a cleared Variant, and false is how the caller learns that the field has
    // no value.
    return !VarIsClear(Value);
}

// Gives the buffer's own Variant, to save a copy. It may be cleared, which means no value, and the
// pointer must not be kept once the buffer changes or is freed.
const Variant* TRxMemoryData::FieldDataInPlace(TField* Field)
{
    const int slot = FieldSlot(Field);
    TRecordBuffer* buffer = nullptr;
    if (slot < 0 || !ActiveRecordBuffer(buffer))
        return nullptr;
    return &buffer->Slots[slot];
}

// Checks run before anything is stored: the state, then read-only, then the field's own
// validation, so a refused value leaves the buffer as it was. Handlers that calculate or filter
// may not change numbered fields.
void TRxMemoryData::SetFieldData(TField* Field, const Variant& Value)
{
    TDataSetState state = GetState();
    if (!dsWriteModes.Contains(state))
        NotEditing(this);
    TRecordBuffer* buffer = nullptr;
    if (!ActiveRecordBuffer(buffer))
        return;
    if (Field->GetFieldNo() >= 1) {
        if (state == dsCalcFields || state == dsFilter)
            NotEditing(this);
        if (Field->GetReadOnly() && state != dsSetKey)
            DatabaseErrorFmt(SFieldReadOnly, {Field->GetDisplayName()});
        Field->Validate(Value);
        int slot = FieldSlot(Field);
        // Normalize brings the value to the slot's own kind now, because CopyBufferToRecord later
        // writes it unconverted.
        if (Field->GetFieldKind() != fkInternalCalc && slot >= 0)
            buffer->Slots[slot] = FLayout.Normalize(slot, Value);
    } else {
        SetCalcFieldData(buffer, Field, Value);
    }
    // No change event is sent for values set while calculating, filtering or in dsNewValue.
    if (state != dsCalcFields && state != dsFilter && state != dsNewValue)
        DataEvent(deFieldChange, reinterpret_cast<intptr_t>(Field));
}

// Clearing the flag matters to TMemBlobStream, whose constructor skips its read-only and
// edit-state checks for a blob field already marked modified.
void TRxMemoryData::DataEvent(TDataEvent Event, intptr_t Info)
{
    // A blob written during an edit counts as modified only until the edit ends.
    if (Event == deUpdateState && GetState() != dsEdit && GetState() != dsInsert)
        for (TField* field : *GetFields())
            // IsBlob first: it answers without a walk up the field's classes.
            if (auto* blob = field->IsBlob() ? ObjectAs<TBlobField>(field) : nullptr)
                blob->SetModified(false);
    TDataSet::DataEvent(Event, Info);
}

// ---- inserting, posting, deleting ----

void TRxMemoryData::AssignAutoIncValues(TRecordBuffer* Buffer)
{
    bool assigned = false;
    for (TField* field : *GetFields()) {
        int slot = FieldSlot(field);
        if (field->GetFieldKind() == fkData && field->GetDataType() == ftAutoInc && slot >= 0) {
            Buffer->Slots[slot] = Variant(int(FNextAutoIncValue));
            assigned = true;
        }
    }
    // The counter moves once per record, not per field: two such fields in the first record both
    // get 1, and the next record gets 2. Without such a field it stays put.
    if (assigned)
        ++FNextAutoIncValue;
}

void TRxMemoryData::WriteBufferToRecord(TRecordBuffer* Buffer, int Index)
{
    if (GetState() == dsFilter)
        NotEditing(this);
    if (Index < 0 || Index >= RecordListCount())
        DatabaseError(QString::fromLatin1(SRecordNotFound), this);
    CopyBufferToRecord(RecordAt(Index), Buffer);
}

void TRxMemoryData::InternalPost()
{
    TDataSet::InternalPost();
    TRecordBuffer* buffer = ActiveBuffer();
    // An edit overwrites the stored record in place, so its identifier and the bookmarks to it
    // stay good.
    if (GetState() == dsEdit) {
        WriteBufferToRecord(buffer, FCurrentIndex);
        return;
    }
    if (GetState() == dsInsert)
        AssignAutoIncValues(buffer);
    // The new record takes the cursor's place and pushes the one there back. A cursor at -1
    // inserts at 0; with three records, a cursor at 3 or beyond appends.
    int index = FCurrentIndex >= RecordListCount() ? RecordListCount() : std::max(FCurrentIndex, 0);
    InsertMemoryRecord(index);
    FCurrentIndex = index;
    WriteBufferToRecord(buffer, index);
}

void TRxMemoryData::InternalAddRecord(TRecordBuffer* Buffer, bool Append)
{
    // Without Append the record goes in at the cursor, or at the nearer end when the cursor is
    // outside the list.
    int index = Append ? RecordListCount() : std::clamp(FCurrentIndex, 0, RecordListCount());
    InsertMemoryRecord(index);
    FCurrentIndex = index;
    AssignAutoIncValues(Buffer);
    WriteBufferToRecord(Buffer, index);
}

void TRxMemoryData::InternalDelete()
{
    if (FCurrentIndex < 0 || FCurrentIndex >= RecordListCount())
        return;
    // The identifier is read from the record, so its table entry is cleared before the erase frees
    // it. Entries are not removed, as that would shift the slots of later identifiers.
    FRecordsById[IdSlot(RecordAt(FCurrentIndex)->GetId())] = nullptr;
    FRecordList.erase(FRecordList.begin() + FCurrentIndex);
    // The cursor now stands on the record that followed. If the last was deleted it steps back:
    // removing index 2 of three leaves it at 1, and removing a sole record leaves -1.
    if (FCurrentIndex == RecordListCount())
        --FCurrentIndex;
    // Under a filter the cursor goes back to the nearest accepted record, or to -1 if there is
    // none.
    while (GetFiltered() && FCurrentIndex >= 0 && !AcceptRecord())
        --FCurrentIndex;
    if (FRecordList.empty())
        RestartRecordIds();
}

// ---- navigation and bookmarks ----

int TRxMemoryData::GetRecNo()
{
    CheckActive();
    UpdateCursorPos();
    // Numbers count from 1 over all stored records, including those a filter hides. A cursor
    // before the first record reports 1, or 0 when there are no records.
    return FCurrentIndex == -1 && RecordListCount() > 0 ? 1 : FCurrentIndex + 1;
}

void TRxMemoryData::SetRecNo(int Value)
{
    if (Value < 1 || Value > RecordListCount())
        return;
    // Moving under a pending edit would drop it.
    CheckBrowseMode();
    FCurrentIndex = Value - 1;
    Resync({});
}

bool TRxMemoryData::BookmarkValid(const TBookmark& Bookmark)
{
    int32_t id = 0;
    // Checks only that the identifier lies in the range handed out so far, without searching the
    // list; InternalGotoBookmark does the lookup.
    return FCursorOpen && IdOf(Bookmark, id) && id > INT32_MIN && id <= FLastRecordId;
}

int TRxMemoryData::BookmarkRecNo(const TBookmark& Bookmark)
{
    int32_t id = 0;
    const int index = FCursorOpen && IdOf(Bookmark, id) ? FindRecordById(id) : -1;
    return index < 0 ? -1 : index + 1;
}

int TRxMemoryData::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2)
{
    int32_t id1 = 0;
    int32_t id2 = 0;
    bool has1 = IdOf(Bookmark1, id1);
    bool has2 = IdOf(Bookmark2, id2);
    // A bookmark without a readable identifier sorts before one that has it, and two such are
    // equal. Otherwise the order is that of creation, not of position, so MoveRecord does not
    // change it.
    if (!has1 || !has2)
        return int(has1) - int(has2);
    return (id1 > id2) - (id1 < id2);
}

void TRxMemoryData::InternalGotoBookmark(const TBookmark& Bookmark)
{
    int32_t id = 0;
    int index = IdOf(Bookmark, id) ? FindRecordById(id) : -1;
    if (index < 0)
        return;
    int saved = FCurrentIndex;
    // AcceptRecord judges the record at FCurrentIndex, so the cursor moves first and goes back if
    // the filter hides the target.
    FCurrentIndex = index;
    if (GetFiltered() && !AcceptRecord())
        FCurrentIndex = saved;
}

// ---- filtering ----

void TRxMemoryData::SetFiltered(bool Value)
{
    if (!GetActive()) {
        TDataSet::SetFiltered(Value);
        return;
    }
    CheckBrowseMode();
    if (GetFiltered() == Value)
        return;
    // The new setting must be in place before First, which then fetches records under it.
    TDataSet::SetFiltered(Value);
    First();
}

void TRxMemoryData::SetOnFilterRecord(const TFilterRecordEvent& Value)
{
    if (!GetActive()) {
        TDataSet::SetOnFilterRecord(Value);
        return;
    }
    CheckBrowseMode();
    TDataSet::SetOnFilterRecord(Value);
    // The handler has no effect while filtering is off, so the cursor can stay where it is.
    if (GetFiltered())
        First();
}

// ---- blobs ----

std::unique_ptr<TStream> TRxMemoryData::CreateBlobStream(TField* Field, TBlobStreamMode Mode)
{
    auto* blob = ObjectAs<TBlobField>(Field);
    if (!blob)
        InvalidCastError();
    return std::make_unique<TMemBlobStream>(blob, Mode);
}

// Undoes what was written to the blob in the active buffer. An edit gets the stored record's value
// back; in other states, an insert among them, the blob becomes empty.
void TRxMemoryData::CloseBlob(TField* Field)
{
    TRecordBuffer* buffer = ActiveBuffer();
    // For a blob field the offset is its number among the blobs, the same in buffers and stored
    // records.
    int blob = Field->GetOffset();
    if (!buffer || !Field->IsBlob() || blob < 0 || blob >= int(buffer->Blobs.size()))
        return;
    bool editing = GetState() == dsEdit && FCurrentIndex >= 0 && FCurrentIndex < RecordListCount();
    buffer->Blobs[blob] = editing ? RecordAt(FCurrentIndex)->BlobValue(blob) : QByteArray();
}

QByteArray TRxMemoryData::BlobValueInBuffer(TField* Field, TRecordBuffer* Buffer) const
{
    int blob = Field->GetOffset();
    return blob >= 0 && blob < int(Buffer->Blobs.size()) ? Buffer->Blobs[blob] : QByteArray();
}

void TRxMemoryData::StoreBlobValueInBuffer(TField* Field, TRecordBuffer* Buffer,
                                           const QByteArray& Value)
{
    // Only the active buffer takes writes, as it is the one InternalPost copies to the record; a
    // value for another is dropped silently.
    if (Buffer != ActiveBuffer())
        return;
    if (GetState() == dsFilter)
        NotEditing(this);
    int blob = Field->GetOffset();
    if (blob >= 0 && blob < int(Buffer->Blobs.size()))
        Buffer->Blobs[blob] = Value;
}

QByteArray TRxMemoryData::StoredBlobValue(TField* Field) const
{
    int count = RecordListCount();
    int blob = Field->GetOffset();
    if (count == 0 || blob < 0 || blob >= BlobFieldCount())
        return QByteArray();
    // A cursor outside the list reads the nearest record, so -1 reads the first.
    return RecordAt(std::clamp(FCurrentIndex, 0, count - 1))->BlobValue(blob);
}
