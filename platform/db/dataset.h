#pragma once
// TDataSet: the record-buffer dataset. It keeps a window of record buffers (one per row a linked
// control shows, plus a spare), an active record among them, the state machine (browse, edit,
// insert...), the fields, and tells its data sources about every change. A descendant supplies the
// records by overriding the record-buffer operations below (GetRecord, InternalFirst...).
//
// Buffers hold typed slots (TRecordBuffer); a descendant allocates them and exchanges field values
// as Variants through GetFieldData/SetFieldData. Bookmarks are byte strings.
//
// What a descendant does: InternalOpen makes the default fields when GetDefaultFields() says so
// (CreateFields) and binds them (BindFields(true)); InternalClose unbinds them and destroys default
// fields; GetRecord moves its cursor with StepCursor, fills a buffer and ends with
// GetCalcFields(Buffer); GetFieldData/SetFieldData handle data fields and leave calculated ones
// (GetFieldNo() < 1) to the base; its destructor calls Close(), because the base's destructor can
// no longer reach the descendant's overrides.
// RecNo, RecordCount, SetRecNo and bookmarks should be answered directly: MoveBy jumps through
// SetRecNo on a sequenced dataset instead of reading every record on the way.
#include "platform/db/db_types.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TDataLink;
class TDataSource;

class TDataSet;
using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
using TDataSetErrorEvent =
    std::function<void(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action)>;
using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;

class TDataSet : public TComponent {
    LT_DECLARE_CLASS(TDataSet)
public:
    explicit TDataSet(TComponent* AOwner);
    // Closes the dataset and frees the fields it holds.
    ~TDataSet() override;

    // Opening and closing.
    bool GetActive() const { return FState != dsInactive && FState != dsOpening; }
    void SetActive(bool Value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState GetState() const { return FState; }
    void Loaded() override;

    // Navigation. Bof and Eof tell that a move hit the first or the last record.
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Returns how far the cursor moved.
    int MoveBy(int Distance);
    bool GetBof() const { return FBOF; }
    bool GetEof() const { return FEOF; }
    bool IsEmpty() const { return FActiveRecord >= FRecordCount; }
    void Refresh();

    // Records in the dataset (-1 when the descendant cannot tell) and the current one's number.
    virtual int GetRecordCount() { return -1; }
    virtual int GetRecNo() { return -1; }
    virtual void SetRecNo(int Value) { (void)Value; }
    // Whether RecNo and RecordCount describe the records as navigation sees them.
    virtual bool IsSequenced() { return true; }

    // Editing.
    void Append();
    void Insert();
    void Edit();
    virtual void Post();
    virtual void Cancel();
    void Delete();
    // Adds a whole record at once through InternalAddRecord: the fields take Values in order
    // (Unassigned leaves a field as OnNewRecord made it, Null clears it).
    void AppendRecord(std::initializer_list<Variant> Values) { AddRecord(Values, true); }
    void InsertRecord(std::initializer_list<Variant> Values) { AddRecord(Values, false); }
    // Ends a pending edit: posts it when modified, else cancels it.
    void CheckBrowseMode();
    // Asks the linked controls to write their pending values into the fields.
    void UpdateRecord();
    bool GetModified() const { return FModified; }
    virtual bool GetCanModify() { return true; }
    // The current record's data without calculated fields; false when there is none.
    virtual bool GetCurrentRecord(TRecordBuffer* Buffer)
    {
        (void)Buffer;
        return false;
    }

    // Bookmarks: the current record's (empty when there is none), going back to one.
    TBookmark GetBookmark();
    void GotoBookmark(const TBookmark& Bookmark);
    void FreeBookmark(TBookmark& Bookmark) { Bookmark.clear(); }
    virtual bool BookmarkValid(const TBookmark& Bookmark)
    {
        (void)Bookmark;
        return false;
    }
    // <0, 0 or >0 in the dataset's own order of bookmarks.
    virtual int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2);
    // The record number (as RecNo counts, in the order navigation shows the records) of the
    // record Bookmark names; -1 when the dataset cannot tell or does not show that record.
    virtual int BookmarkRecNo(const TBookmark& Bookmark)
    {
        (void)Bookmark;
        return -1;
    }
    // Changes whenever the dataset reads its records anew (a re-run statement, record
    // identifiers starting again), so that a holder of bookmarks can tell that they may now name
    // other records or none. Stays the same for a dataset whose bookmarks never outlive their
    // records.
    virtual uint32_t GetFetchGeneration() const { return 0; }

