// The print run's titles of several levels. Their printed sizes are kept in the title nodes'
// print fields, apart from the sizes the grid shows on screen.
#include "grid/cell_writers.h"
#include "grid/columns/column_title.h"
#include "grid/columns/head_tree_node.h"
#include "grid/db_grid.h"
#include "grid/print/detail/db_grid_print_run.h"
#include "platform/forms/canvas.h"
#include "platform/rtl/math_utils.h"
#include "platform/winapi/gdi.h"

namespace {

// Measures and draws titles that form a tree, with siblings linked in a ring and leaves standing
// for columns. Widths are summed from the leaves up; TitleTreeHeight then wraps each caption to
// its node's width and shares out the heights, so the widths must be there first. DrawMultiTitles
// goes through one page group's columns from left to right, puts each leaf at the bottom and
// climbs through DrawParentCell to the groups above it. Measuring leaves its results in the nodes,
// and drawing only reads them.
int SumPrintWidths(THeadTreeNode* Node)
{
    if (!Node->FirstChild)
        return Node->PrintWidth;
    int sum = 0;
    THeadTreeNode* child = Node->FirstChild;
    do {
        sum += SumPrintWidths(child);
        child = child->NextSibling;
    } while (child != Node->FirstChild);
    Node->PrintWidth = sum;
    return sum;
}

// How far Node's left lies right of its parent's left.
int OffsetInParent(THeadTreeNode* Node)
{
    int offset = 0;
    for (THeadTreeNode* n = Node->Parent->FirstChild; n != Node; n = n->NextSibling)
        offset += n->PrintWidth;
    return offset;
}

} // namespace

THeadTreeNode* TDBGridEhPrintRun::LeafOf(TColumnEh* Column) const
{
    // The leaves are found by the column's index in the grid, not by its place among the printed
    // columns. Past their end, or at an empty entry, the result is null, and callers must allow
    // for that.
    const std::vector<THeadTreeNode*>& leaves = FGrid->TitleNodes();
    const int index = Column->Index();
    return index < int(leaves.size()) ? leaves[size_t(index)] : nullptr;
}

void TDBGridEhPrintRun::ComputeTitleTreeWidths()
{
    // All leaves are cleared first: a column left out of this run could still hold an earlier
    // width, which would widen its group and give it room in OwnNodeHeight.
    for (THeadTreeNode* leaf : FGrid->TitleNodes())
        if (leaf)
            leaf->PrintWidth = 0;
    for (size_t i = 0; i < FColumns.size(); ++i)
        if (THeadTreeNode* leaf = LeafOf(FColumns[i]))
            leaf->PrintWidth = FPrintedWidths[i];
    SumPrintWidths(FGrid->TitleTree());
}

