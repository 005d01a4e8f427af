#pragma once
// THeadTreeNode: one caption cell of a grid's title of several levels. A column's caption split
// at '|' gives a path of words; adjacent columns starting with the same word share a group node
// above their own nodes. The children of a node form a ring of NextSibling links that returns to
// the first child; a single child points to itself.
#include "platform/rtl/object.h"

#include <QString>
#include <functional>

class TColumnEh;
class TCustomDBGridEh;

class THeadTreeNode : public TObject {
public:
    THeadTreeNode() = default;
    THeadTreeNode(const QString& ACaption, int AWidth, int AHeight);
    // Frees the whole subtree.
    ~THeadTreeNode() override;
    THeadTreeNode(const THeadTreeNode&) = delete;
    THeadTreeNode& operator=(const THeadTreeNode&) = delete;

    // A new node linked after After, with After's parent. Raises "Node not in Tree" when After is
    // not this node or below it.
    THeadTreeNode* AddSibling(THeadTreeNode* After, const QString& ACaption, int AWidth,
                              int AHeight);
    // A new last child of Node; "Node not in Tree" as above.
    THeadTreeNode* AddChild(THeadTreeNode* Node, const QString& ACaption, int AWidth, int AHeight);
    void FreeChildren();
    // Whether Node is this node or lies below it.
    bool Contains(const THeadTreeNode* Node) const;
    // Puts the siblings From .. To under a new node with ACaption, in their place. Raises "Node
    // not in Tree" when From is not in the tree, "ATo not in level" when To does not follow From
    // among its siblings.
    THeadTreeNode* Group(THeadTreeNode* From, THeadTreeNode* To, int AHeight,
                         const QString& ACaption);
    // Makes one child per column of Grid, in column order, fills Grid's TitleNodes with them and
    // puts the columns whose captions start with the same word under a group of that word.
    void BuildFromColumns(TCustomDBGridEh* Grid);
    // Calls Proc for every node below this one, each before its children.
    void ForEachNode(const std::function<void(TCustomDBGridEh*, THeadTreeNode*)>& Proc,
                     TCustomDBGridEh* Grid);
    // The child whose NextSibling is Node (Node itself when it is the only one).
    THeadTreeNode* SiblingBefore(THeadTreeNode* Node) const;

    THeadTreeNode* FirstChild = nullptr;
    TColumnEh* Column = nullptr;
    bool Drawn = false;
    int Height = 0;
    int PrintHeight = 0;
    THeadTreeNode* Parent = nullptr;
    THeadTreeNode* NextSibling = this;
    QString Caption;
    int LineWidth = 0;
    int Width = 0;
    int PrintWidth = 0;
    int Indent = 0;

private:
    void RequireInTree(const THeadTreeNode* Node) const;
};

// The 1-based position of the N-th word of Text (a word is a run of characters that are not in
// Delimiters), 0 when there is none.
int TitleWordPosition(int N, const QString& Text, const QString& Delimiters);
// The N-th word of Text, empty when there is none.
QString TitleWord(int N, const QString& Text, const QString& Delimiters);
QString TitleWordAndPosition(int N, const QString& Text, const QString& Delimiters, int& Position);
// The delimiter that splits a title caption into levels.
inline const QString TitleDelimiters = QStringLiteral("|");
