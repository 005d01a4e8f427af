#pragma once
// TEditImageEh: the picture an edit shows at its left, from an image list. Changing what takes
// room sends the edit CM_EDITIMAGECHANGEDEH, which re-creates its window with the new text area.
#include "platform/rtl/persistent.h"
#include "platform/winapi/messages.h"

class TCustomImageList;
class TWinControl;

// Sent synchronously to the edit by its image.
constexpr UINT CM_EDITIMAGECHANGEDEH = WM_USER + 101;

class TEditImageEh : public TPersistent {
    LT_DECLARE_CLASS(TEditImageEh)
public:
    explicit TEditImageEh(TWinControl* EditControl) : FEditControl(EditControl) {}

    void Assign(TPersistent* Source) override;

    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    bool GetUseImageHeight() const { return FUseImageHeight; }
    void SetUseImageHeight(bool Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value);

private:
    void NotifyEdit();

    TWinControl* FEditControl;
    int FImageIndex = 0;
    TCustomImageList* FImages = nullptr;
    bool FUseImageHeight = true;
    bool FVisible = false;
    int FWidth = 0;
};
