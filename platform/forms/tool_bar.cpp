/*
 * Lays out and paints a tool bar and its buttons. The bar owns the layout: a change of style,
 * caption or parent makes a button call ArrangeButtons on its bar, which sets the bounds of all
 * its buttons in one pass. Painting runs the other way, with each button reading the flat, caption
 * and image settings from its bar. Menus and image lists are only referenced, and free
 * notifications clear those pointers when their targets go away.
 */
#include "platform/forms/tool_bar.h"

#include "platform/forms/canvas.h"
#include "platform/forms/graphics.h"
#include "platform/forms/image_list.h"
#include "platform/forms/menus.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"

LT_BEGIN_CLASS(TToolButton, TGraphicControl)
    LT_PROPERTY(Caption, GetCaption, SetCaption)
    LT_PROPERTY(Down, GetDown, SetDown)
    LT_PROPERTY(DropdownMenu, GetDropdownMenu, SetDropdownMenu)
    LT_PROPERTY(Hint, GetHint, SetHint)
    LT_PROPERTY_DEFAULT(ImageIndex, GetImageIndex, SetImageIndex, -1)
    LT_PROPERTY(Style, GetStyle, SetStyle)
    LT_EVENT(OnClick)
    LT_EVENT(OnMouseDown)
    LT_EVENT(OnMouseUp)
LT_END_CLASS

LT_BEGIN_CLASS(TToolBar, TWinControl)
    LT_PROPERTY(AutoSize, GetAutoSize, SetAutoSize)
    LT_PROPERTY_DEFAULT(ButtonHeight, GetButtonHeight, SetButtonHeight, 22)
    LT_PROPERTY_DEFAULT(ButtonWidth, GetButtonWidth, SetButtonWidth, 23)
    LT_PROPERTY(Flat, GetFlat, SetFlat)
    LT_PROPERTY(Images, GetImages, SetImages)
    LT_PROPERTY(ShowCaptions, GetShowCaptions, SetShowCaptions)
    LT_PROPERTY_DEFAULT(Wrapable, GetWrapable, SetWrapable, true)
LT_END_CLASS

namespace {

// The arrow part of a drop-down button.
constexpr int DropDownArrowWidth = 13;
// The room on either side of a caption within its button's edge.
constexpr int CaptionMargin = 4;

// The point lies on the arrow part of a drop-down button.
bool OnArrow(const TToolButton* Button, int X, int Y)
{
    // The arrow takes the last 13 pixels: on a button 36 wide it covers X from 23 to 35. Both
    // upper bounds are exclusive, so a release outside the button does not count.
    return Button->GetStyle() == tbsDropDown && X >= Button->GetWidth() - DropDownArrowWidth &&
           X < Button->GetWidth() && Y >= 0 && Y < Button->GetHeight();
}

} // namespace

// ---- TToolButton

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 23, 22);
}

// Null when the parent is not a tool bar, so callers must check the result.
TToolBar* TToolButton::Bar() const
{
    return ObjectAs<TToolBar>(GetParent());
}

void TToolButton::SetParent(TWinControl* AParent)
{
    // The base call comes first because both Bar and the layout depend on the new parent.
    TGraphicControl::SetParent(AParent);
    if (TToolBar* bar = Bar())
        bar->ArrangeButtons();
}

void TToolButton::SetImageIndex(int Value)
{
    if (Value != FImageIndex) {
        FImageIndex = Value;
        Invalidate();
    }
}

void TToolButton::SetStyle(TToolButtonStyle Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    if (TToolBar* bar = Bar())
        bar->ArrangeButtons();
    Invalidate();
}

void TToolButton::SetDropdownMenu(TPopupMenu* Value)
{
    // Unsubscribe from the old menu before the pointer is replaced; afterwards there is no way to
    // reach it.
    if (FDropdownMenu)
        FDropdownMenu->RemoveFreeNotification(this);
    FDropdownMenu = Value;
    if (FDropdownMenu)
        FDropdownMenu->FreeNotification(this);
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDropdownMenu)
        FDropdownMenu = nullptr;
}

