#include "grid_fixture.h"

namespace {

class GridLayoutTest : public GridTest {};

TEST_F(GridLayoutTest, GridWithoutDataSourceShowsOneEmptyDefaultColumn)
{
    TDBGridEh* grid = MakeGrid();
    EXPECT_EQ(grid->GetColumns()->Count(), 1);
    EXPECT_EQ(grid->GetColCount(), 2);
    EXPECT_EQ(grid->GetFixedCols(), 1);
}

} // namespace
