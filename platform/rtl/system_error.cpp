#include "platform/rtl/system_error.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <cerrno>
#include <cstring>

namespace {

struct TKnownError {
    int Errno;
    // The system's description, as Qt and the C library word it untranslated.
    const char* English;
    const char* Russian;
};

const TKnownError KnownErrors[] = {
    {EACCES, "Permission denied", "доступ запрещён"},
    {EPERM, "Operation not permitted", "операция не разрешена"},
    {ENOENT, "No such file or directory", "нет такого файла или папки"},
    {EEXIST, "File exists", "файл уже существует"},
    {ENOSPC, "No space left on device", "на диске не осталось места"},
    {EROFS, "Read-only file system", "файловая система доступна только для чтения"},
    {EISDIR, "Is a directory", "это папка, а не файл"},
};

// Qt's own words for a file opened that is a folder, and for a failure whose reason it kept to
// itself.
const char OpenedDirectory[] = "file to open is a directory";
const char UnknownError[] = "Unknown error";

// Text in any of the forms a failure's description reaches us: Qt's English words or their
// translation (Qt translates the texts of its file device), or the C library's in the locale.
bool Describes(const QString& Text, const char* English, int Errno)
{
    return Text == QLatin1String(English) ||
           Text == QCoreApplication::translate("QIODevice", English) ||
           (Errno != 0 && Text == QString::fromLocal8Bit(std::strerror(Errno)));
}

} // namespace

QString SystemErrorText(int Errno)
{
    for (const TKnownError& known : KnownErrors)
        if (known.Errno == Errno)
            return QString::fromUtf8(known.Russian);
    return QString::fromLocal8Bit(std::strerror(Errno));
}

QString FileErrorText(const QString& ErrorString)
{
    if (Describes(ErrorString, OpenedDirectory, 0))
        return SystemErrorText(EISDIR);
    for (const TKnownError& known : KnownErrors)
        if (Describes(ErrorString, known.English, known.Errno))
            return QString::fromUtf8(known.Russian);
    return ErrorString;
}

QString FileFailure(const char* Message, const QString& FileName, const QFileDevice& File,
                    int SystemError)
{
    const QString reason = File.errorString();
    if (SystemError != 0 &&
        (File.error() == QFileDevice::NoError || Describes(reason, UnknownError, 0)))
        return QString::fromUtf8(Message).arg(FileName, SystemErrorText(SystemError));
    return QString::fromUtf8(Message).arg(FileName, FileErrorText(reason));
}
