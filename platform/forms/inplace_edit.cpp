/*
 * Runs the edit that stands over a grid's current cell and passes text and keys between the two.
 * The grid's cell flows in through UpdateContents, and each EN_CHANGE of the edit flows back to
 * the grid as a WM_COMMAND. Keys are sorted before the edit acts on them: KeyDown hands the moving
 * keys to the grid, and KeyPress drops characters the grid refuses. FGrid may be null, so the
 * methods test it before they use it, except ForwardsToGrid, which relies on its caller.
 */
#include "platform/forms/inplace_edit.h"

#include "platform/forms/grids.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/sounds.h"

LT_BEGIN_CLASS(TInplaceEdit, TCustomMaskEdit)
LT_END_CLASS

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner)
{
    FGrid = ObjectAs<TCustomGrid>(AOwner);
    FBorderStyle = bsNone;
    FTabStop = false;
    FAutoSelect = false;
    // Starts hidden; UpdateLoc shows it once it gets a rectangle that is not empty.
    FVisible = false;
}

bool TInplaceEdit::Visible() const
{
    return GetVisible();
}

void TInplaceEdit::Move(const TRect& Loc)
{
    UpdateLoc(Loc);
}

void TInplaceEdit::UpdateLoc(const TRect& Loc)
{
    // An empty rectangle means there is no place for the editor, so it is hidden and keeps its old
    // bounds.
    if (Loc.IsEmpty()) {
        Hide();
        return;
    }
    SetBounds(Loc.left, Loc.top, Loc.Width(), Loc.Height());
    SetVisible(true);
}

void TInplaceEdit::BoundsChanged()
{
    TCustomMaskEdit::BoundsChanged();
    // Insets the text by 2 pixels at the left, top and right. A width of 64 gives 2 to 62; a width
    // of 3 would give a right edge of 1, so the maximum holds it at 2 and the rectangle never
    // turns inside out.
    TRect text(2, 2, std::max(2, FWidth - 2), FHeight);
    Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&text));
}

void TInplaceEdit::Hide()
{
    if (GetVisible())
        SetVisible(false);
}

void TInplaceEdit::SetFocus()
{
    if (GetVisible() && (!FGrid || FGrid->Showing()))
        TCustomMaskEdit::SetFocus();
}

void TInplaceEdit::UpdateContents()
{
    if (!FGrid)
        return;
    const int col = FGrid->GetCol(), row = FGrid->GetRow();
    // The cell's mask and length limit go in before its text, so the text does not meet those of
    // the cell edited before.
    SetEditMask(FGrid->GetEditMask(col, row));
    SetMaxLength(FGrid->GetEditLimit());
    SetText(FGrid->GetEditText(col, row));
    SetReadOnly(!FGrid->CanEditModify());
    SelectAll();
}

void TInplaceEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (FGrid && FGrid->GetOptions().Contains(goTabs))
            Message.Result |= DLGC_WANTTAB;
        return;
    case CN_COMMAND:
        // The edit handles its own notification first; the grid hears of the change after that.
        TCustomMaskEdit::Dispatch(Message);
        // The grid takes the text into its cell, as a parent hears from its child edit.
        if (FGrid && HIWORD(Message.WParam) == EN_CHANGE)
            FGrid->Perform(WM_COMMAND, MAKEWPARAM(0, EN_CHANGE),
                           reinterpret_cast<LPARAM>(Handle()));
        return;
    default:
        TCustomMaskEdit::Dispatch(Message);
    }
}

// Tells whether a key belongs to the grid. Left and Right do so only when the caret is at that end
// of the text with nothing selected, Home and End only with Ctrl. FGrid must not be null here
// because the Tab case reads its options.
bool TInplaceEdit::ForwardsToGrid(WORD Key, TShiftState Shift)
{
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
        return true;
    case VK_TAB:
        return FGrid->GetOptions().Contains(goTabs);
    case VK_HOME:
    case VK_END:
        return Shift.Contains(ssCtrl);
    case VK_LEFT:
        return GetSelStart() == 0 && GetSelLength() == 0;
    case VK_RIGHT:
        return GetSelStart() >= GetText().size() && GetSelLength() == 0;
    default:
        return false;
    }
}

void TInplaceEdit::KeyDown(WORD& Key, TShiftState Shift)
{
    if (FGrid && ForwardsToGrid(Key, Shift)) {
        FGrid->KeyDown(Key, Shift);
        // A zero key marks it as used, so the edit does not act on it as well.
        Key = 0;
        return;
    }
    TCustomMaskEdit::KeyDown(Key, Shift);
}

void TInplaceEdit::KeyPress(QChar& Key)
{
    TCustomMaskEdit::KeyPress(Key);
    // The inherited handler runs first and may already have cleared the key. Control characters
    // such as backspace (8) are below 32 and pass without asking the grid.
    if (!FGrid || Key.isNull())
        return;
    if (Key == QChar(13)) {
        SelectAll();
        Key = QChar();
    } else if (Key == QChar(9)) {
        Key = QChar();
    } else if (Key.unicode() >= 32 && !FGrid->CanEditAcceptKey(Key)) {
        MessageBeep(0);
        Key = QChar();
    }
}
