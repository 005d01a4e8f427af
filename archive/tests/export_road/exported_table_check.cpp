// The end-to-end export road's reader side: one exported table read back by a reader not ours and
// compared with the rows of a statement run on the database by Python's sqlite3, in any order.
//   archive_exported_table_check KIND FILE DATABASE STATEMENT [TABLE [KINDS]]
// KIND: "sqlite" (the table TABLE of an SQLite file), "dbf" (dbfread and the office), "paradox"
// (gnumeric's converter to CSV), "workbook" (the sheet TABLE read by xlrd, KINDS the columns' kinds
// as CompareSheetScript takes them, and the office's own conversion of it to CSV), "grid-csv" (the
// grid's "Сохранить как" CSV, read by Python's csv). Prints "same N" and ends with 0 when the
// rows are equal and there are some, else prints the difference and ends with 1.
#include "archive/tests/export_readers.h"
#include "testing/office_conversion.h"
#include "testing/paradox_conversion.h"
#include "testing/python_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace archive::test_support;

// The workbook's sheet as the office itself converts it to CSV: its first line must name the
// statement's columns and it must hold a line per row.
const char* const CompareOfficeCsvScript = R"(
import sys, sqlite3, csv
path, source, statement = sys.argv[1:4]
cursor = sqlite3.connect(source).execute(statement)
names = [d[0] for d in cursor.description]
count = len(cursor.fetchall())
rows = list(csv.reader(open(path, encoding='utf-8')))
if rows and rows[0] == names and len(rows) == count + 1:
    print('same %d' % count)
else:
    print('differ: %r, %d rows read, %d expected' % (rows[:1], len(rows) - 1, count))
)";

// A dBASE table as the office itself converts it to CSV, its texts read in code page 1251 (the
// office asks for the code page when it opens such a table): a header of "name,type,..." cells,
// then the rows, which must equal the statement's. A blank field is an empty cell.
const char* const CompareOfficeDbfScript = R"(
import sys, sqlite3, csv, datetime
path, source, statement = sys.argv[1:4]
src = sqlite3.connect(source).execute(statement).fetchall()
rows = list(csv.reader(open(path, encoding='utf-8')))
types = [h.split(',')[1] for h in rows[0]]
def want(t, v):
    if v is None: return ''
    if t == 'C': return str(v)
    if t == 'L': return 'TRUE' if v != 0 else 'FALSE'
    if t == 'D':
        return (datetime.date(1899, 12, 30) + datetime.timedelta(days=int(v))).strftime('%m/%d/%Y')
    return round(float(v), 6)
def read(t, v):
    return round(float(v), 6) if t == 'N' and v != '' else v
got = sorted([tuple(read(t, v) for t, v in zip(types, r)) for r in rows[1:]], key=repr)
exp = sorted([tuple(want(t, v) for t, v in zip(types, r)) for r in src], key=repr)
print('same %d' % len(got) if got == exp else 'differ: %d rows read, %d expected; %r' % (
    len(got), len(exp), [(g, w) for g, w in zip(got, exp) if g != w][:1]))
)";

// The CSV filter's options: comma, double quote, UTF-8, from line 1, cells as shown.
const QString OfficeCsvFilter =
    QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1");

// The grid's CSV: a title row, then the cells as the grid shows them, ';' between them. A number
// of the statement is compared with the cell read as a number (a decimal comma read as a point);
// anything the grid shows as a text (dates, check boxes, picked texts) the statement gives as
// that text.
const char* const CompareGridCsvScript = R"(
import sys, sqlite3, csv
path, source, statement = sys.argv[1:4]
src = sqlite3.connect(source).execute(statement).fetchall()
rows = list(csv.reader(open(path, encoding='utf-8'), delimiter=';'))
def want(v):
    if v is None: return ''
    return v if isinstance(v, str) else round(float(v), 6)
columns = len(src[0]) if src else 0
numeric = [any(isinstance(r[i], (int, float)) for r in src) for i in range(columns)]
def read(text, number):
    if not number or text.strip() == '': return text
    try:
        return round(float(text.strip().replace(',', '.')), 6)
    except ValueError:
        return text
