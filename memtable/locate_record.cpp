/*
 * Finds a record by its key values by moving the dataset's own cursor. LocateRecord tries the
 * current record, then walks from the first, and CompareKeyFields judges a record by asking
 * CompareKeyField about its key fields in turn. The comparisons read the fields of whichever
 * record is current, so the cursor must stand on a record before it is tested.
 */
#include "memtable/locate_record.h"

#include "platform/rtl/collation.h"

namespace {
bool IsTextField(TField* Field)
{
    TFieldType type = Field->GetDataType();
    return type == ftString || type == ftFixedChar || type == ftWideString || type == ftGuid;
}

bool FindFromFirst(TDataSet* DataSet, const QList<TField*>& Fields, const Variant& KeyValues,
                   TLocateOptions Options)
{
    for (DataSet->First(); !DataSet->GetEof(); DataSet->Next())
        if (CompareKeyFields(Fields, KeyValues, Options))
            return true;
    return false;
}

void ReturnTo(TDataSet* DataSet, const TBookmark& Bookmark)
{
    if (DataSet->BookmarkValid(Bookmark))
        DataSet->GotoBookmark(Bookmark);
}
} // namespace

bool CompareKeyField(TField* Field, const Variant& Value, TLocateOptions Options)
{
    if (!IsTextField(Field))
        return VarCompareValue(Field->GetValue(), Value) == vrEqual;
    QString text = Field->GetAsString();
    QString key = VarToStr(Value);
    // With the key "Smi" a stored "Smith" is cut to "Smi" before the comparison, so a matching
    // beginning is enough.
    if (Options.Contains(loPartialKey))
        text.truncate(key.size());
    return Options.Contains(loCaseInsensitive) ? AnsiCompareText(text, key) == 0
                                               : AnsiCompareStr(text, key) == 0;
}

bool CompareKeyFields(const QList<TField*>& Fields, const Variant& KeyValues,
                      TLocateOptions Options)
{
    // A single field takes KeyValues whole; several take elements counted from the array's own low
    // bound, which need not be 0.
    if (Fields.size() == 1)
        return CompareKeyField(Fields[0], KeyValues, Options);
    for (int i = 0; i < Fields.size(); ++i)
        if (!CompareKeyField(Fields[i], KeyValues.Element(KeyValues.LowBound() + i), Options))
            return false;
    return true;
}

bool LocateRecord(TDataSet* DataSet, const QString& KeyFields, const Variant& KeyValues,
                  TLocateOptions Options)
{
    DataSet->CheckBrowseMode();
    if (DataSet->GetBof() && DataSet->GetEof())
        return false;
    QList<TField*> fields = DataSet->GetFieldList(KeyFields);
    // A match on the current record answers at once, without a bookmark or a cursor move.
    if (CompareKeyFields(fields, KeyValues, Options))
        return true;
    DataSet->DisableControls();
    TBookmark saved = DataSet->GetBookmark();
    bool found = false;
    try {
        found = FindFromFirst(DataSet, fields, KeyValues, Options);
        if (!found)
            ReturnTo(DataSet, saved);
    } catch (...) {
        // A second failure here must not skip EnableControls, which has to pair with
        // DisableControls on every way out.
        try {
            ReturnTo(DataSet, saved);
        } catch (...) {
            // The error that stopped the search is the one to report.
        }
        DataSet->EnableControls();
        throw;
    }
    DataSet->EnableControls();
    return found;
}
