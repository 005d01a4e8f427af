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

TabcToolbarButton* HotButtonInstance = nullptr;
TTimer* SharedTimer = nullptr;
bool InSharedTick = false;
int ButtonCount = 0;
std::unique_ptr<TBitmap> CheckeredBitmap;

// clBtnFace with clBtnHighlight where row and column are both even or both odd.
TBitmap* Checkered()
{
    if (!CheckeredBitmap) {
        CheckeredBitmap = std::make_unique<TBitmap>();
        CheckeredBitmap->SetSize(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                CheckeredBitmap->GetCanvas()->SetPixels(
                    x, y, (x % 2 == y % 2) ? clBtnHighlight : clBtnFace);
    }
    return CheckeredBitmap.get();
}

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
    if (--ButtonCount == 0) {
        CheckeredBitmap.reset();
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
    if (auto* action = ObjectAs<TCustomAction>(Value))
        action->SetChecked(FDown);
}

std::unique_ptr<TControlActionLink> TabcToolbarButton::CreateActionLink()
{
    return std::make_unique<TabcToolbarButtonActionLink>(this);
}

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
    if (FDropdownCombo && !GetComponentState().Contains(csLoading))
        SetWidth(GetWidth() + difference);
    RedrawButton();
}

void TabcToolbarButton::SetDropdownCombo(bool Value)
{
    if (Value == FDropdownCombo)
        return;
    FDropdownCombo = Value;
    if (!GetComponentState().Contains(csLoading))
        SetWidth(std::max(1, GetWidth() + (Value ? 1 : -1) * (FDropdownArrowWidth + 2)));
    RedrawButton();
}

void TabcToolbarButton::SetDropdownMenu(TPopupMenu* Value)
{
    if (Value == FDropdownMenu)
        return;
    FDropdownMenu = Value;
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
    if (AComponent == FDropdownMenu)
        FDropdownMenu = nullptr;
    if (AComponent == GetImages())
        FGlyph->SetImages(nullptr);
}

bool TabcToolbarButton::IsDownStored() const
{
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
    if (FGroupIndex == 0)
        Value = false;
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
    if (Code == hecActivateApp && wParam == 0 && !HotButtonInstance->FShowBorderWhenInactive)
        HotButtonInstance->MouseLeave();
    else if (Code == hecMouseMove)
        CheckHotButton();
}

void TabcToolbarButton::BecomeHot()
{
    if (HotButtonInstance == this || !UnderCursor())
        return;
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
    if (FState == tbsUp)
        FState = tbsHot;
    if (FFlat || GetNumGlyphs() == 5)
        RedrawButton();
    if (FOnMouseEnter)
        FOnMouseEnter(this);
}

void TabcToolbarButton::MouseLeave()
{
    if (!GetEnabled() || !FHot || FTracking)
        return;
    FHot = false;
    if (HotButtonInstance == this) {
        SharedTimer->SetEnabled(false);
        HotButtonInstance = nullptr;
    }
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

// ---- mouse --------------------------------------------------------------------------------------

bool TabcToolbarButton::InArrowSegment(int X) const
{
    return FDropdownCombo && X >= GetWidth() - FDropdownArrowWidth - 2;
}

void TabcToolbarButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    BecomeHot();
    if (!FTracking)
        return;
    const bool inside = X >= 0 && Y >= 0 && X < GetWidth() && Y < GetHeight() &&
                        !(FDropdownCombo && InArrowSegment(X));
    // Re-enabling a running timer would start its period again.
    if (inside && FRepeatTimer && !FRepeatTimer->GetEnabled())
        FRepeatTimer->SetEnabled(true);
    const int state = FDown ? tbsDown : inside ? tbsPressed : tbsUp;
    if (state != FState) {
        FState = state;
        RedrawButton();
    }
}

void TabcToolbarButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!GetEnabled()) {
        TGraphicControl::MouseDown(Button, Shift, X, Y);
        return;
    }
    MouseEnter();
    if (Button != mbLeft) {
        TGraphicControl::MouseDown(Button, Shift, X, Y);
        return;
    }
    FMenuPress = HasDropdown() && !(FDropdownCombo && X < GetWidth() - FDropdownArrowWidth - 2);
    if (!FDown) {
        FState = tbsPressed;
        RedrawButton();
    } else if (FAllowAllUp) {
        RedrawButton();
    }
    if (!FMenuPress)
        FTracking = true;
    auto alive = FAlive;
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (!*alive)
        return;
    if (FMenuPress) {
        Click();
    } else if (FRepeating) {
        Click();
        if (!*alive)
            return;
        if (!FRepeatTimer) {
            FRepeatTimer = new TTimer(this);
            FRepeatTimer->SetOnTimer([this](TObject*) { RepeatTick(); });
        }
        FRepeatTimer->SetInterval(UINT(FRepeatDelay));
        FRepeatTimer->SetEnabled(true);
    }
    if (*alive)
        FMenuPress = false;
}

void TabcToolbarButton::RepeatTick()
{
    auto alive = FAlive;
    FInRepeatTick = true;
    FRepeatTimer->SetInterval(UINT(FRepeatInterval));
    TPoint p = ScreenToClient([] {
        TPoint cursor;
        GetCursorPos(&cursor);
        return cursor;
    }());
    const bool inside = p.x >= 0 && p.y >= 0 && p.x < GetWidth() && p.y < GetHeight();
    if (FRepeating && FTracking && GetCaptureControl() == this && inside)
        Click();
    else
        FRepeatTimer->SetEnabled(false);
    if (*alive)
        FInRepeatTick = false;
}

void TabcToolbarButton::FreeRepeatTimer()
{
    if (!FRepeatTimer)
        return;
    FRepeatTimer->SetEnabled(false);
    if (FInRepeatTick) {
        // Never inside its own tick: the timer goes at the next idle moment.
        RemoveComponent(FRepeatTimer);
        Application->ReleaseLater(FRepeatTimer);
    } else {
        delete FRepeatTimer;
    }
    FRepeatTimer = nullptr;
}

void TabcToolbarButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FreeRepeatTimer();
    if (Button == mbRight && GetEnabled()) {
        FTracking = false;
        MouseLeave();
    }
    auto alive = FAlive;
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!*alive || Button != mbLeft || !FTracking)
        return;
    FTracking = false;
    const bool inside = X >= 0 && Y >= 0 && X < GetWidth() && Y < GetHeight();
    if (!inside || FRepeating)
        MouseLeave();
    else
        Click();
}

void TabcToolbarButton::DblClick()
{
    if (FDown)
        TGraphicControl::DblClick();
}

// ---- clicking -----------------------------------------------------------------------------------

void TabcToolbarButton::Click()
{
    auto alive = FAlive;
    if (FRepeating && !FMenuPress) {
        TGraphicControl::Click();
        return;
    }
    FInClick = true;
    if (FGroupIndex != 0 && !FMenuPress)
        SetDown(!FDown);
    if (FState == tbsUp || FState == tbsHot) {
        FState = tbsPressed;
        RedrawButton();
    }
    MouseLeave();
    if (HasDropdown() && (!FDropdownCombo || FMenuPress)) {
        if (!FDropdownCombo)
            TGraphicControl::Click();
        if (*alive)
            ClickDropdown();
    } else {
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
        MouseLeave();
    }
}

void TabcToolbarButton::ClickDropdown()
{
    ReleaseCapture();
    bool showMenu = FDropdownMenu != nullptr, removeClicks = true;
    auto alive = FAlive;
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
    TPopupMenu* menu = FDropdownMenu;
    const TPopupAlignment alignment = menu->GetAlignment();
    const TTrackButton track = menu->GetTrackButton();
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
    HWND parent = FParent ? FParent->Handle() : nullptr;
    const TPoint origin = ClientToScreen(TPoint(0, 0));
    const TRect mine = Bounds(origin.x, origin.y, GetWidth(), GetHeight());
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE | PM_NOYIELD)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        const bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK ||
                           msg.message == WM_RBUTTONDOWN || msg.message == WM_RBUTTONDBLCLK ||
                           msg.message == WM_MBUTTONDOWN || msg.message == WM_MBUTTONDBLCLK;
        TPoint screen = LParamToPoint(msg.lParam);
        ::ClientToScreen(msg.hwnd, &screen);
        if (press && msg.hwnd == parent && mine.Contains(screen))
            continue;
        kept.push_back(msg);
    }
    for (const MSG& m : kept)
        PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
}

