#pragma once
// TabcCustomSplit: an abstract container with a list of panes and two dividers (one moving along
// x, one along y) with drag feedback, keyboard moves, limits, locks and percentages. Which panes
// exist, where the dividers are hit, how panes are arranged and dividers drawn belong to concrete
// containers; the base has no panes and reports no divider. TabcSplitPane and
// TabcScrollingSplitPane are its panes.
#include "components/edge_panel.h"
#include "components/split_bar.h"
#include "platform/forms/scroll_bar.h"

#include <QList>

class TabcCustomSplit;

// A scroll box whose scroll messages may be watched and changed.
class TabcCustomScrollBox : public TScrollBox {
    LT_DECLARE_CLASS(TabcCustomScrollBox)
public:
    explicit TabcCustomScrollBox(TComponent* AOwner);

    TScrollEvent FOnScrollH;
    TScrollEvent FOnScrollV;

    void Dispatch(TMessage& Message) override;

protected:
    // After the own event, for the pane to tell its container.
    virtual void Scrolled(bool Horizontal, TScrollCode Code, int& Pos)
    {
        (void)Horizontal;
        (void)Code;
        (void)Pos;
    }

private:
    // The own scroll event may change the position before the box scrolls.
    void ScrollMessage(TMessage& Message);
};

// What every pane has: its container and its place in the container's list.
class TabcPaneLink {
public:
    explicit TabcPaneLink(TWinControl* Pane) : FPane(Pane) {}
    TabcCustomSplit* Container() const { return FContainer; }
    // -1 without a container.
    int GetPaneIndex() const;
    // EListError "%d is an invalid PaneIndex value.  PaneIndex must be between 0 and %d" outside
    // the list.
    void SetPaneIndex(int Value);

private:
    friend class TabcCustomSplit;
    TWinControl* FPane;
    TabcCustomSplit* FContainer = nullptr;
};

class TabcSplitPane : public TWinControl {
    LT_DECLARE_CLASS(TabcSplitPane)
public:
    explicit TabcSplitPane(TComponent* AOwner);
    ~TabcSplitPane() override;
    TabcPaneLink& Link() { return FLink; }
    int GetPaneIndex() const { return FLink.GetPaneIndex(); }
    void SetPaneIndex(int Value) { FLink.SetPaneIndex(Value); }

private:
    TabcPaneLink FLink{this};
};

class TabcScrollingSplitPane : public TabcCustomScrollBox {
    LT_DECLARE_CLASS(TabcScrollingSplitPane)
public:
    explicit TabcScrollingSplitPane(TComponent* AOwner);
    ~TabcScrollingSplitPane() override;
    TabcPaneLink& Link() { return FLink; }
    int GetPaneIndex() const { return FLink.GetPaneIndex(); }
    void SetPaneIndex(int Value) { FLink.SetPaneIndex(Value); }

protected:
    void Scrolled(bool Horizontal, TScrollCode Code, int& Pos) override;

private:
    TabcPaneLink FLink{this};
};

// Cursor codes of the dividers.
constexpr TCursor crSplitCross = -23;

class TabcCustomSplit : public TabcCustomEdgePanel {
    LT_DECLARE_CLASS(TabcCustomSplit)
public:
    explicit TabcCustomSplit(TComponent* AOwner);
    ~TabcCustomSplit() override;

    int PaneListCount() const { return int(FPanes.size()); }
    TWinControl* Pane(int Index) const { return FPanes.value(Index); }
    int IndexOfPane(TWinControl* Pane) const { return int(FPanes.indexOf(Pane)); }
    void AddPane(TWinControl* Pane, TabcPaneLink& Link);
    void RemovePane(TWinControl* Pane, TabcPaneLink& Link);
    void MovePane(TWinControl* Pane, int Index);
    // Makes the panes PaneCount asks for (none when the parent takes no controls).
    virtual void CreatePanes();
    void Arrange();

