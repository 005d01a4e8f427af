#pragma once
// TabcCustomEdgePanel: a panel whose bevels can be drawn on chosen edges only.
#include "platform/forms/panels.h"

class TabcCustomEdgePanel : public TCustomPanel {
    LT_DECLARE_CLASS(TabcCustomEdgePanel)
public:
    explicit TabcCustomEdgePanel(TComponent* AOwner);

    // Edge bits: 1 left, 2 top, 4 right, 8 bottom.
    int GetBevelEdges() const { return FBevelEdges; }
    void SetBevelEdges(int Value);

protected:
    void Paint() override;

private:
    void PaintBevel(TRect& Rect, TPanelBevel Bevel);

    int FBevelEdges = 15;
};
