/*
 * Implements a windowless toolbar button that latches in groups, follows an action, lights up
 * under the cursor and opens a dropdown menu. The buttons share one hot-button pointer, one timer
 * and one hook callback; the first button creates the timer and the last one releases it.
 * BecomeHot makes a button hot, and the timer or the hook calls MouseLeave once the cursor is
 * elsewhere. Dialog keys and accelerators come through Dispatch and end in Click, which latches,
 * runs the handlers and opens the menu. Handlers may free the button, so Click and ClickDropdown
 * test a copy of FAlive afterwards.
 */
#include "components/toolbar_button.h"

#include "components/thread_hooks.h"
#include "platform/forms/application.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"

#include <vector>

// ---- program-wide state -------------------------------------------------------------------------

namespace {

// The one hot button, or null. A button clears it when it leaves, is disabled or is destroyed, so
// the timer and the hook find no destroyed button here.
TabcToolbarButton* HotButtonInstance = nullptr;
TTimer* SharedTimer = nullptr;
// True while the timer's handler runs: an OnMouseLeave handler called from the tick may free the
// last button, and with it the timer.
bool InSharedTick = false;
int ButtonCount = 0;

// A component must not be deleted inside its own event, so in that case the application frees it
// later.
void ReleaseComponentLater(TComponent* Component, bool InOwnTick)
{
    if (InOwnTick)
        Application->ReleaseLater(Component);
    else
        delete Component;
}

} // namespace

// ---- action link --------------------------------------------------------------------------------

LT_DEFINE_CLASS(TabcToolbarButtonActionLink, TControlActionLink)

TabcToolbarButtonActionLink::TabcToolbarButtonActionLink(TabcToolbarButton* AClient)
    : TControlActionLink(AClient)
{
}

TabcToolbarButton* TabcToolbarButtonActionLink::Button() const
{
    return static_cast<TabcToolbarButton*>(FClient);
}

// The link holds only while both values agree: once the button's Down differs from the action's
// Checked, SetChecked leaves the button alone. Help context and image index work the same way.
bool TabcToolbarButtonActionLink::IsCheckedLinked()
{
    return TActionLink::IsCheckedLinked() && CustomAction()->GetChecked() == Button()->GetDown();
}

bool TabcToolbarButtonActionLink::IsHelpContextLinked()
{
    return TActionLink::IsHelpContextLinked() &&
           CustomAction()->GetHelpContext() == Button()->GetHelpContext();
}

bool TabcToolbarButtonActionLink::IsImageIndexLinked()
{
    return TActionLink::IsImageIndexLinked() &&
           CustomAction()->GetImageIndex() == Button()->GetImageIndex();
}

void TabcToolbarButtonActionLink::SetChecked(bool Value)
{
    if (IsCheckedLinked())
        Button()->SetDown(Value);
}

void TabcToolbarButtonActionLink::SetHelpContext(int Value)
{
    if (IsHelpContextLinked())
        Button()->SetHelpContext(Value);
}

void TabcToolbarButtonActionLink::SetImageIndex(int Value)
{
    if (IsImageIndexLinked())
        Button()->SetImageIndex(Value);
}

// ---- TabcToolbarButton --------------------------------------------------------------------------

