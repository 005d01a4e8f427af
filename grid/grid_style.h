#pragma once
// The colour style that every grid of the program shares: the colours of highlighted cells
// (selected, current, focused), with the highlight blended into the cell's own background on
// displays of more than 256 colours. It follows system colour changes through a window of its
// own that hears WM_SYSCOLORCHANGE.
#include "platform/forms/grids.h"
#include "platform/rtl/list.h"
#include "platform/rtl/persistent.h"
#include "platform/winapi/messages.h"

class TCustomDBGridEh;
class TFont;

class TDBGridEhStyle : public TPersistent {
    LT_DECLARE_CLASS(TDBGridEhStyle)
public:
    TDBGridEhStyle();
    ~TDBGridEhStyle() override;
    TDBGridEhStyle(const TDBGridEhStyle&) = delete;
    TDBGridEhStyle& operator=(const TDBGridEhStyle&) = delete;

    void AddGrid(TCustomDBGridEh* Grid);
    bool IsGridRegistered(TCustomDBGridEh* Grid) const;
    void RemoveGrid(TCustomDBGridEh* Grid);
    int GridCount() const { return FGrids.Count(); }

    bool GetBlendSelection() const { return FBlendSelection; }
    // NUMCOLORS of the screen: -1 for more than 256 colours, the only case that blends.
    int GetScreenColorCount() const { return FScreenColorCount; }
    HWND GetNotifyWindow() const { return FNotifyWindow; }

    // Color with Tint blended in half, lightened, and with Contrast pushed away from mid-grey.
    static TColor MixColors(TColor Color, TColor Tint, bool Contrast);

    // The colours of a data cell that the grid shows selected or current; false when the cell is
    // not highlighted and its colours stay as they are.
    virtual bool GetDataCellColors(TCustomDBGridEh* Grid, int ACol, int ARow, int DataCol,
                                   int DataRow, TGridDrawState& State, bool CellIsSelected,
                                   TFont* AFont, TColor& Background);
    // The colours of a highlighted fixed cell (indicator, title, filter and footer cells); false
    // when the cell is not highlighted. AreaCol is 0 for the indicator column, 1 for a data
    // column; AreaRow 0 title, 1 filter, 2 data, 3 the row after the data, 4 footer.
    virtual bool GetFixedCellColors(TCustomDBGridEh* Grid, int ACol, int ARow, int AreaCol,
                                    int AreaRow, TGridDrawState State, bool Highlighted,
                                    TFont* AFont, TColor& Background);
    virtual void NotifyWindowProc(TMessage& Message);
    virtual void RefreshColorDepth();

protected:
    bool Blends() const { return FScreenColorCount == -1; }
    // The nearest colour that the grid's canvas shows solid.
    static TColor NearestSolid(TCustomDBGridEh* Grid, TColor Color);

    TTypedList<TCustomDBGridEh> FGrids;
    bool FBlendSelection = true;
    int FScreenColorCount = 0;
    HWND FNotifyWindow = nullptr;
};

// The style shared by every grid; nullptr outside the grid unit's life.
TDBGridEhStyle* GlobalGridStyle();
void SetGlobalGridStyle(TDBGridEhStyle* Style);