    // Linked controls. While disabled they hear nothing; enabling tells them once.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount != 0; }

    // Fields.
    TFields* GetFields() { return &FFields; }
    int GetFieldCount() const { return FFields.Count(); }
    TFieldDefs* GetFieldDefs() { return &FFieldDefs; }
    // Every definition, children included, by full name.
    TFieldDefList* GetFieldDefList();
    TField* FindField(const QString& FieldName) const { return FFields.FindField(FieldName); }
    TField* FieldByName(const QString& FieldName) const { return FFields.FieldByName(FieldName); }
    // The fields named in a ';'-separated list; a name that names no field raises "Field '%s'
    // not found".
    void GetFieldList(QList<TField*>& List, const QString& FieldNames) const;
    QList<TField*> GetFieldList(const QString& FieldNames) const;
    // One field's value, or a variant array with one element per name of a ';' list.
    Variant GetFieldValues(const QString& FieldNames) const;
    void SetFieldValues(const QString& FieldNames, const Variant& Value);
    // Whether the fields were made from the definitions when the dataset opened.
    bool GetDefaultFields() const { return FDefaultFields; }
    bool GetAutoCalcFields() const { return FAutoCalcFields; }
    void SetAutoCalcFields(bool Value) { FAutoCalcFields = Value; }
    bool GetObjectView() const { return FObjectView; }
    void SetObjectView(bool Value);
    // Whether Field belongs to the current index (the dataset's sort); false by default.
    virtual bool GetIsIndexField(TField* Field)
    {
        (void)Field;
        return false;
    }

    // Finding records. Locate moves to the first record whose key fields equal KeyValues (one
    // value, or a variant array for a ';' list); Lookup answers ResultFields' values of that
    // record and leaves the cursor where it was. Both walk the records with the controls disabled.
    virtual bool Locate(const QString& KeyFields, const Variant& KeyValues, TLocateOptions Options);
    virtual Variant Lookup(const QString& KeyFields, const Variant& KeyValues,
                           const QString& ResultFields);

    // Blobs: a stream over Field's value in the current record (nullptr when the dataset has
    // none); CloseBlob drops an abandoned blob edit.
    virtual std::unique_ptr<TStream> CreateBlobStream(TField* Field, TBlobStreamMode Mode);
    virtual void CloseBlob(TField* Field) { (void)Field; }

    // Filtering: the descendant applies OnFilterRecord (and Filter, when it reads expressions)
    // while Filtered is set.
    const QString& GetFilter() const { return FFilterText; }
    virtual void SetFilterText(const QString& Value);
    void SetFilter(const QString& Value) { SetFilterText(Value); }
    bool GetFiltered() const { return FFiltered; }
    virtual void SetFiltered(bool Value);
    const TFilterRecordEvent& GetOnFilterRecord() const { return FOnFilterRecord; }
    virtual void SetOnFilterRecord(const TFilterRecordEvent& Value);

    // Data sources: the ones showing this dataset, and the one this dataset reads from (a master).
    virtual TDataSource* GetDataSource() { return nullptr; }
    bool IsLinkedTo(TDataSource* DataSource);
    // Tells every data source (and through them every link) of an event. Info is the field for
    // field events, the distance for scroll events.
    virtual void DataEvent(TDataEvent Event, intptr_t Info);

