/*
 * Keeps equally sized pictures with optional masks and draws them on GDI device contexts. Bitmaps
 * come in as strips that are cut into cells of the list's width, and a mask, given as a bitmap or
 * made from a key colour, is cut along with them. Drawing turns the list's style into ILD_ flags,
 * renders a cell to an image and puts that on the device; disabled drawing builds an embossed
 * picture instead. Changes to the pictures, their size, masking or background go out to the
 * registered links and then to the list's own handler.
 */
#include "platform/forms/image_list.h"

#include "platform/rtl/type_registry.h"

#include <algorithm>

LT_DEFINE_CLASS(TChangeLink, TObject)

TChangeLink::~TChangeLink()
{
    // Link and list point at each other, so whichever dies first clears the other's pointer: the
    // link unregisters here, and the list's destructor resets the sender of the links it still
    // has.
    if (FSender)
        FSender->UnRegisterChanges(this);
}

void TChangeLink::Change()
{
    if (FOnChange)
        FOnChange(FSender);
}

LT_BEGIN_CLASS(TCustomImageList, TComponent)
LT_END_CLASS

LT_BEGIN_CLASS(TImageList, TCustomImageList)
    LT_PROPERTY_DEFAULT(AllocBy, GetAllocBy, SetAllocBy, 4)
    LT_PROPERTY_DEFAULT(BlendColor, GetBlendColor, SetBlendColor, clNone)
    LT_TYPE(ColorTypeInfo())
    LT_PROPERTY_DEFAULT(BkColor, GetBkColor, SetBkColor, clNone)
    LT_TYPE(ColorTypeInfo())
    LT_PROPERTY_DEFAULT(DrawingStyle, GetDrawingStyle, SetDrawingStyle, dsNormal)
    LT_PROPERTY_DEFAULT(Height, GetHeight, SetHeight, 16)
    LT_PROPERTY_DEFAULT(ImageType, GetImageType, SetImageType, itImage)
    LT_PROPERTY_DEFAULT(Masked, GetMasked, SetMasked, true)
    LT_EVENT(OnChange)
    LT_PROPERTY_DEFAULT(Width, GetWidth, SetWidth, 16)
LT_END_CLASS

