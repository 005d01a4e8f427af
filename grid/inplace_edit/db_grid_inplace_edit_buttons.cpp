// TDBGridInplaceEdit: the strip of edit buttons at the cell's edge (the style's default button,
// then the column's EditButtons outwards), what pressing and dragging them does, the text area they
// leave, and the drop-down of recently used texts.
#include "editors/button_face_paint.h"
#include "editors/popup_listbox.h"
#include "grid/db_grid.h"
#include "grid/inplace_edit/db_grid_inplace_edit.h"
#include "grid/lookup/popup_data_grid.h"
#include "platform/forms/edit_mask.h"
#include "platform/forms/menus.h"
#include "platform/forms/panels.h"
#include "platform/rtl/collation.h"
#include "platform/rtl/math_utils.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/system_colors.h"

#include <QScopeGuard>
#include <limits>

// Makes a button owned and parented by the editor, with provisional bounds; LayoutEditButtons
// gives it its real place and size.
TEditButtonControlEh* TDBGridInplaceEdit::NewButtonControl()
{
    auto* control = new TEditButtonControlEh(this);
    control->SetBounds(0, 0, 10, 17);
    control->SetVisible(true);
    control->SetParent(this);
    return control;
}

// Entry 0 of FEditButtonControls is the default button, so the column's item i sits at entry i +
// 1. Yields nullptr until LayoutEditButtons has run for the first time.
TEditButtonControlEh* TDBGridInplaceEdit::DefaultButton() const
{
    return FEditButtonControls.empty() ? nullptr : FEditButtonControls.front().ButtonControl;
}

int TDBGridInplaceEdit::DefaultButtonWidth() const
{
    TCustomDBGridEh* grid = DBGrid();
    return grid && grid->GetFlat() ? FlatButtonWidth() : GetSystemMetrics(SM_CXVSCROLL);
}

// Finds the item by position, which relies on LayoutEditButtons having matched the entries to the
// current column. The search starts at entry 1, so the default button yields nullptr, as does a
// foreign control.
TEditButtonEh* TDBGridInplaceEdit::ItemOfControl(TObject* Control) const
{
    TColumnEh* column = CurrentColumn();
    for (size_t i = 1; column && i < FEditButtonControls.size(); ++i)
        if (FEditButtonControls[i].ButtonControl == Control)
            return column->GetEditButtons()->Items(int(i) - 1);
    return nullptr;
}

TEditButtonEh* TDBGridInplaceEdit::FindEditButtonByShortCut(TShortCut ShortCut)
{
    TColumnEh* column = CurrentColumn();
    // scNone has to be turned away here, or it would match the first item that has no shortcut.
    if (!column || ShortCut == scNone)
        return nullptr;
    TEditButtonsEh* buttons = column->GetEditButtons();
    for (int i = 0; i < buttons->Count(); ++i)
        if (buttons->Items(i)->GetShortCut() == ShortCut)
            return buttons->Items(i);
    return nullptr;
}

TRect TDBGridInplaceEdit::ButtonStripRect() const
{
    return TRect(ClientWidth() - FButtonStripWidth, 0, ClientWidth(), ClientHeight());
}

// ---- layout -------------------------------------------------------------------------------------

void TDBGridInplaceEdit::ConfigureButton(size_t Index, bool Visible, int Width, int& Height)
{
    TEditButtonControlLineEh& line = FEditButtonControls[Index];
    TEditButtonControlEh* control = line.ButtonControl;
    const bool flat = DBGrid() && DBGrid()->GetFlat();
    control->SetVisible(Visible);
    control->SetFlat(flat);
    control->SetCursor(crArrow);
    // A hidden button gets width 0, and so does its separator, so the placing loop in
    // LayoutEditButtons needs no special case for it.
    control->SetWidth(Visible ? Width : 0);
    // Height is shared by the whole strip and ends as the smallest wish of the visible buttons. A
    // button fills the cell unless the cell is taller than one and a half times its width: at
    // width 16 (limit 24) a 20 pixel cell gives 20, a 40 pixel cell gives a square 16.
    if (Visible)
        Height = std::min(Height, Round(Width * 3 / 2.0) < ClientHeight() ? Width : ClientHeight());
    const bool separator = flat && Visible;
    line.EditButtonLine->SetVisible(separator);
    line.EditButtonLine->SetWidth(separator ? 1 : 0);
    line.EditButtonLine->SetCursor(crArrow);
    // The handlers forward to the virtual methods, so a descendant's override takes effect without
    // touching the controls.
    control->OnButtonDown = [this](TObject* Sender, bool Top, bool& AutoRepeat, bool& Handled) {
        EditButtonDown(Sender, Top, AutoRepeat, Handled);
    };
    control->FOnClick = [this](TObject* Sender) { EditButtonClick(Sender); };
    control->FOnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
        EditButtonMouseMove(Sender, Shift, X, Y);
    };
    control->FOnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                 int Y) { EditButtonMouseUp(Sender, Button, Shift, X, Y); };
}

