/*
 * Draws and runs simple visual controls: panels, bevels, group boxes, shapes, images, a splitter
 * and a scroll box. Frame3D is the shared drawing step: it paints nested frames and shrinks the
 * caller's rectangle, so the next step of a Paint works inside what is left. Setters store the
 * value and then ask for what it affects: Invalidate for the picture, Realign for the children's
 * room, FrameChanged for the border outside the client area. TSplitter holds the state of a drag
 * from press to release, and TScrollBox works out from its size and the given ranges which bars
 * FBars shows.
 */
#include "platform/forms/panels.h"

#include "platform/forms/control_look.h"
#include "platform/forms/detail/fill_color.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

#include <QFontMetrics>
#include <QtEndian>

// Draws Width one-pixel frames, each inside the last, and leaves Rect as the area within them. A
// Width of 0 draws nothing and keeps Rect as it is.
void Frame3D(HDC DC, TRect& Rect, TColor TopColor, TColor BottomColor, int Width)
{
    HPEN top = CreatePen(PS_SOLID, 1, ColorToRGB(TopColor));
    HPEN bottom = CreatePen(PS_SOLID, 1, ColorToRGB(BottomColor));
    HGDIOBJ old = SelectObject(DC, top);
    for (int i = 0; i < Width; ++i) {
        // Right and bottom lie just outside the rectangle, so they step back to the last pixel.
        // With (0, 0, 10, 10) the lines run along 0 and 9, and Rect ends as (1, 1, 9, 9).
        --Rect.right;
        --Rect.bottom;
        SelectObject(DC, top);
        MoveToEx(DC, Rect.left, Rect.bottom, nullptr);
        LineTo(DC, Rect.left, Rect.top);
        LineTo(DC, Rect.right, Rect.top);
        SelectObject(DC, bottom);
        // LineTo goes on from the current position and leaves out its end point. This pen
        // therefore paints the top right and bottom left corners, and the next line must aim at
        // left - 1 to reach the pixel at left.
        LineTo(DC, Rect.right, Rect.bottom);
        LineTo(DC, Rect.left - 1, Rect.bottom);
        // Right and bottom were already reduced at the start of the pass, so just left and top
        // move here.
        Rect = TRect(Rect.left + 1, Rect.top + 1, Rect.right, Rect.bottom);
    }
    // Both pens must be out of the DC before they can be deleted.
    SelectObject(DC, old);
    DeleteObject(top);
    DeleteObject(bottom);
}

namespace {

void BevelFrame(HDC DC, TRect& Rect, TPanelBevel Bevel, int Width, TColor Face)
{
    // bvNone takes no room at all, while bvSpace takes the bevel's width but paints it in the face
    // colour.
    if (Bevel == bvNone)
        return;
    if (Bevel == bvSpace) {
        Frame3D(DC, Rect, Face, Face, Width);
        return;
    }
    // Light on the top and left makes the area look raised; swapping the two colours makes it look
    // sunken.
    bool raised = Bevel == bvRaised;
    Frame3D(DC, Rect, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight,
            Width);
}

// Two one-pixel frames, the inner one a pixel down and right of the outer: an etched line.
void EtchedFrame(HDC DC, const TRect& Rect, TColor Outer, TColor Inner)
{
    // Frame3D shrinks its argument, so each frame gets its own rectangle. The outer one is drawn
    // second and wins where they cross: in a 10 by 10 area, pixel (1, 8) gets Outer.
    TRect inner(Rect.left + 1, Rect.top + 1, Rect.right, Rect.bottom);
    Frame3D(DC, inner, Inner, Inner, 1);
    TRect outer(Rect.left, Rect.top, Rect.right - 1, Rect.bottom - 1);
    Frame3D(DC, outer, Outer, Outer, 1);
}

} // namespace

// ---- TCustomPanel -------------------------------------------------------------------------------

LT_BEGIN_CLASS(TCustomPanel, TCustomControl)
LT_END_CLASS

