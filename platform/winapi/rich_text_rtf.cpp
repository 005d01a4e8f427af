// RTF in and out: the paragraph and character formatting the rich texts use. Anything else the
// reader meets is skipped, words and destination groups alike.
#include "platform/winapi/detail/rich_text_rtf.h"

#include "platform/rtl/ansi_text.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cctype>
#include <optional>

namespace {

// Deeper nesting is refused: a hostile file must not exhaust the stack or the memory.
constexpr int MaxRtfGroupDepth = 64;

// Where the text of a group goes: into the document, into font names, into colour entries or
// nowhere.
enum class TRtfDestination { Text, FontTable, ColorTable, Skip };

// What a brace saves and restores. Each group starts with a copy of its parent's state, so a
// change made inside ends with the group.
struct TRtfGroupState {
    TRtfDestination Destination = TRtfDestination::Text;
    int Font = 0;
    // Sizes are in half points, so 24 is 12 points.
    int HalfPoints = 24;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int Color = 0;
    int UnicodeSkip = 1;
};

bool IsSkippedDestination(const QByteArray& Word)
{
    static const QSet<QByteArray> skipped{"stylesheet", "info",
                                          "pict",       "header",
                                          "footer",     "headerl",
                                          "headerr",    "footerl",
                                          "footerr",    "headerf",
                                          "footerf",    "object",
                                          "fldinst",    "listtable",
                                          "themedata",  "listoverridetable",
                                          "rsidtbl",    "latentstyles",
                                          "datastore",  "generator",
                                          "xmlnsdecl",  "colorschememapping",
                                          "filetbl",    "revtbl"};
    return skipped.contains(Word);
}

// Reads RTF in one pass and writes to the document as it goes. Text bytes gather in FPending until
// a brace or a control word calls for them to be flushed in the format then in force. Position,
// stack and tables are not reset, so a reader serves for one Read(), and the bytes and the
// document must outlive it.
class TRtfReader {
public:
    TRtfReader(const QByteArray& Bytes, QTextDocument& Document)
        : FBytes(Bytes), FDocument(Document), FCursor(&Document)
    {
    }

    // False after the opening check leaves the document cleared or partly filled; a caller who
    // must keep the old text needs a trial run on another document.
    bool Read()
    {
        if (!FBytes.startsWith("{\\rtf"))
            return false;
        FDocument.clear();
        FCursor = QTextCursor(&FDocument);
        while (FPos < FBytes.size()) {
            const char c = FBytes.at(FPos++);
            if (c == '{') {
                if (!OpenGroup())
                    return false;
            } else if (c == '}') {
                if (!CloseGroup())
                    return false;
                // The brace that closes the outermost group ends the text; bytes after it are
                // ignored.
                if (FStack.isEmpty())
                    break;
            } else if (c == '\\') {
                ControlSymbolOrWord();
            } else if (c != '\r' && c != '\n') {
                TextByte(c);
            }
        }
        // The input ended with a group still open.
        if (!FStack.isEmpty())
            return false;
        FlushText();
        // Paragraph() sets the alignment of a paragraph at its mark; the last one has no mark and
        // gets it here.
        FCursor.setBlockFormat(BlockFormat());
        return true;
    }

private:
    bool OpenGroup()
    {
        // Bytes read before the brace belong to the outer group, so they are written before the
        // state is copied.
        FlushText();
        if (FStack.size() >= MaxRtfGroupDepth)
            return false;
        FStack.append(FStack.isEmpty() ? TRtfGroupState{} : FStack.last());
        // A group's first control word may name its destination; the flag tells Word() to look for
        // one.
        FGroupStart = true;
        return true;
    }

    bool CloseGroup()
    {
        // Has to come before the state is popped, or the group's last text would take the outer
        // format.
        FlushText();
        if (FStack.isEmpty())
            return false;
        // Stores a last font name that lacks its semicolon. Without the test for leftovers, a name
        // already ended by ';' would be overwritten with an empty one.
        if (State().Destination == TRtfDestination::FontTable &&
            !(FFontName.isEmpty() && FFontBytes.isEmpty()))
            EndFontName();
        if (FStack.size() == 1) // the last paragraph has no paragraph mark to take its font
            KeepEmptyParagraphFont();
        FStack.removeLast();
        FGroupStart = false;
        return true;
    }

