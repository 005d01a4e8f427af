/*
 * Runs a pop-up list that paints its own rows and is driven by keys, search characters, mouse and
 * wheel. SetBounds fits the height to whole rows and stores their number in FVisibleRows, on which
 * paging, scrolling and painting depend. Keys and searches select through SelectRow, which scrolls
 * the row into view; the mouse selects through SelectRowAt, which takes a row already under the
 * point. SelectRow and the wheel handlers move the top row and then call UpdateScrollBar, while
 * the scroll bar's own change handler sets the top row in return.
 */
#include "editors/popup_listbox.h"

#include "editors/button_face_paint.h"
#include "editors/drop_down_window.h"
#include "platform/forms/image_list.h"
#include "platform/forms/scroll_bar.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

namespace {

// In milliseconds, the unit of GetTickCount.
constexpr int SearchPause = 2000;
constexpr int SearchLimit = 32;

} // namespace

LT_BEGIN_CLASS(TPopupListboxEh, TCustomListBox)
LT_END_CLASS

TPopupListboxEh::TPopupListboxEh(TComponent* AOwner) : TCustomListBox(AOwner)
{
    FTabStop = false;
    SetStyle(lbOwnerDrawFixed);
    FSizeGrip = new TSizeGripEh(this);
    FSizeGrip->SetParent(this);
    FScrollBar = new TScrollBar(this);
    FScrollBar->SetKind(sbVertical);
    FScrollBar->SetTabStop(false);
    FScrollBar->SetVisible(false);
    FScrollBar->SetParent(this);
    FScrollBar->FOnChange = [this](TObject*) {
        SetTopIndex(FScrollBar->GetPosition());
        Invalidate();
    };
}

void TPopupListboxEh::UpdateScrollBar()
{
    if (!FScrollBar)
        return;
    int rows = std::max(1, ClientHeight() / RowHeight());
    bool needed = Count() > 0 && rows < Count();
    int corner = FSizeGrip->GetCorner();
    bool gripShown = FSizeGrip->GripVisible() && FSizeGrip->GetVisible();
    // The bar gives up the grip's height at the end where the grip sits, so the two do not
    // overlap.
    int top = gripShown && corner == 1 ? FSizeGrip->GetHeight() : 0;
    int bottom =
        gripShown && corner == 2 ? ClientHeight() - FSizeGrip->GetHeight() : ClientHeight();
    int width = GetSystemMetrics(SM_CXVSCROLL);
    FScrollBar->SetBounds(ClientWidth() - width, top, width, std::max(0, bottom - top));
    if (needed) {
        // With 20 items and 7 rows the range is 0 to 19 and the page 7, so the thumb stops at 13,
        // the top index that puts the last item in the bottom row.
        FScrollBar->SetParams(GetTopIndex(), 0, Count() - 1);
        FScrollBar->SetPageSize(rows);
        FScrollBar->SetLargeChange(rows);
    }
    FScrollBar->SetVisible(needed);
}

void TPopupListboxEh::CreateParams(TCreateParams& Params)
{
    TCustomListBox::CreateParams(Params);
    // WS_CHILD and WS_POPUP exclude each other. Without a parent window the list is not clipped to
    // the edit's form, and WS_CLIPCHILDREN keeps row painting off the grip and the scroll bar.
    Params.Style = (Params.Style & ~DWORD(WS_CHILD)) | WS_POPUP | WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WndParent = nullptr;
}

void TPopupListboxEh::SetImages(TCustomImageList* Value)
{
    FImages = Value;
    Invalidate();
}

int TPopupListboxEh::GetTextHeight()
{
    return TextHeightOfFont(GetFont());
}

int TPopupListboxEh::RowHeight() const
{
    // SetBounds and UpdateScrollBar divide by this height, so an item height of 0 falls back to
    // the text height.
    int height = GetItemHeight();
    return height > 0 ? height : const_cast<TPopupListboxEh*>(this)->GetTextHeight();
}

