// The rich texts around a printed grid: lines over formatted text, RTF in and out (read back by
// our own reader and by unrtf), refused streams, substitutions, the stored form, and print runs
// with the texts before and after the grid.
#include "print_run_fixture.h"

#include "grid/print/rich_edit_strings.h"
#include "platform/forms/data_module.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "testing/published_properties.h"

#include <QProcess>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The archive's texts: the installation's name centred and bold at 14 points with an empty line
// below it; an empty bold line and the date placeholder, bold at 8 points.
const QByteArray ArchiveBeforeText =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial Cyr;}}\r\n"
    "{\\*\\generator Riched20;}\\viewkind4\\uc1\\pard\\qc\\b\\f0\\fs28 \\'cb\\'d25192\\'cc\\par\r\n"
    "\\pard\\par\r\n}";
const QByteArray ArchiveAfterText =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
    "\\pard\\b\\f0\\fs16\\par\r\n%[Today]\\par\r\n}";

// The size is passed explicitly, so the byte array copies that many bytes out of the stream and
// stays valid after the stream is gone.
QByteArray SavedBytes(const TStrings& Text)
{
    TMemoryStream stream;
    Text.SaveToStream(&stream);
    return QByteArray(stream.Memory(), qsizetype(stream.Size()));
}

void LoadBytes(TStrings& Text, const QByteArray& Bytes)
{
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.constData(), Bytes.size());
    // Writing leaves the position at the end of the stream; without this step a load from the
    // current position would find no bytes.
    stream.SetPosition(0);
    Text.LoadFromStream(&stream);
}

QStringList Lines(const TStrings& Text)
{
    QStringList lines;
    for (int i = 0; i < Text.Count(); ++i)
        lines << Text.Strings(i);
    return lines;
}

// The character format of the first character of paragraph Index.
QTextCharFormat FormatAt(const TRichEditStrings& Text, int Index)
{
    // For a non-empty paragraph only: QTextCursor reports the format of the character before it,
    // so stepping over the first character reads that one. In an empty paragraph the step would
    // land in the next one.
    QTextCursor cursor(Text.Document().Document()->findBlockByNumber(Index));
    cursor.movePosition(QTextCursor::NextCharacter);
    return cursor.charFormat();
}

Qt::Alignment AlignmentOf(const TRichEditStrings& Text, int Index)
{
    return Text.Document().Document()->findBlockByNumber(Index).blockFormat().alignment();
}

TEST(RichEditStrings, PlainTextStreamsBreakLinesAtCrLfAndCrLf)
{
    // A break ends a line and does not open another: "one\r\ntwo\r\n" gives two lines, while the
    // doubled break in the fourth case leaves an empty line between its neighbours. An empty
    // stream gives no lines at all, not one empty line.
    const struct {
        QByteArray Bytes;
        QStringList Lines;
    } cases[] = {
        {"one\r\ntwo\r\n", {"one", "two"}}, {"one\ntwo", {"one", "two"}},
        {"one\rtwo\r", {"one", "two"}},     {"one\r\n\r\nthree\n", {"one", "", "three"}},
        {"Строка\tтаб", {"Строка\tтаб"}},   {"", {}},
    };
    for (const auto& c : cases) {
        TRichEditStrings text;
        LoadBytes(text, c.Bytes);
        EXPECT_EQ(Lines(text), c.Lines) << c.Bytes.toStdString();
    }
}

TEST(RichEditStrings, LinesChangeOneByOneKeepingTheirFormatting)
{
    TRichEditStrings text;
    LoadBytes(text, ArchiveBeforeText);
    // The escapes are bytes of code page 1251: cb and d2 read as ЛТ and cc as М.
    EXPECT_EQ(Lines(text), (QStringList{"ЛТ5192М", ""}));
    text.SetStrings(0, QStringLiteral("ЛТ5192"));
    EXPECT_EQ(text.Strings(0), QStringLiteral("ЛТ5192"));
    EXPECT_TRUE(AlignmentOf(text, 0) & Qt::AlignHCenter);
    EXPECT_EQ(FormatAt(text, 0).fontWeight(), QFont::Bold);
    // RTF counts font sizes in half points, so \fs28 is 14 points.
    EXPECT_EQ(FormatAt(text, 0).fontPointSize(), 14);

    text.Insert(0, QStringLiteral("первая"));
    // After the insertion the lines are "первая", "ЛТ5192" and the archive's empty one, so index 2
    // removes the empty line.
    text.Delete(2);
    EXPECT_EQ(Lines(text), (QStringList{"первая", "ЛТ5192"}));

    // Built by adding: the last break makes no line, and nothing goes after an empty last line.
    TRichEditStrings added;
    added.Add(QStringLiteral("a"));
    added.Add(QStringLiteral("b"));
    EXPECT_EQ(Lines(added), (QStringList{"a", "b"}));
    added.Insert(3, QStringLiteral("c"));
    EXPECT_EQ(Lines(added), (QStringList{"a", "b"}));
    TRichEditStrings plain;
    LoadBytes(plain, "a");
    // This text has no break after its only line, so an insertion at the line count has to open a
    // new paragraph instead of filling an empty last one.
    plain.Insert(1, QStringLiteral("b"));
    EXPECT_EQ(Lines(plain), (QStringList{"a", "b"}));
    plain.Clear();
    EXPECT_EQ(plain.Count(), 0);
}