// Matches the controls to the current column and places them from the right edge inwards. Existing
// controls are reused and set up afresh, so each property that another column may have changed
// must be assigned here again.
void TDBGridInplaceEdit::LayoutEditButtons()
{
    TColumnEh* column = CurrentColumn();
    TEditButtonsEh* items = column ? column->GetEditButtons() : nullptr;
    const size_t wanted = size_t(items ? items->Count() : 0) + 1;
    // Surplus entries go from the back, which keeps the default button at entry 0. Both controls
    // of an entry are deleted before it is dropped, since the list holds plain pointers.
    while (FEditButtonControls.size() > wanted) {
        delete FEditButtonControls.back().ButtonControl;
        delete FEditButtonControls.back().EditButtonLine;
        FEditButtonControls.pop_back();
    }
    while (FEditButtonControls.size() < wanted) {
        auto* line = new TShape(this);
        line->SetParent(this);
        FEditButtonControls.push_back({line, NewButtonControl()});
    }
    // Starting from the largest int lets the first visible button decide the height through
    // std::min.
    int height = std::numeric_limits<int>::max();
    TEditButtonControlEh* first = DefaultButton();
    // Styles other than ellipsis and up-down share the drop-down look; for ebkNone it does not
    // matter, as the button is hidden below.
    first->SetStyle(FStyle == ebkEllipsis ? ebsEllipsisEh
                    : FStyle == ebkUpDown ? ebsUpDownEh
                                          : ebsDropDownEh);
    TBitmap noGlyph;
    first->SetGlyph(&noGlyph);
    first->SetHint(QString());
    ConfigureButton(0, FStyle != ebkNone, DefaultButtonWidth(), height);
    for (size_t i = 1; i < wanted; ++i) {
        TEditButtonEh* item = items->Items(int(i) - 1);
        TEditButtonControlEh* control = FEditButtonControls[i].ButtonControl;
        control->SetStyle(item->GetStyle());
        control->SetGlyph(item->GetGlyph());
        control->SetNumGlyphs(item->GetNumGlyphs());
        control->SetHint(item->GetHint());
        ConfigureButton(i, item->GetVisible(),
                        item->GetWidth() > 0 ? item->GetWidth() : DefaultButtonWidth(), height);
    }
    // Runs backwards, so the last item lands at the right edge and the default button next to the
    // text, each separator to the left of its button. With a width of 100, flat, a default button
    // of 17 and one item of 20: item at 80, line at 79, default button at 62, line at 61.
    int x = GetWidth();
    for (size_t i = FEditButtonControls.size(); i-- > 0;) {
        TEditButtonControlLineEh& line = FEditButtonControls[i];
        const int width = line.ButtonControl->GetWidth();
        line.ButtonControl->SetBounds(x - width, 0, width, height);
        x -= width;
        const int lineWidth = line.EditButtonLine->GetWidth();
        line.EditButtonLine->SetBounds(x - lineWidth, 0, lineWidth, height);
        x -= lineWidth;
    }
    // What the loop used up, 39 in that example when the client width is also 100.
    // ButtonStripRect, BoundsChanged and DefaultHandler all work from this value.
    FButtonStripWidth = ClientWidth() - x;
}

void TDBGridInplaceEdit::ActivateEditButtons()
{
    for (const TEditButtonControlLineEh& line : FEditButtonControls) {
        line.ButtonControl->SetEnabled(true);
        line.ButtonControl->SetActive(true);
        line.EditButtonLine->GetPen()->SetColor(clBtnFace);
    }
}

