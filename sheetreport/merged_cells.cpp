/*
 * Clears single cells that may be merged, and takes a range's merged areas apart and joins them
 * again. The collected list drives both loops, so it must be built while the areas are still
 * merged.
 */
#include "sheetreport/merged_cells.h"

void ClearCellContents(ISheetRange& Cell)
{
    if (!Cell.MergeCells()) {
        Cell.ClearContents();
        return;
    }
    // The area is taken before UnMerge, because afterwards Cell would no longer lead to the whole
    // area that Merge has to restore.
    const ISheetRangePtr area = Cell.MergeArea();
    area->UnMerge();
    Cell.ClearContents();
    area->Merge(false);
    area->ClearContents();
}

int CollectMergedAreas(ISheetRange& Range, TRangeArray& Areas)
{
    Areas.clear();
    // One question for the whole range spares one per cell in a template without merges.
    if (!Range.AnyMerged())
        return 0;
    for (int r = 1; r <= Range.RowsCount(); ++r) {
        for (int c = 1; c <= Range.ColumnsCount(); ++c) {
            const ISheetRangePtr cell = Range.Cells(r, c);
            if (cell->MergeCells())
                Areas.push_back(cell->MergeArea());
        }
    }
    return int(Areas.size());
}

void UnmergeAreas(const TRangeArray& Areas)
{
    for (const ISheetRangePtr& area : Areas)
        area->UnMerge();
}

void MergeAreas(const TRangeArray& Areas)
{
    for (const ISheetRangePtr& area : Areas)
        area->Merge(false);
}

void ReleaseAreas(TRangeArray& Areas)
{
    Areas.clear();
}
