// The print run's columns, their widths and the heights of rows, titles and the title block.
#include "grid/columns/column_footer.h"
#include "grid/columns/column_title.h"
#include "grid/columns/head_tree_node.h"
#include "grid/db_grid.h"
#include "grid/grid_routines.h"
#include "grid/print/detail/db_grid_print_run.h"
#include "grid/print/virtual_printer.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/dataset.h"
#include "platform/forms/busy_cursor.h"
#include "platform/forms/canvas.h"
#include "platform/forms/image_list.h"
#include "platform/rtl/math_utils.h"
#include "platform/winapi/gdi.h"

// Works out the geometry of the printed grid before drawing. BuildColumns picks the columns from
// the grid's selection into FColumns, ComputeColumnWidths fills FWidths in the same order, and
// ComputeHeights derives the row and title heights and the top of the data. The order matters:
// widths are indexed like the columns, and the title block wraps over the sum of the widths.
// Measuring uses the same print fonts and handlers as drawing, so the sizes match what is printed.
void TDBGridEhPrintRun::BuildColumns()
{
    FColumns.clear();
    TDBGridEhSelection* selection = FGrid->Selection();
    switch (selection->GetKind()) {
    case gstRectangle: {
        TDBGridColumnsEh* columns = FGrid->GetColumns();
        // The rectangle's bounds count hidden columns too, so those are skipped here, and a right
        // edge beyond the last column is cut off.
        for (int i = selection->Rectangle()->GetLeftCol();
             i <= selection->Rectangle()->GetRightCol() && i < columns->Count(); ++i)
            if (columns->Items(i)->GetVisible())
                FColumns.push_back(columns->Items(i));
        break;
    }
    // Selected columns print in the order of the selection's list, with no check of their
    // visibility.
    case gstColumns:
        for (int i = 0; i < selection->Columns()->Count(); ++i)
            FColumns.push_back(selection->Columns()->Items(i));
        break;
    default:
        for (int i = 0; i < FGrid->VisibleColumns().Count(); ++i)
            FColumns.push_back(FGrid->VisibleColumns().Items(i));
        break;
    }
}

// Both ends are inclusive and are clamped to the existing widths. An empty range such as 0 to -1
// gives 0, which DrawTitleBlock relies on for the first and last columns.
int TDBGridEhPrintRun::SumOfWidths(int From, int To) const
{
    int sum = 0;
    for (int i = std::max(0, From); i <= To && i < int(FWidths.size()); ++i)
        sum += FWidths[size_t(i)];
    return sum;
}

void TDBGridEhPrintRun::ComputeColumnWidths()
{
    FWidths.clear();
    // One pixel is added before scaling, so a column of 64 at scale 2 gets 130.
    for (TColumnEh* column : FColumns)
        FWidths.push_back(int(Round((column->GetWidth() + 1) * FScaleX)));
    // Measured widths replace the scaled ones, so narrowing to the page has to come last to act on
    // whichever widths apply. It leaves one line width of the area free.
    if (FOptions.Contains(pghOptimalColWidths))
        MeasureOptimalWidths();
    // Columns that cannot keep a pixel each are scaled with the rest of the page instead.
    if (FOptions.Contains(pghFitGridToPageWidth) && FOptions.Contains(pghFitingByColWidths))
        NarrowWidthsToPage(FWidths, FArea.Width() - FLineWidth);
}

// Widths of the printed texts, measured on a recording of the printer's page so that nothing
// reaches the printer.
void TDBGridEhPrintRun::MeasureOptimalWidths()
{
    const TBusyCursor busy;
    // The recording has the printer's page size and resolution so that text measures as it would
    // on the printer.
    TDisplayList list(QSize(FPrinter->GetPageWidth(), FPrinter->GetPageHeight()), FResolutionX,
                      FResolutionY);
    TRecordingCanvas measuring(&list);
    TCanvas* printerCanvas = FCanvas;
    // The measuring helpers work through FCanvas, so it is swapped for the recording. It must be
    // put back on the exception path too, because the recording canvas dies with this method.
    FCanvas = &measuring;
    try {
        // The title sets the starting width, never under 10 pixels; the walk over data and footer
        // positions can only widen it. That walk visits the whole dataset.
        for (size_t i = 0; i < FColumns.size(); ++i)
            FWidths[i] = std::max(10, TitleTextWidth(FColumns[i]) + 2 * FCellMargin);
        for (TPolyBookmark position = FWalk.First(); !position.AtEnd; FWalk.Next(position))
            for (size_t i = 0; i < FColumns.size(); ++i)
                FWidths[i] =
                    std::max(FWidths[i], CellContentWidth(FColumns[i], position) + 2 * FCellMargin);
    } catch (...) {
        FCanvas = printerCanvas;
        throw;
    }
    FCanvas = printerCanvas;
    // The walk has moved the dataset's current record, so it goes back to the first one.
    FDataSet->First();
}

