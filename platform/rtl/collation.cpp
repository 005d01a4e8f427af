/*
 * Compares and changes the case of text in two ways. The Ansi comparisons go through a per-thread
 * Russian collator, while the plain ones look at code units and fold ASCII letters at most.
 * Comparison results are reduced to -1, 0 or 1, and the two SameText-style tests are those
 * comparisons checked for 0.
 */
#include "platform/rtl/collation.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace {

// Building a collator loads the locale's rules, so each thread keeps one of each kind; a
// QCollator is not safe to share between threads.
const QCollator& RussianCollator(Qt::CaseSensitivity sensitivity)
{
    // The order matters: the selection below expects the case-insensitive collator at 0 and the
    // case-sensitive one at 1.
    thread_local const QCollator Collators[2] = {
        [] {
            QCollator c(QLocale(QLocale::Russian, QLocale::Russia));
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }(),
        [] {
            QCollator c(QLocale(QLocale::Russian, QLocale::Russia));
            c.setCaseSensitivity(Qt::CaseSensitive);
            return c;
        }()};
    return Collators[sensitivity == Qt::CaseSensitive ? 1 : 0];
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

QChar AsciiUpper(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}

QChar AsciiLower(QChar c)
{
    return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
}

} // namespace

int AnsiCompareStr(const QString& a, const QString& b)
{
    return Sign(RussianCollator(Qt::CaseSensitive).compare(a, b));
}

int AnsiCompareText(const QString& a, const QString& b)
{
    return Sign(RussianCollator(Qt::CaseInsensitive).compare(a, b));
}

bool AnsiSameText(const QString& a, const QString& b)
{
    return AnsiCompareText(a, b) == 0;
}

QString AnsiUpperCase(const QString& text)
{
    // Uses Unicode case mapping, so Cyrillic changes too and the length may grow, as "ß" becomes
    // "SS".
    return text.toUpper();
}

QString AnsiLowerCase(const QString& text)
{
    return text.toLower();
}

int CompareStr(const QString& a, const QString& b)
{
    return Sign(QString::compare(a, b, Qt::CaseSensitive));
}

int CompareText(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        // Folding upwards affects the order of the signs between the two ASCII letter ranges: '_'
        // (95) sorts after "b", which is compared as 'B' (66).
        const char16_t x = AsciiUpper(a[i]).unicode();
        const char16_t y = AsciiUpper(b[i]).unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When the common part is equal the shorter text comes first: "ab" against "ABC" gives 0 - 1 =
    // -1.
    return Sign(int(a.size() > b.size()) - int(a.size() < b.size()));
}

bool SameText(const QString& a, const QString& b)
{
    return CompareText(a, b) == 0;
}

QString UpperCase(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = AsciiUpper(c);
    return result;
}

QString LowerCase(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = AsciiLower(c);
    return result;
}