    int GetSplitX() const { return FSplitX; }
    int GetSplitY() const { return FSplitY; }
    // Both dividers at once, each firing its event when it moved.
    void SetSplitPoint(TPoint Point);
    int GetSplitXPercent() const { return FSplitXPercent; }
    void SetKeepXPercent(bool Value) { FKeepXPercent = Value; }
    void SetLockX(bool Value) { FLockX = Value; }
    void SetLockY(bool Value) { FLockY = Value; }
    int GetKeyIncrement() const { return FKeyIncrement; }
    void SetKeyIncrement(int Value) { FKeyIncrement = Value; }
    TabcSplitMoveStyle GetSplitMoveStyle() const { return FSplitMoveStyle; }
    void SetSplitMoveStyle(TabcSplitMoveStyle Value) { FSplitMoveStyle = Value; }
    void SetBevelOuter(TPanelBevel Value);
    void SetBevelWidth(int Value);
    // Pixels covered by the x divider.
    std::pair<int, int> XBand() const { return {FXBandStart, FXBandEnd}; }
    int FrameWidth() const { return FFrameWidth; }

    TPoint ClampSplitPoint(TPoint Point) const;
    // The cursor for a divider code, given the locks.
    TCursor CursorForDivider(TCursor Code) const;
    TCursor CurrentCursor() const { return FCurrentCursor; }

    TNotifyEvent FOnSplitXMove;
    TNotifyEvent FOnSplitYMove;

    void Loaded() override;
    void Dispatch(TMessage& Message) override;

protected:
    // The drag line over the parent while a drag runs (for DrawDragFeedback).
    TDragFeedback* DragLine() const { return FDragLine.get(); }
    virtual void FreePanes();
    virtual void DrawDragFeedback(const TRect& WindowRect, TPoint Point, int Frame)
    {
        (void)WindowRect;
        (void)Point;
        (void)Frame;
    }
    virtual void PaintDividers(TCanvas* Canvas, const TRect& Rect, TColor TopLeft,
                               TColor BottomRight)
    {
        (void)Canvas;
        (void)Rect;
        (void)TopLeft;
        (void)BottomRight;
    }
    virtual void ArrangePanes(const TRect& Rect) { (void)Rect; }
    virtual int PaneCount() { return 0; }
    virtual const TClass* PaneClass() { return TWinControl::StaticClass(); }
    // 0 no divider, crHSplit the x divider, crVSplit the y divider, crSplitCross both.
    virtual TCursor DividerAt(int X, int Y)
    {
        (void)X;
        (void)Y;
        return 0;
    }
    virtual TPoint MapMousePoint(int X, int Y)
    {
        (void)X;
        (void)Y;
        return TPoint();
    }
    virtual void PaneScrolledH(TWinControl* Pane, TScrollCode Code, int& Pos)
    {
        (void)Pane;
        (void)Code;
        (void)Pos;
    }
    virtual void PaneScrolledV(TWinControl* Pane, TScrollCode Code, int& Pos)
    {
        (void)Pane;
        (void)Code;
        (void)Pos;
    }

    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void BoundsChanged() override;

private:
    friend class TabcScrollingSplitPane;
    void SetSplitXValue(int Value, bool Fire);
    void SetSplitYValue(int Value, bool Fire);
    void UpdateFrameWidth();
    void MoveDragFeedback(TPoint Point);

    TabcSplitMoveStyle FSplitMoveStyle = amsBlack;
    std::unique_ptr<TDragFeedback> FDragLine;
    int FFrameWidth = 1;
    bool FUpdating = false;
    int FKeyIncrement = 10;
    TPoint FDragPos;
    TCursor FCurrentCursor = crDefault;
    bool FDragging = false;
    QList<TWinControl*> FPanes;
    int FDividerBevel = 2;
    bool FLockX = false;
    int FMaxX = 0;
    int FMinX = 0;
    int FXBandStart = 48;
    int FXBandEnd = 51;
    int FSplitXPercent = 0;
    int FSplitX = 50;
    bool FKeepXPercent = false;
    int FDividerWidth = 2;
    bool FLockY = false;
    int FMaxY = 0;
    int FMinY = 0;
    int FYBandEnd = 51;
    int FYBandStart = 48;
    int FSplitYPercent = 0;
    int FSplitY = 50;
    bool FKeepYPercent = false;
    bool FDestroying = false;
};
