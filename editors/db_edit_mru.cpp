// TCustomDBEditEh: the drop-down of recently used texts that follows the typed text.
#include "editors/db_edit.h"
#include "editors/drop_down_window.h"
#include "editors/popup_listbox.h"
#include "platform/rtl/collation.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/keyboard.h"
#include "platform/winapi/message_queue.h"

// Shows the remembered texts that match what is typed in a list under the edit and puts the chosen
// one into it. RefreshMRUDropDown decides whether the list should open or close, MRUDropDown fills
// and places it, and MRUCloseUp hides it and takes the selected row. FMRUList holds the open flag,
// the row limit and the width, while FMRUListbox is the window, made at the first drop-down.
// RouteMRUKey hands navigation keys to that window, so the edit can go on receiving the typed
// text.
TMRUListboxEh* TCustomDBEditEh::NewMRUListbox()
{
    return new TMRUListboxEh(this);
}

bool TCustomDBEditEh::MRUDroppedDown() const
{
    return FMRUListbox && FMRUList->GetDroppedDown();
}

void TCustomDBEditEh::MRUItemMatches(const QString& Text, bool& Accept)
{
    // Compares only as many characters as were typed: "ab" accepts "Abacus" unless case matters,
    // and rejects "a". The filter event runs last and can overturn the result.
    QString typed = GetText();
    QString head = Text.left(typed.size());
    Accept = FMRUList->GetCaseSensitive() ? AnsiCompareStr(head, typed) == 0
                                          : AnsiCompareText(head, typed) == 0;
    if (FMRUList->OnItemFilter)
        FMRUList->OnItemFilter(this, Accept);
}

void TCustomDBEditEh::RefreshMRUDropDown()
{
    // The text of an edit nobody typed into: the mask's literals and spaces, if any.
    const QString empty = FormatMaskText(FEditMask, QString());
    // Tested before the other conditions, so an emptied edit closes its list even if the list has
    // since been made inactive.
    if (MRUDroppedDown() && GetText() == empty)
        return FMRUList->CloseUp(false);
    if (!FMRUList->GetActive() || !Showing() || FDropDownOpen)
        return;
    if (GetText() != empty)
        FMRUList->DropDown();
}

void TCustomDBEditEh::MRUDropDown()
{
    if (!FMRUListbox) {
        FMRUListbox = NewMRUListbox();
        FMRUListbox->SetVisible(false);
        FMRUListbox->SetCtl3D(false);
        FMRUListbox->SetSorted(true);
        FMRUListbox->SetParent(this);
        FMRUListbox->FOnMouseUp = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
            // A release inside the list accepts the selected row; one outside it cancels.
            if (button == mbLeft)
                FMRUList->CloseUp(FMRUListbox->GetClientRect().Contains(TPoint(x, y)));
        };
    }
    TMRUListboxEh* list = FMRUListbox;
    // Remembered because the resizing below is not the user's; the open list gets the flag back
    // afterwards.
    bool sizeChanged = list->SizeChangedByUser();
    TStrings* items = list->GetItems();
    items->BeginUpdate();
    items->Clear();
    TStrings* texts = FMRUList->GetItems();
    for (int i = 0; i < texts->Count(); ++i) {
        bool accept = false;
        MRUItemMatches(texts->Strings(i), accept);
        if (accept)
            items->Add(texts->Strings(i));
    }
    items->EndUpdate();
    // Three matches with a limit of eight rows give a list of three rows.
    list->SetRowCount(std::min(items->Count(), FMRUList->GetRows()));
    TRect textRect;
    // The formatting rectangle excludes the parts of the edit outside the text, so the list lines
    // up with the text itself.
    Perform(EM_GETRECT, 0, LPARAM(&textRect));
    TPoint origin = ClientToScreen(TPoint(textRect.left, textRect.top));
    TRect screenRect = Bounds(origin.x, origin.y, textRect.Width(), textRect.Height());
    TPoint pos;
    // An open list is only refilled, resized and moved, and it closes once nothing matches. Its
    // font, colour and width stay as they were when it opened.
    if (FMRUList->GetDroppedDown()) {
        PlaceDropDownEh(screenRect, list, 0, pos);
        list->SetBounds(pos.x, pos.y, list->GetWidth(), list->GetHeight());
        list->SetSizeChangedByUser(sizeChanged);
        if (items->Count() == 0)
            FMRUList->CloseUp(false);
        list->Invalidate();
        return;
    }
    if (items->Count() == 0)
        return;
    list->SetColor(FColor);
    list->SetFont(GetFont());
    list->SetItemHeight(list->GetTextHeight());
    // Nothing is selected at first, so Enter without a prior choice leaves the typed text alone.
    list->SetItemIndex(-1);
    list->SetRowCount(std::min(items->Count(), FMRUList->GetRows()));
    list->SetWidth(FMRUList->GetWidth() > 0 ? FMRUList->GetWidth() : textRect.Width());
    PlaceDropDownEh(screenRect, list, 0, pos);
    list->SetBounds(pos.x, pos.y, list->GetWidth(), list->GetHeight());
    list->SetVisible(true);
    list->HandleNeeded();
    list->SizeGrip()->SetGripVisible(true);
    list->UpdateScrollBar();
    FMRUList->SetDroppedDown(true);
    // Cleared after the edit's own sizing, so that only later changes count as the user's.
    list->SetSizeChangedByUser(false);
    list->SizeGrip()->OnParentResized = [this](TObject*) { KeepMRUListSize(); };
}

