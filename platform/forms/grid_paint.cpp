// The grid's painting: the cells in view (each prepared with the grid's font and the colour of
// its kind, then drawn by DrawCell), the grid lines, the empty area and the sizing line.
#include "platform/forms/grids.h"

#include "platform/forms/detail/fill_color.h"
#include "platform/forms/inplace_edit.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

namespace {

// Draws the grid in layers: the cells, the lines between them, the empty area past the last cell
// and, during sizing, the sizing line. Paint computes the layout once with CalcDrawInfo and uses
// it for all layers, so their edges agree. PaintCellBackground sets font and colours and fills
// each cell before DrawCell runs; the raised edge and focus frame then go over the result. Cells
// and fills outside the clip rectangle are skipped.
constexpr TColor FixedLineColor = clBlack;
constexpr TColor CellLineColor = clSilver;

bool Overlaps(int Start, int End, int ClipStart, int ClipEnd)
{
    // Ends are exclusive, so ranges that only touch do not overlap: 10 to 20 and 20 to 30 give
    // false.
    return Start < ClipEnd && End > ClipStart;
}

// Only where the painting was asked for: a repainted cell leaves the other lines alone.
void FillWith(HDC DC, const TRect& Rect, TColor Color, const TRect& Clip)
{
    if (Rect.IsEmpty() || !Overlaps(Rect.left, Rect.right, Clip.left, Clip.right) ||
        !Overlaps(Rect.top, Rect.bottom, Clip.top, Clip.bottom))
        return;
    FillWith(DC, Rect, Color);
}

} // namespace

void TCustomGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState)
{
    (void)ACol;
    (void)ARow;
    (void)ARect;
    (void)AState;
}

void TCustomGrid::PaintCellBackground(const TRect& ARect, TGridDrawState AState)
{
    TCanvas* canvas = Canvas();
    // Set for each cell, because the selected case below changes the colour of the canvas font.
    canvas->SetFont(GetFont());
    if (AState.Contains(gdFixed)) {
        canvas->GetBrush()->SetColor(FFixedColor);
    } else if (AState.Contains(gdSelected)) {
        canvas->GetBrush()->SetColor(clHighlight);
        canvas->GetFont()->SetColor(clHighlightText);
    } else {
        canvas->GetBrush()->SetColor(FColor);
    }
    canvas->FillRect(ARect);
}

