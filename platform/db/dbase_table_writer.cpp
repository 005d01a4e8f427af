/*
 * Turns rows of variants into a dBASE table, using the base class to put bytes in the file. The
 * constructor settles the column layout and writes a header that counts no records, WriteRow
 * appends one fixed-width record at a time, and WriteEnd adds the end mark and rewrites the start
 * of the header with the final count. The column list must not change after construction, since
 * header and records are both laid out from it.
 */
#include "platform/db/dbase_table_writer.h"

#include "platform/db/message_texts.h"
#include "platform/rtl/ansi_text.h"

#include <QtEndian>
#include <cmath>

namespace {

constexpr int DbaseNameLength = 10;
constexpr int DbaseLongestText = 254;
constexpr int DbaseHeaderSize = 32;
constexpr char DbaseVersion = 0x03;
constexpr char DbaseCyrillicDriver = char(0xC9);
constexpr char DbaseHeaderEnd = 0x0D;
constexpr char DbaseFileEnd = 0x1A;

QByteArray RightAligned(const QByteArray& Text, int Width)
{
    // Text must not be longer than Width; FieldBytes checks this before it calls.
    return QByteArray(Width - Text.size(), ' ') + Text;
}

} // namespace

QStringList DbaseFieldNames(const QStringList& Names)
{
    QStringList result;
    const auto taken = [&result](const QString& Name) {
        return result.contains(Name, Qt::CaseInsensitive);
    };
    for (const QString& name : Names) {
        QString stored = name.left(DbaseNameLength);
        // Tries 1, 2, 3... until the name is free, ignoring case, and shortens the stem to make
        // room for the digits: the tenth retry of "PSensitivity" gives "PSensiti10". A short name
        // just grows, so a second "ID" becomes "ID1".
        for (int number = 1; taken(stored); ++number) {
            const QString digits = QString::number(number);
            stored = name.left(DbaseNameLength - digits.size()) + digits;
        }
        result.append(stored);
    }
    return result;
}

TDbaseTableWriter::TDbaseTableWriter(const QString& Path, const std::vector<TExportField>& Fields,
                                     QDate Today)
    : TTableFileWriter(Path), FToday(Today)
{
    QStringList names;
    for (const TExportField& field : Fields)
        names.append(field.Name);
    const QStringList stored = DbaseFieldNames(names);
    for (size_t i = 0; i < Fields.size(); ++i) {
        const TExportField& field = Fields[i];
        TColumn column{field.Name, TextToAnsi(stored[int(i)]), field.Kind, 'N', 0, 0};
        switch (field.Kind) {
        case TExportFieldKind::Text:
            column.Type = 'C';
            // A length of 0 or one above 254 becomes 254, while 50 stays 50; the width has to fit
            // the descriptor's single byte.
            column.Width = field.Length > 0 && field.Length <= DbaseLongestText ? field.Length
                                                                                : DbaseLongestText;
            break;
        case TExportFieldKind::SmallInt:
        case TExportFieldKind::Word:
            // Room for "-32768", sign included.
            column.Width = 6;
            break;
        case TExportFieldKind::Integer:
            // Room for "-2147483648", sign included.
            column.Width = 11;
            break;
        case TExportFieldKind::Float:
            // Six decimals and the point leave 13 characters for the sign and the whole part.
            column.Width = 20;
            column.Decimals = 6;
            break;
        case TExportFieldKind::Boolean:
            column.Type = 'L';
            column.Width = 1;
            break;
        case TExportFieldKind::DateTime:
            column.Type = 'D';
            column.Width = 8;
            break;
        }
        // The sum starts at 1 for the flag byte that opens each record, so columns of 6 and 50
        // make records of 57 bytes.
        FRecordSize += column.Width;
        FColumns.push_back(column);
    }
    // Needs the complete column list, because the header's length depends on it; the records
    // follow directly behind.
    Write(Header());
}

QByteArray TDbaseTableWriter::Header() const
{
    QByteArray header(DbaseHeaderSize, '\0');
    header[0] = DbaseVersion;
    // One byte holds the years since 1900: 2024 is stored as 124.
    header[1] = char(FToday.year() - 1900);
    header[2] = char(FToday.month());
    header[3] = char(FToday.day());
    qToLittleEndian<quint32>(FRecords, header.data() + 4);
    // The offset of the first record: the main header, one descriptor per column and the closing
    // byte. Three columns give 32 * 4 + 1 = 129.
    qToLittleEndian<quint16>(quint16(DbaseHeaderSize * (FColumns.size() + 1) + 1),
                             header.data() + 8);
    qToLittleEndian<quint16>(quint16(FRecordSize), header.data() + 10);
    header[29] = DbaseCyrillicDriver;
    for (const TColumn& column : FColumns) {
        QByteArray descriptor(DbaseHeaderSize, '\0');
        // Overwrites the leading zeros without changing the size; a name of 10 bytes still leaves
        // byte 10 as its terminating zero, before the type at 11.
        descriptor.replace(0, column.StoredName.size(), column.StoredName);
        descriptor[11] = column.Type;
        descriptor[16] = char(column.Width);
        descriptor[17] = char(column.Decimals);
        header += descriptor;
    }
    header += DbaseHeaderEnd;
    return header;
}

void TDbaseTableWriter::WriteRow(const std::vector<Variant>& Values)
{
    // The leading blank marks the record as not deleted. Values must hold one entry per column, in
    // the constructor's order.
    QByteArray record(" ");
    record.reserve(FRecordSize);
    for (size_t i = 0; i < FColumns.size(); ++i)
        record += FieldBytes(FColumns[i], Values[i]);
    Write(record);
    ++FRecords;
}

QByteArray TDbaseTableWriter::FieldBytes(const TColumn& Column, const Variant& Value) const
{
    if (Value.IsNull() || Value.IsEmpty())
        return QByteArray(Column.Width, ' ');
    QByteArray text;
    switch (Column.Kind) {
    case TExportFieldKind::Text:
        text = TextToAnsi(Value.AsString());
        if (text.size() > Column.Width)
            ValueError(Column.Name, Value, QString::fromUtf8(SExportTextTooLong).arg(Column.Width));
        return text + QByteArray(Column.Width - text.size(), ' ');
    case TExportFieldKind::Boolean:
        return Value.AsDouble() != 0 ? "T" : "F";
    case TExportFieldKind::DateTime:
        // Always eight digits, such as 20240305, which fill the column exactly.
        return ExportDateOf(Value).toString(QStringLiteral("yyyyMMdd")).toLatin1();
    case TExportFieldKind::Float: {
        const double number = Value.AsDouble();
        if (!std::isfinite(number))
            ValueError(Column.Name, Value, QString::fromUtf8(SExportNotANumber));
        // Fixed notation, never an exponent: 2.5 becomes "2.500000", while 1e13 needs 21
        // characters and is reported as too wide below.
        text = QByteArray::number(number, 'f', Column.Decimals);
        break;
    }
    default:
        // Rounds halves away from zero, so 2.5 is written as 3.
        text = QByteArray::number(std::llround(Value.AsDouble()));
        break;
    }
    if (text.size() > Column.Width)
        ValueError(Column.Name, Value, QString::fromUtf8(SExportNumberTooWide).arg(Column.Width));
    return RightAligned(text, Column.Width);
}

void TDbaseTableWriter::WriteEnd()
{
    Write(QByteArray(1, DbaseFileEnd));
    // Only the record count has changed since the first write, so the 32 leading bytes are enough
    // and the descriptors stay untouched.
    WriteAt(0, Header().left(DbaseHeaderSize));
}
