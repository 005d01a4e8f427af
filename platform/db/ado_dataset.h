#pragma once
// TCustomADODataSet: a dataset over one SQL statement of a TADOConnection with a static cursor.
// Opening reads every row into memory; navigation, Sort, Filter, RecNo and bookmarks work on that
// copy. Edits, inserts and deletes are written through to the database at once, by the key of
// the table being updated: the one table the columns come from, or the recordset's
// "Unique Table" for a join.
//
// A detail dataset follows a master through DataSource:
// - with MasterFields and IndexFieldNames, each move of the master re-runs the statement limited
//   to the rows whose index fields equal the master's fields (an indexed query, never a filter
//   over the whole table); a new detail row takes the master's values;
// - without MasterFields, the statement's parameters named like master fields take the master's
//   values and the statement is re-run.
//
// Field types follow the declared column types (INTEGER, SMALLINT, WORD, FLOAT, BOOLEAN stored as
// -1/0, DATETIME stored as a TDateTime number, VARCHAR(n) cut to n characters when written; the
// table's INTEGER PRIMARY KEY becomes an auto-increment field). Persistent fields, as a form
// resource declares them, take the place of the default ones.
#include "platform/db/ado_parameters.h"
#include "platform/db/data_link.h"
#include "platform/db/dataset.h"
#include "platform/db/detail/inserted_row_check.h"
#include "platform/db/filter_expression.h"
#include "platform/db/row_store.h"

#include <QHash>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TADOConnection;
class SqliteStatement;

enum TCursorLocation { clUseServer, clUseClient };
LT_REGISTER_ENUM(TCursorLocation, clUseServer, clUseClient);
enum TCursorType { ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic };
LT_REGISTER_ENUM(TCursorType, ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic);
enum TADOLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };
LT_REGISTER_ENUM(TADOLockType, ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic,
                 ltBatchOptimistic);

// "Update Resync" bits.
constexpr int adResyncNone = 0;
constexpr int adResyncAutoIncrement = 1;
constexpr int adResyncConflicts = 2;
constexpr int adResyncUpdates = 4;
constexpr int adResyncInserts = 8;
constexpr int adResyncAll = 15;

// The dynamic properties of an open recordset: "Update Resync" (what a posted change reads
// back: the auto-increment key, or with adResyncInserts/adResyncUpdates the whole row),
// "Unique Table" (the table that edits and deletes of a join act on) and "Resync Command" (a
// statement whose '?' takes the key of the unique table and which re-reads a changed row).
// Opening the dataset sets them back to their defaults (adResyncAutoIncrement, empty, empty).
class TADORecordset {
public:
    explicit TADORecordset(TDataSet* Owner) : FOwner(Owner) {}
    // Raise EDatabaseError for an unknown name and while the dataset is closed.
    Variant GetProperty(const QString& Name) const;
    void SetProperty(const QString& Name, const Variant& Value);

    int UpdateResync() const { return FUpdateResync; }
    const QString& UniqueTable() const { return FUniqueTable; }
    const QString& ResyncCommand() const { return FResyncCommand; }
    void Reset();

private:
    void CheckOpen() const;

    TDataSet* FOwner;
    int FUpdateResync = adResyncAutoIncrement;
    QString FUniqueTable;
    QString FResyncCommand;
};

class TCustomADODataSet : public TDataSet {
    LT_DECLARE_CLASS(TCustomADODataSet)
public:
    explicit TCustomADODataSet(TComponent* AOwner);
    ~TCustomADODataSet() override;

    TADOConnection* GetConnection() const { return FConnection; }
    void SetConnection(TADOConnection* Value);
    // The statement (Jet SQL). Setting it closes the dataset and remakes the parameters.
    const QString& GetCommandText() const { return FCommandText; }
    void SetCommandText(const QString& Value);
    TParameters* GetParameters() { return &FParameters; }
    TCursorLocation GetCursorLocation() const { return FCursorLocation; }
    void SetCursorLocation(TCursorLocation Value) { FCursorLocation = Value; }
    TCursorType GetCursorType() const { return FCursorType; }
    void SetCursorType(TCursorType Value) { FCursorType = Value; }
    TADOLockType GetLockType() const { return FLockType; }
    void SetLockType(TADOLockType Value) { FLockType = Value; }
    bool GetCanModify() override;

    // "PTip ASC", "A, B DESC": a stable sort of the rows, texts in the user's collation without
    // regard to case, empty values first; the current row stays current. Empty: load order.
    const QString& GetSort() const { return FSort; }
    void SetSort(const QString& Value);
    void SetFilterText(const QString& Value) override;
    void SetFiltered(bool Value) override;
    void SetOnFilterRecord(const TFilterRecordEvent& Value) override;

