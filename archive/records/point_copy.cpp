/*
 * Carries point settings through a memory dataset: one function fills it from bookmarked rows,
 * another appends its records as new points. Both go by the single table PointBufferFields, so a
 * setting added there is both copied and pasted. Both move the cursor of the points dataset and do
 * not put it back, with its controls disabled meanwhile.
 */
#include "archive/records/point_copy.h"

#include "memtable/memory_dataset.h"
#include "platform/db/ado_connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <algorithm>
#include <utility>

namespace archive {

namespace {

// The buffer's fields and the point fields they hold.
constexpr std::pair<const char*, const char*> PointBufferFields[] = {
    {"PPersentU", "PPersentU"},
    {"UA", "PPhaseUA"},
    {"UB", "PPhaseUB"},
    {"UC", "PPhaseUC"},
    {"PPersentI", "PPersentI"},
    {"IA", "PPhaseIA"},
    {"IB", "PPhaseIB"},
    {"IC", "PPhaseIC"},
    {"PKM", "PKM"},
    {"PLC", "PLC"},
    {"PTimeS", "PTimeS"},
    {"PMeasureMax", "PMeasureMax"},
    {"PMeasureMin", "PMeasureMin"},
    {"PCountMeasure", "PCountMeasure"},
    {"PFrequency", "PFrequency"},
};

TField* FieldOf(TDataSet* DataSet, const char* Name)
{
    return DataSet->FieldByName(QString::fromLatin1(Name));
}

void CopyPointToBuffer(TDataSet* Points, TDataSet* Buffer)
{
    Buffer->Append();
    for (const auto& [bufferField, pointField] : PointBufferFields)
        FieldOf(Buffer, bufferField)->SetValue(FieldOf(Points, pointField)->GetValue());
    Buffer->Post();
}

// The points dataset shows its rows again however the walk ends.
class TPointWalkScope {
public:
    explicit TPointWalkScope(TDataSet* Points) : FPoints(Points) { FPoints->DisableControls(); }
    ~TPointWalkScope() { FPoints->EnableControls(); }
    TPointWalkScope(const TPointWalkScope&) = delete;
    TPointWalkScope& operator=(const TPointWalkScope&) = delete;

private:
    TDataSet* FPoints;
};

} // namespace

void CopyPointsToBuffer(TDataSet* Points, const std::vector<TBookmark>& Rows, TRxMemoryData* Buffer)
{
    const TPointWalkScope scope(Points);
    // Each copy replaces the last one; with no rows chosen the buffer ends up empty.
    Buffer->ClearRecords();
    for (const TBookmark& row : Rows) {
        Points->GotoBookmark(row);
        CopyPointToBuffer(Points, Buffer);
    }
}

int LastPointNumber(TDataSet* Test, TDataSet* Points)
{
    // Zero is the floor, so a program without points starts at 1. With sensitivity number 3, creep
    // number 5 and points up to 4 the result is 5, and the first pasted point gets 6.
    int last = std::max(0, FieldOf(Test, "PSensitivityN")->GetAsInteger());
    last = std::max(last, FieldOf(Test, "PSamochodN")->GetAsInteger());
    for (Points->First(); !Points->GetEof(); Points->Next())
        last = std::max(last, FieldOf(Points, "PNumPoint1")->GetAsInteger());
    return last;
}

void PastePointsFromBuffer(TDataSet* Test, TDataSet* Points, TRxMemoryData* Buffer,
                           TADOConnection* Connection)
{
    const TPointWalkScope scope(Points);
    // Read once before anything is appended, as the search walks through all of Points; the loop
    // then counts on from it.
    int number = LastPointNumber(Test, Points);
    Connection->BeginTrans();
    try {
        for (Buffer->First(); !Buffer->GetEof(); Buffer->Next()) {
            Points->Append();
            // Set apart from the table's fields, because the buffer holds no point numbers.
            FieldOf(Points, "PNumPoint1")->SetAsInteger(++number);
            for (const auto& [bufferField, pointField] : PointBufferFields)
                FieldOf(Points, pointField)->SetValue(FieldOf(Buffer, bufferField)->GetValue());
            Points->Post();
        }
    } catch (...) {
        // The refused point goes; the points before it stay stored.
        Points->Cancel();
        Connection->CommitTrans();
        // Passed on after the commit, so the caller learns that the paste is incomplete.
        throw;
    }
    Connection->CommitTrans();
}

} // namespace archive
