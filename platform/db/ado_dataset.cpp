#include "platform/db/ado_dataset.h"

#include "platform/db/ado_connection.h"
#include "platform/db/data_source.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/db/detail/ado_values.h"
#include "platform/db/jet_sql.h"
#include "platform/db/sqlite_statement.h"
#include "platform/rtl/type_registry.h"

#include <QRegularExpression>
#include <algorithm>
#include <compare>
#include <cstring>
#include <sqlite3.h>
#include <tuple>

using namespace ado;

LT_BEGIN_CLASS(TCustomADODataSet, TDataSet)
    LT_PROPERTY(Connection, GetConnection, SetConnection)
    LT_PROPERTY_DEFAULT(CursorLocation, GetCursorLocation, SetCursorLocation, clUseClient)
    LT_PROPERTY_DEFAULT(CursorType, GetCursorType, SetCursorType, ctStatic)
    LT_PROPERTY_DEFAULT(LockType, GetLockType, SetLockType, ltOptimistic)
    LT_PROPERTY(DataSource, GetDataSource, SetDataSource)
    LT_PROPERTY(MasterFields, GetMasterFields, SetMasterFields)
    LT_PROPERTY(IndexFieldNames, GetIndexFieldNames, SetIndexFieldNames)
LT_END_CLASS
LT_BEGIN_CLASS(TADODataSet, TCustomADODataSet)
    LT_PROPERTY(CommandText, GetCommandText, SetCommandText)
LT_END_CLASS

namespace {

// A bookmark holds the row's index among the rows of one fetch and that fetch's generation:
// after the statement runs again the same index may name another record.
struct RowBookmarkParts {
    int32_t Row = -1;
    uint32_t Generation = 0;
};

// Written over the buffer's bookmark: one the buffer holds alone keeps its bytes, so a walk
// allocates nothing per record.
void SetRowBookmark(TBookmark& Bookmark, int Row, uint32_t Generation)
{
    const RowBookmarkParts parts{Row, Generation};
    Bookmark.resize(sizeof parts);
    std::memcpy(Bookmark.data(), &parts, sizeof parts);
}

RowBookmarkParts PartsOf(const TBookmark& Bookmark)
{
    RowBookmarkParts parts;
    if (Bookmark.size() == sizeof parts)
        std::memcpy(&parts, Bookmark.constData(), sizeof parts);
    return parts;
}

// The row a bookmark names in the rows of Generation's fetch; -1 for a bookmark of another one.
int BookmarkRow(const TBookmark& Bookmark, uint32_t Generation)
{
    const RowBookmarkParts parts = PartsOf(Bookmark);
    return parts.Generation == Generation ? parts.Row : -1;
}

// A record buffer of the static cursor. A record read while browsing leaves its values in the
// row store and each field reads its own from there: a walk that reads a few fields of each
// record copies nothing else. Whatever needs the values in Slots (an edit, a copy of the record)
// takes them there first.
struct TRowRecordBuffer : TRecordBuffer {
    // The row whose values Slots stands for; -1 when Slots holds the values itself.
    int StoreRow = -1;
};

TRowRecordBuffer* RowRecordBuffer(TRecordBuffer* Buffer)
{
    return static_cast<TRowRecordBuffer*>(Buffer);
}

// The field type (and text length) of a declared column type.
std::pair<TFieldType, int> DeclaredType(const QString& Declared)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\w+)\s*(?:\(\s*(\d+)\s*\))?)"));
    const QRegularExpressionMatch match = pattern.match(Declared);
    if (!match.hasMatch())
        return {ftUnknown, 0};
    const QString name = match.captured(1).toUpper();
    const int size = match.captured(2).toInt();
    static const std::pair<const char*, TFieldType> types[] = {
        {"INTEGER", ftInteger},    {"INT", ftInteger},     {"LONG", ftInteger},
        {"SMALLINT", ftSmallint},  {"SHORT", ftSmallint},  {"WORD", ftWord},
        {"BYTE", ftWord},          {"FLOAT", ftFloat},     {"REAL", ftFloat},
        {"DOUBLE", ftFloat},       {"CURRENCY", ftFloat},  {"NUMERIC", ftFloat},
        {"BOOLEAN", ftBoolean},    {"BIT", ftBoolean},     {"YESNO", ftBoolean},
        {"DATETIME", ftDateTime},  {"DATE", ftDateTime},   {"TIME", ftDateTime},
        {"VARCHAR", ftWideString}, {"CHAR", ftWideString}, {"NVARCHAR", ftWideString},
        {"TEXT", ftWideString},    {"MEMO", ftWideString},
    };
    for (const auto& [declared, type] : types)
        if (name == QLatin1String(declared))
            return {type, IsTextType(type) ? size : 0};
    return {ftUnknown, 0};
}