    TDataSource* GetDataSource() override { return FMasterLink.GetDataSource(); }
    void SetDataSource(TDataSource* Value);
    const QString& GetMasterFields() const { return FMasterFields; }
    void SetMasterFields(const QString& Value);
    const QString& GetIndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString& Value);

    TADORecordset* GetRecordset() { return &FRecordset; }
    // Runs the statement again and goes to the first row.
    void Requery();

    int GetRecordCount() override;
    int GetRecNo() override;
    void SetRecNo(int Value) override;
    bool IsSequenced() override { return true; }
    // A bookmark names a row of one fetch: after Requery, Refresh or a move of the master it is
    // invalid, going to it leaves the cursor where it is, and it equals no bookmark of the new
    // rows. Bookmarks of one fetch order by load order, whatever Sort says.
    bool BookmarkValid(const TBookmark& Bookmark) override;
    int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) override;
    int BookmarkRecNo(const TBookmark& Bookmark) override;
    uint32_t GetFetchGeneration() const override { return FFetchGeneration; }
    bool GetFieldData(TField* Field, Variant& Value) override;
    void SetFieldData(TField* Field, const Variant& Value) override;
    bool GetCurrentRecord(TRecordBuffer* Buffer) override;
    bool GetIsIndexField(TField* Field) override;

    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    // The statement the dataset runs (Jet SQL); TADOQuery and TADOTable make it their way.
    virtual QString StatementText() const { return FCommandText; }
    // Remakes the parameters from StatementText().
    void StatementChanged();

    std::unique_ptr<TRecordBuffer> AllocRecordBuffer() override;
    void InternalInitRecord(TRecordBuffer* Buffer) override;
    void InternalEdit() override;
    TGetResult GetRecord(TRecordBuffer* Buffer, TGetMode GetMode, bool DoCheck) override;
    void InternalOpen() override;
    void InternalClose() override;
    void InternalInitFieldDefs() override;
    void InternalFirst() override { FCurrent = -1; }
    void InternalLast() override { FCurrent = int(FView.size()); }
    void InternalPost() override;
    void InternalAddRecord(TRecordBuffer* Buffer, bool Append) override;
    void InternalDelete() override;
    void InternalRefresh() override;
    void InternalGotoBookmark(const TBookmark& Bookmark) override;
    bool IsCursorOpen() override { return FCursorOpen; }
    void DoOnNewRecord() override;

