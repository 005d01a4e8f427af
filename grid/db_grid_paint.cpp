// The grid's painting: the grid lines region by region, then every cell in view through DrawCell
// (indicator, titles with sort markers, data cells with text, images, check boxes and edit
// buttons, the spacer row and the footer rows), the colours of fixed, data and selected cells,
// 3D frames, focus rectangles and the incremental search overlay.
#include "grid/db_grid.h"

#include "editors/button_face_paint.h"
#include "editors/edit_button.h"
#include "editors/edit_button_control.h"
#include "grid/cell_writers.h"
#include "grid/columns/column_title.h"
#include "grid/columns/head_tree_node.h"
#include "grid/grid_data_link.h"
#include "grid/grid_style.h"
#include "grid/grid_unit.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/dataset.h"
#include "platform/forms/canvas.h"
#include "platform/forms/form.h"
#include "platform/forms/image_list.h"
#include "platform/rtl/exceptions.h"

namespace {

// The kinds of GetCellType: the low byte tells the column, the high byte the row.
constexpr int ctIndicatorCol = 0;
constexpr int ctDataCol = 1;
constexpr int ctTitleRow = 0;
constexpr int ctDataRow = 2;
constexpr int ctSpacerRow = 3;
constexpr int ctFooterRow = 4;

int ColumnKindOf(WORD CellType)
{
    return CellType & 0xFF;
}

int RowKindOf(WORD CellType)
{
    return CellType >> 8;
}

constexpr TColor SearchColor = TColor(0x00FFFF);
constexpr TColor SelectedFixedColor = TColor(0x404040);

// Leaves the canvas brush at Color, so later code that needs another brush colour has to set it
// again. An empty rectangle returns before the brush is touched, which lets callers pass
// zero-width lines or areas beyond the client edge without testing them first.
void FillWith(TCanvas* Canvas, const TRect& Rect, TColor Color)
{
    if (Rect.IsEmpty())
        return;
    Canvas->GetBrush()->SetColor(Color);
    Canvas->FillRect(Rect);
}

// The cells of one axis in view from First to Last: index, start and end pixel.
struct TVisibleCell {
    int Index;
    int Start;
    int End;
};

// First and Last are both inclusive. A range with Last below First, such as 0 to -1 for a grid
// without fixed rows, gives an empty vector because index 0 already exceeds Last.
std::vector<TVisibleCell> VisibleCells(const TGridAxisDrawInfo& Axis, int First, int Last)
{
    std::vector<TVisibleCell> cells;
    Axis.ForEachVisible([&](int Index, int Start, int End) {
        // Returning false ends the walk, so this shortcut relies on the indices arriving in rising
        // order.
        if (Index > Last)
            return false;
        if (Index >= First)
            cells.push_back({Index, Start, End});
        return true;
    });
    return cells;
}

// One region of grid lines: its cells, which line kinds are on, its colours.
struct TLineRegion {
    // Columns and rows are raw grid indices, indicator and titles included, and both ends belong
    // to the region.
    int FirstCol;
    int LastCol;
    int FirstRow;
    int LastRow;
    bool VertLines;
    bool HorzLines;
    TColor Background;
    TColor Line;
    // Set for the frozen columns, so that the line at their right edge keeps the colour an earlier
    // region gave it.
    bool SkipLastVertLine = false;
};

// Lines land after each cell of the region; a kind that is off is drawn in the background, and
// the kind that is on comes last.
void PaintLineRegion(TCanvas* Canvas, const TGridDrawInfo& Info, const TLineRegion& Region)
{
    const auto cols = VisibleCells(Info.Horz, Region.FirstCol, Region.LastCol);
    const auto rows = VisibleCells(Info.Vert, Region.FirstRow, Region.LastRow);
    // Without a visible column or row there are no edges to measure, and front() and back() on an
    // empty vector would be undefined.
    if (cols.empty() || rows.empty())
        return;
    // A width of 0 makes the rectangles of that line kind empty, so FillWith skips them.
    const int vLine = Info.Horz.EffectiveLineWidth;
    const int hLine = Info.Vert.EffectiveLineWidth;
    const int left = cols.front().Start;
    // The region reaches past its last cell by one line width, so horizontal lines also cover the
    // corner below the last vertical line.
    const int right = cols.back().End + vLine;
    const int top = rows.front().Start;
    const int bottom = rows.back().End + hLine;
    auto vertical = [&](TColor Color) {
        for (size_t i = 0; i < cols.size(); ++i)
            if (!(Region.SkipLastVertLine && i + 1 == cols.size()))
                FillWith(Canvas, TRect(cols[i].End, top, cols[i].End + vLine, bottom), Color);
    };
    auto horizontal = [&](TColor Color) {
        for (const TVisibleCell& row : rows)
            FillWith(Canvas, TRect(left, row.End, right, row.End + hLine), Color);
    };
    // The order decides who owns the crossings. With vertical lines off and horizontal ones on,
    // background verticals painted last would cut a gap into each horizontal line at every column
    // edge; painted first, they are covered again.
    if (Region.VertLines) {
        horizontal(Region.HorzLines ? Region.Line : Region.Background);
        vertical(Region.Line);
    } else {
        vertical(Region.Background);
        horizontal(Region.HorzLines ? Region.Line : Region.Background);
    }
}

int FaceOfButtonKind(TEditButtonKindEh Kind)
{
    switch (Kind) {
    case ebkEllipsis:
        return FaceEllipsis;
    case ebkUpDown:
        return FaceUpDown;
    default:
        return FaceDropDown;
    }
}

} // namespace

// Everything DrawCell and its parts know about the cell being drawn.
struct TCustomDBGridEh::TCellPaint {
    // Raw grid indices; DataCol and DataRow below are the same position less the indicator and
    // title offsets.
    int ACol = 0;
    int ARow = 0;
    // The full cell, except under a multi-line title, where its top is lowered to leave room for
    // the group captions.
    TRect Outer;
    // The cell less its 3D frame.
    TRect Rect;
    // Starts as the state PaintCells found; for data cells it is replaced by the state the
    // parameter handlers and selection rules leave, and the focus rectangle and search overlay
    // read that later value.
    TGridDrawState State;
    bool Frame = false;
    int Margin = 2;
    WORD CellType = 0;
    int AreaCol = 0;
    // Counts within the row kind: from 0 in titles and data, but from 1 in the footer, since the
    // spacer row counts as 0.
    int AreaRow = 0;
    int DataCol = 0;
    // Negative in the title rows, which is how DrawCell tells them from the rows below.
    int DataRow = 0;
    // Holds the result of GetFixedCellParams; sort numbers and group captions take their colours
    // from it.
    bool Highlighted = false;
    // Sinks the 3D frame and shifts the title's contents while its button is down.
    bool Pressed = false;
};

