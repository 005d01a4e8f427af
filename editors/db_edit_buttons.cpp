// TCustomDBEditEh: the strip of edit buttons and the drop-down protocol of the descendants.
#include "editors/button_face_paint.h"
#include "editors/db_edit.h"
#include "platform/forms/menus.h"
#include "platform/forms/panels.h"
#include "platform/rtl/math_utils.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/system_colors.h"

#include <QScopeGuard>

// Lays the built-in button and the extra buttons side by side at the right of the edit and turns
// their presses into handler calls, menus or a drop-down. Entry 0 of FButtonControls is the
// built-in button and entry i belongs to item i - 1 of FEditButtons; the lookups and the layout
// rest on that order. A press runs through ButtonDown to a menu or to StartDropDown and DropDown,
// and the click that ends it reaches ButtonClick, which may call CloseUp. FMenuButton,
// FPressOpenedDropDown and the queued close notice tell a press that opens from one that closes.
bool TCustomDBEditEh::ButtonEnabled()
{
    return GetEnabled() && FDataLink->GetActive();
}

TEditButtonControlEh* TCustomDBEditEh::NewButtonControl()
{
    return FEditButton->CreateEditButtonControl();
}

TEditButtonControlEh* TCustomDBEditEh::EditButtonControl() const
{
    // Null until LayoutButtons has run for the first time, so callers check the result.
    return FButtonControls.empty() ? nullptr : FButtonControls.front().ButtonControl;
}

TEditButtonEh* TCustomDBEditEh::ItemOfControl(TObject* Control) const
{
    for (size_t i = 0; i < FButtonControls.size(); ++i)
        if (FButtonControls[i].ButtonControl == Control)
            return i == 0 ? FEditButton.get() : FEditButtons->Items(int(i) - 1);
    return nullptr;
}

void TCustomDBEditEh::ButtonsChanged()
{
    // The layout measures the client area, so it needs a window. It also has to come first: it
    // creates the controls that UpdateButtonsState walks and sets FButtonsWidth.
    if (!HandleAllocated() || !FEditButtons)
        return;
    LayoutButtons();
    UpdateButtonsState();
    UpdateEditRect();
    Invalidate();
}

void TCustomDBEditEh::ConfigureButton(int Index, TEditButtonEh* Item, int& Height)
{
    TEditButtonControlLineEh& line = FButtonControls[size_t(Index)];
    TEditButtonControlEh* control = line.ButtonControl;
    control->SetVisible(Item->GetVisible());
    control->SetStyle(Item->GetStyle());
    control->SetGlyph(Item->GetGlyph());
    control->SetNumGlyphs(Item->GetNumGlyphs());
    control->SetHint(Item->GetHint());
    control->SetFlat(FFlat);
    control->SetCursor(crArrow);
    int width = 0;
    // A hidden button keeps width 0 and so takes no room in the strip. Otherwise a positive width
    // of the item wins over the flat or system default.
    if (Item->GetVisible())
        width = Item->GetWidth() > 0 ? Item->GetWidth()
                : FFlat              ? FlatButtonWidth()
                                     : GetSystemMetrics(SM_CXVSCROLL);
    control->SetWidth(width);
    if (Item->GetVisible()) {
        // A button 16 wide stays 16 high in a client area 30 high, since 24 < 30, but fills one
        // that is 20 high. Height keeps the smallest result, so all buttons of the strip share one
        // height.
        int candidate = Round(width * 3 / 2.0) < ClientHeight() ? width : ClientHeight();
        Height = std::min(Height, candidate);
    }
    bool separator = FFlat && Item->GetVisible();
    line.EditButtonLine->SetVisible(separator);
    line.EditButtonLine->SetWidth(separator ? 1 : 0);
    control->OnButtonDown = [this](TObject* sender, bool top, bool& autoRepeat, bool& handled) {
        ButtonDown(sender, top, autoRepeat, handled);
    };
    control->FOnClick = [this](TObject* sender) { ButtonClick(sender); };
    control->FOnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
        ButtonMouseMove(sender, shift, x, y);
    };
    control->FOnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x,
                                 int y) { ButtonMouseUp(sender, button, shift, x, y); };
}