// ---- messages -----------------------------------------------------------------------------------

void TabcToolbarButton::EnabledChanged()
{
    if (!GetEnabled()) {
        FState = tbsDisabled;
        FHot = false;
        FTracking = false;
        if (HotButtonInstance == this) {
            HotButtonInstance = nullptr;
            SharedTimer->SetEnabled(false);
        }
        Perform(WM_CANCELMODE, 0, 0);
    } else if (FState == tbsDisabled) {
        FState = (FDown && FGroupIndex != 0) ? tbsDown : tbsUp;
    }
    RedrawButton();
}

void TabcToolbarButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
        EnabledChanged();
        return;
    case WM_CANCELMODE:
        FreeRepeatTimer();
        if (FTracking) {
            FTracking = false;
            MouseLeave();
        }
        return;
    case CM_DIALOGKEY: {
        const WORD key = WORD(Message.WParam);
        const TShiftState shift = KeyDataToShiftState(Message.LParam);
        if (((key == VK_RETURN && FDefault) || (key == VK_ESCAPE && FCancel)) && shift.IsEmpty() &&
            GetEnabled() && Showing()) {
            Click();
            Message.Result = 1;
            return;
        }
        break;
    }
    case CM_DIALOGCHAR:
        if (IsAccelerator(QChar(char16_t(Message.WParam))) &&
            KeyDataToShiftState(Message.LParam).Contains(ssAlt) && FParent && FParent->CanFocus() &&
            GetEnabled() && GetVisible() && FDisplayMode != admGlyphOnly) {
            Click();
            Message.Result = 1;
            return;
        }
        break;
    case CM_SYSCOLORCHANGE:
        CheckeredBitmap.reset();
        FGlyph->ReleaseImages();
        FGlyph->CreateStateImage(FState);
        RedrawButton();
        return;
    default:
        break;
    }
    TGraphicControl::Dispatch(Message);
}

bool TabcToolbarButton::IsAccelerator(QChar Char) const
{
    const QString caption = GetCaption();
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] != QLatin1Char('&'))
            return caption[i + 1].toUpper() == Char.toUpper();
        ++i; // "&&" is a plain ampersand
    }
    return false;
}

// ---- painting -----------------------------------------------------------------------------------