// ---- cell kinds, selection and colours

WORD TCustomDBGridEh::GetCellType(int ACol, int ARow, int& AreaCol, int& AreaRow) const
{
    // Sorts a raw cell into a column kind and a row kind, and gives its position inside that area.
    // AreaCol is negative for indicator columns. AreaRow is left unset when the row fits no kind,
    // but then the method throws.
    const int colKind = ACol < FIndicatorOffset ? ctIndicatorCol : ctDataCol;
    AreaCol = ACol - FIndicatorOffset;
    const int rowCount = GetRowCount();
    // With 10 rows and 2 footers the spacer is row 7 and the footers are rows 8 and 9. Without
    // footers the value becomes 11, past the last row 9, so no row of the grid is taken for a
    // spacer.
    const int spacerRow = FFooterRowCount > 0 ? rowCount - FFooterRowCount - 1 : rowCount + 1;
    int rowKind = -1;
    if (ARow >= 0 && ARow < FTitleOffset) {
        rowKind = ctTitleRow;
        AreaRow = ARow;
    } else if (ARow >= FTitleOffset && ARow < spacerRow) {
        rowKind = ctDataRow;
        AreaRow = ARow - FTitleOffset;
    } else if (ARow == spacerRow) {
        rowKind = ctSpacerRow;
        AreaRow = 0;
    } else if (FFooterRowCount > 0 && ARow > spacerRow && ARow < rowCount) {
        rowKind = ctFooterRow;
        AreaRow = ARow - spacerRow;
    }
    // Reached for a negative row or one beyond the grid, so callers must pass a row that exists.
    if (rowKind < 0)
        throw Exception(QStringLiteral("Algorithm error in TCustomDBGridEh.GetCellType"));
    // A footer cell in a data column gives 1 | (4 << 8) = 0x0401; ColumnKindOf and RowKindOf split
    // it again.
    return WORD(colKind | (rowKind << 8));
}

// Bookmark matters for data rows; titles, spacer and footers are passed an empty one by their
// callers. DataCol is the column less the indicator offset, so it is negative for indicator cells.
bool TCustomDBGridEh::IsCellSelected(int ACol, int ARow, const TBookmark& Bookmark,
                                     int DataCol) const
{
    const TDBGridEhSelectionType kind = FSelection->GetKind();
    if (kind == gstAll)
        return true;
    int areaCol = 0;
    int areaRow = 0;
    const bool dataRow = RowKindOf(GetCellType(ACol, ARow, areaCol, areaRow)) == ctDataRow;
    // An indicator cell counts as selected when whole records are selected, not for a selection of
    // columns or of a cell block. The empty-bookmark test comes first so that a row without a
    // record is not looked up.
    if (ACol < FIndicatorOffset)
        return dataRow && kind == gstRecordBookmarks && !Bookmark.isEmpty() &&
               FSelection->IsCellSelected(DataCol, Bookmark);
    // Titles, spacer and footers belong to no record, so apart from a full selection they follow
    // column selection alone.
    if (!dataRow)
        return kind == gstColumns && FSelection->IsCellSelected(DataCol, TBookmark());
    return FSelection->IsCellSelected(DataCol, Bookmark);
}

bool TCustomDBGridEh::GridIsActiveControl() const
{
    // Inside a form this asks which control the form holds as active, not who has the keyboard, so
    // the two answers can differ. DrawDataRowCell therefore also tests Focused() before drawing a
    // focus rectangle.
    if (TCustomForm* form = GetParentForm(this))
        return form->GetActiveControl() == this;
    return Focused();
}

bool TCustomDBGridEh::GetFixedCellParams(int ACol, int ARow, TFont* AFont, TColor& Background,
                                         bool Highlight, TGridDrawState State, WORD CellType,
                                         int AreaCol, int AreaRow)
{
    (void)AreaCol;
    (void)AreaRow;
    const int colKind = ColumnKindOf(CellType);
    const int rowKind = RowKindOf(CellType);
    // A style takes over completely and is asked even when Highlight is false, so it may colour
    // unselected cells too.
    if (FStyle)
        return FStyle->GetFixedCellColors(this, ACol, ARow, colKind, rowKind, State, Highlight,
                                          AFont, Background);
    if (!Highlight)
        return false;
    // Indicator cells outside the spacer row, and titles, turn dark with white text whatever the
    // focus. The others, such as a footer under a selected column, use the system highlight while
    // the grid or its editor has focus and the button face otherwise.
    const bool darkCell = (colKind == ctIndicatorCol && rowKind != ctSpacerRow) ||
                          (colKind == ctDataCol && rowKind <= 1);
    if (darkCell) {
        Background = SelectedFixedColor;
        AFont->SetColor(clWhite);
    } else if (GridOrEditorFocused()) {
        Background = clHighlight;
        AFont->SetColor(clHighlightText);
    } else {
        Background = clBtnFace;
    }
    return true;
}

bool TCustomDBGridEh::GetDataCellParams(int DataCol, int DataRow, TFont* AFont, TColor& Background,
                                        TGridDrawState& State, const QString& Text)
{
    (void)Text;
    // The raw position comes from FCellParams, not from the arguments, so the caller must have
    // stored Col and Row there for this very cell.
    const int aCol = FCellParams.Col;
    const int aRow = FCellParams.Row;
    // The bookmark is read from the dataset as it stands, so the active record has to be the row
    // being drawn; DrawDataRowCell sets that up. The earlier tests keep an inactive link from
    // being asked for one.
    const bool selected =
        FOptions.Contains(dgMultiSelect) && FDataLink->GetActive() &&
        IsCellSelected(aCol, aRow, FDataLink->GetDataSet()->GetBookmark(), DataCol);
    if (FStyle)
        return FStyle->GetDataCellColors(this, aCol, aRow, DataCol, DataRow, State, selected, AFont,
                                         Background);
    const bool rowSelect = FOptions.Contains(dgRowSelect);
    const bool alwaysShow = FOptions.Contains(dgAlwaysShowSelection);
    const bool currentRow = aRow == GetRow();
    bool emphasis = false;
    bool highlight = selected;
    if (!selected) {
        emphasis = Focused() && FOptionsEh.Contains(dghHighlightFocus);
        // Row highlighting extends the emphasis to the other cells of the current row, as long as
        // nothing is selected. The current column is left out because its cell already follows the
        // normal path through gdSelected.
        if (FOptionsEh.Contains(dghRowHighlight) && currentRow && FSelection->GetKind() == gstNon &&
            DataCol != CurrentDataColumn()) {
            emphasis = true;
            State.Include(gdSelected);
        }
        // A cell that is not multi-selected needs two things: to be the selected cell or in the
        // current row under dgRowSelect, and to have a reason to show it. While the layout is
        // locked, only row selection still shows.
        highlight = (State.Contains(gdSelected) || (currentRow && rowSelect)) &&
                    (alwaysShow || emphasis) && (FLayoutLock == 0 || rowSelect);
    }
    if (!highlight)
        return false;
    if (GridOrEditorFocused()) {
        Background = clHighlight;
        AFont->SetColor(clHighlightText);
    } else if (currentRow && (aCol == GetCol() || rowSelect) && (alwaysShow || emphasis)) {
        // Without focus, the current cell or row gets the darker shadow colour, which sets it
        // apart from other selected cells in the button face colour.
        Background = clBtnShadow;
        AFont->SetColor(clHighlightText);
    } else {
        Background = clBtnFace;
    }
    return true;
}

