/*
 * Builds a button's glyph images and draws them with the caption. DrawFace places both through
 * LayoutGlyphAndText and asks CreateStateImage for the state's image; on a miss that renders the
 * source, builds the image from one of its parts and keeps it in FStateImages. Setters that change
 * the source, the part count or a colour drop the kept images, so the next draw builds them anew.
 * RenderSource must run before the Build methods, because it may settle FTransparentColor, which
 * they read.
 */
#include "components/button_glyph.h"

#include "components/drawing_helpers.h"
#include "platform/forms/button_layout.h"
#include "platform/winapi/gdi.h"

LT_DEFINE_CLASS(TabcButtonGlyph, TObject)

namespace {

std::unique_ptr<TBitmap> NewBitmap(TSize Size, TColor Fill)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(Size.cx, Size.cy);
    bitmap->GetCanvas()->GetBrush()->SetColor(Fill);
    bitmap->GetCanvas()->FillRect(TRect(0, 0, Size.cx, Size.cy));
    return bitmap;
}

// A mask that is white where the source is not.
void Invert(TBitmap* Mask)
{
    PatBlt(Mask->GetCanvas()->GetHandle(), 0, 0, Mask->GetWidth(), Mask->GetHeight(), DSTINVERT);
    Mask->GetCanvas()->Changed();
}

// Right-to-left reading puts a glyph meant for the left on the right, and the other way round.
TButtonLayout ReadingLayout(TabcButtonLayout Layout, UINT BiDiFlags)
{
    const bool mirrored = BiDiFlags & DT_RIGHT;
    switch (Layout) {
    case ablGlyphLeft:
        return mirrored ? blGlyphRight : blGlyphLeft;
    case ablGlyphRight:
        return mirrored ? blGlyphLeft : blGlyphRight;
    case ablGlyphTop:
        return blGlyphTop;
    // The centred and tiled layouts do not come here: LayoutGlyphAndText places them itself.
    default:
        return blGlyphBottom;
    }
}

TColor BottomLeft(TBitmap* Bitmap)
{
    return Bitmap->GetCanvas()->GetPixels(0, Bitmap->GetHeight() - 1);
}

} // namespace

TabcButtonGlyph::TabcButtonGlyph(TColor Face)
    : FPicture(std::make_unique<TPicture>()), FFaceColor(Face)
{
    // Covers changes made straight on the picture that GetPicture hands out, as well as
    // SetPicture.
    FPicture->FOnChange = [this](TObject*) { SourceChanged(true); };
}

TabcButtonGlyph::~TabcButtonGlyph()
{
    ReleaseImages();
    FChangeLink.reset();
}

bool TabcButtonGlyph::ImageListImage() const
{
    return FImages && FImageIndex >= 0 && FImageIndex < FImages->GetCount();
}

bool TabcButtonGlyph::HasSource() const
{
    return ImageListImage() || (FPicture->GetWidth() > 0 && FPicture->GetHeight() > 0);
}

TSize TabcButtonGlyph::GlyphSize() const
{
    if (ImageListImage())
        return TSize(FImages->GetWidth() / FNumGlyphs, FImages->GetHeight());
    // A 64x16 picture of 4 parts gives 16x16. FNumGlyphs is at least 1, so the division holds.
    return TSize(FPicture->GetWidth() / FNumGlyphs, FPicture->GetHeight());
}

void TabcButtonGlyph::SetPicture(TPicture* Value)
{
    ReleaseImages();
    FPicture->Assign(Value);
    DetectPartCount();
}

void TabcButtonGlyph::SetImages(TCustomImageList* Value)
{
    if (Value == FImages)
        return;
    // Ends the link to the old list before the new one takes its place. The list itself is only
    // pointed at, not owned.
    FChangeLink.reset();
    FImages = Value;
    if (FImages) {
        FChangeLink = std::make_unique<TChangeLink>();
        FChangeLink->FOnChange = [this](TObject*) { SourceChanged(false); };
        FImages->RegisterChanges(FChangeLink.get());
    }
    DetectPartCount();
}

void TabcButtonGlyph::SetImageIndex(int Value)
{
    if (Value == FImageIndex)
        return;
    FImageIndex = Value;
    // The new index may switch between image-list image and picture, which can change the part
    // count. Without a list the index is just kept.
    if (FImages)
        DetectPartCount();
}

