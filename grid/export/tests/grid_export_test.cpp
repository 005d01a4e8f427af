// The grid's export: each writer's bytes for each kind of selection against the files kept in
// grid/tests/golden/export/ (LT_UPDATE_GOLDEN=1 writes them anew), and the walk's rules: nothing
// selected, footer totals, handlers, failures that keep the previous file and the grid's row.
#include "export_fixture.h"

#include "grid/export/db_grid_export_html.h"
#include "grid/export/db_grid_export_rtf.h"
#include "grid/export/db_grid_export_text.h"
#include "grid/export/db_grid_export_xls.h"
#include "platform/forms/application.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/save_file_stream.h"
#include "platform/rtl/stream.h"
#include "platform/winapi/stop_signal.h"
#include "testing/error_message_of.h"
#include "testing/refusing_files.h"
#include "testing/shown_progress.h"

#include <QDir>
#include <cstdio>
#include <functional>
#include <tuple>

namespace {

// A writer under test: the suffix of its golden files, and the factory that makes a fresh exporter
// for each export.
struct TExportWriterCase {
    // Stands without a dot, as the golden names are put together as "%1.%2", for example
    // "bookmarks.csv".
    const char* Extension;
    // Called as a function, it gives an owned exporter that has no grid yet, so SetGrid must
    // follow before an export.
    TDBGridEhExportClass Class;
};

// The tests loop over this table, so a writer added here is checked by all of them and needs a
// golden file for each kind of selection. Its order counts too: the streams of one walk are
// matched to their extensions by index.
const TExportWriterCase ExportWriters[] = {
    {"txt", NewDBGridEhExport<TDBGridEhExportAsText>},
    {"csv", NewDBGridEhExport<TDBGridEhExportAsCSV>},
    {"htm", NewDBGridEhExport<TDBGridEhExportAsHTML>},
    {"rtf", NewDBGridEhExport<TDBGridEhExportAsRTF>},
    {"xls", NewDBGridEhExport<TDBGridEhExportAsXLS>},
};

// Compares Bytes with the golden file named File, or stores them when LT_UPDATE_GOLDEN is 1. An
// ASSERT in here ends only this helper: the calling test goes on to its next writer.
void ExpectMatchesExportGolden(const QByteArray& Bytes, const QString& File)
{
    const QString folder = QStringLiteral(LT_GRID_GOLDEN_DIR "/export");
    const QString golden = QDir(folder).filePath(File);
    // An updating run compares nothing. The selection test comes here three times for one file,
    // and the last bytes written stay, so only a normal run afterwards shows whether the three
    // ways of exporting agree.
    if (qEnvironmentVariableIntValue("LT_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(folder);
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << golden.toStdString();
        out.write(Bytes);
        std::printf("wrote %s\n", qPrintable(golden));
        return;
    }
    QFile in(golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing " << golden.toStdString();
    const QByteArray expected = in.readAll();
    if (Bytes == expected)
        return;
    // Finds the first byte that differs, so that the failure shows 60 bytes of each side from
    // there and not the whole file. Where one side is the beginning of the other, the loop stops
    // at the shorter size: "ab" against "abc" gives 2, with nothing written and "c" kept.
    qsizetype at = 0;
    while (at < Bytes.size() && at < expected.size() && Bytes[at] == expected[at])
        ++at;
    ADD_FAILURE() << File.toStdString() << " differs from byte " << at << ": written "
                  << Bytes.mid(at, 60).toStdString() << "\nkept "
                  << expected.mid(at, 60).toStdString();
}

// Borrowed pointers in the order of Writers, as a walk takes them. Writers keeps the ownership and
// must outlive the walk.
std::vector<TDBGridEhExport*>
OneWalkExports(const std::vector<std::unique_ptr<TDBGridEhExport>>& Writers)
{
    std::vector<TDBGridEhExport*> exports;
    for (const auto& writer : Writers)
        exports.push_back(writer.get());
    return exports;
}

// The streams' half of the pair: the stream at index i gets what the exporter at index i writes,
// so both vectors must be filled in step.
std::vector<TStream*> OneWalkStreams(const std::vector<std::unique_ptr<TMemoryStream>>& Streams)
{
    std::vector<TStream*> targets;
    for (const auto& stream : Streams)
        targets.push_back(stream.get());
    return targets;
}

// Every writer of ExportWriters over Grid with a memory stream of its own, for one walk.
struct TEveryWriterInOneWalk {
    std::vector<std::unique_ptr<TDBGridEhExport>> Writers;
    std::vector<std::unique_ptr<TMemoryStream>> Streams;

    // Gives the writers no shared record cells, unlike OneWalkBytes: each of them works out its
    // own texts here.
    explicit TEveryWriterInOneWalk(TCustomDBGridEh* Grid)
    {
        for (const TExportWriterCase& writer : ExportWriters) {
            Writers.push_back(writer.Class());
            Writers.back()->SetGrid(Grid);
            Streams.push_back(std::make_unique<TMemoryStream>());
        }
    }
    // The flag goes on unchanged: false writes what is selected in the grid, true writes the whole
    // grid and needs no selection.
    void Run(bool Selection)
    {
        TDBGridEhExport::ExportGridInOneWalk(OneWalkExports(Writers), OneWalkStreams(Streams),
                                             Selection);
    }
};

// The bytes of each of Classes, all writing Grid's selection in one walk that shares the cells.
std::vector<QByteArray> OneWalkBytes(TCustomDBGridEh* Grid,
                                     std::initializer_list<TDBGridEhExportClass> Classes)
{
    // Declared before the writers, which get its address: locals are destroyed in reverse order,
    // so the cells outlive every writer that points to them.
    TExportRecordCells shared;
    std::vector<std::unique_ptr<TDBGridEhExport>> writers;
    std::vector<std::unique_ptr<TMemoryStream>> streams;
    for (TDBGridEhExportClass writer : Classes) {
        writers.push_back(writer());
        writers.back()->SetGrid(Grid);
        writers.back()->ShareRecordCells(&shared);
        streams.push_back(std::make_unique<TMemoryStream>());
    }
    TDBGridEhExport::ExportGridInOneWalk(OneWalkExports(writers), OneWalkStreams(streams), false);
    std::vector<QByteArray> bytes;
    for (const auto& stream : streams)
        bytes.push_back(stream->Bytes());
    // The results stand in the order of Classes, so a caller may index them by the position it
    // gave.
    return bytes;
}

// The text for a file that cannot be opened differs from an empty result, so a lost file and an
// emptied one fail a comparison differently.
QByteArray ContentOf(const QString& Name)
{
    QFile file(Name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The file is closed when the local QFile goes, so the bytes are on the disk before the export
// under test starts.
void WriteFile(const QString& Name, const QByteArray& Bytes)
{
    QFile file(Name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
}

} // namespace

TEST_F(ExportTest, EachWriterWritesEachKindOfSelectionAsKept)
{
    // Each kind pairs the name its golden files start with and the action that makes the
    // selection. The actions run later, inside the loop, because each must find the grid as the
    // kinds before it left it.
    const struct {
        const char* Name;
        std::function<void()> Select;
    } kinds[] = {
        // Selected upwards: the records still go out as the grid shows them.
        {"bookmarks",
         [&] {
             SelectRecords({4, 2});
         }},
        {"columns",
         [&] {
             SelectColumns({5, 1});
         }},
        {"all", [&] { Grid->Selection()->SelectAll(); }},
        // Sorted by NUM the grid shows records 2, 4, 1, 3: the block of its second and third
        // rows is records 4 and 1, though record 1 comes first in the order of bookmarks.
        {"rectangle",
         [&] {
             // Nothing in the loop takes the sort back, so this kind has to stay the last: any
             // kind after it would be written in the order of NUM and no longer match its golden
             // files.
             Data->SortByFields(QStringLiteral("NUM"));
             // The second and fourth arguments are the first and last row of the block, counted
             // from 1: here rows 2 to 3.
             SelectRectangle(0, 2, 2, 3);
         }},
    };
    for (const auto& kind : kinds) {
        // Drops the selection of the kind before, so that the new one does not add to it.
        Grid->Selection()->Clear();
        kind.Select();
        // The writers of one walk that share its record cells, as a copy does, write the same.
        TExportRecordCells shared;
        // Holds the number of shared cells after the first writer. The later writers must leave
        // that number as it is: if one of them stored the cells again, the count would grow.
        size_t cellsOfOneWalk = 0;
        for (const TExportWriterCase& writer : ExportWriters) {
            SCOPED_TRACE(QStringLiteral("%1.%2").arg(kind.Name, writer.Extension).toStdString());
            const QString golden = QStringLiteral("%1.%2").arg(kind.Name, writer.Extension);
            // First the writer alone, without shared cells; the same golden file then serves for
            // the export that shares them.
            ExpectMatchesExportGolden(ExportedBytes(writer.Class), golden);
            std::unique_ptr<TDBGridEhExport> exporter = writer.Class();
            exporter->SetGrid(Grid);
            // One set of cells serves five separate exports here, each of which walks the records
            // again; the first fills it and the others find it filled.
            exporter->ShareRecordCells(&shared);
            TMemoryStream stream;
            exporter->ExportGridToStream(&stream, false);
            ExpectMatchesExportGolden(stream.Bytes(), golden);
            if (cellsOfOneWalk == 0)
                cellsOfOneWalk = shared.Cells.size();
            EXPECT_EQ(shared.Cells.size(), cellsOfOneWalk);
        }
        // Without this check an export that ignored the shared cells would pass, as 0 equals 0 for
        // each writer above.
        EXPECT_GT(cellsOfOneWalk, 0u);
        // All the writers in one walk over the records write the same again.
        TExportRecordCells sharedInOneWalk;
        // A new set of cells and new writers: with the cells filled above, this walk would not
        // show that it can fill them itself.
        std::vector<std::unique_ptr<TDBGridEhExport>> writers;
        std::vector<std::unique_ptr<TMemoryStream>> streams;
        for (const TExportWriterCase& writer : ExportWriters) {
            writers.push_back(writer.Class());
            writers.back()->SetGrid(Grid);
            writers.back()->ShareRecordCells(&sharedInOneWalk);
            streams.push_back(std::make_unique<TMemoryStream>());
        }
        TDBGridEhExport::ExportGridInOneWalk(OneWalkExports(writers), OneWalkStreams(streams),
                                             false);
        for (size_t i = 0; i < streams.size(); ++i) {
            const QString golden =
                QStringLiteral("%1.%2").arg(kind.Name, ExportWriters[i].Extension);
            SCOPED_TRACE("one walk: " + golden.toStdString());
            ExpectMatchesExportGolden(streams[i]->Bytes(), golden);
        }
    }
}

// Tries two targets, one that does not exist and one that does: the first must not be created, the
// second must keep its content.
TEST_F(ExportTest, NothingSelectedIsAnErrorThatTouchesNoFile)
{
    const QString fresh = Dir.filePath(QStringLiteral("fresh.out"));
    const QString existing = Dir.filePath(QStringLiteral("existing.out"));
    WriteFile(existing, "old");
    for (const TExportWriterCase& writer : ExportWriters) {
        SCOPED_TRACE(writer.Extension);
        for (const QString& name : {fresh, existing})
            EXPECT_EQ(ErrorMessageOf<Exception>(
                          [&] { ExportDBGridEhToFile(writer.Class, Grid, name, false); }),
                      "Для экспорта ничего не выделено");
        EXPECT_FALSE(QFile::exists(fresh));
        EXPECT_EQ(ContentOf(existing), "old");
        // Hidden files are listed too, so a temporary file left beside the target fails the test
        // even if its name begins with a dot.
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"existing.out"});
        // The stream stays empty through the refused export and is used again for the whole grid,
        // so the size above 0 at the end comes from that second export alone.
        TMemoryStream stream;
        EXPECT_THROW(ExportDBGridEhToStream(writer.Class, Grid, &stream, false),
                     EInvalidGridOperation);
        EXPECT_EQ(stream.Size(), 0) << "an RTF header alone would be an unclosed document";
        // The whole grid needs no selection.
        ExportDBGridEhToStream(writer.Class, Grid, &stream, true);
        EXPECT_GT(stream.Size(), 0);
    }
}

// Compares the first footer row with fixed totals over the selected records, and the second with
// what the grid itself shows.
TEST_F(ExportTest, FooterTotalsCoverTheWrittenRecordsInTheirFootersFormat)
{
    auto* num = static_cast<TIntegerField*>(Data->FieldByName(QStringLiteral("NUM")));
    auto* amount = static_cast<TFloatField*>(Data->FieldByName(QStringLiteral("AMOUNT")));
    // Raises NUM of the first record so that its sum with the third, 2,600,000,000, goes past
    // 2,147,483,647, the largest signed 32-bit number.
    Data->SetRecNo(1);
    Data->Edit();
    num->SetValue(Variant(2000000000));
    Data->Post();
    // The footer's format goes before the field's, the field's before the plain number.
    amount->SetDisplayFormat(QStringLiteral("0.000"));
    TColumnEh* amountColumn = Grid->GetColumns()->Items(2);
    // Each case gives NUM's display format, the records to select and the start of the first
    // footer row: the count, the sum of NUM and the sum of AMOUNT. With records 2 and 3, NUM is
    // null in the second and AMOUNT in the third: the count is still 2, and each sum is the other
    // record's value.
    const struct {
        const char* NumFormat;
        std::initializer_list<int> Records;
        QByteArray Footers;
    } cases[] = {
        // More than 32 bits: 2,000,000,000 + 600,000,000.
        {"", {1, 3}, "\"2\";\"2600000000\";\"1234.50\""},
        {"0.0", {1, 3}, "\"2\";\"2600000000.0\";\"1234.50\""},
        // Nulls count, and add nothing to a sum.
        {"", {2, 3}, "\"2\";\"600000000\";\"0.25\""},
        {"", {4}, "\"1\";\"-7\";\"-2.50\""},
    };
    for (const auto& c : cases) {
        // Set in each case, the empty one included, or the format "0.0" would carry over to the
        // cases after it.
        num->SetDisplayFormat(QString::fromLatin1(c.NumFormat));
        Grid->Selection()->Clear();
        SelectRecords(c.Records);
        // The output ends without a line break, so the last piece is the second footer row and the
        // one before it the first.
        const QList<QByteArray> lines =
            ExportedBytes(NewDBGridEhExport<TDBGridEhExportAsCSV>).split('\n');
        // Stops the test here if the output has no two lines, as the index below would otherwise
        // be negative.
        ASSERT_GE(lines.size(), 2);
        // Only the beginning of the row is compared: the columns after AMOUNT and the carriage
        // return at the end do not matter here.
        EXPECT_EQ(lines[lines.size() - 2].left(c.Footers.size()), c.Footers);
        // An average is the grid's own, over every record.
        EXPECT_TRUE(lines.last().contains(Grid->GetFooterValue(1, amountColumn).toUtf8()))
            << lines.last().toStdString();
    }
}

TEST_F(ExportTest, SelectedRecordsGoOutInTheOrderTheGridShows)
{
    // Shown as records 3, 1, 4, 2; the bookmarks' order is 1, 3, 4.
    Data->SortByFields(QStringLiteral("NUM"), false, true);
    // The numbers are positions in the sorted grid, not the records' first numbers: positions 3, 1
    // and 2 are records 4, 3 and 1. They are given out of order on purpose, and still go out from
    // the top: 600000000, 5, -7.
    SelectRecords({3, 1, 2});
    // With no footers, no titles and the first column hidden, each line of the output is one
    // record and its first value is NUM.
    Grid->SetFooterRowCount(0);
    Grid->SetOptions(Grid->GetOptions() - TDBGridOptions{dgTitles});
    Grid->GetColumns()->Items(0)->SetVisible(false);
    QList<QByteArray> nums;
    for (const QByteArray& line :
         ExportedBytes(NewDBGridEhExport<TDBGridEhExportAsText>).split('\n'))
        nums << line.split('\t').value(0);
    EXPECT_EQ(nums, (QList<QByteArray>{"600000000", "5", "-7"}));
}

TEST_F(ExportTest, TextWritesTabsAndLineBreaksInsideATextAsBlanks)
{
    // The third record's name holds a tab, a line break and braces. Each character becomes one
    // blank, so the carriage return and the line feed give two: "A B  C {x}". The empty AMOUNT
    // leaves two tabs in a row.
    SelectRecords({3});
    const QList<QByteArray> lines =
        ExportedBytes(NewDBGridEhExport<TDBGridEhExportAsText>).split('\n');
    ASSERT_EQ(lines.size(), 4) << "title, one record and two footers";
    EXPECT_TRUE(lines[1].startsWith("A B  C {x}\t600000000\t\t")) << lines[1].toStdString();
    // The CSV writer keeps the same characters, as its quotes hold the text together.
    EXPECT_TRUE(ExportedBytes(NewDBGridEhExport<TDBGridEhExportAsCSV>)
                    .contains("\"A\tB\r\nC {x}\";\"600000000\""));
}

TEST_F(ExportTest, CellAndFooterHandlersReachTheWriters)
{
    // Three handlers at three levels: the grid's for colour and font, a column's for the text, the
    // grid's for the footers. One selected record is enough, as its NUM is -7 and its sixth column
    // has a text to turn into capitals.
    Grid->FOnGetCellParams = [](TObject*, TColumnEh* Column, TFont* Font, TColor& Background,
                                TGridDrawState) {
        // The field is tested before its value is read, as a column may have no field behind it.
        if (Column->GetField() && Column->GetFieldName() == "NUM" &&
            Column->GetField()->GetAsInteger() < 0) {
            Background = clRed;
            Font->SetStyle(TFontStyles{fsBold});
        }
    };
    Grid->GetColumns()->Items(5)->SetOnGetCellParams(
        [](TObject*, bool, TColCellParamsEh* Params) { Params->Text = Params->Text.toUpper(); });
    Grid->FOnGetFooterParams = [](TObject*, int, int Row, TColumnEh* Column, TFont*, TColor&,
                                  TAlignment&, TGridDrawState, QString& Text) {
        if (Row == 1 && Column->GetFieldName() == "NAME")
            Text = QStringLiteral("Всего");
    };
    SelectRecords({4});
    const QByteArray html = ExportedBytes(NewDBGridEhExport<TDBGridEhExportAsHTML>);
    EXPECT_TRUE(
        html.contains("BGCOLOR=#FF0000><FONT STYLE=\"font-family: MS Sans Serif; font-size: "
                      "8pt; color: #000000\"><B>-7</B></FONT>"))
        << html.toStdString();
    // Proves that the column's own handler ran: the capitals exist in no other place.
    EXPECT_TRUE(html.contains("ПЕРВЫЙ"));
    EXPECT_TRUE(html.contains("Всего"));
    // The handler's text replaces the footer's own one; it is not added to it.
    EXPECT_FALSE(html.contains("Итого"));
    EXPECT_FALSE(Grid->GetColumns()->Items(1)->GetFont()->GetStyle().Contains(fsBold))
        << "a handler changes a copy of the column's font";
    // The RTF writer shades the cell with the grid handler's colour: red is the table's fourth.
    const QByteArray rtf = ExportedBytes(NewDBGridEhExport<TDBGridEhExportAsRTF>);
    EXPECT_TRUE(rtf.contains("\\red255\\green0\\blue0;")) << rtf.left(200).toStdString();
}

// Writers that share the record cells of one walk each give a handler the cell's own text: a
// handler may keep it past the record, and its change reaches only the writer it was asked for.
TEST_F(ExportTest, CellHandlersOfOneWalkGetTextsOfTheirOwn)
{
    // Collects each text as the handler gets it, before the handler adds its mark.
    QStringList kept;
    Grid->GetColumns()->Items(0)->SetOnGetCellParams(
        [&kept](TObject*, bool, TColCellParamsEh* Params) {
            kept << Params->Text;
            // If the two writers shared one text, the second would be handed "Иванов!" and would
            // write "Иванов!!".
            Params->Text += QLatin1Char('!');
        });
    Grid->Selection()->SelectAll();
    const std::vector<QByteArray> written = OneWalkBytes(
        Grid, {NewDBGridEhExport<TDBGridEhExportAsText>, NewDBGridEhExport<TDBGridEhExportAsCSV>});

    const QStringList names{QStringLiteral("Иванов"), QStringLiteral("Say \"hi\" & <go>"),
                            QStringLiteral("A\tB\r\nC {x}"), QStringLiteral("Ёлка € Ω")};
    // Each name is expected twice in a row: the walk goes record by record, and within a record
    // each of the two writers asks the handler once.
    QStringList expected;
    for (const QString& name : names)
        expected << name << name;
    EXPECT_EQ(kept, expected);
    // The line break before the name shows that the mark stands in a record's line and not in the
    // title.
    EXPECT_TRUE(written[0].contains("\r\nИванов!\t"));
    EXPECT_TRUE(written[1].contains("\r\n\"Иванов!\";"));
}

// The writers of one walk share the bytes of the texts that every one of them writes unchanged:
// a text with any character that one of them replaces or escapes is written by each its own way.
TEST_F(ExportTest, WritersOfOneWalkWriteEachCharacterAsAlone)
{
    const TDBGridEhExportClass classes[] = {NewDBGridEhExport<TDBGridEhExportAsText>,
                                            NewDBGridEhExport<TDBGridEhExportAsCSV>,
                                            NewDBGridEhExport<TDBGridEhExportAsRTF>};
    // The first text has only characters that none of the three writers changes. Most of the
    // others bring in one that at least one of them must treat: tabs and line breaks for the text
    // writer, quotes for CSV, the backslash and braces for RTF.
    const QString texts[] = {QStringLiteral("plain ~!@#$%^&*()_+`-=[]|;':,./<>?"),
                             QStringLiteral("a\tb"),
                             QStringLiteral("a\rb"),
                             QStringLiteral("a\nb"),
                             QStringLiteral("a\"b"),
                             QStringLiteral("a\\b"),
                             QStringLiteral("a{b"),
                             QStringLiteral("a}b"),
                             QStringLiteral("a\x7f\x01b"),
                             QStringLiteral("aéb"),
                             QStringLiteral("Ω"),
                             QString()};
    TField* name = Data->FieldByName(QStringLiteral("NAME"));
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Only the second record gets the text. The other three keep their names, so texts to be
        // shared and texts to be escaped meet in one walk.
        Data->SetRecNo(2);
        Data->Edit();
        name->SetAsString(text);
        Data->Post();
        Grid->Selection()->SelectAll();
        const std::vector<QByteArray> written =
            OneWalkBytes(Grid, {classes[0], classes[1], classes[2]});
        for (size_t i = 0; i < written.size(); ++i) {
            TMemoryStream alone;
            // A lone export by the same class, without shared cells, is the measure, so this test
            // needs no golden files.
            ExportDBGridEhToStream(classes[i], Grid, &alone, false);
            EXPECT_EQ(written[i], alone.Bytes()) << "writer " << i;
        }
    }
}

// The RTF writer copies a record's row definition and each cell's start from the record above
// when they look the same: records that differ in shading, font or alignment each get their own.
TEST_F(ExportTest, RtfRecordsThatLookDifferentKeepTheirOwnShadingFontAndAlignment)
{
    // Shaded red and bold: the first and the last record; plain: the two between them.
    Grid->FOnGetCellParams = [](TObject*, TColumnEh* Column, TFont* Font, TColor& Background,
                                TGridDrawState) {
        // NUM is 5, null, 600000000 and -7 over the four records, so only the first and the fourth
        // are shaded. The null is ruled out before the number is read.
        TField* field = Column->GetField();
        if (field && Column->GetFieldName() == "NUM" && !field->IsNull() &&
            field->GetAsInteger() < 100) {
            Background = clRed;
            Font->SetStyle(TFontStyles{fsBold});
        }
    };
    // Centred: the third record's empty amount; blue: the fourth's negative one.
    Grid->GetColumns()->Items(2)->SetOnGetCellParams([](TObject*, bool, TColCellParamsEh* Params) {
        // Goes by the cell's text and not by the field's value, so it relies on a null amount
        // being shown as an empty text.
        if (Params->Text.isEmpty())
            Params->Alignment = taCenter;
        else if (Params->Text.startsWith('-'))
            Params->Font->SetColor(clBlue);
    });
    TMemoryStream stream;
    ExportDBGridEhToStream(NewDBGridEhExport<TDBGridEhExportAsRTF>, Grid, &stream, true);
    const QByteArray rtf = stream.Bytes();
    // The text "{\colortbl" is 10 characters long, so this takes what follows it up to the closing
    // brace. Split at the semicolons, an entry's index is the number by which the document refers
    // to that colour.
    const QByteArray colors = rtf.mid(rtf.indexOf("{\\colortbl") + 10).split('}').first();
    const QList<QByteArray> table = colors.split(';');
    const QByteArray red = QByteArray::number(table.indexOf("\\red255\\green0\\blue0"));
    const QByteArray blue = QByteArray::number(table.indexOf("\\red0\\green0\\blue255"));
    // indexOf gives -1 for a colour that is not in the table; without these checks the searches
    // below would look for "-1".
    ASSERT_NE(red, "-1");
    ASSERT_NE(blue, "-1");
    // The header, two title rows, the four records and two footer rows.
    const QList<QByteArray> rows = QByteArray(rtf).replace("\\trowd", "\x02").split('\x02');
    ASSERT_EQ(rows.size(), 1 + 2 + 4 + 2);
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        // Skips the header and the two title rows: record 0 is at index 3, record 3 at index 6.
        const QByteArray& row = rows[3 + r];
        // Each of the seven columns has one line with its right edge, so the index here is the
        // column's own: NUM is 1.
        QList<QByteArray> definitions;
        for (const QByteArray& line : row.split('\n'))
            if (line.contains("\\cellx"))
                definitions << line;
        ASSERT_EQ(definitions.size(), 7);
        // The piece before the first cell takes index 0, so the cells stand one further than the
        // definitions: the name is 1, NUM is 2 and the amount is 3.
        const QList<QByteArray> cells =
            QByteArray(row).replace("\\pard\\intbl{", "\x02").split('\x02');
        ASSERT_EQ(cells.size(), 1 + 7);
        const bool shaded = r == 0 || r == 3;
        // The backslash after the number, like the blank after it in the check of the cell's
        // background below, keeps colour 4 from matching 40.
        EXPECT_EQ(definitions[1].contains("\\clcfpat" + red + "\\"), shaded);
        EXPECT_EQ(cells[2].contains("\\b\\f"), shaded);
        EXPECT_EQ(cells[2].contains("\\cb" + red + " "), shaded);
        // The cells on both sides of NUM must not take over its bold font, even though a record's
        // cells may be copied from the record above.
        EXPECT_FALSE(cells[1].contains("\\b\\f") || cells[3].contains("\\b\\f"));
        EXPECT_EQ(cells[3].startsWith("\\qc"), r == 2);
        EXPECT_EQ(cells[3].contains("\\cf" + blue + "\\"), r == 3);
    }
}

TEST_F(ExportTest, AFailingExportKeepsThePreviousFileAndPutsTheGridBack)
{
    const QString name = Dir.filePath(QStringLiteral("results.out"));
    WriteFile(name, "old");
    // Both errors come from the third record, whose name is the one that starts with "A": two
    // records are already through when the export breaks off.
    const struct {
        const char* Raiser;
        std::function<void()> Arm;
    } raisers[] = {
        {"a field's text",
         [&] {
             Data->FieldByName(QStringLiteral("NAME"))
                 ->SetOnGetText([](TField* Sender, QString&, bool) {
                     if (Sender->GetAsString().startsWith(QLatin1Char('A')))
                         throw EConvertError(QStringLiteral("'A' is not a valid name"));
                 });
         }},
        {"the grid's cell handler",
         [&] {
             // Takes the first raiser away; otherwise the field would raise its error again and
             // the grid's handler would never be put to the test.
             Data->FieldByName(QStringLiteral("NAME"))->SetOnGetText(nullptr);
             Grid->FOnGetCellParams = [](TObject*, TColumnEh* Column, TFont*, TColor&,
                                         TGridDrawState) {
                 if (Column->GetField() && Column->GetField()->GetAsString().startsWith('A'))
                     throw EConvertError(QStringLiteral("'A' is not a valid name"));
             };
         }},
    };
    Grid->Selection()->SelectAll();
    // Starts on a record that is neither the first nor the last, so a walk that left the grid at
    // either end would show.
    Data->SetRecNo(2);
    const int row = Grid->GetRow();
    const int active = Grid->DataLink()->GetActiveRecord();
    for (const auto& raiser : raisers) {
        raiser.Arm();
        for (const TExportWriterCase& writer : ExportWriters) {
            SCOPED_TRACE(
                QStringLiteral("%1, %2").arg(raiser.Raiser, writer.Extension).toStdString());
            EXPECT_EQ(ErrorMessageOf<Exception>(
                          [&] { ExportDBGridEhToFile(writer.Class, Grid, name, false); }),
                      "'A' is not a valid name");
            EXPECT_EQ(ContentOf(name), "old");
            EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{"results.out"});
            // A walk that ended with the controls still disabled would leave the grid without
            // updates after the error.
            EXPECT_FALSE(Data->ControlsDisabled());
            EXPECT_EQ(Data->GetRecNo(), 2);
            EXPECT_EQ(Grid->GetRow(), row);
            EXPECT_EQ(Grid->DataLink()->GetActiveRecord(), active);
        }
        // Writers in one walk: the error ends them all before any writes its stream.
        TEveryWriterInOneWalk walk(Grid);
        EXPECT_EQ(ErrorMessageOf<Exception>([&] { walk.Run(false); }), "'A' is not a valid name");
        for (const auto& stream : walk.Streams)
            EXPECT_EQ(stream->Size(), 0);
        EXPECT_FALSE(Data->ControlsDisabled());
        EXPECT_EQ(Data->GetRecNo(), 2);
        EXPECT_EQ(Grid->GetRow(), row);
    }
}

