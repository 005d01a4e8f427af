#include "platform/db/ado_dataset.h"

#include "platform/db/ado_connection.h"
#include "platform/db/data_source.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/db/jet_sql.h"
#include "platform/db/sqlite_statement.h"
#include "platform/rtl/collation.h"
#include "platform/rtl/type_registry.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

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
LT_BEGIN_CLASS(TADOTable, TCustomADODataSet)
    LT_PROPERTY(TableName, GetTableName, SetTableName)
LT_END_CLASS

namespace {

const char SRowNotFound[] =
    "Row cannot be located for updating. Some values may have been changed since it was last read";

TBookmark RowBookmark(int Row)
{
    return TBookmark(reinterpret_cast<const char*>(&Row), sizeof Row);
}

int BookmarkRow(const TBookmark& Bookmark)
{
    int row = -1;
    if (Bookmark.size() == sizeof row)
        std::memcpy(&row, Bookmark.constData(), sizeof row);
    return row;
}

QString Quoted(const QString& Name)
{
    return u'[' + Name + u']';
}

bool IsTextType(TFieldType Type)
{
    return Type == ftWideString || Type == ftString;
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

Variant IntegerVariant(qint64 Value)
{
    return Value == qint64(int(Value)) ? Variant(int(Value)) : Variant(Value);
}

// A raw value converted to what a field of Type holds; a value that does not convert stays
// raw, so nothing read is lost.
Variant Converted(const Variant& Raw, TFieldType Type)
{
    if (VarIsClear(Raw))
        return Variant::Null();
    try {
        switch (Type) {
        case ftInteger:
        case ftSmallint:
        case ftWord:
        case ftAutoInc:
            return IntegerVariant(Raw.AsInt64());
        case ftFloat:
            return Raw.AsDouble();
        case ftBoolean:
            return Raw.AsDouble() != 0;
        case ftDateTime:
            return Variant::FromDateTime(Raw.AsDouble());
        case ftWideString:
            return VarToStr(Raw);
        default:
            return Raw;
        }
    } catch (const EVariantError&) {
        return Raw;
    }
}

} // namespace

// ---- TADORecordset ----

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
        FParameters.ParseSQL(TranslateJetSql(StatementText()), true);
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
    if (GetActive() && !FMasterFields.isEmpty())
        RequeryRows();
}

