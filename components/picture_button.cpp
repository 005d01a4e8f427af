/*
 * Connects a push button's state to a glyph object that does the picture drawing, and to an action
 * that may supply the image index. Mouse and colour messages arrive in Dispatch, which updates the
 * hot flag or the glyph; mouse changes repaint when the hot look differs. PaintButton then works
 * out the state and draws the frame, the face and the frame's rings again, followed by a focus
 * rectangle. The image list and the wave list belong to others, so the button asks to be told when
 * they are freed and drops its pointers in Notification.
 */
#include "components/picture_button.h"

#include "components/thread_hooks.h"
#include "platform/forms/form.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/gdi.h"

LT_DEFINE_CLASS(TabcPicBtnActionLink, TControlActionLink)

TabcPicBtnActionLink::TabcPicBtnActionLink(TabcPicBtn* AClient) : TControlActionLink(AClient) {}

TabcPicBtn* TabcPicBtnActionLink::Button() const
{
    return static_cast<TabcPicBtn*>(FClient);
}

bool TabcPicBtnActionLink::IsImageIndexLinked()
{
    // The index counts as linked while button and action agree. With 3 in the action and 7 set on
    // the button by hand, the link is broken: SetImageIndex below leaves the button alone, and
    // IsImageIndexStored reports the 7 as a value to store.
    return TActionLink::IsImageIndexLinked() &&
           Button()->GetImageIndex() == CustomAction()->GetImageIndex();
}

void TabcPicBtnActionLink::SetImageIndex(int Value)
{
    if (IsImageIndexLinked())
        Button()->SetImageIndex(Value);
}

// The defaults listed here match the values a new button starts with, such as Spacing 4, Margin -1
// and SoundOver -1; change both together.
LT_BEGIN_CLASS(TabcPicBtn, TButton)
    LT_PROPERTY_DEFAULT(TextStyle, GetTextStyle, SetTextStyle, tsNormal)
    LT_PROPERTY(Picture, GetPicture, SetPicture)
    LT_PROPERTY_DEFAULT(PictureHighlight, GetPictureHighlight, SetPictureHighlight, aghNormal)
    LT_PROPERTY_DEFAULT(Popup, GetPopup, SetPopup, false)
    LT_PROPERTY(TransparentColor, GetTransparentColor, SetTransparentColor)
    LT_TYPE(ColorTypeInfo())
    LT_PROPERTY_DEFAULT(Color, GetColor, SetColor, clBtnFace)
    LT_TYPE(ColorTypeInfo())
    LT_PROPERTY_DEFAULT(DisabledShadow, GetDisabledShadow, SetDisabledShadow, false)
    LT_PROPERTY_DEFAULT(ImageIndex, GetImageIndex, SetImageIndex, -1)
    LT_STORED(&Self::IsImageIndexStored)
    LT_PROPERTY(Images, GetImages, SetImages)
    LT_PROPERTY_DEFAULT(Layout, GetLayout, SetLayout, ablGlyphLeft)
    LT_PROPERTY_DEFAULT(Margin, GetMargin, SetMargin, -1)
    LT_PROPERTY_DEFAULT(NumGlyphs, GetNumGlyphs, SetNumGlyphs, 1)
    LT_PROPERTY_DEFAULT(SoundDown, GetSoundDown, SetSoundDown, -1)
    LT_PROPERTY(SoundList, GetSoundList, SetSoundList)
    LT_PROPERTY_DEFAULT(SoundOver, GetSoundOver, SetSoundOver, -1)
    LT_PROPERTY_DEFAULT(Style, GetStyle, SetStyle, absAutoDetect)
    LT_PROPERTY_DEFAULT(Spacing, GetSpacing, SetSpacing, 4)
    LT_PROPERTY_DEFAULT(TabStop, GetTabStop, SetTabStop, true)
LT_END_CLASS

TabcPicBtn::TabcPicBtn(TComponent* AOwner)
    : TButton(AOwner), FGlyph(std::make_unique<TabcButtonGlyph>(clBtnFace))
{
    FControlStyle.Include(csReplicatable);
    FGlyph->FOnChange = [this](TObject*) { Invalidate(); };
    SetColor(clBtnFace);
}

TabcPicBtn::~TabcPicBtn()
{
    FGlyph.reset();
}

std::unique_ptr<TControlActionLink> TabcPicBtn::CreateActionLink()
{
    return std::make_unique<TabcPicBtnActionLink>(this);
}

