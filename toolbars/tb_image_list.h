#pragma once
// An image list with companions: the pictures of checked, hot and disabled entries can come from
// three other lists, and the list's own images can be cut from one bitmap. A change of any of the
// companion lists is a change of this list for its clients.
#include "platform/forms/image_list.h"

#include <memory>

class TTBCustomImageList : public TImageList {
    LT_DECLARE_CLASS(TTBCustomImageList)
public:
    explicit TTBCustomImageList(TComponent* AOwner);
    ~TTBCustomImageList() override;

    // Given itself, a list keeps none.
    TCustomImageList* GetCheckedImages() const { return FCheckedImages; }
    void SetCheckedImages(TCustomImageList* Value);
    TCustomImageList* GetDisabledImages() const { return FDisabledImages; }
    void SetDisabledImages(TCustomImageList* Value);
    TCustomImageList* GetHotImages() const { return FHotImages; }
    void SetHotImages(TCustomImageList* Value);
    // When not empty, the list's images are cut from it, its mask colour being transparent.
    TBitmap* GetImagesBitmap() const { return FImagesBitmap.get(); }
    void SetImagesBitmap(TBitmap* Value);
    TColor GetImagesBitmapMaskColor() const { return FImagesBitmapMaskColor; }
    void SetImagesBitmapMaskColor(TColor Value);

    // Image Index for an entry in that state: a disabled entry from the disabled list in full
    // colour; else a checked one from the checked list, else a hot one from the hot list, else
    // the list's own image, greyed when disabled.
    void DrawForState(TCanvas* Canvas, int X, bool Checked, bool Hot, bool Enabled, int Index,
                      int Y);

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void SetLinkedList(TCustomImageList*& Field, TCustomImageList* Value, TChangeLink& Link);
    void RebuildFromBitmap();

    TCustomImageList* FCheckedImages = nullptr;
    TChangeLink FCheckedLink;
    TCustomImageList* FDisabledImages = nullptr;
    TChangeLink FDisabledLink;
    TCustomImageList* FHotImages = nullptr;
    TChangeLink FHotLink;
    std::unique_ptr<TBitmap> FImagesBitmap;
    TColor FImagesBitmapMaskColor = clFuchsia;
};
