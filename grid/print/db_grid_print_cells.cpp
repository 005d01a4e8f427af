// The print run's cells (data and footer), check boxes, images, the simple title row, the title
// block and the grid lines of a page.
#include "grid/cell_writers.h"
#include "grid/columns/column_footer.h"
#include "grid/columns/column_title.h"
#include "grid/db_grid.h"
#include "grid/print/detail/db_grid_print_run.h"
#include "platform/forms/bitmap.h"
#include "platform/forms/canvas.h"
#include "platform/forms/image_list.h"
#include "platform/rtl/math_utils.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/regions.h"

// Draws the cells, titles and grid lines of a printed page at printer scale. DrawCell sends a
// position to the data or footer routine, which sets up the canvas font and brush, lets the event
// handlers change them, paints the background and then writes the content. The same routines
// measure: with CalcOnly, or while FCountPass is set, nothing reaches the paper but text heights
// are still computed. Titles are drawn upwards from a given bottom edge, and their borders are
// only collected by AddSegment until DrawSegments strokes them in one call.
TSize CheckBoxPrintSize()
{
    // Measured once per process. The system bitmap holds its boxes in 4 columns and 3 rows, so a
    // sheet of 52 by 39 pixels gives a box of 13 by 13. The bitmap can be deleted at once because
    // only its dimensions are kept.
    static const TSize size = [] {
        HBITMAP boxes = LoadBitmap(nullptr, OBM_CHECKBOXES);
        BITMAP info;
        GetObject(boxes, sizeof(info), &info);
        DeleteObject(boxes);
        return TSize(info.bmWidth / 4, info.bmHeight / 3);
    }();
    return size;
}

// The counting pass forces measuring even where the caller asked to draw, so callers run the same
// code in both passes.
TPrintTextParams TDBGridEhPrintRun::TextParams(bool CalcOnly) const
{
    TPrintTextParams params;
    params.CalcOnly = CalcOnly || FCountPass;
    return params;
}

// Without pghColored every background turns white, which PaintCellBackground then leaves
// unpainted.
TColor TDBGridEhPrintRun::BackgroundOf(TColor Color) const
{
    return FOptions.Contains(pghColored) ? Color : clWhite;
}

// Col indexes FColumns, the printed columns, not the grid's own. Outside the data the bookmark
// carries the footer row's number; an empty one means there is no row to draw, and the height is
// 0.
int TDBGridEhPrintRun::DrawCell(int Col, const TRect& Rect, const TPolyBookmark& Position,
                                bool CalcOnly)
{
    TColumnEh* column = FColumns[size_t(Col)];
    if (Position.InData)
        return DrawDataCell(column, Rect, CalcOnly);
    if (Position.Bookmark.isEmpty())
        return 0;
    return DrawFooterCell(column, Rect, Position.Bookmark.toInt(), CalcOnly);
}