void TabcPicBtn::ActionChange(TObject* Sender, bool CheckDefaults)
{
    TButton::ActionChange(Sender, CheckDefaults);
    // With CheckDefaults set, an index already chosen for the button is kept and just -1 is
    // replaced; without it the action's index wins. A sender that is not a TCustomAction changes
    // nothing here.
    if (auto* action = ObjectAs<TCustomAction>(Sender);
        action && (!CheckDefaults || GetImageIndex() == -1))
        SetImageIndex(action->GetImageIndex());
}

bool TabcPicBtn::IsImageIndexStored() const
{
    return !FActionLink || !FActionLink->IsImageIndexLinked();
}

void TabcPicBtn::SetDisabledShadow(bool Value)
{
    if (Value == FDisabledShadow)
        return;
    FDisabledShadow = Value;
    if (!GetEnabled())
        Invalidate();
}

void TabcPicBtn::SetLayout(TabcButtonLayout Value)
{
    if (Value != FLayout) {
        FLayout = Value;
        Invalidate();
    }
}

void TabcPicBtn::SetMargin(int Value)
{
    if (Value != FMargin && Value >= -1) {
        FMargin = Value;
        Invalidate();
    }
}

void TabcPicBtn::SetPictureHighlight(TabcGlyphHighlight Value)
{
    FGlyph->SetHighlight(Value);
    Repaint();
}

void TabcPicBtn::SetPopup(bool Value)
{
    if (Value != FPopup) {
        FPopup = Value;
        Invalidate();
    }
}

void TabcPicBtn::SetSpacing(int Value)
{
    if (Value != FSpacing) {
        FSpacing = Value;
        Invalidate();
    }
}

void TabcPicBtn::SetStyle(TabcButtonStyle Value)
{
    if (Value != FStyle) {
        FStyle = Value;
        Invalidate();
    }
}

void TabcPicBtn::SetTextStyle(TabcTextStyle Value)
{
    if (Value != FTextStyle) {
        FTextStyle = Value;
        Invalidate();
    }
}

void TabcPicBtn::SetNumGlyphs(int Value)
{
    // A request for 7 becomes 5 before the comparison, so it does nothing when the glyph already
    // has 5 parts.
    Value = std::min(Value, 5);
    if (Value != FGlyph->GetNumGlyphs())
        FGlyph->SetPartCount(Value);
}

void TabcPicBtn::SetImages(TCustomImageList* Value)
{
    FGlyph->SetImages(Value);
    // The free notification brings a later opRemove to Notification, which clears the glyph's
    // pointer before it can dangle.
    if (Value)
        Value->FreeNotification(this);
}

