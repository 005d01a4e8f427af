#pragma once
// Tg2DDEClient: assembles one block of cells in the spreadsheet's table format (XlTable), record
// by record, and pokes it into a sheet area in one transaction. A block lives from BeginTable to
// the end of FlushBlock; the conversation is opened for each block and closed after it.
//
// Records: a 16-bit type, a 16-bit byte count of the data and the data, little-endian. The first
// record of a block is the table (rows, columns); then one record per cell, row by row, left to
// right: float, string (a length byte and Windows-1251 characters), bool, blank or skip (leaves
// the cell as it is).
#include "platform/rtl/stream.h"
#include "platform/spreadsheet/dde_client_conv.h"
#include "platform/spreadsheet/sheet_range.h"
#include "platform/spreadsheet/worksheet.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TField;

// The record types of the table format.
enum : quint16 {
    g2tdtTable = 0x0010,
    g2tdtFloat = 0x0001,
    g2tdtString = 0x0002,
    g2tdtBool = 0x0003,
    g2tdtBlank = 0x0005,
    g2tdtSkip = 0x0007
};

// A block is sent at the first record boundary past this many bytes.
constexpr int g2MaxBlockSize = 61440;

class Tg2DDEClient : public TDdeClientConv {
    LT_DECLARE_CLASS(Tg2DDEClient)
public:
    explicit Tg2DDEClient(TComponent* AOwner);
    ~Tg2DDEClient() override;

    // Clears the block, keeps Sheet and Range, and writes the table record.
    void BeginTable(const IWorksheetPtr& Sheet, const ISheetRangePtr& Range, int Rows, int Columns);
    // One cell from a dataset field: null blank, texts as strings, numbers and dates as floats,
    // booleans as bools, anything else blank.
    void WriteField(TField* Field);
    // Cut to 255 characters, carriage returns removed; a blank cell when nothing is left.
    void WriteString(const QString& Text);
    void WriteFloat(double Value);
    void WriteBool(bool Value);
    void WriteBlank();
    void WriteSkip();
    // True before the first record of a block and once the block has passed g2MaxBlockSize.
    bool IsBlockFull() const;
    // Sends the block into rows AfterRow + 1 to AfterRow + RowCount, columns 2 to C of Range,
    // with RowCount as the table's row count.
    void PokeRows(const ISheetRangePtr& Range, int AfterRow, int RowCount);
    // Sends the block to the current sheet and area; Eg2ReportError 59386 when the spreadsheet
    // cannot be reached, 59399 naming the sheet and area when the block cannot be written. The
    // block is cleared, the conversation closed and the target released in every case.
    void FlushBlock();
    // One poke transaction of Data to Item (an R1C1 area) of the open conversation; false when
    // there is none or the poke failed.
    virtual bool PokeXlTable(const QString& Item, const char* Data, int Size);
    void ReleaseTarget();

    // The block assembled so far.
    TMemoryStream* Stream() const { return FStream.get(); }
    const IWorksheetPtr& Sheet() const { return FSheet; }
    const ISheetRangePtr& Range() const { return FRange; }

private:
    void WriteRecord(quint16 Type, const QByteArray& Data);
    void WriteWordRecord(quint16 Type, quint16 Value);
    // Clears the block, closes the conversation and releases the target.
    void EndBlock();

    std::unique_ptr<TMemoryStream> FStream;
    IWorksheetPtr FSheet;
    ISheetRangePtr FRange;
};
