// The grid's layout beside the layout pass: scaling to another screen density, the shared style
// it is registered with, columns moved by the user, window creation and the sizes the pass
// derives from the fonts (edit buttons, word wrap, title font, horizontal scroll bar).
#include "editors/button_face_paint.h"
#include "grid/db_grid.h"
#include "grid/grid_scroll_bar.h"
#include "grid/grid_style.h"
#include "platform/rtl/math_utils.h"
#include "platform/winapi/system_colors.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {
void ScaleFont(TFont* Font, int M, int D)
{
    Font->SetSize(MulDiv(Font->GetSize(), M, D));
}
} // namespace

void TCustomDBGridEh::AttachStyle(TDBGridEhStyle* Value)
{
    if (FStyle)
        FStyle->RemoveGrid(this);
    FStyle = Value;
    if (FStyle)
        FStyle->AddGrid(this);
}

void TCustomDBGridEh::StyleFreed(TDBGridEhStyle* Style)
{
    if (FStyle != Style)
        return;
    FStyle = nullptr;
    if (GlobalGridStyle() && GlobalGridStyle() != Style)
        AttachStyle(GlobalGridStyle());
    else
        LayoutChanged();
}

void TCustomDBGridEh::ChangeScale(int M, int D)
{
    // A density of 0 read from a stored form would give sizes of -1.
    if (M == D || D <= 0)
        return;
    if (!GetParentFont()) {
        ScaleFont(FTitleFont.get(), M, D);
        ScaleFont(FFooterFont.get(), M, D);
    }
    ScaleColumns(M, D);
    if (!GetParentFont())
        ScaleFont(GetFont(), M, D);
}

void TCustomDBGridEh::ScaleColumns(int M, int D)
{
    FColumns->BeginUpdate();
    try {
        // The widths scale on running sums, so that rounding does not drift along the row.
        int sum = 0;
        int scaledBefore = 0;
        for (int i = 0; i < FColumns->Count(); ++i) {
            TColumnEh* column = FColumns->Items(i);
            if (column->IsAssigned(cvFont))
                ScaleFont(column->GetFont(), M, D);
            if (column->IsAssigned(cvTitleFont))
                ScaleFont(column->GetTitle()->GetFont(), M, D);
            sum += column->GetWidth();
            const int scaled = MulDiv(sum, M, D);
            column->SetWidth(scaled - scaledBefore);
            scaledBefore = scaled;
        }
    } catch (...) {
        FColumns->EndUpdate();
        throw;
    }
    FColumns->EndUpdate();
}

void TCustomDBGridEh::ColumnMoved(int FromIndex, int ToIndex)
{
    // The filter editor keeps its text while the column moves, and follows it afterwards.
    std::optional<TSTFilterUpdateHold> hold(std::in_place, FSTFilter.get());
    TCustomGrid::ColumnMoved(FromIndex, ToIndex);
    const int from = RawToDataColumn(FromIndex);
    const int to = RawToDataColumn(ToIndex);
    FColumns->Items(from)->SetIndex(to);
    if (FOnColumnMoved)
        FOnColumnMoved(this, from, to);
    hold.reset();
    if (FFilterEditing) {
        FFilterColumn = CurrentDataColumn();
        PlaceFilterEditor(false);
    }
}

void TCustomDBGridEh::CreateWnd()
{
    LockLayout();
    try {
        TCustomGrid::CreateWnd();
    } catch (...) {
        UnlockLayout();
        throw;
    }
    UnlockLayout();
    UpdateButtonSize();
    if (FAutoFitColWidths) {
        LayoutChanged();
    } else {
        // The rows follow the client height the new window has.
        UpdateRowCount();
        UpdateActive();
    }
    UpdateScrollBar();
}

void TCustomDBGridEh::UpdateButtonSize()
{
    FButtonWidth = FFlat ? FlatButtonWidth() + 1 : GetSystemMetrics(SM_CXVSCROLL);
    const int rowHeight = GetDefaultRowHeight();
    FButtonHeight = rowHeight > Round(FButtonWidth * 3 / 2.0) ? FButtonWidth : rowHeight;
}

void TCustomDBGridEh::UpdateWordWrapAllowed()
{
    const TEXTMETRIC metrics = TextMetricsIn(GetFont());
    const int line =
        metrics.tmExternalLeading + metrics.tmHeight + metrics.tmInternalLeading + FTextVertMargin;
    FWordWrapAllowed = line < GetDefaultRowHeight();
}

void TCustomDBGridEh::UpdateHorzScrollBar()
{
    // A shown bar with nothing to scroll would take the height of the rows the grid was sized
    // for: it shows only while the columns are wider than the client area, fitted ones too (a
    // column kept at its least width, or a least fitted width wider than the client).
    const TScrollInfo range = GetScrollInfo(SB_HORZ);
    const bool wanted =
        FHorzScrollBar->GetVisible() && !FHorzScrollBar->GetExtScrollBar() && range.Max > range.Min;
    const bool vertical = ScrollBarShown(SB_VERT);
    const TScrollStyle style =
        wanted ? (vertical ? ssBoth : ssHorizontal) : (vertical ? ssVertical : ssNone);
    if (style != GetScrollBars())
        SetScrollBars(style);
}

TFont* TCustomDBGridEh::HighestTitleFont() const
{
    // The titles mostly share one or two fonts: each font is measured once.
    std::vector<HFONT> measured;
    TFont* highest = FTitleFont.get();
    int height = -1;
    for (int i = 0; i < FColumns->Count(); ++i) {
        TFont* font = FColumns->Items(i)->GetTitle()->GetFont();
        const HFONT handle = font->GetHandle();
        if (std::ranges::find(measured, handle) != measured.end())
            continue;
        measured.push_back(handle);
        if (const int h = TextHeightIn(font); h > height) {
            height = h;
            highest = font;
        }
    }
    return highest;
}
