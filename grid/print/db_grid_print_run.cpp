// The print run: geometry, scaling, page groups, the page-count pass and the body.
#include "grid/print/detail/db_grid_print_run.h"
#include "grid/message_texts.h"

#include "grid/db_grid.h"
#include "grid/print/virtual_printer.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/busy_cursor.h"
#include "platform/forms/canvas.h"
#include "platform/rtl/math_utils.h"
#include "platform/winapi/gdi.h"

#include <QFontMetricsF>

// Runs a print job from geometry to the last page. Execute prepares the columns, sums and margins,
// opens the document and lets PrintPrepared fix the layout before anything is drawn. PrintBody
// then alternates between FitRows, which picks the rows for a page, and DrawPageGroups, which
// draws those rows once for each horizontal page group. When the page total is needed, the same
// PrintBody first runs on a recording canvas with FCountPass set, so both passes break pages
// alike. FArea, FOffset and FCanvas are shared by nearly all steps. The grid must have a data
// source.
TDBGridEhPrintRun::TDBGridEhPrintRun(TPrintDBGridEh& Owner, TVirtualPrinter* Printer,
                                     TCustomForm* InputWindow)
    : FOwner(Owner), FGrid(Owner.GetDBGridEh()), FDataSet(FGrid->GetDataSource()->GetDataSet()),
      FPrinter(Printer), FOptions(Owner.GetOptions()), FWalk(FGrid),
      FProgress([this](int Pages) { return PagesText(Pages); }, InputWindow)
{
}

QString TDBGridEhPrintRun::PagesText(int Pages) const
{
    // The drawing pass after a counting pass knows how many pages there are.
    if (FCountPass || !FPagesCounted)
        return QString::fromUtf8(SPreparePages).arg(FormatCount(Pages));
    return QString::fromUtf8(SPreparePagesOf).arg(FormatCount(Pages), FormatCount(FPageCount));
}

TDBGridEhPrintRun::~TDBGridEhPrintRun() = default;

void TDBGridEhPrintRun::Execute()
{
    // One page is assumed as the total until CountPages puts in the real one.
    FMacros = MakePageMacroValues(Now(), 1);
    // The order matters: the sums are sized by the columns, and the margins need the resolutions.
    // Margins that leave no room throw here, before a document is begun.
    BuildColumns();
    PrepareSums();
    ComputeResolutions();
    ComputeMarginArea();
    // The job's title names it in the print queue: it is taken at BeginDoc.
    FPrinter->SetTitle(QStringLiteral("Tabular information"));
    FPrinter->BeginDoc();
    FCanvas = FPrinter->GetCanvas();
    FFirstPage = true;
    const TBookmark start = FDataSet->GetBookmark();
    FDataSet->DisableControls();
    const auto restoreDataSet = [this, &start] {
        FDataSet->GotoBookmark(start);
        FDataSet->EnableControls();
    };
    try {
        TRichTextSubstitutions substitutions(FOwner);
        FDataSet->First();
        PrintPrepared();
    } catch (...) {
        // The substitutions have already been undone, as their object went with the try block.
        restoreDataSet();
        // The pages so far stay (a preview keeps them); the failure is the one passed on.
        try {
            if (FPrinter->GetPrinting())
                FPrinter->EndDoc();
        } catch (const std::exception&) {
        }
        throw;
    }
    restoreDataSet();
    FPrinter->EndDoc();
}

void TDBGridEhPrintRun::ComputeResolutions()
{
    FResolutionX = FPrinter->GetDeviceCaps(LOGPIXELSX);
    FResolutionY = FPrinter->GetDeviceCaps(LOGPIXELSY);
    // If either resolution is unusable, both are replaced, so that the two scales stay alike.
    if (FResolutionX <= 0 || FResolutionY <= 0)
        FResolutionX = FResolutionY = 600;
    FScaleX = PrintScale(FResolutionX);
    FScaleY = PrintScale(FResolutionY);
    const bool flat = FGrid->GetFlat();
    FCellMargin = int(Round(FScaleX * 2));
    FVertCellMargin = int(flat ? Round(FScaleY) : Round(FScaleY * 2));
    FHalfMargin = int(flat ? Round(FScaleY / 2) : Round(FScaleY));
    // The mean resolution over 100, a hundredth of an inch: 6 pixels at 600 by 600.
    FLineWidth = int(Trunc((FResolutionX + FResolutionY) / 200.0));
}

double PrintScale(int PrinterResolution)
{
    // The grid's sizes are screen pixels.
    return double(PrinterResolution) / ScreenPixelsPerInch;
}

