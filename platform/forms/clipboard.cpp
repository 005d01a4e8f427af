/*
 * Wraps the system clipboard in a counted open: the first Open acquires it and the Close that
 * brings the count back to zero releases it. Reads and writes of data open a scope of their own,
 * which nests inside one the caller already holds. Writers also pass through Adding, which empties
 * the old contents once per outermost open, so formats written before the last Close end up side
 * by side.
 */
#include "platform/forms/clipboard.h"

namespace {

// Keeps the clipboard open for one operation.
class OpenScope {
public:
    explicit OpenScope(TClipboard* Clipboard) : FClipboard(Clipboard) { FClipboard->Open(); }
    ~OpenScope() { FClipboard->Close(); }
    OpenScope(const OpenScope&) = delete;
    OpenScope& operator=(const OpenScope&) = delete;

private:
    TClipboard* FClipboard;
};

} // namespace

void TClipboard::Open()
{
    if (FOpenRefCount == 0) {
        if (!OpenClipboard(nullptr))
            throw EClipboardError(QStringLiteral("Cannot open clipboard"));
        // A nested Open skips this, so its data joins what the outer one has already put.
        FEmptied = false;
    }
    ++FOpenRefCount;
}

void TClipboard::Close()
{
    if (FOpenRefCount == 0)
        return;
    if (--FOpenRefCount == 0)
        CloseClipboard();
}

void TClipboard::Clear()
{
    OpenScope scope(this);
    EmptyClipboard();
}

bool TClipboard::HasFormat(UINT Format) const
{
    return IsClipboardFormatAvailable(Format);
}

QString TClipboard::GetAsText()
{
    const QByteArray data = GetAsHandle(CF_UNICODETEXT);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2);
    // The data may end in a zero: "ab" with its terminator is 6 bytes, 3 units, cut here to 2.
    const qsizetype end = text.indexOf(QChar(0));
    return end < 0 ? text : text.left(end);
}

void TClipboard::SetAsText(const QString& Value)
{
    OpenScope scope(this);
    Adding();
    // The text itself, not its UTF-16 bytes: a copy of a large table puts megabytes.
    if (!SetClipboardText(Value))
        throw EClipboardError(QStringLiteral("Cannot set the clipboard data"));
}

QByteArray TClipboard::GetAsHandle(UINT Format)
{
    OpenScope scope(this);
    return GetClipboardData(Format).value_or(QByteArray());
}

void TClipboard::SetAsHandle(UINT Format, const QByteArray& Data)
{
    OpenScope scope(this);
    Adding();
    if (!SetClipboardData(Format, Data))
        throw EClipboardError(QStringLiteral("Cannot set the clipboard data"));
}

void TClipboard::Adding()
{
    if (!FEmptied) {
        EmptyClipboard();
        FEmptied = true;
    }
}

TClipboard* Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
}