LT_BEGIN_CLASS(TPanel, TCustomPanel)
    LT_PROPERTY_DEFAULT(Alignment, GetAlignment, SetAlignment, taCenter)
    LT_PROPERTY_DEFAULT(BevelInner, GetBevelInner, SetBevelInner, bvNone)
    LT_PROPERTY_DEFAULT(BevelOuter, GetBevelOuter, SetBevelOuter, bvRaised)
    LT_PROPERTY_DEFAULT(BevelWidth, GetBevelWidth, SetBevelWidth, 1)
    LT_PROPERTY_DEFAULT(BorderWidth, GetBorderWidth, SetBorderWidth, 0)
    LT_PROPERTY_DEFAULT(BorderStyle, GetBorderStyle, SetBorderStyle, bsNone)
    LT_PROPERTY_DEFAULT(Ctl3D, GetCtl3D, SetCtl3D, true)
    LT_PROPERTY_DEFAULT(FullRepaint, GetFullRepaint, SetFullRepaint, true)
LT_END_CLASS

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle.Include(csAcceptsControls);
    FControlStyle.Include(csOpaque);
    FParentColor = false;
    FColor = clBtnFace;
    SetBounds(0, 0, 185, 41);
}

void TCustomPanel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    // The alignment moves the caption and nothing else, so a repaint is enough.
    Invalidate();
}

void TCustomPanel::SetBevelInner(TPanelBevel Value)
{
    FBevelInner = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel Value)
{
    FBevelOuter = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(int Value)
{
    // At least one pixel; a panel without a bevel is asked for with bvNone, not with a width of 0.
    FBevelWidth = std::max(1, Value);
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderWidth(int Value)
{
    // Zero is allowed here, and Paint's Frame3D call then draws nothing.
    FBorderWidth = std::max(0, Value);
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value)
{
    // Other styles than bsNone are reduced to bsSingle, so the rest of the class deals with just
    // two values.
    FBorderStyle = Value == bsNone ? bsNone : bsSingle;
    FrameChanged();
}

void TCustomPanel::SetCtl3D(bool Value)
{
    FCtl3D = Value;
    FrameChanged();
}

void TCustomPanel::Dispatch(TMessage& Message)
{
    // Messages about the border are answered by BorderMessage, and the base class sees only those
    // it leaves.
    if (!BorderMessage(Message, FWidth, FHeight, FBorderStyle, FCtl3D))
        TCustomControl::Dispatch(Message);
}

void TCustomPanel::Paint()
{
    TCanvas& canvas = *Canvas();
    HDC dc = canvas.GetHandle();
    TRect r = GetClientRect();
    FillWith(dc, r, FColor);
    // From here r shrinks with each call, so the order sets the nesting: outer bevel, border,
    // inner bevel, caption. With a client of 185 by 41, two bevels of width 1 and a border of 2,
    // the caption gets (4, 4, 181, 37).
    BevelFrame(dc, r, FBevelOuter, FBevelWidth, FColor);
    Frame3D(dc, r, FColor, FColor, FBorderWidth);
    BevelFrame(dc, r, FBevelInner, FBevelWidth, FColor);
    UINT align = FAlignment == taLeftJustify    ? DT_LEFT
                 : FAlignment == taRightJustify ? DT_RIGHT
                                                : DT_CENTER;
    DrawCaption(&canvas, GetCaption(), r, DT_SINGLELINE | DT_VCENTER | align, GetEnabled());
}

// ---- TBevel -------------------------------------------------------------------------------------

LT_BEGIN_CLASS(TBevel, TGraphicControl)
    LT_PROPERTY_DEFAULT(Shape, GetShape, SetShape, bsBox)
    LT_PROPERTY_DEFAULT(Style, GetStyle, SetStyle, bsLowered)
LT_END_CLASS

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FControlStyle.Include(csReplicatable);
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value)
{
    FShape = Value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value)
{
    FStyle = Value;
    Invalidate();
}

void TBevel::Paint()
{
    HDC dc = Canvas()->GetHandle();
    // The first colour goes to the top or left line of a pair, the second to the one below or to
    // its right; lowered puts the shadow first.
    TColor first = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    int w = FWidth, h = FHeight;
    // LineTo leaves out the end point, so passing w or h as the end covers the control up to its
    // last pixel.
    auto line = [dc](TColor color, int x1, int y1, int x2, int y2) {
        HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(color));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
        SelectObject(dc, old);
        DeleteObject(pen);
    };
    TRect r(0, 0, w, h);
    switch (FShape) {
    case bsBox:
        Frame3D(dc, r, first, second, 1);
        break;
    case bsFrame:
        EtchedFrame(dc, r, first, second);
        break;
    case bsTopLine:
        line(first, 0, 0, w, 0);
        line(second, 0, 1, w, 1);
        break;
    case bsBottomLine:
        // The pair fills the last two rows, h - 2 and h - 1.
        line(first, 0, h - 2, w, h - 2);
        line(second, 0, h - 1, w, h - 1);
        break;
    case bsLeftLine:
        line(first, 0, 0, 0, h);
        line(second, 1, 0, 1, h);
        break;
    case bsRightLine:
        line(first, w - 2, 0, w - 2, h);
        line(second, w - 1, 0, w - 1, h);
        break;
    // Takes up room in the layout but draws nothing.
    case bsSpacer:
        break;
    }
}

