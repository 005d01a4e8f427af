/*
 * Decodes a byte block of little-endian records into a block of cells. The first record gives the
 * table's size; each later one is cut out by the reader, turned into one or more cells and written
 * behind those before it. The cells must fill the table exactly. Any mismatch ends the reading
 * with a message in place of the block.
 */
#include "platform/spreadsheet/detail/xltable_reader.h"

#include "platform/rtl/ansi_text.h"
#include "platform/spreadsheet/spreadsheet_application.h"

#include <QtEndian>
#include <cstring>

namespace {

enum : quint16 {
    RecordTable = 0x10,
    RecordFloat = 1,
    RecordString = 2,
    RecordBool = 3,
    RecordBlank = 5,
    RecordSkip = 7
};

// Walks the records of a block; every read checks that the bytes are there.
class TRecordReader {
public:
    // Keeps a reference, not a copy: the bytes must outlive the reader.
    explicit TRecordReader(const QByteArray& data) : FData(data) {}

    bool AtEnd() const { return FPos >= FData.size(); }
    // The next record's type and data; false when the block ends inside the record.
    bool Next(quint16& type, QByteArray& body)
    {
        if (FData.size() - FPos < 4)
            return false;
        type = Word(FPos);
        const quint16 count = Word(FPos + 2);
        // The count covers the data without the four bytes of the header, so a record with 8 bytes
        // of data moves the position on by 12.
        if (FData.size() - FPos - 4 < count)
            return false;
        body = FData.mid(FPos + 4, count);
        FPos += 4 + count;
        return true;
    }
    // Does not check the length: the caller must know that two bytes lie at the place.
    static quint16 Word(const QByteArray& bytes, qsizetype at)
    {
        return qFromLittleEndian<quint16>(bytes.constData() + at);
    }

private:
    quint16 Word(qsizetype at) const { return Word(FData, at); }
    const QByteArray& FData;
    qsizetype FPos = 0;
};

// The cells one record stands for (blank and skip records may cover several); nothing when the
// record is not a cell record or its data is malformed.
std::optional<QList<Variant>> CellsOf(quint16 type, const QByteArray& body)
{
    switch (type) {
    case RecordFloat: {
        if (body.size() != 8)
            return std::nullopt;
        const quint64 bits = qFromLittleEndian<quint64>(body.constData());
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return QList<Variant>{Variant(value)};
    }
    case RecordString: {
        // The first byte is the text's length and must match the rest: a text of three bytes has a
        // body of four, an empty text a single zero byte. The cast keeps lengths above 127 from
        // turning negative where char is signed.
        if (body.isEmpty() || quint8(body[0]) != body.size() - 1)
            return std::nullopt;
        return QList<Variant>{Variant(AnsiToText(body.mid(1)))};
    }
    case RecordBool:
        if (body.size() != 2)
            return std::nullopt;
        return QList<Variant>{Variant(TRecordReader::Word(body, 0) != 0)};
    case RecordBlank:
    case RecordSkip:
        if (body.size() != 2)
            return std::nullopt;
        // The word is the number of cells covered; zero is accepted and adds none.
        return QList<Variant>(TRecordReader::Word(body, 0),
                              type == RecordBlank ? Variant() : OmittedArgument());
    default:
        return std::nullopt;
    }
}

} // namespace

std::variant<TCellBlock, QString> ReadXlTable(const QByteArray& data)
{
    TRecordReader reader(data);
    quint16 type = 0;
    QByteArray body;
    if (!reader.Next(type, body) || type != RecordTable || body.size() != 4)
        return QStringLiteral("The block does not start with a table record.");
    TCellBlock block(TRecordReader::Word(body, 0), TRecordReader::Word(body, 2));
    qsizetype cell = 0;
    while (!reader.AtEnd()) {
        if (!reader.Next(type, body))
            return QStringLiteral("The block ends inside a record.");
        const auto cells = CellsOf(type, body);
        if (!cells)
            return QStringLiteral("The block holds a malformed record of type %1.").arg(type);
        // Checked before anything is written, as one record can bring many cells: in a 2 x 3 table
        // with four cells filled, a blank record for three would make seven and is refused.
        if (cell + cells->size() > block.Cells.size())
            return QStringLiteral("The block holds more cells than its table's %1 x %2.")
                .arg(block.Rows)
                .arg(block.Columns);
        for (const Variant& value : *cells)
            block.Cells[cell++] = value;
    }
    // Too many cells were refused in the loop, so only a table left partly unfilled is caught
    // here.
    if (cell != block.Cells.size())
        return QStringLiteral("The block holds %1 cells, its table %2 x %3.")
            .arg(cell)
            .arg(block.Rows)
            .arg(block.Columns);
    return block;
}
