// The grid's frame and the messages around its painting: a flat grid draws its own one-pixel
// sunken frame instead of the platform's border, cells get raised or sunken 3D edges, the title
// images are watched for changes, and repaints of cell ranges and of the selection.
#include "grid/db_grid.h"

#include "grid/grid_data_link.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/forms/canvas.h"
#include "platform/forms/image_list.h"
#include "platform/forms/inplace_edit.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"

void TCustomDBGridEh::CreateParams(TCreateParams& Params)
{
    TCustomGrid::CreateParams(Params);
    // A flat 3D grid replaces the sunken border by its own one-pixel frame; without Ctl3D the
    // platform's border is already a flat line.
    FFlatBorderInset = 0;
    if (FFlat && GetCtl3D()) {
        Params.Style &= ~WS_BORDER;
        Params.ExStyle &= ~WS_EX_CLIENTEDGE;
        FFlatBorderInset = GetBorderStyle() == bsSingle ? 1 : 0;
    }
}

void TCustomDBGridEh::SetFlat(bool Value)
{
    if (Value == FFlat)
        return;
    FFlat = Value;
    FTextInset = Value ? 2 : 4;
    RecreateWnd();
    LayoutChanged();
}

bool TCustomDBGridEh::DispatchPaintMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCCALCSIZE: {
        TCustomGrid::Dispatch(Message);
        TRect& client = TWMNCCalcSize(Message).CalcSize_Params()->rgrc[0];
        client = TRect(client.left + FFlatBorderInset, client.top + FFlatBorderInset,
                       client.right - FFlatBorderInset, client.bottom - FFlatBorderInset);
        return true;
    }
    case WM_NCPAINT:
        TCustomGrid::Dispatch(Message);
        PaintFlatBorder(HDC(Message.WParam));
        return true;
    case WM_ERASEBKGND:
        // Every pixel of the client area is painted by the grid.
        Message.Result = 1;
        return true;
    default:
        return false;
    }
}

void TCustomDBGridEh::PaintFlatBorder(HDC WindowDC)
{
    if (!FFlat || FFlatBorderInset == 0 || !WindowDC)
        return;
    TRect r(0, 0, GetWidth(), GetHeight());
    DrawEdge(WindowDC, &r, BDR_SUNKENOUTER, BF_RECT);
}

void TCustomDBGridEh::DrawCellFrame3D(TCanvas* ACanvas, const TRect& ARect, bool RightSide,
                                      bool LeftSide, bool Down, bool DownToo)
{
    const UINT sides =
        BF_TOP | BF_BOTTOM | (RightSide ? UINT(BF_RIGHT) : 0u) | (LeftSide ? UINT(BF_LEFT) : 0u);
    const UINT edge = Down || DownToo ? BDR_SUNKENINNER : BDR_RAISEDINNER;
    TRect r = ARect;
    if (!FFlat) {
        DrawEdge(ACanvas->GetHandle(), &r, edge, sides);
        return;
    }
    // Flat: the frame lines take the cell's background, the edge shows only at the sides asked.
    const TColor background = ACanvas->GetBrush()->GetColor();
    ACanvas->GetPen()->SetColor(background);
    ACanvas->Polyline({TPoint(r.left, r.bottom - 1), TPoint(r.left, r.top),
                       TPoint(r.right - 1, r.top), TPoint(r.right - 1, r.bottom - 1),
                       TPoint(r.left, r.bottom - 1)});
    const UINT flatSides = sides & ~UINT(BF_TOP | BF_BOTTOM);
    if (flatSides != 0)
        DrawEdge(ACanvas->GetHandle(), &r, edge, flatSides);
}

void TCustomDBGridEh::SetTitleImages(TCustomImageList* Value)
{
    // A list being freed has already let go of the link and is no image list any more: only a
    // live sender is asked to unregister.
    if (FTitleImageChangeLink)
        if (TCustomImageList* sender = FTitleImageChangeLink->GetSender())
            sender->UnRegisterChanges(FTitleImageChangeLink.get());
    FTitleImages = Value;
    if (Value) {
        if (!FTitleImageChangeLink) {
            FTitleImageChangeLink = std::make_unique<TChangeLink>();
            FTitleImageChangeLink->FOnChange = [this](TObject* Sender) {
                TitleImagesChanged(Sender);
            };
        }
        Value->RegisterChanges(FTitleImageChangeLink.get());
        Value->FreeNotification(this);
    }
    LayoutChanged();
}

void TCustomDBGridEh::TitleImagesChanged(TObject* Sender)
{
    (void)Sender;
    Invalidate();
}

void TCustomDBGridEh::RepaintTitlesWhenFirstColumnMoves()
{
    const bool atFirst = GetLeftCol() == GetFixedCols();
    if (atFirst != FLeftColAtFirst && HandleAllocated())
        for (int row = 0; row < FTitleOffset; ++row)
            InvalidateRow(row);
    FLeftColAtFirst = atFirst;
}

void TCustomDBGridEh::InvalidateCellRange(const TGridRect& Cells)
{
    if (!HandleAllocated() || Cells.Left < 0 || Cells.Top < 0)
        return;
    const TRect box = BoxRect(Cells.Left, Cells.Top, Cells.Right, Cells.Bottom);
    InvalidateRect(Handle(), &box, FALSE);
}

void TCustomDBGridEh::InvalidateSelection()
{
    if (Selection()->GetKind() == gstAll)
        Invalidate();
    else if (Selection()->GetKind() != gstNon)
        InvalidateCellRange(Selection()->ToGridRect());
    if (HandleAllocated())
        InvalidateRow(GetRow());
    FFocusedAtRepaint = GridOrEditorFocused();
}

bool TCustomDBGridEh::GridOrEditorFocused() const
{
    HWND focus = GetFocus();
    if (!focus)
        return false;
    auto* self = const_cast<TCustomDBGridEh*>(this);
    if (HandleAllocated() && focus == self->Handle())
        return true;
    TInplaceEdit* editor = InplaceEditor();
    return editor && editor->HandleAllocated() && focus == editor->Handle();
}
