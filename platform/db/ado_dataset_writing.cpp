/*
 * Writes posted, added and deleted rows to the SQLite table behind the dataset and keeps the
 * cached rows in step. Target() works out which table and key column to write and keeps the
 * prepared statements; UpdateRow and InsertRow then run the write, read the row back through
 * Resynchronize and commit, and just after that touch FRows, so a failed post leaves the cache as
 * it was. FRows, FDeleted and FViewIndex have one entry per row, while FView and FCurrent count
 * positions. The last part re-reads the whole row set for refresh, requery and master changes.
 */
#include "platform/db/ado_dataset.h"

#include "platform/db/ado_connection.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/db/detail/ado_values.h"
#include "platform/db/jet_sql.h"
#include "platform/db/sqlite_statement.h"

#include <algorithm>
#include <sqlite3.h>

using namespace ado;

namespace {

const char SRowNotFound[] =
    "Row cannot be located for updating. Some values may have been changed since it was last read";

// Whether an edit left a value as it was; values of kinds that do not compare differ.
bool SameValue(const Variant& A, const Variant& B)
{
    if (VarIsClear(A) || VarIsClear(B))
        return VarIsClear(A) && VarIsClear(B);
    try {
        return VarCompareValue(A, B) == vrEqual;
    } catch (const Exception&) {
        return false;
    }
}

// One post as one transaction: the write and the re-reading of the row see the same file, which
// is locked and committed once. Inside a transaction that is open already it adds nothing; left
// without Commit it takes the write back.
class TPostTransaction {
public:
    explicit TPostTransaction(TADOConnection* Connection)
    {
        // SQLite reports autocommit off while a transaction is open. Then both members stay null,
        // and Commit and the destructor do nothing.
        if (!sqlite3_get_autocommit(Connection->Handle()))
            return;
        TCachedStatement(Connection, QStringLiteral("BEGIN"))->Execute();
        FConnection = Connection;
        FDb = Connection->Handle();
    }
    ~TPostTransaction()
    {
        // This may run while an exception unwinds, so it calls SQLite directly, which cannot
        // throw, and ignores the result.
        if (FConnection)
            sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    TPostTransaction(const TPostTransaction&) = delete;
    TPostTransaction& operator=(const TPostTransaction&) = delete;

    void Commit()
    {
        if (!FConnection)
            return;
        TCachedStatement(FConnection, QStringLiteral("COMMIT"))->Execute();
        // Cleared after COMMIT has run: if that throws, the pointer is still set and the
        // destructor rolls back.
        FConnection = nullptr;
    }

private:
    // Set while this post's own transaction is open.
    TADOConnection* FConnection = nullptr;
    sqlite3* FDb = nullptr;
};

// One use of a statement the dataset keeps: when it ends the statement is reset, so that it
// holds no read of the file. Its bindings stay: every use binds all of them, and the connection
// clears them when the statement goes back to its cache.
class TStatementUse {
public:
    explicit TStatementUse(SqliteStatement& Statement) : FStatement(Statement) {}
    ~TStatementUse() { FStatement.Rewind(); }
    TStatementUse(const TStatementUse&) = delete;
    TStatementUse& operator=(const TStatementUse&) = delete;