TabcButtonContentLayout TabcToolbarButton::LayoutButtonContent(TCanvas* Canvas, const TRect& Rect,
                                                               TPoint Offset)
{
    const TSize b(Rect.Width(), Rect.Height());
    const bool showGlyph = FDisplayMode != admTextOnly;
    const TSize g = showGlyph ? FGlyph->GlyphSize() : TSize();
    const bool hasGlyph = g.cx > 0 && g.cy > 0;
    const bool arrow = FDropdownArrow && !FDropdownCombo && HasDropdown();
    const int a = arrow ? FDropdownArrowWidth : 0, arrowHeight = arrow ? 3 : 0;
    const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight || !hasGlyph;
    const TButtonLayout layout = horizontal && FLayout > blGlyphRight ? blGlyphLeft : FLayout;

    TSize t;
    const QString caption = GetCaption();
    if (FDisplayMode != admGlyphOnly && !caption.isEmpty()) {
        TRect measure(0, 0, b.cx - (horizontal ? a : 0), 0);
        UINT format = DT_CALCRECT;
        if (FWordWrap) {
            const int spacing = FSpacing == -1 ? 4 : FSpacing;
            const int margin = !hasGlyph        ? 4
                               : FMargin != -1  ? FMargin
                               : FSpacing != -1 ? FSpacing
                                                : 4;
            if (horizontal && hasGlyph)
                measure.right -= g.cx + spacing;
            measure.right -= 2 * margin;
            format |= DT_WORDBREAK;
        } else {
            format |= DT_SINGLELINE;
        }
        DrawText(Canvas->GetHandle(), caption, &measure, format);
        t = TSize(measure.Width(), measure.Height());
    }

    TPoint glyph, text, arrowPos;
    if (horizontal) {
        glyph.y = (b.cy - g.cy + 1) / 2;
        text.y = (b.cy - t.cy + 1) / 2;
    } else {
        glyph.x = (b.cx - g.cx - a + 1) / 2;
        text.x = (b.cx - t.cx + 1) / 2;
        arrowPos.x = glyph.x + g.cx;
    }
    int spacing = (t.cx == 0 || t.cy == 0 || !hasGlyph) ? 0 : FSpacing;
    int margin = FMargin;
    const int along = horizontal ? b.cx : b.cy;
    const int glyphAlong = horizontal ? g.cx : g.cy, textAlong = horizontal ? t.cx : t.cy;
    const int arrowAlong = horizontal ? a : 0;
    if (margin == -1 && spacing == -1) {
        margin = spacing = (along - (glyphAlong + textAlong + arrowAlong)) / 3;
    } else if (margin == -1) {
        margin = (along - (glyphAlong + spacing + textAlong + arrowAlong) + 1) / 2;
    } else if (spacing == -1) {
        spacing = (along - margin - glyphAlong - arrowAlong - textAlong) / 2;
    }
    switch (layout) {
    case blGlyphLeft:
        glyph.x = margin;
        text.x = margin + g.cx + spacing;
        arrowPos.x = text.x + t.cx;
        break;
    case blGlyphRight:
        arrowPos.x = b.cx - margin - a;
        glyph.x = arrowPos.x - g.cx;
        text.x = glyph.x - spacing - t.cx;
        break;
    case blGlyphTop:
        glyph.y = margin;
        text.y = margin + g.cy + spacing;
        break;
    case blGlyphBottom:
        glyph.y = b.cy - margin - g.cy;
        text.y = glyph.y - spacing - t.cy;
        break;
    }
    arrowPos.x += 1;
    arrowPos.y = hasGlyph ? glyph.y + (g.cy - arrowHeight) / 2 : text.y + (t.cy - arrowHeight) / 2;
    const int dx = Rect.left + Offset.x, dy = Rect.top + Offset.y;
    TabcButtonContentLayout result;
    result.Glyph = TPoint(glyph.x + dx, glyph.y + dy);
    result.Arrow = TPoint(arrowPos.x + dx, arrowPos.y + dy);
    result.Text = TRect(text.x + dx, text.y + dy, text.x + dx + t.cx, text.y + dy + t.cy);
    return result;
}

void TabcToolbarButton::DrawSmallArrow(TCanvas* Canvas, int X, int Y)
{
    const int cx = X + FDropdownArrowWidth / 2;
    auto triangle = [Canvas](TColor color, std::vector<TPoint> points) {
        Canvas->GetPen()->SetColor(color);
        Canvas->GetBrush()->SetColor(color);
        Canvas->GetBrush()->SetStyle(bsSolid);
        Canvas->Polygon(points);
    };
    if (!GetEnabled()) {
        triangle(clBtnHighlight,
                 {TPoint(cx - 1, Y + 1), TPoint(cx + 3, Y + 1), TPoint(cx + 1, Y + 3)});
        triangle(clBtnShadow, {TPoint(cx - 2, Y), TPoint(cx + 2, Y), TPoint(cx, Y + 2)});
    } else {
        triangle(GetFont()->GetColor(), {TPoint(cx - 2, Y), TPoint(cx + 2, Y), TPoint(cx, Y + 2)});
    }
}