bool TCustomDBGridEh::CellHas3DFrame(int ACol, int ARow, TGridDrawState State,
                                     const TRect& Rect) const
{
    (void)Rect;
    const int c = ACol - FIndicatorOffset;
    const int r = ARow - FTitleOffset;
    // A filter cell is an edit field, flat like its editor.
    if (FSTFilter->GetVisible() && IsFilterRow(ARow) && ColumnHasFilter(c))
        return false;
    // Works out the rows relative to the first data row. With 10 rows, 2 footers and 1 title row,
    // last is 7: r = 6 is the spacer and r = 7 and 8 are the footers, matching raw rows 7 to 9 in
    // GetCellType.
    const int footers = FFooterRowCount;
    const int last = GetRowCount() - footers - FTitleOffset;
    const bool fixed = State.Contains(gdFixed);
    const bool spacerRow = footers > 0 && r == last - 1;
    const bool footerRow = footers > 0 && r > last - 1;
    // The terms are alternatives, in order: indicator and title cells outside the spacer, footer
    // rows, scrolling cells above the footers, the indicator cell of the spacer (which also needs
    // data or frozen frames), and frozen data columns.
    return (fixed && FOptionsEh.Contains(dghFixed3D) && !spacerRow && (c < 0 || r < 0)) ||
           (FOptionsEh.Contains(dghFooter3D) && footerRow) ||
           (FOptionsEh.Contains(dghData3D) && !fixed && !footerRow) ||
           (FOptionsEh.Contains(dghFixed3D) &&
            (FOptionsEh.Contains(dghData3D) || FOptionsEh.Contains(dghFrozen3D)) && c < 0 &&
            spacerRow) ||
           (FOptionsEh.Contains(dghFrozen3D) && fixed && c >= 0 && r >= 0);
}

bool TCustomDBGridEh::FocusRectWanted() const
{
    // This rectangle surrounds the whole selected row, so it needs dgRowSelect; the single-cell
    // rectangle in DrawDataRowCell requires that option to be off, and the two do not meet.
    return !GetComponentState().Contains(csDesigning) && FOptions.Contains(dgRowSelect) &&
           GetDefaultDrawing() && Focused();
}

bool TCustomDBGridEh::TitleButtonDown(int ACol) const
{
    // Compares raw grid columns, so ACol must still include the indicator offset.
    return FTitlePressed && FTrackedTitleCol == ACol;
}

// ---- event dispatch

void TCustomDBGridEh::GetCellParams(TColumnEh* Column, TFont* AFont, TColor& Background,
                                    TGridDrawState State)
{
    // The handler can change the font through the pointer and the background through the
    // reference; State is a copy, so changes to it are lost.
    if (FOnGetCellParams)
        FOnGetCellParams(this, Column, AFont, Background, State);
}

void TCustomDBGridEh::GetFooterParams(int DataCol, int Row, TColumnEh* Column, TFont* AFont,
                                      TColor& Background, TAlignment& Alignment,
                                      TGridDrawState State, QString& Text)
{
    // Background, alignment and text go by reference, so what the handler leaves in them is what
    // DrawFooterRowCell paints.
    if (FOnGetFooterParams)
        FOnGetFooterParams(this, DataCol, Row, Column, AFont, Background, Alignment, State, Text);
}

void TCustomDBGridEh::DrawColumnCell(const TRect& Rect, int DataCol, TColumnEh* Column,
                                     TGridDrawState State)
{
    if (FOnDrawColumnCell)
        FOnDrawColumnCell(this, Rect, DataCol, Column, State);
}

void TCustomDBGridEh::DrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State)
{
    if (FOnDrawDataCell)
        FOnDrawDataCell(this, Rect, Field, State);
}

void TCustomDBGridEh::DrawFooterCell(int DataCol, int Row, TColumnEh* Column, const TRect& Rect,
                                     TGridDrawState State)
{
    if (FOnDrawFooterCell)
        FOnDrawFooterCell(this, DataCol, Row, Column, Rect, State);
}

// ---- the whole grid

void TCustomDBGridEh::Paint()
{
    // Nothing is painted while a layout is running.
    if (FLayoutRunning)
        return;
    // Several leaf titles share one group caption. Drawn makes the first leaf painted draw it and
    // the rest skip it, so the flags must be cleared before each pass or the captions would be
    // missing from the next one.
    if (FUseMultiTitle)
        FTitleTree->ForEachNode([](TCustomDBGridEh*, THeadTreeNode* Node) { Node->Drawn = false; },
                                this);
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // Lines come before cells because a group caption spans several columns and has to cover the
    // vertical lines between them.
    if (info.Horz.EffectiveLineWidth > 0 || info.Vert.EffectiveLineWidth > 0)
        PaintLines(info);
    PaintCells(info);
    TCanvas* canvas = Canvas();
    // The area right of the last column is filled over the full height, the area below the last
    // row just up to that column, so the corner is filled once. If the grid reaches past the
    // client area the rectangles are empty and nothing happens.
    FillWith(canvas, TRect(info.Horz.GridBoundary, 0, ClientWidth(), ClientHeight()), GetColor());
    FillWith(canvas, TRect(0, info.Vert.GridBoundary, info.Horz.GridBoundary, ClientHeight()),
             GetColor());
    if (FocusRectWanted()) {
        const TGridRect selection = GetSelection();
        // Pulls the left edge back over the frozen columns without entering the indicator. With an
        // offset of 1, 2 frozen columns and a selection starting at column 3, the rectangle starts
        // at column 1.
        const int left = std::max(FIndicatorOffset, selection.Left - FFrozenCols);
        canvas->GetFont()->SetColor(clWindowText);
        canvas->GetBrush()->SetColor(clWindow);
        canvas->DrawFocusRect(BoxRect(left, selection.Top, selection.Right, selection.Bottom));
    }
}

