// Automatic column widths: the auto-fit columns share the client width in proportion to their
// base widths (shares), none narrower than its title, the user's sizing moves share between
// neighbours, and columns can be set to the width of their content.
#include "editors/button_face_paint.h"
#include "grid/columns/column_footer.h"
#include "grid/columns/column_title.h"
#include "grid/columns/head_tree_node.h"
#include "grid/db_grid.h"
#include "grid/grid_data_link.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/dataset.h"
#include "platform/forms/graphics.h"
#include "platform/forms/image_list.h"
#include "platform/rtl/math_utils.h"
#include "platform/winapi/gdi.h"

#include <QHash>
#include <optional>
#include <vector>

// Keeps column widths in step with the client width, the user's sizing and the content. An
// auto-fit column carries a share (its fit base width) besides its real width:
// DistributeAutoFitWidths turns shares into widths, while a sizing move in the grid comes back
// through ColWidthsChanged and TakeGridWidths and, for an auto-fit column, changes shares instead.
// Fitting to content is a separate path: title widths are measured first, then the records, then
// the footers, and the largest result becomes the column's width. Both paths use
// TitleContentWidth, so a title's needs are judged alike in each.
void TCustomDBGridEh::SetAutoFitColWidths(bool Value)
{
    if (Value == FAutoFitColWidths)
        return;
    FAutoFitColWidths = Value;
    // At design time only the flag changes; shares, widths and scroll bars stay as they are.
    if (GetComponentState().Contains(csDesigning))
        return;
    if (Value) {
        // The present widths become the shares, so columns 100 and 200 wide start in the ratio
        // 1:2. While loading, the shares already held must not be overwritten.
        if (!GetComponentState().Contains(csLoading))
            for (int i = 0; i < FColumns->Count(); ++i)
                FColumns->Items(i)->SetFitBaseWidth(FColumns->Items(i)->GetWidth());
        SetScrollBars(ssNone);
    } else {
        // Switching off gives each column its share as its width, not the width it was last fitted
        // to. EndUpdate has to run on the exception path too, or the collection would stay in its
        // update state.
        FColumns->BeginUpdate();
        try {
            for (int i = 0; i < FColumns->Count(); ++i)
                FColumns->Items(i)->SetWidth(FColumns->Items(i)->GetFitBaseWidth());
        } catch (...) {
            FColumns->EndUpdate();
            throw;
        }
        FColumns->EndUpdate();
        SetScrollBars(ssHorizontal);
    }
    LayoutChanged();
}

void TCustomDBGridEh::SetMinAutoFitWidth(int Value)
{
    if (Value == FMinAutoFitWidth)
        return;
    FMinAutoFitWidth = Value;
    LayoutChanged();
}

// Width left for the columns still sharing. With a client width of 500, fixed columns of 100, an
// indicator of 11 and 4 visible columns with column lines, it is 500 - 100 - 11 - 5 = 384.
// FMinAutoFitWidth replaces a smaller client width, and the result is never negative.
int TCustomDBGridEh::AutoFitSpace(int FixedWidth) const
{
    int space = std::max(ClientWidth(), FMinAutoFitWidth) - FixedWidth;
    if (FOptions.Contains(dgIndicator))
        space -= GetColWidths(0);
    if (FOptions.Contains(dgColLines))
        space -= FVisibleColumns.Count() + (FOptions.Contains(dgIndicator) ? 1 : 0);
    return std::max(space, 0);
}

