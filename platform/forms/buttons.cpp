/*
 * Turns mouse, space bar, accelerator and dialog keys into button clicks, and paints button faces.
 * Input sets FPressed, and a completed press goes to Pressed(), which clicks unless a descendant
 * overrides it. Painting runs from PaintWindow, which fills the background, to the virtual
 * PaintButton. The glyph functions work apart from the classes: DrawButtonContents measures, asks
 * LayOutButtonContent for the places and then draws through DrawGlyph and DrawCaption. The action
 * link passes the action's check state on with clicks disabled.
 */
#include "platform/forms/buttons.h"

#include "platform/rtl/string_list.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

namespace {

COLORREF Rgb(TColor Color)
{
    return ColorToRGB(Color);
}

QRgb ToQRgb(TColor Color)
{
    COLORREF c = Rgb(Color);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The disabled look of a picture that has none of its own: its dark pixels embossed.
QImage Embossed(const QImage& Picture)
{
    QImage result(Picture.size(), QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0; x < Picture.width(); ++x) {
            QRgb p = Picture.pixel(x, y);
            // Transparent and light pixels leave no mark, so light areas inside the picture vanish
            // and the outlines stay.
            if (qAlpha(p) == 0 || qGray(p) >= 192)
                continue;
            // The highlight goes one pixel down and right. The scan reaches that pixel later, so
            // if it is dark too, its shadow overwrites the highlight; the light edge survives just
            // where the dark shape ends.
            if (x + 1 < result.width() && y + 1 < result.height())
                result.setPixel(x + 1, y + 1, ToQRgb(clBtnHighlight));
            result.setPixel(x, y, ToQRgb(clBtnShadow));
        }
    return result;
}

} // namespace

void DrawGlyph(HDC DC, TBitmap* Glyph, int NumGlyphs, TButtonState State, int X, int Y)
{
    if (!Glyph || Glyph->Empty())
        return;
    // There are four states, so a strip is taken to hold one to four pictures, and a count of 0
    // does not divide by zero.
    int count = std::clamp(NumGlyphs, 1, 4);
    int width = Glyph->GetWidth() / count;
    // The state's number is the picture's index. In a strip of two, bsDisabled takes picture 1,
    // while bsDown (2) has none and falls back to picture 0.
    int index = int(State) < count ? int(State) : 0;
    QImage picture = Glyph->Image()
                         .copy(index * width, 0, width, Glyph->GetHeight())
                         .convertToFormat(QImage::Format_ARGB32);
    // Read from the whole strip, so every picture shares the first one's bottom-left colour. Alpha
    // is forced to 255 here and in the comparison below, so colours alone decide.
    QRgb transparent = Glyph->Image().pixel(0, Glyph->GetHeight() - 1) | 0xFF000000u;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) | 0xFF000000u) == transparent)
                picture.setPixel(x, y, 0);
    // Embossing comes after the transparent pixels are cleared; otherwise a dark background would
    // be embossed as well. A strip of two or more has its own disabled picture.
    if (State == bsDisabled && count < 2)
        picture = Embossed(picture);
    DrawImage(DC, X, Y, picture);
}

void DrawButtonContents(TCanvas* Canvas, const TRect& Face, const QString& Caption, TBitmap* Glyph,
                        int NumGlyphs, TButtonLayout Layout, int Margin, int Spacing,
                        TButtonState State)
{
    TButtonContentSizes sizes;
    sizes.Face = TSize(Face.Width(), Face.Height());
    // Uses the same clamp as DrawGlyph, so the width laid out is the width drawn. Without a glyph
    // the size stays empty and the layout drops the spacing.
    if (Glyph && !Glyph->Empty())
        sizes.Glyph = TSize(Glyph->GetWidth() / std::clamp(NumGlyphs, 1, 4), Glyph->GetHeight());
    sizes.Caption = MeasureButtonCaption(Canvas, Caption, Face.Width(), DT_SINGLELINE);
    sizes.Layout = Layout;
    // Here any negative margin centres and a negative spacing is none; centring leaves an odd
    // pixel after the content.
    sizes.Margin = Margin < 0 ? -1 : Margin;
    sizes.Spacing = std::max(0, Spacing);
    sizes.OddPixelBefore = false;
    const TButtonContentPlaces at = LayOutButtonContent(sizes);
    // The places are relative to the face, so its top left corner is added for both glyph and
    // caption.
    DrawGlyph(Canvas->GetHandle(), Glyph, NumGlyphs, State, Face.left + at.Glyph.x,
              Face.top + at.Glyph.y);
    if (!Caption.isEmpty())
        DrawCaption(Canvas, Caption,
                    Bounds(Face.left + at.Caption.x, Face.top + at.Caption.y, sizes.Caption.cx,
                           sizes.Caption.cy),
                    DT_SINGLELINE | DT_LEFT, State != bsDisabled);
}