LT_BEGIN_CLASS(TabcToolbarButton, TGraphicControl)
    LT_PROPERTY_DEFAULT(Alignment, GetAlignment, SetAlignment, taCenter)
    LT_PROPERTY_DEFAULT(AllowAllUp, GetAllowAllUp, SetAllowAllUp, false)
    LT_PROPERTY_DEFAULT(Cancel, GetCancel, SetCancel, false)
    LT_PROPERTY_DEFAULT(Color, GetColor, SetColor, clBtnFace)
    LT_TYPE(ColorTypeInfo())
    LT_PROPERTY_DEFAULT(GroupIndex, GetGroupIndex, SetGroupIndex, 0)
    LT_PROPERTY_DEFAULT(Default, GetDefault, SetDefault, false)
    LT_PROPERTY_DEFAULT(DisplayMode, GetDisplayMode, SetDisplayMode, admBoth)
    LT_PROPERTY_DEFAULT(Down, GetDown, SetDown, false)
    LT_STORED(&Self::IsDownStored)
    LT_PROPERTY_DEFAULT(DropdownAlways, GetDropdownAlways, SetDropdownAlways, false)
    LT_PROPERTY_DEFAULT(DropdownArrow, GetDropdownArrow, SetDropdownArrow, true)
    LT_PROPERTY_DEFAULT(DropdownArrowWidth, GetDropdownArrowWidth, SetDropdownArrowWidth, 9)
    LT_PROPERTY_DEFAULT(DropdownCombo, GetDropdownCombo, SetDropdownCombo, false)
    LT_PROPERTY(DropdownMenu, GetDropdownMenu, SetDropdownMenu)
    LT_PROPERTY_DEFAULT(Flat, GetFlat, SetFlat, true)
    LT_PROPERTY(Glyph, GetGlyph, SetGlyph)
    LT_PROPERTY(GlyphMask, GetGlyphMask, SetGlyphMask)
    LT_PROPERTY_DEFAULT(HelpContext, GetHelpContext, SetHelpContext, 0)
    LT_STORED(&Self::IsHelpContextStored)
    LT_PROPERTY_DEFAULT(HighlightWhenDown, GetHighlightWhenDown, SetHighlightWhenDown, true)
    LT_PROPERTY_DEFAULT(ImageIndex, GetImageIndex, SetImageIndex, -1)
    LT_STORED(&Self::IsImageIndexStored)
    LT_PROPERTY(Images, GetImages, SetImages)
    LT_PROPERTY_DEFAULT(Layout, GetLayout, SetLayout, blGlyphLeft)
    LT_PROPERTY_DEFAULT(Margin, GetMargin, SetMargin, -1)
    LT_PROPERTY_DEFAULT(ModalResult, GetModalResult, SetModalResult, 0)
    LT_PROPERTY_DEFAULT(NoBorder, GetNoBorder, SetNoBorder, false)
    LT_PROPERTY_DEFAULT(NumGlyphs, GetNumGlyphs, SetNumGlyphs, 1)
    LT_PROPERTY_DEFAULT(OldDisabledStyle, GetOldDisabledStyle, SetOldDisabledStyle, false)
    LT_PROPERTY_DEFAULT(Opaque, GetOpaque, SetOpaque, true)
    LT_PROPERTY_DEFAULT(Repeating, GetRepeating, SetRepeating, false)
    LT_PROPERTY_DEFAULT(RepeatDelay, GetRepeatDelay, SetRepeatDelay, 400)
    LT_PROPERTY_DEFAULT(RepeatInterval, GetRepeatInterval, SetRepeatInterval, 100)
    LT_PROPERTY_DEFAULT(ShowBorderWhenInactive, GetShowBorderWhenInactive,
                        SetShowBorderWhenInactive, false)
    LT_PROPERTY_DEFAULT(Spacing, GetSpacing, SetSpacing, 4)
    LT_PROPERTY_DEFAULT(WordWrap, GetWordWrap, SetWordWrap, false)
    LT_EVENT(OnDropdown)
LT_END_CLASS

TabcToolbarButton::TabcToolbarButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FGlyph(std::make_unique<TabcTBButtonGlyph>())
{
    if (!SharedTimer) {
        SharedTimer = new TTimer(nullptr);
        SharedTimer->SetEnabled(false);
        SharedTimer->SetInterval(125);
        // Polling notices a cursor that has moved on to another program's window, where this
        // thread gets no mouse moves for the hook to see.
        SharedTimer->SetOnTimer([](TObject*) {
            InSharedTick = true;
            CheckHotButton();
            InSharedTick = false;
        });
    }
    RegisterHookCallback(&ButtonHookCallback, {hecActivateApp, hecMouseMove},
                         GetComponentState().Contains(csDesigning));
    SetBounds(0, 0, 23, 22);
    FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks};
    SetColor(clBtnFace);
    FGlyph->FOnChange = [this](TObject*) { RedrawButton(); };
    ++ButtonCount;
}