    SqliteStatement* operator->() const { return &FStatement; }
    SqliteStatement& operator*() const { return FStatement; }

private:
    SqliteStatement& FStatement;
};

// The statement in Slot; when there is none yet, the connection's statement of MakeSql().
template <class TMakeSql>
SqliteStatement& KeptStatement(std::unique_ptr<SqliteStatement>& Slot, TADOConnection* Connection,
                               TMakeSql MakeSql)
{
    if (!Slot)
        Slot = Connection->TakeStatement(MakeSql());
    return *Slot;
}

// The statement that writes Columns; edits of ever other columns start the set afresh rather
// than keep a statement for each.
template <class TMakeSql>
SqliteStatement& KeptStatement(std::map<std::vector<int>, std::unique_ptr<SqliteStatement>>& Kept,
                               const std::vector<int>& Columns, TADOConnection* Connection,
                               TMakeSql MakeSql)
{
    constexpr size_t MaxKept = 32;
    // A 33rd column set empties the map and becomes its sole entry; a set already kept never
    // triggers this. Clearing destroys statements, so a reference got from the same map earlier
    // must no longer be in use.
    if (Kept.size() >= MaxKept && !Kept.contains(Columns))
        Kept.clear();
    return KeptStatement(Kept[Columns], Connection, MakeSql);
}

} // namespace

TCustomADODataSet::UpdateTarget& TCustomADODataSet::Target()
{
    // The target is kept between writes and made anew when the recordset names another unique
    // table. The old statements go back first, as they were written for the old table.
    if (!FTarget || FTarget->UniqueTable != FRecordset.UniqueTable()) {
        ReleaseTarget();
        FTarget = MakeTarget();
    }
    return *FTarget;
}

void TCustomADODataSet::ReleaseTarget()
{
    if (!FTarget)
        return;
    // The next opening over the same table and columns asks the connection for the same texts.
    const auto keep = [this](std::unique_ptr<SqliteStatement>& Statement) {
        if (!Statement || !FConnection)
            return;
        // The text is copied out first, because the statement is moved from in the call that needs
        // it.
        const QString sql = Statement->Sql();
        FConnection->KeepStatement(sql, std::move(Statement));
    };
    keep(FTarget->DeleteRow);
    for (auto& [columns, statement] : FTarget->Reads)
        keep(statement);
    for (auto& [columns, statement] : FTarget->Updates)
        keep(statement);
    for (auto& [columns, statement] : FTarget->Inserts)
        keep(statement);
    FTarget.reset();
}

TCustomADODataSet::UpdateTarget TCustomADODataSet::MakeTarget()
{
    UpdateTarget target;
    target.UniqueTable = FRecordset.UniqueTable();
    target.Table = target.UniqueTable;
    if (target.Table.isEmpty()) {
        // Without a unique table the columns must agree on one, ignoring case. Columns from
        // Orders, orders and an expression with no table give Orders; Orders and Customers
        // together are refused.
        for (const Column& column : FColumns) {
            if (column.Table.isEmpty())
                continue;
            if (target.Table.isEmpty())
                target.Table = column.Table;
            else if (target.Table.compare(column.Table, Qt::CaseInsensitive) != 0)
                DatabaseError(QStringLiteral("Insufficient base table information for updating "
                                             "or refreshing"),
                              this);
        }
    }
    if (target.Table.isEmpty())
        DatabaseError(QString::fromLatin1(SDataSetReadOnly), this);
    for (int i = 0; i < ColumnCount(); ++i) {
        if (FColumns[i].Table.compare(target.Table, Qt::CaseInsensitive) != 0)
            continue;
        // The key stays out of Columns, so updates never assign it; it serves to find the row.
        if (FColumns[i].Type == ftAutoInc)
            target.KeyColumn = i;
        else
            target.Columns.push_back(i);
    }
    if (target.KeyColumn < 0)
        DatabaseError(QStringLiteral("Insufficient key column information for updating or "
                                     "refreshing"),
                      this);
    // The origins follow the order of target.Columns, and ReadBackInserted relies on that when it
    // asks for a value by index.
    QStringList origins;
    for (int column : target.Columns)
        origins << FColumns[column].Origin;
    target.Inserted.emplace(FConnection->Handle(), target.Table, origins);
    return target;
}

// The same converted value is bound to the statement and put in the cache, so both agree. With
// Size 5, "Amsterdam" becomes "Amste"; a Size of 0 sets no limit, and clear values become null.
Variant TCustomADODataSet::StoredValue(int Index, const Variant& Value) const
{
    // A text is cut to the column's declared length, as the database would refuse it.
    const Column& column = FColumns[Index];
    if (VarIsClear(Value))
        return Variant::Null();
    if (IsTextType(column.Type) && column.Size > 0)
        return Value.AsString().left(column.Size);
    return Value;
}

SqliteStatement& TCustomADODataSet::UpdateStatement(UpdateTarget& Target,
                                                    const std::vector<int>& Changed)
{
    // Changed columns City and Zip with key Id give SET City = ?1, Zip = ?2 WHERE Id = ?3, names
    // quoted. UpdateRow binds in this order: the values, then the key.
    return KeptStatement(Target.Updates, Changed, FConnection, [&] {
        QStringList assignments;
        for (int column : Changed)
            assignments << QStringLiteral("%1 = ?%2")
                               .arg(Quoted(FColumns[column].Origin))
                               .arg(assignments.size() + 1);
        return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
            .arg(Quoted(Target.Table), assignments.join(QStringLiteral(", ")),
                 Quoted(FColumns[Target.KeyColumn].Origin))
            .arg(Changed.size() + 1);
    });
}

SqliteStatement& TCustomADODataSet::InsertStatement(UpdateTarget& Target,
                                                    const std::vector<int>& Columns)
{
    return KeptStatement(Target.Inserts, Columns, FConnection, [&] {
        // An insert with no values needs this form, since SQLite does not take an empty column
        // list.
        if (Columns.empty())
            return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quoted(Target.Table));
        QStringList names, markers;
        for (int column : Columns) {
            names << Quoted(FColumns[column].Origin);
            markers << QStringLiteral("?%1").arg(markers.size() + 1);
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(Quoted(Target.Table), names.join(QStringLiteral(", ")),
                 markers.join(QStringLiteral(", ")));
    });
}

SqliteStatement& TCustomADODataSet::ReadStatement(UpdateTarget& Target,
                                                  const std::vector<int>& Columns)
{
    // The key is the one parameter, bound by ReadBack, and the result columns come in the order of
    // Columns, which ReadBack also counts on.
    return KeptStatement(Target.Reads, Columns, FConnection, [&] {
        QStringList names;
        for (int column : Columns)
            names << Quoted(FColumns[column].Origin);
        return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(names.join(QStringLiteral(", ")), Quoted(Target.Table),
                 Quoted(FColumns[Target.KeyColumn].Origin));
    });
}

void TCustomADODataSet::UpdateRow(int Row, TRecordBuffer* Buffer)
{
    UpdateTarget& target = Target();
    std::vector<int> changed;
    // Just the columns whose value differs are written, so changes other programs made to the
    // remaining columns survive.
    for (int column : target.Columns) {
        const Variant& value = Buffer->Slots[column];
        if (!FRows.Holds(Row, column, value) && !SameValue(value, FRows.Get(Row, column)))
            changed.push_back(column);
    }
    // Taken from the cache and not from the buffer, so an edited key field cannot lead the update
    // to another row.
    const Variant key = FRows.Get(Row, target.KeyColumn);
    TPostTransaction transaction(FConnection);
    // With nothing changed there is no UPDATE, but Resynchronize still runs. The block ends the
    // statement's use before the COMMIT.
    if (!changed.empty()) {
        TStatementUse statement(UpdateStatement(target, changed));
        for (int i = 0; i < int(changed.size()); ++i)
            statement->Bind(i + 1, StoredValue(changed[i], Buffer->Slots[changed[i]]));
        statement->Bind(int(changed.size()) + 1, key);
        // Zero rows means the key is gone from the table; the exception skips Commit, so a
        // transaction opened here is rolled back.
        if (statement->Execute() == 0)
            DatabaseError(QString::fromLatin1(SRowNotFound), this);
    }
    const ResyncValues reread = Resynchronize(key, target, nullptr);
    transaction.Commit();
    for (int column : changed)
        FRows.Set(Row, column, StoredValue(column, Buffer->Slots[column]));
    // Applied last, so that values read back win over the ones just written.
    ApplyResync(Row, reread);
}

int TCustomADODataSet::InsertRow(TRecordBuffer* Buffer, int Position)
{
    UpdateTarget& target = Target();
    // The values as the file is to keep them, made once for the insert, its check and the row.
    std::vector<Variant> stored(ColumnCount());
    for (int column = 0; column < ColumnCount(); ++column)
        stored[column] = StoredValue(column, Buffer->Slots[column]);
    std::vector<int> columns;
    columns.reserve(target.Columns.size() + 1);
    // Empty columns are left out of the INSERT, so that the table's own defaults apply; the key is
    // included just when the buffer brings one.
    for (int column : target.Columns)
        if (!VarIsClear(Buffer->Slots[column]))
            columns.push_back(column);
    if (!VarIsClear(Buffer->Slots[target.KeyColumn]))
        columns.push_back(target.KeyColumn);
    TPostTransaction transaction(FConnection);
    {
        // Asked before InsertStatement, which adds the entry and would make the answer false every
        // time.
        const bool newStatement = !target.Inserts.contains(columns);
        TStatementUse statement(InsertStatement(target, columns));
        for (int i = 0; i < int(columns.size()); ++i)
            statement->Bind(i + 1, stored[columns[i]]);
        statement->Execute();
        target.Inserted->FollowSchema(FConnection->Handle(), statement->Handle(), newStatement);
    }
    // The cache always learns the new key: later edits of the row find it by that key.
    const Variant key = IntegerVariant(sqlite3_last_insert_rowid(FConnection->Handle()));
    const ResyncValues reread = Resynchronize(key, target, &stored);
    transaction.Commit();

    // Each cell is written once: the key, what was read back, and the rest as it was written.
    const int row = FRows.AppendRow();
    std::vector<bool> known(ColumnCount(), false);
    FRows.Set(row, target.KeyColumn, key);
    known[target.KeyColumn] = true;
    for (const auto& [column, value] : reread) {
        FRows.Set(row, column, value);
        known[column] = true;
    }
    for (int column = 0; column < ColumnCount(); ++column)
        if (!known[column])
            FRows.Set(row, column, stored[column]);
    // FDeleted and FViewIndex grow with FRows. Row 3 inserted at position 1 of {0, 1, 2} gives {0,
    // 3, 1, 2}, and rows 1 and 2 move to positions 2 and 3. Sort and filter are not applied here,
    // so the row stays where it was put until the next RebuildView.
    FDeleted.push_back(false);
    FView.insert(FView.begin() + Position, row);
    FViewIndex.push_back(Position);
    for (int i = Position + 1; i < int(FView.size()); ++i)
        FViewIndex[FView[i]] = i;
    return row;
}

TCustomADODataSet::ResyncValues
TCustomADODataSet::Resynchronize(const Variant& Key, UpdateTarget& Target,
                                 const std::vector<Variant>* Inserted)
{
    // A resync command's result columns are found by name.
    if (!FRecordset.ResyncCommand().isEmpty()) {
        TCachedStatement statement(FConnection, TranslateJetSql(FRecordset.ResyncCommand()));
        std::vector<int> columns;
        // Result columns the dataset does not have get a negative number here, and ReadBack skips
        // them.
        for (int i = 0; i < statement->ColumnCount(); ++i)
            columns.push_back(ColumnOf(statement->ColumnName(i)));
        return ReadBack(*statement, Key, columns);
    }
    // Reached just when there is no resync command, so the flags do not limit that command. An
    // empty result leaves the cache with the values as written.
    if (!(FRecordset.UpdateResync() & (Inserted ? adResyncInserts : adResyncUpdates)) ||
        Target.Columns.empty())
        return {};
    if (Inserted)
        return ReadBackInserted(Key, Target, *Inserted);
    TStatementUse statement(ReadStatement(Target, Target.Columns));
    return ReadBack(*statement, Key, Target.Columns);
}

TCustomADODataSet::ResyncValues
TCustomADODataSet::ReadBackInserted(const Variant& Key, UpdateTarget& Target,
                                    const std::vector<Variant>& Inserted)
{
    // Nobody else writes the new row before the post's transaction ends: what the insert tells
    // of it needs no read.
    ResyncValues values;
    values.reserve(Target.Columns.size());
    std::vector<int> unknown;
    // The index i counts in Target.Columns, column in the dataset. If the insert can tell columns
    // 1 and 4 of {1, 2, 4}, the SELECT asks for 2 alone.
    for (int i = 0; i < int(Target.Columns.size()); ++i) {
        const int column = Target.Columns[i];
        if (std::optional<Variant> value =
                Target.Inserted->ReadBack(i, Inserted[column], FColumns[column].Type))
            values.emplace_back(column, std::move(*value));
        else
            unknown.push_back(column);
    }
    if (unknown.empty())
        return values;
    TStatementUse statement(ReadStatement(Target, unknown));
    ResyncValues read = ReadBack(*statement, Key, unknown);
    values.insert(values.end(), std::make_move_iterator(read.begin()),
                  std::make_move_iterator(read.end()));
    return values;
}

TCustomADODataSet::ResyncValues TCustomADODataSet::ReadBack(SqliteStatement& Statement,
                                                            const Variant& Key,
                                                            const std::vector<int>& Columns)
{
    Statement.Bind(1, Key);
    ResyncValues values;
    // No row found is not an error here: the result stays empty and the caller keeps what it
    // wrote.
    if (!Statement.Step())
        return values;
    values.reserve(Columns.size());
    for (int i = 0; i < int(Columns.size()); ++i)
        if (Columns[i] >= 0)
            values.emplace_back(Columns[i], ColumnAs(Statement, i, FColumns[Columns[i]].Type));
    return values;
}

void TCustomADODataSet::ApplyResync(int Row, const ResyncValues& Values)
{
    for (const auto& [column, value] : Values)
        FRows.Set(Row, column, value);
}

void TCustomADODataSet::InternalPost()
{
    TDataSet::InternalPost();
    if (GetState() == dsEdit) {
        UpdateRow(CurrentRow(), ActiveBuffer());
        return;
    }
    // A record flagged bfEOF goes to the end, others to the current position. In an empty view
    // FCurrent may be -1, which the clamp turns into 0.
    const bool append = GetBookmarkFlag(ActiveBuffer()) == bfEOF;
    const int position = append ? int(FView.size()) : std::clamp(FCurrent, 0, int(FView.size()));
    InsertRow(ActiveBuffer(), position);
    FCurrent = position;
}

void TCustomADODataSet::InternalAddRecord(TRecordBuffer* Buffer, bool Append)
{
    const int position = Append ? int(FView.size()) : std::clamp(FCurrent, 0, int(FView.size()));
    InsertRow(Buffer, position);
    FCurrent = position;
}

void TCustomADODataSet::InternalDelete()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    UpdateTarget& target = Target();
    TStatementUse statement(KeptStatement(target.DeleteRow, FConnection, [&] {
        return QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
            .arg(Quoted(target.Table), Quoted(FColumns[target.KeyColumn].Origin));
    }));
    statement->Bind(1, FRows.Get(row, target.KeyColumn));
    // A row another program deleted meanwhile is gone as asked.
    statement->Execute();
    // The row is marked and not removed from FRows, so other row numbers stay valid. Deleting
    // position 1 of {4, 7, 9} leaves {4, 9} with FCurrent on 9; deleting position 2 moves it back
    // to 1, and deleting the sole row gives -1.
    FDeleted[row] = true;
    FView.erase(FView.begin() + FCurrent);
    FViewIndex[row] = -1;
    for (int i = FCurrent; i < int(FView.size()); ++i)
        FViewIndex[FView[i]] = i;
    if (FCurrent >= int(FView.size()))
        FCurrent = int(FView.size()) - 1;
}

