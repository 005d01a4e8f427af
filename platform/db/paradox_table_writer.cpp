/*
 * Writes rows as a Paradox table: a header, then equal blocks of fixed-width records. The
 * constructor turns the export's fields into columns, picks the block size and writes a header
 * whose counts are still zero. WriteRow encodes a row through FieldBytes and gathers records in
 * FBlock, which WriteBlock sends to the file once the next record has no room. WriteEnd writes the
 * block left over and then the header again, over the first one, with the final counts, so rows
 * have to come before it.
 */
#include "platform/db/paradox_table_writer.h"

#include "platform/db/db_error.h"
#include "platform/db/message_texts.h"
#include "platform/rtl/ansi_text.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

// Field type codes.
constexpr char ParadoxAlpha = 0x01;
constexpr char ParadoxDate = 0x02;
constexpr char ParadoxShort = 0x03;
constexpr char ParadoxLong = 0x04;
constexpr char ParadoxNumber = 0x06;
constexpr char ParadoxLogical = 0x09;
constexpr char ParadoxTimestamp = 0x15;

constexpr int ParadoxLongestText = 255;
constexpr int ParadoxBlockHeader = 6;
constexpr int ParadoxHeaderUnit = 0x800;
constexpr char ParadoxNonIndexedTable = 2;
constexpr quint16 ParadoxCyrillicCodePage = 1251;
// The day number of 1 January of the year 1 in the Julian day count.
constexpr qint64 ParadoxDayZero = 1721425;
constexpr double MillisecondsPerDay = 86400000.0;

// What differs between the file levels. NewTypes says whether the level gets long, logical and
// timestamp fields; without it the constructor falls back to number, short and date.
struct TParadoxLevelInfo {
    char VersionId;
    // The length of the table name stored in the header.
    int TableNameLength;
    bool NewTypes;
    int LargestBlockKilobytes;
};

TParadoxLevelInfo LevelInfo(TParadoxLevel Level)
{
    switch (Level) {
    case TParadoxLevel::V3:
        return {0x03, 79, false, 4};
    case TParadoxLevel::V4:
        return {0x09, 79, false, 4};
    case TParadoxLevel::V5:
        return {0x0B, 79, true, 32};
    case TParadoxLevel::V7:
        break;
    }
    return {0x0C, 261, true, 32};
}

// Numbers are stored big-endian with the sign bit turned over, so that their bytes sort as the
// numbers do and zero bytes can stand for NULL.
QByteArray SortableInteger(qint64 Value, int Size)
{
    QByteArray bytes(Size, '\0');
    // For Size 2 this makes 1 the bytes 80 01, -1 the bytes 7F FF, and -32768 the bytes 00 00,
    // which are those of NULL.
    const quint64 flipped = quint64(Value) ^ (quint64(1) << (Size * 8 - 1));
    for (int i = 0; i < Size; ++i)
        bytes[Size - 1 - i] = char((flipped >> (8 * i)) & 0xFF);
    return bytes;
}

// A positive number only gets its top bit set. A negative one has all its bits turned over,
// because a greater magnitude must sort lower: 1.0 (3F F0 00...) becomes BF F0 00..., and -1.0 (BF
// F0 00...) becomes 40 0F FF...
QByteArray SortableDouble(double Value)
{
    // Minus zero equals zero but has the sign bit set, so it would take the negative branch and
    // sort below zero.
    if (Value == 0)
        Value = 0; // no negative zero
    quint64 bits;
    std::memcpy(&bits, &Value, sizeof bits);
    bits = (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
    QByteArray bytes(8, '\0');
    qToBigEndian<quint64>(bits, bytes.data());
    return bytes;
}

// 1 January 1970 is Julian day 2440588 and so becomes 719163.
qint64 ParadoxDay(QDate Date)
{
    return Date.toJulianDay() - ParadoxDayZero;
}

} // namespace