    // Events.
#define LT_DATASET_EVENT(Name, Type)                                                               \
    const Type& Get##Name() const                                                                  \
    {                                                                                              \
        return F##Name;                                                                            \
    }                                                                                              \
    void Set##Name(Type Value)                                                                     \
    {                                                                                              \
        F##Name = std::move(Value);                                                                \
    }
    LT_DATASET_EVENT(BeforeOpen, TDataSetNotifyEvent)
    LT_DATASET_EVENT(AfterOpen, TDataSetNotifyEvent)
    LT_DATASET_EVENT(BeforeClose, TDataSetNotifyEvent)
    LT_DATASET_EVENT(AfterClose, TDataSetNotifyEvent)
    LT_DATASET_EVENT(BeforeInsert, TDataSetNotifyEvent)
    LT_DATASET_EVENT(AfterInsert, TDataSetNotifyEvent)
    LT_DATASET_EVENT(BeforeEdit, TDataSetNotifyEvent)
    LT_DATASET_EVENT(AfterEdit, TDataSetNotifyEvent)
    LT_DATASET_EVENT(BeforePost, TDataSetNotifyEvent)
    LT_DATASET_EVENT(AfterPost, TDataSetNotifyEvent)
    LT_DATASET_EVENT(BeforeCancel, TDataSetNotifyEvent)
    LT_DATASET_EVENT(AfterCancel, TDataSetNotifyEvent)
    LT_DATASET_EVENT(BeforeDelete, TDataSetNotifyEvent)
    LT_DATASET_EVENT(AfterDelete, TDataSetNotifyEvent)
    LT_DATASET_EVENT(BeforeScroll, TDataSetNotifyEvent)
    LT_DATASET_EVENT(AfterScroll, TDataSetNotifyEvent)
    LT_DATASET_EVENT(BeforeRefresh, TDataSetNotifyEvent)
    LT_DATASET_EVENT(AfterRefresh, TDataSetNotifyEvent)
    LT_DATASET_EVENT(OnCalcFields, TDataSetNotifyEvent)
    LT_DATASET_EVENT(OnNewRecord, TDataSetNotifyEvent)
    LT_DATASET_EVENT(OnPostError, TDataSetErrorEvent)
    LT_DATASET_EVENT(OnEditError, TDataSetErrorEvent)
    LT_DATASET_EVENT(OnDeleteError, TDataSetErrorEvent)
#undef LT_DATASET_EVENT

    // Field values of the current buffer: true when the field has a value, which goes to Value.
    // A descendant answers for its data fields; calculated and lookup fields live in the
    // buffer's CalcSlots (GetCalcFieldData).
    virtual bool GetFieldData(TField* Field, Variant& Value);
    // A data field's value where the current buffer keeps it, for a reader that only looks at it
    // (no copy of the value); nullptr where the dataset keeps none, and then GetFieldData answers.
    // Valid until the dataset moves or changes. It answers as GetFieldData does: a descendant
    // that changes one changes both.
    virtual const Variant* FieldDataInPlace(TField* Field)
    {
        (void)Field;
        return nullptr;
    }
    // Stores Value (Null or Unassigned: no value) into the current buffer.
    virtual void SetFieldData(TField* Field, const Variant& Value);

protected:
    // For a descendant's destructor, while its overrides still exist: closes the dataset
    // without its close events. Nothing may leave a destructor, so an error goes to the
    // application.
    void CloseOnDestroy();

