#pragma once
// The glyph lists of the picture button and the flat toolbar button: image lists of one image size
// whose slots are taken and given back (a freed slot keeps its image and is reused), and a cache
// that shares one list per size among the glyphs of all buttons (glyph_state_images.h).
#include "platform/forms/image_list.h"

#include <memory>
#include <vector>

class TabcGlyphList : public TImageList {
    LT_DECLARE_CLASS(TabcGlyphList)
public:
    TabcGlyphList(int Width, int Height);

    // The first free slot, appending an empty image when every slot is used.
    int TakeFreeSlot();
    // Stores the image (with Mask, white where transparent, or none) in a free slot.
    int AddImage(TBitmap* Image, TBitmap* Mask);
    // Stores the image with the pixels of MaskColor transparent in a free slot.
    int AddMaskedImage(TBitmap* Image, TColor MaskColor);
    // Replaces the slot's image; EInvalidOperation "Invalid image size" when Image is smaller
    // than the list's images.
    void StoreMasked(int Slot, TBitmap* Image, TColor MaskColor);
    // Gives the slot back; its image stays until the slot is taken again.
    void FreeSlot(int Slot);
    int UsedCount() const { return FUsedCount; }

private:
    std::vector<bool> FUsed;
    int FUsedCount = 0;
};

class TGlyphCache {
public:
    // The list for images of this size, made when there is none.
    TabcGlyphList* ListForSize(int Width, int Height);
    // Frees the list when none of its slots is used any more.
    void Release(TabcGlyphList* List);
    bool IsEmpty() const { return FLists.empty(); }
    int ListCount() const { return int(FLists.size()); }

private:
    std::vector<std::unique_ptr<TabcGlyphList>> FLists;
};

// The process-wide cache: made for the first glyph holder, freed by the last one when it holds no
// lists any more.
class TSharedGlyphCache {
public:
    void AddUser() { ++FUsers; }
    void RemoveUser();
    TGlyphCache& Get();
    // Whether the cache exists now (for tests).
    bool Exists() const { return FCache != nullptr; }

private:
    std::unique_ptr<TGlyphCache> FCache;
    int FUsers = 0;
};