void TabcPicBtn::SetSoundList(TabcCustomWaveList* Value)
{
    FSoundList = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TabcPicBtn::Notification(TComponent* AComponent, TOperation Operation)
{
    TButton::Notification(AComponent, Operation);
    // This test has to come before GetImages, which reads through FGlyph: the destructor has
    // already released the glyph by the time the base classes are torn down.
    if (Operation != opRemove || GetComponentState().Contains(csDestroying))
        return;
    if (AComponent == GetImages())
        FGlyph->SetImages(nullptr);
    if (AComponent == FSoundList)
        FSoundList = nullptr;
}

void TabcPicBtn::CreateWnd()
{
    TButton::CreateWnd();
    // Prepares the image for the state most likely to be painted first, using GlyphState's
    // numbers: 0 normal, 1 disabled.
    FGlyph->CreateStateImage(GetEnabled() ? 0 : 1);
}

bool TabcPicBtn::ActiveDefault() const
{
    if (!FDefault)
        return false;
    TCustomForm* form = GetParentForm(this);
    TWinControl* active = form ? form->GetActiveControl() : nullptr;
    // The default button loses its emphasis while another button is the active control, and keeps
    // it when an edit is active. Without a form or an active control the cast gives null and the
    // result is true.
    return !ObjectAs<TButton>(active) || active == this;
}

int TabcPicBtn::GlyphState() const
{
    // The order sets the priority: disabled beats pressed, and pressed beats hot. FHot can still
    // be set when the button gets disabled, so the enabled test must come first.
    if (!GetEnabled())
        return 1;
    if (FPressed)
        return 2;
    if (FHot || Focused() || ActiveDefault())
        return 4;
    return 0;
}

void TabcPicBtn::PaintButton(TCanvas* Canvas)
{
    if (GetComponentState().Contains(csDestroying))
        return;
    HDC dc = Canvas->GetHandle();
    const bool hot = GetEnabled() && FHot;
    const bool focused = Focused();
    const bool activeDefault = ActiveDefault();
    const TRect client = GetClientRect();

    TButtonFrameState frame;
    // The background fill is left out when the layout is tiled, the transparent colour equals the
    // face colour and there is a graphic. A tiled layout without a graphic still gets its fill.
    frame.Fill = !(FLayout == ablGlyphTiled && FGlyph->GetTransparentColor() == GetColor() &&
                   FGlyph->GetPicture()->GetGraphic());
    frame.Emphasised = activeDefault || focused;
    frame.Pressed = FPressed;
    frame.Hot = hot;
    frame.Popup = FPopup;
    DrawButtonFrame(dc, client, FStyle, GetColor(), frame);

    TDrawFaceParams face;
    face.Client = TRect(client.left + 1, client.top + 1, client.right - 1, client.bottom - 1);
    face.Tile = client;
    // Both rectangles move by one pixel without changing size, so the content shifts down and
    // right. For a 75 by 25 client, face.Client goes from (1, 1, 74, 24) to (2, 2, 75, 25).
    if (FPressed) {
        face.Client = TRect(face.Client.left + 1, face.Client.top + 1, face.Client.right + 1,
                            face.Client.bottom + 1);
        face.Tile = TRect(client.left + 1, client.top + 1, client.right + 1, client.bottom + 1);
    }
    Canvas->SetFont(GetFont());
    face.State = GlyphState();
    face.Layout = FLayout;
    face.Margin = FMargin;
    face.Spacing = FSpacing;
    face.Caption = GetCaption();
    face.DisabledShadow = FDisabledShadow;
    face.TextStyle = FTextStyle;
    const TRect caption = FGlyph->DrawFace(Canvas, face);

    // Drawn again over the face, so glyph pixels under the rings are covered.
    frame.Fill = false;
    // On this second pass the focused or default look takes precedence over the hot one.
    frame.Hot = hot && !focused && !activeDefault;
    DrawButtonFrame(dc, client, FStyle, GetColor(), frame);

    if (focused) {
        // Under absWin31 the focus rectangle hugs the caption, which is why DrawFace's returned
        // rectangle is kept; other styles use a fixed inset of 4 pixels.
        const TRect focus =
            FStyle == absWin31
                ? TRect(caption.left - 2, caption.top - 1, caption.right + 2, caption.bottom + 1)
                : TRect(client.left + 4, client.top + 4, client.right - 4, client.bottom - 4);
        Canvas->GetFont()->SetColor(clBlack);
        Canvas->GetBrush()->SetColor(GetColor());
        Canvas->DrawFocusRect(focus);
    }
}

bool TabcPicBtn::HotLookDiffers() const
{
    return FPopup || FGlyph->GetHighlight() != aghNormal || StyleHasHotLook(FStyle);
}

void TabcPicBtn::Play(int Index)
{
    // A negative index, the default for both sounds, means silence.
    if (Index >= 0 && FSoundList)
        FSoundList->PlayItem(Index);
}

void TabcPicBtn::MouseEnter()
{
    // Entering is ignored while the mouse is captured, as during a drag that began elsewhere, and
    // when the button is hot already, so sound and event come once per entry.
    if (!ApplicationHasActiveWindow() || FHot || !GetEnabled() || GetCapture())
        return;
    FHot = true;
    if (HotLookDiffers())
        Repaint();
    Play(FSoundOver);
    if (FOnMouseEnter)
        FOnMouseEnter(this);
}

void TabcPicBtn::MouseLeave()
{
    // Cleared ahead of the early return: if FHot stayed set after leaving with the mouse captured,
    // MouseEnter would refuse the next entry.
    FHot = false;
    if (!GetEnabled() || GetCapture())
        return;
    if (HotLookDiffers())
        Repaint();
    if (FOnMouseLeave)
        FOnMouseLeave(this);
}

void TabcPicBtn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TButton::MouseDown(Button, Shift, X, Y);
    // Enabled is read after the inherited handling, so a button disabled during it stays silent.
    if (Button == mbLeft && GetEnabled())
        Play(FSoundDown);
}

void TabcPicBtn::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_MOUSEENTER:
        MouseEnter();
        return;
    case CM_MOUSELEAVE:
        MouseLeave();
        return;
    case CM_COLORCHANGED:
        // The glyph takes the new face colour before its state image is built again, and the
        // message then goes on to the base class.
        FGlyph->SetFaceColor(GetColor());
        FGlyph->CreateStateImage(GetEnabled() ? 0 : 1);
        break;
    case WM_LBUTTONDBLCLK:
        // A quick second click presses the button again.
        Perform(WM_LBUTTONDOWN, Message.WParam, Message.LParam);
        return;
    default:
        break;
    }
    TButton::Dispatch(Message);
}
