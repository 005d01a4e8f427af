/*
 * Finds images among the Qt resources by name and hands them out as cursors. LoadCursor stores
 * each cursor in one process-wide table and returns its key, CursorOf looks the key up and
 * DestroyCursor erases it. The handle is a number in pointer form, so it must not be dereferenced.
 */
#include "platform/winapi/resources.h"

#include <QCursor>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <map>

namespace {

// Cursors are created and destroyed on the GUI thread only.
class CursorTable {
public:
    HCURSOR Add(const QCursor& Cursor)
    {
        // Counting starts at 1 and goes on after a removal, so null is no handle and a stale one
        // does not find a later cursor.
        HCURSOR handle = reinterpret_cast<HCURSOR>(++FLastId);
        FCursors.emplace(handle, Cursor);
        return handle;
    }
    bool Remove(HCURSOR Cursor) { return FCursors.erase(Cursor) > 0; }
    const QCursor* Find(HCURSOR Cursor) const
    {
        auto it = FCursors.find(Cursor);
        return it == FCursors.end() ? nullptr : &it->second;
    }

private:
    quintptr FLastId = 0;
    std::map<HCURSOR, QCursor> FCursors;
};

CursorTable& Cursors()
{
    static CursorTable table;
    return table;
}

} // namespace

QString ResourcePath(const QString& Name)
{
    return QStringLiteral(":/resources/") + Name;
}

bool ResourceExists(const QString& Name)
{
    return !Name.isEmpty() && QFile::exists(ResourcePath(Name));
}

HCURSOR LoadCursor(const QString& Name)
{
    if (!ResourceExists(Name))
        return nullptr;
    QImage image(ResourcePath(Name));
    if (image.isNull())
        return nullptr;
    // A missing key gives an empty text, which toInt() reads as 0.
    const int hotX = image.text(QStringLiteral("HotSpotX")).toInt();
    const int hotY = image.text(QStringLiteral("HotSpotY")).toInt();
    return Cursors().Add(QCursor(QPixmap::fromImage(image), hotX, hotY));
}

BOOL DestroyCursor(HCURSOR Cursor)
{
    return Cursors().Remove(Cursor) ? TRUE : FALSE;
}

QCursor CursorOf(HCURSOR Cursor)
{
    const QCursor* cursor = Cursors().Find(Cursor);
    return cursor ? *cursor : QCursor(Qt::ArrowCursor);
}
