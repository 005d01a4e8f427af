#pragma once
// Making the database file that both programs open from their current directory.
#include <QString>

namespace dbtool {

inline constexpr char DatabaseFileName[] = "LT5192MDB.mdb";

enum class DatabaseContent { Empty, Demo };

// Creates DatabaseFileName in directory (made when missing) with the schema and, for Demo, the
// demo rows; returns the file's path. An existing file is never touched: that, and any failure,
// raise EDatabaseError naming the file, and a failed creation leaves no file behind.
QString CreateDatabaseFile(const QString& directory, DatabaseContent content);

} // namespace dbtool
