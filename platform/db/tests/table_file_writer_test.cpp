// The writers of dBASE, Paradox and SQLite tables, each file read back by a reader not ours:
// dbfread, gnumeric's converter (which reads Paradox through pxlib) and Python's sqlite3.
#include "platform/db/ado_connection.h"
#include "platform/db/dbase_table_writer.h"
#include "platform/db/paradox_table_writer.h"
#include "platform/db/sqlite_table_export.h"
#include "platform/db/table_file_writer.h"
#include "platform/rtl/system_error.h"
#include "testing/error_message_of.h"
#include "testing/paradox_conversion.h"
#include "testing/python_runner.h"
#include "testing/qstring_print.h"
#include "testing/reader_environment.h"
#include "testing/refusing_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

// Every kind of column, with the values that test the edges of each format: Cyrillic text, a
// NULL in every column, the extremes of the integer kinds, negative and tiny floats, dates.
const char* const TableWriterSchema = R"(
    CREATE TABLE TAll (PIndex INTEGER PRIMARY KEY AUTOINCREMENT, PText VARCHAR(12),
        PSmall SMALLINT, PWord WORD, PLong INTEGER, PFloat FLOAT, PBool BOOLEAN, PDate DATETIME);
    INSERT INTO TAll (PText, PSmall, PWord, PLong, PFloat, PBool, PDate) VALUES
        ('Счётчик Ъ-1', -5, 65535, -123456, 57.7, -1, 37681.5),
        (NULL, NULL, NULL, NULL, NULL, NULL, NULL),
        ('plain', 32767, 0, 2147483647, -0.000001, 0, 36526.25);
)";
// PIndex only sets the order of the rows and is left out of the output, so the expected texts
// below have seven columns. Change the column order here and the expected headers, record sizes
// and rows change with it.
const QString TableWriterSelect =
    QStringLiteral("Select PText,PSmall,PWord,PLong,PFloat,PBool,PDate from TAll order by PIndex");

// GoogleTest builds a new fixture for each test, so a test may change or replace source.db without
// touching the next one. The source lies beside the "out" folder, not in it: what is found in
// "out" after an export was put there by the test or by the exporter, and that is how the tests
// notice files left by a failure.
class TableFileWriterTest : public ::testing::Test {
protected:
    // Builds source.db through plain SQLite and only then points the connection at it. A failed
    // ASSERT here keeps the test body from running on a half-built source.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("out")));
        const QString source = FDir.filePath(QStringLiteral("source.db"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(source.toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db, TableWriterSchema, nullptr, nullptr, &error), SQLITE_OK)
            << error;
        // The building handle is closed before the connection is used, so no second handle holds
        // the source while a test exports from it.
        sqlite3_close(db);
        Connection.SetLoginPrompt(false);
        // The provider named is Jet, but the data source is the SQLite file made above; the tests
        // later pass this connection's Handle() to SQLite itself.
        Connection.SetConnectionString(
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(source));
    }

    QString Out(const QString& Name) const { return FDir.filePath(QStringLiteral("out/") + Name); }
    // Hidden files are listed too, so a leftover whose name begins with a dot counts as a
    // leftover. QDir sorts by name unless told otherwise, which lets tests compare the list with a
    // fixed one such as archive.mdb, notes.txt. Folders are not listed.
    QStringList OutFiles() const
    {
        return QDir(FDir.filePath(QStringLiteral("out")))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    void ExportDbase(const QString& Path, const QString& Select = TableWriterSelect)
    {
        // The exporter works out the fields from the query and hands them to this factory, which
        // chooses the format. The date is fixed because it goes into the dBASE header: with
        // today's date the golden bytes would differ from day to day.
        ExportQueryToTableFile(&Connection, Select, Path,
                               [](const QString& File, const std::vector<TExportField>& Fields) {
                                   return std::make_unique<TDbaseTableWriter>(File, Fields,
                                                                              QDate(2026, 12, 14));
                               });
    }
    // Works as ExportDbase does, with the level carried into the factory. The table is named TAll
    // whatever the file is called, and the moment is fixed in UTC so that the time bytes in the
    // header depend neither on the clock nor on the machine's time zone.
    void ExportParadox(const QString& Path, TParadoxLevel Level,
                       const QString& Select = TableWriterSelect)
    {
        ExportQueryToTableFile(
            &Connection, Select, Path,
            [Level](const QString& File, const std::vector<TExportField>& Fields) {
                return std::make_unique<TParadoxTableWriter>(
                    File, QStringLiteral("TAll"), Fields, Level,
                    QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC));
            });
    }