void TToolButton::SetDown(bool Value)
{
    if (Value != FDown) {
        FDown = Value;
        Invalidate();
    }
}

void TToolButton::ShowDropdown()
{
    if (!FDropdownMenu)
        return;
    const TPoint at = ClientToScreen(TPoint(0, GetHeight()));
    FDropdownMenu->Popup(at.x, at.y);
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && GetEnabled()) {
        FPressed = true;
        Invalidate();
    }
    // The arrow part drops the menu down on release instead of clicking: a click whose handler
    // drops the menu too would open it a second time once the first is closed.
    if (Button == mbLeft && OnArrow(this, X, Y)) {
        // ControlState is copied into a local here, so the change takes effect only through
        // SetControlState.
        TControlState state = ControlState();
        state.Exclude(csClicked);
        SetControlState(state);
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The pressed flag is saved and cleared before the base call, so handlers and the menu run
    // with the button already up. The menu needs both a press on this button and a left release on
    // the arrow; sliding off the arrow first opens nothing.
    const bool pressed = FPressed;
    FPressed = false;
    Invalidate();
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (pressed && Button == mbLeft && OnArrow(this, X, Y))
        ShowDropdown();
}

void TToolButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        FHot = Message.Msg == CM_MOUSEENTER;
        Invalidate();
        break;
    case CM_TEXTCHANGED:
        // With captions shown, one longer text can widen the whole row, so the bar is laid out
        // again; otherwise a repaint is enough.
        if (TToolBar* bar = Bar(); bar && bar->GetShowCaptions())
            bar->ArrangeButtons();
        Invalidate();
        break;
    case CM_ENABLEDCHANGED:
        Invalidate();
        break;
    default:
        break;
    }
    TGraphicControl::Dispatch(Message);
}