void TabcButtonGlyph::SetPartCount(int Value)
{
    ReleaseImages();
    FNumGlyphs = (ImageListImage() || Value <= 0 || Value > 5) ? 1 : Value;
    SourceChanged(false);
}

void TabcButtonGlyph::DetectPartCount()
{
    const int w = FPicture->GetWidth(), h = FPicture->GetHeight();
    // 64x16 gives 4; 96x16 would give 6 and 40x16 is no multiple, so both give 1. Testing h first
    // keeps the remainder from dividing by zero.
    SetPartCount(w > 0 && h > 0 && w % h == 0 && w / h < 6 ? w / h : 1);
}

void TabcButtonGlyph::SetHighlight(TabcGlyphHighlight Value)
{
    if (Value == FHighlight)
        return;
    FHighlight = Value;
    // Unlike SetTransparentColor, this and SetFaceColor raise no OnChange: the caller has to
    // repaint.
    ReleaseImages();
}

void TabcButtonGlyph::SetTransparentColor(TColor Value)
{
    if (Value == FTransparentColor)
        return;
    FTransparentColor = Value;
    // Keeps RenderSource from replacing the colour with a pixel of the source; a new picture
    // clears it again.
    FTransparentColorSet = true;
    ReleaseImages();
    if (FOnChange)
        FOnChange(this);
}

void TabcButtonGlyph::SetFaceColor(TColor Value)
{
    FFaceColor = Value;
    ReleaseImages();
}

void TabcButtonGlyph::SourceChanged(bool PictureChanged)
{
    if (PictureChanged) {
        TBitmap* bitmap = FPicture->GetBitmap();
        FTransparentColor = bitmap->Empty() ? TColor(0xFF00FF) : bitmap->GetTransparentColor();
        FTransparentColorSet = false;
    }
    ReleaseImages();
    if (FOnChange)
        FOnChange(this);
}

void TabcButtonGlyph::ReleaseImages()
{
    FStateImages.Release();
}

std::unique_ptr<TBitmap> TabcButtonGlyph::RenderSource()
{
    std::unique_ptr<TBitmap> work;
    if (ImageListImage()) {
        // White lies under the see-through parts of the image, so a clear bottom left corner makes
        // white the transparent colour unless one was set.
        work = NewBitmap(TSize(FImages->GetWidth(), FImages->GetHeight()), clWhite);
        FImages->Draw(work->GetCanvas(), 0, 0, FImageIndex);
    } else {
        work = std::make_unique<TBitmap>();
        work->Assign(FPicture->GetBitmap());
    }
    if (!FTransparentColorSet)
        FTransparentColor = BottomLeft(work.get());
    return work;
}

std::unique_ptr<TBitmap> TabcButtonGlyph::CopyPart(TBitmap* Work, int Part, TSize Size)
{
    auto part = NewBitmap(Size, clWhite);
    // Parts lie side by side: part 2 of a 16 pixel wide glyph starts at x = 32.
    BitBlt(part->GetCanvas()->GetHandle(), 0, 0, Size.cx, Size.cy, Work->GetCanvas()->GetHandle(),
           Part * Size.cx, 0, SRCCOPY);
    part->GetCanvas()->Changed();
    return part;
}

void TabcButtonGlyph::ReplaceColor(TBitmap* Bitmap, TColor From, TColor To)
{
    const TSize size(Bitmap->GetWidth(), Bitmap->GetHeight());
    TBitmap mask;
    MakeMonoMask32(&mask, Bitmap, TRect(0, 0, size.cx, size.cy), {TColor(ColorToRGB(From))}, size);
    PaintThroughMask(&mask, Bitmap, TPoint(), To, size);
}

std::unique_ptr<TBitmap> TabcButtonGlyph::BuildNormal(TBitmap* Work, int Part, TSize Size)
{
    auto part = CopyPart(Work, Part, Size);
    // The face colour becomes part of the image, which is why SetFaceColor drops the images.
    ReplaceColor(part.get(), FTransparentColor, FFaceColor);
    return part;
}