    // Members are destroyed in reverse order, so the connection goes before the folder that holds
    // its file is removed. Keep the folder declared first.
    QTemporaryDir FDir;
    TComponent Owner{nullptr};
    TADOConnection Connection{nullptr};
};

// The rows as dbfread reads them, one line each, values by repr; and the field types and sizes.
QString ReadDbf(const QString& Path)
{
    // The path travels as an argument, so no character in it needs escaping in the script. With
    // strict decoding a byte that does not fit the code page stops the reader, where a lenient
    // mode would hide it behind a substitute character.
    return RunPython(QStringLiteral(R"(
import sys, dbfread
table = dbfread.DBF(sys.argv[1], char_decode_errors='strict')
print(' '.join('%s:%s%d.%d' % (f.name, f.type, f.length, f.decimal_count) for f in table.fields))
for record in table:
    print(repr(list(record.values())))
)"),
                     {Path});
}

// The table as gnumeric's converter reads it, in CSV, or what went wrong.
QString ReadParadox(const QString& Path, const QString& Csv)
{
    // The failure is returned in place of the table, so the caller's single comparison fails and
    // prints the reason.
    if (const QString failure = ConvertParadoxToCsv(Path, Csv); !failure.isEmpty())
        return failure;
    QFile file(Csv);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no CSV");
    return QString::fromUtf8(file.readAll());
}

// The table as gnumeric's converter reads it, in CSV, or what went wrong: a warning it gives
// (such as a field width it refuses, whose column it then leaves empty) is a failure.
QString ReadWithGnumeric(const QString& Path, const QString& Csv)
{
    QProcess convert;
    convert.setProcessEnvironment(ReaderEnvironment());
    convert.start(QStringLiteral("ssconvert"),
                  {QStringLiteral("--export-type=Gnumeric_stf:stf_csv"), Path, Csv});
    // The wait is at most 60 seconds, and it also returns false when the program could not be
    // started. The exit code is looked at only after the process has finished, since before that
    // it means nothing.
    if (!convert.waitForFinished(60000) || convert.exitCode() != 0)
        return QStringLiteral("ssconvert failed");
    if (const QString errors = QString::fromUtf8(convert.readAllStandardError()).trimmed();
        !errors.isEmpty())
        return QStringLiteral("ssconvert said: ") + errors;
    QFile file(Csv);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no CSV");
    return QString::fromUtf8(file.readAll());
}

// Names are cut to ten characters and compared without regard to case. A repeat gives up its last
// characters for a number: PSensitivityT is cut to PSensitivi, which is taken, and becomes
// PSensitiv1. PSamochodTSec meets PSamochodT and becomes PSamochod1, while PSamochodU stays, being
// different within ten characters. A short name has room, so "short" after "Short" keeps its
// letters and becomes short1.
TEST_F(TableFileWriterTest, DbaseFieldNamesAreCutAndRepeatsEndInADigit)
{
    const QStringList names{
        QStringLiteral("PNameTable"),
        QStringLiteral("PDescription"),
        QStringLiteral("PSensitivityCB"),
        QStringLiteral("PSensitivityT"),
        QStringLiteral("PSensitivityTSec"),
        QStringLiteral("PSensitivityU"),
        QStringLiteral("PSensitivityI"),
        QStringLiteral("PSamochodCB"),
        QStringLiteral("PSamochodT"),
        QStringLiteral("PSamochodTSec"),
        QStringLiteral("PSamochodU"),
        QStringLiteral("PSamochodI"),
        QStringLiteral("PCountDeviceCB"),
        QStringLiteral("PCountDeviceT"),
        QStringLiteral("PCountDeviceTSec"),
        QStringLiteral("PCountDeviceU"),
        QStringLiteral("PCountDeviceI"),
        QStringLiteral("Short"),
        QStringLiteral("short"),
        QStringLiteral("ABCDEFGHIJKL"),
    };
    // Eleven equal names are the fewest that reach a two-digit number: the first stays whole, the
    // next nine take 1 to 9, and the last takes 10 and so keeps only eight letters of its own.
    QStringList abc;
    for (int i = 0; i < 11; ++i)
        abc.append(QStringLiteral("ABCDEFGHIJ"));
    const QStringList expected{
        QStringLiteral("PNameTable"), QStringLiteral("PDescripti"), QStringLiteral("PSensitivi"),
        QStringLiteral("PSensitiv1"), QStringLiteral("PSensitiv2"), QStringLiteral("PSensitiv3"),
        QStringLiteral("PSensitiv4"), QStringLiteral("PSamochodC"), QStringLiteral("PSamochodT"),
        QStringLiteral("PSamochod1"), QStringLiteral("PSamochodU"), QStringLiteral("PSamochodI"),
        QStringLiteral("PCountDevi"), QStringLiteral("PCountDev1"), QStringLiteral("PCountDev2"),
        QStringLiteral("PCountDev3"), QStringLiteral("PCountDev4"), QStringLiteral("Short"),
        QStringLiteral("short1"),     QStringLiteral("ABCDEFGHIJ"),
    };
    EXPECT_EQ(DbaseFieldNames(names), expected);
    // Past nine repeats the digits take two places.
    const QStringList many = DbaseFieldNames(abc);
    EXPECT_EQ(many.at(9), QStringLiteral("ABCDEFGHI9"));
    EXPECT_EQ(many.at(10), QStringLiteral("ABCDEFGH10"));
}

