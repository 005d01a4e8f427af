#include "platform/spreadsheet/detail/compound_file.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr char Signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr qsizetype HeaderSize = 512;
// The places in the header: the sector size as a power of two, the number of table sectors and
// the first 109 of their numbers (more are listed elsewhere, in files far larger than templates).
constexpr qsizetype SectorShiftAt = 0x1E;
constexpr qsizetype TableSectorsAt = 0x2C;
constexpr qsizetype TableSectorListAt = 0x4C;
constexpr quint32 HeaderListedSectors = 109;
constexpr quint32 FreeSector = 0xFFFFFFFF;

quint32 Word(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

bool CompoundFileIsWhole(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // the office says why it cannot read it
    const QByteArray header = file.read(HeaderSize);
    if (header.size() < HeaderSize || !header.startsWith(QByteArray(Signature, 8)))
        return true;
    const quint16 shift = qFromLittleEndian<quint16>(header.constData() + SectorShiftAt);
    if (shift != 9 && shift != 12)
        return false;
    const qint64 sectorSize = qint64(1) << shift;
    const quint32 tableSectors = Word(header, TableSectorsAt);
    if (tableSectors == 0 || tableSectors > HeaderListedSectors)
        return tableSectors != 0;
    const qint64 entriesPerSector = sectorSize / 4;
    qint64 lastUsed = -1;
    for (quint32 t = 0; t < tableSectors; ++t) {
        const qint64 sector = Word(header, TableSectorListAt + 4 * t);
        if (!file.seek((sector + 1) * sectorSize))
            return false;
        const QByteArray table = file.read(sectorSize);
        if (table.size() < sectorSize)
            return false;
        for (qint64 i = 0; i < entriesPerSector; ++i)
            if (Word(table, 4 * i) != FreeSector)
                lastUsed = std::max(lastUsed, t * entriesPerSector + i);
    }
    // The last sector in use must begin within the file; writers may leave it short.
    return (lastUsed + 1) * sectorSize < file.size();
}