TRect PageMarginArea(const TPageParams& Page, TMeasureUnits Units, TSize PageSize,
                     TSize FullPageSize, int ResolutionX, int ResolutionY)
{
    // Margins count from the sheet's edge, but coordinates from the printable area's. With a sheet
    // 5100 wide, 4900 of it printable, offsetX is 100; margins of one inch at 600 give left 600 -
    // 100 = 500 and right 4900 + 100 - 600 = 4400, which is 3900 wide, the sheet less two inches.
    const int offsetX = (FullPageSize.cx - PageSize.cx) / 2;
    const int offsetY = (FullPageSize.cy - PageSize.cy) / 2;
    // With MM a margin of 2.54 makes one inch, so the values are taken as centimetres; otherwise
    // they are inches.
    const double divisor = Units == MM ? 2.54 : 1;
    auto pixels = [divisor](int Resolution, Currency Margin) {
        return int(Round(Resolution * Margin.ToDouble() / divisor));
    };
    return TRect(pixels(ResolutionX, Page.LeftMargin) - offsetX,
                 pixels(ResolutionY, Page.TopMargin) - offsetY,
                 PageSize.cx + offsetX - pixels(ResolutionX, Page.RightMargin),
                 PageSize.cy + offsetY - pixels(ResolutionY, Page.BottomMargin));
}

void TDBGridEhPrintRun::ComputeMarginArea()
{
    FArea = PageMarginArea(*FOwner.GetPage(), FOwner.GetUnits(),
                           TSize(FPrinter->GetPageWidth(), FPrinter->GetPageHeight()),
                           TSize(FPrinter->GetFullPageWidth(), FPrinter->GetFullPageHeight()),
                           FResolutionX, FResolutionY);
    if (FArea.Width() <= FLineWidth || FArea.Height() <= FLineWidth)
        throw EPrintDBGridEhError(QString::fromUtf8(SMarginsLeaveNoRoom));
}

void TDBGridEhPrintRun::PrintPrepared()
{
    FCanvas->GetBrush()->SetStyle(bsClear);
    FCanvas->GetBrush()->SetColor(clWhite);
    FCanvas->GetFont()->Assign(FGrid->GetFont());
    ApplyPrintFont(FCanvas->GetFont());
    // LayOut decides on the fit scaling, which ResetCanvas then puts into the canvas; the header
    // and footer are measured after that, in the scaled units, and take their heights off FArea
    // before rows are fitted.
    LayOut();
    ResetCanvas();
    MeasureColontitles();
    ComputeHeights();
    if (HasPageCountMacro(FOwner.GetPageHeader(), FOwner.GetPageFooter()))
        CountPages();
    // This serves the first page only; StartNewPage draws them on the later ones.
    DrawColontitles();
    PrintBody();
}

void TDBGridEhPrintRun::ApplyPrintFont(TFont* Font) const
{
    const QString& face = FOwner.GetPrintFontName();
    if (face.isEmpty())
        return;
    // The key must be taken before the name is changed below. Keeping the heights spares measuring
    // the same font again for each cell.
    const auto key = std::make_tuple(Font->GetName(), Font->GetHeight(), Font->GetStyle().Mask());
    auto it = FPrintFontHeights.find(key);
    if (it == FPrintFontHeights.end())
        it = FPrintFontHeights.emplace(key, StandInFontHeight(Font, face)).first;
    Font->SetName(face);
    Font->SetHeight(it->second);
}

static double AverageWidth(TFont& Font)
{
    static const QString sample =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                       "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя");
    return QFontMetricsF(FontOf(Font.GetHandle())).horizontalAdvance(sample) / sample.size();
}

int StandInFontHeight(TFont* Font, const QString& Face)
{
    // Compared as the screen sets both, where the columns were sized.
    TFont own;
    own.Assign(Font);
    TFont standIn;
    standIn.Assign(&own);
    standIn.SetName(Face);
    const double allowed = AverageWidth(own);
    // Negative heights shrink towards zero. At -1 nothing smaller is left, and a height of zero or
    // more is not narrowed at all.
    if (standIn.GetHeight() >= -1 || AverageWidth(standIn) <= allowed)
        return Font->GetHeight();
    while (standIn.GetHeight() < -1 && AverageWidth(standIn) > allowed)
        standIn.SetHeight(standIn.GetHeight() + 1);
    // From the pixels of the measured font to those of Font: -11 at 96 per inch becomes -69 at
    // 600.
    return MulDiv(standIn.GetHeight(), Font->GetPixelsPerInch(), own.GetPixelsPerInch());
}

