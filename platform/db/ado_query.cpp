/*
 * Runs the statement held in a list of lines, and closes the dataset and signals a changed
 * statement whenever those lines change.
 */
#include "platform/db/ado_query.h"

#include "platform/db/ado_connection.h"
#include "platform/db/db_error.h"
#include "platform/db/jet_sql.h"
#include "platform/db/sqlite_statement.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TADOQuery, TCustomADODataSet)
    LT_PROPERTY(SQL, GetSQL, SetSQL)
LT_END_CLASS

TADOQuery::TADOQuery(TComponent* AOwner) : TCustomADODataSet(AOwner)
{
    FSQL.SetOnChange([this](TObject*) {
        Close();
        StatementChanged();
    });
}

TADOQuery::~TADOQuery()
{
    CloseOnDestroy();
    // The handler works on this object, so it is detached before the members are destroyed.
    FSQL.SetOnChange({});
}

int TADOQuery::ExecSQL()
{
    if (!GetConnection())
        DatabaseError(QStringLiteral("Missing Connection or ConnectionString"), this);
    SqliteStatement statement(GetConnection()->Handle(),
                              GetParameters()->ParseSQL(TranslateJetSql(StatementText()), false));
    // Markers are numbered from 1 and Items from 0, so Items(0) is bound to ?1.
    for (int i = 0; i < GetParameters()->Count(); ++i)
        statement.Bind(i + 1, GetParameters()->Items(i)->GetValue());
    FRowsAffected = statement.Execute();
    return FRowsAffected;
}
