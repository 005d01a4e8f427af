#pragma once
// The indexes a database file made by an older version lacks, added when the archive opens it.
class TADOConnection;

namespace archive {

// Creates the schema's indexes over several columns that the connection's file does not have
// yet, opening the connection. A file that cannot take them (read-only, locked by the bench
// program, damaged) is used without them: they only make the point rules faster. Raises what
// opening the connection raises.
void CreateMissingIndexes(TADOConnection* Connection);

} // namespace archive