// Repeats the division until no column misses its computed width. With shares 100, 100, 200, a
// space of 400 and a first title needing 160, pass one settles the first column at 160; pass two
// divides the remaining 240 by 300 and gives 80 and 160. A further pass needs a newly settled
// column, so as many passes as columns are enough.
void TCustomDBGridEh::DistributeAutoFitWidths()
{
    const int count = FVisibleColumns.Count();
    const std::vector<int> least = TitleLeastWidths();
    std::vector<bool> settled(count, false);
    int space = 0;
    int total = 0;
    bool changed = true;
    for (int pass = 0; pass < count && changed; ++pass) {
        // The vertical bar may come or go and change the client width.
        UpdateScrollBar();
        int shares = 0;
        int fixedWidth = 0;
        for (int i = 0; i < count; ++i) {
            TColumnEh* column = FVisibleColumns.Items(i);
            // A settled column leaves the sharing and counts with its real width, so space and
            // total below both cover the unsettled columns only.
            if (column->GetAutoFitColWidth() && !settled[i])
                shares += column->GetFitBaseWidth();
            else
                fixedWidth += column->GetWidth();
        }
        space = AutoFitSpace(fixedWidth);
        changed = false;
        total = 0;
        // Every share 0: nothing to divide by, the widths stay.
        if (shares <= 0)
            break;
        for (int i = 0; i < count; ++i) {
            TColumnEh* column = FVisibleColumns.Items(i);
            if (!column->GetAutoFitColWidth() || settled[i])
                continue;
            // A share narrower than the title keeps the title's width, as a clamped one keeps
            // its limit: the other columns share what is left.
            const int width = MulDiv(column->GetFitBaseWidth(), space, shares);
            column->SetWidth(std::max(width, least[i]));
            // The width is read back from the column, so a limit applied by SetWidth settles it
            // just as the title's width does.
            if (column->GetWidth() != width) {
                changed = true;
                settled[i] = true;
            }
            total += column->GetWidth();
        }
    }
    if (total == space)
        return;
    // The rounding goes to the rightmost column that was not clamped.
    for (int i = count - 1; i >= 0; --i) {
        TColumnEh* column = FVisibleColumns.Items(i);
        if (column->GetAutoFitColWidth() && !settled[i]) {
            // Three equal shares of a space of 100 give 33 each, 99 in total, so the last column
            // becomes 34.
            column->SetWidth(std::max(column->GetWidth() + space - total, 0));
            return;
        }
    }
}

void TCustomDBGridEh::ColWidthsChanged()
{
    // The filter editor keeps its text while the widths change, and follows its cell afterwards.
    std::optional<TSTFilterUpdateHold> hold(std::in_place, FSTFilter.get());
    // When TryBeginLayout refuses, only the inherited handling runs and the grid's widths are not
    // copied to the columns. After a successful call each way out must pass through EndLayout.
    if ((FDataLink->GetActive() || FColumns->State() == csCustomized) && TryBeginLayout()) {
        try {
            TCustomGrid::ColWidthsChanged();
            TakeGridWidths();
        } catch (...) {
            EndLayout();
            throw;
        }
        EndLayout();
    } else {
        TCustomGrid::ColWidthsChanged();
    }
    InvalidateEditor();
    if (FOnColWidthsChanged)
        FOnColWidthsChanged(this);
    UpdateHorzExtScrollBar();
    // Released here rather than at the end of the scope, because the hold has to be over before
    // the filter editor is placed. An exception earlier on releases it as well.
    hold.reset();
    if (FFilterEditing)
        PlaceFilterEditor(false);
}

// Finds the columns whose grid width differs from their own and takes the change over. While
// fitting, an auto-fit column's change goes into shares and its real width stays until the next
// distribution; other columns take the width directly.
void TCustomDBGridEh::TakeGridWidths()
{
    const bool fitting = FAutoFitColWidths && !GetComponentState().Contains(csDesigning);
    for (int i = 0; i < FColumns->Count(); ++i) {
        TColumnEh* column = FColumns->Items(i);
        const int rawCol = DataToRawColumn(i);
        if (!column->GetVisible() || rawCol >= GetColCount())
            continue;
        // Clamped before comparing: a drag beyond a limit the column already sits at counts as no
        // change.
        const int gridWidth = column->ClampWidth(GetColWidths(rawCol));
        if (gridWidth == column->GetWidth())
            continue;
        if (!fitting)
            column->SetWidth(gridWidth);
        else if (FOptionsEh.Contains(dghResizeWholeRightPart))
            ResizeRightPart(i);
        else if (column->GetAutoFitColWidth())
            MoveShareToNextColumn(column, gridWidth);
        else
            column->SetWidth(gridWidth);
    }
}

