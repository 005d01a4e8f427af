#pragma once
// Merged cells around clearing and pasting: a merged area must be unmerged before its cells can
// be written one by one, and merged again afterwards.
#include "platform/spreadsheet/sheet_range.h"

#include <vector>

using TRangeArray = std::vector<ISheetRangePtr>;

// Empties Cell; a cell of a merged area empties the whole area, which stays merged.
void ClearCellContents(ISheetRange& Cell);

// Areas := the merged area of every merged cell of Range, row by row, so an area of k cells
// occurs k times; returns their number.
int CollectMergedAreas(ISheetRange& Range, TRangeArray& Areas);
void UnmergeAreas(const TRangeArray& Areas);
void MergeAreas(const TRangeArray& Areas);
void ReleaseAreas(TRangeArray& Areas);
