/*
 * Turns the base class's walk over a grid into a flat run of little-endian records: a start
 * record, the code page, the cells, an end record. The Emit overrides pick a Write method by the
 * kind of column, field or footer, and each Write method begins its record with PutCellStart,
 * which stamps CellRow and CellCol and steps on. Callers pass no position, so every line must
 * produce exactly one record per export column; a skipped or doubled cell would shift all that
 * follow.
 */
#include "grid/export/db_grid_export_xls.h"

#include "grid/message_texts.h"
#include "platform/db/field.h"
#include "platform/rtl/ansi_text.h"

#include <QtEndian>
#include <bit>

namespace {

constexpr uint16_t XlsBof = 0x0809;
constexpr uint16_t XlsEof = 0x000A;
constexpr uint16_t XlsCodePage = 0x0042;
constexpr uint16_t XlsLabel = 0x0204;
constexpr uint16_t XlsNumber = 0x0203;
constexpr uint16_t XlsRk = 0x027E;
constexpr uint16_t XlsBlank = 0x0201;
constexpr uint16_t XlsBlankXF = 23;
// A record's length is 16 bits: a label's text ends where its record would overflow.
constexpr int XlsMaxLabelBytes = 0xFFFF - 8;
// An RK record holds a 30-bit signed integer.
constexpr int XlsRkMin = -(1 << 29);
constexpr int XlsRkMax = (1 << 29) - 1;

bool IsXlsIntegerType(TFieldType Type)
{
    return Type == ftSmallint || Type == ftInteger || Type == ftWord || Type == ftAutoInc;
}

bool IsXlsFloatType(TFieldType Type)
{
    return Type == ftFloat || Type == ftCurrency || Type == ftBCD;
}

} // namespace

void TDBGridEhExportAsXLS::ExportGridToStream(TStream* Stream, bool WholeGrid)
{
    CellCol = 0;
    CellRow = 0;
    const int fixedRows =
        (Grid->GetOptions().Contains(dgTitles) ? 1 : 0) + Grid->GetFooterRowCount();
    const int records = CountRecords(WalkKind(WholeGrid), XlsMaxRows - fixedRows);
    // With a title and two footer rows 65,533 records still fit: 3 + 65,533 = 65,536 lines, the
    // last at row 65,535, the largest CellRow can hold. One more would wrap to row 0.
    if (fixedRows + records > XlsMaxRows)
        throw EInvalidGridOperation(QString::fromUtf8(SSpreadsheetFileFull).arg(XlsMaxRows));
    TDBGridEhExport::ExportGridToStream(Stream, WholeGrid);
}

void TDBGridEhExportAsXLS::PutWord(uint16_t Value)
{
    // Low byte first whatever the host's order: 0x0809 goes out as 09 08.
    const char bytes[2] = {char(Value & 0xFF), char(Value >> 8)};
    Put(QByteArrayView(bytes, 2));
}

void TDBGridEhExportAsXLS::PutRecordHeader(uint16_t Id, uint16_t Length)
{
    PutWord(Id);
    PutWord(Length);
}

void TDBGridEhExportAsXLS::EmitPrefix()
{
    PutRecordHeader(XlsBof, 8);
    PutWord(0x0000);
    PutWord(0x0010);
    PutWord(0);
    PutWord(0);
    // Without it readers take the labels' bytes for another code page.
    PutRecordHeader(XlsCodePage, 2);
    PutWord(1251);
}

void TDBGridEhExportAsXLS::EmitSuffix()
{
    PutRecordHeader(XlsEof, 0);
}