// ---- TButtonControl -----------------------------------------------------------------------------

LT_DEFINE_CLASS(TButtonActionLink, TControlActionLink)

TButtonActionLink::TButtonActionLink(TButtonControl* AClient) : TControlActionLink(AClient) {}

TButtonControl* TButtonActionLink::Button() const
{
    return static_cast<TButtonControl*>(FClient);
}

bool TButtonActionLink::IsCheckedLinked()
{
    // Once the button's state differs from the action's, the link counts as broken, and SetChecked
    // leaves the button alone.
    return TActionLink::IsCheckedLinked() && Button()->GetChecked() == CustomAction()->GetChecked();
}

void TButtonActionLink::SetChecked(bool Value)
{
    if (IsCheckedLinked())
        Button()->SetCheckedWithoutClick(Value);
}

LT_BEGIN_CLASS(TButtonControl, TWinControl)
LT_END_CLASS

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner)
{
    FTabStop = true;
    // The button clicks itself when a press completes; the generic mouse click would come twice.
    FControlStyle.Exclude(csClickEvents);
    FControlStyle.Exclude(csDoubleClicks);
}

std::unique_ptr<TControlActionLink> TButtonControl::CreateActionLink()
{
    return std::make_unique<TButtonActionLink>(this);
}

void TButtonControl::ActionChange(TObject* Sender, bool CheckDefaults)
{
    TWinControl::ActionChange(Sender, CheckDefaults);
    // With CheckDefaults set, a button that is already checked keeps its state; otherwise the
    // action's state is taken over.
    if (auto* action = ObjectAs<TCustomAction>(Sender); action && (!CheckDefaults || !GetChecked()))
        SetCheckedWithoutClick(action->GetChecked());
}

bool TButtonControl::IsCheckedStored() const
{
    // While the link holds, the action supplies the state, so the button need not store its own.
    return !FActionLink || !FActionLink->IsCheckedLinked();
}

void TButtonControl::SetCheckedWithoutClick(bool Value)
{
    // The earlier value is put back instead of false, so a call made while clicks are already
    // disabled does not enable them.
    const bool clicksDisabled = FClicksDisabled;
    FClicksDisabled = true;
    SetChecked(Value);
    FClicksDisabled = clicksDisabled;
}

void TButtonControl::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    Invalidate();
}

void TButtonControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Losing the focus cancels a press: a space bar released afterwards finds FPressed false
        // and does not click.
        if (Message.Msg == WM_KILLFOCUS)
            FPressed = false;
        TWinControl::Dispatch(Message);
        Invalidate();
        return;
    case CM_DIALOGCHAR:
        // An accelerator clicks at once, without passing through FPressed. Result 1 reports the
        // character as handled; 0 reports that this button did not take it.
        if (CanFocus() && IsAccel(Message.WParam, GetCaption())) {
            SetFocus();
            Pressed();
            Message.Result = 1;
            return;
        }
        Message.Result = 0;
        return;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
        TWinControl::Dispatch(Message);
        Invalidate();
        return;
    default:
        TWinControl::Dispatch(Message);
    }
}

void TButtonControl::DefaultHandler(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
        if (!Focused() && CanFocus())
            SetFocus();
        FPressed = true;
        Invalidate();
        return;
    case WM_MOUSEMOVE:
        // Dragging out of the button with the left button held lifts it, and dragging back in
        // pushes it down again. It repaints when that changes, not on every move.
        if (FControlState.Contains(csLButtonDown)) {
            bool inside = GetClientRect().Contains(LParamToPoint(Message.LParam));
            if (inside != FPressed) {
                FPressed = inside;
                Invalidate();
            }
        }
        return;
    case WM_LBUTTONUP:
        // A release outside finds FPressed already cleared by the mouse move, so nothing is
        // clicked. The flag is cleared before Pressed(), so the click's code sees the button up.
        if (FPressed) {
            FPressed = false;
            Invalidate();
            Pressed();
        }
        return;
    default:
        TWinControl::DefaultHandler(Message);
    }
}

void TButtonControl::KeyDown(WORD& Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    // Key is tested after the base call, which receives it by reference and may change it. The
    // FPressed test ignores the repeats of a held space bar.
    if (Key == VK_SPACE && !FPressed) {
        FPressed = true;
        Invalidate();
    }
}