void TCustomDBGridEh::PaintLines(const TGridDrawInfo& Info)
{
    // Reads the base class's options, since the goXxx line flags live there and not in the grid's
    // own FOptions.
    const TGridOptions base = TCustomGrid::GetOptions();
    const TColor fixedLine = FFlat ? clGray : clBlack;
    // Silver lines would vanish on a silver grid, so gray takes their place there.
    const TColor dataLine = GetColor() == clSilver ? clGray : clSilver;
    const int lastCol = GetColCount() - 1;
    const int lastRow = GetRowCount() - 1;
    const bool fixedV = base.Contains(goFixedVertLine);
    const bool fixedH = base.Contains(goFixedHorzLine);
    const bool dataV = base.Contains(goVertLine);
    const bool dataH = base.Contains(goHorzLine);
    const int footerTop = GetRowCount() - FFooterRowCount;
    // Footers with 3D frames or a button-face colour are ruled like fixed cells; otherwise they
    // stay part of the body and the body region runs down to the last row.
    const bool footerBand =
        FFooterRowCount > 0 && (FOptionsEh.Contains(dghFooter3D) || FFooterColor == clBtnFace);
    const int bodyLastRow = footerBand ? footerTop - 1 : lastRow;
    TCanvas* canvas = Canvas();
    const TColor fixedColor = GetFixedColor();

    // Later regions repaint parts of earlier ones, so the order of these calls matters: fixed
    // rows, fixed columns, then the frozen columns over the fixed ones, the body and finally the
    // footer band.
    PaintLineRegion(canvas, Info,
                    {0, lastCol, 0, GetFixedRows() - 1, fixedV, fixedH, fixedColor, fixedLine});
    PaintLineRegion(
        canvas, Info,
        {0, GetFixedCols() - 1, GetFixedRows(), lastRow, fixedV, fixedH, fixedColor, fixedLine});
    // Flat frozen columns should look like data, so their lines are repainted in data colours over
    // the fixed-column pass. The last vertical line is skipped and keeps the fixed colour as the
    // border to the scrolling columns.
    if (FFrozenCols > 0 && !FOptionsEh.Contains(dghFrozen3D)) {
        const int frozenLastRow = FFooterRowCount > 0 ? footerTop - 1 : lastRow;
        PaintLineRegion(canvas, Info,
                        {FIndicatorOffset, GetFixedCols() - 1, GetFixedRows(), frozenLastRow,
                         fixedV, fixedH, GetColor(), dataLine, true});
    }
    PaintLineRegion(
        canvas, Info,
        {GetFixedCols(), lastCol, GetFixedRows(), bodyLastRow, dataV, dataH, GetColor(), dataLine});
    if (!footerBand)
        return;
    PaintLineRegion(
        canvas, Info,
        {FIndicatorOffset, lastCol, footerTop, lastRow, dataV, dataH, fixedColor, fixedLine});
    const int hLine = Info.Vert.EffectiveLineWidth;
    // The line above the band ends the spacer row and was painted in the data colour by the body
    // pass. It is recoloured here: with the band starting at 100 and a line width of 1, pixels 99
    // to 100 are filled.
    const int bandTop = Info.Vert.CellStart(footerTop);
    const int left = Info.Horz.CellStart(FIndicatorOffset);
    // The position tests leave the line out when its rectangle would begin at a negative
    // coordinate.
    if (dataH && hLine > 0 && bandTop >= hLine && left >= 0)
        FillWith(canvas, TRect(left, bandTop - hLine, Info.Horz.GridBoundary, bandTop), fixedLine);
}

bool TCustomDBGridEh::IsFocusedCell(int ACol, int ARow) const
{
    return ACol == GetCol() && ARow == GetRow() && GridIsActiveControl();
}

void TCustomDBGridEh::PaintCells(const TGridDrawInfo& Info)
{
    const TRect clip = Canvas()->GetClipRect();
    const TGridRect selection = GetSelection();
    // Walks rows, then columns, and skips cells outside the clip rectangle. Returning false ends a
    // walk once the cells start beyond the clip; returning true passes over those that end before
    // it.
    Info.Vert.ForEachVisible([&](int Row, int Top, int Bottom) {
        if (Top >= clip.bottom)
            return false;
        if (Bottom < clip.top)
            return true;
        Info.Horz.ForEachVisible([&](int Col, int Left, int Right) {
            if (Left >= clip.right)
                return false;
            if (Right < clip.left)
                return true;
            TGridDrawState state;
            // Frozen columns count as fixed here although they show data, which is why
            // CellHas3DFrame has a separate rule for them.
            if (Col < GetFixedCols() || Row < GetFixedRows())
                state.Include(gdFixed);
            if (IsFocusedCell(Col, Row))
                state.Include(gdFocused);
            if (selection.Contains(Col, Row))
                state.Include(gdSelected);
            DrawCell(Col, Row, TRect(Left, Top, Right, Bottom), state);
            return true;
        });
        return true;
    });
}

// ---- one cell

