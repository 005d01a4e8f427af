#pragma once
// One print run of TPrintDBGridEh: the page geometry, the printed columns with their widths and
// horizontal page groups, the row fitting with the footer sums, the optional page-count pass and
// the drawing of every page (header and footer, titles, cells, grid lines). It lives on the stack
// of TPrintDBGridEh::PrintTo.
#include "grid/col_cell_params.h"
#include "grid/print/print_db_grid.h"
#include "grid/print/print_text.h"
#include "grid/selection/poly_bookmark.h"
#include "platform/forms/recording_canvas.h"
#include "platform/forms/work_progress.h"
#include "platform/winapi/display_list.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>

class TCanvas;
class TColumnEh;
class TRichEditStrings;
class TCustomImageList;
class TDataSet;
class TField;
class TFont;
class THeadTreeNode;
class TVirtualPrinter;

// One check box of the system's check-box bitmap, as printed before scaling.
TSize CheckBoxPrintSize();

// The rectangle within the margins, in pixels of the printable area whose sheet is FullPageSize
// (the unprintable border taken as alike on both sides).
TRect PageMarginArea(const TPageParams& Page, TMeasureUnits Units, TSize PageSize,
                     TSize FullPageSize, int ResolutionX, int ResolutionY);
// Printer pixels per screen pixel, below 1 for a printer coarser than the screen.
double PrintScale(int PrinterResolution);
// A page header's or footer's height from its tallest text (0: none), with the space below the
// text and the rule's.
int ColontitleHeight(int TextHeight, TPageColontitleLineType LineType, int ResolutionY);
// The height (in Font's pixels) at which the face Face prints in Font's stead: Font's own unless
// Face is wider on average there, then the largest at which it is no wider. The grid's columns
// were sized for the grid's own faces, so a wider face printed at their size would be cut.
int StandInFontHeight(TFont* Font, const QString& Face);
// Narrows the widths to Available in proportion, then takes what rounding left over off the last
// ones, each keeping a pixel. False when even a pixel each does not fit (the widths are kept).
bool NarrowWidthsToPage(std::vector<int>& Widths, int Available);

// Applies the component's text substitutions to its two rich texts for one run and undoes them
// when it goes, also after a failure.
class TRichTextSubstitutions {
public:
    explicit TRichTextSubstitutions(const TPrintDBGridEh& Owner);
    ~TRichTextSubstitutions();
    TRichTextSubstitutions(const TRichTextSubstitutions&) = delete;
    TRichTextSubstitutions& operator=(const TRichTextSubstitutions&) = delete;

private:
    // Each substituted text with its RTF from before.
    std::vector<std::pair<TRichEditStrings*, QByteArray>> FSaved;
};

class TDBGridEhPrintRun {
public:
    // InputWindow keeps its input while the pages are laid out (a preview's own window).
    TDBGridEhPrintRun(TPrintDBGridEh& Owner, TVirtualPrinter* Printer,
                      TCustomForm* InputWindow = nullptr);
    ~TDBGridEhPrintRun();
    TDBGridEhPrintRun(const TDBGridEhPrintRun&) = delete;
    TDBGridEhPrintRun& operator=(const TDBGridEhPrintRun&) = delete;

    // The whole run; the dataset is back on its record and its controls enabled afterwards, also
    // after a failure.
    void Execute();

private:
    // ---- the run (db_grid_print_run.cpp)
    void ComputeResolutions();
    void ComputeMarginArea();
    void PrintPrepared();
    void LayOut();
    void ApplyPrintFont(TFont* Font) const;
    void ResetCanvas();
    void ApplyFitScaling();
    void ComputeGroups();
    void MeasureColontitles();
    void CountPages();
    void PrintBody();
    void FitRows(TPolyBookmark& Next);
    void DrawPageGroups(const TPolyBookmark& PageStart);
    void StartNewPage();
    // The progress window's line with so many pages laid out.
    QString PagesText(int Pages) const;
    void DrawColontitles();
    int DrawColontitle(const TRect& Rect, bool IsHeader, bool CalcOnly);

    // ---- texts before and after the grid (db_grid_print_rich_text.cpp)
    void PrintRichText(TRichEditStrings* Text);