TEST_F(ExportTest, ALongExportShowsHowFarItGotUntilItEnds)
{
    // Time moves only where the handler below advances it, so the test neither waits nor depends
    // on the machine's speed.
    ScopedFakeClock clock;
    std::optional<QString> shownAtLast;
    // The first and the third record take a second each: the progress shows from the next on.
    Data->FieldByName(QStringLiteral("NAME"))->SetOnGetText([&](TField* Sender, QString&, bool) {
        // The handler plays two parts: on the first and third names it lets a second pass, and on
        // the fourth it notes what the progress shows at that moment.
        const QString name = Sender->GetAsString();
        if (name.startsWith(QStringLiteral("Иванов")) || name.startsWith(QLatin1Char('A')))
            clock.Advance(1000);
        else if (Sender->GetAsString().startsWith(QStringLiteral("Ёлка")))
            shownAtLast = ShownProgress();
    });
    Grid->Selection()->SelectAll();
    ExportedBytes(NewDBGridEhExport<TDBGridEhExportAsCSV>);
    // The record being written counts as done: during the fourth the text already says 4 of 4.
    EXPECT_EQ(shownAtLast, QStringLiteral("Экспорт: 4 из 4 строк"));
    EXPECT_EQ(ShownProgress(), std::nullopt);

    // Selected records count as the records there are; a rectangle's are not counted beforehand.
    Grid->Selection()->Clear();
    // The first record brings the second that makes the progress show, the fourth reads it: two of
    // two.
    SelectRecords({1, 4});
    ExportedBytes(NewDBGridEhExport<TDBGridEhExportAsCSV>);
    EXPECT_EQ(shownAtLast, QStringLiteral("Экспорт: 2 из 2 строк"));
    Grid->Selection()->Clear();
    // The block covers all four rows, yet its text has no total and ends after the count.
    SelectRectangle(0, 1, 2, 4);
    ExportedBytes(NewDBGridEhExport<TDBGridEhExportAsCSV>);
    EXPECT_EQ(shownAtLast, QStringLiteral("Экспорт: 4 строки"));
    EXPECT_EQ(ShownProgress(), std::nullopt);
}

