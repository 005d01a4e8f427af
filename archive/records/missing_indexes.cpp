/*
 * Runs the schema's composite index statements one by one on the connection's SQLite handle and
 * stops without an error at the first one that fails.
 */
#include "archive/records/missing_indexes.h"

#include "platform/db/ado_connection.h"
#include "platform/db/sqlite_statement.h"
#include "platform/rtl/exceptions.h"
#include "shared/database_schema.h"

namespace archive {

void CreateMissingIndexes(TADOConnection* Connection)
{
    sqlite3* db = Connection->Handle();
    for (const QString& statement : shared::CompositeIndexStatements()) {
        try {
            SqliteStatement(db, statement).Execute();
        } catch (const EDatabaseError&) {
            return;
        }
    }
}

} // namespace archive
