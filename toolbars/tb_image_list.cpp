/*
 * Keeps an image list in step with up to three companion lists and one source bitmap. The
 * companion setters share SetLinkedList, which moves a change link from the old list to the new
 * one; a change arriving through a link ends in this list's own Change. A change of the bitmap or
 * its mask colour goes through RebuildFromBitmap, and DrawForState picks the list to draw from.
 */
#include "toolbars/tb_image_list.h"

#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TTBCustomImageList, TImageList)
    LT_PROPERTY(CheckedImages, GetCheckedImages, SetCheckedImages)
    LT_PROPERTY(DisabledImages, GetDisabledImages, SetDisabledImages)
    LT_PROPERTY(HotImages, GetHotImages, SetHotImages)
    LT_PROPERTY(ImagesBitmap, GetImagesBitmap, SetImagesBitmap)
    LT_PROPERTY_DEFAULT(ImagesBitmapMaskColor, GetImagesBitmapMaskColor, SetImagesBitmapMaskColor,
                        clFuchsia)
LT_END_CLASS

TTBCustomImageList::TTBCustomImageList(TComponent* AOwner)
    : TImageList(AOwner), FImagesBitmap(std::make_unique<TBitmap>())
{
    for (TChangeLink* link : {&FCheckedLink, &FDisabledLink, &FHotLink})
        link->FOnChange = [this](TObject*) { Change(); };
    FImagesBitmap->FOnChange = [this](TObject*) { RebuildFromBitmap(); };
}

TTBCustomImageList::~TTBCustomImageList()
{
    // The handler captures this, so it is detached first: a change raised while the bitmap is
    // being freed would otherwise rebuild a half-destroyed list.
    FImagesBitmap->FOnChange = nullptr;
}

void TTBCustomImageList::SetCheckedImages(TCustomImageList* Value)
{
    SetLinkedList(FCheckedImages, Value, FCheckedLink);
}

void TTBCustomImageList::SetDisabledImages(TCustomImageList* Value)
{
    SetLinkedList(FDisabledImages, Value, FDisabledLink);
}

void TTBCustomImageList::SetHotImages(TCustomImageList* Value)
{
    SetLinkedList(FHotImages, Value, FHotLink);
}

void TTBCustomImageList::SetLinkedList(TCustomImageList*& Field, TCustomImageList* Value,
                                       TChangeLink& Link)
{
    // A list linked to itself would get its own changes reported back through the link.
    if (Value == this)
        Value = nullptr;
    if (Value == Field)
        return;
    // Through the link: a list being freed has already let it go, and is no longer one to call.
    if (TCustomImageList* sender = Link.GetSender())
        sender->UnRegisterChanges(&Link);
    Field = Value;
    if (Value) {
        Value->RegisterChanges(&Link);
        // Lets Notification hear of the list's end and clear the field before it dangles.
        Value->FreeNotification(this);
    }
    if (!GetComponentState().Contains(csLoading) && !GetComponentState().Contains(csDestroying))
        Change();
}

void TTBCustomImageList::Notification(TComponent* AComponent, TOperation Operation)
{
    TImageList::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Separate tests, not a chain: one list may serve as checked, disabled and hot list at once.
    if (AComponent == FCheckedImages)
        SetCheckedImages(nullptr);
    if (AComponent == FDisabledImages)
        SetDisabledImages(nullptr);
    if (AComponent == FHotImages)
        SetHotImages(nullptr);
}

void TTBCustomImageList::SetImagesBitmap(TBitmap* Value)
{
    FImagesBitmap->Assign(Value);
}

void TTBCustomImageList::SetImagesBitmapMaskColor(TColor Value)
{
    if (Value == FImagesBitmapMaskColor)
        return;
    FImagesBitmapMaskColor = Value;
    RebuildFromBitmap();
}

void TTBCustomImageList::RebuildFromBitmap()
{
    // An emptied bitmap leaves the images as they are, so a list filled without a bitmap is not
    // wiped.
    if (FImagesBitmap->Empty())
        return;
    Clear();
    AddMasked(FImagesBitmap.get(), FImagesBitmapMaskColor);
}

void TTBCustomImageList::DrawForState(TCanvas* Canvas, int X, bool Checked, bool Hot, bool Enabled,
                                      int Index, int Y)
{
    // Without a disabled list a disabled entry is greyed, whichever list its picture comes from:
    // a checked or hot picture in full colour would look enabled.
    if (!Enabled && FDisabledImages)
        FDisabledImages->Draw(Canvas, X, Y, Index, true);
    else if (Checked && FCheckedImages)
        FCheckedImages->Draw(Canvas, X, Y, Index, Enabled);
    else if (Hot && FHotImages)
        FHotImages->Draw(Canvas, X, Y, Index, Enabled);
    else
        Draw(Canvas, X, Y, Index, Enabled);
}