// Returns the height the text needs with both vertical margins, or 0 when a check box or image was
// handled instead.
int TDBGridEhPrintRun::DrawDataCell(TColumnEh* Column, const TRect& Rect, bool CalcOnly)
{
    TFont* font = FCanvas->GetFont();
    font->Assign(Column->GetFont());
    ApplyPrintFont(font);
    Column->FillCellParams(FCellParams);
    // Font and background are set after FillCellParams so that the print values replace whatever
    // it filled in. The font is the canvas's own, already scaled for print, so what a handler
    // changes in it takes effect directly in the text written below.
    FCellParams.Font = font;
    FCellParams.Background = BackgroundOf(Column->GetColor());
    if (FGrid->FOnGetCellParams)
        FGrid->FOnGetCellParams(FGrid, Column, font, FCellParams.Background, FCellParams.State);
    Column->DoGetCellParams(false, FCellParams);
    // An empty rectangle while measuring still sets the brush but paints nothing. DrawImage later
    // reads this brush colour as the backdrop of the image.
    PaintCellBackground(CalcOnly ? TRect() : Rect, FCellParams.Background);
    const TRect textRect(Rect.left + FCellMargin, Rect.top + FVertCellMargin,
                         Rect.right - FCellMargin, Rect.bottom - FVertCellMargin);
    // While measuring, a check box column skips the next branch, so unless it prints images its
    // height comes from the cell's text.
    const bool drawing = !CalcOnly && !FCountPass;
    if (Column->GetCheckboxes() && drawing) {
        DrawCheckBox(textRect, FCellParams.CheckboxState);
        return 0;
    }
    if (Column->ColumnKind() == ckKeyedImages && Column->GetImageList() && !CalcOnly) {
        DrawImage(Column->GetImageList(), textRect, taCenter, FCellParams.ImageIndex);
        return 0;
    }
    TPrintTextParams params = TextParams(CalcOnly);
    params.Alignment = FCellParams.Alignment;
    params.EndEllipsis = Column->GetEndEllipsis();
    // Measuring wraps only when rows may stretch. Drawing also wraps when ComputeHeights found the
    // fixed row taller than one line, so wrapped text fills the room there is without asking for
    // more.
    params.WordWrap = CalcOnly ? FOptions.Contains(pghRowAutoStretch) : FDrawWrap;
    return WriteCellText(FCanvas, textRect, params, FCellParams.Text) + 2 * FVertCellMargin;
}

int TDBGridEhPrintRun::DrawFooterCell(TColumnEh* Column, const TRect& Rect, int FooterRow,
                                      bool CalcOnly)
{
    TColumnFooterEh* footer = TCustomDBGridEh::GetFooterForRow(Column, FooterRow);
    // PrintsSum and SumText take the position among the printed columns, while the grid's own
    // calls take the column or its Index().
    const int col = int(std::find(FColumns.begin(), FColumns.end(), Column) - FColumns.begin());
    TAlignment alignment = footer->GetAlignment();
    QString text = PrintsSum(FooterRow, col) ? SumText(FooterRow, col)
                                             : FGrid->GetFooterValue(FooterRow, Column);
    TColor background = BackgroundOf(footer->GetColor());
    TFont* font = FCanvas->GetFont();
    font->Assign(footer->GetFont());
    ApplyPrintFont(font);
    // The handler works on the canvas font and on locals, so the footer's own settings stay as
    // they were for the next page.
    if (FGrid->FOnGetFooterParams)
        FGrid->FOnGetFooterParams(FGrid, Column->Index(), FooterRow, Column, font, background,
                                  alignment, TGridDrawState(), text);
    PaintCellBackground(CalcOnly ? TRect() : Rect, background);
    const TRect textRect(Rect.left + FCellMargin, Rect.top + FVertCellMargin,
                         Rect.right - FCellMargin, Rect.bottom - FVertCellMargin);
    TPrintTextParams params = TextParams(CalcOnly);
    params.Alignment = alignment;
    params.EndEllipsis = footer->GetEndEllipsis();
    params.WordWrap = CalcOnly ? FOptions.Contains(pghRowAutoStretch) : FDrawWrap;
    return WriteCellText(FCanvas, textRect, params, text) + 2 * FVertCellMargin;
}

// The brush takes the colour; a white background (the window colour too) paints nothing, as
// the paper is white already.
void TDBGridEhPrintRun::PaintCellBackground(const TRect& Rect, TColor Color)
{
    // The brush is set before the early return because the content drawn next uses it even when no
    // background is painted.
    FCanvas->GetBrush()->SetColor(Color);
    if (Rect.IsEmpty() || FCountPass || ColorToRGB(Color) == ColorToRGB(clWhite))
        return;
    // Rectangle also strokes its outline, so the pen borrows the fill colour to avoid a frame
    // around the cell. The old colour must come back, since the grid lines are drawn with the same
    // pen.
    TPen* pen = FCanvas->GetPen();
    const TColor penColor = pen->GetColor();
    pen->SetColor(Color);
    FCanvas->Rectangle(Rect);
    pen->SetColor(penColor);
}