namespace {

// These are also the two mask values: black marks a pixel that shows, white one that is hidden.
// Both carry full alpha, so mask pixels can be compared as whole QRgb values.
constexpr QRgb Opaque = 0xFF000000;
constexpr QRgb Transparent = 0xFFFFFFFF;

QRgb ToQRgb(COLORREF Color)
{
    return qRgb(GetRValue(Color), GetGValue(Color), GetBValue(Color));
}

// The two special colours become their CLR_ markers before ColorToRGB can turn them into an
// ordinary colour; Render tests for those markers.
COLORREF ListColor(TColor Color)
{
    if (Color == clNone)
        return CLR_NONE;
    if (Color == clDefault)
        return CLR_DEFAULT;
    return ColorToRGB(Color);
}

QRgb Mix(QRgb A, QRgb B, int Weight) // Weight of B in 256ths
{
    // With channels 200 and 100 and a weight of 64: (200 * 192 + 100 * 64) >> 8 = 175. Weight 0
    // gives A, 256 gives B.
    auto channel = [&](int a, int b) { return (a * (256 - Weight) + b * Weight) >> 8; };
    return qRgb(channel(qRed(A), qRed(B)), channel(qGreen(A), qGreen(B)),
                channel(qBlue(A), qBlue(B)));
}

// The pixels under the image, or a null image when the device cannot be read.
QImage Underneath(HDC Dc, int X, int Y, int Width, int Height)
{
    HDC copy = CreateCompatibleDC(nullptr);
    HBITMAP bits = CreateBitmap(Width, Height, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(copy, bits);
    const bool read = BitBlt(copy, 0, 0, Width, Height, Dc, X, Y, SRCCOPY);
    SelectObject(copy, old);
    // The deep copy lets the pixels outlive the bitmap, which is deleted next.
    QImage pixels = read ? BitmapImage(bits)->copy() : QImage();
    DeleteObject(bits);
    DeleteDC(copy);
    return pixels;
}

} // namespace

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::TCustomImageList(TComponent* AOwner, int Width, int Height)
    : TComponent(AOwner), FWidth(std::max(1, Width)), FHeight(std::max(1, Height))
{
}

TCustomImageList::~TCustomImageList()
{
    for (TChangeLink* link : FLinks)
        link->SetSender(nullptr);
}

void TCustomImageList::SetWidth(int Value)
{
    if (Value == FWidth || Value < 1)
        return;
    FWidth = Value;
    // The stored cells were cut at the old size and Render relies on their dimensions, so a new
    // size empties the list. Setting the same size returns earlier and keeps the pictures.
    FImages.clear();
    Change();
}

void TCustomImageList::SetHeight(int Value)
{
    if (Value == FHeight || Value < 1)
        return;
    FHeight = Value;
    FImages.clear();
    Change();
}

void TCustomImageList::SetBkColor(TColor Value)
{
    if (Value == FBkColor)
        return;
    FBkColor = Value;
    Change();
}

void TCustomImageList::SetBlendColor(TColor Value)
{
    FBlendColor = Value;
}
void TCustomImageList::SetDrawingStyle(TDrawingStyle Value)
{
    FDrawingStyle = Value;
}
void TCustomImageList::SetImageType(TImageType Value)
{
    FImageType = Value;
}

void TCustomImageList::SetMasked(bool Value)
{
    if (Value == FMasked)
        return;
    FMasked = Value;
    Change();
}

void TCustomImageList::RegisterChanges(TChangeLink* Link)
{
    if (!Link)
        return;
    // A link belongs to one list at a time: registering it here takes it off its former list.
    // Registering it twice with the same list adds it once, so it is not told twice.
    if (Link->GetSender() && Link->GetSender() != this)
        Link->GetSender()->UnRegisterChanges(Link);
    Link->SetSender(this);
    if (std::find(FLinks.begin(), FLinks.end(), Link) == FLinks.end())
        FLinks.push_back(Link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Link)
{
    auto it = std::find(FLinks.begin(), FLinks.end(), Link);
    if (it == FLinks.end())
        return;
    FLinks.erase(it);
    Link->SetSender(nullptr);
}

void TCustomImageList::Change()
{
    // A client may leave the list while it is told; only those still registered hear it.
    const std::vector<TChangeLink*> links = FLinks;
    for (TChangeLink* link : links)
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end())
            link->Change();
    if (FOnChange)
        FOnChange(this);
}

TCustomImageList::TEntry TCustomImageList::MakeEntry(const QImage& Image, const QImage& Mask,
                                                     int Column) const
{
    // Column 2 of a strip with 16-pixel cells covers x 32 to 47. Rows below FHeight are ignored.
    const QRect part(Column * FWidth, 0, FWidth, FHeight);
    TEntry entry;
    entry.Image = Image.copy(part).convertToFormat(QImage::Format_RGB32);
    // Without a mask, Transparent and Masked stay null, and the drawing code takes that to mean a
    // fully visible picture.
    if (Mask.isNull())
        return entry;
    entry.Transparent = Mask.copy(part).convertToFormat(QImage::Format_RGB32);
    entry.Masked = QImage(entry.Image.size(), QImage::Format_ARGB32);
    for (int y = 0; y < FHeight; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(entry.Image.constScanLine(y));
        const auto* bits = reinterpret_cast<const QRgb*>(entry.Transparent.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(entry.Masked.scanLine(y));
        // The alpha byte of an RGB32 pixel carries no meaning, so it is forced to full for visible
        // pixels; hidden ones become 0, fully transparent.
        for (int x = 0; x < FWidth; ++x)
            out[x] = bits[x] == Transparent ? 0 : (pixels[x] | Opaque);
    }
    return entry;
}

QImage TCustomImageList::TransparentImage(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        return QImage();
    const TEntry& entry = FImages[size_t(Index)];
    // Turning masking off does not discard the masks: the plain picture is returned meanwhile, and
    // the alpha version comes back when masking is turned on again.
    return FMasked && !entry.Masked.isNull() ? entry.Masked : entry.Image;
}

void TCustomImageList::CheckIndex(int Index, const QString& Message) const
{
    if (Index < 0 || Index >= GetCount())
        throw EInvalidOperation(Message);
}

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask)
{
    // The bitmap must hold at least one full cell; the check comes before any change, so a refused
    // bitmap leaves the list as it was.
    if (!Image || Image->GetWidth() < FWidth || Image->GetHeight() < FHeight)
        throw EInvalidOperation(QStringLiteral("Invalid image size"));
    const QImage mask = Mask && !Mask->Empty() ? Mask->Image() : QImage();
    const int first = GetCount();
    // A strip 50 pixels wide with 16-pixel cells adds three pictures and drops the last 2 columns.
    // The result is the index of the first one, and clients are told once for the whole strip.
    for (int column = 0; column < Image->GetWidth() / FWidth; ++column)
        FImages.push_back(MakeEntry(Image->Image(), mask, column));
    Change();
    return first;
}

namespace {

// The image with the pixels of the colour blacked out, and the mask that marks them.
std::pair<QImage, QImage> SplitByColor(const TBitmap& Image, TColor MaskColor)
{
    QImage picture = Image.Image().convertToFormat(QImage::Format_RGB32);
    QImage mask(picture.size(), QImage::Format_RGB32);
    // clDefault takes the colour of the bottom-left pixel as the key. For clNone the key is worked
    // out but not used, since the test in the loop then hides nothing.
    const QRgb key = MaskColor == clDefault ? (picture.pixel(0, picture.height() - 1) | Opaque)
                                            : (ToQRgb(ColorToRGB(MaskColor)) | Opaque);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        auto* bits = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const bool hidden = MaskColor != clNone && (line[x] | Opaque) == key;
            bits[x] = hidden ? Transparent : Opaque;
            // Opaque doubles as black here, so a hidden pixel shows black rather than the key
            // colour when the list is drawn unmasked.
            if (hidden)
                line[x] = Opaque;
        }
    }
    return {picture, mask};
}

} // namespace

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor)
{
    if (!Image || Image->GetWidth() < FWidth || Image->GetHeight() < FHeight)
        throw EInvalidOperation(QStringLiteral("Invalid image size"));
    // The whole strip is split before it is cut, so with clDefault the strip's bottom-left pixel
    // sets the key for all its cells, not each cell's own corner.
    const auto [picture, mask] = SplitByColor(*Image, MaskColor);
    const int first = GetCount();
    for (int column = 0; column < picture.width() / FWidth; ++column)
        FImages.push_back(MakeEntry(picture, mask, column));
    Change();
    return first;
}

