/*
 * Keeps three recordset settings that are read and written by name as variants. Both accessors
 * first demand an open owner dataset, then resolve the name to an enumerator and switch on it, so
 * a closed dataset is reported before an unknown name. Reset puts the three values back to their
 * defaults.
 */
#include "platform/db/ado_dataset.h"

#include "platform/db/db_error.h"

void TADORecordset::Reset()
{
    FUpdateResync = adResyncAutoIncrement;
    FUniqueTable.clear();
    FResyncCommand.clear();
}

void TADORecordset::CheckOpen() const
{
    if (!FOwner->GetActive())
        DatabaseError(QStringLiteral("Operation is not allowed when the object is closed"), FOwner);
}

namespace {
enum class RecordsetProperty { UpdateResync, UniqueTable, ResyncCommand };

// Matches without regard to case, so "unique table" finds UniqueTable; a name that matches none of
// the three raises with the name in the message.
RecordsetProperty PropertyByName(const QString& Name, TDataSet* Owner)
{
    if (Name.compare(QLatin1String("Update Resync"), Qt::CaseInsensitive) == 0)
        return RecordsetProperty::UpdateResync;
    if (Name.compare(QLatin1String("Unique Table"), Qt::CaseInsensitive) == 0)
        return RecordsetProperty::UniqueTable;
    if (Name.compare(QLatin1String("Resync Command"), Qt::CaseInsensitive) == 0)
        return RecordsetProperty::ResyncCommand;
    DatabaseError(QStringLiteral("Item cannot be found in the collection corresponding to the "
                                 "requested name or ordinal: '%1'")
                      .arg(Name),
                  Owner);
}
} // namespace

Variant TADORecordset::GetProperty(const QString& Name) const
{
    CheckOpen();
    switch (PropertyByName(Name, FOwner)) {
    case RecordsetProperty::UpdateResync:
        return FUpdateResync;
    case RecordsetProperty::UniqueTable:
        return FUniqueTable;
    case RecordsetProperty::ResyncCommand:
        return FResyncCommand;
    }
    // Each enumerator returns above; this line only gives the function a value on every path.
    return {};
}

void TADORecordset::SetProperty(const QString& Name, const Variant& Value)
{
    CheckOpen();
    switch (PropertyByName(Name, FOwner)) {
    case RecordsetProperty::UpdateResync:
        FUpdateResync = Value.AsInteger();
        break;
    case RecordsetProperty::UniqueTable:
        FUniqueTable = VarToStr(Value);
        break;
    case RecordsetProperty::ResyncCommand:
        FResyncCommand = VarToStr(Value);
        break;
    }
}
