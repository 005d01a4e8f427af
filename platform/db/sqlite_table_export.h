#pragma once
// The copy of a query's rows into a new table of another database file of the programs' own
// format (SQLite), over ATTACH on the connection that runs the query.
#include <QString>

class TADOConnection;

// Makes the table Table in the database file Path with the declared types of the columns of
// Select (the programs' SQL) and fills it with Select's rows, in one transaction. A file that does
// not exist is made under a temporary name beside it and renamed when complete. Raises
// EDatabaseError (an existing table, a file that is no database...); nothing is written then.
void ExportQueryToDatabaseFile(TADOConnection* Connection, const QString& Select,
                               const QString& Path, const QString& Table);

// Name in double quotes, a quote inside doubled.
QString QuotedSqlName(const QString& Name);