void TCustomDBGridEh::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState)
{
    // Stored before the early returns, since GetDataCellParams and the event handlers rely on the
    // position of the cell being drawn.
    FCellParams.Col = ACol;
    FCellParams.Row = ARow;
    if (ARect.IsEmpty())
        return;
    TCanvas* canvas = Canvas();
    // While the component is loading, a plain fill replaces the cell, so no column or dataset is
    // asked for anything.
    if (GetComponentState().Contains(csLoading))
        return FillWith(canvas, ARect, GetColor());
    TCellPaint cell;
    cell.ACol = ACol;
    cell.ARow = ARow;
    cell.Outer = ARect;
    cell.State = AState;
    cell.Frame = CellHas3DFrame(ACol, ARow, AState, ARect);
    // Null unless this is the top row of a data column under multi-line titles; below, a non-null
    // node also means that group captions may need drawing.
    THeadTreeNode* titleNode = MultiTitleNodeAt(ACol, ARow);
    // The column's own caption takes the lowest band, the group captions the bands above.
    if (titleNode)
        cell.Outer.top = std::max(ARect.top, ARect.bottom - titleNode->Height);
    const TRect& outer = cell.Outer;
    cell.Rect = cell.Frame ? TRect(outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1)
                           : outer;
    // The frame already takes one pixel on each side, so a framed cell uses a small fixed margin.
    cell.Margin = cell.Frame ? 1 : FTextInset / 2;
    cell.CellType = GetCellType(ACol, ARow, cell.AreaCol, cell.AreaRow);
    cell.DataCol = ACol - FIndicatorOffset;
    cell.DataRow = ARow - FTitleOffset;
    canvas->SetFont(GetFont());

    // Indicator columns come first, then columns past the end of the list, so Items() is reached
    // with a valid index. The second case arises when the grid has more columns than FColumns
    // holds.
    if (cell.DataCol < 0) {
        DrawIndicatorCell(cell);
    } else if (cell.DataCol >= FColumns->Count()) {
        FillWith(canvas, ARect, GetColor());
    } else {
        TColumnEh* column = FColumns->Items(cell.DataCol);
        if (cell.DataRow < 0) {
            canvas->SetFont(column->GetTitle()->GetFont());
            canvas->GetBrush()->SetColor(column->GetTitle()->GetColor());
            // Just the top row carries captions; other rows above the data, such as a filter row,
            // go through PaintFixedCellBackground.
            if (ARow == 0 && FOptions.Contains(dgTitles))
                DrawTitleCell(cell, column);
            else
                PaintFixedCellBackground(ACol, ARow, cell.Highlighted, AState, cell.Rect,
                                         cell.CellType, cell.AreaCol, cell.AreaRow);
        } else {
            canvas->SetFont(column->GetFont());
            canvas->GetBrush()->SetColor(column->GetColor());
            DrawDataRowCell(cell, column);
        }
    }
    // Drawn after the contents because the edit buttons may reach over the frame's edge, and
    // Pressed is known only once the title has been handled.
    if (cell.Frame)
        DrawCellFrame3D(canvas, cell.Outer, true, true, cell.Pressed, false);
    // Comes last because the groups take over Highlighted and the brush colour from the finished
    // leaf title.
    if (titleNode)
        DrawTitleGroups(cell, titleNode);
}

THeadTreeNode* TCustomDBGridEh::MultiTitleNodeAt(int ACol, int ARow) const
{
    // Rejects indicator columns, rows other than the first and columns without a node, so callers
    // can index nothing out of range and simply test for null.
    const int dataCol = RawToDataColumn(ACol);
    if (!FUseMultiTitle || ARow != 0 || !FOptions.Contains(dgTitles) || dataCol < 0 ||
        dataCol >= int(FTitleNodes.size()))
        return nullptr;
    return FTitleNodes[dataCol];
}

void TCustomDBGridEh::DrawTitleGroups(const TCellPaint& Cell, THeadTreeNode* Leaf)
{
    TCanvas* canvas = Canvas();
    const int lineWidth = FOptions.Contains(dgRowLines) ? GetGridLineWidth() : 0;
    int bottom = Cell.Outer.top;
    int left = Cell.Outer.left;
    // Climbs from the leaf to the outermost group and stops below the root, which has no caption
    // of its own. bottom and left move along with it, and left is corrected even for groups
    // already drawn, because the next level builds on it.
    for (THeadTreeNode* node = Leaf; node->Parent && node->Parent != FTitleTree.get();
         node = node->Parent) {
        THeadTreeNode* group = node->Parent;
        // The group spans its children: its left edge lies at its first child's left edge.
        for (THeadTreeNode* before = group->FirstChild; before != node;
             before = before->NextSibling)
            left -= before->Width + before->LineWidth;
        // With bottom at 40, a group 20 high and a line width of 1, the group fills 20 to 39, its
        // line fills 39 to 40, and the next level up ends at 20. The limit at 0 keeps a tall group
        // inside the grid.
        const int top = std::max(0, bottom - group->Height);
        if (!group->Drawn) {
            const TRect area(left, top, left + group->Width, bottom - lineWidth);
            canvas->SetFont(FTitleFont.get());
            // The leaf that happens to draw the group decides its colour: a highlighted leaf
            // passes on its brush colour, any other leaves the group in the fixed colour.
            TColor background = Cell.Highlighted ? canvas->GetBrush()->GetColor() : GetFixedColor();
            canvas->GetBrush()->SetColor(background);
            const bool frame = FOptionsEh.Contains(dghFixed3D);
            const TRect inner =
                frame ? TRect(area.left + 1, area.top + 1, area.right - 1, area.bottom - 1) : area;
            WriteCellText(canvas, inner, Cell.Margin, Cell.Margin, group->Caption, taCenter,
                          tlCenter, true, Leaf->Column->GetTitle()->GetEndEllipsis(), 0, 0, false);
            if (frame)
                DrawCellFrame3D(canvas, area, true, true, false, false);
            if (lineWidth > 0)
                FillWith(canvas, TRect(area.left, area.bottom, area.right, bottom),
                         FFlat ? clGray : clBlack);
            group->Drawn = true;
        }
        bottom = top;
    }
}

TBookmark TCustomDBGridEh::RowBookmark(int DataRow) const
{
    // The scope object must live until the bookmark is read, since the bookmark is that of the
    // active record. DataRow has to lie within the link's records; DrawIndicatorCell checks this
    // first.
    TActiveRecordScope scope(FDataLink.get(), DataRow);
    return FDataLink->GetDataSet()->GetBookmark();
}

