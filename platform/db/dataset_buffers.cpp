/*
 * Keeps a window of record buffers over a cursor. FBuffers holds FBufferCount + 1 entries: the
 * first FRecordCount are filled, and the one at index FRecordCount is a spare that the next read
 * goes into. A successful read moves the spare into the window by rotating pointers. FActiveRecord
 * is the selected row and FCurrentRecord the row the cursor stands on, or -1 if unknown; they can
 * differ, so UpdateCursorPos must run before work on the active record. Resync rebuilds the window
 * around the cursor.
 */
#include "platform/db/dataset.h"

#include "platform/db/data_source.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"

#include <algorithm>

namespace {
// More buffers than any screen shows rows.
constexpr int MaxBufferCount = 1024;
} // namespace

// The calculated slots are sized from FCalcFieldsSize, which BindFields counts, so fields must be
// bound before buffers are allocated.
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

// Only the counters are reset; the buffers stay allocated for reuse. The -1 matches no buffer, so
// the next SetCurrentRecord really moves the cursor.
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

// Shifts the entries in between by one. With A B C D, MoveBuffer(0, 3) gives B C D A and
// MoveBuffer(3, 0) gives D A B C.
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
    // A row being inserted has no record of its own. Insert gives it the bookmark of the record it
    // was put in front of, or bfBOF in an empty dataset, and Append marks it bfEOF.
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
    // Set last, so a move that throws does not claim the new position.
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
        // The cursor has to stand on the last buffered record, or gmNext would fetch the successor
        // of some other row.
        SetCurrentRecord(FRecordCount - 1);
        if (FState == dsInsert && FCurrentRecord == FActiveRecord &&
            GetBookmarkFlag(ActiveBuffer()) == bfCurrent)
            mode = gmCurrent;
    }
    if (GetRecord(Buffer(FRecordCount), mode, true) != grOK) {
        CursorPosChanged();
        return false;
    }
    // With three buffers holding A B C, reading D leaves B C D and A's buffer becomes the spare.
    // FActiveRecord is not changed, so it then denotes the following record; MoveBy relies on
    // this.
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
        // If the window grew, the active index moves down with its record. If it was full, the
        // last row has become the spare and the index now denotes the record before.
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
    // With Value 4 and row 6 active out of 10, three rows go from the top, row 6 becomes row 3,
    // and three more go from the bottom.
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
    // Fills below first, then above. Rows read above push the existing ones down, so the data
    // sources are told how far.
    if (FRecordCount < Value && IsCursorOpen() && FState != dsInsert) {
        GetNextRecords();
        AdjustFirstRecord(GetPriorRecords());
    }
}

void TDataSet::Resync(TResyncMode Mode)
{
    TRecordBuffer* spare = Buffer(FRecordCount);
    // rmExact insists on the record under the cursor and raises if it is gone. Otherwise the next
    // or the prior record will do, and the window is emptied when neither can be read.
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
    // The number of rows wanted above the record: 4 of 9 buffers with rmCenter, else as many as
    // before. It must be taken before ActivateBuffers resets FActiveRecord.
    int count = Mode.Contains(rmCenter) ? (FBufferCount - 1) / 2 : FActiveRecord;
    MoveBuffer(FRecordCount, 0);
    ActivateBuffers();
    try {
        while (count > 0 && GetPriorRecord())
            --count;
        GetNextRecords();
        // If the records ran out below, the remaining buffers are filled from above.
        GetPriorRecords();
    } catch (...) {
        DataEvent(deDataSetChange, 0);
        throw;
    }
    DataEvent(deDataSetChange, 0);
}