// The noun follows the count it stands after: the count done, or the total after "из".
TEST(ExportProgressTextTest, TheNounAgreesWithItsCount)
{
    // A total of -1 means that it is not known. The endings go by the last digits: 21 is like 1,
    // but 11 and 111 are not. After "из" the noun changes its case, so 22 has "строки" as a count
    // and "строк" as a total.
    const std::tuple<int, int, const char*> cases[] = {
        {0, -1, "Экспорт: 0 строк"},        {1, -1, "Экспорт: 1 строка"},
        {21, -1, "Экспорт: 21 строка"},     {22, -1, "Экспорт: 22 строки"},
        {111, -1, "Экспорт: 111 строк"},    {1, 1, "Экспорт: 1 из 1 строки"},
        {2, 21, "Экспорт: 2 из 21 строки"}, {3, 22, "Экспорт: 3 из 22 строк"},
        {1, 11, "Экспорт: 1 из 11 строк"},
    };
    for (const auto& [done, total, text] : cases)
        EXPECT_EQ(ExportProgressText(done, total), QString::fromUtf8(text)) << done << " " << total;
}

TEST_F(ExportTest, AStopRequestEndsAnExportAtTheNextRecordAndKeepsThePreviousFile)
{
    const QString name = Dir.filePath(QStringLiteral("results.out"));
    WriteFile(name, "old");
    // Counts the names asked for once the signal is there. It stays 0 only if the export stops
    // before it reads the third record.
    int afterStop = 0;
    // The stop signal comes while the second record is written.
    Data->FieldByName(QStringLiteral("NAME"))->SetOnGetText([&](TField* Sender, QString&, bool) {
        if (Sender->GetAsString().startsWith(QStringLiteral("Say")))
            NoteStopSignal();
        else if (StopSignalNoted())
            ++afterStop;
    });
    for (const TExportWriterCase& writer : ExportWriters) {
        SCOPED_TRACE(writer.Extension);
        // Writes the whole grid, as nothing is selected: otherwise the export would end with the
        // error about the empty selection and not with EAbort.
        EXPECT_THROW(ExportDBGridEhToFile(writer.Class, Grid, name, true), EAbort);
        // The signal outlasts the export. Left in place, it would stop the next writer before its
        // second record.
        ForgetStopSignal();
        EXPECT_EQ(afterStop, 0);
        EXPECT_EQ(ContentOf(name), "old");
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"results.out"});
        EXPECT_FALSE(Data->ControlsDisabled());
    }
    // The request the program's loop makes of the signal ends a walk of several writers alike.
    Application->SetStopRequested();
    TEveryWriterInOneWalk walk(Grid);
    EXPECT_THROW(walk.Run(true), EAbort);
    // The request belongs to the whole program, so it is taken back here or it would end exports
    // in the tests that follow.
    Application->ResetTerminated();
    for (const auto& stream : walk.Streams)
        EXPECT_EQ(stream->Size(), 0);
}