void TCustomDBGridEh::DrawIndicatorCell(TCellPaint& Cell)
{
    TCanvas* canvas = Canvas();
    TColor background = GetFixedColor();
    if (RowKindOf(Cell.CellType) == ctSpacerRow && !FOptionsEh.Contains(dghFrozen3D))
        background = GetColor();
    if (!FDataLink->GetActive())
        return FillWith(canvas, Cell.Rect, background);
    // The indicator column also runs past titles, footers and empty rows, where there is no record
    // to take a bookmark from or to mark.
    const bool inBuffer = Cell.DataRow >= 0 && Cell.DataRow < FDataLink->GetRecordCount();
    bool selected = FSelection->GetKind() == gstAll;
    if (!selected && inBuffer && FOptions.Contains(dgMultiSelect))
        selected = IsCellSelected(Cell.ACol, Cell.ARow, RowBookmark(Cell.DataRow), Cell.DataCol);
    // background is passed by reference, so the fill below already uses the selected colour.
    if (selected)
        Cell.Highlighted =
            GetFixedCellParams(Cell.ACol, Cell.ARow, canvas->GetFont(), background, true,
                               Cell.State, Cell.CellType, Cell.AreaCol, Cell.AreaRow);
    FillWith(canvas, Cell.Rect, background);

    const bool active = inBuffer && Cell.DataRow == FDataLink->GetActiveRecord();
    if (!inBuffer || (!active && !selected))
        return;
    int image = giCurrentEh;
    switch (FDataLink->GetDataSet()->GetState()) {
    case dsBrowse:
        // In browse state a selected row other than the active one shows its selection by the
        // background alone.
        if (!active)
            return;
        image = selected ? giCurrentWideEh : FSearchActive ? giCurrentSearchingEh : giCurrentEh;
        break;
    case dsEdit:
        image = giEditingEh;
        break;
    case dsInsert:
        image = giInsertingEh;
        break;
    default:
        break;
    }
    TImageList* images = GridIndicatorImages();
    const int x = Cell.Rect.right - images->GetWidth() - (Cell.Frame ? 1 : 2);
    const int y = (Cell.Rect.top + Cell.Rect.bottom - images->GetHeight()) / 2;
    images->Draw(canvas, x, y, image);
    // Keeps the raw row where the active record's indicator was last painted.
    if (active)
        FIndicatorRow = Cell.ARow;
}

void TCustomDBGridEh::DrawTitleCell(TCellPaint& Cell, TColumnEh* Column)
{
    TCanvas* canvas = Canvas();
    TColumnTitleEh* title = Column->GetTitle();
    Cell.Pressed = TitleButtonDown(Cell.ACol);
    THeadTreeNode* node = MultiTitleNodeAt(Cell.ACol, Cell.ARow);
    // Under multi-line titles the caption comes from the leaf node, because the groups above have
    // their own captions.
    QString caption = node ? node->Caption : title->GetCaption();
    int imageWidth = 0;
    const bool titleImage = FTitleImages && title->GetImageIndex() != -1;
    if (titleImage) {
        // An image replaces the caption; its width is kept so that the sort marker cannot push it
        // out.
        caption.clear();
        imageWidth = FTitleImages->GetWidth();
    }
    TColor background = canvas->GetBrush()->GetColor();
    TSortMarkerEh marker = title->GetSortMarker();
    const bool askButton = Column->GetField() && FOnGetBtnParams;
    // The handler runs twice for one title, so it should give the same answer both times.
    // Background and marker are taken from this first call.
    if (askButton)
        FOnGetBtnParams(this, Column, canvas->GetFont(), background, marker, Cell.Pressed);
    // Fixed-height, multi-line and grouped titles are centred vertically and wrapped, and move 2
    // pixels when pressed instead of 1.
    const bool wrapped = FUseMultiTitle || FTitleHeight != 0 || FTitleLines != 0;
    const int shift = Cell.Pressed ? (wrapped ? 2 : 1) : 0;

    const TRect area = Cell.Rect;
    int markerWidth = 0;
    int numberWidth = 0;
    if (marker != smNoneEh) {
        markerWidth = 16;
        if (FSortMarkedColumns.Count() >= 2)
            numberWidth = SortNumberWidth(title->GetSortIndex());
        // The number gives way before the marker. In 40 pixels with an image of 20 and a number of
        // 8, 40 - 16 - 8 = 16 is too little, so the number goes; 40 - 16 = 24 is enough, so the
        // marker stays. Without an image both are measured against 0.
        if (area.Width() - markerWidth - numberWidth < imageWidth)
            numberWidth = 0;
        if (area.Width() - markerWidth < imageWidth)
            markerWidth = 0;
    }

    // The title font again: only font changes of this second call count.
    canvas->SetFont(title->GetFont());
    if (askButton) {
        TColor ignoredBackground = background;
        TSortMarkerEh ignoredMarker = marker;
        FOnGetBtnParams(this, Column, canvas->GetFont(), ignoredBackground, ignoredMarker,
                        Cell.Pressed);
    }
    const bool selected = IsCellSelected(Cell.ACol, Cell.ARow, TBookmark(), Cell.DataCol);
    Cell.Highlighted =
        GetFixedCellParams(Cell.ACol, Cell.ARow, canvas->GetFont(), background, selected,
                           Cell.State, Cell.CellType, Cell.AreaCol, Cell.AreaRow);
    canvas->GetBrush()->SetColor(background);

    TRect textArea = area;
    // The text gives up the width of marker and number, and the strip this leaves is filled
    // separately below, since the text writer covers just its own area.
    textArea.right -= markerWidth + numberWidth;
    FillWith(canvas, TRect(textArea.right, area.top, area.right, area.bottom), background);
    const int dx = Cell.Margin + shift;
    const TAlignment alignment = FUseMultiTitle ? taCenter : title->GetAlignment();
    if (title->GetOrientation() == tohVertical)
        WriteVerticalText(canvas, textArea, true, dx, Cell.Margin + shift, caption, alignment,
                          tlBottom, false);
    else
        WriteCellText(canvas, textArea, dx, Cell.Margin + shift, caption, alignment,
                      wrapped ? tlCenter : tlTop, wrapped, title->GetEndEllipsis(), 0, 0, false);
    if (titleImage)
        DrawCellImage(FTitleImages, nullptr, canvas, alignment, shift, title->GetImageIndex(),
                      textArea);
    if (markerWidth > 0) {
        // Moved by the same shift as the caption, so that text and marker sink together when the
        // title is pressed.
        const TRect markerArea(textArea.right + shift, area.top + shift, area.right + shift,
                               area.bottom + shift);
        DrawSortMarker(Cell, Column, marker, markerArea, numberWidth > 0);
    }
}

