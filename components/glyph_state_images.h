#pragma once
// The images of a button glyph's drawing states: each built once, when first drawn, and kept in
// the process's one cache of glyph lists, which the glyphs of every picture and toolbar button
// share (one list per image size). How a state's image looks is the glyph's own business; this
// keeps the images, finds them again and gives them back.
#include "components/glyph_list.h"

#include <array>

class TGlyphStateImages {
public:
    static constexpr int StateCount = 5;

    struct TImage {
        TabcGlyphList* List = nullptr;
        int Index = -1;
    };

    TGlyphStateImages();
    ~TGlyphStateImages();
    TGlyphStateImages(const TGlyphStateImages&) = delete;
    TGlyphStateImages& operator=(const TGlyphStateImages&) = delete;

    // The state's image once it is kept; no list before.
    TImage Find(int State) const { return FImages[size_t(State)]; }
    // Keeps the state's image (with Mask, white where transparent, or none) in the list of its
    // size.
    TImage Add(int State, TBitmap* Image, TBitmap* Mask);
    // Keeps the state's image, the pixels of MaskColor transparent.
    TImage AddMasked(int State, TBitmap* Image, TColor MaskColor);
    // Gives every image back; a list none of whose images is used any more goes.
    void Release();

private:
    TImage& Kept(int State, TabcGlyphList* List, int Index);

    std::array<TImage, StateCount> FImages{};
};

// The process's one cache of glyph lists: made for the first glyph, freed with the last one.
TSharedGlyphCache& GlyphCache();