std::unique_ptr<TBitmap> TabcButtonGlyph::BuildState0(TBitmap* Work, TSize Size)
{
    switch (FHighlight) {
    case aghNormal:
        return BuildNormal(Work, 0, Size);
    case aghGray: {
        auto part = BuildNormal(Work, 0, Size);
        MakeGreyBitmap(part.get());
        return part;
    }
    case aghFade:
    case aghDarken: {
        // Made from the hot image. This comes back into CreateStateImage but not into this method,
        // since state 4 goes to BuildNormal.
        const TGlyphStateImages::TImage hot = CreateStateImage(4);
        auto result = NewBitmap(Size, FFaceColor);
        HDC dc = result->GetCanvas()->GetHandle();
        if (FHighlight == aghFade) {
            hot.List->DrawEx(dc, hot.Index, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_BLEND25);
        } else {
            TBitmap image;
            hot.List->GetBitmap(hot.Index, &image);
            // AND with the face colour: no channel gets brighter than the face, and white becomes
            // the face colour itself (0xFF & 0xC0 = 0xC0).
            BitBlt(dc, 0, 0, Size.cx, Size.cy, image.GetCanvas()->GetHandle(), 0, 0, SRCAND);
        }
        result->GetCanvas()->Changed();
        return result;
    }
    }
    return BuildNormal(Work, 0, Size);
}

std::unique_ptr<TBitmap> TabcButtonGlyph::BuildDisabled(TBitmap* Work, TSize Size)
{
    // The second part is the picture's own disabled look; its white and grey are matched to the
    // system colours and its background to the face.
    if (FNumGlyphs >= 2) {
        auto part = CopyPart(Work, 1, Size);
        ReplaceColor(part.get(), clWhite, clBtnHighlight);
        ReplaceColor(part.get(), clGray, clBtnShadow);
        ReplaceColor(part.get(), FTransparentColor, FFaceColor);
        return part;
    }
    // Embossed from part 0: every pixel that is not background forms the glyph.
    auto part = CopyPart(Work, 0, Size);
    TBitmap glyph;
    // White and silver count as background too, so light areas inside the glyph are not embossed.
    MakeColorMask(&glyph, part.get(), TRect(0, 0, Size.cx, Size.cy),
                  {TColor(ColorToRGB(FTransparentColor)), clWhite, clSilver}, Size);
    Invert(&glyph);
    auto result = NewBitmap(Size, FFaceColor);
    // The highlight goes first, one pixel down and right; the shadow then covers all but its lower
    // right rim.
    PaintThroughMask(&glyph, result.get(), TPoint(1, 1), clBtnHighlight, Size);
    PaintThroughMask(&glyph, result.get(), TPoint(0, 0), clBtnShadow, Size);
    return result;
}

TGlyphStateImages::TImage TabcButtonGlyph::CreateStateImage(int State)
{
    // Without a third part, pressed looks like hot and shares its image.
    if (State == 2 && FNumGlyphs < 3)
        State = 4;
    if (FStateImages.Find(State).List || !HasSource())
        return FStateImages.Find(State);
    std::unique_ptr<TBitmap> work = RenderSource();
    const TSize size(work->GetWidth() / FNumGlyphs, work->GetHeight());
    // A state past the last part uses part 0: with 4 parts hot (4) is drawn from part 0, with 5
    // from part 4.
    const int part = State < FNumGlyphs ? State : 0;
    if (State == 0)
        return FStateImages.Add(State, BuildState0(work.get(), size).get(), nullptr);
    if (State == 1)
        return FStateImages.Add(State, BuildDisabled(work.get(), size).get(), nullptr);
    // Keeps the background as a mask instead of filling it with the face colour, so DrawFace can
    // draw it see-through.
    if (State == 3)
        return FStateImages.AddMasked(State, CopyPart(work.get(), part, size).get(),
                                      TColor(ColorToRGB(FTransparentColor)));
    return FStateImages.Add(State, BuildNormal(work.get(), part, size).get(), nullptr);
}