    // ---- columns and heights (db_grid_print_layout.cpp)
    void BuildColumns();
    void ComputeColumnWidths();
    void MeasureOptimalWidths();
    int TitleTextWidth(TColumnEh* Column);
    int CellContentWidth(TColumnEh* Column, const TPolyBookmark& Position);
    void ComputeHeights();
    int SimpleTitleRowsHeight();
    int TitleBlockHeight();
    int SumOfWidths(int From, int To) const;

    // ---- cells, titles and lines (db_grid_print_cells.cpp)
    int DrawCell(int Col, const TRect& Rect, const TPolyBookmark& Position, bool CalcOnly);
    int DrawDataCell(TColumnEh* Column, const TRect& Rect, bool CalcOnly);
    int DrawFooterCell(TColumnEh* Column, const TRect& Rect, int FooterRow, bool CalcOnly);
    void PaintCellBackground(const TRect& Rect, TColor Color);
    void DrawCheckBox(const TRect& TextRect, TCheckBoxState State);
    void DrawImage(TCustomImageList* Images, const TRect& Rect, TAlignment Alignment, int Index);
    void DrawSimpleTitles(int FirstCol, int LastCol, int Bottom);
    void DrawTitleBlock(int FirstCol, int LastCol, int Bottom);
    void AddSegment(std::initializer_list<TPoint> Points);
    void DrawSegments();
    TPrintTextParams TextParams(bool CalcOnly) const;
    TColor BackgroundOf(TColor Color) const;

    // ---- titles of several levels (db_grid_print_multi_titles.cpp)
    void ComputeTitleTreeWidths();
    int TitleTreeHeight(THeadTreeNode* Node);
    int OwnNodeHeight(THeadTreeNode* Node);
    void DrawMultiTitles(int FirstCol, int LastCol, int Bottom);
    void DrawParentCell(THeadTreeNode* Node, int NodeLeft, int NodeTop, int GroupRight,
                        int& HighestTop, bool FirstOfGroup);
    THeadTreeNode* LeafOf(TColumnEh* Column) const;

    // ---- footer sums (db_grid_print_sums.cpp)
    void PrepareSums();
    void AddToSums();
    QString SumText(int FooterRow, int Col) const;
    bool PrintsSum(int FooterRow, int Col) const;

    TPrintDBGridEh& FOwner;
    TDBGridEh* FGrid;
    TDataSet* FDataSet;
    TVirtualPrinter* FPrinter;
    TPrintDBGridEhOptions FOptions;
    TPolyBookmarkWalk FWalk;
    TCanvas* FCanvas = nullptr;
    TColCellParamsEh FCellParams;
    TPageMacroValues FMacros;

    // The printed columns, their computed widths, their printed widths (cut to the grid area)
    // and, for each horizontal page group, the index of its last column.
    std::vector<TColumnEh*> FColumns;
    std::vector<int> FWidths;
    std::vector<int> FPrintedWidths;
    std::vector<int> FGroupEnds;
    // Per footer row and printed column: the summed field (nullptr: no printed sum) and the
    // sum times 10000.
    std::vector<std::vector<TField*>> FSumFields;
    std::vector<std::vector<qint64>> FSums;

    int FResolutionX = 600;
    int FResolutionY = 600;
    double FScaleX = 1;
    double FScaleY = 1;
    TRect FArea;
    TRect FMarginArea;
    int FCellMargin = 0;
    int FVertCellMargin = 0;
    int FHalfMargin = 0;
    int FLineWidth = 0;
    bool FFitScaling = false;
    int FScaleTotal = 0;
    int FScaleAvailable = 0;
    int FHeaderHeight = 0;
    int FFooterHeight = 0;
    int FMinRowHeight = 0;
    bool FDrawWrap = false;
    int FTitleRowsHeight = 0;
    int FTitleBlockHeight = 0;
    int FDataTop = 0;
    int FOffset = 0;
    int FPageCount = 1;
    bool FFirstPage = true;
    bool FCountPass = false;
    bool FPagesCounted = false;
    // Shown while the pages are laid out, counting them; the stop request ends the run.
    TWorkProgress FProgress;
    std::vector<int> FRowHeights;
    // The heights the print font takes for the fonts it stands in for, by name, height and style.
    mutable std::map<std::tuple<QString, int, quint64>, int> FPrintFontHeights;
    std::vector<TPoint> FSegmentPoints;
    std::vector<DWORD> FSegmentCounts;
};
