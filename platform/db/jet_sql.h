#pragma once
// The SQL dialect the programs write was made for a Jet database; SQLite runs it after a small
// translation, applied to every statement before SQLite sees it.
#include <QString>

struct sqlite3;

// Returns statement in SQLite's dialect:
// - "Delete * from T" (and "Delete T.* from T") loses the star;
// - double-quoted string literals become single-quoted ones;
// - True is -1 and False 0;
// - #MM/DD/YYYY# date literals become TDateTime numbers;
// - "INSERT INTO T SELECT a.X, b.Y ..." without a column list gets the list of the like-named
//   columns "(X, Y)";
// - [bracketed names], single-quoted literals and everything else stay as written.
// Raises EDatabaseError for an unterminated literal or name, a bad date literal, an INSERT whose
// select list has a column without a name, and SELECT ... INTO (a copy into another table or
// database, which this database does not run).
QString TranslateJetSql(const QString& statement);

// Registers the SQL function DateValue(x) on db: the date part, as a TDateTime number, of a text
// in the short date format of FormatSettings (a time after the date is allowed and dropped), or
// of a number. NULL stays NULL; a text that is no date fails the statement with a message naming
// it. Raises EDatabaseError when SQLite refuses the registration.
void RegisterDateValue(sqlite3* db);