void TDBGridEhPrintRun::LayOut()
{
    // The groups come last because they break at the right edge of FArea, which the fit scaling
    // may move.
    ComputeColumnWidths();
    ApplyFitScaling();
    ComputeGroups();
}

void TDBGridEhPrintRun::ApplyFitScaling()
{
    if (!FOptions.Contains(pghFitGridToPageWidth))
        return;
    const int total = FLineWidth + SumOfWidths(0, int(FColumns.size()) - 1);
    const int available = FArea.Width();
    if (total <= available)
        return;
    FFitScaling = true;
    FScaleTotal = total;
    FScaleAvailable = available;
    // The page is enlarged instead of the columns being narrowed: with a total of 6000 and 4000
    // available, a left of 300 becomes 450. All later layout uses these larger units, and
    // ResetCanvas maps them back onto the paper. A grid that already fits is never enlarged.
    FArea = TRect(MulDiv(FArea.left, total, available), MulDiv(FArea.top, total, available),
                  MulDiv(FArea.right, total, available), MulDiv(FArea.bottom, total, available));
}

void TDBGridEhPrintRun::ResetCanvas()
{
    // Pen, brush, font and mapping are set anew for every page and whenever the canvas changes.
    FCanvas->GetPen()->SetWidth(FLineWidth);
    FCanvas->GetBrush()->SetStyle(bsClear);
    FCanvas->GetBrush()->SetColor(clWhite);
    FCanvas->GetFont()->Assign(FGrid->GetFont());
    ApplyPrintFont(FCanvas->GetFont());
    if (!FFitScaling)
        return;
    HDC dc = FCanvas->GetHandle();
    const int mode = FResolutionX == FResolutionY ? MM_ISOTROPIC : MM_ANISOTROPIC;
    // The mode must be set before the extents, which have no effect in the default one.
    if (SetMapMode(dc, mode) == 0)
        throw EPrintDBGridEhError(QStringLiteral(" function SetMapMode(Handle, MM_ISOTROPIC) has "
                                                 "returned 0 "));
    SetWindowOrgEx(dc, 0, 0, nullptr);
    // The same factor goes into both vertical extents, so it cancels out and heights shrink by the
    // same available to total ratio as widths. The window extent is set before the viewport's, as
    // the isotropic mode requires.
    const auto vertical = [this](int Value) {
        return int(Trunc(double(Value) * FResolutionX / FResolutionY));
    };
    SetWindowExtEx(dc, FScaleTotal, vertical(FScaleTotal), nullptr);
    SetViewportExtEx(dc, FScaleAvailable, vertical(FScaleAvailable), nullptr);
}

void TDBGridEhPrintRun::ComputeGroups()
{
    FPrintedWidths.clear();
    FGroupEnds.clear();
    int position = FArea.left + FLineWidth;
    for (size_t i = 0; i < FColumns.size(); ++i) {
        FPrintedWidths.push_back(std::min(FWidths[i], FArea.Width()));
        position += FPrintedWidths[i];
        // With an area from 0 to 1000, a line of 6 and three columns of 400, the position reaches
        // 806 and then 1206, so the first group ends at column 1 and column 2 starts anew at 406.
        // The test on i keeps a first column as wide as the page from ending an empty group.
        if (position > FArea.right && i > 0) {
            FGroupEnds.push_back(int(i) - 1);
            position = FArea.left + FLineWidth + FPrintedWidths[i];
        }
    }
    if (!FColumns.empty())
        FGroupEnds.push_back(int(FColumns.size()) - 1);
}

void TDBGridEhPrintRun::MeasureColontitles()
{
    // The full area is kept for drawing the header and footer, since FArea shrinks to the grid's
    // part below. Both are measured before it does.
    FMarginArea = FArea;
    FHeaderHeight = DrawColontitle(FArea, true, true);
    FFooterHeight = DrawColontitle(FArea, false, true);
    FArea.top += FHeaderHeight;
    FArea.bottom -= FFooterHeight;
}

void TDBGridEhPrintRun::DrawColontitles()
{
    const TRect header(FMarginArea.left, FMarginArea.top, FMarginArea.right,
                       FMarginArea.top + FHeaderHeight);
    const TRect footer(FMarginArea.left, FMarginArea.bottom - FFooterHeight, FMarginArea.right,
                       FMarginArea.bottom);
    DrawColontitle(header, true, false);
    DrawColontitle(footer, false, false);
}