TEST(RichEditStrings, OwnRtfReadsBackIdenticallyWithEveryFormatting)
{
    const QByteArray source =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
        "{\\colortbl;\\red255\\green0\\blue0;}\\uc1"
        "\\pard\\qc\\b\\fs28 \\'cb\\'d2 {\\i\\ul italic}\\par"
        "\\pard\\qr\\f1\\fs16\\cf1 red \\u8364?\\{\\}\\\\\\par"
        "\\pard\\qj plain {\\*\\unknown skipped} {\\info {\\title gone}}\\unknownword kept}";
    TRichEditStrings text;
    LoadBytes(text, source);
    EXPECT_EQ(Lines(text), (QStringList{"ЛТ italic", "red €{}\\", "plain  kept"}));
    EXPECT_TRUE(AlignmentOf(text, 0) & Qt::AlignHCenter);
    EXPECT_TRUE(AlignmentOf(text, 1) & Qt::AlignRight);
    EXPECT_TRUE(AlignmentOf(text, 2) & Qt::AlignJustify);
    QTextCursor italic(text.Document().Document()->findBlockByNumber(0));
    // In "ЛТ italic" the first italic letter is at offset 3, so the cursor goes to 4, just behind
    // it.
    italic.setPosition(italic.position() + 4);
    EXPECT_TRUE(italic.charFormat().fontItalic());
    EXPECT_TRUE(italic.charFormat().fontUnderline());
    // The inner group sets only italic and underline; bold comes down to it from the enclosing
    // group.
    EXPECT_EQ(italic.charFormat().fontWeight(), QFont::Bold);
    const QTextCharFormat red = FormatAt(text, 1);
    EXPECT_EQ(red.fontFamilies().toStringList(), QStringList{"Courier New"});
    EXPECT_EQ(red.fontPointSize(), 8);
    EXPECT_EQ(red.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatAt(text, 2).fontWeight(), QFont::Bold) << "\\pard keeps the character format";

    const QByteArray written = SavedBytes(text);
    TRichEditStrings again;
    LoadBytes(again, written);
    // The second output is compared with the first and not with the source, because the writer
    // need not repeat the source's own wording. Equal bytes mean that nothing the writer puts out
    // is lost or changed by the reader.
    EXPECT_EQ(SavedBytes(again), written);
    EXPECT_EQ(Lines(again), Lines(text));
}

// Characters the 1251 code page lacks are written as Unicode escapes, one per UTF-16 unit, and
// read back as they were.
TEST(RichEditStrings, CharactersOutsideTheCodePageReadBack)
{
    TRichEditStrings text;
    const QStringList lines{QStringLiteral("счётчик € №"), QStringLiteral("эмодзи 😀 конец"),
                            QString(QChar(0xFFF8)) + QStringLiteral("汉字"), QStringLiteral("🜂🜃")};
    for (const QString& line : lines)
        text.Add(line);
    const QByteArray written = SavedBytes(text);
    EXPECT_TRUE(written.contains("\\u-10179?\\u-8704?")) << written.toStdString(); // 😀
    TRichEditStrings again;
    LoadBytes(again, written);
    EXPECT_EQ(Lines(again), lines);

    // The same in fonts' names, which keep no control characters.
    TRichEditStrings fonts;
    // The three names cover code page bytes (c0 f0 e8 e0 eb is "Ариал"), a Unicode escape (9733 is
    // ★) and a real tab character inside "Courier", which has to disappear.
    LoadBytes(fonts, "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 \\'c0\\'f0\\'e8\\'e0\\'eb;}"
                     "{\\f1 \\u9733?Sym;}{\\f2 Cour\tier;}}\\pard\\f0 a\\par\\pard\\f1 b\\par"
                     "\\pard\\f2 c}");
    // The load replaces the lines left in this object by the first half of the test, so paragraphs
    // 0 to 2 below are the font samples.
    LoadBytes(again, SavedBytes(fonts));
    // The first round checks the reader on the source, the second checks it on what the writer
    // made of the fonts.
    for (const TRichEditStrings* text : {&fonts, &again}) {
        EXPECT_EQ(FormatAt(*text, 0).fontFamilies().toStringList(), QStringList{"Ариал"});
        EXPECT_EQ(FormatAt(*text, 1).fontFamilies().toStringList(), QStringList{"★Sym"});
        EXPECT_EQ(FormatAt(*text, 2).fontFamilies().toStringList(), QStringList{"Courier"});
    }
}