// Lays out the strip first, because the text area is cut by the strip width that LayoutEditButtons
// computes.
void TDBGridInplaceEdit::BoundsChanged()
{
    TCustomMaskEdit::BoundsChanged();
    // Drops the markers left by RunDropdownMenu. They carry a button's address, and the layout
    // below may delete that button; a stale marker could otherwise swallow a press on a new button
    // at the same address.
    if (HandleAllocated()) {
        MSG marker;
        while (PeekMessage(&marker, Handle(), CM_DROPDOWNCLOSEDEH, CM_DROPDOWNCLOSEDEH,
                           PM_REMOVE | PM_NOYIELD)) {
        }
    }
    LayoutEditButtons();
    ActivateEditButtons();
    const bool flat = DBGrid() && DBGrid()->GetFlat();
    TRect text = flat ? TRect(2, 1, GetWidth() - 2, GetHeight() - 1)
                      : TRect(2, 2, GetWidth() - 2, GetHeight());
    // Keeps the area from turning inside out in a narrow cell: with width 30 and a strip of 39 the
    // right edge would be -11 and is held at 2.
    text.right = std::max(text.left, text.right - FButtonStripWidth);
    Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&text));
    Perform(EM_SCROLLCARET, 0, 0);
}

// ---- presses and clicks -------------------------------------------------------------------------

bool TDBGridInplaceEdit::TakeQueuedMenuMarker(TEditButtonControlEh* Control)
{
    MSG msg;
    if (!HandleAllocated() ||
        !PeekMessage(&msg, Handle(), CM_DROPDOWNCLOSEDEH, CM_DROPDOWNCLOSEDEH,
                     PM_NOREMOVE | PM_NOYIELD) ||
        msg.wParam != WPARAM(Control))
        return false;
    PeekMessage(&msg, Handle(), CM_DROPDOWNCLOSEDEH, CM_DROPDOWNCLOSEDEH, PM_REMOVE | PM_NOYIELD);
    return true;
}

void TDBGridInplaceEdit::RunDropdownMenu(TEditButtonControlEh* Control, TPopupMenu* Menu)
{
    // A right-aligned menu is anchored at the button's right corner, others at its left one.
    const int x = Menu->GetAlignment() == paRight ? Control->GetWidth() : 0;
    const TPoint at = Control->ClientToScreen(TPoint(x, Control->GetHeight()));
    Menu->Popup(at.x, at.y);
    // Posted once Popup has returned. If the press that dismissed the menu reaches the same button
    // while this marker is still queued, EditButtonDown ignores it and the menu does not open
    // again at once.
    PostMessage(Handle(), CM_DROPDOWNCLOSEDEH, WPARAM(Control), 0);
    // The menu may have taken the real mouse release, so the button is sent one. Read as signed
    // words the position is -1, -1, a point outside the button.
    Control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(0xFFFF, 0xFFFF));
}

// Gives the event handler the first say: the built-in action or the item's menu runs only while
// Handled stays false.
void TDBGridInplaceEdit::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat,
                                        bool& Handled)
{
    if (CanFocus() && !Focused())
        SetFocus();
    Handled = false;
    auto* control = static_cast<TEditButtonControlEh*>(Sender);
    if (TakeQueuedMenuMarker(control))
        return;
    TColumnEh* column = CurrentColumn();
    if (control == DefaultButton()) {
        if (column && column->FOnEditButtonDown)
            column->FOnEditButtonDown(Sender, TopButton, AutoRepeat, Handled);
        // The upper half of an up-down button means up, hence the negation for the Downward
        // parameter.
        if (!Handled)
            DefaultButtonAction(!TopButton);
        return;
    }
    TEditButtonEh* item = ItemOfControl(Sender);
    if (!item)
        return;
    if (item->FOnDown)
        item->FOnDown(Sender, TopButton, AutoRepeat, Handled);
    if (!Handled && item->GetDropdownMenu())
        RunDropdownMenu(control, item->GetDropdownMenu());
}

// Raises the grid's event first, then that of the column or the item, and closes an open drop-down
// last, so a handler that sets handled can keep it open.
void TDBGridInplaceEdit::EditButtonClick(TObject* Sender)
{
    TCustomDBGridEh* grid = DBGrid();
    TColumnEh* column = CurrentColumn();
    const bool isDefault = Sender == DefaultButton();
    if (isDefault && (FStyle == ebkEllipsis || FStyle == ebkDropDown) && grid->FOnEditButtonClick)
        grid->FOnEditButtonClick(grid);
    bool handled = false;
    if (isDefault && column && column->FOnEditButtonClick)
        column->FOnEditButtonClick(Sender, handled);
    else if (TEditButtonEh* item = isDefault ? nullptr : ItemOfControl(Sender);
             item && item->FOnClick)
        item->FOnClick(Sender, handled);
    // The click that ends the opening press must not close the list again. FOpenedByButtonPress
    // shields that one click and is cleared below, so the next click on the default button closes
    // without accepting.
    if (!handled && FDropDownActive && !FOpenedByButtonPress && isDefault)
        CloseUp(false);
    FOpenedByButtonPress = false;
}