void TCustomDBGridEh::DrawSortMarker(const TCellPaint& Cell, TColumnEh* Column,
                                     TSortMarkerEh Marker, const TRect& MarkerArea, bool WithNumber)
{
    TCanvas* canvas = Canvas();
    TColumnTitleEh* title = Column->GetTitle();
    TImageList* markers = GridSortMarkerImages();
    const QString number = QString::number(title->GetSortIndex());
    // The number stands right of the marker, so its width pushes the marker left; without a number
    // the marker sits 2 pixels from the right edge.
    const int numberWidth = WithNumber ? SortNumberWidth(title->GetSortIndex()) : 0;
    const int x = MarkerArea.right - markers->GetWidth() - 2 - numberWidth;
    const int y = (MarkerArea.top + MarkerArea.bottom - markers->GetHeight()) / 2;
    const int image = Marker == smDownEh ? gsmDownEh : gsmUpEh;
    markers->Draw(canvas, x, y, image);
    if (!WithNumber)
        return;
    // Read before the number font replaces the title font, so the number keeps the title's text
    // colour.
    const TColor textColor = Cell.Highlighted ? clWhite : canvas->GetFont()->GetColor();
    canvas->SetFont(SortNumberFont());
    canvas->GetFont()->SetColor(textColor);
    // A clear brush keeps the number's background from covering the marker beside it; solid is
    // restored at once because later fills depend on it.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->TextOut(x + markers->GetWidth(), y - 1, number);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->SetFont(title->GetFont());
}

void TCustomDBGridEh::PaintFixedCellBackground(int ACol, int ARow, bool& Highlighted,
                                               TGridDrawState State, const TRect& Rect,
                                               WORD CellType, int AreaCol, int AreaRow)
{
    // Filter cells paint themselves entirely, and Highlighted keeps its earlier value for them.
    if (FSTFilter->GetVisible() && IsFilterRow(ARow) && ColumnHasFilter(AreaCol))
        return PaintFilterCell(ACol, ARow, State, Rect);
    TCanvas* canvas = Canvas();
    TColor background = GetFixedColor();
    // AreaCol may fall outside the column list, in which case the grid's fixed colour remains.
    if (AreaCol >= 0 && AreaCol < FColumns->Count())
        background = FColumns->Items(AreaCol)->GetTitle()->GetColor();
    const bool selected = IsCellSelected(ACol, ARow, TBookmark(), AreaCol);
    Highlighted = GetFixedCellParams(ACol, ARow, canvas->GetFont(), background, selected, State,
                                     CellType, AreaCol, AreaRow);
    FillWith(canvas, Rect, background);
}

void TCustomDBGridEh::DrawDataRowCell(TCellPaint& Cell, TColumnEh* Column)
{
    TCanvas* canvas = Canvas();
    // Without an active link there are no records or footer values to ask for, so the cell is just
    // filled in the column's colour, which DrawCell left in the brush.
    if (!FDataLink->GetActive())
        return FillWith(canvas, Cell.Rect, canvas->GetBrush()->GetColor());
    const int rowKind = RowKindOf(Cell.CellType);
    if (rowKind == ctDataRow && Cell.DataRow < FDataLink->GetRecordCount()) {
        // Has to last through the whole drawing of the cell: the column's values, the bookmark in
        // GetDataCellParams and the event handlers all work on the active record.
        TActiveRecordScope scope(FDataLink.get(), Cell.DataRow);
        TRect textArea = Cell.Rect;
        // The text area never ends left of its start; in a column narrower than its buttons it
        // becomes empty.
        if (Column->GetAlwaysShowEditButton())
            textArea.right = std::max(textArea.left, textArea.right - Column->EditButtonsWidth());
        DrawDataCellContents(Cell, Column, textArea);
    } else if (rowKind == ctFooterRow) {
        DrawFooterRowCell(Cell, Column);
    } else {
        // Data rows below the last record and the spacer row end up here, filled in the column's
        // colour unless a style or a selected column changes it.
        TColor background = canvas->GetBrush()->GetColor();
        Cell.Highlighted =
            GetFixedCellParams(Cell.ACol, Cell.ARow, canvas->GetFont(), background,
                               IsCellSelected(Cell.ACol, Cell.ARow, TBookmark(), Cell.DataCol),
                               Cell.State, Cell.CellType, Cell.AreaCol, Cell.AreaRow);
        FillWith(canvas, Cell.Rect, background);
    }
    // Tested on the state after drawing, since a handler may have changed it. This is the
    // single-cell focus rectangle; with dgRowSelect, Paint draws one around the row.
    if (GetDefaultDrawing() && Cell.State.Contains(gdFocused) && Focused() &&
        !GetComponentState().Contains(csDesigning) && !FOptions.Contains(dgRowSelect) &&
        FLayoutLock == 0 && GridIsActiveControl())
        canvas->DrawFocusRect(Cell.Rect);
}

void TCustomDBGridEh::DrawDataCellContents(TCellPaint& Cell, TColumnEh* Column,
                                           const TRect& TextArea)
{
    TCanvas* canvas = Canvas();
    // Colours and text pass through several hands, each able to override the one before: the
    // column's own values, the grid's event, the column's event, and last the selection colours of
    // GetDataCellParams.
    Column->FillCellParams(FCellParams);
    // Set again after the column filled the structure, because GetDataCellParams takes the
    // position from here.
    FCellParams.Col = Cell.ACol;
    FCellParams.Row = Cell.ARow;
    FCellParams.State = Cell.State;
    // The handlers change the canvas's copy, never the column's own font.
    FCellParams.Font = canvas->GetFont();
    GetCellParams(Column, FCellParams.Font, FCellParams.Background, FCellParams.State);
    Column->DoGetCellParams(false, FCellParams);
    // A highlighted cell is reported as selected to the drawing handlers and to the search
    // overlay, which requires gdSelected.
    if (GetDataCellParams(Cell.DataCol, Cell.DataRow, FCellParams.Font, FCellParams.Background,
                          FCellParams.State, FCellParams.Text))
        FCellParams.State.Include(gdSelected);
    Cell.State = FCellParams.State;
    canvas->GetBrush()->SetColor(FCellParams.Background);
    // With default drawing off, the brush and font are prepared but the text area is left to the
    // handlers below.
    if (GetDefaultDrawing()) {
        switch (Column->ColumnKind()) {
        case ckKeyedImages:
            canvas->FillRect(TextArea);
            if (Column->GetImageList())
                DrawCellImage(Column->GetImageList(), nullptr, canvas, taCenter, 0,
                              FCellParams.ImageIndex, TextArea);
            break;
        case ckCheckBoxes:
            canvas->FillRect(TextArea);
            PaintEditButtonEh(canvas->GetHandle(), CheckBoxRect(TextArea, 2, 1),
                              FCellParams.Background, FaceCheckBox, 0, FFlat, true, true,
                              int(FCellParams.CheckboxState));
            break;
        default:
            WriteCellText(canvas, TextArea, Cell.Margin, Cell.Margin, FCellParams.Text,
                          FCellParams.Alignment, tlTop, Column->GetWordWrap() && FWordWrapAllowed,
                          Column->GetEndEllipsis(), 0, 0, false);
            break;
        }
    }
    if (Column->GetAlwaysShowEditButton())
        DrawAlwaysShownButtons(Cell, Column, TextArea);
    // The field-based event is skipped for customized columns, while the column event that follows
    // is raised in either case.
    if (FColumns->State() != csCustomized)
        DrawDataCell(Cell.Rect, Column->GetField(), Cell.State);
    DrawColumnCell(Cell.Rect, Cell.DataCol, Column, Cell.State);
    // Comes after the handlers so that the highlighted search text lies on top of what they drew.
    DrawSearchOverlay(Cell, TextArea);
}

