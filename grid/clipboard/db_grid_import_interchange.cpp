/*
 * Checks an interchange stream as a whole and then reads its cells into a grid.
 * ImportGridFromStream takes in all remaining bytes and validates them before the base class
 * touches the dataset, so a damaged stream changes no record. ReadPrefix then reads the header and
 * column descriptors and loads the first value; from there each cell writes CurrentValue and loads
 * the next one. This one-value lead lets EndOfInput be known before another record is begun.
 */
#include "grid/clipboard/db_grid_import_interchange.h"

#include "grid/export/db_grid_export_interchange.h"
#include "platform/db/field.h"
#include "platform/rtl/stream.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

[[noreturn]] void InvalidInterchangeFormat()
{
    throw EDatabaseError(
        QStringLiteral("TDBGridEhImportAsVCLDBIF.ReadPrefix: Invalid VCLDBIF format"));
}

// Walks the bytes of an interchange stream to check them; every step answers false when the
// bytes end before it.
class TInterchangeChecker {
public:
    explicit TInterchangeChecker(const QByteArray& Bytes) : FBytes(Bytes) {}

    bool Skip(qsizetype Count)
    {
        // Compares with what is left instead of adding to FPos, so a huge Count cannot overflow; a
        // negative one, such as a bad text length, is refused.
        if (Count < 0 || Count > FBytes.size() - FPos)
            return false;
        FPos += Count;
        return true;
    }
    bool Byte(uint8_t& Value)
    {
        if (FPos >= FBytes.size())
            return false;
        Value = uint8_t(FBytes.at(FPos++));
        return true;
    }
    bool Int32(int32_t& Value)
    {
        if (FBytes.size() - FPos < 4)
            return false;
        Value = qFromLittleEndian<int32_t>(FBytes.constData() + FPos);
        FPos += 4;
        return true;
    }
    bool Name()
    {
        const qsizetype end = FBytes.indexOf('\0', FPos);
        if (end < 0)
            return false;
        FPos = end + 1;
        return true;
    }
    qsizetype Left() const { return FBytes.size() - FPos; }

private:
    // Only a reference, so the checked bytes must outlive the checker.
    const QByteArray& FBytes;
    qsizetype FPos = 0;
};

bool InterchangeCellsValid(TInterchangeChecker& Checker)
{
    for (;;) {
        uint8_t tag = 0;
        int32_t length = 0;
        if (!Checker.Byte(tag))
            return false;
        switch (tag) {
        case itEnd:
            return true;
        case itNoValue:
        case itNull:
            break;
        case itInteger:
            if (!Checker.Skip(4))
                return false;
            break;
        case itFloat:
            if (!Checker.Skip(8))
                return false;
            break;
        case itText:
        case itBinary:
            if (!Checker.Int32(length) || !Checker.Skip(length))
                return false;
            break;
        default:
            // An unknown tag has no known payload: what follows would be read out of step.
            return false;
        }
    }
}

bool InterchangeStreamValid(const QByteArray& Bytes)
{
    if (Bytes.size() < InterchangeHeaderSize ||
        std::memcmp(Bytes.constData(), InterchangeSignature, sizeof InterchangeSignature - 1) != 0)
        return false;
    TInterchangeChecker checker(Bytes);
    int32_t columns = 0;
    // The column count is the last four bytes of the header; the size check above makes both steps
    // succeed.
    checker.Skip(InterchangeHeaderSize - 4);
    checker.Int32(columns);
    // Without columns a record reads no cell and the end is never reached; each descriptor
    // takes two bytes at least.
    if (columns < 1 || columns > checker.Left() / 2)
        return false;
    for (int32_t i = 0; i < columns; ++i)
        if (!checker.Skip(1) || !checker.Name())
            return false;
    return InterchangeCellsValid(checker);
}

} // namespace

void CheckInterchangeStream(const QByteArray& Bytes)
{
    if (!InterchangeStreamValid(Bytes))
        InvalidInterchangeFormat();
}

