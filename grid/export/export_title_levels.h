#pragma once
// TExportTitleLevels: the title of several levels of a grid laid out as a table for a writer of
// the export: one level per title row, level 0 the columns' own captions at the bottom, and in
// each level one title node per export column. A node that spans columns stands in neighbouring
// columns of a level; one that spans rows stands in several levels of a column.
#include "grid/columns/grid_columns.h"

#include <vector>

class TCustomDBGridEh;
class THeadTreeNode;

class TExportTitleLevels {
public:
    // The levels of the grid's title tree over Columns, up to the highest nodes below the root.
    TExportTitleLevels(TCustomDBGridEh* Grid, const TColumnsEhList& Columns);

    int LevelCount() const { return int(FLevels.size()); }
    // The node of Column in Level; nullptr once a span covered the place.
    THeadTreeNode* Node(int Level, int Column) const
    {
        return FLevels[size_t(Level)][size_t(Column)];
    }

    struct TSpan {
        int Rows = 1;
        int Cols = 1;
    };
    // How many levels down and columns right the node at (Level, Column) spans; the places it
    // covers besides its own are emptied. An emptied place spans 1 by 1.
    TSpan ComputeTitleSpan(int Level, int Column);

private:
    std::vector<std::vector<THeadTreeNode*>> FLevels;
};