int ColontitleHeight(int TextHeight, TPageColontitleLineType LineType, int ResolutionY)
{
    // At 600 per inch, a text of 100 with a double line takes 100 + 30 + 30 + 20 = 180, a single
    // line without text 30, and neither 0.
    const int gap = int(Trunc(ResolutionY / 20.0));
    int height = TextHeight;
    if (height != 0)
        height += gap;
    if (LineType != pcltNon)
        height += gap;
    if (LineType == pcltDoubleLine)
        height += int(Trunc(ResolutionY / 30.0));
    return height;
}

int TDBGridEhPrintRun::DrawColontitle(const TRect& Rect, bool IsHeader, bool CalcOnly)
{
    const TPageColontitle* colontitle = IsHeader ? FOwner.GetPageHeader() : FOwner.GetPageFooter();
    FCanvas->GetFont()->Assign(colontitle->GetFont());
    ApplyPrintFont(FCanvas->GetFont());
    TPrintTextParams params;
    params.CalcOnly = CalcOnly || FCountPass;
    params.Layout = IsHeader ? tlTop : tlBottom;
    const std::pair<const TStrings*, TAlignment> texts[] = {
        {colontitle->GetLeftText(), taLeftJustify},
        {colontitle->GetCenterText(), taCenter},
        {colontitle->GetRightText(), taRightJustify}};
    int height = 0;
    for (const auto& [lines, alignment] : texts) {
        const QString text = JoinedLines(lines);
        if (text.isEmpty())
            continue;
        params.Alignment = alignment;
        height = std::max(
            height, WriteCellText(FCanvas, Rect, params,
                                  ReplacePageMacros(text, FMacros, FPrinter->GetPageNumber())));
    }
    const TPageColontitleLineType lineType = colontitle->GetLineType();
    height = ColontitleHeight(height, lineType, FResolutionY);
    if (CalcOnly || FCountPass || lineType == pcltNon)
        return height;
    const int gap = int(Trunc(FResolutionY / 20.0));
    const int between = int(Trunc(FResolutionY / 30.0));
    // The lines lie between the text and the grid, so a header's are counted up from its bottom
    // and a footer's down from its top. In a header 180 high they lie at 150 and 130, with the
    // text ending at 100.
    const int direction = IsHeader ? -1 : 1;
    const int first = (IsHeader ? Rect.bottom : Rect.top) + direction * gap;
    FCanvas->MoveTo(Rect.left, first);
    FCanvas->LineTo(Rect.right, first);
    if (lineType == pcltDoubleLine) {
        FCanvas->MoveTo(Rect.left, first + direction * between);
        FCanvas->LineTo(Rect.right, first + direction * between);
    }
    return height;
}

void TDBGridEhPrintRun::CountPages()
{
    const TBusyCursor busy;
    TCanvas* printerCanvas = FCanvas;
    // The list has the printer's page size and resolution, so that texts measure and break as they
    // will on paper.
    TDisplayList list(QSize(FPrinter->GetPageWidth(), FPrinter->GetPageHeight()), FResolutionX,
                      FResolutionY);
    try {
        TRecordingCanvas counting(&list);
        FCanvas = &counting;
        FCountPass = true;
        ResetCanvas();
        PrintBody();
    } catch (...) {
        FCanvas = printerCanvas;
        FCountPass = false;
        throw;
    }
    // The recording canvas is gone by now, so FCanvas has to point to the printer's again before
    // anything uses it.
    FCanvas = printerCanvas;
    FCountPass = false;
    FPagesCounted = true;
    FMacros = MakePageMacroValues(Now(), FPageCount);
    // What the counting pass used up is set back: without this the drawing would open with an
    // extra page, and the sums, which FitRows has already added to, would come out double.
    FFirstPage = true;
    FOffset = 0;
    FDataSet->First();
    PrepareSums();
    ResetCanvas();
}