void TDBGridEhImportAsVCLDBIF::ImportGridFromStream(TStream* Stream, bool WholeGrid)
{
    const QByteArray bytes = RemainingInput(Stream);
    CheckInterchangeStream(bytes);
    TMemoryStream checked;
    checked.WriteBytes(bytes);
    checked.SetPosition(0);
    IgnoreAllErrors = false;
    HeaderNames.clear();
    try {
        TDBGridEhImport::ImportGridFromStream(&checked, WholeGrid);
    } catch (...) {
        HeaderNames.clear();
        throw;
    }
    HeaderNames.clear();
}

int32_t TDBGridEhImportAsVCLDBIF::ReadInt32()
{
    char bytes[4];
    if (!ReadBytes(bytes, 4))
        InvalidInterchangeFormat();
    return qFromLittleEndian<int32_t>(bytes);
}

void TDBGridEhImportAsVCLDBIF::ReadPrefix()
{
    InterchangeHeader.resize(InterchangeHeaderSize);
    if (!ReadBytes(InterchangeHeader.data(), InterchangeHeaderSize))
        InvalidInterchangeFormat();
    FColumnCount = qFromLittleEndian<int32_t>(InterchangeHeader.constData() + 8);
    for (int i = 0; i < FColumnCount; ++i) {
        QByteArray descriptor;
        char byte = 0;
        if (!ReadNextByte(byte))
            InvalidInterchangeFormat();
        // The first byte is taken without testing it for zero, since it belongs to the descriptor
        // and not to the name that the zero ends.
        descriptor.append(byte);
        for (;;) {
            if (!ReadNextByte(byte))
                InvalidInterchangeFormat();
            if (byte == '\0')
                break;
            descriptor.append(byte);
        }
        HeaderNames.append(QString::fromUtf8(descriptor));
    }
    // A stream without cells sets EndOfInput here already, and the insert loop then makes no
    // record.
    ReadNextValue();
}

void TDBGridEhImportAsVCLDBIF::ReadNextValue()
{
    if (EndOfInput)
        return;
    char tag = 0;
    if (!ReadNextByte(tag))
        InvalidInterchangeFormat();
    // Empty is the state for itEnd and itNoValue: ImportDataCell then writes nothing, so records
    // after the end of the input keep their values.
    CurrentValue = Variant();
    switch (uint8_t(tag)) {
    case itEnd:
        EndOfInput = true;
        break;
    case itNull:
        CurrentValue = Variant::Null();
        break;
    case itInteger:
        CurrentValue = Variant(int(ReadInt32()));
        break;
    case itFloat: {
        char bytes[8];
        if (!ReadBytes(bytes, 8))
            InvalidInterchangeFormat();
        const uint64_t bits = qFromLittleEndian<uint64_t>(bytes);
        double value = 0;
        // The bits are put in order as an integer and then copied, which gives the same number on
        // machines of either byte order.
        std::memcpy(&value, &bits, sizeof value);
        CurrentValue = Variant(value);
        break;
    }
    case itText:
    case itBinary: {
        const int32_t length = ReadInt32();
        // A negative length gets an empty buffer and is refused on the next line, before any read.
        QByteArray text(qsizetype(std::max(length, 0)), '\0');
        if (length < 0 || !ReadBytes(text.data(), text.size()))
            InvalidInterchangeFormat();
        CurrentValue = Variant(QString::fromUtf8(text));
        break;
    }
    case itNoValue:
        break;
    default:
        InvalidInterchangeFormat();
    }
}

// The input's column count drives the loop, so the reader stays in step with the records. With 3
// input columns and 2 grid columns the third cell is read and dropped; with 2 and 3 the third grid
// column is left alone.
void TDBGridEhImportAsVCLDBIF::ImportRecord(const TColumnsEhList& Columns)
{
    for (int i = 0; i < FColumnCount; ++i)
        ImportDataCell(i < Columns.Count() ? Columns.Items(i) : nullptr);
}

void TDBGridEhImportAsVCLDBIF::ImportDataCell(TColumnEh* Column)
{
    if (!CurrentValue.IsEmpty() && Column)
        WriteCell(Column, [this](TColumnEh*, TField* Field) {
            CheckValueFits(Field, CurrentValue);
            Field->SetValue(CurrentValue);
        });
    // Runs also for a dropped or skipped cell, and outside WriteCell, so a format error ends the
    // import instead of becoming a per-cell question.
    ReadNextValue();
}
