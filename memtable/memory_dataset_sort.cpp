// TRxMemoryData: ordering the records by a list of fields.
#include "memtable/memory_dataset.h"

#include "memtable/memory_record.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"

#include <algorithm>
#include <typeinfo>

namespace {
QString KindName(TFieldKind Kind)
{
    switch (Kind) {
    case fkData:
        return QStringLiteral("Data");
    case fkCalculated:
        return QStringLiteral("Calculated");
    case fkLookup:
        return QStringLiteral("Lookup");
    case fkInternalCalc:
        return QStringLiteral("InternalCalc");
    case fkAggregate:
        return QStringLiteral("Aggregate");
    }
    return QString();
}
} // namespace

QList<TField*> TRxMemoryData::BuildSortFieldList(const QString& FieldNames) const
{
    QList<TField*> fields;
    int pos = 0;
    while (pos < FieldNames.size()) {
        TField* field = FieldByName(ExtractFieldName(FieldNames, pos));
        if (field->GetFieldKind() != fkData)
            DatabaseErrorFmt(SFieldTypeMismatch, {field->GetDisplayName(), KindName(fkData),
                                                  KindName(field->GetFieldKind())});
        if (!IsStoredType(field->GetDataType()))
            DatabaseErrorFmt(SFieldTypeMismatch, {field->GetDisplayName(), QStringLiteral("Stored"),
                                                  FieldTypeName(field->GetDataType())});
        fields.append(field);
    }
    return fields;
}

bool TRxMemoryData::GetIsIndexField(TField* Field)
{
    return FSortFieldList.contains(Field);
}

void TRxMemoryData::SortByFields(const QString& FieldNames, bool CaseInsensitive, bool Descending)
{
    // Resolved before anything changes, so a bad name leaves the previous sort in force.
    FSortFieldList = BuildSortFieldList(FieldNames);
    FSortCaseInsensitive = CaseInsensitive;
    FSortDescending = Descending;
    try {
        SortRecords();
    } catch (...) {
        FSortFieldList.clear();
        throw;
    }
}

int TRxMemoryData::CompareRecords(const TMemoryRecord* A, const TMemoryRecord* B)
{
    int sign = FSortDescending ? -1 : 1;
    for (TField* field : FSortFieldList) {
        int slot = FieldSlot(field);
        if (slot < 0)
            continue;
        bool hasA = FLayout.HasValue(A->DataBlock(), slot);
        bool hasB = FLayout.HasValue(B->DataBlock(), slot);
        int result = hasA && hasB ? FLayout.Compare(A->DataBlock(), B->DataBlock(), slot,
                                                    FSortCaseInsensitive)
                                  : int(hasA) - int(hasB);
        if (result != 0)
            return sign * result;
    }
    return sign * ((A->GetId() > B->GetId()) - (A->GetId() < B->GetId()));
}

std::vector<int> TRxMemoryData::OrderKeySlots() const
{
    // A descendant may order records its own way: only the dataset's own order may be cut short.
    std::vector<int> leading;
    if (typeid(*this) != typeid(TRxMemoryData))
        return leading;
    for (TField* field : FSortFieldList) {
        const int slot = FieldSlot(field);
        if (int(leading.size()) == SortKeyCount || slot < 0 || !FLayout.HasOrderKey(slot))
            break;
        leading.push_back(slot);
    }
    return leading;
}

void TRxMemoryData::SortRecords()
{
    if (!GetActive() || FRecordList.empty())
        return;
    // Reordering under a pending edit would drop it.
    CheckBrowseMode();
    UpdateCursorPos();
    int32_t current = FCurrentIndex >= 0 && FCurrentIndex < RecordListCount()
                          ? RecordAt(FCurrentIndex)->GetId()
                          : INT32_MIN;
    // The order is total (ties fall back on the identifier), so any correct sort gives the same
    // result. The list is rebuilt only once the order is known: a failure leaves it as it was.
    // The leading fields' numbers and the identifier beside each record keep most comparisons
    // inside this array instead of two scattered records; when they are all the sort fields,
    // every comparison does.
    const std::vector<int> keySlots = OrderKeySlots();
    const int keyCount = int(keySlots.size());
    const int count = RecordListCount();
    std::vector<TSortEntry> order(count);
    for (int i = 0; i < count; ++i) {
        TSortEntry& entry = order[i];
        const TMemoryRecord* record = RecordAt(i);
        entry.Index = i;
        entry.Id = record->GetId();
        const TDataBlock block = record->DataBlock();
        for (int k = 0; k < SortKeyCount; ++k) {
            entry.HasKeys[k] = k < keyCount && FLayout.HasValue(block, keySlots[k]);
            entry.Keys[k] = entry.HasKeys[k] ? FLayout.OrderKey(block, keySlots[k]) : 0;
        }
    }
    const bool keysDecide = keyCount == FSortFieldList.size();
    const int sign = FSortDescending ? -1 : 1;
    std::sort(order.begin(), order.end(), [&](const TSortEntry& A, const TSortEntry& B) {
        for (int k = 0; k < keyCount; ++k) {
            const bool hasA = A.HasKeys[k];
            const bool hasB = B.HasKeys[k];
            const int result = hasA && hasB ? (A.Keys[k] > B.Keys[k]) - (A.Keys[k] < B.Keys[k])
                                            : int(hasA) - int(hasB);
            if (result != 0)
                return sign * result < 0;
        }
        if (keysDecide)
            return sign * ((A.Id > B.Id) - (A.Id < B.Id)) < 0;
        return CompareRecords(RecordAt(A.Index), RecordAt(B.Index)) < 0;
    });
    std::vector<std::unique_ptr<TMemoryRecord>> sorted;
    sorted.reserve(count);
    for (const TSortEntry& entry : order)
        sorted.push_back(std::move(FRecordList[entry.Index]));
    FRecordList.swap(sorted);
    RenumberRecords();
    if (current != INT32_MIN)
        FCurrentIndex = FindRecordById(current);
    Resync({});
}