// ---- TCustomGroupBox ----------------------------------------------------------------------------

LT_BEGIN_CLASS(TCustomGroupBox, TCustomControl)
LT_END_CLASS

LT_BEGIN_CLASS(TGroupBox, TCustomGroupBox)
    LT_PROPERTY_DEFAULT(Ctl3D, GetCtl3D, SetCtl3D, true)
LT_END_CLASS

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle.Include(csAcceptsControls);
    SetBounds(0, 0, 185, 105);
}

void TCustomGroupBox::SetCtl3D(bool Value)
{
    FCtl3D = Value;
    // AdjustClientRect insets by two pixels or by one depending on this flag, so the children have
    // to be laid out again.
    Realign();
    Invalidate();
}

// Below the caption's line and inside the frame: one pixel flat, two etched.
void TCustomGroupBox::AdjustClientRect(TRect& Rect) const
{
    // Measured from the font itself, so the layout needs no canvas. With a text height of 13 the
    // children start 15 pixels down when etched and 14 when flat.
    Rect.top += QFontMetrics(FontOf(GetFont()->GetHandle())).height();
    const int frame = FCtl3D ? 2 : 1;
    InflateRect(&Rect, -frame, -frame);
}

void TCustomGroupBox::Paint()
{
    TCanvas& canvas = *Canvas();
    HDC dc = canvas.GetHandle();
    TRect client = GetClientRect();
    FillWith(dc, client, FColor);
    int textHeight = canvas.TextHeight(QStringLiteral("0"));
    // The frame's top runs through the middle of the caption's line: at row 5 for a text height of
    // 13.
    TRect frame(0, textHeight / 2 - 1, client.right, client.bottom);
    if (FCtl3D)
        EtchedFrame(dc, frame, clBtnShadow, clBtnHighlight);
    else
        Frame3D(dc, frame, clWindowFrame, clWindowFrame, 1);
    QString caption = GetCaption();
    if (caption.isEmpty())
        return;
    // Painted over the frame to open a gap for the caption, with two pixels on each side: a
    // caption 40 pixels wide clears 8 to 52 and its text starts at 10. An empty caption returns
    // above and leaves the frame closed.
    TRect text(8, 0, 8 + canvas.TextWidth(caption) + 4, textHeight);
    FillWith(dc, text, FColor);
    text.left += 2;
    DrawCaption(&canvas, caption, text, DT_SINGLELINE | DT_LEFT, GetEnabled());
}

// ---- TShape -------------------------------------------------------------------------------------

LT_BEGIN_CLASS(TShape, TGraphicControl)
    LT_PROPERTY_READONLY(Brush, GetBrush)
    LT_PROPERTY_READONLY(Pen, GetPen)
    LT_PROPERTY_DEFAULT(Shape, GetShape, SetShape, stRectangle)
LT_END_CLASS

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>())
{
    SetBounds(0, 0, 65, 65);
    // The pen and brush are changed directly by their users, so their own change events must
    // trigger the repaint.
    FPen->FOnChange = [this](TObject*) { Invalidate(); };
    FBrush->FOnChange = [this](TObject*) { Invalidate(); };
}

