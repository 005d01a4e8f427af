/*
 * Remembers for each drawing state of a glyph which list and slot hold its image. Adding an image
 * takes a slot in the shared list of its size, and Release returns the slots and then drops lists
 * that have become unused.
 */
#include "components/glyph_state_images.h"

TSharedGlyphCache& GlyphCache()
{
    static TSharedGlyphCache cache;
    return cache;
}

TGlyphStateImages::TGlyphStateImages()
{
    GlyphCache().AddUser();
}

TGlyphStateImages::~TGlyphStateImages()
{
    // The slots go back before the user is signed off, because RemoveUser frees the cache only
    // once it is empty.
    Release();
    GlyphCache().RemoveUser();
}

TGlyphStateImages::TImage& TGlyphStateImages::Kept(int State, TabcGlyphList* List, int Index)
{
    return FImages[size_t(State)] = {List, Index};
}

TGlyphStateImages::TImage TGlyphStateImages::Add(int State, TBitmap* Image, TBitmap* Mask)
{
    TabcGlyphList* list = GlyphCache().Get().ListForSize(Image->GetWidth(), Image->GetHeight());
    return Kept(State, list, list->AddImage(Image, Mask));
}

TGlyphStateImages::TImage TGlyphStateImages::AddMasked(int State, TBitmap* Image, TColor MaskColor)
{
    TabcGlyphList* list = GlyphCache().Get().ListForSize(Image->GetWidth(), Image->GetHeight());
    return Kept(State, list, list->AddMaskedImage(Image, MaskColor));
}

void TGlyphStateImages::Release()
{
    for (TImage& image : FImages)
        if (image.List)
            image.List->FreeSlot(image.Index);
    // Each list once, after all its slots of this glyph are free.
    for (size_t i = 0; i < FImages.size(); ++i) {
        TabcGlyphList* list = FImages[i].List;
        // Release may destroy the list, so a second call would pass a dead pointer. If states 0
        // and 2 share a list, it is released at 0 and skipped at 2.
        if (list && std::none_of(FImages.begin(), FImages.begin() + long(i),
                                 [list](const TImage& Image) { return Image.List == list; }))
            GlyphCache().Get().Release(list);
    }
    // Clearing the entries makes a repeated Release do nothing.
    FImages.fill({});
}