// An empty paragraph's font sets its height on a printed page; the last one has no paragraph
// mark after it.
TEST(RichEditStrings, AnEmptyLastParagraphKeepsItsFont)
{
    TRichEditStrings text;
    LoadBytes(text, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard a\\par\\pard\\b\\fs28 }");
    TRichEditStrings again;
    LoadBytes(again, SavedBytes(text));
    for (const TRichEditStrings* read : {&text, &again}) {
        // With no character in the paragraph to carry the font, the block's own character format
        // has to hold it.
        const QTextCharFormat last = read->Document().Document()->lastBlock().charFormat();
        EXPECT_EQ(last.fontPointSize(), 14);
        EXPECT_EQ(last.fontWeight(), QFont::Bold);
    }
}

// unrtf's HTML with its character references resolved.
QString UnrtfHtml(const QByteArray& Rtf)
{
    // The directory and the file in it are deleted when this object goes out of scope, so unrtf
    // must have finished before the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.rtf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(Rtf);
    file.close();
    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
    // This is also false when unrtf cannot be started. The marker text then fails the caller's
    // checks and appears in their messages.
    if (!unrtf.waitForFinished(30000))
        return QStringLiteral("<unrtf failed>");
    QString html = QString::fromUtf8(unrtf.readAllStandardOutput());
    const QRegularExpression reference(QStringLiteral("&#(\\d+);"));
    // A replacement shortens the text and shifts what follows, so the next reference is searched
    // from the start again; for example "&#1051;" becomes Л.
    for (QRegularExpressionMatch m = reference.match(html); m.hasMatch(); m = reference.match(html))
        html.replace(m.capturedStart(), m.capturedLength(), QChar(m.captured(1).toInt()));
    return html.replace(QLatin1String("&euro;"), QStringLiteral("€"));
}

