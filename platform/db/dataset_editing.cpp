/*
 * Takes the dataset through inserting, editing, posting, cancelling and deleting. A new record is
 * a blank buffer placed in the window, and the state then goes to dsInsert, or to dsEdit for an
 * existing record. Post, Cancel, AddRecord and Delete end alike: free the field buffers, return to
 * dsBrowse, and Resync the window. CheckOperation runs the storage step with the cursor on the
 * active record and lets an error handler choose to retry. CheckBrowseMode settles a pending edit
 * before another operation begins.
 */
#include "platform/db/dataset.h"

#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/db/message_texts.h"

#include <algorithm>

// Repeats the operation until it succeeds or the error leaves the loop. The action starts as
// daFail, so without a handler the error is rethrown; daAbort goes through Abort(), and other
// actions try again. The cursor is repositioned on each attempt.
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

// CheckBrowseMode comes first because it may post or cancel the current edit. An exception from
// FBeforeInsert stops the insert before a buffer is touched.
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
        // Uses the new row's bookmark to put the cursor back where the insert began, so it must
        // run while that row is still in the window. Resync then drops the row.
        UpdateCursorPos();
        FreeFieldBuffers();
        SetState(dsBrowse);
        Resync({});
        throw;
    }
    // Cleared after FOnNewRecord, so default values set there do not count as changes and
    // CheckBrowseMode cancels an untouched insert instead of posting it.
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
    // Taken before the move, because afterwards the active buffer is the blank one.
    TBookmark current = GetBookmark();
    // The spare takes the active row's place: A B C with B active becomes A, new, B, C. In a full
    // window the last row drops out and its buffer becomes the spare.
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
    // The new row is flagged bfEOF, so SetCurrentRecord goes to the end and the last stored
    // records are read above it. Each one read raises FActiveRecord, which keeps the new row
    // active.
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
        // An empty value leaves the field as FOnNewRecord set it but still uses up a position: {1,
        // Variant(), 3} sets fields 0 and 2.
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

// Blanks the contents but keeps the number of slots, which field access indexes by field number.
// The buffer may have held another record, so its old bookmark must go too.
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

// Outside the write modes UpdateRecord raises, so posting while browsing is an error. If the store
// fails, the state is still dsEdit or dsInsert and the entered values remain.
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
            // Focus moves before the raise, and the check stops at the first missing value.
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
    // An inserted row has not been stored, so there is nothing to cancel below; Resync discards
    // its buffer.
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
    // A record in dsEdit is deleted without posting its changes first. Resync may then settle on
    // the next or prior record.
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
        // Listeners get to write their values before FModified is read; otherwise a late change
        // could be cancelled.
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
