// What the export writes, read by independent readers: python's csv and html.parser, xlrd for
// the spreadsheet file, unrtf for the RTF document, and the office's own conversion of the
// spreadsheet and RTF files. Each must find the texts the grid shows.
#include "export_fixture.h"

#include "grid/export/db_grid_export_html.h"
#include "grid/export/db_grid_export_rtf.h"
#include "grid/export/db_grid_export_text.h"
#include "grid/export/db_grid_export_xls.h"
#include "platform/rtl/ansi_text.h"
#include "testing/office_conversion.h"
#include "testing/python_runner.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {

using TExportRows = QList<QStringList>;

// Rows of cells as a reader printed them: a JSON list of lists of strings.
TExportRows RowsFromJson(const QString& Printed)
{
    TExportRows rows;
    const QJsonDocument document = QJsonDocument::fromJson(Printed.toUtf8());
    for (const QJsonValue& row : document.array()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

TExportRows ReadCsv(const QString& File, const QString& Delimiter)
{
    const QString printed = RunPython(QStringLiteral(R"(import sys, csv, json
quoting = csv.QUOTE_NONE if sys.argv[2] == '\t' else csv.QUOTE_MINIMAL
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2], quoting=quoting))))
)"),
                                      {File, Delimiter});
    EXPECT_FALSE(printed.startsWith("python failed")) << printed.toStdString();
    return RowsFromJson(printed);
}

// The table cells of an HTML page as a browser shows their texts: runs of white space as one
// blank, a line break element as a line break, the non-breaking space of an empty cell as
// nothing. A cell that spans is written "text [columns x rows]". The page is read by python's
// html.parser, or with "lxml" as the second argument by libxml2's HTML parser, whose tree is
// walked through the same handlers.
const char* const HtmlCellsScript = R"(import sys, json, re
from html.parser import HTMLParser
class Cells(HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.cell = [], None
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'tr':
            self.rows.append([])
        elif tag == 'td':
            self.cell = ['', a.get('colspan', '1'), a.get('rowspan', '1')]
        elif tag == 'br' and self.cell is not None:
            self.cell[0] += '\n'
    def handle_endtag(self, tag):
        if tag == 'td' and self.cell is not None:
            text, cols, rows = self.cell
            text = re.sub(r'[ \t\r]+', ' ', text.replace('\xa0', ' '))
            text = re.sub(r' *\n *', '\n', text).strip(' \n')
            if cols != '1' or rows != '1':
                text += ' [%sx%s]' % (cols, rows)
            self.rows[-1].append(text)
            self.cell = None
    def handle_data(self, data):
        if self.cell is not None:
            self.cell[0] += re.sub(r'[ \t\r\n]+', ' ', data)
def walk(element):
    if isinstance(element.tag, str):
        cells.handle_starttag(element.tag, element.attrib.items())
        cells.handle_data(element.text or '')
        for child in element:
            walk(child)
        cells.handle_endtag(element.tag)
    cells.handle_data(element.tail or '')
cells = Cells()
page = sys.stdin.read() if sys.argv[1] == '-' else open(sys.argv[1], encoding='utf-8').read()
if sys.argv[2:] == ['lxml']:
    import lxml.html
    walk(lxml.html.document_fromstring(page))
else:
    cells.feed(page)
print(json.dumps([row for row in cells.rows if row]))
)";

TExportRows ReadHtml(const QString& File, const QString& Parser = QStringLiteral("html.parser"))
{
    const QString printed = RunPython(QString::fromUtf8(HtmlCellsScript), {File, Parser});
    EXPECT_FALSE(printed.startsWith("python failed")) << printed.toStdString();
    return RowsFromJson(printed);
}

// unrtf's HTML of the document, read as an HTML page.
TExportRows ReadRtfThroughUnrtf(const QString& File)
{
    const QString printed =
        RunPython(QStringLiteral("import subprocess, sys\n"
                                 "html = subprocess.run(['unrtf', '--html', sys.argv[1]], "
                                 "capture_output=True, check=True).stdout.decode('utf-8')\n"
                                 "sys.argv[1] = '-'\n"
                                 "sys.stdin = __import__('io').StringIO(html)\n") +
                      QString::fromUtf8(HtmlCellsScript),
                  {File});
    EXPECT_FALSE(printed.startsWith("python failed")) << printed.toStdString();
    return RowsFromJson(printed);
}

// The cells of the first sheet as texts: numbers in the shortest exact form, empty cells empty.
TExportRows ReadXls(const QString& File)
{
    const QString printed = RunPython(QStringLiteral(R"(import sys, json, xlrd
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
def text(r, c):
    if sheet.cell_type(r, c) == xlrd.XL_CELL_NUMBER:
        return '{:.17g}'.format(sheet.cell_value(r, c))
    return sheet.cell_value(r, c)
print(json.dumps([[text(r, c) for c in range(sheet.ncols)] for r in range(sheet.nrows)]))
)"),
                                      {File});
    EXPECT_FALSE(printed.startsWith("python failed")) << printed.toStdString();
    return RowsFromJson(printed);
}