void TCustomDBEditEh::LayoutButtons()
{
    size_t wanted = size_t(FEditButtons->Count()) + 1;
    // Controls are dropped from the end only and the rest are configured anew. After the first of
    // three extra items is removed, its control therefore goes on to serve the next item.
    while (FButtonControls.size() > wanted) {
        delete FButtonControls.back().ButtonControl;
        delete FButtonControls.back().EditButtonLine;
        FButtonControls.pop_back();
    }
    while (FButtonControls.size() < wanted) {
        auto* line = new TShape(this);
        line->SetParent(this);
        FButtonControls.push_back({line, NewButtonControl()});
    }
    int height = std::numeric_limits<int>::max();
    ConfigureButton(0, FEditButton.get(), height);
    for (int i = 0; i < FEditButtons->Count(); ++i)
        ConfigureButton(i + 1, FEditButtons->Items(i), height);
    // Placed from right to left, which leaves the built-in button leftmost. With a client width of
    // 200 and two visible flat buttons 16 wide, the buttons start at 184 and 167, their lines at
    // 183 and 166, and FButtonsWidth becomes 34.
    int x = ClientWidth();
    for (size_t i = FButtonControls.size(); i-- > 0;) {
        TEditButtonControlLineEh& line = FButtonControls[i];
        int width = line.ButtonControl->GetWidth();
        line.ButtonControl->SetBounds(x - width, 0, width, height);
        x -= width;
        int lineWidth = line.EditButtonLine->GetWidth();
        line.EditButtonLine->SetBounds(x - lineWidth, 0, lineWidth, height);
        x -= lineWidth;
    }
    FButtonsWidth = ClientWidth() - x;
}

void TCustomDBEditEh::UpdateButtonsState()
{
    for (const TEditButtonControlLineEh& line : FButtonControls) {
        line.ButtonControl->SetEnabled(ButtonEnabled());
        line.ButtonControl->SetActive(FBorderActive);
        // While the border is inactive the separator takes the edit's own colour and so disappears
        // into it.
        line.EditButtonLine->GetPen()->SetColor(FBorderActive ? clBtnFace : FColor);
    }
}

TRect TCustomDBEditEh::GetEditButtonsRect()
{
    // With a flat single border the strip lies one pixel in from the right, top and bottom: 34
    // wide in a 200 by 20 client area gives 165, 1, 199, 19.
    if (!FCtl3D && FBorderStyle == bsSingle)
        return TRect(ClientWidth() - FButtonsWidth - 1, 1, ClientWidth() - 1, ClientHeight() - 1);
    return TRect(ClientWidth() - FButtonsWidth, 0, ClientWidth(), ClientHeight());
}

TEditButtonControlEh* TCustomDBEditEh::FindButtonByShortCut(TShortCut ShortCut)
{
    // Without this test, scNone would match the first button that has no shortcut.
    if (ShortCut == scNone)
        return nullptr;
    for (size_t i = 0; i < FButtonControls.size(); ++i) {
        TEditButtonEh* item = i == 0 ? FEditButton.get() : FEditButtons->Items(int(i) - 1);
        TEditButtonControlEh* control = FButtonControls[i].ButtonControl;
        if (item->GetShortCut() == ShortCut && item->GetVisible() && control->GetEnabled())
            return control;
    }
    return nullptr;
}

void TCustomDBEditEh::ButtonKeyPress(TEditButtonControlEh* Control)
{
    // A key press runs both halves of a mouse click. No mouse release follows it, so the pressed
    // half is cleared here.
    bool autoRepeat = false;
    Control->EditButtonDown(false, autoRepeat);
    Control->Click();
    FPressedHalf = 0;
}

bool TCustomDBEditEh::TakeQueuedClose(TEditButtonControlEh* Control)
{
    if (!HandleAllocated())
        return false;
    MSG msg;
    // Looked at without removal first, because a notice meant for another button has to stay in
    // the queue.
    if (!PeekMessage(&msg, Handle(), CM_DROPDOWNCLOSEDEH, CM_DROPDOWNCLOSEDEH,
                     PM_NOREMOVE | PM_NOYIELD) ||
        msg.wParam != WPARAM(Control))
        return false;
    PeekMessage(&msg, Handle(), CM_DROPDOWNCLOSEDEH, CM_DROPDOWNCLOSEDEH, PM_REMOVE | PM_NOYIELD);
    return true;
}

