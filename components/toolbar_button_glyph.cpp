/*
 * Turns a glyph strip or one image of an image list into a picture for each drawing state, built
 * when first needed and kept in FStateImages. A change of source, index, part count or disabled
 * style goes through GlyphSourceChanged, which drops the kept pictures and then tells the owner.
 * Draw asks CreateStateImage, which picks a builder; the builders start from RenderPart, which
 * yields a part's pixels and a mask that is white where the part is transparent.
 */
#include "components/toolbar_button_glyph.h"

#include "components/drawing_helpers.h"
#include "platform/winapi/gdi.h"

LT_DEFINE_CLASS(TabcTBButtonGlyph, TObject)

namespace {

std::unique_ptr<TBitmap> FilledBitmap(TSize Size, TColor Color)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(Size.cx, Size.cy);
    bitmap->GetCanvas()->GetBrush()->SetColor(Color);
    bitmap->GetCanvas()->FillRect(TRect(0, 0, Size.cx, Size.cy));
    return bitmap;
}

} // namespace

TabcTBButtonGlyph::TabcTBButtonGlyph()
    : FGlyph(std::make_unique<TBitmap>()), FGlyphMask(std::make_unique<TBitmap>())
{
    // Only the strip's own change passes true and has the part count detected again; a new mask
    // just drops the built images.
    FGlyph->FOnChange = [this](TObject*) { GlyphSourceChanged(true); };
    FGlyphMask->FOnChange = [this](TObject*) { GlyphSourceChanged(false); };
}

TabcTBButtonGlyph::~TabcTBButtonGlyph()
{
    ReleaseImages();
    FChangeLink.reset();
}

bool TabcTBButtonGlyph::UsesImages() const
{
    return FImages != nullptr;
}

bool TabcTBButtonGlyph::HasSource() const
{
    if (UsesImages())
        return FImageIndex >= 0 && FImageIndex < FImages->GetCount();
    return !FGlyph->Empty();
}

// An image list gives its size even while the index is out of range. A strip is divided evenly,
// rounding down: 50 pixels with 3 parts give 16 each and leave the last 2 unused.
TSize TabcTBButtonGlyph::GlyphSize() const
{
    if (UsesImages())
        return TSize(FImages->GetWidth(), FImages->GetHeight());
    if (FGlyph->Empty())
        return TSize();
    return TSize(FGlyph->GetWidth() / FNumGlyphs, FGlyph->GetHeight());
}

void TabcTBButtonGlyph::SetImages(TCustomImageList* Value)
{
    if (Value == FImages)
        return;
    FChangeLink.reset();
    FImages = Value;
    if (FImages) {
        FChangeLink = std::make_unique<TChangeLink>();
        FChangeLink->FOnChange = [this](TObject*) { GlyphSourceChanged(false); };
        FImages->RegisterChanges(FChangeLink.get());
    }
    // Needs the new FImages: a list forces one part, while going back to null counts the strip's
    // parts again.
    DetectPartCount();
    GlyphSourceChanged(false);
}

void TabcTBButtonGlyph::SetImageIndex(int Value)
{
    if (Value == FImageIndex)
        return;
    FImageIndex = Value;
    GlyphSourceChanged(false);
}

void TabcTBButtonGlyph::SetNumGlyphs(int Value)
{
    Value = std::clamp(Value, 1, 5);
    if (Value == FNumGlyphs)
        return;
    FNumGlyphs = Value;
    GlyphSourceChanged(false);
}

void TabcTBButtonGlyph::SetOldDisabledStyle(bool Value)
{
    if (Value == FOldDisabledStyle)
        return;
    FOldDisabledStyle = Value;
    GlyphSourceChanged(false);
}

// Square parts are assumed: 64 x 16 gives 4. A strip of 40 x 16 doesn't divide and one of 96 x 16
// would give 6, so both keep the count they had.
void TabcTBButtonGlyph::DetectPartCount()
{
    if (UsesImages()) {
        FNumGlyphs = 1;
        return;
    }
    const int w = FGlyph->GetWidth(), h = FGlyph->GetHeight();
    if (w > 0 && h > 0 && w % h == 0 && w / h <= 5)
        FNumGlyphs = w / h;
}

void TabcTBButtonGlyph::GlyphSourceChanged(bool GlyphChanged)
{
    if (GlyphChanged && !FGlyph->Empty()) {
        FTransparentColor = FGlyph->GetCanvas()->GetPixels(0, FGlyph->GetHeight() - 1);
        DetectPartCount();
    }
    // Comes before the handler, so that a repaint from there builds fresh images.
    ReleaseImages();
    if (FOnChange)
        FOnChange(this);
}

void TabcTBButtonGlyph::ReleaseImages()
{
    FStateImages.Release();
}

