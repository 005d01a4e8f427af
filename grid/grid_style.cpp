/*
 * Chooses background and font colours for highlighted cells and keeps a register of the grids that
 * use the style. The two colour methods change Background and the font in place and return whether
 * the cell is highlighted. Both blend only when the screen's colour count allows it; that count is
 * read at construction and again when the style's own window hears WM_SYSCOLORCHANGE. The shared
 * pointer does not own the style, so the destructor clears it before it tells the registered
 * grids.
 */
#include "grid/grid_style.h"

#include "grid/db_grid.h"
#include "grid/grid_data_link.h"
#include "grid/selection/grid_selection.h"
#include "platform/forms/canvas.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/system_colors.h"
#include "platform/winapi/window_dc.h"

#include <algorithm>

LT_BEGIN_CLASS(TDBGridEhStyle, TPersistent)
LT_END_CLASS

namespace {

TDBGridEhStyle* SharedStyle = nullptr;

bool SelectionIsEmpty(TCustomDBGridEh* Grid)
{
    return Grid->Selection()->GetKind() == gstNon;
}

// Goes halfway to the tint, then 60% of the way to 225, and with Contrast a quarter further from
// 122. Color 255 with Tint 0 gives 127.5, then 186, and with Contrast 202. White on white gives
// 237, then 265.75, which is why the result is clamped to 255.
int MixChannel(int Color, int Tint, bool Contrast)
{
    double x = Color + (Tint - Color) * 0.5;
    x += (225 - x) * 0.6;
    if (Contrast)
        x -= (122 - x) * 0.25;
    return std::clamp(int(Round(x)), 0, 255);
}

} // namespace

TDBGridEhStyle* GlobalGridStyle()
{
    return SharedStyle;
}

void SetGlobalGridStyle(TDBGridEhStyle* Style)
{
    SharedStyle = Style;
}

TDBGridEhStyle::TDBGridEhStyle()
{
    FNotifyWindow =
        CreateWindowHandle([this](HWND, TMessage& Message) { NotifyWindowProc(Message); }, nullptr);
    RefreshColorDepth();
}

TDBGridEhStyle::~TDBGridEhStyle()
{
    // The window's callback holds this object's pointer, so the window goes before anything else
    // is torn down.
    DestroyWindow(FNotifyWindow);
    if (SharedStyle == this)
        SharedStyle = nullptr;
    // Each grid drops its reference before it can read a freed style; it may register with the
    // style that follows, never with this one, which is no longer shared.
    while (FGrids.Count() > 0) {
        TCustomDBGridEh* grid = FGrids.Items(FGrids.Count() - 1);
        // The entry is taken out before the call, so the loop ends even if the grid unregisters
        // itself inside StyleFreed.
        FGrids.Delete(FGrids.Count() - 1);
        grid->StyleFreed(this);
    }
}

void TDBGridEhStyle::AddGrid(TCustomDBGridEh* Grid)
{
    // A grid is listed once at most, so one RemoveGrid is enough and StyleFreed reaches it once.
    if (!IsGridRegistered(Grid))
        FGrids.Add(Grid);
}

bool TDBGridEhStyle::IsGridRegistered(TCustomDBGridEh* Grid) const
{
    return FGrids.IndexOf(Grid) >= 0;
}

void TDBGridEhStyle::RemoveGrid(TCustomDBGridEh* Grid)
{
    FGrids.Remove(Grid);
}

TColor TDBGridEhStyle::MixColors(TColor Color, TColor Tint, bool Contrast)
{
    // System colours such as clHighlight are indexes, not RGB values, and must be resolved before
    // their channels are read.
    const COLORREF color = ColorToRGB(Color);
    const COLORREF tint = ColorToRGB(Tint);
    const int red = MixChannel(GetRValue(color), GetRValue(tint), Contrast);
    const int green = MixChannel(GetGValue(color), GetGValue(tint), Contrast);
    const int blue = MixChannel(GetBValue(color), GetBValue(tint), Contrast);
    return TColor(RGB(red, green, blue));
}

