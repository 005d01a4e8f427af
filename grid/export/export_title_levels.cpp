/*
 * Builds a table of title nodes from the captions upwards, then reads spans off it as runs of
 * equal node pointers. ComputeTitleSpan empties the places a span covers, so it must be called
 * from the top level down, left to right, and once per place.
 */
#include "grid/export/export_title_levels.h"

#include "grid/columns/head_tree_node.h"
#include "grid/db_grid.h"

#include <algorithm>

TExportTitleLevels::TExportTitleLevels(TCustomDBGridEh* Grid, const TColumnsEhList& Columns)
{
    const size_t count = size_t(Columns.Count());
    if (count == 0)
        return;
    std::vector<THeadTreeNode*> nodes(count);
    std::vector<int> heights(count);
    for (size_t j = 0; j < count; ++j) {
        nodes[j] = Grid->TitleNodes().at(size_t(Columns.Items(int(j))->Index()));
        heights[j] = nodes[j]->Height;
    }
    // Each pass keeps the current nodes as a level and moves the columns whose band ends lowest
    // one node up; the pass that moves none (all at the root) ends the table.
    for (bool first = true;; first = false) {
        const int lowest = *std::min_element(heights.begin(), heights.end());
        std::vector<THeadTreeNode*> level = nodes;
        bool moved = false;
        for (size_t j = 0; j < count; ++j)
            if (heights[j] == lowest && nodes[j]->Parent) {
                nodes[j] = nodes[j]->Parent;
                heights[j] += nodes[j]->Height;
                moved = true;
            }
        // With A and B under G beside a taller C, level 0 is A B C and level 1 is G G C; the pass
        // that finds only the root is dropped. The first pass is kept even if nothing moved.
        if (!moved && !first)
            break;
        FLevels.push_back(std::move(level));
    }
}

TExportTitleLevels::TSpan TExportTitleLevels::ComputeTitleSpan(int Level, int Column)
{
    TSpan span;
    THeadTreeNode* node = Node(Level, Column);
    if (!node)
        return span;
    for (int level = Level - 1; level >= 0 && Node(level, Column) == node; --level) {
        ++span.Rows;
        FLevels[size_t(level)][size_t(Column)] = nullptr;
    }
    const int columns = int(FLevels[size_t(Level)].size());
    for (int col = Column + 1; col < columns && Node(Level, col) == node; ++col) {
        ++span.Cols;
        FLevels[size_t(Level)][size_t(col)] = nullptr;
    }
    // The loops above emptied only the left column and top row of the span; this empties the
    // inside, so a 2 by 2 block keeps one node.
    for (int col = Column + 1; col < Column + span.Cols; ++col)
        for (int level = Level - 1; level > Level - span.Rows; --level)
            FLevels[size_t(level)][size_t(col)] = nullptr;
    return span;
}