QString TabSafe(QString Text)
{
    return Text.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

TExportRows Mapped(TExportRows Rows, QString (*Map)(QString))
{
    for (QStringList& row : Rows)
        for (QString& cell : row)
            cell = Map(cell);
    return Rows;
}

QString InCodePage1251(QString Text)
{
    return AnsiToText(TextToAnsi(Text));
}

QString WithLineFeeds(QString Text)
{
    return Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A text in an HTML page as a browser shows it: its line breaks are white space too.
QString ShownInHtml(QString Text)
{
    return Text.simplified();
}

// A text of an RTF document as a browser shows the HTML made of it: its line breaks stay.
QString ShownFromRtf(QString Text)
{
    QStringList lines = WithLineFeeds(Text).split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.simplified();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class ExportReadersTest : public ExportTest {
protected:
    // The captions, the records and the footers as the grid shows them, every record selected.
    TExportRows Displayed()
    {
        TExportRows rows;
        QStringList captions;
        for (int i = 0; i < Grid->GetColumns()->Count(); ++i)
            captions << Grid->GetColumns()->Items(i)->GetTitle()->GetCaption();
        rows << captions;
        rows << DisplayedBody();
        return rows;
    }
    TExportRows DisplayedBody()
    {
        TExportRows rows;
        TDBGridColumnsEh* columns = Grid->GetColumns();
        for (Data->First(); !Data->GetEof(); Data->Next()) {
            QStringList cells;
            for (int i = 0; i < columns->Count(); ++i)
                cells << columns->Items(i)->CellDisplayText();
            rows << cells;
        }
        for (int footer = 0; footer < Grid->GetFooterRowCount(); ++footer) {
            QStringList cells;
            for (int i = 0; i < columns->Count(); ++i)
                cells << Grid->GetFooterValue(footer, columns->Items(i));
            rows << cells;
        }
        return rows;
    }
    QString ExportAll(TDBGridEhExportClass ExportClass, const QString& Name)
    {
        Grid->Selection()->SelectAll();
        const QString file = Dir.filePath(Name);
        ExportDBGridEhToFile(ExportClass, Grid, file, false);
        return file;
    }
    static bool OfficeInstalled()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
    }
    // The office's conversion of File with Filter, as written into Dir/converted.
    QString Converted(const QString& File, const QString& Filter, const QString& Extension)
    {
        QTemporaryDir profile;
        const QString out = Dir.filePath(QStringLiteral("converted"));
        const QString failure = ConvertInOwnOffice(File, Filter, out, profile.path());
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        return QDir(out).filePath(QFileInfo(File).completeBaseName() + '.' + Extension);
    }

    // The multi-level title as an HTML reader sees it: the group above two columns, the other
    // captions spanning both rows.
    const TExportRows HtmlTitle{{"Счётчик [2x1]", "Сумма [1x2]", "Дата [1x2]", "Годен [1x2]",
                                 "Вид [1x2]", "Примечание [1x2]"},
                                {"Имя", "Число"}};
    // The same title in RTF: blocks of plain cells, each text in the block's top left cell.
    const TExportRows RtfTitle{{"Счётчик", "", "Сумма", "Дата", "Годен", "Вид", "Примечание"},
                               {"Имя", "Число", "", "", "", "", ""}};
};

TEST_F(ExportReadersTest, CsvAndTextReadersFindTheShownTexts)
{
    const TExportRows shown = Displayed();
    EXPECT_EQ(ReadCsv(ExportAll(NewDBGridEhExport<TDBGridEhExportAsCSV>, "all.csv"), ";"), shown);
    EXPECT_EQ(ReadCsv(ExportAll(NewDBGridEhExport<TDBGridEhExportAsText>, "all.txt"), "\t"),
              Mapped(shown, TabSafe));
}

TEST_F(ExportReadersTest, HtmlParsersFindTheShownTextsAndTheTitlesSpans)
{
    const QString file = ExportAll(NewDBGridEhExport<TDBGridEhExportAsHTML>, "all.htm");
    // libxml2 takes a character reference only with its semicolon: an empty cell must not read
    // as the text "&nbsp".
    for (const char* parser : {"html.parser", "lxml"}) {
        SCOPED_TRACE(parser);
        EXPECT_EQ(ReadHtml(file, QString::fromLatin1(parser)),
                  HtmlTitle + Mapped(DisplayedBody(), ShownInHtml));
    }
}

TEST_F(ExportReadersTest, XlrdFindsNumbersLabelsAndBlanks)
{
    const QString file = ExportAll(NewDBGridEhExport<TDBGridEhExportAsXLS>, "all.xls");
    EXPECT_EQ(ReadXls(file), Mapped(Displayed(), InCodePage1251));
}

TEST_F(ExportReadersTest, XlrdReadsIntegersOnBothSidesOfTheSmallIntegerRange)
{
    auto* data = new TRxMemoryData(&Owner);
    AddField<TIntegerField>(data, QStringLiteral("VALUE"));
    data->Open();
    const QStringList values{"5",          "536870911", "536870912",  "-536870912",
                             "-536870913", "600000000", "-600000000", "2147483647"};
    for (const QString& value : values)
        AppendRecord(data, {Variant(value.toInt())});
    TDBGridEh* grid = MakeGrid(MakeSource(data));
    grid->SetOptions(grid->GetOptions() - TDBGridOptions{dgTitles});
    const QString file = Dir.filePath(QStringLiteral("integers.xls"));
    ExportDBGridEhToFile(NewDBGridEhExport<TDBGridEhExportAsXLS>, grid, file, true);
    TExportRows expected;
    for (const QString& value : values)
        expected << QStringList{value};
    EXPECT_EQ(ReadXls(file), expected);
}

TEST_F(ExportReadersTest, UnrtfFindsTheShownTexts)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        GTEST_SKIP() << "unrtf is not installed (tools/setup.sh installs it)";
    const QString file = ExportAll(NewDBGridEhExport<TDBGridEhExportAsRTF>, "all.rtf");
    EXPECT_EQ(ReadRtfThroughUnrtf(file), RtfTitle + Mapped(DisplayedBody(), ShownFromRtf));
}

TEST_F(ExportReadersTest, TheOfficeReadsTheSpreadsheetAndRtfFiles)
{
    if (!OfficeInstalled())
        GTEST_SKIP() << "no office installed";
    const QString xls = ExportAll(NewDBGridEhExport<TDBGridEhExportAsXLS>, "office.xls");
    const QString csv = Converted(
        xls, QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,false"),
        QStringLiteral("csv"));
    // The office keeps a line break inside a cell as LF alone.
    EXPECT_EQ(ReadCsv(csv, ";"), Mapped(Mapped(Displayed(), InCodePage1251), WithLineFeeds));

    const QString rtf = ExportAll(NewDBGridEhExport<TDBGridEhExportAsRTF>, "office.rtf");
    const QString html =
        Converted(rtf, QStringLiteral("html:HTML (StarWriter)"), QStringLiteral("html"));
    EXPECT_EQ(ReadHtml(html), RtfTitle + Mapped(DisplayedBody(), ShownFromRtf));
}

// Texts whose only character RTF must escape is a brace or a backslash: unescaped, a brace
// ends a group early and a reader loses the rows after it.
TEST_F(ExportReadersTest, ReadersFindEveryRowOfTextsWithBracesAndBackslashes)
{
    auto* data = new TRxMemoryData(&Owner);
    AddField<TStringField>(data, QStringLiteral("TEXT"), 20);
    data->Open();
    const QStringList texts{"a}b", "}", "{c", "d\\e", "f}g", "plain"};
    for (const QString& text : texts)
        AppendRecord(data, {Variant(text)});
    TDBGridEh* grid = MakeGrid(MakeSource(data));
    grid->SetOptions(grid->GetOptions() - TDBGridOptions{dgTitles});
    const QString file = Dir.filePath(QStringLiteral("braces.rtf"));
    ExportDBGridEhToFile(NewDBGridEhExport<TDBGridEhExportAsRTF>, grid, file, true);
    TExportRows expected;
    for (const QString& text : texts)
        expected << QStringList{text};
    if (!QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty()) {
        EXPECT_EQ(ReadRtfThroughUnrtf(file), expected);
    }
    if (!OfficeInstalled())
        GTEST_SKIP() << "no office installed";
    EXPECT_EQ(
        ReadHtml(Converted(file, QStringLiteral("html:HTML (StarWriter)"), QStringLiteral("html"))),
        expected);
}

TEST_F(ExportReadersTest, TheOfficeReadsAFullSpreadsheetFileToItsLastLine)
{
    if (!OfficeInstalled())
        GTEST_SKIP() << "no office installed";
    TDBGridEh* grid = MakeNumbersGrid(XlsMaxRows - 1);
    const QString xls = Dir.filePath(QStringLiteral("full.xls"));
    ExportDBGridEhToFile(NewDBGridEhExport<TDBGridEhExportAsXLS>, grid, xls, true);
    QFile csv(Converted(xls, QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1"),
                        QStringLiteral("csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), XlsMaxRows);
    EXPECT_EQ(lines[1].trimmed(), "1");
    EXPECT_EQ(lines.last().trimmed(), QByteArray::number(XlsMaxRows - 1));
}