TEST_F(TableFileWriterTest, DbaseHeaderHoldsTheGoldenBytes)
{
    const QString path = Out(QStringLiteral("TAll.dbf"));
    ExportDbase(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Version, 2026-12-14, three records, header 32 * 8 + 1, record 1 + 12+6+6+11+20+1+8.
    const QByteArray head = QByteArray::fromHex("037e0c0e0300000001014100");
    // Numbers are stored low byte first. 7e is 126, the years since 1900, followed by month 0c and
    // day 0e; 03000000 is three records; 0101 is 257, the header's length; 4100 is 65, the
    // record's length, whose leading 1 is the byte before the fields.
    EXPECT_EQ(bytes.left(12).toHex(), head.toHex());
    EXPECT_EQ(bytes.at(29), char(0xC9)) << "the Cyrillic code page's language driver";
    struct TField {
        const char* Name;
        char Type;
        int Width;
        int Decimals;
    };
    // The widths follow from the source types. Eleven places hold -2147483648, the longest 32-bit
    // integer with its sign, and six hold -32768 as well as 65535. The float has six decimals,
    // just enough for the -0.000001 in the third row.
    const TField fields[] = {{"PText", 'C', 12, 0}, {"PSmall", 'N', 6, 0},  {"PWord", 'N', 6, 0},
                             {"PLong", 'N', 11, 0}, {"PFloat", 'N', 20, 6}, {"PBool", 'L', 1, 0},
                             {"PDate", 'D', 8, 0}};
    for (int i = 0; i < 7; ++i) {
        // The first 32 bytes belong to the table itself, so the descriptor of field i starts at 32
        // * (i + 1): PText at 32, PDate at 224.
        const QByteArray descriptor = bytes.mid(32 * (i + 1), 32);
        SCOPED_TRACE(fields[i].Name);
        // The name takes eleven bytes filled up with zeros, so a ten-character name still ends in
        // a zero. Comparing all eleven also catches stray bytes after a short name.
        EXPECT_EQ(descriptor.left(11), QByteArray(fields[i].Name).leftJustified(11, '\0'));
        EXPECT_EQ(descriptor.at(11), fields[i].Type);
        EXPECT_EQ(int(descriptor.at(16)), fields[i].Width);
        EXPECT_EQ(int(descriptor.at(17)), fields[i].Decimals);
    }
    EXPECT_EQ(bytes.at(32 * 8), '\x0D');
    // 257 bytes of header, three records of 65 and one closing byte make 453. The exact size shows
    // that nothing is written between the records or after the end mark.
    EXPECT_EQ(bytes.size(), 32 * 8 + 1 + 3 * 65 + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
}

TEST_F(TableFileWriterTest, DbaseTableReadsBackEqualToTheSourceRowsInEveryReader)
{
    const QString path = Out(QStringLiteral("Run.2003.dbf"));
    ExportDbase(path);
    // Dates in the source count days from 1899-12-30, so 37681.5 is noon on 2003-03-01. A dBASE
    // date holds only the day, and the half is lost. The stored -1 comes back as True, and a NULL
    // text as an empty one, because a blank text field cannot tell the two apart.
    EXPECT_EQ(ReadDbf(path), QStringLiteral("PText:C12.0 PSmall:N6.0 PWord:N6.0 PLong:N11.0 "
                                            "PFloat:N20.6 PBool:L1.0 PDate:D8.0\n"
                                            "['Счётчик Ъ-1', -5, 65535, -123456, 57.7, True, "
                                            "datetime.date(2003, 3, 1)]\n"
                                            "['', None, None, None, None, None, None]\n"
                                            "['plain', 32767, 0, 2147483647, -1e-06, False, "
                                            "datetime.date(2000, 1, 1)]\n"));
    // The skip stands after the dbfread comparison, so a machine without ssconvert still checks
    // the file with one reader.
    if (QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty())
        GTEST_SKIP() << "no ssconvert";
    // gnumeric shows blank numbers as 0 and a blank date as its spaces.
    EXPECT_EQ(ReadWithGnumeric(path, path + QStringLiteral(".csv")),
              QStringLiteral("PText,PSmall,PWord,PLong,PFloat,PBool,PDate\n"
                             "\"Счётчик Ъ-1\",-5,65535,-123456,57.7,TRUE,2003/03/01\n"
                             ",0,0,0,0,,\"        \"\n"
                             "plain,32767,0,2147483647,-1E-06,FALSE,2000/01/01\n"));
}

// An export from a file read as one nobody changes (its journal's names taken by folders) that
// another program has replaced since writes the rows the file holds now.
TEST_F(TableFileWriterTest, AnExportWritesWhatAFileReadAsUnchangingHoldsNow)
{
    const QString source = FDir.filePath(QStringLiteral("source.db"));
    for (const char* journal : {"-wal", "-shm"})
        ASSERT_TRUE(QDir().mkdir(source + QLatin1String(journal)));
    // The connection must be open before the file is replaced; opened afterwards it would simply
    // find the new file, and the test would prove nothing.
    Connection.Open();
    const QString changed = FDir.filePath(QStringLiteral("changed.db"));
    // The change is made in a copy and through a separate handle, so the open connection gets no
    // sign of it. The copy then takes the source's path.
    ASSERT_TRUE(QFile::copy(source, changed));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(changed.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE TAll SET PText = 'новое' WHERE PIndex = 3", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // The old file is removed first because QFile::rename does not overwrite an existing one.
    ASSERT_TRUE(QFile::remove(source) && QFile::rename(changed, source));
    const QString path = Out(QStringLiteral("Changed.dbf"));
    ExportDbase(path, QStringLiteral("Select PText from TAll order by PIndex"));
    // Only the third row tells the files apart: an export that still read the replaced file would
    // give 'plain' there.
    EXPECT_EQ(ReadDbf(path), QStringLiteral("PText:C12.0\n['Счётчик Ъ-1']\n['']\n['новое']\n"));
    Connection.Close();
    for (const char* journal : {"-wal", "-shm"})
        QDir().rmdir(source + QLatin1String(journal));
}

TEST_F(TableFileWriterTest, ParadoxHeaderOfLevel7HoldsTheGoldenBytes)
{
    const QString path = Out(QStringLiteral("TAll.db"));
    ExportParadox(path, TParadoxLevel::V7);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Record 12+2+4+4+8+1+8 = 39 bytes, header 0x800, a non-indexed table of 2 KB blocks,
    // three records in one block, blocks 1 to 1.
    EXPECT_EQ(bytes.left(0x12).toHex(),
              QByteArray::fromHex("270000080202030000000100010001000100").toHex());
    EXPECT_EQ(bytes.mid(0x21, 2).toHex(), QByteArray("0700"));
    EXPECT_EQ(bytes.at(0x39), '\x0C') << "the file level 7";
    EXPECT_EQ(bytes.mid(0x60, 4).toHex(), QByteArray("40da1f6b")) << "2026-12-14 12:00 UTC";
    EXPECT_EQ(bytes.mid(0x6A, 2).toHex(), QByteArray("e304")) << "code page 1251";
    // Seven pairs of a type and a size. The sizes 0c, 02, 04, 04, 08, 01 and 08 add up to the 39
    // bytes of a record.
    EXPECT_EQ(bytes.mid(0x78, 14).toHex(), QByteArray("010c030204040404060809011508"))
        << "the fields' types and sizes";
    // Three records of 39 bytes take 117, so they fit in a single block, which is written at its
    // full 2 KB behind the header.
    EXPECT_EQ(bytes.size(), 0x800 + 0x800);
    // The block: no next and no previous block, the last record at 2 * 39.
    EXPECT_EQ(bytes.mid(0x800, 6).toHex(), QByteArray("000000004e00"));
}

TEST_F(TableFileWriterTest, ParadoxTablesOfEveryLevelReadBackEqualToTheSourceRows)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty())
        GTEST_SKIP() << "no ssconvert";
    // The reader shows a NULL long integer as its lowest value and a NULL date as the day 0.
    const QString header3And4 =
        QStringLiteral("\"PText,A,12\",\"PSmall,S,2\",\"PWord,N,8\",\"PLong,N,8\",\"PFloat,N,8\","
                       "\"PBool,S,2\",\"PDate,D,4\"\n");
    // The first row starts with a comma because its text is left out: the cases below put the
    // Cyrillic text in front where the reader can decode it.
    const QString rows3And4 =
        QStringLiteral(",-5,65535,-123456,57.700000000000002842,1,2003/03/01\n"
                       ",,,,,,-693595\n"
                       "plain,32767,0,2147483647,-9.999999999999999547E-07,0,2000/01/01\n");
    // Levels 3 and 4 keep the two wider integers as 8-byte numbers, the flag as a short integer
    // and the date without its time. Levels 5 and 7 have types of their own for these, so the time
    // survives: 37681.5 reads as 12:00 and 36526.25 as 06:00.
    const QString header5And7 =
        QStringLiteral("\"PText,A,12\",\"PSmall,S,2\",\"PWord,I,4\",\"PLong,I,4\",\"PFloat,N,8\","
                       "\"PBool,L,1\",\"PDate,@,8\"\n");
    const QString rows5And7 = QStringLiteral(
        ",-5,65535,-123456,57.700000000000002842,TRUE,\"2003/03/01 12:00:00\"\n"
        ",,-2147483648,-2147483648,,,\n"
        "plain,32767,0,2147483647,-9.999999999999999547E-07,FALSE,\"2000/01/01 06:00:00\"\n");
    const QString cyrillic = QStringLiteral("\"Счётчик Ъ-1\"");
    struct TCase {
        TParadoxLevel Level;
        QString Expected;
    };
    // Level 3 names no code page: its texts are bytes the reader cannot decode, so only the
    // other columns are compared there.
    const TCase cases[] = {
        {TParadoxLevel::V3, header3And4 + rows3And4},
        {TParadoxLevel::V4, header3And4 + cyrillic + rows3And4},
        {TParadoxLevel::V5, header5And7 + cyrillic + rows5And7},
        {TParadoxLevel::V7, header5And7 + cyrillic + rows5And7},
    };
    for (const TCase& c : cases) {
        const QString path = Out(QStringLiteral("TAll%1.db").arg(int(c.Level)));
        ExportParadox(path, c.Level);
        QString read = ReadParadox(path, path + QStringLiteral(".csv"));
        if (c.Level == TParadoxLevel::V3) {
            // Cuts the first row's text but keeps the comma after it, so that the row starts with
            // ",-5" as expected. The search goes back from the end of that row to the nearest
            // quote, which closes the text, and on to the next comma. If the reader gave the text
            // without quotes, the nearest quote is the header's last one, and the next comma is
            // still the one after the text.
            const qsizetype lineEnd = read.indexOf(u'\n');
            const qsizetype textEnd =
                read.indexOf(u',', read.lastIndexOf(u'"', read.indexOf(u'\n', lineEnd + 1)));
            read.remove(lineEnd + 1, textEnd - lineEnd - 1);
        }
        EXPECT_EQ(read, c.Expected) << int(c.Level);
    }
}

// What SQLite itself reads from the file: the tables' definitions and rows, one line each.
QString ReadSqlite(const QString& Path)
{
    // Serves as a picture of the whole database, taken before and after a failed export. Names
    // sort by their bytes, so Latin ones come before Cyrillic ones, and they are quoted in the
    // query because one of them has a space in it.
    return RunPython(QStringLiteral(R"(
import sys, sqlite3
db = sqlite3.connect(sys.argv[1])
for name, sql in db.execute("select name, sql from sqlite_master where type = 'table' order by name"):
    print(sql)
    for row in db.execute('select * from "%s"' % name):
        print(repr(row))
)"),
                     {Path});
}

TEST_F(TableFileWriterTest, AValueTooWideForItsFieldLeavesNoFileBehind)
{
    struct TCase {
        const char* Name;
        const char* Change;
        bool Paradox;
        const char* Refusal;
    };
    // The last row changes, so the refusal comes after rows were written.
    const TCase cases[] = {
        {"a dBASE text", "PText = 'thirteen char'", false, "текст длиннее 12 символов"},
        {"a dBASE number", "PFloat = 1e15", false, "число шире 20 символов"},
        {"a Paradox text", "PText = 'thirteen char'", true, "текст длиннее 12 символов"},
        {"a Paradox short integer", "PSmall = 40000", true, "число вне пределов ±32767"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The change is made in a transaction and rolled back, so each case starts from the
        // original rows. The export goes through the same connection and therefore sees the row
        // before it is committed.
        ASSERT_EQ(Connection.BeginTrans(), 1);
        Connection.Execute(
            QStringLiteral("UPDATE TAll SET %1 WHERE PIndex = 3").arg(QLatin1String(c.Change)));
        const QString message = DatabaseErrorOf([&] {
            if (c.Paradox)
                ExportParadox(Out(QStringLiteral("bad.db")), TParadoxLevel::V4);
            else
                ExportDbase(Out(QStringLiteral("bad.dbf")));
        });
        Connection.RollbackTrans();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.Refusal))) << message.toStdString();
        EXPECT_EQ(OutFiles(), QStringList());
    }
}