TEST(RichEditStrings, AnIndependentReaderTakesOurRtf)
{
    TRichEditStrings text;
    LoadBytes(text, ArchiveBeforeText);
    // Braces delimit groups in RTF, so an independent reader shows them as text only if the writer
    // escaped them.
    text.Add(QStringLiteral("курсив € {скобки}"));
    const QString html = UnrtfHtml(SavedBytes(text));
    EXPECT_TRUE(html.contains(QStringLiteral("ЛТ5192М"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("курсив € {скобки}"))) << html.toStdString();
    // The name must follow the opening bold tag directly, with nothing but white space between, so
    // bold text elsewhere does not satisfy the check.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<b>\\s*ЛТ5192М")).match(html).hasMatch())
        << html.toStdString();
}

TEST(RichEditStrings, RefusedStreamsKeepTheOldText)
{
    // The braces balance, 10001 on each side, so it is the depth alone that gets this text
    // refused.
    const QByteArray nested =
        "{\\rtf1 " + QByteArray(10000, '{') + "deep" + QByteArray(10000, '}') + '}';
    // The first case gives its length because a plain literal would end at its leading zero byte.
    // It would then be an empty stream, which loads as a text without lines.
    const QByteArray cases[] = {
        QByteArray("\x00\x01\x02\x03", 4),
        "\xff\xfe\x41\x00",
        nested,
        "{\\rtf1 unbalanced",
    };
    for (const QByteArray& bytes : cases) {
        TRichEditStrings text;
        LoadBytes(text, ArchiveBeforeText);
        // The reference is our own output and not the archive's bytes, since only two outputs of
        // the writer can be compared byte by byte.
        const QByteArray before = SavedBytes(text);
        try {
            LoadBytes(text, bytes);
            ADD_FAILURE() << "taken: " << bytes.left(20).toHex().toStdString();
        } catch (const EOutOfResources& e) {
            // Only this exception type is caught; another type would leave the test body and fail
            // the test.
            EXPECT_EQ(e.Message(), QStringLiteral("Failed to Load Stream"));
        }
        EXPECT_EQ(SavedBytes(text), before);
    }
}

TEST(RichEditStrings, ReplacingIsOneForwardPassInAnyCaseKeepingTheFormatting)
{
    TRichEditStrings text;
    LoadBytes(text, "{\\rtf1{\\b on %[today] and %[TODAY]}\\par{\\i %[Today]}}");
    // Each replacement holds its search text: searching it again would never end.
    EXPECT_EQ(text.Document().ReplaceAll(QStringLiteral("%[Today]"), QStringLiteral("%[today]!")),
              3);
    EXPECT_EQ(Lines(text), (QStringList{"on %[today]! and %[today]!", "%[today]!"}));
    QTextCursor replaced(text.Document().Document());
    // In "on %[today]!" the replacement starts at offset 3, so position 5 reads the format of its
    // second character, the bracket.
    replaced.setPosition(5);
    EXPECT_EQ(replaced.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatAt(text, 1).fontItalic());
    // An empty search text would match at every position, so it must count as no match.
    EXPECT_EQ(text.Document().ReplaceAll(QString(), QStringLiteral("x")), 0);
}

TEST(PrintDBGridEhRichTexts, StoredAsRtfOnlyWhenTheyHaveLinesAndReadBack)
{
    // The classes are registered before the form is read back, since reading has to create the
    // component from its class name in the text.
    RegisterGridClasses();
    TDataModule owner(nullptr);
    auto* print = new TPrintDBGridEh(&owner);
    print->SetName(QStringLiteral("PrintDBGridEh1"));
    TStringList lines;
    lines.SetText(QStringLiteral("один\nдва\nтри\n"));
    print->SetAfterGridText(&lines);
    const QString written = published_properties_detail::WrittenText(&owner);
    EXPECT_TRUE(written.contains(QStringLiteral("AfterGridText_Data = {")))
        << written.toStdString();
    // The text before the grid was never set, so its property is left out entirely and the loaded
    // component has to come up with no lines by itself.
    EXPECT_FALSE(written.contains(QStringLiteral("BeforeGridText"))) << written.toStdString();

    TDataModule loaded(nullptr);
    ReadFormResource(written, QStringLiteral("print.form"), &loaded);
    auto* read = ObjectAs<TPrintDBGridEh>(loaded.FindComponent(QStringLiteral("PrintDBGridEh1")));
    // The pointer is used right below, so the test has to stop here when the component is absent
    // or of another class.
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Lines(*read->GetAfterGridText()), (QStringList{"один", "два", "три"}));
    EXPECT_EQ(read->GetBeforeGridText()->Count(), 0);
    // The lines went in as plain text, yet the component gives them out as RTF.
    EXPECT_TRUE(SavedBytes(*read->GetAfterGridText()).startsWith("{\\rtf1"));
}

// The middle and the height of the first word Word on page Page, in points.
struct TWordBox {
    // A word that is not found keeps -1 in all three fields; the tests check the height for being
    // above 0 before they rely on the rest.
    double Middle = -1;
    double Height = -1;
    double Top = -1;
};
// Takes the numbers from the word boxes that pdftotext lists for the one page. They are measured
// from the top edge, so a smaller Top is higher on the sheet.
TWordBox WordBox(const QString& Pdf, int Page, const QString& Word)
{
    const QString page = QString::number(Page);
    const QString box = PdfTool(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-f"), page, QStringLiteral("-l"), page}, Pdf);
    // The closing ">" and "<" in the pattern make it match whole words only: "Строка9" does not
    // find the box of "Строка90".
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" "
                                          "xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">%1<")
                               .arg(QRegularExpression::escape(Word)))
            .match(box);
    if (!m.hasMatch())
        return {};
    // A word from x 280 to 320 and y 50 to 66 gives the middle 300, the height 16 and the top 50.
    return {(m.captured(1).toDouble() + m.captured(3).toDouble()) / 2,
            m.captured(4).toDouble() - m.captured(2).toDouble(), m.captured(2).toDouble()};
}

