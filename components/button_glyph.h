#pragma once
// The picture button's glyph renderer: a picture or an image-list image cut into up to five parts,
// one image per button state built on first use (greyed, faded or darkened until hot, embossed
// when disabled) and kept with the other buttons' glyphs (TGlyphStateImages), and the placement
// and drawing of glyph and caption on the button face.
#include "components/glyph_state_images.h"
#include "platform/forms/panels.h"

enum TabcButtonLayout {
    ablGlyphLeft,
    ablGlyphRight,
    ablGlyphTop,
    ablGlyphBottom,
    ablGlyphCenter,
    ablGlyphTiled
};
LT_REGISTER_ENUM(TabcButtonLayout, ablGlyphLeft, ablGlyphRight, ablGlyphTop, ablGlyphBottom,
                 ablGlyphCenter, ablGlyphTiled);
enum TabcGlyphHighlight { aghNormal, aghGray, aghFade, aghDarken };
LT_REGISTER_ENUM(TabcGlyphHighlight, aghNormal, aghGray, aghFade, aghDarken);
enum TabcTextStyle { tsNormal, tsRaised, tsLowered };
LT_REGISTER_ENUM(TabcTextStyle, tsNormal, tsRaised, tsLowered);

// Glyph states: 0 normal, 1 disabled, 2 pressed, 3 masked copy, 4 hot.

struct TGlyphTextLayout {
    TPoint Glyph;
    TRect Text;
};

struct TDrawFaceParams {
    TRect Client;
    UINT BiDiFlags = 0;
    int State = 0;
    TabcButtonLayout Layout = ablGlyphLeft;
    int Margin = -1;
    int Spacing = 4;
    QString Caption;
    bool DisabledShadow = false;
    TabcTextStyle TextStyle = tsNormal;
    TRect Tile;
};

class TabcButtonGlyph : public TObject {
    LT_DECLARE_CLASS(TabcButtonGlyph)
public:
    explicit TabcButtonGlyph(TColor Face);
    ~TabcButtonGlyph() override;

    TPicture* GetPicture() const { return FPicture.get(); }
    // Drops the images, copies the picture and detects the part count.
    void SetPicture(TPicture* Value);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    int GetNumGlyphs() const { return FNumGlyphs; }
    // 1 with an image-list image, or for 0 or more than 5.
    void SetPartCount(int Value);
    // From the picture: width / height when the width is a multiple of the height below 6.
    void DetectPartCount();
    TabcGlyphHighlight GetHighlight() const { return FHighlight; }
    void SetHighlight(TabcGlyphHighlight Value);
    TColor GetTransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(TColor Value);
    void SetFaceColor(TColor Value);

    // The image of a state (built when needed), or no list without a source.
    TGlyphStateImages::TImage CreateStateImage(int State);
    // The list the normal state's image is kept in; none before it is built.
    TabcGlyphList* GlyphList() const { return FStateImages.Find(0).List; }
    void ReleaseImages();
    // Drops the images; when the picture changed, takes its transparent colour; then OnChange.
    void SourceChanged(bool PictureChanged);

    TSize GlyphSize() const;
    TGlyphTextLayout LayoutGlyphAndText(TCanvas* Canvas, const TDrawFaceParams& Params) const;
    // Draws glyph and caption; returns the caption's rectangle.
    TRect DrawFace(TCanvas* Canvas, const TDrawFaceParams& Params);

    TNotifyEvent FOnChange;

private:
    bool ImageListImage() const;
    bool HasSource() const;
    std::unique_ptr<TBitmap> RenderSource();
    std::unique_ptr<TBitmap> CopyPart(TBitmap* Work, int Part, TSize Size);
    void ReplaceColor(TBitmap* Bitmap, TColor From, TColor To);
    std::unique_ptr<TBitmap> BuildNormal(TBitmap* Work, int Part, TSize Size);
    std::unique_ptr<TBitmap> BuildState0(TBitmap* Work, TSize Size);
    std::unique_ptr<TBitmap> BuildDisabled(TBitmap* Work, TSize Size);
    void DrawCaption(TCanvas* Canvas, const TDrawFaceParams& Params, const TRect& Rect);

    std::unique_ptr<TPicture> FPicture;
    TabcGlyphHighlight FHighlight = aghNormal;
    int FImageIndex = -1;
    TCustomImageList* FImages = nullptr;
    std::unique_ptr<TChangeLink> FChangeLink;
    TGlyphStateImages FStateImages;
    TColor FFaceColor;
    bool FTransparentColorSet = false;
    TColor FTransparentColor = TColor(0xFF00FF);
    int FNumGlyphs = 1;
};
