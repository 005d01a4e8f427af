// The grid's scroll bars: ranges in scrollable cells, and scroll messages that scroll by cells or
// pages or follow the thumb.
#include "platform/forms/grids.h"

#include "platform/forms/control_look.h"

void TCustomGrid::CalcNonClient(TMessage& Message)
{
    CalcBorder(Message, WindowBorderStyle(), FCtl3D);
    FBars.CalcClient(TWMNCCalcSize(Message).CalcSize_Params()->rgrc[0]);
}

void TCustomGrid::PaintNonClient(HDC DC)
{
    PaintBorder(DC, FWidth, FHeight, WindowBorderStyle(), FCtl3D);
    FBars.Paint(DC);
}

void TCustomGrid::UpdateScrollRange()
{
    const TGridCoord maxTopLeft = MaxTopLeft();
    if (FTopLeft.X > maxTopLeft.X || FTopLeft.Y > maxTopLeft.Y)
        MoveTopLeft(std::min(FTopLeft.X, maxTopLeft.X), std::min(FTopLeft.Y, maxTopLeft.Y));
    TScrollInfo horz{0, std::max(0, maxTopLeft.X - FFixedCols), VisibleColCount(),
                     FTopLeft.X - FFixedCols};
    TScrollInfo vert{0, std::max(0, maxTopLeft.Y - FFixedRows), VisibleRowCount(),
                     FTopLeft.Y - FFixedRows};
    SetScrollInfo(SB_HORZ, horz);
    SetScrollInfo(SB_VERT, vert);
}

void TCustomGrid::UpdateScrollPos()
{
    TScrollInfo horz = FBars.Info(SB_HORZ), vert = FBars.Info(SB_VERT);
    horz.Pos = FTopLeft.X - FFixedCols;
    vert.Pos = FTopLeft.Y - FFixedRows;
    SetScrollInfo(SB_HORZ, horz);
    SetScrollInfo(SB_VERT, vert);
}

void TCustomGrid::ModifyScrollBar(int ScrollBar, int ScrollCode, int Pos)
{
    const bool vertical = ScrollBar == SB_VERT;
    const int fixed = vertical ? FFixedRows : FFixedCols;
    const int start = vertical ? FTopLeft.Y : FTopLeft.X;
    const int page = std::max(1, vertical ? VisibleRowCount() : VisibleColCount());
    int target = start;
    switch (ScrollCode) {
    case SB_LINEUP:
        target = start - 1;
        break;
    case SB_LINEDOWN:
        target = start + 1;
        break;
    case SB_PAGEUP:
        target = start - page;
        break;
    case SB_PAGEDOWN:
        target = start + page;
        break;
    case SB_THUMBTRACK:
        if (!FOptions.Contains(goThumbTracking))
            return;
        target = fixed + ThumbMessagePos(ScrollBar, Pos);
        break;
    case SB_THUMBPOSITION:
        target = fixed + ThumbMessagePos(ScrollBar, Pos);
        break;
    case SB_TOP:
        target = fixed;
        break;
    case SB_BOTTOM:
        target = vertical ? FRowCount - 1 : FColCount - 1;
        break;
    default:
        return;
    }
    if (vertical)
        MoveTopLeft(FTopLeft.X, target);
    else
        MoveTopLeft(target, FTopLeft.Y);
}