void TPopupListboxEh::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    int row = RowHeight();
    // With rows of 16 and a border of 2, a height of 110 leaves 106, which holds 6 rows, and the
    // window becomes 100 high.
    FVisibleRows = std::max(1, (AHeight - NonClientHeight()) / row);
    AWidth = std::max(AWidth, GetSystemMetrics(SM_CXVSCROLL));
    // Compared before the base call takes over the new size. The flag is set for any caller that
    // asks for a different size.
    bool resized = AWidth != FWidth || AHeight != FHeight;
    TCustomListBox::SetBounds(ALeft, ATop, AWidth, NonClientHeight() + row * FVisibleRows);
    if (FSizeGrip)
        FSizeGrip->UpdatePosition();
    UpdateScrollBar();
    if (resized)
        FSizeChangedByUser = true;
}

void TPopupListboxEh::SetRowCount(int Rows)
{
    SetHeight(NonClientHeight() + RowHeight() * std::max(Rows, 1));
}

void TPopupListboxEh::SelectRow(int Index)
{
    if (Count() == 0)
        return;
    // Clamping lets the key handlers pass an index beyond either end. A row below the view becomes
    // the last visible one: row 12 with 5 visible rows sets the top to 8.
    Index = std::clamp(Index, 0, Count() - 1);
    SetItemIndex(Index);
    if (Index < GetTopIndex())
        SetTopIndex(Index);
    else if (Index >= GetTopIndex() + FVisibleRows)
        SetTopIndex(Index - FVisibleRows + 1);
    UpdateScrollBar();
    Invalidate();
}

void TPopupListboxEh::KeyDown(WORD& Key, TShiftState Shift)
{
    TCustomListBox::KeyDown(Key, Shift);
    int index = GetItemIndex();
    switch (Key) {
    case VK_UP:
        SelectRow(index < 0 ? 0 : index - 1);
        break;
    case VK_DOWN:
        SelectRow(index + 1);
        break;
    case VK_PRIOR:
        // A page step is one row short of the view, so one row stays in sight as a reference; no
        // selection (-1) counts as row 0.
        SelectRow(std::max(0, index) - (FVisibleRows - 1));
        break;
    case VK_NEXT:
        SelectRow(std::max(0, index) + FVisibleRows - 1);
        break;
    case VK_HOME:
        SelectRow(0);
        break;
    case VK_END:
        SelectRow(Count() - 1);
        break;
    default:
        return;
    }
    // Zero marks the key as used; keys not listed above leave with their value intact.
    Key = 0;
}

void TPopupListboxEh::KeyPress(QChar& Key)
{
    ushort code = Key.unicode();
    // Backspace and Escape drop the whole search text and still reach the base class.
    if (code == 8 || code == 27) {
        FSearchText.clear();
    } else if (code >= 32) {
        uint32_t now = GetTickCount();
        // The unsigned difference stays right when the tick count wraps around to 0.
        if (now - FLastKeyTime > uint32_t(SearchPause))
            FSearchText.clear();
        FLastKeyTime = now;
        if (FSearchText.size() < SearchLimit)
            FSearchText += Key;
        // A text without a match leaves the selection alone but is kept, so later characters
        // extend it until a pause or a clearing key.
        for (int i = 0; i < Count(); ++i)
            if (GetItems()->Strings(i).startsWith(FSearchText, Qt::CaseInsensitive)) {
                SelectRow(i);
                break;
            }
        Key = QChar();
    }
    TCustomListBox::KeyPress(Key);
}

void TPopupListboxEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomListBox::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft)
        SelectRowAt(TPoint(X, Y));
}