    TRtfGroupState& State() { return FStack.last(); }

    // Called with FPos just after the backslash; a backslash at the very end of the input is
    // dropped.
    void ControlSymbolOrWord()
    {
        if (FPos >= FBytes.size() || FStack.isEmpty())
            return;
        const char c = FBytes.at(FPos);
        if (std::isalpha(static_cast<unsigned char>(c))) {
            Word();
            return;
        }
        ++FPos;
        FGroupStart = false;
        switch (c) {
        case '\'':
            HexByte();
            break;
        case '*':
            // An optional destination this reader does not know.
            State().Destination = TRtfDestination::Skip;
            break;
        case '\\':
        case '{':
        case '}':
            TextByte(c);
            break;
        case '~':
            Text(QString(QChar(0xA0)));
            break;
        case '_':
            Text(QString(QChar(0x2011)));
            break;
        // A backslash before a line break is a paragraph mark. With CR LF the CR makes the
        // paragraph and Read() drops the LF, so there is one break.
        case '\r':
        case '\n':
            Paragraph();
            break;
        default:
            break;
        }
    }

    // Turns the two hex digits after \' into a raw byte, decoded later with its neighbours: "cf"
    // gives 207. Digits that do not parse are passed over. FPos may end beyond the input, so code
    // that reads at FPos compares it with the size first.
    void HexByte()
    {
        bool ok = false;
        const int value = FBytes.mid(FPos, 2).toInt(&ok, 16);
        FPos += 2;
        if (ok)
            TextByte(char(value));
    }

    // Splits a control word into letters, an optional signed number and one closing space: "\fs28
    // Hi" gives "fs" and 28, and the text goes on with "Hi". A second space would be text. A
    // number too large for int reads as 0.
    void Word()
    {
        const qsizetype start = FPos;
        while (FPos < FBytes.size() && std::isalpha(static_cast<unsigned char>(FBytes.at(FPos))))
            ++FPos;
        const QByteArray word = FBytes.mid(start, FPos - start);
        std::optional<int> parameter;
        const qsizetype numberStart = FPos;
        if (FPos < FBytes.size() && FBytes.at(FPos) == '-')
            ++FPos;
        while (FPos < FBytes.size() && std::isdigit(static_cast<unsigned char>(FBytes.at(FPos))))
            ++FPos;
        if (FPos > numberStart)
            parameter = FBytes.mid(numberStart, FPos - numberStart).toInt();
        if (FPos < FBytes.size() && FBytes.at(FPos) == ' ')
            ++FPos;
        const bool groupStart = FGroupStart;
        FGroupStart = false;
        if (groupStart && Destination(word))
            return;
        if (word != "u" && word != "uc")
            FlushText();
        Apply(word, parameter);
    }

    // True when the word named a destination and is used up; otherwise Word() goes on to apply it,
    // as with the \b of "{\b text}".
    bool Destination(const QByteArray& Word)
    {
        if (Word == "fonttbl")
            State().Destination = TRtfDestination::FontTable;
        else if (Word == "colortbl")
            State().Destination = TRtfDestination::ColorTable;
        else if (IsSkippedDestination(Word))
            State().Destination = TRtfDestination::Skip;
        else
            return false;
        return true;
    }