// FAlive is cleared first, since Click or ClickDropdown may be further up the call stack and will
// test their copy of it on return.
TabcToolbarButton::~TabcToolbarButton()
{
    *FAlive = false;
    if (HotButtonInstance == this) {
        HotButtonInstance = nullptr;
        SharedTimer->SetEnabled(false);
    }
    FreeRepeatTimer();
    FGlyph.reset();
    FActionLink.reset();
    UnregisterHookCallback(&ButtonHookCallback);
    // The last button in the program also frees the shared checkered pattern and the timer. The
    // null pointer makes a later button create a new timer.
    if (--ButtonCount == 0) {
        ReleaseCheckered();
        ReleaseComponentLater(SharedTimer, InSharedTick);
        SharedTimer = nullptr;
    }
}

TabcToolbarButton* TabcToolbarButton::HotButton()
{
    return HotButtonInstance;
}

// ---- properties ---------------------------------------------------------------------------------

void TabcToolbarButton::SetAction(TBasicAction* Value)
{
    TGraphicControl::SetAction(Value);
    // The button's state wins here: whatever FDown is after the base call, the action's Checked is
    // set to it.
    if (auto* action = ObjectAs<TCustomAction>(Value))
        action->SetChecked(FDown);
}

std::unique_ptr<TControlActionLink> TabcToolbarButton::CreateActionLink()
{
    return std::make_unique<TabcToolbarButtonActionLink>(this);
}

// With CheckDefaults, only properties still at their defaults (up, 0, -1) take the action's value,
// so a help context of 12 set on the button survives. Without it, the action's values are applied
// to all three.
void TabcToolbarButton::ActionChange(TObject* Sender, bool CheckDefaults)
{
    TGraphicControl::ActionChange(Sender, CheckDefaults);
    auto* action = ObjectAs<TCustomAction>(Sender);
    if (!action)
        return;
    if (!CheckDefaults || !FDown)
        SetDown(action->GetChecked());
    if (!CheckDefaults || FHelpContext == 0)
        SetHelpContext(action->GetHelpContext());
    if (!CheckDefaults || GetImageIndex() == -1)
        SetImageIndex(action->GetImageIndex());
}

void TabcToolbarButton::SetAllowAllUp(bool Value)
{
    if (Value == FAllowAllUp)
        return;
    FAllowAllUp = Value;
    ShareAllowAllUp();
}

// A button that joins a group brings its AllowAllUp along: the mates already there take its value,
// not the reverse.
void TabcToolbarButton::SetGroupIndex(int Value)
{
    if (Value == FGroupIndex)
        return;
    FGroupIndex = Value;
    ShareAllowAllUp();
}

void TabcToolbarButton::SetAlignment(TAlignment Value)
{
    if (Value != FAlignment) {
        FAlignment = Value;
        RedrawButton();
    }
}

void TabcToolbarButton::SetDisplayMode(TabcTBButtonDisplayMode Value)
{
    if (Value != FDisplayMode) {
        FDisplayMode = Value;
        RedrawButton();
    }
}

void TabcToolbarButton::SetDropdownAlways(bool Value)
{
    if (Value != FDropdownAlways) {
        FDropdownAlways = Value;
        RedrawButton();
    }
}

void TabcToolbarButton::SetDropdownArrow(bool Value)
{
    if (Value != FDropdownArrow) {
        FDropdownArrow = Value;
        RedrawButton();
    }
}

void TabcToolbarButton::SetDropdownArrowWidth(int Value)
{
    Value = std::max(Value, 7);
    if (Value == FDropdownArrowWidth)
        return;
    const int difference = Value - FDropdownArrowWidth;
    FDropdownArrowWidth = Value;
    // A combo button keeps its main part as wide as before: an arrow going from 9 to 12 turns a
    // width of 34 into 37. During loading the width is left alone.
    if (FDropdownCombo && !GetComponentState().Contains(csLoading))
        SetWidth(GetWidth() + difference);
    RedrawButton();
}

void TabcToolbarButton::SetDropdownCombo(bool Value)
{
    if (Value == FDropdownCombo)
        return;
    FDropdownCombo = Value;
    // The arrow part takes the arrow width plus 2: with 9, a button 23 wide grows to 34, and
    // shrinks back to 23 when the combo is switched off. The width stays at least 1.
    if (!GetComponentState().Contains(csLoading))
        SetWidth(std::max(1, GetWidth() + (Value ? 1 : -1) * (FDropdownArrowWidth + 2)));
    RedrawButton();
}

