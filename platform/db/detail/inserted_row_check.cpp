#include "platform/db/detail/inserted_row_check.h"

#include "platform/db/detail/ado_values.h"
#include "platform/db/sqlite_statement.h"

#include <cmath>
#include <sqlite3.h>

using namespace ado;

namespace {

// A number as a column of numbers gives it back: a real without a fraction may be kept as an
// integer, which loses the sign of a zero; NaN is kept as Null, which only a read shows.
std::optional<double> StoredNumber(const Variant& Value)
{
    if (!Value.IsInteger() && Value.VarType() != varDouble && Value.VarType() != varDate)
        return std::nullopt;
    const double number = Value.AsDouble();
    if (std::isnan(number))
        return std::nullopt;
    return number == 0 ? 0.0 : number;
}

} // namespace

TInsertedRowCheck::TInsertedRowCheck(sqlite3* Db, const QString& Table, const QStringList& Origins)
    : FTable(Table), FOrigins(Origins)
{
    Read(Db);
}

void TInsertedRowCheck::Read(sqlite3* Db)
{
    FTriggered = HasTriggers(Db, FTable);
    FColumns.assign(FOrigins.size(), TColumnFacts{});
    SqliteStatement columns(Db, QStringLiteral("SELECT name, type, dflt_value IS NOT NULL OR "
                                               "hidden >= 2 FROM pragma_table_xinfo(?1)"));
    columns.Bind(1, FTable);
    while (columns.Step()) {
        const QString name = columns.ColumnText(0);
        for (int i = 0; i < FOrigins.size(); ++i)
            if (FOrigins[i].compare(name, Qt::CaseInsensitive) == 0)
                FColumns[i] = {AffinityOf(columns.ColumnText(1)), columns.ColumnInt64(2) != 0};
    }
}

void TInsertedRowCheck::FollowSchema(sqlite3* Db, sqlite3_stmt* Insert, bool New)
{
    // A statement is prepared again after a change to the schema of any database of the
    // connection, a temporary trigger's included.
    const bool prepared = sqlite3_stmt_status(Insert, SQLITE_STMTSTATUS_REPREPARE, 1) > 0;
    if (New || prepared)
        Read(Db);
}

std::optional<Variant> TInsertedRowCheck::ReadBack(int Index, const Variant& Value,
                                                   TFieldType Type) const
{
    const TColumnFacts& column = FColumns[Index];
    if (FTriggered)
        return std::nullopt;
    if (VarIsClear(Value))
        return column.Filled ? std::nullopt : std::optional<Variant>(Variant::Null());
    if (column.Affinity == TAffinity::Text)
        return ado::IsTextType(Type) && Value.VarType() == varString &&
                       QStringView(Value.AsString()).isValidUtf16()
                   ? std::optional<Variant>(Value)
                   : std::nullopt;
    if (column.Affinity == TAffinity::Blob)
        return std::nullopt;
    switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        if (Value.IsInteger())
            return IntegerVariant(Value.AsInt64());
        return std::nullopt;
    case ftBoolean:
        if (Value.VarType() == varBoolean)
            return Value;
        return std::nullopt;
    case ftFloat:
        if (const std::optional<double> number = StoredNumber(Value))
            return Variant(*number);
        return std::nullopt;
    case ftDateTime:
        if (const std::optional<double> number = StoredNumber(Value))
            return Variant::FromDateTime(*number);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

TInsertedRowCheck::TAffinity TInsertedRowCheck::AffinityOf(const QString& Declared)
{
    const QString type = Declared.toUpper();
    if (type.contains(QLatin1String("INT")))
        return TAffinity::Integer;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")))
        return TAffinity::Text;
    if (type.isEmpty() || type.contains(QLatin1String("BLOB")))
        return TAffinity::Blob;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")))
        return TAffinity::Real;
    return TAffinity::Numeric;
}

bool TInsertedRowCheck::HasTriggers(sqlite3* Db, const QString& Table)
{
    // A name without a schema may stand for a table of any attached database: a trigger on a
    // table of that name in any of them counts.
    SqliteStatement databases(Db, QStringLiteral("SELECT name FROM pragma_database_list"));
    while (databases.Step()) {
        SqliteStatement triggers(Db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = "
                                                    "'trigger' AND tbl_name = ?1 COLLATE NOCASE")
                                         .arg(Quoted(databases.ColumnText(0))));
        triggers.Bind(1, Table);
        if (triggers.Step())
            return true;
    }
    return false;
}