void TabcToolbarButton::DrawCaption(TCanvas* Canvas, TRect Rect)
{
    Canvas->GetBrush()->SetStyle(bsClear);
    UINT format = DT_VCENTER | (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE);
    format |= FAlignment == taLeftJustify    ? DT_LEFT
              : FAlignment == taRightJustify ? DT_RIGHT
                                             : DT_CENTER;
    HDC dc = Canvas->GetHandle();
    if (!GetEnabled()) {
        TRect shadow = Rect;
        shadow.left += 1;
        shadow.top += 1;
        shadow.right += 1;
        shadow.bottom += 1;
        Canvas->GetFont()->SetColor(clBtnHighlight);
        Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
        DrawText(dc, GetCaption(), &shadow, format);
        Canvas->GetFont()->SetColor(clBtnShadow);
    }
    Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    DrawText(dc, GetCaption(), &Rect, format);
}

void TabcToolbarButton::DrawContent(TCanvas* Canvas, const TRect& Rect, TPoint Offset)
{
    const TabcButtonContentLayout layout = LayoutButtonContent(Canvas, Rect, Offset);
    if (FDisplayMode != admTextOnly)
        FGlyph->Draw(Canvas, layout.Glyph.x, layout.Glyph.y, FState);
    if (FDisplayMode != admGlyphOnly)
        DrawCaption(Canvas, layout.Text);
    if (FDropdownArrow && !FDropdownCombo && HasDropdown())
        DrawSmallArrow(Canvas, layout.Arrow.x, layout.Arrow.y);
}

void TabcToolbarButton::Paint()
{
    const bool buffered = FOpaque || !FFlat;
    std::unique_ptr<TBitmap> buffer;
    TCanvas* canvas = Canvas();
    if (buffered) {
        buffer = std::make_unique<TBitmap>();
        buffer->SetSize(GetWidth(), GetHeight());
        canvas = buffer->GetCanvas();
        canvas->GetBrush()->SetColor(GetColor());
        canvas->FillRect(TRect(0, 0, GetWidth(), GetHeight()));
    }
    canvas->SetFont(GetFont());
    TRect r(0, 0, GetWidth(), GetHeight());
    const bool pushed = FState == tbsPressed || FState == tbsDown;
    const bool combo = FDropdownCombo && HasDropdown();
    const bool pushedLook = pushed && !(combo && FMenuOpenFromArrow);
    const bool border = GetComponentState().Contains(csDesigning) ||
                        (!FNoBorder && (!FFlat || pushed || (FHot && GetEnabled())));
    auto edge = [this](bool sunken) {
        if (!FFlat)
            return std::pair<UINT, UINT>(sunken ? EDGE_SUNKEN : EDGE_RAISED,
                                         BF_RECT | BF_SOFT | BF_MIDDLE);
        return std::pair<UINT, UINT>(sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    };
    HDC dc = canvas->GetHandle();
    if (combo) {
        if (border) {
            TRect arrow(r.right - 2 - FDropdownArrowWidth, 0, r.right - 2, GetHeight());
            auto [kind, flags] = edge(FMenuOpenFromArrow);
            DrawEdge(dc, &arrow, kind, flags);
        }
        r.right -= FDropdownArrowWidth + 2;
    }
    if (border) {
        TRect frame = r;
        auto [kind, flags] = edge(pushedLook);
        DrawEdge(dc, &frame, kind, flags);
    }
    if (!FNoBorder) {
        const int inset = FFlat ? 1 : 2;
        r = TRect(r.left + inset, r.top + inset, r.right - inset, r.bottom - inset);
    }
    TPoint offset;
    if (pushedLook) {
        if (FState == tbsDown && FHighlightWhenDown && !(FFlat && FHot)) {
            canvas->GetBrush()->SetBitmap(Checkered());
            canvas->FillRect(r);
            canvas->GetBrush()->SetBitmap(nullptr);
        }
        offset = TPoint(1, 1);
    }
    DrawContent(canvas, r, offset);
    if (combo)
        DrawSmallArrow(canvas, GetWidth() - FDropdownArrowWidth - 2, GetHeight() / 2 - 1);
    if (buffer)
        Canvas()->Draw(0, 0, buffer.get());
}
