#pragma once
// TInsertedRowCheck: what a row just inserted holds, as far as its table's definition tells without
// reading the row. A value written reads back in the form its column keeps it (an integer as an
// integer, a text as the same text); a column left out of the insert holds Null unless the table
// fills it (a default, a generated value). A trigger on the table may change anything, and a value
// whose form the column's affinity may change (a number-like text in a column of numbers, a text
// in a column of numbers) is not known either: those are read back from the file.
#include "platform/db/db_types.h"
#include "platform/rtl/variant.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class TInsertedRowCheck {
public:
    // Reads the definition of Table on Db: Origins are the names of the columns asked about, in
    // the order their indexes follow below.
    TInsertedRowCheck(sqlite3* Db, const QString& Table, const QStringList& Origins);

    // Called after each insert through Insert (New: the first insert through that statement):
    // reads the definition again when the schema may have changed since it was read, which a
    // statement prepared since, or one that SQLite had to prepare again, tells.
    void FollowSchema(sqlite3* Db, sqlite3_stmt* Insert, bool New);

    // The value column Index reads back as after an insert that wrote Value into it (Null or
    // Unassigned: the column was left out) for a field of Type; none when only a read tells.
    std::optional<Variant> ReadBack(int Index, const Variant& Value, TFieldType Type) const;

private:
    // How the column keeps a value, by the affinity its declared type gives it.
    enum class TAffinity { Text, Numeric, Integer, Real, Blob };
    struct TColumnFacts {
        TAffinity Affinity = TAffinity::Blob;
        // The table fills it when an insert leaves it out: a default or a generated value.
        bool Filled = true;
    };

    void Read(sqlite3* Db);
    static TAffinity AffinityOf(const QString& Declared);
    static bool HasTriggers(sqlite3* Db, const QString& Table);

    QString FTable;
    QStringList FOrigins;
    bool FTriggered = true;
    std::vector<TColumnFacts> FColumns; // by index of FOrigins
};