// Scales the share by the same factor as the width and takes the difference from the next visible
// column. A column 200 wide with share 100, dragged to 300, gets share 150, and a neighbour with
// share 100 drops to 50. The sum of shares holds unless the neighbour stops at 0.
void TCustomDBGridEh::MoveShareToNextColumn(TColumnEh* Column, int NewWidth)
{
    const int oldWidth = Column->GetWidth();
    // A width of 0 gives no ratio to scale by.
    if (oldWidth <= 0)
        return;
    const int oldShare = Column->GetFitBaseWidth();
    const int newShare = MulDiv(oldShare, NewWidth, oldWidth);
    Column->SetFitBaseWidth(newShare);
    // A column that is not visible has index -1, which makes next 0; like the last column, it has
    // no neighbour to trade with.
    const int next = FVisibleColumns.IndexOf(Column) + 1;
    if (next <= 0 || next >= FVisibleColumns.Count())
        return;
    TColumnEh* neighbour = FVisibleColumns.Items(next);
    neighbour->SetFitBaseWidth(std::max(0, neighbour->GetFitBaseWidth() + oldShare - newShare));
}

// Spreads the difference over all visible auto-fit columns to the right, in proportion to their
// shares. If a column goes from 100 to 160 and two columns of width and share 150 follow, the
// right part shrinks from 300 to 240 and each share becomes 120.
void TCustomDBGridEh::ResizeRightPart(int DataCol)
{
    TColumnEh* column = FColumns->Items(DataCol);
    const int newWidth = column->ClampWidth(GetColWidths(DataToRawColumn(DataCol)));
    // Read before SetWidth below, since the difference for the right part is worked out from it.
    const int oldWidth = column->GetWidth();
    if (!column->GetAutoFitColWidth())
        column->SetWidth(newWidth);
    else if (oldWidth > 0)
        column->SetFitBaseWidth(MulDiv(newWidth, column->GetFitBaseWidth(), oldWidth));
    int rightWidth = 0;
    for (int i = 0; i < FVisibleColumns.Count(); ++i) {
        TColumnEh* right = FVisibleColumns.Items(i);
        if (right->Index() > DataCol && right->GetAutoFitColWidth())
            rightWidth += right->GetWidth();
    }
    // Nothing right of the column to take the difference.
    if (rightWidth <= 0)
        return;
    for (int i = 0; i < FVisibleColumns.Count(); ++i) {
        TColumnEh* right = FVisibleColumns.Items(i);
        // The share stays at least 1, as a share of 0 would give the column no part of the space
        // in a later distribution.
        if (right->Index() > DataCol && right->GetAutoFitColWidth())
            right->SetFitBaseWidth(std::max(
                1, MulDiv(rightWidth + oldWidth - newWidth, right->GetFitBaseWidth(), rightWidth)));
    }
}

// ---- widths from the content

// Measures cell texts in one memory DC, in the font each cell's parameters end with. A column's
// texts repeat (values, flags, units): the widths measured in the current font are kept by text,
// as measuring a text costs far more than finding it again.
class TCustomDBGridEh::TContentMeasure {
public:
    explicit TContentMeasure(TFont* Font) : FDC(Font) {}
    // The width of Text on one line (its own line breaks apart).
    int Width(TFont* Font, const QString& Text, int Height)
    {
        // The look is compared by value, not by font pointer: callers reuse one font object and
        // assign other fonts to it.
        const TFontLook look{Font->GetName(), Font->GetHeight(), Font->GetStyle(),
                             Font->GetCharset(), Font->GetPitch()};
        if (look != FLook) {
            FLook = look;
            FWidths.clear();
        }
        if (const auto found = FWidths.constFind(Text); found != FWidths.constEnd())
            return *found;
        // Selected on each text not yet kept, even if the look is unchanged, because LineHeight
        // may have left another font in the DC.
        SelectObject(FDC, Font->GetHandle());
        TRect r(0, 0, 0, Height);
        // DT_CALCRECT only extends the rectangle to the text and draws nothing; DT_NOPREFIX makes
        // an ampersand count as an ordinary character.
        DrawText(FDC, Text, &r, DT_CALCRECT | DT_NOPREFIX);
        if (FWidths.size() < MaxKeptWidths)
            FWidths.insert(Text, r.Width());
        return r.Width();
    }
    int LineHeight(TFont* Font)
    {
        SelectObject(FDC, Font->GetHandle());
        TEXTMETRIC metrics{};
        GetTextMetrics(FDC, &metrics);
        return metrics.tmHeight;
    }

private:
    // What of a font decides the width of a text.
    struct TFontLook {
        QString Name;
        int Height = 0;
        TFontStyles Style;
        int Charset = 0;
        TFontPitch Pitch = fpDefault;
        // Being defaulted, it takes in every field, so a field added to the look also separates
        // the kept widths.
        bool operator==(const TFontLook&) const = default;
    };
    // Enough for the distinct texts of a column; a column of all different texts stops adding.
    static constexpr qsizetype MaxKeptWidths = 4096;