void TabcToolbarButton::SetDropdownMenu(TPopupMenu* Value)
{
    if (Value == FDropdownMenu)
        return;
    FDropdownMenu = Value;
    // Makes the menu report its destruction, so that Notification can clear the pointer.
    if (Value)
        Value->FreeNotification(this);
    RedrawButton();
}

void TabcToolbarButton::SetFlat(bool Value)
{
    if (Value != FFlat) {
        FFlat = Value;
        RedrawButton();
    }
}

void TabcToolbarButton::SetHighlightWhenDown(bool Value)
{
    if (Value != FHighlightWhenDown) {
        FHighlightWhenDown = Value;
        RedrawButton();
    }
}

void TabcToolbarButton::SetImages(TCustomImageList* Value)
{
    FGlyph->SetImages(Value);
    if (Value)
        Value->FreeNotification(this);
}

void TabcToolbarButton::SetLayout(TButtonLayout Value)
{
    if (Value != FLayout) {
        FLayout = Value;
        RedrawButton();
    }
}

void TabcToolbarButton::SetMargin(int Value)
{
    // Values below -1 are ignored without an error.
    if (Value != FMargin && Value >= -1) {
        FMargin = Value;
        RedrawButton();
    }
}

void TabcToolbarButton::SetNoBorder(bool Value)
{
    if (Value != FNoBorder) {
        FNoBorder = Value;
        RedrawButton();
    }
}

void TabcToolbarButton::SetOpaque(bool Value)
{
    if (Value != FOpaque) {
        FOpaque = Value;
        RedrawButton();
    }
}

void TabcToolbarButton::SetSpacing(int Value)
{
    if (Value != FSpacing) {
        FSpacing = Value;
        RedrawButton();
    }
}

void TabcToolbarButton::SetWordWrap(bool Value)
{
    if (Value != FWordWrap) {
        FWordWrap = Value;
        RedrawButton();
    }
}

void TabcToolbarButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // This test and the next compare with the current menu and image list, so the removal of one
    // replaced earlier changes nothing.
    if (AComponent == FDropdownMenu)
        FDropdownMenu = nullptr;
    if (AComponent == GetImages())
        FGlyph->SetImages(nullptr);
}

bool TabcToolbarButton::IsDownStored() const
{
    // Down is saved unless the linked action already supplies the same value.
    return !FActionLink || !FActionLink->IsCheckedLinked();
}

bool TabcToolbarButton::IsHelpContextStored() const
{
    return !FActionLink || !FActionLink->IsHelpContextLinked();
}

bool TabcToolbarButton::IsImageIndexStored() const
{
    return !FActionLink || !FActionLink->IsImageIndexLinked();
}

void TabcToolbarButton::Loaded()
{
    TGraphicControl::Loaded();
    FGlyph->CreateStateImage(GetEnabled() ? tbsUp : tbsDisabled);
}

// ---- latching groups ----------------------------------------------------------------------------

QList<TabcToolbarButton*> TabcToolbarButton::GroupMates() const
{
    // Mates are the other buttons with this index under the same parent; equal indices under
    // different parents don't interact. Index 0 means no group.
    QList<TabcToolbarButton*> mates;
    if (!FParent || FGroupIndex == 0)
        return mates;
    for (int i = 0; i < FParent->ControlCount(); ++i)
        if (auto* b = ObjectAs<TabcToolbarButton>(FParent->Controls(i));
            b && b != this && b->FGroupIndex == FGroupIndex)
            mates.append(b);
    return mates;
}

void TabcToolbarButton::ShareAllowAllUp()
{
    for (TabcToolbarButton* mate : GroupMates())
        mate->FAllowAllUp = FAllowAllUp;
}

