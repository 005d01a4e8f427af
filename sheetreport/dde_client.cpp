/*
 * Assembles a table of cells in memory as typed records and hands it to the spreadsheet over DDE
 * in one poke. BeginTable starts the stream, the cell writers append to it, and FlushBlock sends
 * the whole of it to FRange on FSheet. Both targets and the stream are let go after a flush, so
 * the next block needs its own BeginTable.
 */
#include "sheetreport/dde_client.h"

#include "platform/db/field.h"
#include "platform/rtl/ansi_text.h"
#include "platform/rtl/type_registry.h"
#include "sheetreport/field_text.h"
#include "sheetreport/report_error.h"
#include "sheetreport/sheet_utils.h"

#include <QtEndian>

#include <cstring>

namespace {

const QString SpreadsheetService = QStringLiteral("EXCEL");
const QString TableFormat = QStringLiteral("XLTABLE");
constexpr int MaxStringLength = 255;
// The row count of the table record: after its type and byte count.
constexpr int TableRowsOffset = 4;

QByteArray Word(quint16 Value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(Value, bytes.data());
    return bytes;
}

} // namespace

LT_DEFINE_CLASS(Tg2DDEClient, TDdeClientConv)

Tg2DDEClient::Tg2DDEClient(TComponent* AOwner)
    : TDdeClientConv(AOwner), FStream(std::make_unique<TMemoryStream>())
{
}

Tg2DDEClient::~Tg2DDEClient() = default;

void Tg2DDEClient::WriteRecord(quint16 Type, const QByteArray& Data)
{
    // The byte count is 16 bits wide; the longest data written here is a string's 256 bytes, its
    // length byte included.
    const QByteArray record = Word(Type) + Word(quint16(Data.size())) + Data;
    FStream->Write(record.constData(), record.size());
}

void Tg2DDEClient::WriteWordRecord(quint16 Type, quint16 Value)
{
    WriteRecord(Type, Word(Value));
}

void Tg2DDEClient::BeginTable(const IWorksheetPtr& Sheet, const ISheetRangePtr& Range, int Rows,
                              int Columns)
{
    FStream->Clear();
    FSheet = Sheet;
    // Range may be null while the number of rows is still open; PokeRows then sets FRange before
    // FlushBlock dereferences it.
    FRange = Range;
    WriteRecord(g2tdtTable, Word(quint16(Rows)) + Word(quint16(Columns)));
}

void Tg2DDEClient::WriteField(TField* Field)
{
    if (Field->IsNull()) {
        WriteBlank();
        return;
    }
    // A text handler takes precedence over the field's type, so a number with one reaches the cell
    // as a string.
    if (Field->GetOnGetText()) {
        WriteString(Field->GetDisplayText());
        return;
    }
    switch (ValueKind(Field->GetDataType())) {
    case TValueKind::Text:
        WriteString(Field->GetText());
        break;
    case TValueKind::Integer:
    case TValueKind::Float:
    case TValueKind::Date:
        WriteFloat(Field->GetAsFloat());
        break;
    case TValueKind::Boolean:
        WriteBool(Field->GetAsBoolean());
        break;
    case TValueKind::Other:
        WriteBlank();
        break;
    }
}

void Tg2DDEClient::WriteString(const QString& Text)
{
    // The cut comes before the removal: 300 characters with 5 carriage returns among the first 255
    // leave 250.
    QString text = Text.left(MaxStringLength);
    RemoveChar(u'\r', text);
    if (text.isEmpty()) {
        WriteBlank();
        return;
    }
    // The length must fit in one byte, so the limit is applied again to the converted bytes.
    const QByteArray characters = TextToAnsi(text).left(MaxStringLength);
    WriteRecord(g2tdtString, char(characters.size()) + characters);
}

void Tg2DDEClient::WriteFloat(double Value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(Value, bytes.data());
    WriteRecord(g2tdtFloat, bytes);
}

void Tg2DDEClient::WriteBool(bool Value)
{
    WriteWordRecord(g2tdtBool, Value ? 1 : 0);
}

void Tg2DDEClient::WriteBlank()
{
    WriteWordRecord(g2tdtBlank, 1);
}

void Tg2DDEClient::WriteSkip()
{
    WriteWordRecord(g2tdtSkip, 1);
}

bool Tg2DDEClient::IsBlockFull() const
{
    const int64_t position = FStream->Position();
    // Position 0 counts as full so that TransferDDE's loop opens its first table in the same
    // branch as later ones.
    return position == 0 || position > g2MaxBlockSize;
}

void Tg2DDEClient::PokeRows(const ISheetRangePtr& Range, int AfterRow, int RowCount)
{
    // Cells of Range, addressed on its sheet.
    const int top = Range->Row() - 1;
    const int left = Range->Column() - 1;
    // With Range at B5, four columns wide, AfterRow 1 and RowCount 3, the area is C6:E8; column B
    // is left out.
    const QString cell1 = MakeA1Address(QString(), left + 2, QString(), top + AfterRow + 1);
    const QString cell2 = MakeA1Address(QString(), left + Range->ColumnsCount(), QString(),
                                        top + AfterRow + RowCount);
    FRange = Range->Worksheet()->Range(cell1, cell2);
    // TransferDDE opens its tables with a row count of 1, and the real count is known only now, so
    // it is written over bytes 4 and 5.
    if (FStream->Size() >= TableRowsOffset + 2)
        qToLittleEndian(quint16(RowCount), FStream->Memory() + TableRowsOffset);
    FlushBlock();
}

void Tg2DDEClient::FlushBlock()
{
    QString target;
    bool linked = false;
    bool written = false;
    try {
        const QString topic = FSheet->Name();
        const QString item = R1C1AreaAddress(*FRange);
        // Kept for the error message, since EndBlock resets FSheet and FRange before the throw.
        target = topic + u'!' + item;
        linked = SetLink(SpreadsheetService, topic);
        written = linked && PokeXlTable(item, FStream->Memory(), int(FStream->Size()));
    } catch (...) {
        EndBlock();
        throw;
    }
    EndBlock();
    if (!linked)
        throw Eg2ReportError(sg2DdeServer);
    // Rows left empty in a protocol that looks complete would be worse than no protocol.
    if (!written)
        throw Eg2ReportError(sg2DdeBlock, target);
}

void Tg2DDEClient::EndBlock()
{
    FStream->Clear();
    CloseLink();
    ReleaseTarget();
}

bool Tg2DDEClient::PokeXlTable(const QString& Item, const char* Data, int Size)
{
    // A false result here makes FlushBlock raise sg2DdeBlock, as a failed poke does.
    if (!Conversing() || WaitStat())
        return false;
    return PokeData(Item, TableFormat, QByteArray(Data, Size));
}

void Tg2DDEClient::ReleaseTarget()
{
    FSheet.reset();
    FRange.reset();
}