void TShape::SetShape(TShapeType Value)
{
    FShape = Value;
    Invalidate();
}

void TShape::Paint()
{
    TCanvas& canvas = *Canvas();
    canvas.SetPen(FPen.get());
    canvas.SetBrush(FBrush.get());
    // A thick outline is centred on the path, so the path moves in by half the pen to stay inside
    // the control. At width 65 a pen of 3 gives x = 1 and w = 63, and the outline covers pixels 0
    // to 64.
    int pen = FPen->GetWidth();
    int x = pen / 2, y = pen / 2;
    int w = FWidth - pen + 1, h = FHeight - pen + 1;
    // GDI draws a pen of width 0 one pixel wide, so the size is cut to what a pen of 1 gets: 65 -
    // 0 + 1 - 1 = 65.
    if (pen == 0) {
        --w;
        --h;
    }
    bool square = FShape == stSquare || FShape == stRoundSquare || FShape == stCircle;
    // These shapes use the shorter side and are centred along the longer one: 65 by 41 gives a
    // side of 41 at x = 12. With w equal to h, the ellipse below becomes a circle.
    if (square) {
        int side = std::min(w, h);
        x += (w - side) / 2;
        y += (h - side) / 2;
        w = h = side;
    }
    switch (FShape) {
    case stRectangle:
    case stSquare:
        canvas.Rectangle(x, y, x + w, y + h);
        break;
    case stRoundRect:
    case stRoundSquare: {
        int corner = std::min(w, h) / 4;
        canvas.RoundRect(x, y, x + w, y + h, corner, corner);
        break;
    }
    case stEllipse:
    case stCircle:
        canvas.Ellipse(x, y, x + w, y + h);
        break;
    }
}

// ---- TPicture -----------------------------------------------------------------------------------

LT_BEGIN_CLASS(TPicture, TPersistent)
LT_END_CLASS

TPicture::TPicture() : FBitmap(std::make_unique<TBitmap>())
{
    // FOnChange is looked up at each change, so the owner may set it after construction, as TImage
    // does.
    FBitmap->FOnChange = [this](TObject*) {
        if (FOnChange)
            FOnChange(this);
    };
}

TPicture::~TPicture() = default;

void TPicture::Assign(TPersistent* Source)
{
    // The contents go into the existing FBitmap, which is not replaced, so the change handler set
    // in the constructor stays connected. Sources other than a picture or bitmap are left to the
    // base class.
    if (auto* picture = ObjectAs<TPicture>(Source))
        return FBitmap->Assign(picture->FBitmap.get());
    if (auto* bitmap = ObjectAs<TBitmap>(Source))
        return FBitmap->Assign(bitmap);
    TPersistent::Assign(Source);
}

void TPicture::DefineProperties(TFiler* Filer)
{
    // Data holds one byte for the length of the class name, the name, a four-byte size and then
    // the bitmap. For "TBitmap" that is 1 + 7 + 4 = 12 bytes ahead of the bitmap, and reader and
    // writer must keep to the same layout.
    Filer->DefineBinaryProperty(
        QStringLiteral("Data"),
        [this](TStream* Stream) {
            quint8 length = 0;
            Stream->ReadBuffer(&length, 1);
            QByteArray name(length, '\0');
            Stream->ReadBuffer(name.data(), length);
            // Another class name throws before the bitmap is touched, so the present picture
            // survives.
            if (name != "TBitmap")
                throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)")
                                          .arg(QString::fromLatin1(name)));
            quint32 size = 0;
            Stream->ReadBuffer(&size, 4);
            FBitmap->LoadFromStream(Stream);
        },
        [this](TStream* Stream) {
            const QByteArray name("TBitmap");
            const auto length = quint8(name.size());
            Stream->WriteBuffer(&length, 1);
            Stream->WriteBuffer(name.constData(), length);
            // The size stands before the bitmap but is known only once it is saved, so the bitmap
            // goes to memory first.
            TMemoryStream data;
            FBitmap->SaveToStream(&data);
            const quint32 size = qToLittleEndian(quint32(data.Size()));
            Stream->WriteBuffer(&size, 4);
            Stream->WriteBuffer(data.Memory(), data.Size());
        },
        !FBitmap->Empty());
}