void TabcToolbarButton::SetDown(bool Value)
{
    // Only a grouped button can latch, so GroupIndex has to be set before Down, or the true
    // becomes false here.
    if (FGroupIndex == 0)
        Value = false;
    // A latched button refuses to go up while FAllowAllUp is false. With A down and B up in group
    // 1, B.SetDown(true) latches B and ReleaseGroup raises A, while A.SetDown(false) does nothing.
    if (Value == FDown || (FDown && !FAllowAllUp))
        return;
    FDown = Value;
    FState = !GetEnabled() ? tbsDisabled : FDown ? tbsDown : tbsUp;
    RedrawButton();
    if (FDown) {
        ReleaseGroup();
        ShareAllowAllUp();
    }
}

void TabcToolbarButton::ReleaseGroup()
{
    for (TabcToolbarButton* mate : GroupMates())
        if (mate->FDown) {
            // Written directly, because SetDown would refuse to raise the mate while its
            // FAllowAllUp is false.
            mate->FDown = false;
            mate->FState = tbsUp;
            mate->RedrawButton();
        }
}

// ---- hot tracking -------------------------------------------------------------------------------

bool TabcToolbarButton::UnderCursor() const
{
    TPoint cursor;
    GetCursorPos(&cursor);
    // Looks up the control at the cursor instead of testing the bounds, so another control lying
    // over the button makes this false.
    return FindDragTarget(cursor, true) == this;
}

void TabcToolbarButton::CheckHotButton()
{
    if (HotButtonInstance && !HotButtonInstance->UnderCursor())
        HotButtonInstance->MouseLeave();
}

void TabcToolbarButton::ButtonHookCallback(int Code, HWND Wnd, WPARAM wParam, LPARAM lParam)
{
    (void)Wnd;
    (void)lParam;
    if (!HotButtonInstance)
        return;
    // For WM_ACTIVATEAPP a wParam of 0 means that the application is being deactivated.
    if (Code == hecActivateApp && wParam == 0 && !HotButtonInstance->FShowBorderWhenInactive)
        HotButtonInstance->MouseLeave();
    else if (Code == hecMouseMove)
        CheckHotButton();
}

void TabcToolbarButton::BecomeHot()
{
    if (HotButtonInstance == this || !UnderCursor())
        return;
    // The previous button leaves first, because its MouseLeave clears HotButtonInstance and stops
    // the timer, which are both set for this button below.
    if (HotButtonInstance)
        HotButtonInstance->MouseLeave();
    if (!FShowBorderWhenInactive && !ApplicationHasActiveWindow())
        return;
    HotButtonInstance = this;
    SharedTimer->SetEnabled(true);
    MouseEnter();
}

void TabcToolbarButton::MouseEnter()
{
    if (!GetEnabled() || FHot)
        return;
    FHot = true;
    // FHot and FState are separate: a latched button becomes hot too but keeps tbsDown.
    if (FState == tbsUp)
        FState = tbsHot;
    if (FFlat || GetNumGlyphs() == 5)
        RedrawButton();
    if (FOnMouseEnter)
        FOnMouseEnter(this);
}

void TabcToolbarButton::MouseLeave()
{
    // While FTracking is set the button stays hot, so CancelMode clears that flag before calling
    // this.
    if (!GetEnabled() || !FHot || FTracking)
        return;
    FHot = false;
    if (HotButtonInstance == this) {
        SharedTimer->SetEnabled(false);
        HotButtonInstance = nullptr;
    }
    // Outside Click a pressed look is undone here. During Click, FInClick keeps tbsPressed until
    // the handlers have returned.
    const bool releasedPress = FState == tbsPressed && !FInClick;
    if (FState == tbsHot || releasedPress)
        FState = (FDown && FGroupIndex != 0) ? tbsDown : tbsUp;
    if (FFlat || GetNumGlyphs() == 5 || releasedPress)
        RedrawButton();
    if (FOnMouseLeave)
        FOnMouseLeave(this);
}

void TabcToolbarButton::RedrawButton()
{
    // A windowless button is redrawn as a part of its parent, background included.
    Invalidate();
}

// ---- clicking -----------------------------------------------------------------------------------

