#pragma once
// The tables of the database file that both programs share, in SQLite. Keys are
// INTEGER PRIMARY KEY AUTOINCREMENT, so a deleted key is never given to a new row. Declared types
// name the field types: INTEGER, SMALLINT, WORD (unsigned 16-bit), FLOAT, BOOLEAN (stored -1 and
// 0), DATETIME (a TDateTime number) and VARCHAR(n) (text of at most n characters).
#include <QStringList>

namespace shared {

// CREATE TABLE and CREATE INDEX statements, every link column indexed.
QStringList SchemaStatements();

// The CREATE INDEX IF NOT EXISTS statements of the indexes over several columns, part of the
// schema above; a file made before an index was added gets it by running them again.
QStringList CompositeIndexStatements();

} // namespace shared