void TToolButton::Paint()
{
    TToolBar* bar = Bar();
    TCanvas* canvas = Canvas();
    TRect rect = GetClientRect();
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->FillRect(rect);
    if (FStyle == tbsSeparator || FStyle == tbsDivider)
        return;
    const bool sunken = FDown || FPressed;
    const bool flat = bar && bar->GetFlat();
    // A button that is not flat always has an edge. A flat one gets it while sunken, or while hot
    // and enabled.
    if (sunken || !flat || (FHot && GetEnabled())) {
        TRect edge = rect;
        DrawEdge(canvas->GetHandle(), &edge, sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
    TRect face = rect;
    if (FStyle == tbsDropDown) {
        face.right -= DropDownArrowWidth;
        // The arrow is four rows of 7, 5, 3 and 1 pixels, as a GDI line leaves out its end point.
        // Three pixels remain on either side: 3 + 7 + 3 = 13.
        const int x = face.right + 3;
        const int y = rect.Height() / 2 - 1;
        canvas->GetPen()->SetColor(GetEnabled() ? clBtnText : clGrayText);
        for (int i = 0; i < 4; ++i) {
            canvas->MoveTo(x + i, y + i);
            canvas->LineTo(x + 7 - i, y + i);
        }
    }
    // Moving the face one pixel right and down makes the image and caption look pressed; the arrow
    // is already drawn and stays put.
    if (sunken)
        face = TRect(face.left + 1, face.top + 1, face.right + 1, face.bottom + 1);
    TCustomImageList* images = bar ? bar->GetImages() : nullptr;
    const bool captions = !bar || bar->GetShowCaptions();
    int textTop = face.top;
    if (images && FImageIndex >= 0) {
        // A 16 by 16 image on a 23 by 22 face starts at x 3. It sits at y 3 without captions, or
        // at y 2 with them, leaving the text to start at 18.
        const int x = face.left + (face.Width() - images->GetWidth()) / 2;
        const int y =
            captions ? face.top + 2 : face.top + (face.Height() - images->GetHeight()) / 2;
        images->Draw(canvas, x, y, FImageIndex, GetEnabled());
        textTop = y + images->GetHeight();
    }
    if (!captions)
        return;
    canvas->GetFont()->SetColor(GetEnabled() ? clBtnText : clGrayText);
    canvas->GetBrush()->SetStyle(bsClear);
    TRect text(face.left, textTop, face.right, face.bottom);
    DrawText(canvas->GetHandle(), GetCaption(), &text,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// ---- TToolBar

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
    SetColor(clBtnFace);
}

int TToolBar::ButtonCount() const
{
    int count = 0;
    for (int i = 0; i < ControlCount(); ++i)
        count += ObjectAs<TToolButton>(Controls(i)) != nullptr;
    return count;
}

// Index counts tool buttons only: with a button, another control and a button as children,
// Buttons(1) is the third child. A negative or too large index gives null.
TToolButton* TToolBar::Buttons(int Index) const
{
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* button = ObjectAs<TToolButton>(Controls(i)); button && Index-- == 0)
            return button;
    return nullptr;
}

int TToolBar::ShownButtonWidth()
{
    if (!FShowCaptions)
        return FButtonWidth;
    int width = FButtonWidth;
    TFontMeasuringDC dc(GetFont());
    for (int i = 0; i < ButtonCount(); ++i) {
        TRect text(0, 0, 0, 0);
        // DT_CALCRECT measures without drawing. DT_NOPREFIX matches Paint, so an ampersand counts
        // as a visible character in both. A caption 40 pixels wide asks for 48, while one of 10
        // asks for 18 and leaves the default 23.
        DrawText(dc, Buttons(i)->GetCaption(), &text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        width = std::max(width, text.Width() + 2 * CaptionMargin);
    }
    return width;
}

void TToolBar::ArrangeButtons()
{
    const int buttonWidth = ShownButtonWidth();
    int x = 0;
    for (int i = 0; i < ButtonCount(); ++i) {
        // With default sizes and no captions, a plain button, a separator and a new drop-down
        // button start at 0, 23 and 31, with widths 23, 8 and 36. A drop-down button's current
        // width enters the maximum, so this pass can widen it but never narrow it.
        TToolButton* button = Buttons(i);
        int width = buttonWidth;
        if (button->GetStyle() == tbsDropDown)
            width = std::max(button->GetWidth(), buttonWidth + DropDownArrowWidth);
        else if (button->GetStyle() == tbsSeparator || button->GetStyle() == tbsDivider)
            width = 8;
        button->SetBounds(x, 2, width, FButtonHeight);
        x += width;
    }
    // For a button height of 22 the bar becomes 28 high, with the buttons on rows 2 to 23 and room
    // left for the edge lines.
    if (FAutoSize)
        SetHeight(FButtonHeight + 6);
    Invalidate();
}

void TToolBar::SetButtonWidth(int Value)
{
    if (Value != FButtonWidth) {
        FButtonWidth = Value;
        ArrangeButtons();
    }
}

void TToolBar::SetButtonHeight(int Value)
{
    if (Value != FButtonHeight) {
        FButtonHeight = Value;
        ArrangeButtons();
    }
}

void TToolBar::SetShowCaptions(bool Value)
{
    if (Value != FShowCaptions) {
        FShowCaptions = Value;
        ArrangeButtons();
    }
}

void TToolBar::SetImages(TCustomImageList* Value)
{
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
    // Each button reads the image list from the bar while painting, and the layout pass ends by
    // invalidating the bar.
    ArrangeButtons();
}

void TToolBar::SetFlat(bool Value)
{
    FFlat = Value;
    Invalidate();
}

void TToolBar::SetAutoSize(bool Value)
{
    // Turning this off keeps the current height, since the layout sets the height only while the
    // flag is on.
    FAutoSize = Value;
    ArrangeButtons();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages)
        FImages = nullptr;
}

void TToolBar::PaintWindow(HDC DC)
{
    TRect rect = GetClientRect();
    // The brush is created for each paint and must be deleted here, or every repaint would leak a
    // GDI handle.
    HBRUSH brush = CreateSolidBrush(ColorToRGB(GetColor()));
    FillRect(DC, &rect, brush);
    DeleteObject(brush);
    // The edge lines above and below the buttons.
    DrawEdge(DC, &rect, EDGE_ETCHED, BF_TOP | BF_BOTTOM);
}
