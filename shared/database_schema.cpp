/*
 * Holds the database layout as static lists of names and declared types and turns them into SQL
 * text; no statement is run here. SchemaStatements emits each table followed by its single-column
 * indexes, then appends the result of CompositeIndexStatements. Names and types go into the SQL
 * unquoted, so every entry must be a plain identifier or a valid type clause.
 */
#include "shared/database_schema.h"

#include <vector>

namespace shared {
namespace {

struct ColumnDef {
    const char* Name;
    // Pasted right after the name, so it may carry constraints, as Key does. SQLite enforces
    // neither the length in VARCHAR(n) nor the range of WORD; code that writes the rows has to
    // keep to them.
    const char* Type;
};

// One table. The order of Columns is the column order in the file, and each name in Indexed gets
// an index of its own, so it must also appear in Columns or its CREATE INDEX fails.
struct TableDef {
    const char* Name;
    std::vector<ColumnDef> Columns;
    std::vector<const char*> Indexed;
};

// SQLite accepts AUTOINCREMENT only on a primary key declared exactly INTEGER. Such a column is
// the row id itself, which is why PIndex is not listed among the indexed columns.
constexpr const char* Key = "INTEGER PRIMARY KEY AUTOINCREMENT";

// The list is built on the first call and stays valid until the program ends, so callers may keep
// the reference. Links such as PSecIndex are plain integers without a REFERENCES clause: the
// tables can be created in any order, and the database does not check that a linked row exists.
const std::vector<TableDef>& Tables()
{
    static const std::vector<TableDef> tables{
        {"TTip",
         {{"PIndex", Key},
          {"PTip", "VARCHAR(20)"},
          {"PIdentificator", "VARCHAR(20)"},
          {"PMaker", "VARCHAR(50)"},
          {"PClassT", "FLOAT"},
          {"PUnom", "FLOAT"},
          {"PInom", "FLOAT"},
          {"PReductRate", "FLOAT"},
          {"PIdentReductRate", "WORD"},
          {"PPhase", "WORD"},
          {"PEnergy", "WORD"},
          {"PCenaDel", "FLOAT"},
          {"PImax", "FLOAT"},
          {"PInstrument", "SMALLINT"},
          {"PDiapason", "SMALLINT"}},
         {}},
        // The PCountDevice columns are read only by the table export of the archive program.
        {"TTest",
         {{"PIndex", Key},
          {"PNameTable", "VARCHAR(20)"},
          {"PDescription", "VARCHAR(50)"},
          {"PSensitivityCB", "BOOLEAN"},
          {"PSensitivityU", "SMALLINT"},
          {"PSensitivityI", "FLOAT"},
          {"PSensitivityT", "SMALLINT"},
          {"PSensitivityTSec", "SMALLINT"},
          {"PSensitivityN", "SMALLINT"},
          {"PSamochodCB", "BOOLEAN"},
          {"PSamochodU", "SMALLINT"},
          {"PSamochodI", "FLOAT"},
          {"PSamochodT", "SMALLINT"},
          {"PSamochodTSec", "SMALLINT"},
          {"PSamochodN", "SMALLINT"},
          {"PCountDeviceCB", "BOOLEAN"},
          {"PCountDeviceT", "SMALLINT"},
          {"PCountDeviceTSec", "SMALLINT"},
          {"PCountDeviceU", "SMALLINT"},
          {"PCountDeviceI", "FLOAT"}},
         {}},
        {"TTestPoint",
         {{"PIndex", Key},
          {"PSecIndex", "INTEGER"},
          {"PNumPoint1", "INTEGER"},
          {"PNumPoint", "INTEGER"},
          {"PPersentU", "INTEGER"},
          {"PPhaseUA", "BOOLEAN"},
          {"PPhaseUB", "BOOLEAN"},
          {"PPhaseUC", "BOOLEAN"},
          {"PPersentI", "FLOAT"},
          {"PPhaseIA", "BOOLEAN"},
          {"PPhaseIB", "BOOLEAN"},
          {"PPhaseIC", "BOOLEAN"},
          {"PKM", "FLOAT"},
          {"PLC", "WORD"},
          {"PFrequency", "INTEGER"},
          {"PTimeS", "INTEGER"},
          {"PMeasureMax", "FLOAT"},
          {"PMeasureMin", "FLOAT"},
          {"PCountMeasure", "INTEGER"},
          {"PFictive", "BOOLEAN"},
          {"PCountRotation", "INTEGER"}},
         {"PSecIndex"}},
        {"TTestBuf",
         {{"PIndex", Key},
          {"PNumPointBuf", "INTEGER"},
          {"PNumPoint", "INTEGER"},
          {"PNumPoint1", "INTEGER"},
          {"PPersentU", "INTEGER"},
          {"PPhaseUA", "BOOLEAN"},
          {"PPhaseUB", "BOOLEAN"},
          {"PPhaseUC", "BOOLEAN"},
          {"PPersentI", "FLOAT"},
          {"PPhaseIA", "BOOLEAN"},
          {"PPhaseIB", "BOOLEAN"},
          {"PPhaseIC", "BOOLEAN"},
          {"PKM", "FLOAT"},
          {"PLC", "WORD"},
          {"PFrequency", "INTEGER"},
          {"PTimeS", "INTEGER"},
          {"PMeasureMax", "FLOAT"},
          {"PMeasureMin", "FLOAT"},
          {"PCountMeasure", "INTEGER"},
          {"PMode", "INTEGER"},
          {"PFictive", "BOOLEAN"}},
         {}},
        {"THand",
         {{"PIndex", Key},          {"PVoltage", "FLOAT"},        {"PTok", "FLOAT"},
          {"PPerU", "FLOAT"},       {"PPhaseUA", "BOOLEAN"},      {"PPhaseUB", "BOOLEAN"},
          {"PPhaseUC", "BOOLEAN"},  {"PPerI", "FLOAT"},           {"PPhaseIA", "BOOLEAN"},
          {"PPhaseIB", "BOOLEAN"},  {"PPhaseIC", "BOOLEAN"},      {"PKM", "FLOAT"},
          {"PLC", "WORD"},          {"PAngle", "INTEGER"},        {"PTimeS", "SMALLINT"},
          {"PDop", "FLOAT"},        {"PDopMin", "FLOAT"},         {"PFreq", "FLOAT"},
          {"PFregIn", "BOOLEAN"},   {"PFictive", "BOOLEAN"},      {"PPerUProgon", "FLOAT"},
          {"PPerIProgon", "FLOAT"}, {"PTimeMProgon", "SMALLINT"}, {"PTimeSProgon", "SMALLINT"},
          {"PProgon", "BOOLEAN"},   {"PkEnergy", "FLOAT"},        {"PReductRate", "FLOAT"}},
         {}},
        {"TMeasure",
         {{"PIndex", Key},
          {"PDate", "DATETIME"},
          {"PPointerTip", "INTEGER"},
          {"PPointerTest", "INTEGER"}},
         {"PPointerTip", "PPointerTest"}},
        // PPosition and PCountDevice are read only by the table export of the archive program.
        {"TPositionCH",
         {{"PIndex", Key},
          {"PSecIndex", "INTEGER"},
          {"PPositionCh", "INTEGER"},
          {"PNumber", "VARCHAR(15)"},
          {"PSensitivity", "WORD"},
          {"PSensitivityTimeM", "INTEGER"},
          {"PSensitivityPersentU", "INTEGER"},
          {"PSensitivityPersentI", "FLOAT"},
          {"PSensitivityNumPoint", "SMALLINT"},
          {"PSamochod", "WORD"},
          {"PSamochodTimeM", "INTEGER"},
          {"PSamochodPersentU", "INTEGER"},
          {"PSamochodNumPoint", "SMALLINT"},
          {"PTotal", "WORD"},
          {"PPosition", "INTEGER"},
          {"PCountDevice", "INTEGER"}},
         {"PSecIndex"}},
        // PKM holds texts such as "-0.866 C", which need more than six characters; PAngle keeps
        // the hundredths of a degree that the protocols print.
        {"TResult",
         {{"PIndex", Key},          {"PSecIndex", "INTEGER"},     {"PPointNumber", "INTEGER"},
          {"PPersentU", "INTEGER"}, {"PPhaseUA", "BOOLEAN"},      {"PPhaseUB", "BOOLEAN"},
          {"PPhaseUC", "BOOLEAN"},  {"PPersentI", "FLOAT"},       {"PPhaseIA", "BOOLEAN"},
          {"PPhaseIB", "BOOLEAN"},  {"PPhaseIC", "BOOLEAN"},      {"PKM", "VARCHAR(10)"},
          {"PMeasure", "FLOAT"},    {"PSKOMeasure", "FLOAT"},     {"PMeasureMax", "FLOAT"},
          {"PMeasureMin", "FLOAT"}, {"PCountMeasure", "INTEGER"}, {"PTimeS", "VARCHAR(20)"},
          {"PAngle", "FLOAT"},      {"PFictive", "BOOLEAN"}},
         {"PSecIndex"}},
    };
    return tables;
}

// An index over several columns. Their order counts: SQLite can seek by the leading columns, but
// not by a later one alone.
struct CompositeIndexDef {
    const char* Table;
    std::vector<const char*> Columns;
};

// PSecIndex comes first in both entries, so a query that fixes the test lands on one run of index
// entries sorted by the second column. A given number is found there by a seek, and the highest
// one is the run's last entry.
const std::vector<CompositeIndexDef>& CompositeIndexes()
{
    static const std::vector<CompositeIndexDef> indexes{
        // The point rules look up, for every point stored, a test's point by its number and the
        // test's last order number.
        {"TTestPoint", {"PSecIndex", "PNumPoint1"}},
        {"TTestPoint", {"PSecIndex", "PNumPoint"}},
    };
    return indexes;
}

// Gives one column per line, indented by two spaces and joined by commas, so there is no trailing
// comma for SQLite to reject. TMeasure starts "CREATE TABLE TMeasure (", then "  PIndex INTEGER
// PRIMARY KEY AUTOINCREMENT,".
QString CreateTable(const TableDef& table)
{
    QStringList columns;
    for (const ColumnDef& column : table.Columns)
        columns << QStringLiteral("  %1 %2").arg(QLatin1String(column.Name),
                                                 QLatin1String(column.Type));
    return QStringLiteral("CREATE TABLE %1 (\n%2\n)")
        .arg(QLatin1String(table.Name), columns.join(QStringLiteral(",\n")));
}

} // namespace

QStringList SchemaStatements()
{
    // Meant for a database that lacks these tables: the CREATE TABLE and single-column CREATE
    // INDEX statements have no IF NOT EXISTS, so running them a second time fails. A column added
    // to the lists above therefore does not reach an existing file through these statements.
    QStringList statements;
    for (const TableDef& table : Tables()) {
        statements << CreateTable(table);
        // Index names must be unique in the whole database, and PSecIndex is indexed in three
        // tables; the table name in front keeps them apart, as in TTestPoint_PSecIndex and
        // TResult_PSecIndex.
        for (const char* column : table.Indexed)
            statements << QStringLiteral("CREATE INDEX %1_%2 ON %1 (%2)")
                              .arg(QLatin1String(table.Name), QLatin1String(column));
    }
    // The composite indexes come last because their tables must exist by then.
    return statements + CompositeIndexStatements();
}

QStringList CompositeIndexStatements()
{
    QStringList statements;
    for (const CompositeIndexDef& index : CompositeIndexes()) {
        QStringList columns;
        for (const char* column : index.Columns)
            columns << QLatin1String(column);
        // IF NOT EXISTS compares names only. As the name is spelled from the columns, for example
        // TTestPoint_PSecIndex_PNumPoint1, a changed column list gets a new name and is created
        // rather than skipped; the index under the former name stays in the file.
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1_%2 ON %1 (%3)")
                          .arg(QLatin1String(index.Table), columns.join(u'_'),
                               columns.join(QStringLiteral(", ")));
    }
    return statements;
}

} // namespace shared