// 3^7 = 2187 rows of every kind of column: far more than the size limits below hold, so the disk
// fills among the records, well past the headers.
const QString ManyRowsSelect = QStringLiteral(
    "Select a.PText,a.PSmall,a.PWord,a.PLong,a.PFloat,a.PBool,a.PDate from TAll a, TAll b, "
    "TAll c, TAll d, TAll e, TAll f, TAll g");

TEST_F(TableFileWriterTest, AFullDiskAmongTheRecordsLeavesNoFileOfAnyFormat)
{
    struct TCase {
        const char* Name;
        std::function<void()> Export;
    };
    const TCase cases[] = {
        {"dBASE", [this] { ExportDbase(Out(QStringLiteral("full.dbf")), ManyRowsSelect); }},
        {"Paradox 3.x",
         [this] {
             ExportParadox(Out(QStringLiteral("full.db")), TParadoxLevel::V3, ManyRowsSelect);
         }},
        {"Paradox 7.x",
         [this] {
             ExportParadox(Out(QStringLiteral("full.db")), TParadoxLevel::V7, ManyRowsSelect);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The records alone need far more than these 32768 bytes: 2187 * 65 = 142155 in dBASE and
        // 2187 * 39 = 85293 in Paradox 7.x.
        ScopedFileSizeLimit limit(32 * 1024);
        // The system's reason, never Qt's "Unknown error" (a file too large stands in for a
        // full disk here).
        const QString said = DatabaseErrorOf(c.Export);
        // The expected start stops before the closing quote mark, so "full.db" also fits the dBASE
        // case, whose file is full.dbf.
        EXPECT_TRUE(said.startsWith(
            QStringLiteral("Не удалось записать файл «%1").arg(Out(QStringLiteral("full.db")))))
            << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral("»: ") + SystemErrorText(EFBIG)))
            << said.toStdString();
        // The two Paradox cases share a file name, so a file left by the first would also make the
        // second fail for the wrong reason.
        EXPECT_EQ(OutFiles(), QStringList());
    }
}