// Without a button held the row under the mouse follows it; with the left button held (a press
// in the list, or one handed over by the owner's drop-down button) it tracks the mouse too.
void TPopupListboxEh::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomListBox::MouseMove(Shift, X, Y);
    TPoint pos(X, Y);
    bool otherButtons = Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
    // Windows can repeat a mouse move at the same position; ignoring it keeps a resting mouse from
    // undoing a selection made by key.
    if ((pos.x != FLastMousePos.x || pos.y != FLastMousePos.y) && !otherButtons)
        SelectRowAt(pos);
    FLastMousePos = pos;
}

void TPopupListboxEh::SelectRowAt(TPoint Pos)
{
    int index = ItemAtPos(Pos, true);
    if (index >= 0 && index != GetItemIndex()) {
        SetItemIndex(index);
        Invalidate();
    }
}

bool TPopupListboxEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    // If the base class did not scroll, the list moves one row and stops with the last item at the
    // bottom; a list shorter than the view stays at 0.
    if (!TCustomListBox::DoMouseWheelDown(Shift, MousePos))
        SetTopIndex(std::min(GetTopIndex() + 1, std::max(0, Count() - FVisibleRows)));
    UpdateScrollBar();
    Invalidate();
    return true;
}

bool TPopupListboxEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (!TCustomListBox::DoMouseWheelUp(Shift, MousePos))
        SetTopIndex(GetTopIndex() - 1);
    UpdateScrollBar();
    Invalidate();
    return true;
}

void TPopupListboxEh::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_DROPDOWNPLACEMENTEH:
        // The grip moves first, because UpdateScrollBar reads its corner to place the bar.
        FSizeGrip->FlipCorner(int(Message.WParam));
        UpdateScrollBar();
        return;
    case WM_NCCALCSIZE:
        return ShrinkClientByBorder(Message, FBorderWidth);
    case WM_NCPAINT:
        return PaintDropDownFrame(HDC(Message.WParam), FWidth, FHeight);
    default:
        TCustomListBox::Dispatch(Message);
    }
}

void TPopupListboxEh::PaintWindow(HDC DC)
{
    TCanvas* canvas = Canvas();
    canvas->SetHandle(DC);
    canvas->SetFont(GetFont());
    // The extra row covers one that is partly visible. Rows past the last item get the plain
    // background, so a short list leaves no old pixels.
    int rows = FVisibleRows + 1;
    for (int row = 0; row < rows; ++row) {
        int index = GetTopIndex() + row;
        TRect rect = ItemRect(index);
        TOwnerDrawState state;
        if (index == GetItemIndex())
            state.Include(odSelected);
        if (index < Count()) {
            DrawItem(index, rect, state);
        } else {
            canvas->GetBrush()->SetColor(FColor);
            canvas->FillRect(rect);
        }
    }
    // The DC is valid only for this paint, so the canvas must not hold on to it.
    canvas->SetHandle(nullptr);
}

void TPopupListboxEh::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    TCanvas* canvas = Canvas();
    bool selected = State.Contains(odSelected);
    // Both colours are set for each row, since the canvas still has those of the row drawn before.
    canvas->GetBrush()->SetColor(selected ? clHighlight : FColor);
    canvas->GetFont()->SetColor(selected ? clHighlightText : GetFont()->GetColor());
    canvas->FillRect(Rect);
    int textLeft = Rect.left + 2;
    if (FImages) {
        TRect imageRect(Rect.left, Rect.top, Rect.left + FImages->GetWidth() + 4, Rect.bottom);
        DrawImageInRect(canvas->GetHandle(), imageRect, FImages, Index, selected);
        // An image 16 wide gets an area of 20 and the text starts at 21. The item's index also
        // picks its image.
        textLeft = Rect.left + FImages->GetWidth() + 5;
    }
    TRect textRect(textLeft, Rect.top, Rect.right, Rect.bottom);
    canvas->TextRect(textRect, textLeft, Rect.top + (Rect.Height() - GetTextHeight()) / 2,
                     GetItems()->Strings(Index));
}

LT_BEGIN_CLASS(TMRUListboxEh, TPopupListboxEh)
LT_END_CLASS
