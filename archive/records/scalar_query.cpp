/*
 * Binds the values to a statement cached on the connection and steps it once for a single integer.
 */
#include "archive/records/scalar_query.h"

#include "platform/db/ado_connection.h"
#include "platform/db/sqlite_statement.h"

namespace archive {

int ScalarOf(TADOConnection* Connection, const QString& Sql, std::initializer_list<Variant> Values)
{
    TCachedStatement statement(Connection, Sql);
    int index = 1;
    for (const Variant& value : Values)
        statement->Bind(index++, value);
    // A result of 0 can mean a stored zero as well as no row.
    return statement->Step() ? int(statement->ColumnInt64(0)) : 0;
}

} // namespace archive