// A press on the default button dragged into the open list: the list takes over the press.
void TDBGridInplaceEdit::EditButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y)
{
    (void)Shift;
    auto* button = static_cast<TControl*>(Sender);
    if (Sender != DefaultButton() || !FListVisible || GetCaptureControl() != button)
        return;
    // The point arrives in the button's coordinates and goes through the screen's into those of
    // the drop-down, a separate window.
    const TPoint p = FActiveDropDown->ScreenToClient(button->ClientToScreen(TPoint(X, Y)));
    // In the lookup grid only the data rows take over the press; dragging across its other parts
    // leaves it with the button.
    const TRect area = FActiveDropDown == FLookupGrid ? FLookupGrid->DataAreaRect()
                                                      : FActiveDropDown->GetClientRect();
    if (!area.Contains(p))
        return;
    // The button has to give up its press and capture before the list receives its own
    // button-down, or both would be tracking the mouse.
    button->Perform(WM_CANCELMODE, 0, 0);
    FActiveDropDown->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

void TDBGridInplaceEdit::EditButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                           int X, int Y)
{
    (void)Button;
    (void)Shift;
    auto* control = static_cast<TControl*>(Sender);
    // Released outside the button, the press is not followed by the click that would clear the
    // flag, and the next click would then fail to close the list.
    if (!control->GetClientRect().Contains(TPoint(X, Y)))
        FOpenedByButtonPress = false;
}

// Mouse presses on the strip belong to its buttons, not to the text.
void TDBGridInplaceEdit::DefaultHandler(TMessage& Message)
{
    // The range covers presses, releases and double clicks of the left, right and middle buttons,
    // but neither moves nor the wheel.
    const bool mouse = Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK;
    // While some window of the thread holds the capture the message passes through, so a text
    // selection dragged over the strip still gets its release.
    if (mouse && !GetCapture() && FStyle != ebkNone && FButtonStripWidth > 0 &&
        ButtonStripRect().Contains(MessagePoint(Message)))
        return;
    TInplaceEdit::DefaultHandler(Message);
}

// ---- the recently used texts --------------------------------------------------------------------

TMRUListboxEh* TDBGridInplaceEdit::NewMRUListBox()
{
    return new TMRUListboxEh(this);
}

// Creates the box on first use and keeps it hidden until ShowMRUList. The box sorts its items, so
// its row numbers do not match those of FMRUList; take a chosen text from the box itself.
TMRUListboxEh* TDBGridInplaceEdit::GetMRUListBox()
{
    if (!FMRUListBox) {
        FMRUListBox = NewMRUListBox();
        FMRUListBox->SetVisible(false);
        FMRUListBox->SetCtl3D(false);
        FMRUListBox->SetSorted(true);
        FMRUListBox->SetParent(this);
        FMRUListBox->FOnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
            // Releasing the left button inside the box accepts the current row, outside it
            // cancels.
            if (Button == mbLeft)
                CloseMRUList(FMRUListBox->GetClientRect().Contains(TPoint(X, Y)));
        };
    }
    return FMRUListBox;
}

bool TDBGridInplaceEdit::MRUListVisible() const
{
    return FMRUListBox && FMRUListBox->GetVisible();
}

// Only marks the change. ProcessTextChange does the work later and once, however many changes came
// before it.
void TDBGridInplaceEdit::TextChanged()
{
    FTextChangedPending = true;
}

void TDBGridInplaceEdit::ProcessTextChange()
{
    if (!FTextChangedPending)
        return;
    // Cleared before the list is touched, so that a change marked during the work below is kept
    // for the next call.
    FTextChangedPending = false;
    // With an edit mask a blank cell still shows the mask's literals and blanks, so emptiness is
    // judged against the formatted empty text rather than an empty string.
    const QString empty = FormatMaskText(GetEditMask(), QString());
    if (MRUListVisible() && GetText() == empty)
        return CloseMRUList(false);
    if (FMRUList && FMRUList->GetActive() && Showing() && !FDropDownActive && GetText() != empty)
        ShowMRUList();
}

// Accepts a text that begins with what the editor holds: typed "ab" takes "abc", and also "ABC"
// unless the list is case sensitive, while "a" fails for being shorter. OnItemFilter runs last and
// can overturn the result. FMRUList must be set.
void TDBGridInplaceEdit::FilterMRUItem(const QString& Text, bool& Accept)
{
    const QString typed = GetText();
    const QString head = Text.left(typed.size());
    Accept = FMRUList->GetCaseSensitive() ? AnsiCompareStr(head, typed) == 0
                                          : AnsiCompareText(head, typed) == 0;
    if (FMRUList->OnItemFilter)
        FMRUList->OnItemFilter(CurrentColumn(), Accept);
}