void TCustomGrid::Paint()
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TCanvas* canvas = Canvas();
    const TRect clip = canvas->GetClipRect();
    const TGridRect selection = GetSelection();
    const bool active = IsActiveControl();
    const bool editorShown = FInplaceEdit && FInplaceEdit->Visible();
    const int vLine = info.Horz.EffectiveLineWidth;
    const int hLine = info.Vert.EffectiveLineWidth;

    info.Vert.ForEachVisible([&](int Row, int Top, int Bottom) {
        // Returning false ends the walk: rows come from top to bottom, so no later one can meet
        // the clip. Returning true below skips just this row.
        if (Top >= clip.bottom)
            return false;
        if (!Overlaps(Top, Bottom + hLine, clip.top, clip.bottom))
            return true;
        info.Horz.ForEachVisible([&](int Col, int Left, int Right) {
            if (Left >= clip.right)
                return false;
            if (!Overlaps(Left, Right + vLine, clip.left, clip.right))
                return true;
            const TRect r(Left, Top, Right, Bottom);
            TGridDrawState state;
            const bool current = Col == FCurrent.X && Row == FCurrent.Y;
            if (Col < FFixedCols || Row < FFixedRows) {
                state.Include(gdFixed);
            } else {
                if (current)
                    state.Include(gdFocused);
                // Without focus the selection shows only with goRowSelect or goRangeSelect. The
                // current cell itself stays plain unless goDrawFocusSelected or goRowSelect is on,
                // so a 2 by 2 selection may have three highlighted cells.
                const bool showsSelection =
                    active || FOptions.Contains(goRowSelect) || FOptions.Contains(goRangeSelect);
                if (selection.Contains(Col, Row) && showsSelection &&
                    (!current || FOptions.Contains(goDrawFocusSelected) ||
                     FOptions.Contains(goRowSelect)))
                    state.Include(gdSelected);
            }
            PaintCellBackground(r, state);
            DrawCell(Col, Row, r, state);
            if (FDefaultDrawing && state.Contains(gdFixed) && vLine > 0 && hLine > 0) {
                TRect edge = r;
                DrawEdge(canvas->GetHandle(), &edge, BDR_RAISEDINNER, BF_RECT);
            }
            // Drawn after DrawCell so that the cell's content cannot cover the frame, and left out
            // while the editor is visible.
            if (FDefaultDrawing && current && active && !editorShown &&
                !FOptions.Contains(goRowSelect) && !state.Contains(gdFixed))
                canvas->DrawFocusRect(r);
            return true;
        });
        return true;
    });

    HDC dc = canvas->GetHandle();
    // Vertical lines: the part across the fixed rows, then the part across the scrolled rows.
    if (vLine > 0) {
        // A vLine above 0 says only that one of the two options is on, so each part tests its own.
        // Across the fixed rows goFixedVertLine decides for every column; below them it decides
        // for the fixed columns and goVertLine for the others.
        info.Horz.ForEachVisible([&](int Col, int, int Right) {
            const bool fixedCol = Col < FFixedCols;
            if (FOptions.Contains(goFixedVertLine))
                FillWith(dc, TRect(Right, 0, Right + vLine, info.Vert.FixedBoundary),
                         FixedLineColor, clip);
            if (FOptions.Contains(fixedCol ? goFixedVertLine : goVertLine))
                FillWith(
                    dc,
                    TRect(Right, info.Vert.FixedBoundary, Right + vLine, info.Vert.GridBoundary),
                    fixedCol ? FixedLineColor : CellLineColor, clip);
            return true;
        });
    }
    if (hLine > 0) {
        info.Vert.ForEachVisible([&](int Row, int, int Bottom) {
            const bool fixedRow = Row < FFixedRows;
            if (FOptions.Contains(goFixedHorzLine))
                FillWith(dc, TRect(0, Bottom, info.Horz.FixedBoundary, Bottom + hLine),
                         FixedLineColor, clip);
            if (FOptions.Contains(fixedRow ? goFixedHorzLine : goHorzLine))
                FillWith(
                    dc,
                    TRect(info.Horz.FixedBoundary, Bottom, info.Horz.GridBoundary, Bottom + hLine),
                    fixedRow ? FixedLineColor : CellLineColor, clip);
            return true;
        });
    }
    // The area past the last cells.
    FillWith(dc, TRect(info.Horz.GridBoundary, 0, ClientWidth(), ClientHeight()), FColor, clip);
    // Stops at the horizontal GridBoundary, because the strip filled just before already covers
    // the corner.
    FillWith(dc, TRect(0, info.Vert.GridBoundary, info.Horz.GridBoundary, ClientHeight()), FColor,
             clip);

    // Comes last, since it inverts what is already on the canvas.
    if (FGridState == gsColSizing || FGridState == gsRowSizing)
        DrawSizingLine(info);
}

void TCustomGrid::DrawSizingLine(const TGridDrawInfo& DrawInfo)
{
    HDC dc = Canvas()->GetHandle();
    // DSTINVERT flips the pixels, so the line shows on light and dark cells alike. Nothing here
    // flips them back; MouseMove and MouseUp repaint the grid instead.
    if (FGridState == gsColSizing)
        PatBlt(dc, FSizingPos, 0, 1, DrawInfo.Vert.GridBoundary, DSTINVERT);
    else
        PatBlt(dc, 0, FSizingPos, DrawInfo.Horz.GridBoundary, 1, DSTINVERT);
}
