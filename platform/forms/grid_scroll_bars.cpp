// The grid's scroll bars: ranges in scrollable cells, and scroll messages that scroll by cells or
// pages or follow the thumb.
#include "platform/forms/grids.h"

#include "platform/forms/control_look.h"

// Keeps the scroll bars in step with the cells and turns scroll messages into a new top-left cell.
// UpdateScrollRange first settles which bars show, then pulls back a top-left cell that lies too
// far, then hands range, page and position to FBars. ModifyScrollBar goes the other way, from a
// scroll code to MoveTopLeft. Bar positions count scrollable cells from 0, while FTopLeft counts
// all cells, so the fixed count is subtracted on the way out and added on the way in.
void TCustomGrid::CalcNonClient(TMessage& Message)
{
    CalcBorder(Message, WindowBorderStyle(), FCtl3D);
    // The border has already been taken off the rectangle here, so the bars take their room from
    // inside it.
    FBars.CalcClient(TWMNCCalcSize(Message).CalcSize_Params()->rgrc[0]);
}

void TCustomGrid::PaintNonClient(HDC DC)
{
    PaintBorder(DC, FWidth, FHeight, WindowBorderStyle(), FCtl3D);
    FBars.Paint(DC);
}

// A bar shows when the grid's ScrollBars allow it and there is something to scroll. A shown bar
// takes room from the other axis, so the choice is made again until it holds.
TScrollStyle TCustomGrid::ShownScrollBars()
{
    const bool horzAllowed = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    const bool vertAllowed = FScrollBars == ssVertical || FScrollBars == ssBoth;
    const int border = 2 * BorderWidth(WindowBorderStyle(), FCtl3D);
    bool horz = false, vert = false;
    // The first pass assumes no bars. If it finds only the horizontal one needed, the second
    // measures with less height and may add the vertical one, and the third measures with less
    // width as well.
    for (int pass = 0; pass < 3; ++pass) {
        TGridDrawInfo info;
        CalcDrawInfoXY(info, FWidth - border - (vert ? GetSystemMetrics(SM_CXVSCROLL) : 0),
                       FHeight - border - (horz ? GetSystemMetrics(SM_CYHSCROLL) : 0));
        const TGridCoord maxTopLeft = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, info);
        // The first scrollable cell has the index FFixedCols, so a larger maximum means that the
        // last column is not wholly in view from the start.
        const bool needHorz = horzAllowed && maxTopLeft.X > FFixedCols;
        const bool needVert = vertAllowed && maxTopLeft.Y > FFixedRows;
        if (needHorz == horz && needVert == vert)
            break;
        horz = needHorz;
        vert = needVert;
    }
    return horz ? (vert ? ssBoth : ssHorizontal) : (vert ? ssVertical : ssNone);
}

void TCustomGrid::UpdateScrollRange()
{
    // The bars are settled before the maximum is asked for, because a bar that comes or goes
    // changes the client area. The frame is recalculated only on a real change.
    if (const TScrollStyle shown = ShownScrollBars(); shown != FBars.Style()) {
        FBars.SetStyle(shown);
        FrameChanged();
    }
    const TGridCoord maxTopLeft = MaxTopLeft();
    // Each axis is limited by itself, so an axis still within its maximum keeps its place.
    if (FTopLeft.X > maxTopLeft.X || FTopLeft.Y > maxTopLeft.Y)
        MoveTopLeft(std::min(FTopLeft.X, maxTopLeft.X), std::min(FTopLeft.Y, maxTopLeft.Y));
    // With 1 fixed column and a maximum left column of 6, the range is 0 to 5, and left column 6
    // gives position 5. The maximum is held at 0 when nothing scrolls.
    TScrollInfo horz{0, std::max(0, maxTopLeft.X - FFixedCols), VisibleColCount(),
                     FTopLeft.X - FFixedCols};
    TScrollInfo vert{0, std::max(0, maxTopLeft.Y - FFixedRows), VisibleRowCount(),
                     FTopLeft.Y - FFixedRows};
    SetScrollInfo(SB_HORZ, horz);
    SetScrollInfo(SB_VERT, vert);
}

void TCustomGrid::UpdateScrollPos()
{
    // The stored info is read back so that range and page stay as they were and only the position
    // changes.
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
    // At least 1, so that paging still moves when no scrollable cell is wholly in view.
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
        // Without goThumbTracking the cells stay put during the drag and move on SB_THUMBPOSITION.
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
