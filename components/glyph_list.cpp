/*
 * Slots of an image list are handed out, marked in FUsed and reused after FreeSlot, so an index
 * stays valid for its holder while others come and go. TGlyphCache keeps one such list per image
 * size. A holder frees its slots first and then calls Release, which removes the list only when no
 * slot is in use.
 */
#include "components/glyph_list.h"

#include "platform/rtl/exceptions.h"

#include <algorithm>

LT_DEFINE_CLASS(TabcGlyphList, TImageList)

TabcGlyphList::TabcGlyphList(int Width, int Height) : TImageList(nullptr, Width, Height) {}

int TabcGlyphList::TakeFreeSlot()
{
    // With no free entry the search stops at the end, which makes slot the next new index.
    auto it = std::find(FUsed.begin(), FUsed.end(), false);
    const int slot = int(it - FUsed.begin());
    if (slot >= GetCount()) {
        TBitmap blank;
        blank.SetSize(GetWidth(), GetHeight());
        Add(&blank, nullptr);
    }
    if (slot >= int(FUsed.size()))
        FUsed.resize(size_t(slot) + 1, false);
    FUsed[size_t(slot)] = true;
    return slot;
}

int TabcGlyphList::AddImage(TBitmap* Image, TBitmap* Mask)
{
    const int slot = TakeFreeSlot();
    Replace(slot, Image, Mask);
    ++FUsedCount;
    return slot;
}

int TabcGlyphList::AddMaskedImage(TBitmap* Image, TColor MaskColor)
{
    const int slot = TakeFreeSlot();
    StoreMasked(slot, Image, MaskColor);
    ++FUsedCount;
    return slot;
}

void TabcGlyphList::StoreMasked(int Slot, TBitmap* Image, TColor MaskColor)
{
    if (Image->GetWidth() < GetWidth() || Image->GetHeight() < GetHeight())
        throw EInvalidOperation(QStringLiteral("Invalid image size"));
    ReplaceMasked(Slot, Image, MaskColor);
}

void TabcGlyphList::FreeSlot(int Slot)
{
    // An index out of range or already free is ignored, so the count drops once per slot taken.
    if (Slot < 0 || Slot >= int(FUsed.size()) || !FUsed[size_t(Slot)])
        return;
    FUsed[size_t(Slot)] = false;
    --FUsedCount;
}

TabcGlyphList* TGlyphCache::ListForSize(int Width, int Height)
{
    for (auto it = FLists.rbegin(); it != FLists.rend(); ++it)
        if ((*it)->GetWidth() == Width && (*it)->GetHeight() == Height)
            return it->get();
    FLists.push_back(std::make_unique<TabcGlyphList>(Width, Height));
    return FLists.back().get();
}

void TGlyphCache::Release(TabcGlyphList* List)
{
    if (!List || List->UsedCount() > 0)
        return;
    // Destroys the list, so the caller's pointer must not be used after this.
    std::erase_if(FLists, [List](const auto& l) { return l.get() == List; });
}

void TSharedGlyphCache::RemoveUser()
{
    if (FUsers > 0)
        --FUsers;
    // A cache that still holds lists outlives its last user.
    if (FUsers == 0 && FCache && FCache->IsEmpty())
        FCache.reset();
}

TGlyphCache& TSharedGlyphCache::Get()
{
    // Created by the first call here; AddUser only counts.
    if (!FCache)
        FCache = std::make_unique<TGlyphCache>();
    return *FCache;
}
