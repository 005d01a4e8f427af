#pragma once
// TDBGridEhImportAsVCLDBIF: the grids' interchange format (see db_grid_export_interchange.h) into
// a grid, cell by cell into the target columns by position; cells beyond the last target column
// are read and dropped. The whole stream is checked before the dataset changes: a short or
// unsigned header, a column count below 1, a descriptor or a value cut short, a negative length or
// an unknown tag is refused with "TDBGridEhImportAsVCLDBIF.ReadPrefix: Invalid VCLDBIF format".
#include "grid/clipboard/db_grid_import.h"

#include <QStringList>

class TDBGridEhImportAsVCLDBIF : public TDBGridEhImport {
public:
    void ImportGridFromStream(TStream* Stream, bool WholeGrid) override;

protected:
    void ReadPrefix() override;
    void ImportRecord(const TColumnsEhList& Columns) override;
    void ImportDataCell(TColumnEh* Column) override;

    // The next cell's value into CurrentValue (Unassigned for a cell without value); at the end
    // tag, EndOfInput.
    void ReadNextValue();

    QByteArray InterchangeHeader;
    Variant CurrentValue;
    // The column descriptors: each name with its visibility byte in front.
    QStringList HeaderNames;

private:
    int32_t ReadInt32();

    int FColumnCount = 0;
};

// Raises the format error unless Bytes hold one whole interchange stream.
void CheckInterchangeStream(const QByteArray& Bytes);