void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask)
{
    CheckIndex(Index, QStringLiteral("Unable to Replace Image"));
    if (!Image || Image->GetWidth() < FWidth || Image->GetHeight() < FHeight)
        throw EInvalidOperation(QStringLiteral("Invalid image size"));
    // Column 0 is the only one read, so a wider bitmap still replaces a single picture.
    FImages[size_t(Index)] =
        MakeEntry(Image->Image(), Mask && !Mask->Empty() ? Mask->Image() : QImage(), 0);
    Change();
}

void TCustomImageList::ReplaceMasked(int Index, TBitmap* NewImage, TColor MaskColor)
{
    CheckIndex(Index, QStringLiteral("Unable to Replace Image"));
    if (!NewImage || NewImage->GetWidth() < FWidth || NewImage->GetHeight() < FHeight)
        throw EInvalidOperation(QStringLiteral("Invalid image size"));
    const auto [picture, mask] = SplitByColor(*NewImage, MaskColor);
    FImages[size_t(Index)] = MakeEntry(picture, mask, 0);
    Change();
}

void TCustomImageList::Delete(int Index)
{
    // Index -1 empties the list; other indexes outside it raise.
    if (Index == -1) {
        FImages.clear();
    } else {
        CheckIndex(Index, QStringLiteral("Invalid ImageList Index"));
        FImages.erase(FImages.begin() + Index);
    }
    Change();
}

void TCustomImageList::GetBitmap(int Index, TBitmap* Image)
{
    if (!Image || Index < 0 || Index >= GetCount())
        return;
    Image->SetSize(FWidth, FHeight);
    // The picture goes through Draw, so the list's style, type and colours shape what lands in the
    // bitmap.
    Draw(Image->GetCanvas(), 0, 0, Index);
}

void TCustomImageList::Assign(TPersistent* Source)
{
    auto* list = ObjectAs<TCustomImageList>(Source);
    if (!list) {
        TComponent::Assign(Source);
        return;
    }
    // The fields are copied directly because the size setters would empty the list and notify
    // clients at every step; one Change at the end covers it all. Links and the change handler
    // stay those of this list.
    FWidth = list->FWidth;
    FHeight = list->FHeight;
    FBkColor = list->FBkColor;
    FBlendColor = list->FBlendColor;
    FDrawingStyle = list->FDrawingStyle;
    FImageType = list->FImageType;
    FMasked = list->FMasked;
    FAllocBy = list->FAllocBy;
    FImages = list->FImages;
    Change();
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled)
{
    Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle Style,
                            TImageType Type, bool Enabled)
{
    if (!Canvas || Index < 0 || Index >= GetCount())
        return;
    HDC dc = Canvas->GetHandle();
    // A disabled picture ignores the style and type.
    if (!Enabled) {
        DrawDisabled(dc, FImages[size_t(Index)], X, Y);
        return;
    }
    // Indexed by the TDrawingStyle value, so the entries must stay in the order of that enum.
    static const UINT styles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
    const UINT flags = styles[Style] | (Type == itMask ? UINT(ILD_MASK) : 0u);
    DrawEx(dc, Index, X, Y, 0, 0, ListColor(FBkColor), ListColor(FBlendColor), flags);
}