    // The record-buffer operations a descendant overrides.
    // A new buffer with one CalcSlot per calculated field; descendants size Slots and Blobs.
    virtual std::unique_ptr<TRecordBuffer> AllocRecordBuffer();
    virtual void FreeRecordBuffer(std::unique_ptr<TRecordBuffer>& Buffer)
    {
        Buffer.reset();
    }
    // Reads the record at, after or before the cursor into Buffer and moves the cursor there.
    virtual TGetResult GetRecord(TRecordBuffer* Buffer, TGetMode GetMode, bool DoCheck) = 0;
    virtual int GetRecordSize()
    {
        return 0;
    }
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual void InternalInitFieldDefs() {}
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    virtual void InternalAddRecord(TRecordBuffer* Buffer, bool Append);
    virtual void InternalPost();
    virtual void InternalDelete() {}
    virtual void InternalEdit() {}
    virtual void InternalInsert() {}
    virtual void InternalCancel() {}
    virtual void InternalRefresh() {}
    virtual void InternalInitRecord(TRecordBuffer* Buffer);
    virtual void InternalSetToRecord(TRecordBuffer* Buffer);
    virtual void InternalGotoBookmark(const TBookmark& Bookmark)
    {
        (void)Bookmark;
    }
    // Called inside a catch block: hands the exception being handled to the application.
    virtual void InternalHandleException()
    {
        ApplicationHandleException(this);
    }
    virtual TBookmark GetBookmarkData(TRecordBuffer* Buffer)
    {
        return Buffer->Bookmark;
    }
    virtual void SetBookmarkData(TRecordBuffer* Buffer, const TBookmark& Data)
    {
        Buffer->Bookmark = Data;
    }
    virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer* Buffer)
    {
        return Buffer->BookmarkFlag;
    }
    virtual void SetBookmarkFlag(TRecordBuffer* Buffer, TBookmarkFlag Value)
    {
        Buffer->BookmarkFlag = Value;
    }
    virtual bool IsCursorOpen() = 0;
    // Empties the calculated slots.
    virtual void ClearCalcFields(TRecordBuffer* Buffer);
    // Prepares a new record: InternalInitRecord, no calculated values, flagged inserted.
    virtual void InitRecord(TRecordBuffer* Buffer);
    // InfoQuery: only the definitions are wanted (InternalInitFieldDefs), the cursor stays shut.
    virtual void OpenCursor(bool InfoQuery);
    virtual void CloseCursor();
    virtual void DoOnNewRecord();
    virtual void DoOnCalcFields();

    // Helpers for descendants.
    bool GetCalcFieldData(TRecordBuffer* Buffer, TField* Field, Variant& Value) const;
    void SetCalcFieldData(TRecordBuffer* Buffer, TField* Field, const Variant& Value);
    // Computes the lookup fields and runs OnCalcFields for Buffer in the calc-fields state.
    void GetCalcFields(TRecordBuffer* Buffer);
    // The cursor movement of GetRecord over a descendant's Count records, Current being the
    // cursor's index: gmCurrent checks the record there, gmNext and gmPrior step until Accept
    // (asked with Current on the candidate; none accepts all) takes a record, and stop at Count
    // or -1 past either end. A missing current record raises "No data found" when DoCheck is set.
    TGetResult StepCursor(int& Current, int Count, TGetMode GetMode, bool DoCheck,
                          const std::function<bool()>& Accept = {});
    // Makes the fields from the definitions; they belong to the dataset.
    void CreateFields();
    void DestroyFields();
    // Binds the fields to the definitions (numbers, calculated slots, blob numbers) or unbinds
    // them. A data field without a definition raises "Field '%s' not found".
    void BindFields(bool Binding);
    // Builds the definitions from the persistent fields (a dataset that has no cursor of its
    // own takes its layout from them).
    void InitFieldDefsFromFields();
    // Number of CalcSlots a buffer needs, and of blob fields.
    int CalcFieldsSize() const
    {
        return FCalcFieldsSize;
    }
    int BlobFieldCount() const
    {
        return FBlobFieldCount;
    }
    void SetBookmarkSize(int Value)
    {
        FBookmarkSize = Value;
    }
    int BookmarkSize() const
    {
        return FBookmarkSize;
    }

    // The buffer window.
    TRecordBuffer* ActiveBuffer() const
    {
        return FBuffers.empty() ? nullptr : Buffer(FActiveRecord);
    }
    TRecordBuffer* CalcBuffer() const
    {
        return FCalcBuffer;
    }
    TRecordBuffer* TempBuffer() const
    {
        return FBuffers.empty() ? nullptr : FBuffers.back().get();
    }
    // For a descendant that keeps data field N in Slots[N - 1]: the buffer those Slots are read
    // from and written to in the current state (none while browsing an empty dataset), and
    // GetFieldData over it (fields without a number go to TDataSet::GetFieldData).
    TRecordBuffer* FieldBuffer() const;
    bool GetSlotFieldData(TField* Field, Variant& Value);
    // Writes a data field's value into its slot: refused outside the editing states and, unless
    // ReadOnlyAllowed, into a read-only field; validated, then the field-change event.
    void SetSlotFieldData(TField* Field, const Variant& Value, bool ReadOnlyAllowed);
    TRecordBuffer* Buffer(int Index) const
    {
        return FBuffers.at(Index).get();
    }
    int BufferCount() const
    {
        return FBufferCount;
    }
    int ActiveRecord() const
    {
        return FActiveRecord;
    }
    int CurrentRecord() const
    {
        return FCurrentRecord;
    }
    // Re-reads the window around the cursor's record; rmExact raises "Record not found" when it
    // is gone, rmCenter puts it in the middle of the window.
    void Resync(TResyncMode Mode);
    // Puts the descendant's cursor on the active record.
    void UpdateCursorPos();
    // Tells that the descendant's cursor no longer stands on any buffered record.
    void CursorPosChanged()
    {
        FCurrentRecord = -1;
    }
    void ClearBuffers();
    void SetState(TDataSetState Value);
    // Switches the state for an internal read (filtering, calculating) without telling anyone.
    TDataSetState SetTempState(TDataSetState Value);
    void RestoreState(TDataSetState Value);
    // Asks OnFilterRecord (which must be set) about the record that FillTempBuffer puts into the
    // temporary buffer, in the filter state; the state comes back whatever the handler throws.
    bool FilterRecordAccepts(const std::function<void()>& FillTempBuffer);
    void SetModified(bool Value)
    {
        FModified = Value;
    }
    // The buffer size the linked controls need (1 without controls).
    void UpdateBufferCount();
    void SetBufferCount(int Value);

    void CheckActive();
    void CheckInactive();
    void CheckCanModify();
    // Raises "Field '%s' must have a value" for a required data field without one.
    void CheckRequiredFields();
    // Runs Operation; an EDatabaseError goes to ErrorEvent, which may retry, abort or fail.
    void CheckOperation(const std::function<void()>& Operation,
                        const TDataSetErrorEvent& ErrorEvent);

    void DoBeforeScroll()
    {
        Fire(FBeforeScroll);
    }
    void DoAfterScroll()
    {
        Fire(FAfterScroll);
    }