TEST_F(ExportTest, RefusedFilesGiveThePlatformsErrorAndKeepThePreviousFile)
{
    Grid->Selection()->SelectAll();
    // The RTF writer's body waits in a file of its own beside the target: its failure too names
    // the target and leaves nothing beside it.
    const struct {
        // Serves both as the target's name and as the one entry the folder may hold after the
        // failure.
        const char* File;
        TDBGridEhExportClass Class;
    } writers[] = {{"results.htm", NewDBGridEhExport<TDBGridEhExportAsHTML>},
                   {"results.rtf", NewDBGridEhExport<TDBGridEhExportAsRTF>}};
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.File);
        const QString target = Dir.filePath(QString::fromLatin1(writer.File));
        WriteFile(target, "old");
        {
            // Less than the page needs.
            ScopedFileSizeLimit fullDisk(512);
            // The limit holds only within the inner block, so the checks after it and the next
            // round's old file are not subject to it.
            EXPECT_TRUE(
                ErrorMessageOf<Exception>([&] {
                    ExportDBGridEhToFile(writer.Class, Grid, target, false);
                }).startsWith(QStringLiteral("Не удалось записать файл «%1»: ").arg(target)));
        }
        EXPECT_EQ(ContentOf(target), "old");
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{writer.File});
        // Clears the folder for the next writer, whose listing must show its own file alone.
        QFile::remove(target);
    }
    const QString name = Dir.filePath(QStringLiteral("results.htm"));
    WriteFile(name, "old");

    // Comes after the old file is written, as the folder takes no new files from here on.
    ScopedReadOnlyFolder readOnly(Dir.path());
    // Reports the whole test as skipped, though the part about the full disk has run by then; a
    // failure in that part still counts.
    if (!readOnly.Active())
        GTEST_SKIP() << "this system cannot make a folder refuse new files";
    // The target exists already, yet the error is about creating a file: it is the folder that
    // refuses, and the message still names the target.
    EXPECT_TRUE(ErrorMessageOf<Exception>([&] {
                    ExportDBGridEhToFile(NewDBGridEhExport<TDBGridEhExportAsCSV>, Grid, name,
                                         false);
                }).startsWith(QStringLiteral("Не удалось создать файл «%1»: ").arg(name)));
    EXPECT_EQ(ContentOf(name), "old");
}