exp = sorted([tuple(want(v) for v in r) for r in src], key=repr)
got = [tuple(read(t, n) for t, n in zip(row, numeric)) for row in rows[1:]]
got.sort(key=repr)
print('same %d' % len(got) if got == exp else 'differ: %d rows read, %d expected; %r' % (
    len(got), len(exp), [(g, w) for g, w in zip(got, exp) if g != w][:1]))
)";

// dbfread's rows, then the office's.
QString CompareDbase(const QString& File, const QString& Database, const QString& Statement)
{
    const QString read = RunPython(
        QString::fromUtf8(CompareExportScript),
        {QStringLiteral("dbf"), File, Database, Statement, QString(), QStringLiteral("any")});
    if (!read.startsWith(QLatin1String("same ")))
        return QStringLiteral("dbfread: ") + read;
    QTemporaryDir work;
    const QString converted = work.filePath(QStringLiteral("csv"));
    if (const QString failure = ConvertInOwnOffice(File, OfficeCsvFilter, converted,
                                                   work.filePath(QStringLiteral("profile")),
                                                   QStringLiteral("dBase:34"));
        !failure.isEmpty())
        return QStringLiteral("office: ") + failure;
    // The one sheet's file, whatever the office names the sheet.
    const QFileInfoList sheets = QDir(converted).entryInfoList({QStringLiteral("*.csv")});
    if (sheets.size() != 1)
        return QStringLiteral("office: %1 sheets converted").arg(sheets.size());
    const QString office = RunPython(QString::fromUtf8(CompareOfficeDbfScript),
                                     {sheets.first().filePath(), Database, Statement});
    return office.startsWith(QLatin1String("same ")) ? read : QStringLiteral("office: ") + office;
}

QString CompareTable(const QString& Kind, const QString& File, const QString& Database,
                     const QString& Statement, const QString& Table, const QString& Kinds)
{
    const QString any = QStringLiteral("any");
    if (Kind == QLatin1String("sqlite"))
        return RunPython(QString::fromUtf8(CompareExportScript),
                         {Kind, File, Database, Statement, Table, any});
    if (Kind == QLatin1String("dbf"))
        return CompareDbase(File, Database, Statement);
    if (Kind == QLatin1String("paradox")) {
        QTemporaryDir work;
        const QString csv = work.filePath(QStringLiteral("table.csv"));
        if (const QString failure = ConvertParadoxToCsv(File, csv); !failure.isEmpty())
            return failure;
        return RunPython(QString::fromUtf8(CompareExportScript),
                         {QStringLiteral("csv"), csv, Database, Statement, Table, any});
    }
    if (Kind == QLatin1String("grid-csv"))
        return RunPython(QString::fromUtf8(CompareGridCsvScript), {File, Database, Statement});
    if (Kind != QLatin1String("workbook"))
        return QStringLiteral("unknown kind ") + Kind;
    const QString sheet = RunPython(QString::fromUtf8(CompareSheetScript),
                                    {File, Table, Database, Statement, Kinds, any});
    if (!sheet.startsWith(QLatin1String("same ")))
        return QStringLiteral("xlrd: ") + sheet;
    QTemporaryDir work;
    const QString converted = work.filePath(QStringLiteral("csv"));
    if (const QString failure = ConvertInOwnOffice(File, OfficeCsvFilter, converted,
                                                   work.filePath(QStringLiteral("profile")));
        !failure.isEmpty())
        return QStringLiteral("office: ") + failure;
    const QString office =
        RunPython(QString::fromUtf8(CompareOfficeCsvScript),
                  {QDir(converted).filePath(QFileInfo(File).completeBaseName() + u'-' + Table +
                                            QStringLiteral(".csv")),
                   Database, Statement});
    return office.startsWith(QLatin1String("same ")) ? sheet : QStringLiteral("office: ") + office;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 5) {
        std::fprintf(stderr, "Usage: %s KIND FILE DATABASE STATEMENT [TABLE [KINDS]]\n", argv[0]);
        return 2;
    }
    const QString result = CompareTable(arguments[1], arguments[2], arguments[3], arguments[4],
                                        arguments.value(5), arguments.value(6))
                               .trimmed();
    std::printf("%s: %s\n", qPrintable(QFileInfo(arguments[2]).fileName()), qPrintable(result));
    return result.startsWith(QLatin1String("same ")) && result != QLatin1String("same 0") ? 0 : 1;
}