TEST_F(TableFileWriterTest, AnExistingFileAFullDiskAndAClosedFolderAreRefused)
{
    const QString existing = Out(QStringLiteral("old.dbf"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    // The refusal alone is not enough: the file is read again below, since a writer that emptied
    // it before refusing would give the same message.
    EXPECT_EQ(DatabaseErrorOf([&] { ExportDbase(existing); }),
              QStringLiteral("Файл «%1» уже существует").arg(existing));
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    {
        // 1000 bytes are fewer than the 0x800 of the Paradox header, so here not even the header
        // fits, unlike the test above, where the records overflow.
        ScopedFileSizeLimit limit(1000);
        EXPECT_FALSE(DatabaseErrorOf([&] {
                         ExportParadox(Out(QStringLiteral("full.db")), TParadoxLevel::V7);
                     }).isEmpty());
    }
    EXPECT_EQ(OutFiles(), QStringList{QStringLiteral("old.dbf")});
    ScopedReadOnlyFolder closed(FDir.filePath(QStringLiteral("out")));
    if (!closed.Active())
        GTEST_SKIP() << "the folder cannot be closed here";
    EXPECT_TRUE(DatabaseErrorOf([&] {
                    ExportDbase(Out(QStringLiteral("new.dbf")));
                }).contains(QLatin1String("new.dbf")));
    EXPECT_FALSE(DatabaseErrorOf([&] {
                     ExportQueryToDatabaseFile(&Connection, TableWriterSelect,
                                               Out(QStringLiteral("new.mdb")), QStringLiteral("T"));
                 }).isEmpty());
}

TEST_F(TableFileWriterTest, DatabaseFileGetsTheTablesWithTheSourceTypes)
{
    const QString target = Out(QStringLiteral("archive.mdb"));
    ExportQueryToDatabaseFile(&Connection, TableWriterSelect, target, QStringLiteral("Первая"));
    // The second export goes into the file the first one made. A database file takes further
    // tables, while the dBASE writer refuses a file that exists.
    ExportQueryToDatabaseFile(&Connection,
                              QStringLiteral("Select PText from TAll where PIndex = 1"), target,
                              QStringLiteral("Second table"));
    EXPECT_EQ(ReadSqlite(target),
              QStringLiteral(
                  "CREATE TABLE \"Second table\" (\"PText\" VARCHAR(12))\n"
                  "('Счётчик Ъ-1',)\n"
                  "CREATE TABLE \"Первая\" (\"PText\" VARCHAR(12), \"PSmall\" SMALLINT, \"PWord\" "
                  "WORD, \"PLong\" INTEGER, \"PFloat\" FLOAT, \"PBool\" BOOLEAN, \"PDate\" "
                  "DATETIME)\n"
                  "('Счётчик Ъ-1', -5, 65535, -123456, 57.7, -1, 37681.5)\n"
                  "(None, None, None, None, None, None, None)\n"
                  "('plain', 32767, 0, 2147483647, -1e-06, 0, 36526.25)\n"));
    // One file only: no journal or temporary file stays beside the database.
    EXPECT_EQ(OutFiles(), QStringList{QStringLiteral("archive.mdb")});
}

TEST_F(TableFileWriterTest, DatabaseFileRefusalsLeaveTheTargetAsItWas)
{
    const QString target = Out(QStringLiteral("archive.mdb"));
    ExportQueryToDatabaseFile(&Connection, TableWriterSelect, target, QStringLiteral("T"));
    const QString before = ReadSqlite(target);
    struct TCase {
        const char* Name;
        QString Path;
        QString Select;
        QString Table;
        // Where the operator's own words are due: the start of what is said.
        QString Said = {};
    };
    const QString notDatabase = Out(QStringLiteral("notes.txt"));
    {
        QFile file(notDatabase);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a database at all, just some text that is long enough to be read");
    }
    // The table "t" clashes with "T" because SQLite compares table names without regard to case.
    // In the part-way case abs() of the lowest 64-bit integer overflows, which SQLite reports as
    // an error; CASE reaches it only at PIndex 3, after two good rows. PNone is no column, so that
    // statement fails before giving a row.
    const TCase cases[] = {
        {"an existing table", target, TableWriterSelect, QStringLiteral("t"),
         QStringLiteral("В базе данных «%1» уже есть таблица «t»; дайте новой таблице другое имя")
             .arg(target)},
        {"a statement the database refuses", target, QStringLiteral("Select PNone from TAll"),
         QStringLiteral("U")},
        {"a row the table refuses part-way", target,
         QStringLiteral("Select CASE WHEN PIndex = 3 THEN abs(-9223372036854775807 - 1) ELSE "
                        "PIndex END AS N from TAll"),
         QStringLiteral("V")},
        {"a file that is no database", notDatabase, TableWriterSelect, QStringLiteral("W"),
         QStringLiteral("файл не является базой данных SQLite или повреждён в самом начале")},
        {"a new file with a refused statement", Out(QStringLiteral("new.mdb")),
         QStringLiteral("Select PNone from TAll"), QStringLiteral("X")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString said = DatabaseErrorOf(
            [&] { ExportQueryToDatabaseFile(&Connection, c.Select, c.Path, c.Table); });
        EXPECT_FALSE(said.isEmpty());
        // Cases that give no words of their own pass this check with whatever is said; for them
        // only the check above counts.
        EXPECT_TRUE(said.startsWith(c.Said)) << said.toStdString();
        EXPECT_EQ(ReadSqlite(target), before);
        EXPECT_EQ(OutFiles(),
                  (QStringList{QStringLiteral("archive.mdb"), QStringLiteral("notes.txt")}));
        // SQLite returns zero here while a transaction is open, so a failed export must have ended
        // the one it began on the source connection.
        EXPECT_NE(sqlite3_get_autocommit(Connection.Handle()), 0) << "a transaction left open";
    }
    // The program's own connection goes on working.
    EXPECT_EQ(Connection.Execute(QStringLiteral("UPDATE TAll SET PSmall = 1 WHERE PIndex = 1")), 1);
}

TEST_F(TableFileWriterTest, DatabaseFileFailuresAmongTheRowsLeaveTheTargetAsItWas)
{
    const QString target = Out(QStringLiteral("archive.mdb"));
    ExportQueryToDatabaseFile(&Connection, TableWriterSelect, target, QStringLiteral("T"));
    const QString before = ReadSqlite(target);
    const QString refusedPartWay = QStringLiteral(
        "Select CASE WHEN PIndex = 3 THEN abs(-9223372036854775807 - 1) ELSE PIndex END AS N "
        "from TAll");
    enum class TTrouble { None, FullDisk, ClosedFolder };
    struct TCase {
        const char* Name;
        QString Path;
        QString Select;
        TTrouble Trouble;
    };
    // The failures strike once the export is under way, both for a file it creates, which must
    // vanish, and for one that was there, which must keep its old contents. The journal case rests
    // on SQLite creating its rollback journal beside the database: the file itself is there, but
    // the folder takes no new one.
    const TCase cases[] = {
        {"a new file, a row refused after rows were written", Out(QStringLiteral("new.mdb")),
         refusedPartWay, TTrouble::None},
        {"a new file filling the disk", Out(QStringLiteral("new.mdb")), ManyRowsSelect,
         TTrouble::FullDisk},
        {"the file filling the disk", target, ManyRowsSelect, TTrouble::FullDisk},
        {"the file in a folder that takes no journal", target, ManyRowsSelect,
         TTrouble::ClosedFolder},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        {
            std::unique_ptr<ScopedFileSizeLimit> limit;
            std::unique_ptr<ScopedReadOnlyFolder> closed;
            // The limit leaves 16 KB above the target's present size, so the file can still grow a
            // little and the failure comes among the rows, not at the first write.
            if (c.Trouble == TTrouble::FullDisk)
                limit = std::make_unique<ScopedFileSizeLimit>(QFileInfo(target).size() + 16384);
            if (c.Trouble == TTrouble::ClosedFolder) {
                closed =
                    std::make_unique<ScopedReadOnlyFolder>(FDir.filePath(QStringLiteral("out")));
                // Where the folder cannot be closed only this case is passed over; a skip would
                // end the whole test, with the checks after the loop.
                if (!closed->Active())
                    continue;
            }
            EXPECT_FALSE(DatabaseErrorOf([&] {
                             ExportQueryToDatabaseFile(&Connection, c.Select, c.Path,
                                                       QStringLiteral("Added"));
                         }).isEmpty());
        }
        // The block above has ended, so the size limit and the closed folder are gone before the
        // target is read and the next case begins.
        EXPECT_EQ(ReadSqlite(target), before);
        EXPECT_EQ(OutFiles(), QStringList{QStringLiteral("archive.mdb")});
        EXPECT_NE(sqlite3_get_autocommit(Connection.Handle()), 0) << "a transaction left open";
    }
    // The program's own connection goes on working, and so does the target.
    EXPECT_EQ(Connection.Execute(QStringLiteral("UPDATE TAll SET PSmall = 1 WHERE PIndex = 1")), 1);
    // The failed cases used this same table name. Had one of them left its table in the target,
    // this export would be refused as a repeat.
    ExportQueryToDatabaseFile(&Connection, TableWriterSelect, target, QStringLiteral("Added"));
}

} // namespace