// ---- TImage -------------------------------------------------------------------------------------

LT_BEGIN_CLASS(TImage, TGraphicControl)
    LT_PROPERTY_DEFAULT(AutoSize, GetAutoSize, SetAutoSize, false)
    LT_PROPERTY_DEFAULT(Center, GetCenter, SetCenter, false)
    LT_PROPERTY(Picture, GetPicture, SetPicture)
    LT_PROPERTY_DEFAULT(Stretch, GetStretch, SetStretch, false)
    LT_PROPERTY_DEFAULT(Transparent, GetTransparent, SetTransparent, false)
LT_END_CLASS

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>())
{
    SetBounds(0, 0, 105, 105);
    FPicture->FOnChange = [this](TObject*) { PictureChanged(); };
}

void TImage::PictureChanged()
{
    // An empty picture has no width, and the control then keeps its bounds instead of collapsing
    // to nothing.
    if (FAutoSize && FPicture->GetWidth() > 0)
        SetBounds(FLeft, FTop, FPicture->GetWidth(), FPicture->GetHeight());
    Invalidate();
}

void TImage::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    // Switching on fits the control to the present picture at once; switching off just repaints
    // it.
    PictureChanged();
}

void TImage::SetCenter(bool Value)
{
    FCenter = Value;
    Invalidate();
}

void TImage::SetStretch(bool Value)
{
    FStretch = Value;
    Invalidate();
}

void TImage::SetTransparent(bool Value)
{
    FTransparent = Value;
    // Paint hands the graphic to StretchDraw without this flag, so the bitmap has to carry it.
    FPicture->GetBitmap()->SetTransparent(Value);
    Invalidate();
}

void TImage::Paint()
{
    TGraphic* graphic = FPicture->GetGraphic();
    if (!graphic)
        return;
    TCanvas& canvas = *Canvas();
    int w = graphic->GetWidth(), h = graphic->GetHeight();
    TRect dest(0, 0, w, h);
    // Stretch takes precedence over Center. A centred picture larger than the control gets a
    // negative offset: 205 pixels in a width of 105 start at -50, so both sides are cut alike.
    if (FStretch)
        dest = TRect(0, 0, FWidth, FHeight);
    else if (FCenter)
        dest = Bounds((FWidth - w) / 2, (FHeight - h) / 2, w, h);
    canvas.StretchDraw(dest, graphic);
}

// ---- TSplitter ----------------------------------------------------------------------------------

LT_BEGIN_CLASS(TSplitter, TGraphicControl)
    LT_PROPERTY_DEFAULT(Beveled, GetBeveled, SetBeveled, false)
    LT_PROPERTY_DEFAULT(MinSize, GetMinSize, SetMinSize, 30)
    LT_PROPERTY_DEFAULT(ResizeStyle, GetResizeStyle, SetResizeStyle, rsPattern)
    LT_EVENT(OnCanResize)
    LT_EVENT(OnMoved)
LT_END_CLASS

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
    FCursor = crHSplit;
}

void TSplitter::SetBeveled(bool Value)
{
    FBeveled = Value;
    Invalidate();
}

void TSplitter::Paint()
{
    HDC dc = Canvas()->GetHandle();
    TRect r(0, 0, FWidth, FHeight);
    FillWith(dc, r, GetColor());
    if (FBeveled)
        Frame3D(dc, r, clBtnHighlight, clBtnShadow, 1);
}

// The control whose edge touches the splitter on the side it was aligned from.
TControl* TSplitter::FindSizedControl() const
{
    if (!FParent)
        return nullptr;
    for (int i = 0; i < FParent->ControlCount(); ++i) {
        TControl* c = FParent->Controls(i);
        // Only a visible neighbour with the splitter's own alignment can be resized by it.
        if (c == this || !c->GetVisible() || c->GetAlign() != FAlign)
            continue;
        TRect r = c->BoundsRect();
        // A control aligned left from 0 to 120 touches a splitter at 120. For alignments other
        // than these four nothing matches, and a drag has no effect.
        bool touches = (FAlign == alLeft && r.right == FLeft) ||
                       (FAlign == alRight && r.left == FLeft + FWidth) ||
                       (FAlign == alTop && r.bottom == FTop) ||
                       (FAlign == alBottom && r.top == FTop + FHeight);
        if (touches)
            return c;
    }
    return nullptr;
}

