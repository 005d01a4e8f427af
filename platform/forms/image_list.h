#pragma once
// Image lists: equally sized images with masks, drawn normally, transparently, as their mask,
// blended, or greyed for a disabled look. Clients follow changes through change links.
#include "platform/forms/bitmap.h"
#include "platform/rtl/component.h"

#include <QImage>
#include <vector>

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
LT_REGISTER_ENUM(TDrawingStyle, dsFocus, dsSelected, dsNormal, dsTransparent);
enum TImageType { itImage, itMask };
LT_REGISTER_ENUM(TImageType, itImage, itMask);

// Drawing styles of the extended draw.
enum : UINT {
    ILD_NORMAL = 0x0000,
    ILD_TRANSPARENT = 0x0001,
    ILD_BLEND25 = 0x0002,
    ILD_FOCUS = ILD_BLEND25,
    ILD_BLEND50 = 0x0004,
    ILD_SELECTED = ILD_BLEND50,
    ILD_BLEND = ILD_BLEND50,
    ILD_MASK = 0x0010,
    ILD_IMAGE = 0x0020,
};

class TCustomImageList;

// A client's subscription to an image list's changes.
class TChangeLink : public TObject {
    LT_DECLARE_CLASS(TChangeLink)
public:
    TChangeLink() = default;
    TChangeLink(const TChangeLink&) = delete;
    TChangeLink& operator=(const TChangeLink&) = delete;
    // Leaves the list it is registered with.
    ~TChangeLink() override;

    TCustomImageList* GetSender() const { return FSender; }
    void SetSender(TCustomImageList* Value) { FSender = Value; }
    virtual void Change();

    TNotifyEvent FOnChange;

private:
    TCustomImageList* FSender = nullptr;
};

class TCustomImageList : public TComponent {
    LT_DECLARE_CLASS(TCustomImageList)
public:
    explicit TCustomImageList(TComponent* AOwner);
    TCustomImageList(TComponent* AOwner, int Width, int Height);
    ~TCustomImageList() override;

    // A new size clears the list.
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value);
    int GetHeight() const { return FHeight; }
    void SetHeight(int Value);
    int GetCount() const { return int(FImages.size()); }
    // CLR_NONE (clNone) draws masked images transparently; another colour fills their background.
    TColor GetBkColor() const { return FBkColor; }
    void SetBkColor(TColor Value);
    // The colour of the focus and selected blends; clNone blends with what is underneath,
    // clDefault with the highlight colour.
    TColor GetBlendColor() const { return FBlendColor; }
    void SetBlendColor(TColor Value);
    TDrawingStyle GetDrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TDrawingStyle Value);
    TImageType GetImageType() const { return FImageType; }
    void SetImageType(TImageType Value);
    bool GetMasked() const { return FMasked; }
    void SetMasked(bool Value);
    int GetAllocBy() const { return FAllocBy; }
    void SetAllocBy(int Value) { FAllocBy = Value; }
    // The list exists as soon as it is made.
    bool HandleAllocated() const { return true; }

    // Cuts Image into images of the list's size from left to right (Mask, when given, white where
    // transparent); returns the index of the first. EInvalidOperation "Invalid image size" when
    // the image is smaller than the list's images.
    int Add(TBitmap* Image, TBitmap* Mask);
    // The pixels of MaskColor become transparent (clDefault: the bottom-left pixel's colour).
    int AddMasked(TBitmap* Image, TColor MaskColor);
    // EInvalidOperation "Unable to Replace Image" for an index outside the list.
    void Replace(int Index, TBitmap* Image, TBitmap* Mask);
    void ReplaceMasked(int Index, TBitmap* NewImage, TColor MaskColor);
    // Index -1 deletes all; EInvalidOperation "Invalid ImageList Index" outside the list.
    void Delete(int Index);
    void Clear() { Delete(-1); }
    // Fills Image (resized to the list's size) with the image drawn normally on the background
    // colour (white when the list has none).
    void GetBitmap(int Index, TBitmap* Image);
    void Assign(TPersistent* Source) override;

    void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
    void Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle Style, TImageType Type,
              bool Enabled = true);
    // The extended draw: Dx, Dy limit the part drawn (0: all); Bk and Fg are RGB, CLR_NONE or
    // CLR_DEFAULT (the list's BkColor, the highlight colour); Style combines ILD_ flags.
    void DrawEx(HDC Dc, int Index, int X, int Y, int Dx, int Dy, COLORREF Bk, COLORREF Fg,
                UINT Style);

    // The image as a transparent draw puts it down: opaque pixels, and pixels of alpha 0 where the
    // mask hides them. Shared, not copied; a null image for an index outside the list.
    QImage TransparentImage(int Index) const;

    void RegisterChanges(TChangeLink* Link);
    void UnRegisterChanges(TChangeLink* Link);

    TNotifyEvent FOnChange;

protected:
    // Tells the change links and fires FOnChange.
    virtual void Change();

private:
    struct TEntry {
        QImage Image;       // the list's size, 32-bit
        QImage Transparent; // Format_Mono-like RGB32: white where transparent; null when unmasked
        QImage Masked;      // ARGB32: Image with alpha 0 where transparent; null when unmasked
    };
    TEntry MakeEntry(const QImage& Image, const QImage& Mask, int Column) const;
    void CheckIndex(int Index, const QString& Message) const;
    QImage Render(const TEntry& Entry, HDC Dc, int X, int Y, COLORREF Bk, COLORREF Fg,
                  UINT Style) const;
    void DrawDisabled(HDC Dc, const TEntry& Entry, int X, int Y) const;

    int FWidth = 16;
    int FHeight = 16;
    TColor FBkColor = clNone;
    TColor FBlendColor = clNone;
    TDrawingStyle FDrawingStyle = dsNormal;
    TImageType FImageType = itImage;
    bool FMasked = true;
    int FAllocBy = 4;
    std::vector<TEntry> FImages;
    std::vector<TChangeLink*> FLinks;
};

class TImageList : public TCustomImageList {
    LT_DECLARE_CLASS(TImageList)
public:
    using TCustomImageList::TCustomImageList;
};