TGlyphTextLayout TabcButtonGlyph::LayoutGlyphAndText(TCanvas* Canvas,
                                                     const TDrawFaceParams& Params) const
{
    const TSize face(Params.Client.Width(), Params.Client.Height());
    const TSize glyph = HasSource() ? GlyphSize() : TSize();
    const TSize text = MeasureButtonCaption(Canvas, Params.Caption, face.cx, Params.BiDiFlags);
    TPoint glyphAt, textAt;
    // Glyph and caption are each centred on their own, so the caption lies over the glyph. The + 1
    // puts an odd pixel on the left and top side: 21 - 10 leaves 11, and 12 / 2 = 6. A tiled glyph
    // keeps (0, 0) here, since DrawFace goes by Tile.
    if (Params.Layout == ablGlyphCenter || Params.Layout == ablGlyphTiled) {
        textAt = TPoint((face.cx - text.cx + 1) / 2, (face.cy - text.cy + 1) / 2);
        if (Params.Layout == ablGlyphCenter)
            glyphAt = TPoint((face.cx - glyph.cx + 1) / 2, (face.cy - glyph.cy + 1) / 2);
    } else {
        TButtonContentSizes sizes;
        sizes.Face = face;
        sizes.Glyph = glyph;
        sizes.Caption = text;
        sizes.Layout = ReadingLayout(Params.Layout, Params.BiDiFlags);
        sizes.Margin = Params.Margin;
        sizes.Spacing = Params.Spacing;
        const TButtonContentPlaces at = LayOutButtonContent(sizes);
        glyphAt = at.Glyph;
        textAt = at.Caption;
    }
    const TPoint origin = Params.Client.TopLeft();
    return {TPoint(origin.x + glyphAt.x, origin.y + glyphAt.y),
            Bounds(origin.x + textAt.x, origin.y + textAt.y, text.cx, text.cy)};
}

TRect TabcButtonGlyph::DrawFace(TCanvas* Canvas, const TDrawFaceParams& Params)
{
    const TGlyphTextLayout layout = LayoutGlyphAndText(Canvas, Params);
    const TSize g = HasSource() ? GlyphSize() : TSize();
    // Also keeps the tile loops below from a step of 0, which would never end.
    if (g.cx > 0 && g.cy > 0) {
        const TGlyphStateImages::TImage image = CreateStateImage(Params.State);
        HDC dc = Canvas->GetHandle();
        if (image.List && Params.Layout == ablGlyphTiled) {
            // The last column and row may run over the edge: a tile area 40 wide with 16 pixel
            // glyphs draws at 0, 16 and 32, up to 48.
            for (int y = Params.Tile.top; y < Params.Tile.bottom; y += g.cy)
                for (int x = Params.Tile.left; x < Params.Tile.right; x += g.cx)
                    image.List->DrawEx(dc, image.Index, x, y, 0, 0, CLR_NONE, CLR_NONE,
                                       ILD_TRANSPARENT);
        } else if (image.List) {
            image.List->DrawEx(dc, image.Index, layout.Glyph.x, layout.Glyph.y, 0, 0,
                               ColorToRGB(FFaceColor), CLR_NONE,
                               Params.State == 3 ? ILD_TRANSPARENT : ILD_NORMAL);
        }
    }
    DrawCaption(Canvas, Params, layout.Text);
    return layout.Text;
}

void TabcButtonGlyph::DrawCaption(TCanvas* Canvas, const TDrawFaceParams& Params, const TRect& Rect)
{
    if (Params.Caption.isEmpty())
        return;
    // No background behind the letters, or a second pass would wipe out the first.
    Canvas->GetBrush()->SetStyle(bsClear);
    const TColor fontColor = Canvas->GetFont()->GetColor();
    auto text = [&](TColor color, int dx, int dy, UINT format) {
        Canvas->GetFont()->SetColor(color);
        // After the colour change, so the DC has the new font colour when DrawText runs.
        Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
        TRect r(Rect.left + dx, Rect.top + dy, Rect.right + dx, Rect.bottom + dy);
        DrawText(Canvas->GetHandle(), Params.Caption, &r, format);
    };
    const UINT centred = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
    if (Params.State == 1) {
        if (Params.DisabledShadow) {
            text(clWhite, 1, 1, Params.BiDiFlags | DT_CENTER | DT_VCENTER);
            text(clGray, 0, 0, Params.BiDiFlags | DT_CENTER | DT_VCENTER);
        } else {
            text(clBtnShadow, 0, 0, 0);
        }
    } else if (Params.TextStyle == tsNormal) {
        text(fontColor, 0, 0, centred);
    } else {
        const bool raised = Params.TextStyle == tsRaised;
        // Raised has the shadow lower right and the highlight upper left, lowered the reverse; the
        // font colour goes last, over both.
        text(raised ? clBtnShadow : clBtnHighlight, 1, 1, centred);
        text(raised ? clBtnHighlight : clBtnShadow, -1, -1, centred);
        text(fontColor, 0, 0, centred);
    }
    // The passes above change the canvas's own font, so the caller's colour is put back.
    Canvas->GetFont()->SetColor(fontColor);
}
