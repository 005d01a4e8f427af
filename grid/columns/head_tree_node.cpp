/*
 * Builds the tree behind multi-level column titles: one leaf per column, with group nodes above
 * leaves whose captions start with the same word. Siblings form a ring through NextSibling, the
 * parent points at the first of them, and walks stop on coming back to it. BuildFromColumns drives
 * the work: it frees the old tree, adds the leaves to the root and then calls Group until no
 * caption has more than one word. The grid's TitleNodes list keeps the leaves in column order and
 * does not own them.
 */
#include "grid/columns/head_tree_node.h"

#include "grid/columns/column_title.h"
#include "grid/db_grid.h"
#include "platform/rtl/exceptions.h"

THeadTreeNode::THeadTreeNode(const QString& ACaption, int AWidth, int AHeight)
    : Height(AHeight), Caption(ACaption), Width(AWidth)
{
}

THeadTreeNode::~THeadTreeNode()
{
    FreeChildren();
}

void THeadTreeNode::RequireInTree(const THeadTreeNode* Node) const
{
    // Searches the whole subtree of this node, which itself counts as part of the tree. Calls are
    // therefore made on the root or another ancestor of Node.
    if (!Node || !Contains(Node))
        throw Exception(QStringLiteral("Node not in Tree"));
}

bool THeadTreeNode::Contains(const THeadTreeNode* Node) const
{
    if (Node == this)
        return true;
    if (!FirstChild)
        return false;
    const THeadTreeNode* child = FirstChild;
    do {
        if (child->Contains(Node))
            return true;
        child = child->NextSibling;
    } while (child != FirstChild);
    return false;
}

THeadTreeNode* THeadTreeNode::SiblingBefore(THeadTreeNode* Node) const
{
    THeadTreeNode* before = Node;
    // Ends only if Node is on a closed ring. For a first child the result is the last child, which
    // is how AddChild appends; for a lone node it is the node itself.
    while (before->NextSibling != Node)
        before = before->NextSibling;
    return before;
}

// The nodes are linked into rings through raw pointers; each node frees its own children.
THeadTreeNode* THeadTreeNode::AddSibling(THeadTreeNode* After, const QString& ACaption, int AWidth,
                                         int AHeight)
{
    RequireInTree(After);
    auto* node = new THeadTreeNode(ACaption, AWidth, AHeight);
    node->Parent = After->Parent;
    node->NextSibling = After->NextSibling;
    After->NextSibling = node;
    return node;
}

THeadTreeNode* THeadTreeNode::AddChild(THeadTreeNode* Node, const QString& ACaption, int AWidth,
                                       int AHeight)
{
    RequireInTree(Node);
    if (Node->FirstChild)
        return AddSibling(Node->SiblingBefore(Node->FirstChild), ACaption, AWidth, AHeight);
    auto* node = new THeadTreeNode(ACaption, AWidth, AHeight);
    node->Parent = Node;
    Node->FirstChild = node;
    return node;
}

void THeadTreeNode::FreeChildren()
{
    if (!FirstChild)
        return;
    THeadTreeNode* const first = FirstChild;
    FirstChild = nullptr;
    THeadTreeNode* child = first;
    do {
        // The link has to be read before the delete, which also frees the child's whole subtree
        // through its destructor.
        THeadTreeNode* next = child->NextSibling;
        delete child;
        child = next;
    } while (child != first);
}

THeadTreeNode* THeadTreeNode::Group(THeadTreeNode* From, THeadTreeNode* To, int AHeight,
                                    const QString& ACaption)
{
    RequireInTree(From);
    THeadTreeNode* parent = From->Parent;
    if (!parent)
        throw Exception(QStringLiteral("ATo not in level"));
    // Checks that To is reached from From without passing the end of the level. Coming back to the
    // first child means that To lies before From or under another parent. This runs before any
    // relinking, so a throw leaves the tree unchanged.
    for (THeadTreeNode* node = From; node != To;) {
        node = node->NextSibling;
        if (node == parent->FirstChild)
            throw Exception(QStringLiteral("ATo not in level"));
    }
    // The group is first linked in right after To, so its NextSibling already points at what
    // followed the run. What remains is to lead the node before From to the group and to close
    // From .. To into a ring of their own.
    THeadTreeNode* group = AddSibling(To, ACaption, 0, AHeight);
    group->LineWidth = To->LineWidth;
    THeadTreeNode* before = SiblingBefore(From);
    if (before == group)
        group->NextSibling = group; // From .. To were all the children
    else
        before->NextSibling = group;
    To->NextSibling = From;
    if (parent->FirstChild == From)
        parent->FirstChild = group;
    group->FirstChild = From;
    int width = 0;
    THeadTreeNode* node = From;
    do {
        // The group takes its height out of its members: with AHeight 20, a leaf 60 high becomes
        // 40, and 20 after a second level.
        node->Height -= AHeight;
        node->Parent = group;
        width += node->Width + node->LineWidth;
        node = node->NextSibling;
    } while (node != From);
    group->Width = width >= 1 ? width - group->LineWidth : width;
    return group;
}

