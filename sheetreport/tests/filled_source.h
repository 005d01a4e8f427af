#pragma once
// A data source for tests of what follows a transfer: it writes the test's rows straight into its
// range, as the transfers leave it, then finishes the range.
#include "platform/spreadsheet/workbook.h"
#include "sheetreport/data_source.h"
#include "sheetreport/sheet_utils.h"

#include <functional>

// A source whose "transfer" writes the test's sheet rows into the range (one row per entry),
// growing it as the real transfers do, then applies the range options.
class TFilledSource : public Tg2DataSource {
public:
    using Tg2DataSource::Tg2DataSource;

    void TransferData() override
    {
        const int rows = int(Rows.size());
        if (rows == 0)
            return;
        const int columns = RangeColumns() - 1;
        const int recordRows = RangeRows() - 1;
        if (rows > recordRows)
            RangeArea(*SheetRange(), recordRows + 1, 1, rows, RangeColumns())->Insert(isShiftDown);
        RefetchRange();
        TCellBlock block(rows, columns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                block.At(r, c) = Rows[r].value(c);
        SheetRange()->Cells(1, 2)->SetValues(block);
        if (BeforeRangeOptions)
            BeforeRangeOptions(this);
        ApplyRangeOptions();
    }
    void BuildNamedCells() override {}

    QList<QList<Variant>> Rows;
    // Runs on the filled range, its options row still in the name.
    std::function<void(Tg2DataSource*)> BeforeRangeOptions;
};