bool TCustomADODataSet::GetIsIndexField(TField* Field)
{
    for (const QString& name : FIndexFieldNames.split(u';', Qt::SkipEmptyParts))
        if (name.trimmed().compare(Field->GetFieldName(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ---- running the statement ----

QString TCustomADODataSet::ExecutableSql(const QString& Jet, bool Detail)
{
    QString sql = FParameters.ParseSQL(TranslateJetSql(Jet), false);
    if (!Detail)
        return sql;
    // The link column is compared in an outer query; SQLite folds it into the statement and
    // uses the column's index.
    QStringList conditions;
    const QStringList names = FIndexFieldNames.split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < names.size(); ++i)
        conditions << QStringLiteral("%1 = ?%2")
                          .arg(Quoted(names[i].trimmed()))
                          .arg(FParameters.Count() + i + 1);
    return QStringLiteral("SELECT * FROM (%1) WHERE %2")
        .arg(sql, conditions.join(QStringLiteral(" AND ")));
}

std::unique_ptr<SqliteStatement> TCustomADODataSet::Prepare(bool Detail)
{
    if (!FConnection)
        DatabaseError(QStringLiteral("Missing Connection or ConnectionString"), this);
    auto statement = std::make_unique<SqliteStatement>(FConnection->Handle(),
                                                       ExecutableSql(StatementText(), Detail));
    for (int i = 0; i < FParameters.Count(); ++i)
        statement->Bind(i + 1, FParameters.Items(i)->GetValue());
    if (Detail)
        for (int i = 0; i < int(FMasterValues.size()); ++i)
            statement->Bind(FParameters.Count() + i + 1, FMasterValues[i]);
    return statement;
}

void TCustomADODataSet::ReadColumns(const SqliteStatement& Statement)
{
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

Variant TCustomADODataSet::ReadValue(const SqliteStatement& Statement, int Column) const
{
    const int storage = Statement.ColumnStorage(Column);
    if (storage == SQLITE_NULL)
        return Variant::Null();
    const bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    switch (FColumns[Column].Type) {
    case ftInteger:
    case ftSmallint:
    case ftWord:
    case ftAutoInc:
        if (storage == SQLITE_INTEGER)
            return IntegerVariant(Statement.ColumnInt64(Column));
        break;
    case ftFloat:
        if (number)
            return Statement.ColumnDouble(Column);
        break;
    case ftBoolean:
        if (number)
            return Statement.ColumnDouble(Column) != 0;
        break;
    case ftDateTime:
        if (number)
            return Variant::FromDateTime(Statement.ColumnDouble(Column));
        break;
    case ftWideString:
        return Statement.ColumnText(Column);
    default:
        return Statement.ColumnValue(Column);
    }
    return Converted(Statement.ColumnValue(Column), FColumns[Column].Type);
}

void TCustomADODataSet::FetchRows(SqliteStatement& Statement)
{
    std::vector<TFieldType> types;
    for (const Column& column : FColumns)
        types.push_back(column.Type);
    FRows.Reset(types);
    const int columns = ColumnCount();
    while (Statement.Step()) {
        const int row = FRows.AppendRow();
        for (int i = 0; i < columns; ++i)
            FRows.Set(row, i, ReadValue(Statement, i));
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

void TCustomADODataSet::Fetch()
{
    const bool detail = !FMasterFields.isEmpty() && FMasterLink.GetDataSource();
    std::unique_ptr<SqliteStatement> statement = Prepare(detail);
    if (FColumns.empty())
        ReadColumns(*statement);
    FetchRows(*statement);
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
    std::unique_ptr<SqliteStatement> statement = Prepare(false);
    ReadColumns(*statement);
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
        FMasterValues.assign(FIndexFieldNames.split(u';', Qt::SkipEmptyParts).size(),
                             Variant::Null());
    Fetch();
    MakeFieldDefs();
    if (GetDefaultFields())
        CreateFields();
    BindFields(true);
    SetBookmarkSize(sizeof(int));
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
    FRows.Clear();
    FDeleted.clear();
    FView.clear();
    FViewIndex.clear();
    FCurrent = -1;
}

std::unique_ptr<TRecordBuffer> TCustomADODataSet::AllocRecordBuffer()
{
    std::unique_ptr<TRecordBuffer> buffer = TDataSet::AllocRecordBuffer();
    buffer->Slots.resize(GetFieldDefList()->Count());
    return buffer;
}

int TCustomADODataSet::ColumnOf(const QString& Name) const
{
    for (int i = 0; i < ColumnCount(); ++i)
        if (FColumns[i].Name.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---- the view: filter and sort ----

bool TCustomADODataSet::RowAccepted(int Row)
{
    if (FDeleted[Row])
        return false;
    if (!GetFiltered())
        return true;
    if (FFilterExpression &&
        !FFilterExpression->Evaluate([this, Row](int c) { return FRows.Get(Row, c); }))
        return false;
    if (!GetOnFilterRecord())
        return true;
    TDataSetState saved = SetTempState(dsFilter);
    FRows.ReadRow(Row, TempBuffer()->Slots);
    bool accept = true;
    try {
        GetOnFilterRecord()(this, accept);
    } catch (...) {
        RestoreState(saved);
        throw;
    }
    RestoreState(saved);
    return accept;
}

void TCustomADODataSet::RebuildView()
{
    if (GetFiltered() && !FFilterExpression && !GetFilter().trimmed().isEmpty())
        FFilterExpression.emplace(GetFilter(),
                                  [this](const QString& Name) { return ColumnOf(Name); });
    FView.clear();
    for (int row = 0; row < RowCount(); ++row)
        if (RowAccepted(row))
            FView.push_back(row);
    SortView();
    FViewIndex.assign(RowCount(), -1);
    for (int i = 0; i < int(FView.size()); ++i)
        FViewIndex[FView[i]] = i;
}

void TCustomADODataSet::SortView()
{
    struct Key {
        int Column;
        bool Descending;
        bool Text;
    };
    std::vector<Key> keys;
    for (const QString& part : FSort.split(u',', Qt::SkipEmptyParts)) {
        QStringList words = part.simplified().split(u' ');
        if (words.isEmpty() || words[0].isEmpty())
            continue;
        QString name = words[0];
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        const int column = ColumnOf(name);
        if (column < 0)
            DatabaseErrorFmt(SFieldNotFound, {name}, this);
        const bool descending =
            words.size() > 1 && words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        keys.push_back({column, descending, IsTextType(FColumns[column].Type)});
    }
    if (keys.empty())
        return;
    std::stable_sort(FView.begin(), FView.end(), [&](int a, int b) {
        for (const Key& key : keys) {
            const Variant x = FRows.Get(a, key.Column);
            const Variant y = FRows.Get(b, key.Column);
            int order = key.Text && !VarIsClear(x) && !VarIsClear(y)
                            ? AnsiCompareText(x.AsString(), y.AsString())
                            : CompareVariantsNullsFirst(x, y);
            if (order != 0)
                return key.Descending ? order > 0 : order < 0;
        }
        return false;
    });
}

int TCustomADODataSet::CurrentRow() const
{
    return FCurrent >= 0 && FCurrent < int(FView.size()) ? FView[FCurrent] : -1;
}

void TCustomADODataSet::ReviewKeepingRow(int Row)
{
    RebuildView();
    if (Row >= 0 && FViewIndex[Row] >= 0)
        FCurrent = FViewIndex[Row];
    else
        FCurrent = FView.empty() ? -1 : 0;
    Resync({});
}

void TCustomADODataSet::SetSort(const QString& Value)
{
    if (!GetActive()) {
        FSort = Value;
        return;
    }
    CheckBrowseMode();
    UpdateCursorPos();
    const int row = CurrentRow();
    const QString old = FSort;
    FSort = Value;
    try {
        ReviewKeepingRow(row);
    } catch (...) {
        FSort = old;
        RebuildView();
        throw;
    }
}

void TCustomADODataSet::SetFilterText(const QString& Value)
{
    if (!GetActive()) {
        FFilterExpression.reset();
        TDataSet::SetFilterText(Value);
        return;
    }
    CheckBrowseMode();
    // Compiled first: a bad expression leaves the filter as it was.
    std::optional<TFilterExpression> expression;
    if (!Value.trimmed().isEmpty())
        expression.emplace(Value, [this](const QString& Name) { return ColumnOf(Name); });
    FFilterExpression = std::move(expression);
    TDataSet::SetFilterText(Value);
    if (GetFiltered()) {
        RebuildView();
        First();
    }
}

void TCustomADODataSet::SetFiltered(bool Value)
{
    if (!GetActive() || Value == GetFiltered()) {
        TDataSet::SetFiltered(Value);
        return;
    }
    CheckBrowseMode();
    TDataSet::SetFiltered(Value);
    RebuildView();
    First();
}

void TCustomADODataSet::SetOnFilterRecord(const TFilterRecordEvent& Value)
{
    TDataSet::SetOnFilterRecord(Value);
    if (GetActive() && GetFiltered()) {
        CheckBrowseMode();
        RebuildView();
        First();
    }
}

// ---- records ----

TGetResult TCustomADODataSet::GetRecord(TRecordBuffer* Buffer, TGetMode GetMode, bool DoCheck)
{
    const TGetResult result = StepCursor(FCurrent, int(FView.size()), GetMode, DoCheck);
    if (result == grOK) {
        const int row = FView[FCurrent];
        FRows.ReadRow(row, Buffer->Slots);
        Buffer->Bookmark = RowBookmark(row);
        Buffer->BookmarkFlag = bfCurrent;
        GetCalcFields(Buffer);
    }
    return result;
}

bool TCustomADODataSet::GetFieldData(TField* Field, Variant& Value)
{
    return GetSlotFieldData(Field, Value);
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
    const int row = BookmarkRow(Bookmark);
    if (row >= 0 && row < int(FViewIndex.size()) && FViewIndex[row] >= 0)
        FCurrent = FViewIndex[row];
}

bool TCustomADODataSet::BookmarkValid(const TBookmark& Bookmark)
{
    const int row = BookmarkRow(Bookmark);
    return FCursorOpen && row >= 0 && row < int(FViewIndex.size()) && FViewIndex[row] >= 0;
}

int TCustomADODataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2)
{
    if (Bookmark1.isEmpty() || Bookmark2.isEmpty())
        return TDataSet::CompareBookmarks(Bookmark1, Bookmark2);
    const int a = BookmarkRow(Bookmark1);
    const int b = BookmarkRow(Bookmark2);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// ---- writing through ----

TCustomADODataSet::UpdateTarget TCustomADODataSet::Target()
{
    UpdateTarget target;
    target.Table = FRecordset.UniqueTable();
    if (target.Table.isEmpty()) {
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
        if (FColumns[i].Type == ftAutoInc)
            target.KeyColumn = i;
        else
            target.Columns.push_back(i);
    }
    if (target.KeyColumn < 0)
        DatabaseError(QStringLiteral("Insufficient key column information for updating or "
                                     "refreshing"),
                      this);
    return target;
}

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

void TCustomADODataSet::UpdateRow(int Row, TRecordBuffer* Buffer)
{
    const UpdateTarget target = Target();
    QStringList assignments;
    std::vector<int> changed;
    for (int column : target.Columns) {
        if (SameValue(Buffer->Slots[column], FRows.Get(Row, column)))
            continue;
        changed.push_back(column);
        assignments
            << QStringLiteral("%1 = ?%2").arg(Quoted(FColumns[column].Origin)).arg(changed.size());
    }
    if (!changed.empty()) {
        SqliteStatement statement(FConnection->Handle(),
                                  QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                                      .arg(Quoted(target.Table),
                                           assignments.join(QStringLiteral(", ")),
                                           Quoted(FColumns[target.KeyColumn].Origin))
                                      .arg(changed.size() + 1));
        for (int i = 0; i < int(changed.size()); ++i)
            statement.Bind(i + 1, StoredValue(changed[i], Buffer->Slots[changed[i]]));
        statement.Bind(int(changed.size()) + 1, FRows.Get(Row, target.KeyColumn));
        if (statement.Execute() == 0)
            DatabaseError(QString::fromLatin1(SRowNotFound), this);
        for (int column : changed)
            FRows.Set(Row, column, StoredValue(column, Buffer->Slots[column]));
    }
    Resynchronize(Row, target, false);
}

int TCustomADODataSet::InsertRow(TRecordBuffer* Buffer, int Position)
{
    const UpdateTarget target = Target();
    std::vector<int> columns;
    for (int column : target.Columns)
        if (!VarIsClear(Buffer->Slots[column]))
            columns.push_back(column);
    if (!VarIsClear(Buffer->Slots[target.KeyColumn]))
        columns.push_back(target.KeyColumn);
    QStringList names, markers;
    for (int column : columns) {
        names << Quoted(FColumns[column].Origin);
        markers << QStringLiteral("?%1").arg(markers.size() + 1);
    }
    const QString sql =
        columns.empty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quoted(target.Table))
                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(Quoted(target.Table), names.join(QStringLiteral(", ")),
                                   markers.join(QStringLiteral(", ")));
    SqliteStatement statement(FConnection->Handle(), sql);
    for (int i = 0; i < int(columns.size()); ++i)
        statement.Bind(i + 1, StoredValue(columns[i], Buffer->Slots[columns[i]]));
    statement.Execute();
    const qint64 key = sqlite3_last_insert_rowid(FConnection->Handle());

    const int row = FRows.AppendRow();
    for (int column = 0; column < ColumnCount(); ++column)
        FRows.Set(row, column, StoredValue(column, Buffer->Slots[column]));
    FDeleted.push_back(false);
    // The cache always learns the new key: later edits of the row find it by that key.
    FRows.Set(row, target.KeyColumn, IntegerVariant(key));
    FView.insert(FView.begin() + Position, row);
    FViewIndex.push_back(Position);
    for (int i = Position + 1; i < int(FView.size()); ++i)
        FViewIndex[FView[i]] = i;
    Resynchronize(row, target, true);
    return row;
}

void TCustomADODataSet::Resynchronize(int Row, const UpdateTarget& Target, bool AfterInsert)
{
    const int resync = FRecordset.UpdateResync();
    QString sql;
    if (!FRecordset.ResyncCommand().isEmpty()) {
        sql = TranslateJetSql(FRecordset.ResyncCommand());
    } else if (resync & (AfterInsert ? adResyncInserts : adResyncUpdates)) {
        QStringList names;
        for (int column : Target.Columns)
            names << Quoted(FColumns[column].Origin);
        if (names.isEmpty())
            return;
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                  .arg(names.join(QStringLiteral(", ")), Quoted(Target.Table),
                       Quoted(FColumns[Target.KeyColumn].Origin));
    } else {
        return;
    }
    SqliteStatement statement(FConnection->Handle(), sql);
    statement.Bind(1, FRows.Get(Row, Target.KeyColumn));
    if (!statement.Step())
        return;
    for (int i = 0; i < statement.ColumnCount(); ++i) {
        const int column = ColumnOf(statement.ColumnName(i));
        if (column >= 0)
            FRows.Set(Row, column, Converted(statement.ColumnValue(i), FColumns[column].Type));
    }
}

void TCustomADODataSet::InternalPost()
{
    TDataSet::InternalPost();
    if (GetState() == dsEdit) {
        UpdateRow(CurrentRow(), ActiveBuffer());
        return;
    }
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
    const UpdateTarget target = Target();
    SqliteStatement statement(
        FConnection->Handle(),
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
            .arg(Quoted(target.Table), Quoted(FColumns[target.KeyColumn].Origin)));
    statement.Bind(1, FRows.Get(row, target.KeyColumn));
    // A row another program deleted meanwhile is gone as asked.
    statement.Execute();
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
    if (!FMasterFields.isEmpty()) {
        const QStringList names = FIndexFieldNames.split(u';', Qt::SkipEmptyParts);
        for (int i = 0; i < names.size() && i < int(FMasterValues.size()); ++i)
            if (!VarIsClear(FMasterValues[i]))
                FieldByName(names[i].trimmed())->SetValue(FMasterValues[i]);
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
    if (values == FMasterValues)
        return;
    FMasterValues = std::move(values);
    if (FMasterFields.isEmpty())
        for (int i = 0; i < int(FMasterValues.size()); ++i)
            FParameters.ParamByName(FMasterLink.GetFields()[i]->GetFieldName())
                ->SetValue(FMasterValues[i]);
    if (GetActive())
        RequeryRows();
}

void TCustomADODataSet::MasterDisabled()
{
    if (!FMasterFields.isEmpty())
        FMasterValues.assign(FIndexFieldNames.split(u';', Qt::SkipEmptyParts).size(),
                             Variant::Null());
    if (GetActive())
        RequeryRows();
}

// ---- TADOTable ----

void TADOTable::SetTableName(const QString& Value)
{
    if (Value == FTableName)
        return;
    Close();
    FTableName = Value;
    StatementChanged();
}

QString TADOTable::StatementText() const
{
    return QStringLiteral("select * from [%1]").arg(FTableName);
}