void TCustomDBGridEh::DrawAlwaysShownButtons(TCellPaint& Cell, TColumnEh* Column,
                                             const TRect& TextArea)
{
    TCanvas* canvas = Canvas();
    HDC dc = canvas->GetHandle();
    // The strip of the buttons takes the cell's background first: what the buttons leave of it
    // (a stripe beside a button inside a frame, the part below low buttons) stays in that colour.
    FillWith(canvas, TRect(TextArea.right, Cell.Rect.top, Cell.Rect.right, Cell.Rect.bottom),
             canvas->GetBrush()->GetColor());
    const bool active = FDataLink->GetActive();
    // In a framed cell the buttons start one pixel above the inner area, on the frame's own row;
    // DrawCell paints the frame over them afterwards.
    const int top = Cell.Rect.top - (Cell.Frame ? 1 : 0);
    int x = TextArea.right + (Cell.Frame ? 1 : 0);
    auto paintButton = [&](int Width, int Face) {
        const TRect button(x, top, x + Width, top + FButtonHeight);
        // A negative face means the style has no standard picture, and a plain button-face area
        // holds its place so that the next button still lines up.
        if (Face >= 0)
            PaintEditButtonEh(dc, button, GetColor(), Face, 0, FFlat, active, GetEnabled(), 0);
        else
            FillWith(canvas, button, clBtnFace);
        x += Width;
    };
    const int extra = FFlat ? 1 : 0;
    const TEditButtonKindEh kind = Column->DefaultEditButtonKind();
    if (kind != ebkNone)
        paintButton(FButtonWidth + extra, FaceOfButtonKind(kind));
    TEditButtonsEh* buttons = Column->GetEditButtons();
    for (int i = 0; i < buttons->Count(); ++i) {
        TEditButtonEh* button = buttons->Items(i);
        if (button->GetVisible())
            paintButton(button->GetWidth() < 1 ? FButtonWidth : button->GetWidth() + extra,
                        FaceOfStyle(button->GetStyle()));
    }
}

void TCustomDBGridEh::DrawSearchOverlay(const TCellPaint& Cell, const TRect& TextArea)
{
    // Limits the overlay to the current cell while a search text is active, and hides it whenever
    // the selection itself would not be shown.
    const bool shown = FOptions.Contains(dgAlwaysShowSelection) || Focused();
    if (!FSearchActive || FSearchText.isEmpty() || Cell.ARow != GetRow() || Cell.ACol != GetCol() ||
        !Cell.State.Contains(gdSelected) || !shown || GetComponentState().Contains(csDesigning) ||
        FLayoutLock != 0 || !GridIsActiveControl())
        return;
    TCanvas* canvas = Canvas();
    const QString& full = FCellParams.Text;
    // The searched part in the data's own case, where it stands in the whole text.
    const QString found = full.left(FSearchText.size());
    const int fullWidth = canvas->TextWidth(full);
    // Repeats the alignment of the cell text so the overlay lies exactly on it. In an area from 0
    // to 100 with a text 40 wide, right alignment gives 100 - 40 - 3 = 57 and centring gives 50 -
    // 20 = 30.
    int x = TextArea.left + Cell.Margin;
    if (FCellParams.Alignment == taRightJustify)
        x = TextArea.right - fullWidth - 3;
    else if (FCellParams.Alignment == taCenter)
        x = TextArea.left + TextArea.Width() / 2 - fullWidth / 2;
    // Only the rectangle is clamped to the text area; the text is still written from x. A
    // right-aligned text 120 wide in 100 pixels starts at -23 and is clipped at 0, so its letters
    // stay over those below.
    TRect overlay(std::max<int>(x, TextArea.left), TextArea.top,
                  std::min<int>(x + canvas->TextWidth(found), TextArea.right), TextArea.bottom);
    if (overlay.IsEmpty())
        return;
    canvas->GetBrush()->SetColor(SearchColor);
    canvas->GetFont()->SetColor(clBlack);
    canvas->TextRect(overlay, x, TextArea.top + Cell.Margin, found);
}

void TCustomDBGridEh::DrawFooterRowCell(TCellPaint& Cell, TColumnEh* Column)
{
    TCanvas* canvas = Canvas();
    // AreaRow is 1 for the first footer row, so footers are numbered from 0 for the column and the
    // events.
    const int footer = Cell.AreaRow - 1;
    TColumnFooterEh* columnFooter = GetFooterForRow(Column, footer);
    canvas->SetFont(columnFooter->GetFont());
    TColor background = columnFooter->GetColor();
    if (GetDefaultDrawing()) {
        TAlignment alignment = columnFooter->GetAlignment();
        QString text = GetFooterValue(footer, Column);
        // Called before the selection colours are chosen, so a selected column's highlight
        // overrides the handler's background.
        GetFooterParams(Cell.DataCol, footer, Column, canvas->GetFont(), background, alignment,
                        Cell.State, text);
        Cell.Highlighted =
            GetFixedCellParams(Cell.ACol, Cell.ARow, canvas->GetFont(), background,
                               IsCellSelected(Cell.ACol, Cell.ARow, TBookmark(), Cell.DataCol),
                               Cell.State, Cell.CellType, Cell.AreaCol, Cell.AreaRow);
        canvas->GetBrush()->SetColor(background);
        WriteCellText(canvas, Cell.Rect, Cell.Margin, Cell.Margin, text, alignment, tlTop,
                      columnFooter->GetWordWrap() && FWordWrapAllowed,
                      columnFooter->GetEndEllipsis(), 0, 0, false);
    } else {
        FillWith(canvas, Cell.Rect, background);
    }
    // Raised with default drawing on or off, after the cell has its background, so a handler can
    // draw over it or do all the drawing itself.
    DrawFooterCell(Cell.DataCol, footer, Column, Cell.Rect, Cell.State);
}