    TFontMeasuringDC FDC;
    TFontLook FLook;
    // Valid for FLook only, and therefore emptied whenever the look changes.
    QHash<QString, int> FWidths;
};

// The result is indexed by position among the visible columns, as DistributeAutoFitWidths expects;
// 0 means the title sets no lower limit.
std::vector<int> TCustomDBGridEh::TitleLeastWidths()
{
    const int count = FVisibleColumns.Count();
    std::vector<int> widths(count, 0);
    // Titles on several lines wrap in their cells instead of being cut.
    if (!FOptions.Contains(dgTitles) || FUseMultiTitle || FTitleHeight != 0 || FTitleLines != 0)
        return widths;
    TContentMeasure measure(FTitleFont.get());
    for (int i = 0; i < count; ++i)
        widths[i] = TitleContentWidth(measure, FVisibleColumns.Items(i));
    return widths;
}

// Fitting one column also fits the columns selected with it, or all columns when everything is
// selected. The column asked for is added only if the selection lacks it, so it is not measured
// twice.
void TCustomDBGridEh::FitColumnToContent(TColumnEh* Column)
{
    TColumnsEhList list;
    if (FSelection->GetKind() == gstColumns) {
        for (int i = 0; i < FSelection->Columns()->Count(); ++i)
            list.Add(FSelection->Columns()->Items(i));
    } else if (FSelection->GetKind() == gstAll) {
        for (int i = 0; i < FColumns->Count(); ++i)
            list.Add(FColumns->Items(i));
    }
    if (list.IndexOf(Column) < 0)
        list.Add(Column);
    FitColumnsToContent(list);
}

void TCustomDBGridEh::FitColumnsToContent(const TColumnsEhList& List)
{
    TContentMeasure measure(FTitleFont.get());
    std::vector<int> widths(List.Count());
    for (int i = 0; i < List.Count(); ++i)
        widths[i] = TitleContentWidth(measure, List.Items(i));
    // Without an active dataset no column width is changed.
    if (!FDataLink->GetActive())
        return;
    TDataSet* dataSet = FDataLink->GetDataSet();
    // The scan moves the dataset's current record, so controls are disabled and the row position
    // is saved around it. Both are undone in reverse order, also after an exception.
    dataSet->DisableControls();
    try {
        SaveRowPosition();
        try {
            WidenToRecords(measure, List, widths);
        } catch (...) {
            RestoreRowPosition();
            throw;
        }
        RestoreRowPosition();
    } catch (...) {
        dataSet->EnableControls();
        throw;
    }
    dataSet->EnableControls();
    ApplyContentWidths(measure, List, widths);
}

// Raises each entry of Widths to the widest cell of its column. The entries arrive holding the
// title widths and never shrink, so an empty dataset leaves them as they are. The caller has to
// restore the row position.
void TCustomDBGridEh::WidenToRecords(TContentMeasure& Measure, const TColumnsEhList& List,
                                     std::vector<int>& Widths)
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    dataSet->First();
    int recNo = dataSet->GetRecNo();
    const int recordCount = dataSet->GetRecordCount();
    const bool sequenced = dataSet->IsSequenced();
    while (!dataSet->GetEof()) {
        for (int i = 0; i < List.Count(); ++i)
            Widths[i] = std::max(Widths[i], DataContentWidth(Measure, List.Items(i)));
        // recNo still holds the number of the record just measured: with 3 records, the check
        // after the third compares 3 with 3 and ends the scan.
        dataSet->Next();
        // A sequenced dataset ends at its record count even when Eof comes late.
        if (sequenced && recNo >= recordCount)
            break;
        recNo = dataSet->GetRecNo();
    }
}