void TCustomDBEditEh::MRUCloseUp(bool Accept)
{
    if (!MRUDroppedDown())
        return;
    // Ends a mouse capture still in progress, such as a drag, before the window is hidden.
    if (GetCapture())
        SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
    FMRUListbox->SetVisible(false);
    // Marked closed before the text is set, so code that reacts to the change no longer sees an
    // open list.
    FMRUList->SetDroppedDown(false);
    int row = FMRUListbox->GetItemIndex();
    // The text is replaced only if the data link agrees to enter editing and a row is selected;
    // otherwise the list just closes.
    if (Accept && !FReadOnly && FDataLink->Edit() && row >= 0) {
        InternalSetText(FMRUListbox->GetItems()->Strings(row));
        // The taken text must not open the list again.
        FTextChangePending = false;
        if (Focused())
            SelectAll();
    }
}

void TCustomDBEditEh::KeepMRUListSize()
{
    if (!FMRUList->GetDroppedDown())
        return;
    // The size the user gave the list becomes its row limit and width for the next drop-down.
    FMRUList->SetRows(FMRUListbox->GetVisibleRows());
    FMRUList->SetWidth(FMRUListbox->GetWidth());
}

// Navigation keys go to the open list by their virtual key; a character is never taken for
// one, so typed ! " & ( reach the edit. Of the characters only Enter and Esc close the list.
bool TCustomDBEditEh::RouteMRUKey(TMessage& Message)
{
    bool keyDown = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN;
    if (keyDown) {
        WORD key = WORD(Message.WParam);
        bool alt = Message.Msg == WM_SYSKEYDOWN;
        bool ctrl = GetKeyState(VK_CONTROL) < 0;
        bool paging = (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) && !alt;
        // Home and End move the list only with Ctrl; alone they still move the caret in the edit.
        bool ends = (key == VK_END || key == VK_HOME) && ctrl;
        if (paging || ends) {
            FMRUListbox->Perform(Message.Msg, Message.WParam, Message.LParam);
            return true;
        }
        if (key == VK_RETURN || key == VK_ESCAPE) {
            // Enter takes the selected row, Esc drops it, and both keys are used up here.
            FMRUList->CloseUp(key == VK_RETURN);
            return true;
        }
        return false;
    }
    // 13 and 27 are the characters of Enter and Esc; reported as used, they are kept from the
    // edit.
    if (Message.Msg == WM_CHAR && (Message.WParam == 13 || Message.WParam == 27))
        return true;
    return false;
}