TEST_F(PrintRunTest, TheArchivesTextsPrintAroundTheGridWithTheDateAndComeBackAfterwards)
{
    ResultsGrid({"PIndex", "PPointNumber", "PMeasure"}, 120);
    LoadBytes(*Print->GetBeforeGridText(), ArchiveBeforeText);
    LoadBytes(*Print->GetAfterGridText(), ArchiveAfterText);
    const QByteArray afterBefore = SavedBytes(*Print->GetAfterGridText());
    // The search text differs in case from the stored "%[Today]", so the run also has to match
    // without regard to case.
    Print->SetTextSubstitutions({QStringLiteral("%[TODAY]"), QStringLiteral("14.12.2026")});
    Print->Print();
    KeepPdf(QStringLiteral("rich-texts.pdf"));
    const int pages = PdfPageCount(Pdf);
    ASSERT_GE(pages, 1);
    const TWordBox name = WordBox(Pdf, 1, QStringLiteral("ЛТ5192М"));
    const TWordBox title = WordBox(Pdf, 1, QStringLiteral("PIndex"));
    ASSERT_GT(name.Height, 0);
    // 595.28 points is the width of an A4 sheet, so the middle should be at 297.64, give or take
    // 3.
    EXPECT_NEAR(name.Middle, 595.28 / 2, 3) << "centred between equal margins";
    // 14 to 8 is a ratio of 1.75; asking for 1.4 leaves room for the two fonts' different box
    // heights.
    EXPECT_GT(name.Height, title.Height * 1.4) << "14 points against the grid's 8";
    EXPECT_LT(name.Top, title.Top) << "before the grid";
    EXPECT_TRUE(PdfTool(QStringLiteral("pdffonts"), {}, Pdf).contains(QStringLiteral("Bold")));

    const QString last = PdfPageText(Pdf, pages);
    const qsizetype date = last.indexOf(QStringLiteral("14.12.2026"));
    ASSERT_GE(date, 0) << last.toStdString();
    // The comparison is by place in the page's text: the date must come later than the last
    // occurrence of the final row's key.
    EXPECT_GT(date, last.lastIndexOf(QString::number(KeysOf().back()))) << "after the last row";
    EXPECT_FALSE(PdfPageText(Pdf, 1).contains(QStringLiteral("%[Today]")));
    // The date may stand in the text only while printing. Left there, it would take the
    // placeholder's place and a later run would print the old date.
    EXPECT_EQ(SavedBytes(*Print->GetAfterGridText()).toStdString(), afterBefore.toStdString());
    EXPECT_EQ(Print->GetAfterGridText()->Strings(1), QStringLiteral("%[Today]"));
}

TEST_F(PrintRunTest, ATextBeforeTheGridLongerThanAPageContinuesOnTheNext)
{
    // The condition keeps the grid to a few rows, so it fits below the end of the text and the
    // count of two pages comes from the text.
    ResultsGrid({"PIndex", "PPointNumber"}, 120, QStringLiteral("where PIndex < 5"));
    TStringList lines;
    for (int i = 1; i <= 90; ++i)
        lines.Add(QStringLiteral("Строка%1").arg(i));
    Print->SetBeforeGridText(&lines);
    Print->Print();
    KeepPdf(QStringLiteral("long-before-text.pdf"));
    const int pages = PdfPageCount(Pdf);
    ASSERT_EQ(pages, 2);
    QString all;
    for (int page = 1; page <= pages; ++page)
        all += PdfPageText(Pdf, page);
    // Exactly one occurrence means that no line was lost or repeated at the page break. The word
    // boundary keeps "Строка1" from counting "Строка10" as well.
    for (int i = 1; i <= 90; ++i)
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("Строка%1\\b").arg(i))), 1) << i;
    // The line break after the digit serves the same purpose: "Строка10" alone would not satisfy
    // it.
    EXPECT_TRUE(PdfPageText(Pdf, 1).contains(QStringLiteral("Строка1\n")));
    const TWordBox end = WordBox(Pdf, 2, QStringLiteral("Строка90"));
    const TWordBox title = WordBox(Pdf, 2, QStringLiteral("PIndex"));
    ASSERT_GT(end.Height, 0);
    ASSERT_GT(title.Height, 0) << "the grid starts on the text's last page";
    EXPECT_GT(title.Top, end.Top);
    // Both tops are on page 2; less than three line heights between them rules out a grid pushed
    // further down the page.
    EXPECT_LT(title.Top - end.Top, 3 * end.Height) << "right below the text";
}

} // namespace