private:
    struct Column {
        QString Name;
        QString Table;  // the table the column reads, empty for an expression
        QString Origin; // its name in that table
        TFieldType Type = ftUnknown;
        int Size = 0; // declared length of a text column, 0 when unlimited
    };
    // Statements by the result columns they write.
    using StatementsByColumns = std::map<std::vector<int>, std::unique_ptr<SqliteStatement>>;
    // Where changes go: the table, its key column in the result, the result columns it holds;
    // and the statements that write and re-read its rows, each taken from the connection's cache
    // or prepared at its first use and kept while the dataset is open, so that a post only binds
    // and runs them; closing gives them back to the cache.
    struct UpdateTarget {
        QString UniqueTable; // the recordset's "Unique Table" it was made for
        QString Table;
        int KeyColumn = -1;
        std::vector<int> Columns;
        // What an insert leaves in Columns (by their position there) besides what it wrote.
        std::optional<TInsertedRowCheck> Inserted;
        StatementsByColumns Reads; // each reads its columns of the row with the key bound to ?1
        std::unique_ptr<SqliteStatement> DeleteRow;
        StatementsByColumns Updates;
        StatementsByColumns Inserts;
    };

    void CheckConnection();
    // Jet in SQLite's dialect: a text is translated once, when it is set, not again at each open.
    const QString& TranslatedSql(const QString& Jet);
    QString ExecutableSql(const QString& Jet, bool Detail);
    // The dataset's statement, reset and bound to the parameters (and to the master's values
    // for a detail): the one it holds when its text is the same, else the connection's.
    SqliteStatement& BoundQuery(bool Detail);
    // Gives the held statement back to the connection's cache.
    void ReleaseQuery();
    // Gives every statement it holds back to the connection's cache (the connection is about
    // to drop them).
    friend class TADOConnection;
    void ReleaseStatements();
    void ReadColumns(const SqliteStatement& Statement);
    // The rows from the one the statement stands on (none when HasRow is false) to its end.
    void FetchRows(SqliteStatement& Statement, bool HasRow);
    void FetchCell(const SqliteStatement& Statement, int Row, int Column);
    void Fetch();
    void MakeFieldDefs();
    int ColumnCount() const { return int(FColumns.size()); }
    int RowCount() const { return FRows.RowCount(); }
    int ColumnOf(const QString& Name) const;
    // A buffer read while browsing stands for its row of the store: its fields read their
    // values from there. TakeRowIntoSlots copies them into the buffer's Slots for an edit or a
    // copy of the record.
    static void StandForRow(TRecordBuffer* Buffer, int Row);
    void TakeRowIntoSlots(TRecordBuffer* Buffer) const;

    void RebuildView();
    bool RowAccepted(int Row);
    void SortView();
    // Re-reads the view and puts the cursor back on Row (or near where it was).
    void ReviewKeepingRow(int Row);
    int CurrentRow() const;

    // Made once for the columns read and the unique table; every post asks for it.
    UpdateTarget& Target();
    UpdateTarget MakeTarget();
    // Hands the target's statements to the connection's cache and forgets the target.
    void ReleaseTarget();
    SqliteStatement& UpdateStatement(UpdateTarget& Target, const std::vector<int>& Changed);
    SqliteStatement& InsertStatement(UpdateTarget& Target, const std::vector<int>& Columns);
    // Reads Columns of the row with the key bound to ?1.
    SqliteStatement& ReadStatement(UpdateTarget& Target, const std::vector<int>& Columns);
    // Column and value of a row as the file holds it after a post.
    using ResyncValues = std::vector<std::pair<int, Variant>>;
    int InsertRow(TRecordBuffer* Buffer, int Position);
    void UpdateRow(int Row, TRecordBuffer* Buffer);
    // What "Update Resync" reads back of the row with this key; Inserted: the values an insert
    // of the row wrote (by column, as StoredValue made them), null after an update.
    ResyncValues Resynchronize(const Variant& Key, UpdateTarget& Target,
                               const std::vector<Variant>* Inserted);
    // The row an insert wrote from Inserted as the file holds it: what the insert tells of it
    // without a read, and the rest read.
    ResyncValues ReadBackInserted(const Variant& Key, UpdateTarget& Target,
                                  const std::vector<Variant>& Inserted);
    // Reads the row with Key through Statement: its result column i into dataset column
    // Columns[i] (none for -1).
    ResyncValues ReadBack(SqliteStatement& Statement, const Variant& Key,
                          const std::vector<int>& Columns);
    void ApplyResync(int Row, const ResyncValues& Values);
    Variant StoredValue(int Index, const Variant& Value) const;

    void MasterChanged();
    void MasterDisabled();
    void RequeryRows();

    TADOConnection* FConnection = nullptr;
    QString FCommandText;
    TParameters FParameters;
    QString FTranslatedJet;
    QString FTranslatedSql;
    TCursorLocation FCursorLocation = clUseClient;
    TCursorType FCursorType = ctStatic;
    TADOLockType FLockType = ltOptimistic;
    QString FSort;
    std::optional<TFilterExpression> FFilterExpression;
    TMasterDataLink FMasterLink;
    QString FMasterFields;
    QString FIndexFieldNames;
    QStringList FIndexFields; // its names, trimmed: a new detail row asks for them
    std::vector<Variant> FMasterValues;
    TADORecordset FRecordset;

    std::vector<Column> FColumns;
    TRowStore FRows;
    std::vector<bool> FDeleted;  // per row
    std::vector<int> FView;      // the rows as navigation sees them
    std::vector<int> FViewIndex; // per row: its position in FView, -1 when not shown
    int FCurrent = -1;           // position in FView; -1 before the first, size after the last
    bool FCursorOpen = false;
    std::optional<UpdateTarget> FTarget;
    // The statement of the rows, held while the dataset is open, so that a move of the master
    // or a requery only binds and runs it again; closing gives it back to the connection's
    // cache for the next opening with the same text.
    std::unique_ptr<SqliteStatement> FQuery;
    QString FQuerySql; // the text FQuery was prepared from
    // What that text was made from: it is made again (the Jet text translated) only when one
    // of them has changed.
    struct QuerySource {
        QString Jet;
        bool Detail = false;
        QString IndexFieldNames;
        bool operator==(const QuerySource&) const = default;
    };
    QuerySource FQuerySource;
    // Counts the fetches; part of every bookmark.
    uint32_t FFetchGeneration = 0;
};

// A dataset over CommandText.
class TADODataSet : public TCustomADODataSet {
    LT_DECLARE_CLASS(TADODataSet)
public:
    explicit TADODataSet(TComponent* AOwner) : TCustomADODataSet(AOwner) {}
    ~TADODataSet() override { CloseOnDestroy(); }
};

// A dataset over every row of TableName.
class TADOTable : public TCustomADODataSet {
    LT_DECLARE_CLASS(TADOTable)
public:
    explicit TADOTable(TComponent* AOwner) : TCustomADODataSet(AOwner) {}
    ~TADOTable() override { CloseOnDestroy(); }
    const QString& GetTableName() const { return FTableName; }
    void SetTableName(const QString& Value);

protected:
    QString StatementText() const override;

private:
    QString FTableName;
};