void TDBGridEhPrintRun::PrintBody()
{
    // The offset is where the text before the grid ends.
    FOffset = 0;
    PrintRichText(FOwner.GetBeforeGridText());
    if (FOffset >= FArea.bottom - FDataTop) {
        StartNewPage();
        FOffset = 0;
    }
    // FFirstPage is still set even if the text before the grid turned pages, so the grid goes on
    // below that text on the current page.
    TPolyBookmark pageStart = FWalk.First();
    for (;;) {
        TPolyBookmark next = pageStart;
        FitRows(next);
        // This cannot repeat for ever: with FOffset at 0, FitRows takes at least one row.
        if (FRowHeights.empty() && !next.AtEnd) {
            // The text before the grid left no room for a row: the titles go with the rows.
            StartNewPage();
            FOffset = 0;
            continue;
        }
        DrawPageGroups(pageStart);
        // The offset counts from FArea.top, while FDataTop is a position on the page. With a top
        // of 200, data from 300, an offset of 50 and three rows of 40, drawn is 270: the last row
        // ends at 470, and the text after the grid starts one line width below.
        int drawn = FDataTop + FOffset - FArea.top;
        for (int height : FRowHeights)
            drawn += height;
        FOffset = drawn + FLineWidth;
        if (next.AtEnd)
            break;
        FOffset = 0;
        pageStart = next;
    }
    // The text after the grid starts at FOffset, below the last row, in this brush.
    FCanvas->GetBrush()->SetStyle(bsClear);
    FCanvas->GetBrush()->SetColor(clWhite);
    PrintRichText(FOwner.GetAfterGridText());
}

void TDBGridEhPrintRun::FitRows(TPolyBookmark& Next)
{
    FRowHeights.clear();
    // Drawing has moved the walk on its own account, so it is brought back to the first row not
    // yet placed. Next comes back as the start of the following page.
    FWalk.Goto(Next);
    int y = FDataTop + FOffset;
    while (!Next.AtEnd) {
        int height = FMinRowHeight;
        for (size_t col = 0; col < FColumns.size(); ++col)
            height = std::max(height,
                              DrawCell(int(col), TRect(0, 0, FPrintedWidths[col], 0), Next, true));
        // Only a fresh page takes a row that does not fit: a row taller than the page gets a
        // page of its own, cut at its bottom.
        if (y + height > FArea.bottom && (!FRowHeights.empty() || FOffset > 0))
            break;
        FRowHeights.push_back(height);
        // Added only once the row is accepted; a row put off to the next page is measured again
        // there and would otherwise count twice.
        if (Next.InData)
            AddToSums();
        y += height;
        FWalk.Next(Next);
    }
}

void TDBGridEhPrintRun::DrawPageGroups(const TPolyBookmark& PageStart)
{
    int firstCol = 0;
    for (int lastCol : FGroupEnds) {
        if (FPrinter->GetAborted())
            Abort();
        // The page that BeginDoc opened, or the one the text before the grid ended on, takes the
        // first group; each later group needs a page of its own.
        if (FFirstPage)
            FFirstPage = false;
        else
            StartNewPage();
        FSegmentPoints.clear();
        FSegmentCounts.clear();
        // Each group starts again from the page's first row: with group ends 1 and 2, columns 0
        // and 1 of these rows come on one page and column 2 on the next, before any further rows.
        FWalk.Goto(PageStart);
        const int top = FDataTop + FOffset;
        if (FGrid->GetUseMultiTitle() && FGrid->TitleTree())
            DrawMultiTitles(firstCol, lastCol, top);
        else
            DrawSimpleTitles(firstCol, lastCol, top);
        TPolyBookmark position = PageStart;
        int y = top;
        for (int height : FRowHeights) {
            int x = FArea.left;
            for (int col = firstCol; col <= lastCol; ++col) {
                const TRect cell(x, y, x + FPrintedWidths[col], y + height);
                DrawCell(col, cell, position, false);
                if (col == firstCol)
                    AddSegment({{cell.left, cell.top}, {cell.left, cell.bottom}});
                AddSegment({{cell.left, cell.bottom}, {cell.right, cell.bottom}});
                AddSegment({{cell.right, cell.top}, {cell.right, cell.bottom}});
                x = cell.right;
                if (!FCountPass)
                    Application->ProcessMessages();
            }
            y += height;
            FWalk.Next(position);
        }
        // The lines are drawn after all the cells, so that no cell's background covers them.
        DrawSegments();
        firstCol = lastCol + 1;
    }
}

void TDBGridEhPrintRun::StartNewPage()
{
    // Counting needs no header or footer, as their heights are already off FArea. FOffset is left
    // to the callers in both branches.
    if (FCountPass) {
        ++FPageCount;
        FProgress.Step(FPageCount);
        ResetCanvas();
        return;
    }
    FPrinter->NewPage();
    FProgress.Step(FPrinter->GetPageNumber());
    // The canvas is fetched again after the page turn, and has to be reset before the header and
    // footer are drawn in its units.
    FCanvas = FPrinter->GetCanvas();
    ResetCanvas();
    DrawColontitles();
}
