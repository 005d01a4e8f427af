// TRxMemoryData: finding a record by the values of its key fields.
#include "memtable/locate_record.h"
#include "memtable/memory_dataset.h"
#include "memtable/memory_record.h"

#include <algorithm>

bool TRxMemoryData::Locate(const QString& KeyFields, const Variant& KeyValues,
                           TLocateOptions Options)
{
    DoBeforeScroll();
    if (!LocateInRecords(KeyFields, KeyValues, Options))
        return false;
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
    return true;
}

bool TRxMemoryData::LocateInRecords(const QString& KeyFields, const Variant& KeyValues,
                                    TLocateOptions Options)
{
    CheckBrowseMode();
    if (GetBof() && GetEof())
        return false;
    const QList<TField*> fields = GetFieldList(KeyFields);
    const bool stored = std::all_of(fields.begin(), fields.end(), [this](TField* Field) {
        return Field->GetFieldKind() == fkData && FieldSlot(Field) >= 0;
    });
    if (!stored || GetFiltered())
        return LocateRecord(this, KeyFields, KeyValues, Options);
    if (CompareKeyFields(fields, KeyValues, Options))
        return true;
    const int index = FindKeysInRecords(fields, KeyValues, Options);
    if (index < 0)
        return false;
    ShowFoundRecord(index);
    return true;
}

int TRxMemoryData::FindKeysInRecords(const QList<TField*>& Fields, const Variant& KeyValues,
                                     TLocateOptions Options)
{
    std::vector<int> keyFieldSlots;
    for (TField* field : Fields)
        keyFieldSlots.push_back(FieldSlot(field));
    // The key fields read the temporary buffer while filtering, so each record lends it only its
    // keys and the fields compare as they do on the current record.
    TRecordBuffer* probe = TempBuffer();
    const TDataSetState saved = SetTempState(dsFilter);
    int found = -1;
    try {
        for (int i = 0; i < RecordListCount() && found < 0; ++i) {
            for (int slot : keyFieldSlots)
                probe->Slots[slot] = FLayout.Read(RecordAt(i)->DataBlock(), slot);
            if (CompareKeyFields(Fields, KeyValues, Options))
                found = i;
        }
    } catch (...) {
        RestoreState(saved);
        throw;
    }
    RestoreState(saved);
    return found;
}

void TRxMemoryData::ShowFoundRecord(int Index)
{
    // The found record ends at the bottom of the window, as it would after the steps of a walk.
    const int steps = std::min(Index, BufferCount() - 1);
    DisableControls();
    try {
        First();
        if (Index > steps)
            SetRecNo(Index - steps + 1);
        if (steps > 0)
            MoveBy(steps);
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}