QImage TCustomImageList::Render(const TEntry& Entry, HDC Dc, int X, int Y, COLORREF Bk, COLORREF Fg,
                                UINT Style) const
{
    const bool masked = FMasked && !Entry.Transparent.isNull();
    QImage out(Entry.Image.size(), QImage::Format_ARGB32);
    // The mask itself is asked for as a picture; without a usable mask it is all black, meaning
    // all visible.
    if (Style & ILD_MASK) {
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                out.setPixel(x, y, masked ? Entry.Transparent.pixel(x, y) : Opaque);
        return out;
    }
    // This must come before the test for CLR_NONE, because the list's own background may turn out
    // to be none.
    if (Bk == CLR_DEFAULT)
        Bk = ListColor(FBkColor);
    // With no background colour, hidden pixels are see-through whatever the style, so the fill
    // below does not take CLR_NONE for a colour.
    const bool seeThrough = masked && ((Style & ILD_TRANSPARENT) || Bk == CLR_NONE);
    // Weights are in 256ths: 128 is half and 64 a quarter. If both flags are set, half wins.
    const int weight = (Style & ILD_BLEND50) ? 128 : (Style & ILD_BLEND25) ? 64 : 0;
    QImage under;
    // A blend colour of none mixes the picture with what is already on the device at that spot. If
    // that cannot be read, the highlight colour is used instead.
    if (weight && Fg == CLR_NONE)
        under = Underneath(Dc, X, Y, out.width(), out.height());
    const QRgb blend =
        ToQRgb(Fg == CLR_DEFAULT || Fg == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : Fg);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const bool hidden = masked && Entry.Transparent.pixel(x, y) == Transparent;
            QRgb pixel = Entry.Image.pixel(x, y) | Opaque;
            // Hidden pixels are not blended: they are either clear or plain background.
            if (hidden)
                pixel = seeThrough ? 0 : (ToQRgb(Bk) | Opaque);
            else if (weight)
                pixel = Mix(pixel, under.isNull() ? blend : under.pixel(x, y), weight);
            out.setPixel(x, y, pixel);
        }
    return out;
}

void TCustomImageList::DrawEx(HDC Dc, int Index, int X, int Y, int Dx, int Dy, COLORREF Bk,
                              COLORREF Fg, UINT Style)
{
    if (Index < 0 || Index >= GetCount())
        return;
    QImage picture = Render(FImages[size_t(Index)], Dc, X, Y, Bk, Fg, Style);
    // Dx and Dy crop from the top-left, and zero means the full extent: a 16 by 16 cell with Dx 8
    // and Dy 0 draws its left 8 columns. A size beyond the cell adds transparent pixels.
    if (Dx > 0 || Dy > 0)
        picture = picture.copy(0, 0, Dx > 0 ? Dx : FWidth, Dy > 0 ? Dy : FHeight);
    DrawImage(Dc, X, Y, picture);
}

void TCustomImageList::DrawDisabled(HDC Dc, const TEntry& Entry, int X, int Y) const
{
    // The image's darker pixels make an embossed silhouette: highlight below-right, shadow on top.
    const bool masked = FMasked && !Entry.Transparent.isNull();
    auto silhouette = [&](COLORREF Color) {
        QImage shape(Entry.Image.size(), QImage::Format_ARGB32);
        // A new QImage has undefined contents, and the loop sets only the silhouette's pixels.
        shape.fill(0);
        for (int y = 0; y < shape.height(); ++y)
            for (int x = 0; x < shape.width(); ++x) {
                const bool hidden = masked && Entry.Transparent.pixel(x, y) == Transparent;
                // Mid grey 128 joins the silhouette, while light grey 200 stays clear.
                if (!hidden && qGray(Entry.Image.pixel(x, y)) < 192)
                    shape.setPixel(x, y, ToQRgb(Color) | Opaque);
            }
        return shape;
    };
    DrawImage(Dc, X + 1, Y + 1, silhouette(GetSysColor(COLOR_BTNHIGHLIGHT)));
    DrawImage(Dc, X, Y, silhouette(GetSysColor(COLOR_BTNSHADOW)));
}