void TCustomDBEditEh::RunDropdownMenu(TEditButtonControlEh* Control, TPopupMenu* Menu)
{
    int x = Menu->GetAlignment() == paRight ? Control->GetWidth() : 0;
    TPoint at = Control->ClientToScreen(TPoint(x, Control->GetHeight()));
    // Held for as long as the menu runs, so that ButtonDown can recognise the press that closes
    // it; the guard clears it however Popup ends.
    FMenuButton = Control;
    {
        auto menuClosed = qScopeGuard([this] { FMenuButton = nullptr; });
        Menu->Popup(at.x, at.y);
    }
    // Covers a press that arrives after the menu has ended but before this notice is dispatched;
    // TakeQueuedClose matches it by the control in wParam.
    PostMessage(Handle(), CM_DROPDOWNCLOSEDEH, WPARAM(Control), 0);
    // The menu took the real mouse release, so the button is given one. The coordinates read as
    // -1, -1, which lies outside it.
    Control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(0xFFFF, 0xFFFF));
}

void TCustomDBEditEh::ButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled)
{
    if (CanFocus() && !Focused())
        SetFocus();
    Handled = false;
    auto* control = static_cast<TEditButtonControlEh*>(Sender);
    // The press that closed this button's menu or drop-down is spent here. The queued notice is
    // removed with it, so the next press works again.
    if (control == FMenuButton || TakeQueuedClose(control))
        return;
    TEditButtonEh* item = ItemOfControl(Sender);
    if (!item)
        return;
    if (control == EditButtonControl()) {
        // Recorded before the handler runs, so that the handler can already read PressedHalf.
        FPressedHalf = item->GetStyle() == ebsUpDownEh ? (TopButton ? 1 : 2) : 0;
        if (FOnButtonDown)
            FOnButtonDown(Sender, TopButton, AutoRepeat, Handled);
        if (Handled)
            return;
        // A menu on the built-in button takes precedence over the drop-down of a descendant.
        if (item->GetDropdownMenu())
            return RunDropdownMenu(control, item->GetDropdownMenu());
        return StartDropDown(!TopButton);
    }
    // An extra button has only its handler and its menu; it never reaches StartDropDown.
    if (item->FOnDown)
        item->FOnDown(Sender, TopButton, AutoRepeat, Handled);
    if (!Handled && item->GetDropdownMenu())
        RunDropdownMenu(control, item->GetDropdownMenu());
}

void TCustomDBEditEh::ButtonClick(TObject* Sender)
{
    bool handled = false;
    bool builtIn = Sender == EditButtonControl();
    if (builtIn && FOnButtonClick)
        FOnButtonClick(Sender, handled);
    else if (TEditButtonEh* item = builtIn ? nullptr : ItemOfControl(Sender);
             item && item->FOnClick)
        item->FOnClick(Sender, handled);
    // The click of the press that opened the drop-down finds FPressOpenedDropDown set and leaves
    // it open. On the next press StartDropDown returns early, the flag stays false, and the click
    // closes the drop-down without accepting.
    if (!handled && FDropDownOpen && !FPressOpenedDropDown && builtIn)
        CloseUp(false);
    FPressOpenedDropDown = false;
}

void TCustomDBEditEh::ButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y)
{
    (void)Sender;
    (void)Shift;
    (void)X;
    (void)Y;
}

void TCustomDBEditEh::ButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                    int Y)
{
    (void)Button;
    (void)Shift;
    auto* control = static_cast<TControl*>(Sender);
    // A release outside the button brings no click to clear the flag; left set, it would keep the
    // next click from closing the drop-down.
    if (X < 0 || Y < 0 || X >= control->ClientWidth() || Y >= control->ClientHeight())
        FPressOpenedDropDown = false;
    if (Sender == EditButtonControl())
        FPressedHalf = 0;
}

// An up/down built-in button steps the value of a descendant that has steps: the upper half up.
void TCustomDBEditEh::StartDropDown(bool LowerHalf)
{
    // An up/down button never opens a drop-down, even when the edit is read-only or has no steps.
    if (FEditButton->GetStyle() == ebsUpDownEh) {
        if (HasSteps() && !FReadOnly)
            StepUpDown(!LowerHalf);
        return;
    }
    if (FDropDownOpen)
        return;
    DropDown();
    FPressOpenedDropDown = true;
}

void TCustomDBEditEh::DropDown()
{
    // The button stays drawn as pressed until CloseUp releases it.
    if (TEditButtonControlEh* control = EditButtonControl())
        control->SetAlwaysDown(true);
    // The list of recent texts gives way, its selection not taken, so that two lists are not open
    // at once.
    if (MRUDroppedDown())
        FMRUList->CloseUp(false);
}

void TCustomDBEditEh::CloseUp(bool Accept)
{
    (void)Accept;
    if (TEditButtonControlEh* control = EditButtonControl())
        control->SetAlwaysDown(false);
}