void TDBGridEhStyle::NotifyWindowProc(TMessage& Message)
{
    if (Message.Msg != WM_SYSCOLORCHANGE) {
        Message.Result = DefWindowProc(FNotifyWindow, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    try {
        RefreshColorDepth();
    } catch (...) {
        // A broadcast must reach every window; the failure is reported, not passed on.
        ApplicationHandleException(this);
    }
}

void TDBGridEhStyle::RefreshColorDepth()
{
    HDC screen = GetDC(nullptr);
    FScreenColorCount = GetDeviceCaps(screen, NUMCOLORS);
    ReleaseDC(nullptr, screen);
}

TColor TDBGridEhStyle::NearestSolid(TCustomDBGridEh* Grid, TColor Color)
{
    return TColor(GetNearestColor(Grid->Canvas()->GetHandle(), ColorToRGB(Color)));
}

bool TDBGridEhStyle::GetDataCellColors(TCustomDBGridEh* Grid, int ACol, int ARow, int DataCol,
                                       int DataRow, TGridDrawState& State, bool CellIsSelected,
                                       TFont* AFont, TColor& Background)
{
    (void)DataRow; // the current row is told by ARow
    const TDBGridOptions options = Grid->GetOptions();
    const TDBGridEhOptions optionsEh = Grid->GetOptionsEh();
    const bool rowSelect = options.Contains(dgRowSelect);
    const bool alwaysShow = options.Contains(dgAlwaysShowSelection);
    const bool currentRow = ARow == Grid->GetRow();
    const bool currentCell = currentRow && (ACol == Grid->GetCol() || rowSelect);

    bool selected =
        options.Contains(dgMultiSelect) && Grid->DataLink()->GetActive() && CellIsSelected;
    bool highlight = false;
    if (!selected) {
        highlight = Grid->Focused() && optionsEh.Contains(dghHighlightFocus);
        // With nothing selected, the rest of the current row lights up too. State is the caller's,
        // so the added gdSelected is still set after the return.
        if (optionsEh.Contains(dghRowHighlight) && currentRow && SelectionIsEmpty(Grid) &&
            DataCol != Grid->CurrentDataColumn()) {
            highlight = true;
            State.Include(gdSelected);
        }
        // While the grid's layout is locked, this path highlights cells only under dgRowSelect.
        selected = (State.Contains(gdSelected) || (currentRow && rowSelect)) &&
                   (alwaysShow || highlight) && (Grid->LayoutLock() == 0 || rowSelect);
    }
    if (!selected)
        return false;

    if (!Grid->Focused()) {
        // A multi-selected current cell gets here with highlight still false, so it needs
        // dgAlwaysShowSelection to take the shadow colour; otherwise it is tinted like the other
        // selected cells.
        if (currentCell && (highlight || alwaysShow)) {
            Background = clBtnShadow;
            AFont->SetColor(clHighlightText);
        } else if (Blends()) {
            Background = NearestSolid(Grid, MixColors(Background, clBtnShadow, false));
        } else {
            Background = clBtnFace;
        }
    } else if (FBlendSelection && Blends() && !currentCell) {
        // A selected cell keeps its text colour on its own background tinted with the highlight.
        Background = NearestSolid(Grid, MixColors(Background, clHighlight, true));
    } else {
        Background = clHighlight;
        AFont->SetColor(clHighlightText);
    }
    return true;
}

bool TDBGridEhStyle::GetFixedCellColors(TCustomDBGridEh* Grid, int ACol, int ARow, int AreaCol,
                                        int AreaRow, TGridDrawState State, bool Highlighted,
                                        TFont* AFont, TColor& Background)
{
    (void)ACol;
    (void)ARow;
    (void)State;
    if (!Highlighted)
        return false;
    // These cells turn dark grey whether or not the grid has the focus. The indicator beside the
    // footer (AreaCol 0, AreaRow 4) is one of them, while a footer cell (1, 4) takes the
    // focus-dependent colours below.
    const bool indicatorCell = AreaCol == 0 && AreaRow != 3;
    const bool titleOrFilterCell = AreaCol == 1 && (AreaRow == 0 || AreaRow == 1);
    if (indicatorCell || titleOrFilterCell) {
        Background = TColor(RGB(64, 64, 64));
        AFont->SetColor(clWhite);
    } else if (!Grid->Focused()) {
        Background = Blends() ? MixColors(Background, clBtnShadow, false) : clBtnFace;
    } else if (FBlendSelection && Blends()) {
        Background = MixColors(Background, clHighlight, true);
    } else {
        Background = clHighlight;
        AFont->SetColor(clHighlightText);
    }
    return true;
}