TParadoxTableWriter::TParadoxTableWriter(const QString& Path, const QString& TableName,
                                         const std::vector<TExportField>& Fields,
                                         TParadoxLevel Level, QDateTime Now)
    : TTableFileWriter(Path), FLevel(Level), FTableName(TextToAnsi(TableName)), FNow(Now)
{
    const TParadoxLevelInfo info = LevelInfo(Level);
    for (const TExportField& field : Fields) {
        // Each column starts as an eight-byte number. Float keeps that, and so do Word and Integer
        // at levels without the new types.
        TColumn column{field.Name, field.Kind, ParadoxNumber, 8};
        switch (field.Kind) {
        case TExportFieldKind::Text:
            column.Type = ParadoxAlpha;
            // A length of 0 or above 255 becomes 255; the header has a single byte for a field's
            // size.
            column.Size = field.Length > 0 && field.Length <= ParadoxLongestText
                              ? field.Length
                              : ParadoxLongestText;
            break;
        case TExportFieldKind::SmallInt:
            column.Type = ParadoxShort;
            column.Size = 2;
            break;
        case TExportFieldKind::Word:
        case TExportFieldKind::Integer:
            if (info.NewTypes) {
                column.Type = ParadoxLong;
                column.Size = 4;
            }
            break;
        case TExportFieldKind::Float:
            break;
        case TExportFieldKind::Boolean:
            column.Type = info.NewTypes ? ParadoxLogical : ParadoxShort;
            column.Size = info.NewTypes ? 1 : 2;
            break;
        case TExportFieldKind::DateTime:
            column.Type = info.NewTypes ? ParadoxTimestamp : ParadoxDate;
            column.Size = info.NewTypes ? 8 : 4;
            break;
        }
        FRecordSize += column.Size;
        FColumns.push_back(column);
    }
    // Takes the smallest size that holds the block header and one record: a record of 2042 bytes
    // fits 2 KB, one of 2043 needs 3 KB. WriteRow relies on this, as an empty block then has room
    // for any record.
    for (int kilobytes : {2, 3, 4, 8, 16, 32})
        if (FBlockKilobytes == 0 && kilobytes <= info.LargestBlockKilobytes &&
            ParadoxBlockHeader + FRecordSize <= kilobytes * 1024)
            FBlockKilobytes = kilobytes;
    if (FBlockKilobytes == 0)
        DatabaseError(QString::fromUtf8(SExportParadoxRecordTooLong).arg(FRecordSize).arg(Path));
    // The header contains its own size, so it is built once to be measured and again with
    // FHeaderSize set. Its length depends on the fields and the level, not on the counts.
    FHeaderSize = int(Header().size());
    Write(Header());
}

QByteArray TParadoxTableWriter::Header() const
{
    const TParadoxLevelInfo info = LevelInfo(FLevel);
    const int fields = int(FColumns.size());
    QByteArray head(info.VersionId >= 0x05 ? 0x78 : 0x58, '\0');
    char* h = head.data();
    qToLittleEndian<quint16>(quint16(FRecordSize), h + 0x00);
    qToLittleEndian<quint16>(quint16(FHeaderSize), h + 0x02);
    h[0x04] = ParadoxNonIndexedTable;
    h[0x05] = char(FBlockKilobytes);
    qToLittleEndian<quint32>(FRecords, h + 0x06);
    qToLittleEndian<quint16>(quint16(FBlocks), h + 0x0A);
    qToLittleEndian<quint16>(quint16(FBlocks), h + 0x0C);
    // Blocks are numbered from 1, so 0 here means that the table has none.
    qToLittleEndian<quint16>(quint16(FBlocks > 0 ? 1 : 0), h + 0x0E);
    qToLittleEndian<quint16>(quint16(FBlocks), h + 0x10);
    qToLittleEndian<quint16>(quint16(fields), h + 0x21);
    h[0x29] = 0x62; // the sort order: ASCII
    h[0x39] = info.VersionId;
    // Level 3 has a head of only 0x58 bytes, so these offsets lie beyond its end and must stay
    // under this condition.
    if (info.VersionId >= 0x05) {
        qToLittleEndian<quint16>(quint16(0x0100 | info.VersionId), h + 0x58);
        qToLittleEndian<quint16>(quint16(0x0100 | info.VersionId), h + 0x5A);
        qToLittleEndian<quint32>(quint32(FNow.toSecsSinceEpoch()), h + 0x60);
        qToLittleEndian<quint16>(quint16(fields + 1), h + 0x64);
        qToLittleEndian<quint16>(ParadoxCyrillicCodePage, h + 0x6A);
    }
    for (const TColumn& column : FColumns) {
        head += column.Type;
        head += char(column.Size);
    }
    // The pointers to the table name and to each field name: kept in memory by the engine only.
    head += QByteArray(4 * (fields + 1), '\0');
    // Cutting the name one byte short leaves at least one zero byte after it.
    head += FTableName.left(info.TableNameLength - 1).leftJustified(info.TableNameLength, '\0');
    for (const TColumn& column : FColumns)
        head += TextToAnsi(column.Name) + '\0';
    for (int number = 1; number <= fields; ++number) {
        char bytes[2];
        qToLittleEndian<quint16>(quint16(number), bytes);
        head += QByteArray(bytes, 2);
    }
    head += QByteArray("ascii") + '\0';
    // Rounds up to a whole number of 2048-byte units: 2048 stays as it is, 2049 becomes 4096. The
    // first block starts right after this padding.
    const qsizetype padded =
        (head.size() + ParadoxHeaderUnit - 1) / ParadoxHeaderUnit * ParadoxHeaderUnit;
    return head.leftJustified(padded, '\0');
}