// The type of an expression column from the storage class of its first value.
TFieldType StorageType(const Variant& Value)
{
    switch (Value.VarType() & varTypeMask) {
    case varInt64:
    case varInteger:
        return ftInteger;
    case varDouble:
        return ftFloat;
    case varNull:
        return ftInteger;
    default:
        return ftWideString;
    }
}

} // namespace

// ---- construction, properties ----

TCustomADODataSet::TCustomADODataSet(TComponent* AOwner)
    : TDataSet(AOwner), FParameters(this), FMasterLink(this), FRecordset(this)
{
    FParameters.SetPropName(QStringLiteral("Parameters"));
    FMasterLink.SetOnMasterChange([this](TObject*) { MasterChanged(); });
    FMasterLink.SetOnMasterDisable([this](TObject*) { MasterDisabled(); });
}

TCustomADODataSet::~TCustomADODataSet()
{
    CloseOnDestroy();
    SetConnection(nullptr);
}

void TCustomADODataSet::SetConnection(TADOConnection* Value)
{
    if (Value == FConnection)
        return;
    CheckInactive();
    if (FConnection) {
        FConnection->DetachDataSet(this);
        FConnection->RemoveFreeNotification(this);
    }
    FConnection = Value;
    if (FConnection) {
        FConnection->AttachDataSet(this);
        FConnection->FreeNotification(this);
    }
}

void TCustomADODataSet::Notification(TComponent* AComponent, TOperation Operation)
{
    TDataSet::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FConnection)
        FConnection = nullptr;
}

void TCustomADODataSet::SetCommandText(const QString& Value)
{
    if (Value == FCommandText)
        return;
    Close();
    FCommandText = Value;
    StatementChanged();
}

void TCustomADODataSet::StatementChanged()
{
    try {
        FParameters.ParseSQL(TranslatedSql(StatementText()), true);
    } catch (const EDatabaseError&) {
        // A statement SQLite cannot run reports its fault when the dataset opens.
        FParameters.Clear();
    }
}

bool TCustomADODataSet::GetCanModify()
{
    return FLockType != ltReadOnly;
}

void TCustomADODataSet::SetDataSource(TDataSource* Value)
{
    if (Value && Value->IsLinkedTo(this))
        DatabaseError(QString::fromLatin1(SCircularDataLink), this);
    FMasterLink.SetDataSource(Value);
}

void TCustomADODataSet::SetMasterFields(const QString& Value)
{
    FMasterFields = Value;
    FMasterLink.SetFieldNames(Value);
}

void TCustomADODataSet::SetIndexFieldNames(const QString& Value)
{
    if (Value == FIndexFieldNames)
        return;
    FIndexFieldNames = Value;
    FIndexFields.clear();
    for (const QString& name : Value.split(u';', Qt::SkipEmptyParts))
        FIndexFields << name.trimmed();
    if (GetActive() && !FMasterFields.isEmpty())
        RequeryRows();
}