    void Apply(const QByteArray& Word, std::optional<int> Parameter)
    {
        TRtfGroupState& s = State();
        // A word without a number counts as 1, so \b switches bold on and \b0 switches it off.
        const int value = Parameter.value_or(1);
        if (s.Destination == TRtfDestination::ColorTable) {
            if (Word == "red")
                FColor.setRed(value);
            else if (Word == "green")
                FColor.setGreen(value);
            else if (Word == "blue")
                FColor.setBlue(value);
            return;
        }
        if (Word == "f") {
            // Inside the font table \f names the entry being defined; elsewhere it picks the font
            // of the text.
            if (s.Destination == TRtfDestination::FontTable)
                FFontNumber = value;
            else
                s.Font = value;
        } else if (Word == "ansicpg") {
            FCodePage = value;
        } else if (Word == "deff") {
            FDefaultFont = value;
        } else if (Word == "fs") {
            s.HalfPoints = value > 0 ? value : 24;
        } else if (Word == "b") {
            s.Bold = value != 0;
        } else if (Word == "i") {
            s.Italic = value != 0;
        } else if (Word == "ul") {
            s.Underline = value != 0;
        } else if (Word == "ulnone") {
            s.Underline = false;
        } else if (Word == "cf") {
            s.Color = value;
        } else if (Word == "plain") {
            s = TRtfGroupState{s.Destination, FDefaultFont, 24, false,
                               false,         false,        0,  s.UnicodeSkip};
        } else if (Word == "pard") {
            FAlignment = Qt::AlignLeft;
        } else if (Word == "ql") {
            FAlignment = Qt::AlignLeft;
        } else if (Word == "qc") {
            FAlignment = Qt::AlignHCenter;
        } else if (Word == "qr") {
            FAlignment = Qt::AlignRight;
        } else if (Word == "qj") {
            FAlignment = Qt::AlignJustify;
        } else if (Word == "par" || Word == "line") {
            // A \line break becomes a full paragraph too.
            Paragraph();
        } else if (Word == "tab") {
            Text(QStringLiteral("\t"));
        } else if (Word == "uc") {
            s.UnicodeSkip = std::max(0, value);
        } else if (Word == "u" && Parameter) {
            // Units above 32767 are written as negative numbers: -3913 becomes 65536 - 3913 =
            // 61623, or 0xF0B7.
            const QChar unit(char16_t(*Parameter < 0 ? *Parameter + 65536 : *Parameter));
            if (s.Destination == TRtfDestination::FontTable) {
                TakeFontBytes();
                FFontName += unit;
            } else {
                FlushText();
                Text(QString(unit));
            }
            FSkip = s.UnicodeSkip;
        } else if (Word == "emdash") {
            Text(QString(QChar(0x2014)));
        } else if (Word == "endash") {
            Text(QString(QChar(0x2013)));
        } else if (Word == "bullet") {
            Text(QString(QChar(0x2022)));
        } else if (Word == "lquote" || Word == "rquote") {
            Text(QString(QChar(Word == "lquote" ? 0x2018 : 0x2019)));
        } else if (Word == "ldblquote" || Word == "rdblquote") {
            Text(QString(QChar(Word == "ldblquote" ? 0x201C : 0x201D)));
        }
    }

    void TextByte(char c)
    {
        if (FStack.isEmpty())
            return;
        if (FSkip > 0) {
            --FSkip;
            return;
        }
        switch (State().Destination) {
        case TRtfDestination::Text:
            FPending.append(c);
            break;
        case TRtfDestination::FontTable:
            if (c == ';')
                EndFontName();
            else
                FFontBytes.append(c);
            break;
        case TRtfDestination::ColorTable:
            // Each semicolon ends an entry, even an empty one, so the numbers used by \cf stay in
            // step: ";\red255\green0\blue0;" gives black as entry 0 and red as entry 1.
            if (c == ';') {
                FColors.append(FColor);
                FColor = QColor(0, 0, 0);
            }
            break;
        case TRtfDestination::Skip:
            break;
        }
    }

    // Code page 1251 goes through AnsiToText; with any other number, each byte becomes the
    // character of the same value.
    QString Decoded(const QByteArray& Bytes) const
    {
        return FCodePage == 1251 ? AnsiToText(Bytes) : QString::fromLatin1(Bytes);
    }

    // A font's name may mix bytes of the code page with Unicode escapes.
    void TakeFontBytes()
    {
        FFontName += Decoded(FFontBytes);
        FFontBytes.clear();
    }

