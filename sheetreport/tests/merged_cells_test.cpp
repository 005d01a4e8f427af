/*
 * Checks clearing, collecting, unmerging and merging again on a fake sheet whose one merged area
 * is B2:C3. Collecting fills a list that the unmerge, merge and release steps then share in that
 * order.
 */
#include "sheetreport/merged_cells.h"
#include "testing/qstring_print.h"

#include "platform/spreadsheet/fake/fake_spreadsheet.h"

#include <gtest/gtest.h>

namespace {

class MergedCellsTest : public ::testing::Test {
protected:
    MergedCellsTest()
    {
        Fake.AddTemplate("/t/Book.xls")
            .AddSheet("Sheet1")
            .SetCell(2, 2, "title")
            .SetCell(2, 4, "kept")
            .SetCell(5, 1, "plain")
            .Merge("B2:C3");
        Sheet = Fake.Factory()()->Workbooks()->Add("/t/Book.xls")->Worksheets()->Item(1);
    }

    TFakeSpreadsheet Fake;
    // Declared after Fake, so it is released before the fake spreadsheet is destroyed.
    IWorksheetPtr Sheet;
};

} // namespace

TEST_F(MergedCellsTest, ClearingACellOfAMergedAreaEmptiesTheAreaAndKeepsItMerged)
{
    // C3 is not the area's top left cell, yet the title held in B2 must go, while the neighbour D2
    // stays.
    ClearCellContents(*Sheet->Range("C3"));
    EXPECT_TRUE(Sheet->Range("B2")->Value().IsEmpty());
    EXPECT_TRUE(Sheet->Range("C3")->MergeCells());
    auto area = Sheet->Range("C3")->MergeArea();
    EXPECT_EQ(area->RowsCount() * area->ColumnsCount(), 4);
    EXPECT_EQ(Sheet->Range("D2")->Value(), Variant("kept"));

    ClearCellContents(*Sheet->Range("A5"));
    EXPECT_TRUE(Sheet->Range("A5")->Value().IsEmpty());
    EXPECT_FALSE(Sheet->Range("A5")->MergeCells());
}

TEST_F(MergedCellsTest, EveryMergedCellAddsItsAreaAndTheAreasUnmergeAndMergeAgain)
{
    TRangeArray areas;
    areas.push_back(Sheet->Range("A1")); // a stale entry is dropped
    EXPECT_EQ(CollectMergedAreas(*Sheet->Range("A1:D4"), areas), 4);
    ASSERT_EQ(areas.size(), 4u);
    // The list has one entry per merged cell, not per area: four cells give four entries that all
    // start at B2.
    for (const auto& area : areas)
        EXPECT_EQ(std::pair(area->Row(), area->Column()), std::pair(2, 2));
    // Only C3 lies in both this range and the merged area, hence 1.
    EXPECT_EQ(CollectMergedAreas(*Sheet->Range("C3:E6"), areas), 1);
    EXPECT_EQ(CollectMergedAreas(*Sheet->Range("D1:E9"), areas), 0);

    // Refills the list with four entries for the same area, so unmerging and merging must both
    // cope with repeats.
    CollectMergedAreas(*Sheet->Range("B2:C3"), areas);
    UnmergeAreas(areas);
    EXPECT_FALSE(Sheet->Range("C3")->MergeCells());
    Sheet->Range("C3")->SetValue(Variant("inner"));
    MergeAreas(areas);
    EXPECT_TRUE(Sheet->Range("C3")->MergeCells());
    ReleaseAreas(areas);
    EXPECT_TRUE(areas.empty());
}