bool TCustomADODataSet::GetIsIndexField(TField* Field)
{
    for (const QString& name : FIndexFields)
        if (name.compare(Field->GetFieldName(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ---- running the statement ----

const QString& TCustomADODataSet::TranslatedSql(const QString& Jet)
{
    if (Jet != FTranslatedJet || FTranslatedJet.isNull()) {
        // A text that fails keeps nothing: it fails again at its open.
        FTranslatedSql = TranslateJetSql(Jet);
        FTranslatedJet = Jet;
    }
    return FTranslatedSql;
}

QString TCustomADODataSet::ExecutableSql(const QString& Jet, bool Detail)
{
    QString sql = FParameters.ParseSQL(TranslatedSql(Jet), false);
    if (!Detail)
        return sql;
    // The link column is compared in an outer query; SQLite folds it into the statement and
    // uses the column's index.
    QStringList conditions;
    for (int i = 0; i < FIndexFields.size(); ++i)
        conditions << QStringLiteral("%1 = ?%2")
                          .arg(Quoted(FIndexFields[i]))
                          .arg(FParameters.Count() + i + 1);
    return QStringLiteral("SELECT * FROM (%1) WHERE %2")
        .arg(sql, conditions.join(QStringLiteral(" AND ")));
}

void TCustomADODataSet::CheckConnection()
{
    if (!FConnection)
        DatabaseError(QStringLiteral("Missing Connection or ConnectionString"), this);
}

SqliteStatement& TCustomADODataSet::BoundQuery(bool Detail)
{
    CheckConnection();
    QuerySource source{StatementText(), Detail, Detail ? FIndexFieldNames : QString()};
    if (FQuery && source == FQuerySource) {
        FQuery->Reset();
    } else {
        QString sql = ExecutableSql(source.Jet, Detail);
        ReleaseQuery();
        // Taken out of the cache: a second dataset open on the same text prepares its own.
        FQuery = FConnection->TakeStatement(sql);
        FQuerySql = std::move(sql);
        FQuerySource = std::move(source);
    }
    for (int i = 0; i < FParameters.Count(); ++i)
        FQuery->Bind(i + 1, FParameters.Items(i)->GetValue());
    if (Detail)
        for (int i = 0; i < int(FMasterValues.size()); ++i)
            FQuery->Bind(FParameters.Count() + i + 1, FMasterValues[i]);
    return *FQuery;
}

void TCustomADODataSet::ReleaseQuery()
{
    if (FQuery && FConnection)
        FConnection->KeepStatement(FQuerySql, std::move(FQuery));
    FQuery.reset();
    FQuerySql.clear();
    FQuerySource = {};
}

void TCustomADODataSet::ReleaseStatements()
{
    ReleaseTarget();
    ReleaseQuery();
}

void TCustomADODataSet::ReadColumns(const SqliteStatement& Statement)
{
    ReleaseTarget();
    FColumns.clear();
    sqlite3* db = FConnection->Handle();
    for (int i = 0; i < Statement.ColumnCount(); ++i) {
        Column column;
        // A statement may name one column twice ("select T.A, T.A ..."): the later ones are
        // told apart as A_1, A_2...
        const QString name = Statement.ColumnName(i);
        column.Name = name;
        for (int n = 1; ColumnOf(column.Name) >= 0; ++n)
            column.Name = QStringLiteral("%1_%2").arg(name).arg(n);
        column.Table = Statement.ColumnTableName(i);
        column.Origin = Statement.ColumnOriginName(i);
        std::tie(column.Type, column.Size) = DeclaredType(Statement.ColumnDeclType(i));
        if (!column.Table.isEmpty() && IsRowIdColumn(db, column.Table, column.Origin))
            column.Type = ftAutoInc;
        FColumns.push_back(column);
    }
}

void TCustomADODataSet::FetchRows(SqliteStatement& Statement, bool HasRow)
{
    std::vector<TFieldType> types;
    for (const Column& column : FColumns)
        types.push_back(column.Type);
    FRows.Reset(types);
    const int columns = ColumnCount();
    for (bool more = HasRow; more; more = Statement.Step()) {
        const int row = FRows.AppendRow();
        for (int i = 0; i < columns; ++i)
            FetchCell(Statement, row, i);
    }
    FDeleted.assign(RowCount(), false);
    // Expression columns take the type of their first value.
    for (int c = 0; c < columns; ++c) {
        if (FColumns[c].Type != ftUnknown)
            continue;
        Variant first = Variant::Null();
        for (int r = 0; r < RowCount() && VarIsClear(first); ++r)
            first = FRows.Get(r, c);
        FColumns[c].Type = StorageType(first);
        for (int r = 0; r < RowCount(); ++r)
            FRows.Set(r, c, Converted(FRows.Get(r, c), FColumns[c].Type));
    }
}

void TCustomADODataSet::FetchCell(const SqliteStatement& Statement, int Row, int Column)
{
    // The usual cases as the database hands them over, without a Variant on the way; the
    // others as every reader of the file converts them.
    const TFieldType type = FColumns[Column].Type;
    const int storage = Statement.ColumnStorage(Column);
    if (type == ftWideString && storage != SQLITE_NULL)
        FRows.SetText(Row, Column, Statement.ColumnUtf8(Column));
    else if (storage == SQLITE_INTEGER &&
             (type == ftInteger || type == ftAutoInc || type == ftSmallint || type == ftWord))
        FRows.SetInteger(Row, Column, Statement.ColumnInt64(Column));
    else if ((storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) &&
             (type == ftFloat || type == ftDateTime))
        FRows.SetFloat(Row, Column, Statement.ColumnDouble(Column));
    else if ((storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) && type == ftBoolean)
        FRows.SetBoolean(Row, Column, Statement.ColumnDouble(Column) != 0);
    else
        FRows.Set(Row, Column, ColumnAs(Statement, Column, type));
}

void TCustomADODataSet::Fetch()
{
    const bool detail = !FMasterFields.isEmpty() && FMasterLink.GetDataSource();
    CheckConnection();
    FConnection->ReadWhole([&] {
        SqliteStatement& statement = BoundQuery(detail);
        // A kept statement answers the columns it was prepared with until its first step
        // prepares it again after a change of the schema (a column added since): the columns
        // are read after that step.
        const bool hasRow = statement.Step();
        if (FColumns.empty())
            ReadColumns(statement);
        FetchRows(statement, hasRow);
    });
    ++FFetchGeneration;
}

void TCustomADODataSet::MakeFieldDefs()
{
    TFieldDefs* defs = GetFieldDefs();
    defs->BeginUpdate();
    try {
        defs->Clear();
        for (const Column& column : FColumns) {
            TFieldDef* def = defs->Add(
                column.Name, column.Type == ftUnknown ? ftWideString : column.Type, column.Size);
            if (column.Table.isEmpty())
                def->SetAttributes(def->GetAttributes() | TFieldAttributes{faReadonly});
        }
    } catch (...) {
        // The definitions that failed must still be seen as changed, or the next open keeps
        // reading the ones cleared here.
        defs->EndUpdate();
        throw;
    }
    defs->EndUpdate();
}

void TCustomADODataSet::InternalInitFieldDefs()
{
    CheckConnection();
    // Prepared afresh: only a step would bring a kept statement's columns up to date.
    ReadColumns(SqliteStatement(FConnection->Handle(), ExecutableSql(StatementText(), false)));
    MakeFieldDefs();
    FColumns.clear();
}

void TCustomADODataSet::InternalOpen()
{
    FColumns.clear();
    if (GetDataSource() && FMasterFields.isEmpty()) {
        // The parameters named like the master's fields follow the master.
        QStringList names;
        if (TDataSet* master = GetDataSource()->GetDataSet())
            for (int i = 0; i < FParameters.Count(); ++i)
                if (master->FindField(FParameters.Items(i)->GetName()) ||
                    master->GetFieldDefs()->IndexOf(FParameters.Items(i)->GetName()) >= 0)
                    names << FParameters.Items(i)->GetName();
        FMasterLink.SetFieldNames(names.join(u';'));
    }
    FMasterValues.clear();
    for (TField* field : FMasterLink.GetFields())
        FMasterValues.push_back(field->GetValue());
    if (FMasterFields.isEmpty())
        for (int i = 0; i < int(FMasterValues.size()); ++i)
            FParameters.ParamByName(FMasterLink.GetFields()[i]->GetFieldName())
                ->SetValue(FMasterValues[i]);
    else if (FMasterValues.empty())
        FMasterValues.assign(FIndexFields.size(), Variant::Null());
    Fetch();
    MakeFieldDefs();
    if (GetDefaultFields())
        CreateFields();
    BindFields(true);
    SetBookmarkSize(sizeof(RowBookmarkParts));
    FRecordset.Reset();
    FCursorOpen = true;
    RebuildView();
    FCurrent = -1;
}

void TCustomADODataSet::InternalClose()
{
    BindFields(false);
    if (GetDefaultFields())
        DestroyFields();
    FCursorOpen = false;
    // Its statements go back to the connection before it can close.
    ReleaseStatements();
    FRows.Clear();
    FDeleted.clear();
    FView.clear();
    FViewIndex.clear();
    FCurrent = -1;
}

std::unique_ptr<TRecordBuffer> TCustomADODataSet::AllocRecordBuffer()
{
    auto buffer = std::make_unique<TRowRecordBuffer>();
    buffer->CalcSlots.resize(CalcFieldsSize());
    buffer->Slots.resize(GetFieldDefList()->Count());
    return buffer;
}

void TCustomADODataSet::InternalInitRecord(TRecordBuffer* Buffer)
{
    StandForRow(Buffer, -1);
    TDataSet::InternalInitRecord(Buffer);
}

void TCustomADODataSet::InternalEdit()
{
    TakeRowIntoSlots(ActiveBuffer());
}

void TCustomADODataSet::StandForRow(TRecordBuffer* Buffer, int Row)
{
    RowRecordBuffer(Buffer)->StoreRow = Row;
}

void TCustomADODataSet::TakeRowIntoSlots(TRecordBuffer* Buffer) const
{
    int& row = RowRecordBuffer(Buffer)->StoreRow;
    if (row < 0)
        return;
    FRows.ReadRow(row, Buffer->Slots);
    row = -1;
}

int TCustomADODataSet::ColumnOf(const QString& Name) const
{
    for (int i = 0; i < ColumnCount(); ++i)
        if (FColumns[i].Name.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---- records ----

TGetResult TCustomADODataSet::GetRecord(TRecordBuffer* Buffer, TGetMode GetMode, bool DoCheck)
{
    const TGetResult result = StepCursor(FCurrent, int(FView.size()), GetMode, DoCheck);
    if (result == grOK) {
        const int row = FView[FCurrent];
        StandForRow(Buffer, row);
        SetRowBookmark(Buffer->Bookmark, row, FFetchGeneration);
        Buffer->BookmarkFlag = bfCurrent;
        GetCalcFields(Buffer);
    }
    return result;
}

bool TCustomADODataSet::GetFieldData(TField* Field, Variant& Value)
{
    TRecordBuffer* buffer = Field->GetFieldNo() > 0 ? FieldBuffer() : nullptr;
    if (!buffer || RowRecordBuffer(buffer)->StoreRow < 0)
        return GetSlotFieldData(Field, Value);
    Value = FRows.Get(RowRecordBuffer(buffer)->StoreRow, Field->GetFieldNo() - 1);
    return !VarIsClear(Value);
}

void TCustomADODataSet::SetFieldData(TField* Field, const Variant& Value)
{
    if (Field->GetFieldNo() < 1) {
        TDataSet::SetFieldData(Field, Value);
        return;
    }
    // The new value of a read-only field may be set (an insert's key read back); a cleared value
    // is stored as Null.
    SetSlotFieldData(Field, VarIsClear(Value) ? Variant::Null() : Value, GetState() == dsNewValue);
}

bool TCustomADODataSet::GetCurrentRecord(TRecordBuffer* Buffer)
{
    if (IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != bfCurrent)
        return false;
    UpdateCursorPos();
    TakeRowIntoSlots(ActiveBuffer());
    Buffer->Slots = ActiveBuffer()->Slots;
    return true;
}

int TCustomADODataSet::GetRecordCount()
{
    CheckActive();
    return int(FView.size());
}

int TCustomADODataSet::GetRecNo()
{
    CheckActive();
    UpdateCursorPos();
    if (GetState() == dsInsert || FView.empty())
        return -1;
    return std::clamp(FCurrent, 0, int(FView.size()) - 1) + 1;
}

void TCustomADODataSet::SetRecNo(int Value)
{
    CheckBrowseMode();
    if (Value < 1 || Value > int(FView.size()))
        return;
    FCurrent = Value - 1;
    Resync({});
}

void TCustomADODataSet::InternalGotoBookmark(const TBookmark& Bookmark)
{
    const int row = BookmarkRow(Bookmark, FFetchGeneration);
    if (row >= 0 && row < int(FViewIndex.size()) && FViewIndex[row] >= 0)
        FCurrent = FViewIndex[row];
}

bool TCustomADODataSet::BookmarkValid(const TBookmark& Bookmark)
{
    const int row = BookmarkRow(Bookmark, FFetchGeneration);
    return FCursorOpen && row >= 0 && row < int(FViewIndex.size()) && FViewIndex[row] >= 0;
}

int TCustomADODataSet::BookmarkRecNo(const TBookmark& Bookmark)
{
    const int row = BookmarkRow(Bookmark, FFetchGeneration);
    return row >= 0 && row < int(FViewIndex.size()) && FViewIndex[row] >= 0 ? FViewIndex[row] + 1
                                                                            : -1;
}

int TCustomADODataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2)
{
    if (Bookmark1.isEmpty() || Bookmark2.isEmpty())
        return TDataSet::CompareBookmarks(Bookmark1, Bookmark2);
    const RowBookmarkParts a = PartsOf(Bookmark1);
    const RowBookmarkParts b = PartsOf(Bookmark2);
    const auto order = std::tie(a.Generation, a.Row) <=> std::tie(b.Generation, b.Row);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