int TDBGridEhPrintRun::OwnNodeHeight(THeadTreeNode* Node)
{
    // A node of columns that are not printed takes no room.
    if (Node->PrintWidth <= 0)
        return 0;
    const bool leaf = !Node->FirstChild && Node->Column;
    FCanvas->GetFont()->Assign(leaf ? Node->Column->GetTitle()->GetFont() : FGrid->GetTitleFont());
    ApplyPrintFont(FCanvas->GetFont());
    // A blank stands in for an empty caption so that the node still gets the height of a line.
    const QString text = Node->Caption.isEmpty() ? QStringLiteral(" ") : Node->Caption;
    if (leaf && Node->Column->GetTitle()->GetOrientation() == tohVertical)
        return WriteVerticalText(FCanvas, TRect(), false, 0, 0, text, taCenter, tlCenter, true) +
               int(Round(4 * FScaleY));
    // DrawText works on the bare handle, so the font set above must be selected into it first, or
    // the text is measured in another one.
    FCanvas->RequiredState({csHandleValid, csFontValid});
    // The wrapping width leaves out two screen pixels on each side: at a scale of 6.25, a node 500
    // wide wraps its caption at 475.
    TRect rect(0, 0, Node->PrintWidth - int(Round(4 * FScaleX)), 0);
    DrawText(FCanvas->GetHandle(), text, &rect,
             DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    return rect.Height() + int(Round(FGrid->GetVTitleMargin() * FScaleY));
}

// Every column's title cells end at the same bottom: a leaf takes the whole height of its
// level, a group what its children leave.
int TDBGridEhPrintRun::TitleTreeHeight(THeadTreeNode* Node)
{
    if (!Node->FirstChild)
        return 0;
    struct Measured {
        THeadTreeNode* Child;
        int Below;
    };
    std::vector<Measured> children;
    int height = 0;
    THeadTreeNode* child = Node->FirstChild;
    do {
        const int below = TitleTreeHeight(child);
        height = std::max(height, OwnNodeHeight(child) + below);
        children.push_back({child, below});
        child = child->NextSibling;
    } while (child != Node->FirstChild);
    // Done in a second pass, as the level's full height is known only after the last child. Take a
    // group of own height 30 over leaves of 20 and 40, beside a lone leaf of 50: both inner leaves
    // get 40, the level is 70 high, the group gets 70 - 40 = 30 and the lone leaf all 70.
    for (const Measured& m : children)
        m.Child->PrintHeight = height - m.Below;
    return height;
}

void TDBGridEhPrintRun::DrawMultiTitles(int FirstCol, int LastCol, int Bottom)
{
    TCustomImageList* images = FGrid->GetTitleImages();
    int x = FArea.left;
    int highestTop = Bottom;
    for (int col = FirstCol; col <= LastCol; ++col) {
        TColumnEh* column = FColumns[size_t(col)];
        THeadTreeNode* leaf = LeafOf(column);
        TColumnTitleEh* title = column->GetTitle();
        const TRect cell(x, Bottom - (leaf ? leaf->PrintHeight : FTitleRowsHeight),
                         x + FPrintedWidths[size_t(col)], Bottom);
        const bool hasImage = images && title->GetImageIndex() != -1;
        // A picture takes the caption's place; the cell is still written with an empty text for
        // its background.
        const QString caption = hasImage || !leaf ? QString() : leaf->Caption;
        FCanvas->GetFont()->Assign(title->GetFont());
        ApplyPrintFont(FCanvas->GetFont());
        FCanvas->GetBrush()->SetColor(BackgroundOf(FGrid->GetFixedColor()));
        if (title->GetOrientation() == tohVertical) {
            WriteVerticalText(FCanvas, cell, false, 0, FHalfMargin + FVertCellMargin, caption,
                              taCenter, tlCenter, FCountPass);
        } else {
            TPrintTextParams params = TextParams(false);
            params.Fill = FOptions.Contains(pghColored);
            params.LeftTextMargin = params.RightTextMargin = FCellMargin;
            params.WordWrap = true;
            params.Layout = tlCenter;
            params.Alignment = taCenter;
            params.VertMargin = FHalfMargin;
            WriteCellText(FCanvas, cell, params, caption);
        }
        if (hasImage)
            DrawImage(images, cell, taCenter, title->GetImageIndex());
        // Only the left and bottom edges are added here. The next cell's left edge serves as this
        // one's right, and the line after the loop closes the top and the right.
        AddSegment({{cell.left, cell.top}, {cell.left, cell.bottom}, {cell.right, cell.bottom}});
        highestTop = std::min(highestTop, cell.top);
        const int groupRight = FArea.left + SumOfWidths(FirstCol, LastCol);
        // A group's cell is started from its first child, or from the first column of the page
        // group when the group began on an earlier page; other columns would draw it again.
        if (leaf && leaf->Parent && (col == FirstCol || leaf->Parent->FirstChild == leaf))
            DrawParentCell(leaf, cell.left, cell.top, groupRight, highestTop, col == FirstCol);
        x = cell.right;
    }
    AddSegment({{FArea.left, highestTop}, {x, highestTop}, {x, Bottom}});
    DrawTitleBlock(FirstCol, LastCol, Bottom - FTitleRowsHeight);
}

// The caption of Node's parent over the parent's whole width, cut at the page group's edges and
// still centred over the whole; then the same for its parent.
void TDBGridEhPrintRun::DrawParentCell(THeadTreeNode* Node, int NodeLeft, int NodeTop,
                                       int GroupRight, int& HighestTop, bool FirstOfGroup)
{
    // The root has no parent and is not drawn, so the climb ends just below it.
    THeadTreeNode* parent = Node->Parent;
    if (!parent || !parent->Parent)
        return;
    const int left = NodeLeft - OffsetInParent(Node);
    const int right = left + parent->PrintWidth;
    // With FArea.left at 50 and a parent of three columns of 100 whose second one opens the page,
    // left is 50 - 100 = -50 and cutLeft is 100, so the cell starts at 50.
    const int cutLeft = std::max(0, FArea.left - left);
    const int cutRight = std::max(0, right - GroupRight);
    const TRect cell(left + cutLeft, NodeTop - parent->PrintHeight, right - cutRight, NodeTop);
    FCanvas->GetFont()->Assign(FGrid->GetTitleFont());
    ApplyPrintFont(FCanvas->GetFont());
    FCanvas->GetBrush()->SetColor(BackgroundOf(FGrid->GetFixedColor()));
    TPrintTextParams params = TextParams(false);
    params.Fill = FOptions.Contains(pghColored);
    // Taking the cut off the margin, which may turn negative, stretches the text's room back over
    // the whole parent and so keeps the caption centred there.
    params.LeftTextMargin = FCellMargin - cutLeft;
    params.RightTextMargin = FCellMargin - cutRight;
    params.WordWrap = true;
    params.Layout = tlCenter;
    params.Alignment = taCenter;
    params.VertMargin = FHalfMargin;
    WriteCellText(FCanvas, cell, params, parent->Caption);
    AddSegment({{cell.left, cell.top}, {cell.left, cell.bottom}, {cell.right, cell.bottom}});
    HighestTop = std::min(HighestTop, cell.top);
    // The uncut left is handed on, because the next level subtracts its own offset from it.
    if (FirstOfGroup || parent->Parent->FirstChild == parent)
        DrawParentCell(parent, left, cell.top, GroupRight, HighestTop, FirstOfGroup);
}
