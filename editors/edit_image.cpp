/*
 * Holds the settings of an edit's picture and passes their changes on to the edit. The setters
 * ignore an unchanged value; those that affect the layout go through NotifyEdit.
 */
#include "editors/edit_image.h"

#include "platform/forms/image_list.h"
#include "platform/forms/win_control.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TEditImageEh, TPersistent)
    LT_PROPERTY_DEFAULT(ImageIndex, GetImageIndex, SetImageIndex, 0)
    LT_PROPERTY(Images, GetImages, SetImages)
    LT_PROPERTY_DEFAULT(UseImageHeight, GetUseImageHeight, SetUseImageHeight, true)
    LT_PROPERTY_DEFAULT(Visible, GetVisible, SetVisible, false)
    LT_PROPERTY_DEFAULT(Width, GetWidth, SetWidth, 0)
LT_END_CLASS

void TEditImageEh::NotifyEdit()
{
    if (FEditControl)
        FEditControl->Perform(CM_EDITIMAGECHANGEDEH, 0, 0);
}

void TEditImageEh::SetImageIndex(int Value)
{
    if (Value == FImageIndex)
        return;
    FImageIndex = Value;
    // Another picture from the same list takes the same room, so a repaint is enough and the
    // window need not be re-created.
    if (FEditControl)
        FEditControl->Invalidate();
}

void TEditImageEh::SetImages(TCustomImageList* Value)
{
    if (Value == FImages)
        return;
    FImages = Value;
    // The list is not owned here; the notification lets the edit learn that the list is being
    // destroyed.
    if (FImages && FEditControl)
        FImages->FreeNotification(FEditControl);
    NotifyEdit();
}

void TEditImageEh::SetUseImageHeight(bool Value)
{
    if (Value == FUseImageHeight)
        return;
    FUseImageHeight = Value;
    NotifyEdit();
}

void TEditImageEh::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    NotifyEdit();
}

void TEditImageEh::SetWidth(int Value)
{
    if (Value == FWidth)
        return;
    FWidth = Value;
    NotifyEdit();
}

void TEditImageEh::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TEditImageEh>(Source);
    if (!source)
        return TPersistent::Assign(Source);
    // Uses the setters so that each value that differs reaches the edit. The image list itself is
    // shared, not copied.
    SetImages(source->FImages);
    SetImageIndex(source->FImageIndex);
    SetVisible(source->FVisible);
    SetWidth(source->FWidth);
}