void THeadTreeNode::ForEachNode(const std::function<void(TCustomDBGridEh*, THeadTreeNode*)>& Proc,
                                TCustomDBGridEh* Grid)
{
    if (!FirstChild)
        return;
    THeadTreeNode* child = FirstChild;
    do {
        // Parents come before their children, and this node itself is not passed. Proc must not
        // free the child, because its links are read afterwards.
        Proc(Grid, child);
        child->ForEachNode(Proc, Grid);
        child = child->NextSibling;
    } while (child != FirstChild);
}

QString TitleWordAndPosition(int N, const QString& Text, const QString& Delimiters, int& Position)
{
    Position = 0;
    int word = 0;
    int i = 0;
    const int length = int(Text.size());
    while (i < length) {
        // A run of delimiters counts as one, and leading ones are skipped. Words and positions
        // count from 1: for N = 2, text "A|B" and delimiter "|", the result is "B" with Position
        // 3. With fewer than N words, the result is empty and Position 0.
        while (i < length && Delimiters.contains(Text[i]))
            ++i;
        if (i >= length)
            break;
        const int start = i;
        while (i < length && !Delimiters.contains(Text[i]))
            ++i;
        if (++word == N) {
            Position = start + 1;
            return Text.mid(start, i - start);
        }
    }
    return QString();
}

int TitleWordPosition(int N, const QString& Text, const QString& Delimiters)
{
    int position = 0;
    TitleWordAndPosition(N, Text, Delimiters, position);
    return position;
}

QString TitleWord(int N, const QString& Text, const QString& Delimiters)
{
    int position = 0;
    return TitleWordAndPosition(N, Text, Delimiters, position);
}

namespace {
// The first word of Node's caption and how many characters the word and its delimiter take;
// an empty word when the caption has a single level.
QString FirstLevel(const THeadTreeNode* Node, int& Length)
{
    // Length is the zero-based start of the second word, so cutting that many characters leaves
    // the remaining levels. With a single word the position is 0 and Length becomes -1.
    Length = TitleWordPosition(2, Node->Caption, TitleDelimiters) - 1;
    return Length > 0 ? TitleWord(1, Node->Caption, TitleDelimiters) : QString();
}
} // namespace

void THeadTreeNode::BuildFromColumns(TCustomDBGridEh* Grid)
{
    FreeChildren();
    TDBGridColumnsEh* columns = Grid->GetColumns();
    std::vector<THeadTreeNode*>& nodes = Grid->TitleNodes();
    // The old entries pointed at leaves just freed, so the list is reset before anything reads it.
    nodes.assign(columns->Count(), nullptr);
    const bool colLines = Grid->GetOptions().Contains(dgColLines);
    for (int i = 0; i < columns->Count(); ++i) {
        TColumnEh* column = columns->Items(i);
        THeadTreeNode* node =
            AddChild(this, column->GetTitle()->GetCaption(),
                     Grid->GetColWidths(Grid->DataToRawColumn(i)), Grid->GetRowHeights(0));
        node->Column = column;
        node->Indent = column->GetTitle()->GetSortMarker() != smNoneEh ? 16 : 0;
        node->LineWidth = colLines ? 1 : 0;
        nodes[i] = node;
    }
    // Each scan groups one run of captions that start with the same word and strips that word
    // from them; the next levels come from the captions left.
    bool changed = true;
    // Ends because each grouping shortens at least one caption. The scan then starts over from the
    // first column, as a shortened caption may hold a further level.
    while (changed) {
        changed = false;
        for (int i = 0; i < int(nodes.size()) && !changed; ++i) {
            int length = 0;
            const QString word = FirstLevel(nodes[i], length);
            if (word.isEmpty())
                continue;
            // Only siblings can share a group: a caption under another group stays out of it.
            int j = i;
            while (j + 1 < int(nodes.size()) && nodes[j + 1]->Parent == nodes[i]->Parent &&
                   TitleWord(1, nodes[j + 1]->Caption, TitleDelimiters) == word)
                ++j;
            // If "|" is a delimiter, "A|x", "A|y" and "B" give length 2 and a run of the first
            // two. They become "x" and "y" under a group "A", while "B" stays at the top level.
            for (int k = i; k <= j; ++k)
                nodes[k]->Caption = nodes[k]->Caption.mid(length);
            Group(nodes[i], nodes[j], 20, word);
            changed = true;
        }
    }
}