// Length counts the six bytes of row, column and XF plus what the caller puts next, but not the id
// and length themselves: a number passes 6 + 8 = 14.
void TDBGridEhExportAsXLS::PutCellStart(uint16_t Id, uint16_t Length, uint16_t XF)
{
    // One append for the record's ten first bytes: a cell record is small, and there are many.
    const uint16_t words[5] = {qToLittleEndian(Id), qToLittleEndian(Length),
                               qToLittleEndian(CellRow), qToLittleEndian(CellCol),
                               qToLittleEndian(XF)};
    Put(QByteArrayView(reinterpret_cast<const char*>(words), sizeof words));
    // In a full file the step after the last cell wraps CellRow to 0; only the end record follows,
    // and it has no position.
    if (CellCol + 1 >= ExportColumns.Count()) {
        ++CellRow;
        CellCol = 0;
    } else {
        ++CellCol;
    }
}

void TDBGridEhExportAsXLS::WriteLabel(const QString& Text)
{
    // Cut after the conversion, because the record's length counts bytes. The 8 covers row,
    // column, XF and the text's own length word, leaving 65,527 bytes of text.
    const QByteArray bytes = TextToAnsi(Text).left(XlsMaxLabelBytes);
    PutCellStart(XlsLabel, uint16_t(8 + bytes.size()), 0);
    PutWord(uint16_t(bytes.size()));
    Put(bytes);
}

void TDBGridEhExportAsXLS::WriteFloat(double Value)
{
    PutCellStart(XlsNumber, 14, 0);
    const uint64_t bits = qToLittleEndian(std::bit_cast<uint64_t>(Value));
    Put(QByteArrayView(reinterpret_cast<const char*>(&bits), sizeof bits));
}

void TDBGridEhExportAsXLS::WriteInteger(int Value)
{
    // A larger integer would lose its top bits in an RK record.
    if (Value < XlsRkMin || Value > XlsRkMax)
        return WriteFloat(Value);
    PutCellStart(XlsRk, 10, 0);
    // The low two bits are flags, and the 2 marks an integer: 5 becomes 5 * 4 + 2 = 22.
    const uint32_t rk = qToLittleEndian(uint32_t(Value) << 2 | 2);
    Put(QByteArrayView(reinterpret_cast<const char*>(&rk), sizeof rk));
}

void TDBGridEhExportAsXLS::WriteBlank()
{
    PutCellStart(XlsBlank, 6, XlsBlankXF);
}

void TDBGridEhExportAsXLS::EmitTitle(const TColumnsEhList& Columns)
{
    // Whole captions on a single line, however many levels the title has; fixedRows counts on
    // that.
    for (int i = 0; i < Columns.Count(); ++i)
        WriteLabel(Columns.Items(i)->GetTitle()->GetCaption());
}

void TDBGridEhExportAsXLS::EmitDataCell(TColumnEh* Column, TColCellParamsEh& Params)
{
    TField* field = Column->GetField();
    if (!field)
        return WriteBlank();
    // Tested before null and type: the field holds the key, while the cell shows the text picked
    // for it.
    if (Column->ColumnKind() == ckKeyedPickList)
        return WriteLabel(Params.Text);
    if (field->IsNull())
        return WriteBlank();
    const TFieldType type = field->GetDataType();
    if (IsXlsIntegerType(type))
        return WriteInteger(field->GetAsInteger());
    if (IsXlsFloatType(type))
        return WriteFloat(field->GetAsFloat());
    WriteLabel(Params.Text);
}

void TDBGridEhExportAsXLS::EmitFooterCell(int Position, int FooterRow, TColumnEh* Column,
                                          TFont* Font, TColor Background, TAlignment Alignment,
                                          const QString& Text)
{
    (void)Font, (void)Background, (void)Alignment;
    const TFooterValueType type =
        TCustomDBGridEh::GetFooterForRow(Column, FooterRow)->GetValueType();
    // The total comes as an integer scaled by 10,000: 12,322,500 stands for 1232.25. Other footer
    // kinds go out as their shown text.
    if (type == fvtSum || type == fvtCount)
        return WriteFloat(double(FooterTotal(FooterRow, Position)) / 10000.0);
    WriteLabel(Text);
}