void TButtonControl::KeyUp(WORD& Key, TShiftState Shift)
{
    TWinControl::KeyUp(Key, Shift);
    // A release counts if the button is still held down; a press cancelled by the loss of focus
    // ends here without a click.
    if (Key == VK_SPACE && FPressed) {
        FPressed = false;
        Invalidate();
        Pressed();
    }
}

// Fills the client area with the control's colour first, so whatever PaintButton leaves uncovered
// shows the background.
void TButtonControl::PaintWindow(HDC DC)
{
    TControlPaintCanvas canvas(DC, this);
    HBRUSH brush = CreateSolidBrush(Rgb(FColor));
    TRect client = GetClientRect();
    FillRect(DC, &client, brush);
    DeleteObject(brush);
    PaintButton(&canvas);
}

void TButtonControl::DrawFocus(TCanvas* Canvas, const TRect& Rect)
{
    if (!Focused())
        return;
    // DrawFocusRect takes its dots from the font and brush colours, so both are set just before
    // it. They stay set on the canvas afterwards.
    Canvas->GetBrush()->SetColor(FColor);
    Canvas->GetFont()->SetColor(clWindowText);
    Canvas->DrawFocusRect(Rect);
}

// ---- TButton ------------------------------------------------------------------------------------

LT_BEGIN_CLASS(TButton, TButtonControl)
    LT_PROPERTY_DEFAULT(Cancel, GetCancel, SetCancel, false)
    LT_PROPERTY_DEFAULT(Default, GetDefault, SetDefault, false)
    LT_PROPERTY_DEFAULT(ModalResult, GetModalResult, SetModalResult, mrNone)
LT_END_CLASS

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    FParentColor = false;
    FColor = clBtnFace;
    SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool Value)
{
    FDefault = Value;
    Invalidate();
}

void TButton::Click()
{
    TCustomForm* form = GetParentForm(this);
    // Set before the inherited Click, so an OnClick handler can still replace the form's result. A
    // button with mrNone leaves the form's value as it is.
    if (form && FModalResult != mrNone)
        form->SetModalResult(FModalResult);
    TButtonControl::Click();
}

void TButton::Dispatch(TMessage& Message)
{
    if (Message.Msg != CM_DIALOGKEY)
        return TButtonControl::Dispatch(Message);
    // Enter belongs to the focused button, else to the default one unless another button has the
    // focus; Esc to the cancel button.
    TCustomForm* form = GetParentForm(this);
    TWinControl* active = form ? form->GetActiveControl() : nullptr;
    // With the focus in a control that is not a TButton, Enter reaches the button with FDefault;
    // with the focus on another TButton, that one answers and the default button does not.
    bool enter =
        Message.WParam == VK_RETURN && (active == this || (FDefault && !ObjectAs<TButton>(active)));
    bool escape = Message.WParam == VK_ESCAPE && FCancel;
    // A button that cannot take the focus does not answer the key and leaves Result at 0.
    if ((enter || escape) && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
    }
    Message.Result = 0;
}

void TButton::PaintButton(TCanvas* Canvas)
{
    HDC dc = Canvas->GetHandle();
    TRect face = GetClientRect();
    TCustomForm* form = GetParentForm(this);
    TWinControl* active = form ? form->GetActiveControl() : nullptr;
    // Follows the rule for Enter in Dispatch, so the frame marks the button that key would press.
    // Change the two together.
    if (Focused() || (FDefault && !ObjectAs<TButton>(active))) {
        HBRUSH frame = CreateSolidBrush(Rgb(clWindowFrame));
        FrameRect(dc, &face, frame);
        DeleteObject(frame);
        // The frame takes one pixel on each side: a 75 by 25 button keeps a face from (1, 1) to
        // (74, 24).
        face = TRect(face.left + 1, face.top + 1, face.right - 1, face.bottom - 1);
    }
    UINT state = DFCS_BUTTONPUSH;
    if (FPressed)
        state |= DFCS_PUSHED | DFCS_FLAT;
    if (!GetEnabled())
        state |= DFCS_INACTIVE;
    TRect edge = face;
    DrawFrameControl(dc, &edge, DFC_BUTTON, state);
    // Moves the contents, not the edge already drawn, one pixel right and down, so caption and
    // focus rectangle appear to sink with the button.
    if (FPressed)
        face = TRect(face.left + 1, face.top + 1, face.right + 1, face.bottom + 1);
    PaintContents(Canvas, face);
    DrawFocus(Canvas, TRect(face.left + 3, face.top + 3, face.right - 3, face.bottom - 3));
}

void TButton::PaintContents(TCanvas* Canvas, const TRect& Face)
{
    UINT format = DT_CENTER | DT_VCENTER | (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE);
    DrawCaption(Canvas, GetCaption(), Face, format, GetEnabled());
}