// Anchors the box to the text area rather than the whole cell, so it lines up with the text and
// leaves out the button strip. All positions are in screen coordinates.
void TDBGridInplaceEdit::PlaceMRUListBox()
{
    TRect textRect;
    Perform(EM_GETRECT, 0, LPARAM(&textRect));
    const TPoint origin = ClientToScreen(TPoint(textRect.left, textRect.top));
    TPoint pos;
    PlaceDropDownEh(Bounds(origin.x, origin.y, textRect.Width(), textRect.Height()), FMRUListBox, 0,
                    pos);
    FMRUListBox->SetBounds(pos.x, pos.y, FMRUListBox->GetWidth(), FMRUListBox->GetHeight());
}

// Refills the list for the current text, then either adjusts the open box or opens it. FMRUList
// must be set; ProcessTextChange checks that before calling.
void TDBGridInplaceEdit::ShowMRUList()
{
    TMRUListboxEh* box = GetMRUListBox();
    TStrings* items = box->GetItems();
    items->BeginUpdate();
    items->Clear();
    TStrings* texts = FMRUList->GetItems();
    for (int i = 0; i < texts->Count(); ++i) {
        bool accept = false;
        FilterMRUItem(texts->Strings(i), accept);
        if (accept)
            items->Add(texts->Strings(i));
    }
    items->EndUpdate();
    // The list's row setting is an upper limit: with 7 rows set, 3 matches show 3 rows and 20
    // matches show 7.
    box->SetRowCount(std::min(items->Count(), FMRUList->GetRows()));
    if (MRUListVisible()) {
        // The user's resize mark is saved around the placing, so that a move made by code does not
        // alter it.
        const bool resized = box->SizeChangedByUser();
        PlaceMRUListBox();
        box->SetSizeChangedByUser(resized);
        if (items->Count() == 0)
            CloseMRUList(false);
        return;
    }
    if (items->Count() == 0)
        return;
    box->SetColor(GetColor());
    box->SetFont(GetFont());
    box->SetItemHeight(box->GetTextHeight());
    // No row is preselected, and CloseMRUList takes nothing for a negative row, so the typed text
    // stays until the user picks one.
    box->SetItemIndex(-1);
    // Repeated because the font and item height have been set since the first call.
    box->SetRowCount(std::min(items->Count(), FMRUList->GetRows()));
    TRect textRect;
    Perform(EM_GETRECT, 0, LPARAM(&textRect));
    // At least as wide as the text area, wider when the width kept by MRUListResized is larger.
    box->SetWidth(std::max(textRect.Width(), FMRUList->GetWidth()));
    PlaceMRUListBox();
    box->SetVisible(true);
    box->HandleNeeded();
    box->SizeGrip()->SetGripVisible(true);
    box->UpdateScrollBar();
    FMRUList->SetDroppedDown(true);
    box->SetSizeChangedByUser(false);
    box->SizeGrip()->OnParentResized = [this](TObject*) { MRUListResized(); };
}

// Hides the box in every case, then takes the chosen row only if the editor is writable, a row is
// selected and EnterEdit succeeds.
void TDBGridInplaceEdit::CloseMRUList(bool Accept)
{
    if (!MRUListVisible())
        return;
    // Ends a mouse press still being tracked, for instance in the box itself, before its window
    // disappears.
    if (GetCapture())
        SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
    FMRUListBox->SetVisible(false);
    if (FMRUList)
        FMRUList->SetDroppedDown(false);
    TCustomDBGridEh* grid = DBGrid();
    const int row = FMRUListBox->GetItemIndex();
    if (!Accept || GetReadOnly() || !grid || row < 0 || !EnterEdit())
        return;
    PutText(FMRUListBox->GetItems()->Strings(row));
    // Reads the text back from the editor, so the grid receives what the editor really holds after
    // PutText.
    SetGridEditText(GetText());
    // The taken text must not open the list again.
    FTextChangedPending = false;
    SelectAllIfFocused();
}

// Keeps the size in FMRUList, where the next opening finds it: the rows as upper limit, the width
// as minimum.
void TDBGridInplaceEdit::MRUListResized()
{
    if (!FMRUList)
        return;
    FMRUList->SetRows(FMRUListBox->GetVisibleRows());
    FMRUList->SetWidth(FMRUListBox->GetWidth());
}