void TDBGridEhPrintRun::DrawCheckBox(const TRect& TextRect, TCheckBoxState State)
{
    const int width = int(Trunc(CheckBoxPrintSize().cx * FScaleX));
    const int height = int(Trunc(CheckBoxPrintSize().cy * FScaleY));
    // A box larger than the text area in one direction keeps the area's size there; otherwise it
    // is centred. A box 26 wide in an area from 100 to 200 runs from 137 to 163.
    TRect box = TextRect;
    if (TextRect.Width() > width) {
        box.left = TextRect.left + TextRect.Width() / 2 - width / 2;
        box.right = box.left + width;
    }
    if (TextRect.Height() > height) {
        box.top = TextRect.top + TextRect.Height() / 2 - height / 2;
        box.bottom = box.top + height;
    }
    // The grayed state replaces the button kind instead of adding a flag, because Windows shows
    // the third state only for DFCS_BUTTON3STATE together with DFCS_CHECKED.
    UINT state = DFCS_BUTTONCHECK;
    if (State == cbChecked)
        state |= DFCS_CHECKED;
    else if (State == cbGrayed)
        state = DFCS_BUTTON3STATE | DFCS_CHECKED;
    DrawFrameControl(FCanvas->GetHandle(), &box, DFC_BUTTON, state);
}

void TDBGridEhPrintRun::DrawImage(TCustomImageList* Images, const TRect& Rect, TAlignment Alignment,
                                  int Index)
{
    // An index outside the list, such as -1, means the cell has no image and draws nothing.
    if (FCountPass || Index < 0 || Index >= Images->GetCount())
        return;
    const int width = int(Trunc(Images->GetWidth() * FScaleX));
    const int height = int(Trunc(Images->GetHeight() * FScaleY));
    // Centring also works for an image wider than the cell: it sticks out equally on both sides
    // and the clipping below cuts it.
    int left = (Rect.left + Rect.right - width) / 2;
    if (Alignment == taLeftJustify)
        left = Rect.left;
    else if (Alignment == taRightJustify)
        left = Rect.right - width;
    const int top = (Rect.top + Rect.bottom - height) / 2;
    // The image is first composed at its original size over the cell's background, so its
    // transparent parts show that colour once the whole bitmap is stretched to print scale.
    TBitmap image;
    image.SetSize(Images->GetWidth(), Images->GetHeight());
    image.GetCanvas()->GetBrush()->SetColor(FCanvas->GetBrush()->GetColor());
    image.GetCanvas()->FillRect(TRect(0, 0, Images->GetWidth(), Images->GetHeight()));
    Images->Draw(image.GetCanvas(), 0, 0, Index);
    HDC dc = FCanvas->GetHandle();
    // The clip region is narrowed to the cell for this one image; without the restore, everything
    // drawn afterwards would be cut to this cell.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, Rect.left, Rect.top, Rect.right, Rect.bottom);
    FCanvas->StretchDraw(TRect(left, top, left + width, top + height), &image);
    RestoreDC(dc, saved);
}

