// Titles of several levels: the title tree built from column captions, its errors and the band
// heights measured in the bundled test font.
#include "grid/tests/grid_fixture.h"

#include "grid/columns/column_title.h"
#include "grid/columns/head_tree_node.h"
#include "testing/error_message_of.h"

namespace {

// The tree below Node written as "caption(children),sibling".
QString TreeText(const THeadTreeNode* Node)
{
    QStringList parts;
    if (const THeadTreeNode* child = Node->FirstChild) {
        // The siblings form a ring: the last node's NextSibling is the first child again, not
        // null. The walk therefore tests after each step and stops on coming back to FirstChild; a
        // loop that waited for null would not end.
        do {
            QString part = child->Caption;
            // Only a node with children gets parentheses, so a leaf is written as its bare caption
            // and the expected strings show the depth of each branch.
            if (child->FirstChild)
                part += QLatin1Char('(') + TreeText(child) + QLatin1Char(')');
            parts << part;
            child = child->NextSibling;
        } while (child != Node->FirstChild);
    }
    return parts.join(QLatin1Char(','));
}

// The tests build small grids or bare node trees and compare their shape through TreeText, their
// sizes through the node fields.
class TitleTreeTest : public GridTest {
protected:
    // A grid of unbound columns with Captions, 100 pixels wide each, titles of several levels.
    TDBGridEh* MakeTitledGrid(const QStringList& Captions)
    {
        TDBGridEh* grid = MakeGrid();
        grid->HandleNeeded();
        grid->GetColumns()->BeginUpdate();
        for (const QString& caption : Captions) {
            TColumnEh* column = grid->GetColumns()->Add();
            column->GetTitle()->SetCaption(caption);
            column->SetWidth(100);
        }
        grid->GetColumns()->EndUpdate();
        grid->SetUseMultiTitle(true);
        return grid;
    }
};

TEST_F(TitleTreeTest, AdjacentCaptionsWithTheSameFirstWordShareAGroup)
{
    struct Case {
        QStringList captions;
        QString tree;
    };
    // Grouping needs neighbours: in "E|a", "F", "E|b" the column F stands between the two, so the
    // word E makes two separate groups. A caption without a delimiter becomes a leaf at the top
    // level.
    const Case cases[] = {
        {{"Energy|Active", "Energy|Reactive"}, "Energy(Active,Reactive)"},
        {{"A|B|C"}, "A(B(C))"},
        {{"N", "Energy|Active", "Energy|Reactive", "X"}, "N,Energy(Active,Reactive),X"},
        {{"A|x", "B|y"}, "A(x),B(y)"},
        {{"E|a", "F", "E|b"}, "E(a),F,E(b)"},
        // The deeper levels form from the captions left after stripping.
        {{"U|I|a", "U|I|b", "U|P"}, "U(I(a,b),P)"},
        // A caption that reaches the same word under another group stays out of that group.
        {{"A|B|x", "B|y"}, "A(B(x)),B(y)"},
        {{"Plain", "Other"}, "Plain,Other"},
    };
    for (const Case& c : cases) {
        TDBGridEh* grid = MakeTitledGrid(c.captions);
        EXPECT_EQ(TreeText(grid->TitleTree()), c.tree)
            << c.captions.join(QLatin1Char(' ')).toStdString();
        // Each column keeps its lowest node, under whatever groups it went.
        ASSERT_EQ(int(grid->TitleNodes().size()), c.captions.size());
        // The number of nodes was asserted just before, and a failed ASSERT leaves the test, so
        // indexing TitleNodes by column number stays in range here.
        for (int i = 0; i < c.captions.size(); ++i) {
            EXPECT_EQ(grid->TitleNodes()[i]->Column, grid->GetColumns()->Items(i));
            EXPECT_EQ(grid->TitleNodes()[i]->FirstChild, nullptr);
        }
        delete grid;
    }
}

TEST_F(TitleTreeTest, AGroupIsAsWideAsItsChildrenAndTheirLines)
{
    TDBGridEh* grid = MakeTitledGrid({"Energy|Active", "Energy|Reactive", "Energy|Total"});
    // The third column is hidden but keeps its place in the group; the width below shows that it
    // then adds nothing to its parent.
    grid->GetColumns()->Items(2)->SetVisible(false);
    const THeadTreeNode* energy = grid->TitleTree()->FirstChild;
    ASSERT_EQ(energy->Caption, QStringLiteral("Energy"));
    // 101 + 101 + (-1 + 1) for the hidden one, less the group's own line.
    EXPECT_EQ(energy->Width, 201);
    EXPECT_EQ(energy->LineWidth, 1);
    grid->SetOptions(grid->GetOptions() - TDBGridOptions{dgColLines});
    // Without column lines the visible columns give 100 + 100 and no line is added or taken off,
    // hence 200. The group is read from the tree again, so the check does not depend on the
    // earlier node outliving the change of options.
    EXPECT_EQ(grid->TitleTree()->FirstChild->Width, 200);
    EXPECT_EQ(grid->TitleTree()->FirstChild->LineWidth, 0);
}

TEST_F(TitleTreeTest, BandHeightsComeFromTheCaptionsInTheTitleFont)
{
    TDBGridEh* grid = MakeTitledGrid({"Energy|Active", "Energy|Reactive", "N"});
    const int line = grid->TextMetricsIn(grid->GetTitleFont()).tmHeight;
    // One band is one text line plus the vertical title margin. If the line were 13 and the margin
    // 10, a band would be 23, the two-level tree 46 and the title row 45.
    const int band = line + grid->GetVTitleMargin();
    // This root is kept through all later changes of options, captions and orientation, so the
    // test also relies on the tree keeping the same root node while its contents are measured
    // again.
    const THeadTreeNode* root = grid->TitleTree();
    const THeadTreeNode* energy = root->FirstChild;
    EXPECT_EQ(root->Height, 2 * band);
    EXPECT_EQ(energy->Height, band);
    EXPECT_EQ(energy->FirstChild->Height, band);
    EXPECT_EQ(grid->TitleNodes()[2]->Height, 2 * band) << "a single level spans both bands";
    EXPECT_EQ(grid->GetRowHeights(0), 2 * band - 1);
    // Taking dghFixed3D away makes the row two pixels lower, from 2 * band - 1 to 2 * band - 3;
    // the text bands themselves are not part of that difference.
    grid->SetOptionsEh(grid->GetOptionsEh() - TDBGridEhOptions{dghFixed3D});
    EXPECT_EQ(grid->GetRowHeights(0), 2 * band - 3);

    // A caption too long for its column wraps and makes its band higher; the others follow.
    grid->GetColumns()->Items(2)->GetTitle()->SetCaption(
        QStringLiteral("Number of the meter under the test at the first place of the bench"));
    EXPECT_GT(grid->TitleNodes()[2]->Height, 2 * band);
    // The group and its child must together still fill the whole title, so the extra height of the
    // wrapped caption is shared out along this branch as well.
    EXPECT_EQ(grid->TitleNodes()[0]->Height + grid->TitleNodes()[0]->Parent->Height, root->Height);
    EXPECT_EQ(grid->TitleNodes()[2]->Height, root->Height);

    // A vertical title measures the caption's length.
    TColumnTitleEh* title = grid->GetColumns()->Items(2)->GetTitle();
    const QString turned = QStringLiteral("A vertical caption");
    title->SetCaption(turned);
    title->SetOrientation(tohVertical);
    EXPECT_EQ(root->Height, grid->TextWidthIn(title->GetFont(), turned) + 6);
}

TEST_F(TitleTreeTest, GroupRefusesNodesOutsideTheTreeOrTheLevel)
{
    THeadTreeNode root(QStringLiteral("Root"), 0, 10);
    THeadTreeNode* a = root.AddChild(&root, QStringLiteral("a"), 10, 10);
    THeadTreeNode* b = root.AddChild(&root, QStringLiteral("b"), 10, 10);
    THeadTreeNode* c = root.AddChild(&root, QStringLiteral("c"), 10, 10);
    THeadTreeNode* deep = root.AddChild(a, QStringLiteral("deep"), 10, 10);
    THeadTreeNode stranger;
    // The stranger is a node of its own that was never added below root, so both Group and
    // AddChild have to refuse it before they change any links.
    EXPECT_EQ(ErrorMessageOf<Exception>([&] { root.Group(&stranger, a, 20, QStringLiteral("g")); }),
              QStringLiteral("Node not in Tree"));
    EXPECT_EQ(
        ErrorMessageOf<Exception>([&] { root.AddChild(&stranger, QStringLiteral("x"), 1, 1); }),
        QStringLiteral("Node not in Tree"));
    // The range runs forward from the first node to the last. Starting at b, the node a could be
    // reached only by passing the end of the ring, so it counts as outside the level.
    EXPECT_EQ(ErrorMessageOf<Exception>([&] { root.Group(b, a, 20, QStringLiteral("g")); }),
              QStringLiteral("ATo not in level"));
    // The node deep lies below a, one level further down, and a group can only span siblings.
    EXPECT_EQ(ErrorMessageOf<Exception>([&] { root.Group(a, deep, 20, QStringLiteral("g")); }),
              QStringLiteral("ATo not in level"));
    EXPECT_EQ(TreeText(&root), QStringLiteral("a(deep),b,c")) << "a refused group changes nothing";

    // The group takes its height from its members: with 4 for g, b goes from 10 to 6. Its width is
    // the sum of theirs, 10 + 10 = 20.
    THeadTreeNode* g = root.Group(b, c, 4, QStringLiteral("g"));
    EXPECT_EQ(TreeText(&root), QStringLiteral("a(deep),g(b,c)"));
    EXPECT_EQ(g->Width, 20);
    EXPECT_EQ(b->Height, 6);
    EXPECT_EQ(c->Parent, g);
    EXPECT_EQ(g->NextSibling, a) << "the ring returns to the first child";
    // Grouping every child makes the group the only one.
    THeadTreeNode* all = root.Group(a, g, 0, QStringLiteral("all"));
    EXPECT_EQ(TreeText(&root), QStringLiteral("all(a(deep),g(b,c))"));
    EXPECT_EQ(root.FirstChild, all);
    // A ring of one node points at itself, which is what lets TreeText stop after a single step.
    EXPECT_EQ(all->NextSibling, all);
}

TEST_F(TitleTreeTest, TitleWordsSplitAtTheDelimiter)
{
    struct Case {
        const char* text;
        int n;
        int position;
        const char* word;
    };
    // Positions count from 1 and in characters, not bytes: six letters and the delimiter put
    // "Active" at 8, and the Cyrillic word after four letters is at 6. Empty words between
    // delimiters are skipped, so B is the second word of "||A||B". A word that does not exist
    // gives position 0 and an empty text.
    const Case cases[] = {
        {"Energy|Active", 1, 1, "Energy"},
        {"Energy|Active", 2, 8, "Active"},
        {"Energy|Active", 3, 0, ""},
        {"||A||B", 2, 6, "B"},
        {"", 1, 0, ""},
        {"Один|Два", 2, 6, "Два"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // The start value -1 is no valid result, so the cases that expect 0 prove that the
        // function writes the position even when it finds no word.
        int position = -1;
        EXPECT_EQ(TitleWordAndPosition(c.n, text, TitleDelimiters, position),
                  QString::fromUtf8(c.word))
            << c.text << " " << c.n;
        EXPECT_EQ(position, c.position) << c.text << " " << c.n;
    }
}

} // namespace
