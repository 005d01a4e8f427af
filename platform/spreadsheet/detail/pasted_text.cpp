#include "platform/spreadsheet/detail/pasted_text.h"

#include "platform/rtl/date_format.h"
#include "platform/spreadsheet/spreadsheet_errors.h"
#include "platform/winapi/clipboard.h"

#include <QLocale>
#include <QStringList>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>

namespace {

// Reads up to the TAB, line break or end from Pos, and leaves Pos there.
QString ReadPlain(const QString& text, qsizetype& pos)
{
    qsizetype end = pos;
    while (end < text.size() && text[end] != u'\t' && text[end] != u'\n' &&
           !(text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n'))
        ++end;
    return text.mid(std::exchange(pos, end), end - pos);
}

// Reads one field from Pos; what follows a quoted part's closing quote belongs to the field.
QString ReadField(const QString& text, qsizetype& pos)
{
    if (pos >= text.size() || text[pos] != u'"')
        return ReadPlain(text, pos);
    QString field;
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] != u'"') {
            field += text[pos];
        } else if (pos + 1 < text.size() && text[pos + 1] == u'"') {
            field += u'"';
            ++pos;
        } else {
            ++pos;
            break;
        }
    }
    return field + ReadPlain(text, pos);
}

QList<QStringList> Rows(QString text)
{
    if (text.endsWith(QChar(0)))
        text.chop(1);
    QList<QStringList> rows;
    qsizetype pos = 0;
    while (pos < text.size()) {
        QStringList row{ReadField(text, pos)};
        while (pos < text.size() && text[pos] == u'\t')
            row.append(ReadField(text, ++pos));
        if (pos < text.size() && text[pos] == u'\r')
            ++pos;
        ++pos; // the LF
        rows.append(row);
    }
    return rows;
}

// The value of a text the program writes for a date, a date and time, or a time of day (its
// short date and long time formats): the spreadsheet reads these as dates in the program's
// locale. No other text is taken for one.
std::optional<TDateTime> ProgramDate(const QString& text)
{
    TDateTime value = 0;
    if (TryStrToDateTime(text, value) && DateTimeToStr(value) == text)
        return value;
    if (TryStrToTime(text, value) && TimeToStr(value) == text)
        return value;
    return std::nullopt;
}

// Whether the text holds a character no number read in the C locale has, so the reading, which
// costs far more than this look, can be skipped: an ASCII character other than a digit, a space,
// a sign, a point, a comma or a letter of an exponent, "inf", "infinity" or "nan", or a letter
// outside ASCII. Any other text is left to the reading.
bool PlainlyNotNumber(QStringView text)
{
    static constexpr std::string_view Kept = "+-.,eEiInNfFaAtTyY";
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code >= 128 ? c.isLetter()
                        : !(c.isDigit() || c.isSpace() || Kept.find(char(code)) != Kept.npos))
            return true;
    }
    return false;
}

// A number as the program writes one: an optional minus, digits, a point and digits, an exponent
// ("-12", "0.125", "1.5E-7"), read at once to the value the C locale's reading gives it, which
// costs many times more. Nothing for any other text, which is left to that reading.
std::optional<double> PlainDecimal(QStringView text)
{
    std::array<char, 64> ascii{};
    if (text.isEmpty() || text.size() >= qsizetype(ascii.size()))
        return std::nullopt;
    qsizetype pos = 0;
    const auto at = [&](qsizetype i) { return i < text.size() ? text[i].unicode() : u'\0'; };
    const auto digits = [&] {
        const qsizetype start = pos;
        while (at(pos) >= u'0' && at(pos) <= u'9')
            ++pos;
        return pos > start;
    };
    if (at(pos) == u'-')
        ++pos;
    if (!digits())
        return std::nullopt;
    if (at(pos) == u'.' && (++pos, !digits()))
        return std::nullopt;
    if (at(pos) == u'e' || at(pos) == u'E') {
        ++pos;
        if (at(pos) == u'+' || at(pos) == u'-')
            ++pos;
        if (!digits())
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i)
        ascii[size_t(i)] = char(text[i].unicode());
    double value = 0;
    const char* end = ascii.data() + text.size();
    const auto [stop, error] = std::from_chars(ascii.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt; // out of a double's range: the locale's reading decides
    return value;
}

} // namespace

TCellBlock PastedTextBlock(const QString& text)
{
    const QList<QStringList> rows = Rows(text);
    int columns = 0;
    for (const QStringList& row : rows)
        columns = std::max(columns, int(row.size()));
    TCellBlock block(int(rows.size()), columns);
    for (int row = 0; row < block.Rows; ++row)
        for (int column = 0; column < rows[row].size(); ++column) {
            const QString& field = rows[row][column];
            if (!field.isEmpty())
                block.At(row, column) = field.startsWith(u'=') ? u'\'' + field : field;
        }
    return block;
}

Variant TypedValue(const QString& text)
{
    if (text.isEmpty())
        return {};
    if (const auto plain = PlainDecimal(text))
        return Variant(*plain);
    for (const bool truth : {true, false})
        if (text.compare(truth ? u"TRUE" : u"FALSE", Qt::CaseInsensitive) == 0)
            return Variant(truth);
    bool number = false;
    const double value =
        PlainlyNotNumber(text) ? 0.0 : QLocale::c().toDouble(text.trimmed(), &number);
    if (number)
        return Variant(value);
    if (const auto date = ProgramDate(text))
        return Variant::FromDateTime(*date);
    return Variant(text);
}

// The program's short date and long time formats (dd.mm.yyyy, h:nn:ss) in the spreadsheet's codes.
QString DateFormatCode(const QString& text)
{
    const bool date = text.contains(FormatSettings.DateSeparator);
    const bool time = text.contains(FormatSettings.TimeSeparator);
    if (date && time)
        return QStringLiteral("DD.MM.YYYY H:MM:SS");
    return date ? QStringLiteral("DD.MM.YYYY") : QStringLiteral("H:MM:SS");
}

TCellBlock ClipboardTextBlock()
{
    if (!OpenClipboard(nullptr))
        throw ESpreadsheetError(QStringLiteral("The clipboard cannot be opened."));
    const auto data = GetClipboardData(CF_UNICODETEXT);
    CloseClipboard();
    if (!data)
        throw ESpreadsheetError(QStringLiteral("The clipboard holds no text to paste."));
    return PastedTextBlock(
        QString::fromUtf16(reinterpret_cast<const char16_t*>(data->constData()), data->size() / 2));
}