void TCustomADODataSet::DoOnNewRecord()
{
    // Link fields are filled before the base call, so that whatever it runs finds them set. Null
    // master values are skipped, and the loop stops at the shorter list.
    if (!FMasterFields.isEmpty()) {
        for (int i = 0; i < FIndexFields.size() && i < int(FMasterValues.size()); ++i)
            if (!VarIsClear(FMasterValues[i]))
                FieldByName(FIndexFields[i])->SetValue(FMasterValues[i]);
    }
    TDataSet::DoOnNewRecord();
}

// ---- re-reading ----

void TCustomADODataSet::InternalRefresh()
{
    const int row = CurrentRow();
    int keyColumn = -1;
    for (int i = 0; i < ColumnCount(); ++i)
        if (FColumns[i].Type == ftAutoInc)
            keyColumn = i;
    // The key finds the record again after Fetch. Without one, or when the record is gone, the
    // cursor stays at its old position, cut to the view: position 5 in a view of 4 becomes 3, and
    // an empty view gives -1.
    const Variant key = row >= 0 && keyColumn >= 0 ? FRows.Get(row, keyColumn) : Variant();
    const int position = FCurrent;
    Fetch();
    RebuildView();
    FCurrent = std::min(position, int(FView.size()) - 1);
    if (VarIsClear(key))
        return;
    for (int i = 0; i < int(FView.size()); ++i) {
        if (FRows.Get(FView[i], keyColumn) == key) {
            FCurrent = i;
            break;
        }
    }
}

void TCustomADODataSet::RequeryRows()
{
    CheckBrowseMode();
    Fetch();
    RebuildView();
    First();
}

void TCustomADODataSet::Requery()
{
    CheckActive();
    RequeryRows();
}

void TCustomADODataSet::MasterChanged()
{
    std::vector<Variant> values;
    for (TField* field : FMasterLink.GetFields())
        values.push_back(field->GetValue());
    // Equal values end it here, so moving between master records with the same link values costs
    // no fetch.
    if (values == FMasterValues)
        return;
    FMasterValues = std::move(values);
    // With no master fields set, the link works through parameters named like the master's fields;
    // ParamByName throws if one is missing.
    if (FMasterFields.isEmpty())
        for (int i = 0; i < int(FMasterValues.size()); ++i)
            FParameters.ParamByName(FMasterLink.GetFields()[i]->GetFieldName())
                ->SetValue(FMasterValues[i]);
    if (GetActive())
        RequeryRows();
}

void TCustomADODataSet::MasterDisabled()
{
    // One null per index field; DoOnNewRecord skips nulls, so new records then get no link values.
    if (!FMasterFields.isEmpty())
        FMasterValues.assign(FIndexFields.size(), Variant::Null());
    if (GetActive())
        RequeryRows();
}