private:
    friend class TDataLink;
    friend class TDataSource;
    friend class TField;

    void Fire(const TDataSetNotifyEvent& Event);
    void OpenCursorComplete();
    void DoInternalOpen();
    bool GetNextRecord();
    bool GetPriorRecord();
    int GetNextRecords();
    int GetPriorRecords();
    void ActivateBuffers();
    void SetCurrentRecord(int Index);
    void MoveBuffer(int CurIndex, int NewIndex);
    void SetBufListSize(int Value);
    void AddRecord(std::initializer_list<Variant> Values, bool Append);
    // Lets the fields drop what belongs to the edit that ends (an abandoned blob).
    void FreeFieldBuffers();
    void BeginInsertAppend();
    void EndInsertAppend();
    bool JumpBy(int Distance, int& Moved);
    void CalculateFields(TRecordBuffer* Buffer);
    void AdjustFirstRecord(int Delta);
    void AddDataSource(TDataSource* DataSource);
    void RemoveDataSource(TDataSource* DataSource);
    void NotifySources(TDataEvent Event, intptr_t Info);
    bool RecordMatches(const QList<TField*>& Fields, const Variant& KeyValues,
                       TLocateOptions Options);

    TDataSetState FState = dsInactive;
    bool FBOF = true;
    bool FEOF = true;
    bool FModified = false;
    bool FDefaultFields = false;
    bool FInternalOpenComplete = false;
    bool FAutoCalcFields = true;
    bool FObjectView = false;
    bool FStreamedActive = false;
    bool FDestroying = false;
    bool FFiltered = false;
    QString FFilterText;
    TFilterRecordEvent FOnFilterRecord;

    std::vector<std::unique_ptr<TRecordBuffer>> FBuffers;
    int FBufferCount = 0;
    int FRecordCount = 0;
    int FActiveRecord = 0;
    int FCurrentRecord = -1;
    TRecordBuffer* FCalcBuffer = nullptr;
    int FBookmarkSize = 0;
    int FCalcFieldsSize = 0;
    int FBlobFieldCount = 0;

    int FDisableCount = 0;
    TDataSetState FDisableState = dsInactive;
    TDataEvent FEnableEvent = deDataSetChange;

    TFieldDefs FFieldDefs;
    TFieldDefList FFieldDefList;
    int FFieldDefListVersion = -1;
    TFields FFields;
    std::vector<TDataSource*> FDataSources;

    TDataSetNotifyEvent FBeforeOpen, FAfterOpen, FBeforeClose, FAfterClose, FBeforeInsert,
        FAfterInsert, FBeforeEdit, FAfterEdit, FBeforePost, FAfterPost, FBeforeCancel, FAfterCancel,
        FBeforeDelete, FAfterDelete, FBeforeScroll, FAfterScroll, FBeforeRefresh, FAfterRefresh,
        FOnCalcFields, FOnNewRecord;
    TDataSetErrorEvent FOnPostError, FOnEditError, FOnDeleteError;
};