void TCustomDBGridEh::ApplyContentWidths(TContentMeasure& Measure, const TColumnsEhList& List,
                                         std::vector<int>& Widths)
{
    const bool bracket = !FAutoFitColWidths;
    if (bracket)
        BeginLayout();
    try {
        for (int i = 0; i < List.Count(); ++i) {
            // Footers are measured only now, after the scan is over and controls are enabled
            // again.
            Widths[i] = std::max(Widths[i], FooterContentWidth(Measure, List.Items(i)));
            List.Items(i)->SetWidth(Widths[i]);
        }
    } catch (...) {
        if (bracket)
            EndLayout();
        throw;
    }
    if (bracket)
        EndLayout();
}

// Width of the caption or title image plus a reserve. Without a sort marker the reserve is 4; with
// one it is 16 + 2 = 18, and when several columns are sorted the width of the sort number is
// added, so a number 6 wide gives 24.
int TCustomDBGridEh::TitleContentWidth(TContentMeasure& Measure, TColumnEh* Column)
{
    TColumnTitleEh* title = Column->GetTitle();
    int markerArea = 0;
    if (title->GetSortMarker() != smNoneEh) {
        markerArea = 16;
        if (FSortMarkedColumns.Count() >= 2)
            markerArea += SortNumberWidth(title->GetSortIndex());
    }
    const int reserve = markerArea >= 3 ? markerArea + 2 : 4;
    if (FTitleImages && title->GetImageIndex() != -1)
        return reserve + FTitleImages->GetWidth();
    QString caption = title->GetCaption();
    const int index = Column->Index();
    // With multi-titles the caption comes from the column's node in the title tree, if it has one.
    if (FUseMultiTitle && index < int(FTitleNodes.size()) && FTitleNodes[index])
        caption = FTitleNodes[index]->Caption;
    TFont* font = title->GetFont();
    // Vertical text takes up its line height across the column, whatever its length.
    if (title->GetOrientation() == tohVertical)
        return reserve + Measure.LineHeight(font);
    return reserve + Measure.Width(font, caption, GetRowHeights(0));
}

int TCustomDBGridEh::DataContentWidth(TContentMeasure& Measure, TColumnEh* Column)
{
    int margin = 4;
    if (Column->GetAlwaysShowEditButton())
        margin += Column->EditButtonsWidth();
    // Images and check boxes have the same width in each record, so their cells need no text
    // measuring.
    switch (Column->ColumnKind()) {
    case ckKeyedImages:
        return (Column->GetImageList() ? Column->GetImageList()->GetWidth() : 0) + margin;
    case ckCheckBoxes:
        return CheckBoxWidth() + margin;
    default:
        break;
    }
    // The parameter calls below work on this scratch font, so a font change for one cell does not
    // reach the column's own font.
    FContentFont->Assign(Column->GetFont());
    Column->FillCellParams(FCellParams);
    FCellParams.Col = 0;
    FCellParams.Row = DataToRawColumn(Column->Index());
    FCellParams.State = TGridDrawState();
    FCellParams.Font = FContentFont.get();
    GetCellParams(Column, FCellParams.Font, FCellParams.Background, FCellParams.State);
    Column->DoGetCellParams(false, FCellParams);
    // Measured last, so that font and text are those left by the parameter calls above.
    return Measure.Width(FCellParams.Font, FCellParams.Text, GetDefaultRowHeight()) + margin;
}

// Returns the widest footer cell plus 5, or 0 without footer rows, which leaves the caller's
// maximum unchanged.
int TCustomDBGridEh::FooterContentWidth(TContentMeasure& Measure, TColumnEh* Column)
{
    int width = 0;
    for (int row = 0; row < FFooterRowCount; ++row) {
        TColumnFooterEh* footer = GetFooterForRow(Column, row);
        FContentFont->Assign(footer->GetFont());
        TColor background = footer->GetColor();
        TAlignment alignment = footer->GetAlignment();
        QString text = GetFooterValue(row, Column);
        GetFooterParams(Column->Index(), row, Column, FContentFont.get(), background, alignment,
                        TGridDrawState(), text);
        width = std::max(width, Measure.Width(FContentFont.get(), text, GetDefaultRowHeight()) + 5);
    }
    return width;
}