void TabcToolbarButton::Click()
{
    // The copied pointer keeps the flag readable after the button itself is gone.
    auto alive = FAlive;
    // A repeating button only fires its click, with no latching, modal result or menu, unless
    // FMenuPress is set.
    if (FRepeating && !FMenuPress) {
        TGraphicControl::Click();
        return;
    }
    FInClick = true;
    if (FGroupIndex != 0 && !FMenuPress)
        SetDown(!FDown);
    // A latched button keeps tbsDown. A hot one goes from tbsHot to tbsPressed, holds that through
    // MouseLeave and ends as tbsUp after the handlers.
    if (FState == tbsUp || FState == tbsHot) {
        FState = tbsPressed;
        RedrawButton();
    }
    MouseLeave();
    // A plain button with a dropdown fires its click and then opens the menu. A combo button opens
    // the menu alone, and only for FMenuPress; its other clicks take the else branch like those of
    // a button with no dropdown.
    if (HasDropdown() && (!FDropdownCombo || FMenuPress)) {
        if (!FDropdownCombo)
            TGraphicControl::Click();
        if (*alive)
            ClickDropdown();
    } else {
        // Set before the click handler runs, so that the handler can still change it.
        if (TCustomForm* form = GetParentForm(this))
            form->SetModalResult(FModalResult);
        TGraphicControl::Click();
    }
    // The handlers may have freed the button.
    if (!*alive)
        return;
    FInClick = false;
    if (FState == tbsPressed)
        FState = tbsUp;
    if (!GetComponentState().Contains(csDestroying)) {
        RedrawButton();
        // The button may have become hot again while the handlers ran.
        MouseLeave();
    }
}

void TabcToolbarButton::ClickDropdown()
{
    ReleaseCapture();
    bool showMenu = FDropdownMenu != nullptr, removeClicks = true;
    auto alive = FAlive;
    // The handler can turn off the menu or the removal of clicks through the two flags. showMenu
    // starts as false when there is no menu, so a handler that assigns one here must also set it
    // to true.
    if (FOnDropdown)
        FOnDropdown(this, showMenu, removeClicks);
    if (!*alive)
        return;
    if (FDropdownMenu && showMenu)
        PopupMenu();
    if (*alive && removeClicks)
        RemoveClicks();
}

void TabcToolbarButton::PopupMenu()
{
    // Kept locally so that the settings go back to the menu that was shown, even if FDropdownMenu
    // changes meanwhile.
    TPopupMenu* menu = FDropdownMenu;
    const TPopupAlignment alignment = menu->GetAlignment();
    const TTrackButton track = menu->GetTrackButton();
    // The menu's own alignment and track button are replaced for this popup and put back below,
    // also when Popup throws. The popup component stays set to this button.
    menu->SetAlignment(paLeft);
    menu->SetPopupComponent(this);
    menu->SetTrackButton(tbLeftButton);
    const TPoint at = ClientToScreen(TPoint(0, GetHeight()));
    FMenuOpenFromArrow = FMenuPress;
    try {
        menu->Popup(at.x, at.y);
    } catch (...) {
        menu->SetAlignment(alignment);
        menu->SetTrackButton(track);
        throw;
    }
    menu->SetAlignment(alignment);
    menu->SetTrackButton(track);
    FMenuOpenFromArrow = false;
}

void TabcToolbarButton::RemoveClicks()
{
    // Presses that arrived while the menu was open and that landed on this button are dropped;
    // every other mouse-button message goes back into the queue in its order.
    std::vector<MSG> kept;
    // The button has no window of its own, so presses on it are addressed to its parent's window.
    HWND parent = FParent ? FParent->Handle() : nullptr;
    const TPoint origin = ClientToScreen(TPoint(0, 0));
    const TRect mine = Bounds(origin.x, origin.y, GetWidth(), GetHeight());
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE | PM_NOYIELD)) {
        // PeekMessage returns WM_QUIT whatever the filter says, so it is posted again for the
        // outer message loop and the search ends.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        const bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK ||
                           msg.message == WM_RBUTTONDOWN || msg.message == WM_RBUTTONDBLCLK ||
                           msg.message == WM_MBUTTONDOWN || msg.message == WM_MBUTTONDBLCLK;
        // lParam holds client coordinates of the message's window. If that client area starts at
        // (98,46) on the screen, a press at (5,5) lies at (103,51), inside a 23 by 22 button at
        // (100,50), and is dropped.
        TPoint screen = LParamToPoint(msg.lParam);
        ::ClientToScreen(msg.hwnd, &screen);
        if (press && msg.hwnd == parent && mine.Contains(screen))
            continue;
        kept.push_back(msg);
    }
    // Posted only after the loop: inside it, PeekMessage would find each kept message again and
    // the loop would not end.
    for (const MSG& m : kept)
        PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
}