int TDBGridEhPrintRun::TitleTextWidth(TColumnEh* Column)
{
    TColumnTitleEh* title = Column->GetTitle();
    TCustomImageList* images = FGrid->GetTitleImages();
    // The same test as in DrawSimpleTitles: a title with an image prints no caption, so only the
    // image counts.
    if (images && title->GetImageIndex() != -1)
        return int(Trunc(images->GetWidth() * FScaleX));
    FCanvas->GetFont()->Assign(title->GetFont());
    ApplyPrintFont(FCanvas->GetFont());
    QString caption = title->GetCaption();
    // Under multi-titles only the caption from its last delimiter on is measured. Without a
    // delimiter the search gives -1, which is raised to 0 and keeps the whole caption.
    if (FGrid->GetUseMultiTitle())
        caption = caption.mid(std::max<qsizetype>(0, caption.lastIndexOf(TitleDelimiters)));
    return TextWidthExact(FCanvas, caption);
}

int TDBGridEhPrintRun::CellContentWidth(TColumnEh* Column, const TPolyBookmark& Position)
{
    FCanvas->GetFont()->Assign(Column->GetFont());
    ApplyPrintFont(FCanvas->GetFont());
    if (!Position.InData) {
        const int row = Position.Bookmark.toInt();
        TColumnFooterEh* footer = TCustomDBGridEh::GetFooterForRow(Column, row);
        QString text = FGrid->GetFooterValue(row, Column);
        // Background and alignment exist only because the handler takes them; just its text and
        // its changes to the canvas font affect the width.
        TColor background = clWhite;
        TAlignment alignment = footer->GetAlignment();
        if (FGrid->FOnGetFooterParams)
            FGrid->FOnGetFooterParams(FGrid, Column->Index(), row, Column, FCanvas->GetFont(),
                                      background, alignment, TGridDrawState(), text);
        return TextWidthExact(FCanvas, text);
    }
    // Image and check box columns have the same width in every data row, so they return before any
    // handler is called.
    const TColumnKindEh kind = Column->ColumnKind();
    if (kind == ckKeyedImages && Column->GetImageList())
        return int(Trunc(Column->GetImageList()->GetWidth() * FScaleX));
    if (Column->GetCheckboxes())
        return int(Trunc(CheckBoxPrintSize().cx * FScaleX));
    Column->FillCellParams(FCellParams);
    // The handlers get the canvas font itself, so a font they make bold or larger is the one the
    // text is measured with. They run in the same order as in DrawDataCell.
    FCellParams.Font = FCanvas->GetFont();
    FCellParams.Background = clWhite;
    FCellParams.Alignment = taLeftJustify;
    FCellParams.ImageIndex = -1;
    if (FGrid->FOnGetCellParams)
        FGrid->FOnGetCellParams(FGrid, Column, FCellParams.Font, FCellParams.Background,
                                FCellParams.State);
    Column->DoGetCellParams(false, FCellParams);
    return TextWidthExact(FCanvas, FCellParams.Text);
}

// Scales the widths down in proportion until they fit. Returns false, with the widths untouched,
// when the columns could not have even one pixel each.
bool NarrowWidthsToPage(std::vector<int>& Widths, int Available)
{
    if (int(Widths.size()) > Available)
        return false;
    int total = 0;
    for (int width : Widths)
        total += width;
    // Widths that already fit are not stretched. Returning here also keeps a total of 0 from
    // becoming the divisor below.
    if (total <= Available)
        return true;
    int sum = 0;
    for (int& width : Widths) {
        // Rounding and the minimum of 1 can push the sum over the limit: 1000, 1 and 1 in 100
        // become 100, 1 and 1, a sum of 102.
        width = std::max(1, MulDiv(width, Available, total));
        sum += width;
    }
    // The excess is taken from the last column backwards, never below one pixel. In that example
    // the two narrow columns give nothing and the first drops to 98. The loop always gets there,
    // as the check at the top left room for a pixel per column.
    for (size_t i = Widths.size(); i-- > 0 && sum > Available;) {
        const int taken = std::min(sum - Available, Widths[i] - 1);
        Widths[i] -= taken;
        sum -= taken;
    }
    return true;
}