void TDBGridEhPrintRun::DrawSimpleTitles(int FirstCol, int LastCol, int Bottom)
{
    const int top = Bottom - FTitleRowsHeight;
    TCustomImageList* images = FGrid->GetTitleImages();
    int x = FArea.left;
    for (int col = FirstCol; col <= LastCol; ++col) {
        TColumnTitleEh* title = FColumns[size_t(col)]->GetTitle();
        const TRect cell(x, top, x + FPrintedWidths[size_t(col)], Bottom);
        FCanvas->GetFont()->Assign(title->GetFont());
        ApplyPrintFont(FCanvas->GetFont());
        FCanvas->GetBrush()->SetColor(BackgroundOf(FGrid->GetFixedColor()));
        const bool hasImage = images && title->GetImageIndex() != -1;
        // A title with an image is still written with an empty caption, so that a horizontal one
        // gets its coloured fill. The image has to follow the text call, or that fill would cover
        // it.
        const QString caption = hasImage ? QString() : title->GetCaption();
        if (title->GetOrientation() == tohVertical) {
            WriteVerticalText(FCanvas, cell, false, FCellMargin, 2 * FVertCellMargin, caption,
                              title->GetAlignment(), tlBottom, FCountPass);
        } else {
            TPrintTextParams params = TextParams(false);
            params.Fill = FOptions.Contains(pghColored);
            params.EndEllipsis = title->GetEndEllipsis();
            params.Alignment = title->GetAlignment();
            params.VertMargin = FVertCellMargin;
            params.HorzMargin = FCellMargin;
            WriteCellText(FCanvas, cell, params, caption);
        }
        if (hasImage)
            DrawImage(images, cell, title->GetAlignment(), title->GetImageIndex());
        // A cell adds only its bottom and right edges. The left and top edges of the whole row are
        // added once after the loop, so neighbours do not draw a shared edge twice.
        AddSegment({{cell.left, cell.bottom}, {cell.right, cell.bottom}, {cell.right, cell.top}});
        x = cell.right;
    }
    AddSegment({{FArea.left, Bottom}, {FArea.left, top}, {x, top}});
    DrawTitleBlock(FirstCol, LastCol, top);
}

// The title laid out over the whole grid's width; each horizontal page shows its part.
void TDBGridEhPrintRun::DrawTitleBlock(int FirstCol, int LastCol, int Bottom)
{
    const QString text = JoinedLines(FOwner.GetTitle());
    if (text.isEmpty())
        return;
    const TRect block(FArea.left, Bottom - FTitleBlockHeight,
                      FArea.left + SumOfWidths(FirstCol, LastCol), Bottom);
    FCanvas->GetFont()->Assign(FGrid->GetTitleFont());
    ApplyPrintFont(FCanvas->GetFont());
    FCanvas->GetBrush()->SetColor(BackgroundOf(FGrid->GetFixedColor()));
    TPrintTextParams params = TextParams(false);
    params.Fill = FOptions.Contains(pghColored);
    // Negative margins stretch the text area over the columns of the other horizontal pages. With
    // three columns of 100, a margin of 4 and only the middle one on this page, both margins are
    // -96, so the text is centred over the full 300.
    params.LeftTextMargin = FCellMargin - SumOfWidths(0, FirstCol - 1);
    params.RightTextMargin = FCellMargin - SumOfWidths(LastCol + 1, int(FColumns.size()) - 1);
    params.WordWrap = true;
    params.Alignment = taCenter;
    // This must stay the same as in TitleBlockHeight, or the text would not fit the height
    // measured for it.
    params.VertMargin = FGrid->GetUseMultiTitle()
                            ? int(Round(FGrid->GetVTitleMargin() * FScaleY / 2))
                            : FVertCellMargin;
    WriteCellText(FCanvas, block, params, text);
    // The block's bottom side is left open, as the top line of the title rows closes it.
    AddSegment({{block.left, block.bottom},
                {block.left, block.top},
                {block.right, block.top},
                {block.right, block.bottom}});
}

// The points of all the lines lie end to end in one array, and the counts tell PolyPolyline where
// one line stops and the next begins.
void TDBGridEhPrintRun::AddSegment(std::initializer_list<TPoint> Points)
{
    FSegmentPoints.insert(FSegmentPoints.end(), Points);
    FSegmentCounts.push_back(DWORD(Points.size()));
}

void TDBGridEhPrintRun::DrawSegments()
{
    if (FCountPass || FSegmentCounts.empty())
        return;
    // PolyPolyline bypasses the canvas, so the canvas must select its pen into the device context
    // first.
    FCanvas->RequiredState({csHandleValid, csPenValid});
    PolyPolyline(FCanvas->GetHandle(), FSegmentPoints.data(), FSegmentCounts.data(),
                 int(FSegmentCounts.size()));
}