// ---- messages -----------------------------------------------------------------------------------

void TabcToolbarButton::EnabledChanged()
{
    // The hot state is reset by hand, because MouseLeave does nothing for a disabled button;
    // OnMouseLeave therefore doesn't fire.
    if (!GetEnabled()) {
        FState = tbsDisabled;
        FHot = false;
        FTracking = false;
        if (HotButtonInstance == this) {
            HotButtonInstance = nullptr;
            SharedTimer->SetEnabled(false);
        }
        // Reaches CancelMode through Dispatch; with FTracking already false, that only stops the
        // repeat timer.
        Perform(WM_CANCELMODE, 0, 0);
    } else if (FState == tbsDisabled) {
        // A button disabled while latched comes back as tbsDown.
        FState = (FDown && FGroupIndex != 0) ? tbsDown : tbsUp;
    }
    RedrawButton();
}

void TabcToolbarButton::CancelMode()
{
    FreeRepeatTimer();
    if (FTracking) {
        // Cleared first, or MouseLeave would return at once.
        FTracking = false;
        MouseLeave();
    }
}

bool TabcToolbarButton::ClickOnDialogKey(const TMessage& Message)
{
    const WORD key = WORD(Message.WParam);
    const bool mine = (key == VK_RETURN && FDefault) || (key == VK_ESCAPE && FCancel);
    // Enter or Escape counts only without Shift, Ctrl or Alt, and on a button that is enabled and
    // showing.
    if (!mine || !KeyDataToShiftState(Message.LParam).IsEmpty() || !GetEnabled() || !Showing())
        return false;
    Click();
    return true;
}

bool TabcToolbarButton::ClickOnDialogChar(const TMessage& Message)
{
    // The accelerator needs Alt, and it is off for admGlyphOnly, where no caption shows which
    // letter to press.
    if (!IsAccelerator(QChar(char16_t(Message.WParam))) ||
        !KeyDataToShiftState(Message.LParam).Contains(ssAlt) || !FParent || !FParent->CanFocus() ||
        !GetEnabled() || !GetVisible() || FDisplayMode == admGlyphOnly)
        return false;
    Click();
    return true;
}

void TabcToolbarButton::SysColorChange()
{
    // The cached pattern and glyph images depend on the system colours, so they are dropped and
    // the image for the current state is built again.
    ReleaseCheckered();
    FGlyph->ReleaseImages();
    FGlyph->CreateStateImage(FState);
    RedrawButton();
}

// A Result of 1 tells the sender that the key was used; an unused key goes on to the base class.
// The enabled, cancel-mode and colour messages end here without reaching it.
void TabcToolbarButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
        EnabledChanged();
        return;
    case WM_CANCELMODE:
        CancelMode();
        return;
    case CM_DIALOGKEY:
        if (ClickOnDialogKey(Message)) {
            Message.Result = 1;
            return;
        }
        break;
    case CM_DIALOGCHAR:
        if (ClickOnDialogChar(Message)) {
            Message.Result = 1;
            return;
        }
        break;
    case CM_SYSCOLORCHANGE:
        SysColorChange();
        return;
    default:
        break;
    }
    TGraphicControl::Dispatch(Message);
}

bool TabcToolbarButton::IsAccelerator(QChar Char) const
{
    const QString caption = GetCaption();
    // The first single ampersand decides. In "Save && &Close" the pair is skipped and C is
    // compared, regardless of case. An ampersand at the very end marks nothing, as no character
    // follows it.
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] != QLatin1Char('&'))
            return caption[i + 1].toUpper() == Char.toUpper();
        ++i; // "&&" is a plain ampersand
    }
    return false;
}
