/*
 * Builds cell addresses, cuts option texts into tokens and passes text to the clipboard. Areas
 * given relative to a range become sheet coordinates, then A1 text that the sheet resolves. The
 * R1C1 routines share one pair of letters for the whole program, so InitR1C1Letters must run
 * before them where the application's letters differ from "R" and "C".
 */
#include "sheetreport/sheet_utils.h"

#include "platform/rtl/exceptions.h"
#include "platform/spreadsheet/detail/cell_reference.h"
#include "platform/winapi/clipboard.h"

#include <cstring>
#include <utility>

QString MakeA1Address(const QString& Prefix, int Column, const QString& Prefix2, int Row)
{
    if (Column <= 0 || Row <= 0)
        return {};
    return Prefix + ColumnLetters(Column) + Prefix2 + QString::number(Row);
}

ISheetRangePtr RangeArea(ISheetRange& Range, int Row1, int Column1, int Row2, int Column2)
{
    // Rows and columns count from 1, so the base lies one before the top left cell: for a range
    // starting at C5, top is 4 and left is 2, and (1, 1) gives C5 again.
    const int top = Range.Row() - 1;
    const int left = Range.Column() - 1;
    return SheetArea(*Range.Worksheet(), top + Row1, left + Column1, top + Row2, left + Column2);
}

ISheetRangePtr SheetArea(IWorksheet& Sheet, int Top, int Left, int Bottom, int Right)
{
    return Sheet.Range(MakeA1Address(QString(), Left, QString(), Top),
                       MakeA1Address(QString(), Right, QString(), Bottom));
}

void ReplaceByValues(IWorksheet& Sheet)
{
    const ISheetRangePtr used = Sheet.UsedRange();
    used->Copy();
    used->PasteSpecial(pkValues, poNone, false, false);
}

namespace {

struct TR1C1Letters {
    QString Row = QStringLiteral("R");
    QString Column = QStringLiteral("C");
};

TR1C1Letters& R1C1Letters()
{
    static TR1C1Letters letters;
    return letters;
}

} // namespace

void InitR1C1Letters(ISpreadsheetApplication& Application)
{
    if (Application.IgnoreRemoteRequests())
        Application.SetIgnoreRemoteRequests(false);
    // The application spells the first cell as "R1C1" in its own letters; as each number has one
    // digit, the letters stand at positions 0 and 2.
    const QString local = Application.ConvertFormula(QStringLiteral("A1"), rsA1, rsR1C1, 1);
    R1C1Letters().Row = local.mid(0, 1);
    R1C1Letters().Column = local.mid(2, 1);
}

QString LocalRowLetter()
{
    return R1C1Letters().Row;
}

QString LocalColumnLetter()
{
    return R1C1Letters().Column;
}

QString R1C1AreaAddress(ISheetRange& Range)
{
    const QString& r = R1C1Letters().Row;
    const QString& c = R1C1Letters().Column;
    return r + QString::number(Range.Row()) + c + QString::number(Range.Column()) + u':' + r +
           QString::number(Range.Row() + Range.RowsCount() - 1) + c +
           QString::number(Range.Column() + Range.ColumnsCount() - 1);
}

QString ToR1C1Address(ISpreadsheetApplication* Application, const QString& Address)
{
    const QString address = Address.trimmed();
    if (!Application || address.isEmpty())
        return {};
    // The sheet name is left out of the test, since a name such as "CARS" holds both letters
    // itself. Without "!" indexOf gives -1, and the whole address is tested.
    const QString reference = address.mid(address.indexOf(u'!') + 1);
    if (reference.contains(R1C1Letters().Row) && reference.contains(R1C1Letters().Column))
        return address;
    return Application->ConvertFormula(address, rsA1, rsR1C1, 1);
}

namespace {

void SplitAt(qsizetype At, qsizetype DelimiterLength, QString& Text, QString& Token)
{
    if (At < 0) {
        Token = Text;
        Text.clear();
        return;
    }
    Token = Text.left(At);
    Text = Text.mid(At + DelimiterLength);
}

} // namespace

void NextToken(QChar Delimiter, QString& Text, QString& Token)
{
    SplitAt(Text.indexOf(Delimiter), 1, Text, Token);
}

void NextTokenStr(const QString& Delimiter, QString& Text, QString& Token)
{
    // An empty Delimiter would be found at position 0 and cut nothing off, so a loop that runs
    // until Text is empty would not end. It counts as not found instead.
    SplitAt(Delimiter.isEmpty() ? -1 : Text.indexOf(Delimiter), Delimiter.size(), Text, Token);
}

QStringList OptionTokens(const QString& Text)
{
    QStringList tokens;
    QString rest = Text, token;
    while (!rest.isEmpty()) {
        NextToken(u';', rest, token);
        token = token.trimmed();
        if (!token.isEmpty())
            tokens << token;
    }
    return tokens;
}

QStringList OptionWords(const QString& Text)
{
    QStringList words = OptionTokens(Text);
    for (QString& word : words)
        word = word.toUpper();
    return words;
}

void RemoveChar(QChar Character, QString& Text)
{
    Text.remove(Character);
}

void ReplaceChar(QChar Character, QChar NewCharacter, QString& Text)
{
    Text.replace(Character, NewCharacter);
}

QString DigitStamp(const QString& Text)
{
    QString stamp;
    for (QChar c : Text) {
        if (c >= u'0' && c <= u'9')
            stamp += c;
        else if (c == u' ')
            stamp += u'_';
    }
    return stamp;
}

void AppendUnicodeBlock(const QString& Text, QByteArray& Block, qsizetype& Size)
{
    if (Text.isEmpty())
        return;
    // PutUnicodeBlock leaves Block null but Size at its old value; that value must not become the
    // offset of the next text.
    if (Block.isNull())
        Size = 0;
    const auto bytes = Text.size() * qsizetype(sizeof(char16_t));
    // Each UTF-16 unit takes two bytes: "abc" added at Size 4 makes the block 10 bytes long.
    Block.resize(Size + bytes, '\0');
    std::memcpy(Block.data() + Size, Text.utf16(), size_t(bytes));
    Size += bytes;
}

void PutUnicodeBlock(QByteArray& Block, qsizetype& Size)
{
    Size += qsizetype(sizeof(char16_t));
    Block.resize(Size, '\0');
    // Block is emptied before the clipboard is opened, so after a failure the text has to be built
    // again.
    const QByteArray text = std::exchange(Block, QByteArray());
    if (!OpenClipboard(nullptr))
        throw Exception(QStringLiteral("Буфер обмена занят другой программой."));
    // The result is kept until CloseClipboard has run, because a clipboard left open stays blocked
    // for other programs.
    const bool put = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, text);
    CloseClipboard();
    if (!put)
        throw Exception(QStringLiteral("Can't put the text on the clipboard."));
}
