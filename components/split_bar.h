#pragma once
// TabcCustomSplitBar / TabcSplitBar: a thin bar between two windows of one parent that lays the
// three out and moves the boundary between them when dragged or moved with the keyboard.
#include "components/edge_panel.h"
#include "platform/forms/drag_feedback.h"

#include <memory>

enum TabcSplitMoveStyle {
    amsBlack,
    amsDark,
    amsMedium,
    amsMediumLight,
    amsLight,
    amsNoLine,
    amsImmediate
};
LT_REGISTER_ENUM(TabcSplitMoveStyle, amsBlack, amsDark, amsMedium, amsMediumLight, amsLight,
                 amsNoLine, amsImmediate);
enum TabcBiSplitLayout { bslVert, bslHorz };
LT_REGISTER_ENUM(TabcBiSplitLayout, bslVert, bslHorz);

// The second colour of a drag line's checkered pattern by style (clNone: solid).
TColor SplitPatternColor(TabcSplitMoveStyle Style);

class TabcCustomSplitBar : public TabcCustomEdgePanel {
    LT_DECLARE_CLASS(TabcCustomSplitBar)
public:
    explicit TabcCustomSplitBar(TComponent* AOwner);
    ~TabcCustomSplitBar() override;

    bool CanMove() const;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Dispatch(TMessage& Message) override;

    int GetPos() const;
    void SetPos(int Value);
    int GetPercent() const { return FPercent; }
    void SetPercent(int Value);
    int GetMax() const { return FMax; }
    void SetMax(int Value);
    int GetMin() const { return FMin; }
    void SetMin(int Value);
    int GetThickness() const { return FThickness; }
    void SetThickness(int Value);
    int GetKeyIncrement() const { return FKeyIncrement; }
    void SetKeyIncrement(int Value) { FKeyIncrement = std::max(0, Value); }
    TabcBiSplitLayout GetLayout() const { return FLayout; }
    void SetLayout(TabcBiSplitLayout Value);
    TWinControl* GetWindowA() const { return FWindowA; }
    void SetWindowA(TWinControl* Value);
    TWinControl* GetWindowB() const { return FWindowB; }
    void SetWindowB(TWinControl* Value);
    TCursor GetBarCursor() const { return FBarCursor; }
    void SetBarCursor(TCursor Value);
    TabcSplitMoveStyle GetSplitMoveStyle() const { return FSplitMoveStyle; }
    void SetSplitMoveStyle(TabcSplitMoveStyle Value) { FSplitMoveStyle = Value; }
    bool GetMoveImmediate() const { return FSplitMoveStyle == amsImmediate; }
    void SetMoveImmediate(bool Value);

    // Keeps a point (parent client coordinates) within Min, Max and the parent area.
    TPoint ClampSplitPosition(TPoint Point) const;
    // The parent's client area inside a panel's borders and bevels.
    TRect SplitParentArea() const;
    void ArrangeSplitWindows();
    bool Dragging() const { return FDragging; }
    // The drag line while one is shown (for tests).
    const TDragFeedback* DragLine() const { return FDragLine.get(); }

    TNotifyEvent FOnSplitMove;
    // Fired after the bar's size changed (not while it is being loaded).
    TNotifyEvent FOnResize;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;

private:
    void ApplySplitPosition(TPoint Point);
    void UpdateSplitPercent();
    void UpdateSplitCursor();
    TPoint ToParent(int X, int Y) const;
    TRect LineRect(TPoint Point) const;
    bool Vertical() const { return FLayout == bslVert; }

    TabcSplitMoveStyle FSplitMoveStyle = amsBlack;
    std::unique_ptr<TDragFeedback> FDragLine;
    TCursor FBarCursor = crDefault;
    int FKeyIncrement = 10;
    TPoint FDragPos;
    TabcBiSplitLayout FLayout = bslVert;
    bool FDragging = false;
    int FMax = 0;
    int FMin = 0;
    int FPercent = 0;
    int FThickness = 4;
    TWinControl* FWindowA = nullptr;
    TWinControl* FWindowB = nullptr;
};

class TabcSplitBar : public TabcCustomSplitBar {
    LT_DECLARE_CLASS(TabcSplitBar)
public:
    using TabcCustomSplitBar::TabcCustomSplitBar;
};