TEST_F(ExportTest, TheSpreadsheetRefusesMoreLinesThanItsRowNumbersCount)
{
    // The title and 65,535 records fill the rows 0 .. 65535: one record more wraps the numbers.
    TDBGridEh* grid = MakeNumbersGrid(XlsMaxRows);
    const QString name = Dir.filePath(QStringLiteral("numbers.xls"));
    const QString message = ErrorMessageOf<Exception>(
        [&] { ExportDBGridEhToFile(NewDBGridEhExport<TDBGridEhExportAsXLS>, grid, name, true); });
    // The message must tell the user both the limit and a format that can hold the table.
    EXPECT_TRUE(message.contains("65536") && message.contains("CSV")) << message.toStdString();
    EXPECT_FALSE(QFile::exists(name));
    TMemoryStream stream;
    EXPECT_THROW(
        ExportDBGridEhToStream(NewDBGridEhExport<TDBGridEhExportAsXLS>, grid, &stream, true),
        EInvalidGridOperation);
    EXPECT_EQ(stream.Size(), 0) << "refused before anything is written";

    // One record fewer is the largest table that fits: 65,535 records and the title make 65,536
    // lines, so this checks the limit from its other side.
    grid->GetDataSource()->GetDataSet()->Last();
    grid->GetDataSource()->GetDataSet()->Delete();
    ExportDBGridEhToFile(NewDBGridEhExport<TDBGridEhExportAsXLS>, grid, name, true);
    EXPECT_TRUE(QFile::exists(name));
}

TEST(ExportFileName, AnExtensionIsAddedUnlessTheSuffixNamesTheFormat)
{
    // The suffix is compared without regard to case, and a name that already fits is kept as
    // typed. "html" counts as the suffix for "htm" but not for "txt". A name that merely ends in
    // the letters, as "reportxls" does, still gets its extension, and a dot in a folder's name is
    // no suffix.
    const struct {
        const char* Name;
        const char* Extension;
        const char* Expected;
    } cases[] = {
        {"report.xls", "xls", "report.xls"},
        {"REPORT.XLS", "xls", "REPORT.XLS"},
        {"report", "xls", "report.xls"},
        {"reportxls", "xls", "reportxls.xls"},
        {"report.csv", "txt", "report.csv.txt"},
        {"table.html", "htm", "table.html"},
        {"table.HTM", "htm", "table.HTM"},
        {"table.html", "txt", "table.html.txt"},
        {"/home/user/results.2024/table", "rtf", "/home/user/results.2024/table.rtf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportFileNameWithExtension(c.Name, c.Extension), c.Expected) << c.Name;
}