// Values must have an entry for every field, in the order the constructor got them; the count is
// not checked.
void TParadoxTableWriter::WriteRow(const std::vector<Variant>& Values)
{
    // The whole record is built before the block or the counters change, so an exception from a
    // value leaves no half-written row behind.
    QByteArray record;
    record.reserve(FRecordSize);
    for (size_t i = 0; i < FColumns.size(); ++i)
        record += FieldBytes(FColumns[i], Values[i]);
    // A full block waits here until another record arrives, so the last block is still in memory
    // at WriteEnd and can be marked as last. With records of 100 bytes and 2 KB blocks, 20 fit
    // (2006 bytes) and the 21st (2106) sends the block out.
    if (ParadoxBlockHeader + (FBlockRecords + 1) * FRecordSize > FBlockKilobytes * 1024)
        WriteBlock(false);
    FBlock += record;
    ++FBlockRecords;
    ++FRecords;
}

QByteArray TParadoxTableWriter::FieldBytes(const TColumn& Column, const Variant& Value) const
{
    if (Value.IsNull() || Value.IsEmpty())
        return QByteArray(Column.Size, '\0');
    switch (Column.Type) {
    case ParadoxAlpha: {
        const QByteArray text = TextToAnsi(Value.AsString());
        if (text.size() > Column.Size)
            ValueError(Column.Name, Value, QString::fromUtf8(SExportTextTooLong).arg(Column.Size));
        // An empty text gives nothing but zero bytes, the same as NULL.
        return text.leftJustified(Column.Size, '\0');
    }
    case ParadoxLogical:
        return QByteArray(1, char(Value.AsDouble() != 0 ? 0x81 : 0x80));
    case ParadoxDate:
        return SortableInteger(ParadoxDay(ExportDateOf(Value)), 4);
    case ParadoxTimestamp: {
        const double days = Value.AsDouble();
        const QDate date = ExportDateOf(Value);
        // A TDateTime before its day zero keeps the time as a positive fraction: -1.25 is 6:00 on
        // day -1, not 18:00 on day -2. Hence the absolute value.
        const double timeOfDay = std::abs(days - std::trunc(days));
        return SortableDouble(double(ParadoxDay(date)) * MillisecondsPerDay +
                              std::round(timeOfDay * MillisecondsPerDay));
    }
    case ParadoxNumber: {
        const double number = Value.AsDouble();
        if (!std::isfinite(number))
            ValueError(Column.Name, Value, QString::fromUtf8(SExportNotANumber));
        return SortableDouble(number);
    }
    // Short and long integers, and the Boolean kept as a short, go on below.
    default:
        break;
    }
    const double number = Value.AsDouble();
    // The lowest value of each integer type stands for NULL in the sortable form.
    const double limit = Column.Size == 2 ? 32767.0 : 2147483647.0;
    // Any nonzero value is stored as 1, so the -1 of a Jet True does not reach the file.
    if (Column.Kind == TExportFieldKind::Boolean)
        return SortableInteger(number != 0 ? 1 : 0, Column.Size);
    // NaN passes every comparison with the limit, so it needs its own test. The limit is applied
    // before rounding: 32766.6 is stored as 32767, but 32767.4 is refused.
    if (!std::isfinite(number) || std::abs(number) > limit)
        ValueError(Column.Name, Value, QString::fromUtf8(SExportNumberBeyond).arg(qint64(limit)));
    return SortableInteger(std::llround(number), Column.Size);
}

// Writes FBlock, which must hold at least one record, padded to the full block size. Its head has
// three 16-bit numbers: the next block (0 after the last), the previous one (0 before the first)
// and the offset of the last record from the first, which is 1900 for 20 records of 100 bytes.
void TParadoxTableWriter::WriteBlock(bool Last)
{
    constexpr int MostBlocks = 0xFFFF;
    if (FBlocks == MostBlocks)
        DatabaseError(QString::fromUtf8(SExportParadoxTooManyBlocks).arg(MostBlocks));
    ++FBlocks;
    QByteArray head(ParadoxBlockHeader, '\0');
    qToLittleEndian<quint16>(quint16(Last ? 0 : FBlocks + 1), head.data());
    qToLittleEndian<quint16>(quint16(FBlocks - 1), head.data() + 2);
    qToLittleEndian<quint16>(quint16((FBlockRecords - 1) * FRecordSize), head.data() + 4);
    Write((head + FBlock).leftJustified(FBlockKilobytes * 1024, '\0'));
    FBlock.clear();
    FBlockRecords = 0;
}

void TParadoxTableWriter::WriteEnd()
{
    // A table without rows gets no block at all, only the header with zero counts.
    if (FBlockRecords > 0)
        WriteBlock(true);
    WriteAt(0, Header());
}