    void EndFontName()
    {
        TakeFontBytes();
        // A font's name has no control characters; stray ones would not survive a save.
        FFontName.removeIf([](QChar c) { return c.unicode() < 0x20; });
        FFonts[FFontNumber] = FFontName.trimmed();
        FFontName.clear();
    }

    void FlushText()
    {
        if (FPending.isEmpty())
            return;
        const QString text = Decoded(FPending);
        FPending.clear();
        Text(text);
    }

    // Words such as \tab come here whatever the destination, so this test keeps them out of the
    // document inside tables and skipped groups.
    void Text(const QString& S)
    {
        if (FStack.isEmpty() || State().Destination != TRtfDestination::Text)
            return;
        FCursor.insertText(S, CharFormat());
    }

    void Paragraph()
    {
        if (FStack.isEmpty() || State().Destination != TRtfDestination::Text)
            return;
        FlushText();
        // The alignment in force at the mark holds for the whole paragraph it ends; the next one
        // starts with the same until a word changes it.
        FCursor.setBlockFormat(BlockFormat());
        KeepEmptyParagraphFont();
        FCursor.insertBlock(BlockFormat(), CharFormat());
    }

    // An empty paragraph keeps the font it was given, so its height survives.
    void KeepEmptyParagraphFont()
    {
        // A block's length counts its break, so 1 means no text.
        if (State().Destination == TRtfDestination::Text && FCursor.block().length() <= 1)
            FCursor.setBlockCharFormat(CharFormat());
    }

    QTextBlockFormat BlockFormat() const
    {
        QTextBlockFormat format;
        format.setAlignment(FAlignment);
        return format;
    }

    QTextCharFormat CharFormat()
    {
        const TRtfGroupState& s = State();
        QTextCharFormat format;
        // An unknown font number falls back to the default font's entry; if that is missing too,
        // no family is set and the document's own font applies.
        const QString family = FFonts.value(s.Font, FFonts.value(FDefaultFont));
        if (!family.isEmpty())
            format.setFontFamilies(QStringList{family});
        format.setFontPointSize(s.HalfPoints / 2.0);
        format.setFontWeight(s.Bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(s.Italic);
        format.setFontUnderline(s.Underline);
        // Entry 0 of the colour table is the automatic colour.
        if (s.Color > 0 && s.Color < FColors.size())
            format.setForeground(FColors.at(s.Color));
        return format;
    }

    const QByteArray& FBytes;
    QTextDocument& FDocument;
    QTextCursor FCursor;
    qsizetype FPos = 0;
    QList<TRtfGroupState> FStack;
    bool FGroupStart = false;
    QByteArray FPending;
    int FSkip = 0;
    int FCodePage = 1252;
    int FDefaultFont = 0;
    QMap<int, QString> FFonts;
    int FFontNumber = 0;
    QString FFontName;
    QByteArray FFontBytes;
    QList<QColor> FColors;
    QColor FColor{0, 0, 0};
    // Kept outside the group state, so a closing brace does not restore an earlier alignment.
    Qt::Alignment FAlignment = Qt::AlignLeft;
};

// ---- writing

// True when the code page holds the character as the one byte it was encoded to.
bool IsAnsiCharacter(QChar Character, const QByteArray& Ansi)
{
    // Converting back catches a substitute byte: it would not give the same character again.
    return Ansi.size() == 1 && AnsiToText(Ansi) == QString(Character);
}

QByteArray RtfEscaped(const QString& Text)
{
    QByteArray bytes;
    for (const QChar ch : Text) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            bytes += '\\';
            bytes += char(u);
        } else if (u == '\t') {
            // The space ends the word and is swallowed on reading; without it, letters that follow
            // would become part of the word.
            bytes += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            bytes += char(u);
        } else if (const QByteArray ansi = TextToAnsi(QString(ch)); IsAnsiCharacter(ch, ansi)) {
            bytes += "\\'" + ansi.toHex();
        } else {
            // One escape per UTF-16 unit: a character beyond the 16 bits takes its surrogate pair.
            bytes += "\\u" + QByteArray::number(int16_t(u)) + '?';
        }
    }
    return bytes;
}