// The largest size that leaves MinSize to the controls that fill the rest of the parent.
int TSplitter::MaxSize() const
{
    // FParent is used unchecked: MouseMove comes here only with FSized set, and FindSizedControl
    // finds nothing without a parent.
    bool horizontal = FAlign == alLeft || FAlign == alRight;
    TRect client = FParent->GetClientRect();
    int free = horizontal ? client.Width() : client.Height();
    for (int i = 0; i < FParent->ControlCount(); ++i) {
        TControl* c = FParent->Controls(i);
        TAlign align = c->GetAlign();
        bool sameAxis = horizontal ? (align == alLeft || align == alRight)
                                   : (align == alTop || align == alBottom);
        if (c->GetVisible() && sameAxis)
            free -= horizontal ? c->GetWidth() : c->GetHeight();
    }
    // Kept from falling below FMinSize, since std::clamp in MouseMove needs an upper bound no
    // smaller than the lower one.
    return std::max(FMinSize, FStartSize + free - FMinSize);
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FSized = FindSizedControl();
    // Kept in screen coordinates, because the splitter moves as its neighbour is resized and
    // client coordinates would move with it.
    FDownPos = ClientToScreen(TPoint(X, Y));
    // FStartSize stays fixed during the drag; each move adds the whole distance from the press to
    // it, so rounding or refused steps do not add up.
    if (FSized)
        FStartSize =
            (FAlign == alLeft || FAlign == alRight) ? FSized->GetWidth() : FSized->GetHeight();
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    // FSized is set only between a press and its release, and only when there is something to
    // resize.
    if (!FSized || !Shift.Contains(ssLeft))
        return;
    TPoint p = ClientToScreen(TPoint(X, Y));
    int delta = 0;
    switch (FAlign) {
    case alLeft:
        delta = p.x - FDownPos.x;
        break;
    // A control on the right or bottom grows as the mouse moves towards the opposite side: from
    // 500 to 480 the delta is +20.
    case alRight:
        delta = FDownPos.x - p.x;
        break;
    case alTop:
        delta = p.y - FDownPos.y;
        break;
    default:
        delta = FDownPos.y - p.y;
        break;
    }
    int size = std::clamp(FStartSize + delta, FMinSize, MaxSize());
    bool accept = true;
    // The handler is given a size already within the limits, and a refusal leaves the neighbour as
    // it is.
    if (FOnCanResize)
        FOnCanResize(this, size, accept);
    if (!accept)
        return;
    if (FAlign == alLeft || FAlign == alRight)
        FSized->SetWidth(size);
    else
        FSized->SetHeight(size);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!FSized)
        return;
    // Cleared before the event, so that the drag is over by the time the handler runs.
    FSized = nullptr;
    if (FOnMoved)
        FOnMoved(this);
}

// ---- TScrollBox ---------------------------------------------------------------------------------

LT_BEGIN_CLASS(TScrollBox, TWinControl)
    LT_PROPERTY_DEFAULT(AutoScroll, GetAutoScroll, SetAutoScroll, true)
    LT_PROPERTY_DEFAULT(BorderStyle, GetBorderStyle, SetBorderStyle, bsSingle)
    LT_PROPERTY_DEFAULT(Ctl3D, GetCtl3D, SetCtl3D, true)
LT_END_CLASS

TScrollBox::TScrollBox(TComponent* AOwner)
    : TWinControl(AOwner), FBars(this, [this] { return BorderWidth(FBorderStyle, FCtl3D); })
{
    FControlStyle.Include(csAcceptsControls);
    SetBounds(0, 0, 185, 41);
}

void TScrollBox::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value == bsNone ? bsNone : bsSingle;
    FrameChanged();
    // The border takes room from both directions, so a bar may now be needed or no longer be.
    UpdateScrollBars();
}

