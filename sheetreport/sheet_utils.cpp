#include "sheetreport/sheet_utils.h"

#include "platform/rtl/exceptions.h"
#include "platform/winapi/clipboard.h"

#include <cstring>
#include <utility>

QString MakeA1Address(const QString& Prefix, int Column, const QString& Prefix2, int Row)
{
    if (Column <= 0 || Row <= 0)
        return {};
    QString letters;
    for (int rest = Column; rest > 0; rest = (rest - 1) / 26)
        letters.prepend(QChar(u'A' + (rest - 1) % 26));
    return Prefix + letters + Prefix2 + QString::number(Row);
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
    SplitAt(Delimiter.isEmpty() ? -1 : Text.indexOf(Delimiter), Delimiter.size(), Text, Token);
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
    if (Block.isNull())
        Size = 0;
    const auto bytes = Text.size() * qsizetype(sizeof(char16_t));
    Block.resize(Size + bytes, '\0');
    std::memcpy(Block.data() + Size, Text.utf16(), size_t(bytes));
    Size += bytes;
}

void PutUnicodeBlock(QByteArray& Block, qsizetype& Size)
{
    Size += qsizetype(sizeof(char16_t));
    Block.resize(Size, '\0');
    const QByteArray text = std::exchange(Block, QByteArray());
    if (!OpenClipboard(nullptr))
        throw Exception(QStringLiteral("The clipboard is open elsewhere."));
    const bool put = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, text);
    CloseClipboard();
    if (!put)
        throw Exception(QStringLiteral("Can't put the text on the clipboard."));
}