// Writes the body first and the header last, because the font and colour tables fill up while
// CharWords() describes the runs. The tables are not cleared, so a writer serves for one Write().
class TRtfWriter {
public:
    explicit TRtfWriter(const QTextDocument& Document) : FDocument(Document) {}

    QByteArray Write()
    {
        QByteArray body;
        for (QTextBlock block = FDocument.begin(); block.isValid(); block = block.next()) {
            // The mark stands between paragraphs and not after the last, so reading back gives the
            // same number of them.
            if (block != FDocument.begin())
                body += "\\par\r\n";
            body += "\\pard" + AlignmentWord(block.blockFormat().alignment());
            bool any = false;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // The closing word ends the text inside the group: some readers hold an escaped
                // last character back until the next word and would place it after the group.
                body += '{' + CharWords(fragment.charFormat()) + ' ' + RtfEscaped(fragment.text()) +
                        "\\plain}";
                any = true;
            }
            // An empty paragraph keeps its font, so its height survives; outside a group, so the
            // paragraph mark takes it.
            if (!any)
                body += CharWords(block.charFormat()) + ' ';
        }
        QByteArray header = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl";
        for (int i = 0; i < FFonts.size(); ++i)
            header += "{\\f" + QByteArray::number(i) + "\\fnil " + RtfEscaped(FFonts.at(i)) + ";}";
        // The lone semicolon is entry 0, the automatic colour; the colours in use start at 1.
        header += "}{\\colortbl;";
        for (const QColor& color : FColors)
            header += "\\red" + QByteArray::number(color.red()) + "\\green" +
                      QByteArray::number(color.green()) + "\\blue" +
                      QByteArray::number(color.blue()) + ';';
        header += "}\r\n";
        return header + body + "}\r\n";
    }

private:
    static QByteArray AlignmentWord(Qt::Alignment Alignment)
    {
        // The value may hold vertical flags as well, so single bits are tested.
        if (Alignment & Qt::AlignHCenter)
            return "\\qc";
        if (Alignment & Qt::AlignRight)
            return "\\qr";
        if (Alignment & Qt::AlignJustify)
            return "\\qj";
        return "\\ql";
    }

    // Gives the words for a format and enters its font and colour in the tables when they are new.
    // Entries must keep their places, since the body already refers to them by number.
    QByteArray CharWords(const QTextCharFormat& Format)
    {
        const QFont defaultFont = FDocument.defaultFont();
        const QStringList families = Format.fontFamilies().toStringList();
        const QString family = families.isEmpty() ? defaultFont.family() : families.first();
        if (!FFonts.contains(family))
            FFonts.append(family);
        const double points =
            Format.fontPointSize() > 0 ? Format.fontPointSize() : defaultFont.pointSizeF();
        // Every run states its whole format, whatever an earlier one left in force.
        QByteArray words = "\\plain\\f" + QByteArray::number(FFonts.indexOf(family)) + "\\fs" +
                           QByteArray::number(qRound(points * 2));
        if (Format.fontWeight() >= QFont::DemiBold)
            words += "\\b";
        if (Format.fontItalic())
            words += "\\i";
        if (Format.fontUnderline())
            words += "\\ul";
        // A run without a colour of its own writes no \cf; the \plain before it has already gone
        // back to the automatic colour.
        if (Format.hasProperty(QTextFormat::ForegroundBrush)) {
            const QColor color = Format.foreground().color();
            if (!FColors.contains(color))
                FColors.append(color);
            words += "\\cf" + QByteArray::number(FColors.indexOf(color) + 1);
        }
        return words;
    }

    const QTextDocument& FDocument;
    QStringList FFonts;
    QList<QColor> FColors;
};

} // namespace

bool ReadRtf(const QByteArray& Bytes, QTextDocument& Document)
{
    return TRtfReader(Bytes, Document).Read();
}

QByteArray WriteRtf(const QTextDocument& Document)
{
    return TRtfWriter(Document).Write();
}