void TabcTBButtonGlyph::RenderPart(int Part, TBitmap* Image, TBitmap* Mask)
{
    const TSize size = GlyphSize();
    const TRect all(0, 0, size.cx, size.cy);
    Image->SetSize(size.cx, size.cy);
    if (UsesImages()) {
        // The list's own transparency: pixels that differ when drawn on black and on white.
        auto onBlack = FilledBitmap(size, clBlack);
        auto onWhite = FilledBitmap(size, clWhite);
        FImages->Draw(onBlack->GetCanvas(), 0, 0, FImageIndex);
        FImages->Draw(onWhite->GetCanvas(), 0, 0, FImageIndex);
        Image->Assign(onBlack.get());
        // An opaque red pixel is red on both and XORs to black; a transparent one is black on one
        // and white on the other and XORs to white. A half-transparent pixel differs too, so it
        // ends up transparent.
        BitBlt(onWhite->GetCanvas()->GetHandle(), 0, 0, size.cx, size.cy,
               onBlack->GetCanvas()->GetHandle(), 0, 0, SRCINVERT);
        MakeMonoMask32(Mask, onWhite.get(), all, {clBlack}, size);
        PatBlt(Mask->GetCanvas()->GetHandle(), 0, 0, size.cx, size.cy, DSTINVERT);
        Mask->GetCanvas()->Changed();
        return;
    }
    BitBlt(Image->GetCanvas()->GetHandle(), 0, 0, size.cx, size.cy,
           FGlyph->GetCanvas()->GetHandle(), Part * size.cx, 0, SRCCOPY);
    Image->GetCanvas()->Changed();
    if (!FGlyphMask->Empty())
        MakeMonoMask32(Mask, FGlyphMask.get(), Bounds(Part * size.cx, 0, size.cx, size.cy),
                       {clWhite}, size);
    else
        MakeMonoMask32(Mask, Image, all, {TColor(-1)}, size);
}

std::unique_ptr<TBitmap> TabcTBButtonGlyph::BuildNormal(int Part, std::unique_ptr<TBitmap>& Mask)
{
    auto image = std::make_unique<TBitmap>();
    RenderPart(Part, image.get(), Mask.get());
    return image;
}

std::unique_ptr<TBitmap> TabcTBButtonGlyph::BuildDisabledFromPart(int Part,
                                                                  std::unique_ptr<TBitmap>& Mask)
{
    auto image = std::make_unique<TBitmap>();
    RenderPart(Part, image.get(), Mask.get());
    const TSize size = GlyphSize();
    const TRect all(0, 0, size.cx, size.cy);
    TBitmap whites, greys;
    // Both masks are taken before either is painted, so a pixel just recoloured can't match again.
    MakeMonoMask32(&whites, image.get(), all, {clWhite}, size);
    MakeMonoMask32(&greys, image.get(), all, {clGray}, size);
    PaintThroughMask(&whites, image.get(), TPoint(), clBtnHighlight, size);
    PaintThroughMask(&greys, image.get(), TPoint(), clBtnShadow, size);
    // One pixel larger; the new row and column come white, which the mask makes transparent.
    image->SetSize(size.cx + 1, size.cy + 1);
    Mask->SetSize(size.cx + 1, size.cy + 1);
    return image;
}

std::unique_ptr<TBitmap> TabcTBButtonGlyph::BuildEmbossed()
{
    TBitmap part, transparent;
    RenderPart(0, &part, &transparent);
    const TSize size = GlyphSize();
    const TRect all(0, 0, size.cx, size.cy);
    // The old style's glyph is its black pixels, the new one's all but white and silver ones;
    // transparent pixels are in neither.
    TBitmap glyph;
    if (FOldDisabledStyle)
        MakeMonoMask32(&glyph, &part, all, {clBlack}, size);
    else
        MakeMonoMask32(&glyph, &part, all, {clWhite, clSilver}, size);
    // Clears the transparent pixels from the mask; in the new style the same operation also
    // inverts it, from the white and silver pixels to all the others.
    BitBlt(glyph.GetCanvas()->GetHandle(), 0, 0, size.cx, size.cy,
           transparent.GetCanvas()->GetHandle(), 0, 0,
           FOldDisabledStyle ? ROP_DestAndNotSource : NOTSRCERASE);
    glyph.GetCanvas()->Changed();
    auto result = FilledBitmap(TSize(size.cx + 1, size.cy + 1), clBtnFace);
    // A glyph pixel at (3, 3) puts highlight at (4, 4) and shadow at (3, 3); the shadow goes last
    // and wins where the two overlap.
    PaintThroughMask(&glyph, result.get(), TPoint(1, 1), clBtnHighlight, size);
    PaintThroughMask(&glyph, result.get(), TPoint(0, 0), clBtnShadow, size);
    return result;
}

TGlyphStateImages::TImage TabcTBButtonGlyph::CreateStateImage(int State)
{
    // A state the strip has no part for is drawn as up: with 3 parts, tbsDown (3) and tbsHot (4)
    // fall back, tbsPressed (2) doesn't. Disabled is exempt, since it can be embossed from part 0.
    if (State != tbsDisabled && State >= FNumGlyphs)
        State = tbsUp;
    if (FStateImages.Find(State).List || !HasSource())
        return FStateImages.Find(State);
    // The embossed image brings no mask; its face-coloured background serves as the transparent
    // colour, resolved from the system colour to RGB.
    if (State == tbsDisabled && FNumGlyphs == 1)
        return FStateImages.AddMasked(State, BuildEmbossed().get(), TColor(ColorToRGB(clBtnFace)));
    auto mask = std::make_unique<TBitmap>();
    const std::unique_ptr<TBitmap> image =
        State == tbsDisabled ? BuildDisabledFromPart(tbsDisabled, mask) : BuildNormal(State, mask);
    return FStateImages.Add(State, image.get(), mask.get());
}

void TabcTBButtonGlyph::Draw(TCanvas* Canvas, int X, int Y, int State)
{
    const TGlyphStateImages::TImage image = CreateStateImage(State);
    if (image.List)
        image.List->Draw(Canvas, X, Y, image.Index);
}
