/*
 * Offers the Win32 clipboard calls on top of Qt's clipboard by giving each format a MIME type.
 * What is set between OpenClipboard and CloseClipboard gathers in one pending QMimeData, which
 * readers here see at once and the system clipboard gets only at close. Setting, emptying and
 * reading need the clipboard open; asking whether a format is available does not. The state is
 * shared by the whole process without a lock, so calls belong on the GUI thread, as QClipboard's
 * do.
 */
#include "platform/winapi/clipboard.h"

#include "platform/rtl/ansi_text.h"
#include "platform/winapi/last_error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QtEndian>
#include <memory>

namespace {

constexpr UINT FirstRegisteredFormat = 0xC000;
constexpr char TextMimeType[] = "text/plain";

struct ClipboardState {
    bool Open = false;
    HWND Owner = nullptr;
    // Formats to hand over at close, once something was set or emptied; null before that.
    std::unique_ptr<QMimeData> Pending;
};

ClipboardState& State()
{
    static ClipboardState state;
    return state;
}

// A format's number is 0xC000 plus its name's index here, the third name being 0xC002. Names are
// only appended; removing or reordering them would change numbers already handed out.
QStringList& RegisteredNames()
{
    static QStringList names;
    return names;
}

const QMimeData* SystemData()
{
    return QGuiApplication::clipboard()->mimeData();
}

// What a reader sees now: what was set since opening, else the system clipboard.
const QMimeData* CurrentData()
{
    const ClipboardState& s = State();
    return s.Pending ? s.Pending.get() : SystemData();
}

// Copies byte by byte because the clipboard owns its own object, while the pending one must be
// ours to change and hand over. A null source gives an empty copy.
std::unique_ptr<QMimeData> CopyOf(const QMimeData* Source)
{
    auto copy = std::make_unique<QMimeData>();
    if (Source)
        for (const QString& format : Source->formats())
            copy->setData(format, Source->data(format));
    return copy;
}

// Named formats that other programs read under a standard MIME type rather than ours.
struct TStandardMimeType {
    const char* Name;
    const char* MimeType;
};
constexpr TStandardMimeType StandardMimeTypes[] = {
    {"Csv", "text/csv"},
    {"Rich Text Format", "text/rtf"},
};

bool IsTextFormat(UINT Format)
{
    return Format == CF_TEXT || Format == CF_UNICODETEXT;
}

QString TextFromAnsi(const QByteArray& Data)
{
    const qsizetype end = Data.indexOf('\0');
    return AnsiToText(end < 0 ? Data : Data.left(end));
}

QString TextUpToZero(QString Text)
{
    const qsizetype end = Text.indexOf(QChar(0));
    if (end >= 0)
        Text.truncate(end);
    return Text;
}

QString TextFromUtf16(const QByteArray& Data)
{
    // Halving drops an odd last byte: 5 bytes give 2 characters.
    QString text(Data.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(Data.constData(), text.size(), text.data());
    return TextUpToZero(std::move(text));
}

QByteArray AnsiFromText(const QString& Text)
{
    return TextToAnsi(Text) + '\0';
}

// Low byte first whatever the machine's byte order, then a two-byte zero: "Hi" becomes 48 00 69 00
// 00 00.
QByteArray Utf16FromText(const QString& Text)
{
    QByteArray bytes;
    bytes.reserve((Text.size() + 1) * 2);
    for (QChar c : Text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    bytes.append(2, '\0');
    return bytes;
}

bool FailNotOpen()
{
    SetLastError(ERROR_ACCESS_DENIED, QStringLiteral("The clipboard is not open"));
    return false;
}

// The formats set since opening; the system's formats, copied, when nothing was set or emptied.
QMimeData& PendingData()
{
    ClipboardState& s = State();
    // Setting a format without EmptyClipboard therefore adds to what the system clipboard holds.
    // After EmptyClipboard, Pending is an empty object, not null, and nothing is copied.
    if (!s.Pending)
        s.Pending = CopyOf(SystemData());
    return *s.Pending;
}

} // namespace

UINT RegisterClipboardFormat(const QString& Name)
{
    if (Name.isEmpty())
        return 0;
    QStringList& names = RegisteredNames();
    // The spelling registered first stays and is the one that goes into the MIME type.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(Name, Qt::CaseInsensitive) == 0)
            return FirstRegisteredFormat + UINT(i);
    names.append(Name);
    return FirstRegisteredFormat + UINT(names.size() - 1);
}

// An empty result means an unknown format, which includes predefined ones other than the two
// texts. A registered "My Format" gives "application/x-lt5192-My%20Format".
QString ClipboardFormatMimeType(UINT Format)
{
    if (IsTextFormat(Format))
        return QString::fromLatin1(TextMimeType);
    const QStringList& names = RegisteredNames();
    if (Format < FirstRegisteredFormat || Format - FirstRegisteredFormat >= UINT(names.size()))
        return QString();
    const QString& name = names.at(Format - FirstRegisteredFormat);
    for (const TStandardMimeType& standard : StandardMimeTypes)
        if (name.compare(QLatin1String(standard.Name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(standard.MimeType);
    // Percent-encoding keeps the name readable and makes it a valid MIME token.
    return QStringLiteral("application/x-lt5192-") +
           QString::fromLatin1(QUrl::toPercentEncoding(name));
}

BOOL OpenClipboard(HWND Owner)
{
    ClipboardState& s = State();
    // The same owner may open again, but openings are not counted: one close ends them all. Two
    // null owners count as the same.
    if (s.Open && s.Owner != Owner) {
        SetLastError(ERROR_ACCESS_DENIED, QStringLiteral("The clipboard is open elsewhere"));
        return FALSE;
    }
    s.Open = true;
    s.Owner = Owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& s = State();
    if (!s.Open)
        return FailNotOpen();
    s.Open = false;
    s.Owner = nullptr;
    // setMimeData takes ownership, hence release(), which also leaves Pending null for the next
    // opening. If nothing was set or emptied, the system clipboard stays untouched.
    if (s.Pending)
        QGuiApplication::clipboard()->setMimeData(s.Pending.release());
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& s = State();
    if (!s.Open)
        return FailNotOpen();
    s.Pending = std::make_unique<QMimeData>();
    return TRUE;
}

BOOL SetClipboardData(UINT Format, const QByteArray& Data)
{
    ClipboardState& s = State();
    if (!s.Open)
        return FailNotOpen();
    const QString mimeType = ClipboardFormatMimeType(Format);
    if (mimeType.isEmpty()) {
        SetLastError(ERROR_INVALID_PARAMETER, QStringLiteral("Unknown clipboard format"));
        return FALSE;
    }
    // Both text formats carry the same text; the one set last is kept.
    if (Format == CF_TEXT)
        PendingData().setText(TextFromAnsi(Data));
    else if (Format == CF_UNICODETEXT)
        PendingData().setText(TextFromUtf16(Data));
    else
        PendingData().setData(mimeType, Data);
    return TRUE;
}

BOOL SetClipboardText(const QString& Text)
{
    if (!State().Open)
        return FailNotOpen();
    PendingData().setText(TextUpToZero(Text));
    return TRUE;
}

std::optional<QByteArray> GetClipboardData(UINT Format)
{
    if (!State().Open) {
        FailNotOpen();
        return std::nullopt;
    }
    // Also rules out null data, so the pointer below can be used. A missing format gives nullopt
    // without setting an error here.
    if (!IsClipboardFormatAvailable(Format))
        return std::nullopt;
    const QMimeData* data = CurrentData();
    // Both text formats are made from the one stored text, so text set as CF_TEXT can be read as
    // CF_UNICODETEXT; each comes with its terminating zero.
    if (Format == CF_TEXT)
        return AnsiFromText(data->text());
    if (Format == CF_UNICODETEXT)
        return Utf16FromText(data->text());
    return data->data(ClipboardFormatMimeType(Format));
}

BOOL IsClipboardFormatAvailable(UINT Format)
{
    const QMimeData* data = CurrentData();
    if (!data)
        return FALSE;
    if (IsTextFormat(Format))
        return data->hasText();
    const QString mimeType = ClipboardFormatMimeType(Format);
    return !mimeType.isEmpty() && data->hasFormat(mimeType);
}
