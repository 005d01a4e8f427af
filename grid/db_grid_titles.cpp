// Titles of several levels: the title tree built from the column captions and the heights of
// its bands, which give the title row its height.
#include "grid/columns/column_title.h"
#include "grid/columns/head_tree_node.h"
#include "grid/db_grid.h"
#include "platform/forms/graphics.h"
#include "platform/winapi/gdi.h"

namespace {
int WrappedTextHeight(TFont* Font, const QString& Text, int Width)
{
    TFontMeasuringDC dc(Font);
    TRect r(0, 0, Width, 0);
    DrawText(dc, Text, &r, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
    return r.Height();
}
} // namespace

void TCustomDBGridEh::LayOutTitleTree()
{
    FTitleTree->BuildFromColumns(this);
    const int total = TitleTreeHeight(FTitleTree.get());
    SetRowHeights(0, total - (FOptionsEh.Contains(dghFixed3D) ? 1 : 3));
}

int TCustomDBGridEh::TitleCaptionHeight(THeadTreeNode* Node, TFont* Font) const
{
    const QString caption = Node->Caption.isEmpty() ? QStringLiteral(" ") : Node->Caption;
    if (Node->Column && Node->Column->GetTitle()->GetOrientation() == tohVertical)
        return Node->Width <= 0 ? 0 : TextWidthIn(Font, caption) + 6;
    const int width = std::max(Node->Width - Node->Indent - 4, 1);
    return (Node->Width <= 0 ? 0 : WrappedTextHeight(Font, caption, width)) + FVTitleMargin;
}

int TCustomDBGridEh::TitleTreeHeight(THeadTreeNode* Node)
{
    int total = 0;
    if (THeadTreeNode* first = Node->FirstChild) {
        // A group takes the font of the column before it, the first one the grid's TitleFont.
        TFont* font = FTitleFont.get();
        THeadTreeNode* child = first;
        do {
            const int below = child->FirstChild ? TitleTreeHeight(child) : 0;
            if (child->Column)
                font = child->Column->GetTitle()->GetFont();
            total = std::max(total, below + TitleCaptionHeight(child, font));
            child = child->NextSibling;
        } while (child != first);
        do {
            // A group's Height holds its subtree's total until here.
            child->Height = child->FirstChild ? total - child->Height : total;
            child = child->NextSibling;
        } while (child != first);
    }
    Node->Height = total;
    return total;
}
