#pragma once
// The glyph holder of the flat toolbar button: a glyph strip (with an optional mask) or an
// image-list image, and the images of the button's drawing states built from it on first use
// and kept with the other buttons' glyphs (TGlyphStateImages).
#include "components/glyph_state_images.h"

#include <memory>

// Drawing states of the toolbar button, in glyph-strip order.
enum TabcTBButtonState { tbsUp, tbsDisabled, tbsPressed, tbsDown, tbsHot };

class TabcTBButtonGlyph : public TObject {
    LT_DECLARE_CLASS(TabcTBButtonGlyph)
public:
    TabcTBButtonGlyph();
    ~TabcTBButtonGlyph() override;

    TBitmap* GetGlyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
    // White pixels of the mask are transparent.
    TBitmap* GetGlyphMask() const { return FGlyphMask.get(); }
    void SetGlyphMask(TBitmap* Value) { FGlyphMask->Assign(Value); }
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    int GetNumGlyphs() const { return FNumGlyphs; }
    // 0 becomes 1, more than 5 becomes 5.
    void SetNumGlyphs(int Value);
    bool GetOldDisabledStyle() const { return FOldDisabledStyle; }
    void SetOldDisabledStyle(bool Value);
    TColor GetTransparentColor() const { return FTransparentColor; }

    // The size of one part of the strip (or of the image-list image); (0, 0) without a source.
    TSize GlyphSize() const;
    // Builds the image of a state when needed; no list without a source.
    TGlyphStateImages::TImage CreateStateImage(int State);
    // Draws the state's image transparently at (X, Y).
    void Draw(TCanvas* Canvas, int X, int Y, int State);
    // Drops every built image.
    void ReleaseImages();

    TNotifyEvent FOnChange;

private:
    bool HasSource() const;
    bool UsesImages() const;
    void GlyphSourceChanged(bool GlyphChanged);
    void DetectPartCount();
    // The part of the source for a state, drawn into Image (w x h); its transparent mask into Mask.
    void RenderPart(int Part, TBitmap* Image, TBitmap* Mask);
    std::unique_ptr<TBitmap> BuildNormal(int Part, std::unique_ptr<TBitmap>& Mask);
    std::unique_ptr<TBitmap> BuildDisabledFromPart(int Part, std::unique_ptr<TBitmap>& Mask);
    std::unique_ptr<TBitmap> BuildEmbossed();

    std::unique_ptr<TBitmap> FGlyph;
    std::unique_ptr<TBitmap> FGlyphMask;
    int FImageIndex = -1;
    TCustomImageList* FImages = nullptr;
    std::unique_ptr<TChangeLink> FChangeLink;
    TGlyphStateImages FStateImages;
    TColor FTransparentColor = clDefault;
    int FNumGlyphs = 1;
    bool FOldDisabledStyle = false;
};