void TDBGridEhPrintRun::ComputeHeights()
{
    FCanvas->GetFont()->Assign(FGrid->GetFont());
    ApplyPrintFont(FCanvas->GetFont());
    // GetTextMetrics reads the font selected in the device context, so the canvas must select it
    // first.
    FCanvas->RequiredState({csHandleValid, csFontValid});
    TEXTMETRIC metrics;
    GetTextMetrics(FCanvas->GetHandle(), &metrics);
    // Lines and extra height add up: 2 lines of 40 plus a height of 5 at scale 4 give 100. With
    // neither set, one line of text and its margins decide.
    if (FGrid->GetRowHeight() > 0 || FGrid->GetRowLines() > 0)
        FMinRowHeight = FGrid->GetRowLines() * (metrics.tmHeight + metrics.tmExternalLeading) +
                        int(Round(FGrid->GetRowHeight() * FScaleY));
    else
        FMinRowHeight = FCanvas->TextHeight(QStringLiteral("Wg")) + 2 * FVertCellMargin;
    const int oneLine = metrics.tmHeight + metrics.tmExternalLeading + 2 * FVertCellMargin;
    // DrawDataCell and DrawFooterCell read this when drawing; a fixed row no taller than one line
    // does not wrap.
    FDrawWrap = oneLine < FMinRowHeight || FOptions.Contains(pghRowAutoStretch);
    if (FGrid->GetUseMultiTitle() && FGrid->TitleTree()) {
        ComputeTitleTreeWidths();
        FTitleRowsHeight = TitleTreeHeight(FGrid->TitleTree());
    } else {
        FTitleRowsHeight = SimpleTitleRowsHeight();
    }
    FTitleBlockHeight = TitleBlockHeight();
    // From the top of the area come the title block, the title rows and then the data.
    FDataTop = FArea.top + FTitleRowsHeight + FTitleBlockHeight;
}

int TDBGridEhPrintRun::SimpleTitleRowsHeight()
{
    // The tallest title font decides, the first on ties; the grid's without printed columns.
    TFont* tallest = FGrid->GetTitleFont();
    // Starting below zero lets the first column win whatever its height. Heights are compared
    // after ApplyPrintFont because the printed size is what counts.
    int tallestHeight = -1;
    for (TColumnEh* column : FColumns) {
        FCanvas->GetFont()->Assign(column->GetTitle()->GetFont());
        ApplyPrintFont(FCanvas->GetFont());
        const int height = FCanvas->TextHeight(QStringLiteral("Wg"));
        if (height > tallestHeight) {
            tallestHeight = height;
            tallest = column->GetTitle()->GetFont();
        }
    }
    // The loop leaves the last column's font on the canvas, so the winner must be set again before
    // measuring.
    FCanvas->GetFont()->Assign(tallest);
    ApplyPrintFont(FCanvas->GetFont());
    if (FGrid->GetTitleHeight() <= 0 && FGrid->GetTitleLines() <= 0)
        return FCanvas->TextHeight(QStringLiteral("Wg")) + 2 * FVertCellMargin;
    FCanvas->RequiredState({csHandleValid, csFontValid});
    TEXTMETRIC metrics;
    GetTextMetrics(FCanvas->GetHandle(), &metrics);
    // The leading is added once, not per line: a margin of 2, 2 lines of 40, a leading of 1 and a
    // height of 5 at scale 4 make 103.
    int height = FVertCellMargin + FGrid->GetTitleLines() * metrics.tmHeight +
                 metrics.tmExternalLeading + int(Round(FGrid->GetTitleHeight() * FScaleY));
    if (FGrid->GetOptions().Contains(dgRowLines))
        height += FHalfMargin;
    return height;
}

int TDBGridEhPrintRun::TitleBlockHeight()
{
    const QString text = JoinedLines(FOwner.GetTitle());
    // DrawTitleBlock makes the same test, so an empty title takes no room and draws no frame.
    if (text.isEmpty())
        return 0;
    FCanvas->GetFont()->Assign(FGrid->GetTitleFont());
    ApplyPrintFont(FCanvas->GetFont());
    TPrintTextParams params = TextParams(true);
    params.WordWrap = true;
    params.VertMargin = FGrid->GetUseMultiTitle()
                            ? int(Round(FGrid->GetVTitleMargin() * FScaleY / 2))
                            : FVertCellMargin;
    params.HorzMargin = FCellMargin;
    // The text wraps over the width of all the columns, the same width DrawTitleBlock restores
    // with its negative margins, so the line breaks agree on every horizontal page.
    const int width = SumOfWidths(0, int(FColumns.size()) - 1);
    return WriteCellText(FCanvas, TRect(FArea.left, 0, FArea.left + width, 0), params, text);
}