void TScrollBox::SetCtl3D(bool Value)
{
    FCtl3D = Value;
    FrameChanged();
    UpdateScrollBars();
}

void TScrollBox::SetScrollState(int Bar, int Range, int Position)
{
    // Index 0 is the horizontal bar and 1 the vertical, here and in UpdateScrollBars.
    FRange[Bar == SB_VERT] = Range;
    FPosition[Bar == SB_VERT] = Position;
    UpdateScrollBars();
}

void TScrollBox::BoundsChanged()
{
    TWinControl::BoundsChanged();
    UpdateScrollBars();
}

// Which bars show follows from the window's size alone, so showing one (which narrows the client
// area) cannot make the layout change it back.
void TScrollBox::UpdateScrollBars()
{
    const int border = BorderWidth(FBorderStyle, FCtl3D);
    const int room[2] = {FWidth - 2 * border, FHeight - 2 * border};
    // A bar takes its thickness from the other direction: the horizontal bar's height reduces the
    // vertical room, hence the index 1 - bar below.
    const int thickness[2] = {GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CXVSCROLL)};
    bool shown[2] = {false, false};
    // The second pass is needed because the horizontal bar is judged before the vertical one is
    // known. With room 100 by 100, bars 16 thick and ranges 90 and 120, the first pass shows only
    // the vertical bar; the second finds 90 > 84 and shows both.
    for (int pass = 0; pass < 2; ++pass)
        for (int bar : {0, 1})
            shown[bar] = FRange[bar] > room[bar] - (shown[1 - bar] ? thickness[1 - bar] : 0);
    const TScrollStyle style =
        shown[0] ? (shown[1] ? ssBoth : ssHorizontal) : (shown[1] ? ssVertical : ssNone);
    if (style != FBars.Style()) {
        // The style is set first, because the WM_NCCALCSIZE that follows FrameChanged reads it
        // through CalcClient. An unchanged style causes no new frame.
        FBars.SetStyle(style);
        FrameChanged();
    }
    for (int bar : {0, 1}) {
        // The page is the room left beside the other bar, and the last position is the range less
        // the page: in the example above the vertical bar has a page of 84 and a maximum of 36.
        const int page = std::max(0, room[bar] - (shown[1 - bar] ? thickness[1 - bar] : 0));
        FBars.SetInfo(bar == 1 ? SB_VERT : SB_HORZ,
                      {0, std::max(0, FRange[bar] - page), page, FPosition[bar], FPosition[bar]});
    }
}

void TScrollBox::Dispatch(TMessage& Message)
{
    // A thumb being dragged gets the messages first, and those it consumes go no further.
    if (FBars.DispatchThumbTracking(Message))
        return;
    switch (Message.Msg) {
    case WM_NCCALCSIZE:
        // Both calls work on the same rectangle: the border is taken off first, since CalcClient
        // expects to start inside it.
        CalcBorder(Message, FBorderStyle, FCtl3D);
        FBars.CalcClient(TWMNCCalcSize(Message).CalcSize_Params()->rgrc[0]);
        return;
    case WM_NCPAINT:
        // WParam is used here as the DC to paint in, not as an update region.
        PaintBorder(HDC(Message.WParam), FWidth, FHeight, FBorderStyle, FCtl3D);
        FBars.Paint(HDC(Message.WParam));
        return;
    case WM_NCHITTEST:
        // The code returned for a bar comes back in WParam of the press, where ButtonDown uses it;
        // off the bars the base class answers.
        if (const LRESULT hit = FBars.HitTest(LParamToPoint(Message.LParam)); hit != HTNOWHERE) {
            Message.Result = hit;
            return;
        }
        return TWinControl::Dispatch(Message);
    case WM_NCLBUTTONDOWN:
    // A quick second click arrives as a double click and is treated as another press, so fast
    // clicks on an arrow all count.
    case WM_NCLBUTTONDBLCLK:
        FBars.ButtonDown(LRESULT(Message.WParam), LParamToPoint(Message.LParam));
        return;
    default:
        TWinControl::Dispatch(Message);
    }
}

void TScrollBox::PaintWindow(HDC DC)
{
    FillWith(DC, GetClientRect(), GetColor());
}
