// The object table, device contexts, object selection and DC state.
#include "platform/winapi/gdi.h"

#include "platform/winapi/detail/gdi_objects.h"
#include "platform/winapi/regions.h"
#include "platform/winapi/system_colors.h"

#include <QPaintEngine>
#include <QWidget>
#include <cmath>
#include <unordered_map>

namespace gdi {

namespace {

// One table holds every kind of object, DCs included; the kind is checked at lookup by Find, not
// kept in the id.
struct ObjectTable {
    std::unordered_map<uintptr_t, std::unique_ptr<Object>> Items;
    // Ids start at 0x1000 and grow by 4 (0x1000, 0x1004, 0x1008) and a freed id is not handed out
    // again, so a stale handle cannot come to mean a newer object.
    uintptr_t Next = 0x1000;
};

// Never destroyed: a DC's destructor looks its bitmap up in the table, which a table taken apart at
// the program's exit would still be freeing, and the objects' Qt resources must not be freed
// after the application object is gone. What is left at exit goes with the process.
ObjectTable& Objects()
{
    static ObjectTable& T = *new ObjectTable;
    return T;
}

// A handle is a number in pointer form and must not be dereferenced; it only serves as the table's
// key.
uintptr_t Id(HGDIOBJ Handle)
{
    return reinterpret_cast<uintptr_t>(Handle);
}

} // namespace

// Takes ownership. Growing the map moves no object, since each sits behind its own unique_ptr, so
// pointers got from Find survive later calls to Add.
HGDIOBJ Add(std::unique_ptr<Object> Item)
{
    ObjectTable& t = Objects();
    const uintptr_t id = t.Next;
    t.Next += 4;
    t.Items.emplace(id, std::move(Item));
    return reinterpret_cast<HGDIOBJ>(id);
}

// An object of another kind gives nullptr just as an unknown id does. The pointer is borrowed and
// valid only until Remove is called for that handle.
Object* Find(HGDIOBJ Handle, Kind K)
{
    auto& items = Objects().Items;
    auto it = items.find(Id(Handle));
    return it != items.end() && it->second->ObjectKind == K ? it->second.get() : nullptr;
}

// Frees at once, without looking at the stock flag, a font's reference count or a bitmap's
// selection; DeleteObject settles those before it comes here.
bool Remove(HGDIOBJ Handle)
{
    return Objects().Items.erase(Id(Handle)) > 0;
}

COLORREF Brush::Color() const
{
    // A brush tied to a system colour asks for it at each call and ignores its stored lbColor.
    return SysColorIndex >= 0 ? GetSysColor(SysColorIndex) : Log.lbColor;
}

Dc::~Dc()
{
    // Painting must have ended before the bitmap is marked free for selection into another DC.
    Own.reset();
    if (Bitmap* b = FindBitmap(BitmapHandle))
        b->SelectedIn = nullptr;
}

QColor ToQColor(COLORREF Color)
{
    return QColor(GetRValue(Color), GetGValue(Color), GetBValue(Color));
}

COLORREF FromQRgb(QRgb Pixel)
{
    return RGB(qRed(Pixel), qGreen(Pixel), qBlue(Pixel));
}

// Only a memory DC can be monochrome; one over a painter or a caller's image counts as colour.
bool IsMonochrome(const Dc& D)
{
    const Bitmap* b = D.IsMemory() ? FindBitmap(D.BitmapHandle) : nullptr;
    return b && b->Monochrome;
}

QColor DeviceColor(const Dc& D, COLORREF Color)
{
    if (!IsMonochrome(D))
        return ToQColor(Color);
    // Nearest of black and white by brightness.
    const int sum = GetRValue(Color) + GetGValue(Color) + GetBValue(Color);
    // The three channels weigh the same: RGB(255, 128, 0) adds up to 383 and turns black, RGB(255,
    // 129, 0) reaches 384 and turns white.
    return sum >= 3 * 128 ? Qt::white : Qt::black;
}

// Qt applies the operation added last to a point first, so the window origin is subtracted, then
// the scale applied, then the viewport origin added. With window origin 10, window extent 100,
// viewport extent 200 and viewport origin 5, x = 20 becomes (20 - 10) * 2 + 5 = 25.
QTransform Dc::LogicalToDevice() const
{
    QTransform t = QTransform::fromTranslate(State.ViewportOrg.x, State.ViewportOrg.y);
    if (State.MapMode != MM_TEXT) {
        // SetExtent turns away zero extents, which keeps zero out of these divisors.
        double sx = double(State.ViewportExt.cx) / State.WindowExt.cx;
        double sy = double(State.ViewportExt.cy) / State.WindowExt.cy;
        // An isotropic mode keeps the units square: the smaller scale serves both axes.
        if (State.MapMode == MM_ISOTROPIC) {
            // Sizes are compared without sign and the signs put back, so an axis flipped by a
            // negative extent stays flipped: 2 and -0.5 become 0.5 and -0.5.
            const double scale = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(scale, sx);
            sy = std::copysign(scale, sy);
        }
        t.scale(sx, sy);
    }
    return t.translate(-State.WindowOrg.x, -State.WindowOrg.y);
}

// Ends the DC's own painter so that its image can be read, changed or replaced; the next Prepare
// opens a new one. A caller's painter is left alone.
void ReleasePainter(Dc& D)
{
    D.Own.reset();
    D.PainterDirty = true;
}

namespace {

// The image given to CreateImageDC comes first, then the selected bitmap, looked up anew because
// its handle may have gone stale.
QImage* OwnTarget(Dc& D)
{
    if (D.Target)
        return D.Target;
    Bitmap* b = FindBitmap(D.BitmapHandle);
    return b ? &b->Image : nullptr;
}

} // namespace

// Drawing code gets its painter here, with transform and clip in place, or nullptr when there is
// nothing to draw on. The DC's own painter is kept between calls, and its setup is repeated only
// when PainterDirty is set. The pointer must not be kept past a ReleasePainter.
QPainter* Prepare(Dc& D)
{
    QPainter* p = D.External;
    if (!p) {
        if (!D.Own) {
            QImage* image = OwnTarget(D);
            if (!image || image->isNull())
                return nullptr;
            D.Own = std::make_unique<QPainter>(image);
            D.PainterDirty = true;
        }
        p = D.Own.get();
    }
    // A caller's painter may have been ended by its owner since the DC was made.
    if (!p->isActive())
        return nullptr;
    // A caller's painter may have been used directly since the last call.
    if (D.PainterDirty || D.External) {
        // The order matters: Qt reads a clip region in the transform in force when it is set. Both
        // regions are in the DC's device space, so they go in under the base transform, before the
        // logical one is added.
        p->setTransform(D.BaseTransform);
        if (D.BaseClip)
            p->setClipRegion(*D.BaseClip);
        else
            p->setClipping(false);
        // Intersecting lets the DC's own clip narrow the outer one but not reach beyond it.
        if (D.State.Clip)
            p->setClipRegion(*D.State.Clip, D.BaseClip ? Qt::IntersectClip : Qt::ReplaceClip);
        // The true argument combines instead of replacing: points go through the logical transform
        // first, then the base one.
        p->setTransform(D.LogicalToDevice(), true);
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setRenderHint(QPainter::TextAntialiasing, false);
        D.PainterDirty = false;
    }
    // Reset on every call, even when the setup above is skipped, so a mode or opacity set for one
    // drawing call does not leak into the next.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setOpacity(1.0);
    return p;
}

// Finds the image behind the DC for direct pixel access, along with the shift from device space to
// image pixels and the clip in image pixels. A default Surface, whose Image is null, means the
// pixels cannot be reached.
Surface PixelSurface(Dc& D)
{
    Surface s;
    QTransform toImage;
    if (D.External) {
        QPaintDevice* device = D.External->device();
        if (device && device->devType() == QInternal::Image) {
            s.Image = static_cast<QImage*>(device);
            toImage = D.BaseTransform;
        } else if (QPaintEngine* engine = D.External->paintEngine();
                   engine && engine->paintDevice() &&
                   engine->paintDevice()->devType() == QInternal::Image) {
            s.Image = static_cast<QImage*>(engine->paintDevice());
            // Painting may be redirected into another image at an offset. Multiplying by the
            // inverse world transform cancels whatever the painter has set now and leaves base
            // plus redirection: base 30, current 45 and redirection 100 give 30 + 145 - 45 = 130.
            toImage = D.BaseTransform * D.External->deviceTransform() *
                      D.External->worldTransform().inverted();
        }
        // Callers get a single offset, which cannot express scaling or rotation, so anything
        // beyond a shift is refused.
        if (!s.Image || toImage.type() > QTransform::TxTranslate)
            return Surface();
    } else {
        // The DC's own painter has to finish before the image's pixels are touched directly.
        ReleasePainter(D);
        s.Image = OwnTarget(D);
        if (!s.Image || s.Image->isNull())
            return Surface();
    }
    s.DeviceToImage = QPoint(qRound(toImage.dx()), qRound(toImage.dy()));
    // Starting from the image's rectangle means code that stays within Clip also stays within the
    // image.
    QRegion clip(s.Image->rect());
    if (D.BaseClip)
        clip &= D.BaseClip->translated(s.DeviceToImage);
    if (D.State.Clip)
        clip &= D.State.Clip->translated(s.DeviceToImage);
    s.Clip = clip;
    return s;
}

} // namespace gdi

using namespace gdi;

namespace {

// The stock objects, created on first use and never freed.
HGDIOBJ Stock(int Index);

// The Stock flag makes DeleteObject report success without freeing the object.
HGDIOBJ MakeStock(std::unique_ptr<Object> Item)
{
    Item->Stock = true;
    return Add(std::move(Item));
}

HGDIOBJ NewStock(int Index)
{
    switch (Index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH: {
        static const COLORREF colors[] = {RGB(255, 255, 255), RGB(192, 192, 192),
                                          RGB(128, 128, 128), RGB(64, 64, 64),
                                          RGB(0, 0, 0),       0};
        auto b = std::make_unique<Brush>();
        b->Log.lbStyle = Index == NULL_BRUSH ? BS_NULL : BS_SOLID;
        // The brush constants run from 0 to 5 and index the array directly, so its order must
        // match theirs.
        b->Log.lbColor = colors[Index];
        return MakeStock(std::move(b));
    }
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN: {
        auto p = std::make_unique<Pen>();
        p->Log.lopnStyle = Index == NULL_PEN ? PS_NULL : PS_SOLID;
        p->Log.lopnColor = Index == WHITE_PEN ? RGB(255, 255, 255) : 0;
        p->Log.lopnWidth = TPoint(1, 0);
        return MakeStock(std::move(p));
    }
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: {
        LOGFONT lf;
        lf.lfHeight = -11;
        lf.lfFaceName = QStringLiteral("MS Sans Serif");
        lf.lfWeight = Index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
        HGDIOBJ h = CreateFontIndirect(&lf);
        // Fonts with equal descriptions share one handle, so the mark also covers a font a caller
        // creates with this same description: deleting it frees nothing.
        FindFont(h)->Stock = true;
        return h;
    }
    default:
        return nullptr;
    }
}

// Each index is built once, so repeated requests return the same handle and can be compared. An
// unsupported index gives nullptr and is not remembered.
HGDIOBJ Stock(int Index)
{
    static std::unordered_map<int, HGDIOBJ> made;
    auto it = made.find(Index);
    if (it != made.end())
        return it->second;
    HGDIOBJ h = NewStock(Index);
    if (h)
        made.emplace(Index, h);
    return h;
}

// All memory DCs share this one bitmap. Being stock, it is exempt from the rule of one DC per
// bitmap, and its depth of 1 makes a fresh memory DC monochrome.
HBITMAP DefaultBitmap()
{
    static HBITMAP b = [] {
        HBITMAP h = CreateBitmap(1, 1, 1, 1, nullptr);
        FindBitmap(h)->Stock = true;
        return h;
    }();
    return b;
}

// The DC is not in the table yet: the caller sets its drawing target and then passes it to Add for
// a handle.
std::unique_ptr<Dc> NewDc()
{
    auto d = std::make_unique<Dc>();
    d->State.PenHandle = static_cast<HPEN>(Stock(BLACK_PEN));
    d->State.BrushHandle = static_cast<HBRUSH>(Stock(WHITE_BRUSH));
    d->State.FontHandle = static_cast<HFONT>(Stock(SYSTEM_FONT));
    return d;
}

} // namespace

namespace gdi {

// A pen deleted while selected leaves a stale handle in the state, and the lookup then falls back
// to the pen a new DC starts with. The reference lasts only as long as the pen itself.
const Pen& CurrentPen(const Dc& D)
{
    const Pen* p = FindPen(D.State.PenHandle);
    return p ? *p : *FindPen(Stock(BLACK_PEN));
}

const Brush& CurrentBrush(const Dc& D)
{
    const Brush* b = FindBrush(D.State.BrushHandle);
    return b ? *b : *FindBrush(Stock(WHITE_BRUSH));
}

const Font& CurrentFont(const Dc& D)
{
    const Font* f = FindFont(D.State.FontHandle);
    return f ? *f : *FindFont(Stock(SYSTEM_FONT));
}

// The device of a DC that has a resolution of its own: a printer page or a recording of one.
// Windows and bitmaps keep the screen's fixed resolution.
static const QPaintDevice* FinerDevice(const Dc& D)
{
    const QPaintDevice* device = D.External ? D.External->device() : nullptr;
    // A DC without an external device is treated as an image and so keeps the screen's resolution.
    const int kind = device ? device->devType() : QInternal::Image;
    if (kind == QInternal::Widget || kind == QInternal::Image || kind == QInternal::Pixmap)
        return nullptr;
    return device;
}

int DeviceResolution(const Dc& D)
{
    const QPaintDevice* device = FinerDevice(D);
    return device ? device->logicalDpiY() : ScreenPixelsPerInch;
}

} // namespace gdi

// ---- device contexts ----------------------------------------------------------------------------

HDC CreatePainterDC(QPainter* Painter)
{
    if (!Painter || !Painter->isActive())
        return nullptr;
    auto d = NewDc();
    d->External = Painter;
    d->BaseTransform = Painter->transform();
    // An unset BaseClip means no outer limit, which differs from an empty region that would hide
    // everything.
    if (Painter->hasClipping())
        d->BaseClip = Painter->clipRegion();
    return static_cast<HDC>(Add(std::move(d)));
}

HDC CreateImageDC(QImage* Image)
{
    if (!Image || Image->isNull())
        return nullptr;
    auto d = NewDc();
    d->Target = Image;
    return static_cast<HDC>(Add(std::move(d)));
}

// The argument has no influence: the new DC is the same whichever DC is passed.
HDC CreateCompatibleDC(HDC Dc)
{
    (void)Dc;
    auto d = NewDc();
    d->BitmapHandle = DefaultBitmap();
    return static_cast<HDC>(Add(std::move(d)));
}

HDC CreateWidgetCaptureDC(QWidget* Widget)
{
    if (!Widget)
        return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP shot = CreateBitmapFromImage(Widget->grab().toImage());
    SelectObject(dc, shot);
    // The DC owns the snapshot, so DeleteDC frees it even if the caller has selected another
    // bitmap meanwhile.
    FindDc(dc)->Owned.push_back(shot);
    return dc;
}

BOOL DeleteDC(HDC Handle)
{
    Dc* d = FindDc(Handle);
    if (!d)
        return FALSE;
    // Copied because Remove destroys the DC together with its list. The DC goes first: its
    // destructor releases the selected bitmap, so DeleteObject finds no DC left to repair.
    const std::vector<HGDIOBJ> owned = d->Owned;
    Remove(Handle);
    for (HGDIOBJ h : owned)
        DeleteObject(h);
    return TRUE;
}

// Returns the new level, counted from 1, which leaves 0 for failure. Only State is saved; the
// selected bitmap lies outside it, so RestoreDC does not bring it back.
int SaveDC(HDC Handle)
{
    Dc* d = FindDc(Handle);
    if (!d)
        return 0;
    d->Saved.push_back(d->State);
    return int(d->Saved.size());
}

BOOL RestoreDC(HDC Handle, int Level)
{
    Dc* d = FindDc(Handle);
    if (!d)
        return FALSE;
    const int count = int(d->Saved.size());
    // With three saved levels, -1 gives 3 (the latest) and -3 gives 1, while -4 and 0 both give 0
    // and are refused below.
    const int target = Level < 0 ? count + Level + 1 : Level;
    if (target < 1 || target > count)
        return FALSE;
    d->State = d->Saved[size_t(target - 1)];
    // The restored level is dropped along with those above it: restoring level 2 of 3 leaves one.
    d->Saved.resize(size_t(target - 1));
    // The restored clip, origins or map mode may differ from what the painter holds.
    d->PainterDirty = true;
    return TRUE;
}

int GetDeviceCaps(HDC Handle, int Index)
{
    Dc* d = FindDc(Handle);
    if (!d)
        return 0;
    switch (Index) {
    case LOGPIXELSX:
    case LOGPIXELSY: {
        const QPaintDevice* device = FinerDevice(*d);
        if (!device)
            return ScreenPixelsPerInch;
        return Index == LOGPIXELSX ? device->logicalDpiX() : device->logicalDpiY();
    }
    case BITSPIXEL:
        return IsMonochrome(*d) ? 1 : 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        // In GDI, -1 stands for a device with more colours than a palette count can express.
        return IsMonochrome(*d) ? 2 : -1;
    case SIZEPALETTE:
        return 0;
    case HORZRES:
    case VERTRES: {
        QPaintDevice* device = d->External ? d->External->device() : nullptr;
        QImage* image =
            d->Target
                ? d->Target
                : (FindBitmap(d->BitmapHandle) ? &FindBitmap(d->BitmapHandle)->Image : nullptr);
        const QSize size = device  ? QSize(device->width(), device->height())
                           : image ? image->size()
                                   : QSize();
        return Index == HORZRES ? size.width() : size.height();
    }
    default:
        return 0;
    }
}

COLORREF GetNearestColor(HDC Handle, COLORREF Color)
{
    Dc* d = FindDc(Handle);
    return d ? FromQRgb(DeviceColor(*d, Color).rgb()) : CLR_INVALID;
}

// ---- objects ------------------------------------------------------------------------------------

HGDIOBJ GetStockObject(int Index)
{
    return Stock(Index);
}

namespace {

HGDIOBJ SelectBitmap(Dc& D, HDC DcHandle, HGDIOBJ Handle, gdi::Bitmap& B)
{
    // A bitmap held by another DC is refused; selecting it again into the same DC is allowed.
    if (!D.IsMemory() || (B.SelectedIn && B.SelectedIn != DcHandle))
        return nullptr;
    HGDIOBJ old = D.BitmapHandle;
    // The open painter still draws into the old image, so it must end before the handle changes.
    ReleasePainter(D);
    if (gdi::Bitmap* previous = FindBitmap(old))
        previous->SelectedIn = nullptr;
    D.BitmapHandle = static_cast<HBITMAP>(Handle);
    // Set after the previous bitmap is released, so reselecting the same bitmap leaves it marked.
    // Stock bitmaps stay unmarked because many DCs may hold them at once.
    if (!B.Stock)
        B.SelectedIn = DcHandle;
    return old;
}

// The painter need not be marked dirty here: pens, brushes and fonts are not part of what Prepare
// sets up.
template <class Slot> HGDIOBJ Swap(Slot& Current, HGDIOBJ Handle)
{
    HGDIOBJ old = Current;
    Current = static_cast<Slot>(Handle);
    return old;
}

} // namespace

HGDIOBJ SelectObject(HDC DcHandle, HGDIOBJ Handle)
{
    Dc* d = FindDc(DcHandle);
    if (!d)
        return nullptr;
    if (FindPen(Handle))
        return Swap(d->State.PenHandle, Handle);
    if (FindBrush(Handle))
        return Swap(d->State.BrushHandle, Handle);
    if (FindFont(Handle))
        return Swap(d->State.FontHandle, Handle);
    if (gdi::Bitmap* b = FindBitmap(Handle))
        return SelectBitmap(*d, DcHandle, Handle, *b);
    // For a region the result is the number from SelectClipRgn in the form of a handle, not the
    // previous object, so it must not be selected back later.
    if (FindRegion(Handle))
        return reinterpret_cast<HGDIOBJ>(
            intptr_t(SelectClipRgn(DcHandle, static_cast<HRGN>(Handle))));
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ Handle)
{
    Object* o = nullptr;
    // DCs are left out of this list, so passing one fails; they are freed with DeleteDC.
    for (Kind k : {Kind::Pen, Kind::Brush, Kind::Font, Kind::Bitmap, Kind::Region})
        if ((o = Find(Handle, k)))
            break;
    if (!o)
        return FALSE;
    // Checked before the font count, so deleting a stock font does not lower it.
    if (o->Stock)
        return TRUE;
    // A shared font survives until its last user: a count of 2 drops to 1 and the font stays, and
    // the next call frees it.
    if (auto* f = dynamic_cast<gdi::Font*>(o); f && --f->References > 0)
        return TRUE;
    if (auto* b = dynamic_cast<gdi::Bitmap*>(o); b && b->SelectedIn) {
        // The DC keeps drawing into its default bitmap rather than into freed pixels.
        if (Dc* d = FindDc(b->SelectedIn)) {
            // The painter must end while the image it draws into still exists; Remove frees that
            // image below.
            ReleasePainter(*d);
            d->BitmapHandle = DefaultBitmap();
        }
    }
    return Remove(Handle) ? TRUE : FALSE;
}

HGDIOBJ GetCurrentObject(HDC Handle, UINT Kind)
{
    Dc* d = FindDc(Handle);
    if (!d)
        return nullptr;
    switch (Kind) {
    case OBJ_PEN:
        return d->State.PenHandle;
    case OBJ_BRUSH:
        return d->State.BrushHandle;
    case OBJ_FONT:
        return d->State.FontHandle;
    case OBJ_BITMAP:
        return d->BitmapHandle;
    default:
        return nullptr;
    }
}

UINT GetObjectType(HGDIOBJ Handle)
{
    if (FindPen(Handle))
        return OBJ_PEN;
    if (FindBrush(Handle))
        return OBJ_BRUSH;
    if (FindFont(Handle))
        return OBJ_FONT;
    if (FindBitmap(Handle))
        return OBJ_BITMAP;
    if (FindRegion(Handle))
        return OBJ_REGION;
    if (Dc* d = FindDc(Handle))
        return d->IsMemory() ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

// ---- state --------------------------------------------------------------------------------------

namespace {

// Value and Failure must have the same type for T to be deduced. The painter is not marked dirty,
// so use this only for fields that Prepare does not pass to it.
template <class T, class Member> T Exchange(HDC Handle, Member Field, T Value, T Failure)
{
    Dc* d = FindDc(Handle);
    if (!d)
        return Failure;
    T old = d->State.*Field;
    d->State.*Field = Value;
    return old;
}

template <class T, class Member> T Read(HDC Handle, Member Field, T Failure)
{
    Dc* d = FindDc(Handle);
    return d ? d->State.*Field : Failure;
}

BOOL SetPoint(HDC Handle, TPoint DcState::*Field, TPoint Value, TPoint* Old)
{
    Dc* d = FindDc(Handle);
    if (!d)
        return FALSE;
    if (Old)
        *Old = d->State.*Field;
    d->State.*Field = Value;
    // Only the two origins enter the transform; the brush origin and the current position leave
    // the painter's setup valid.
    if (Field == &DcState::ViewportOrg || Field == &DcState::WindowOrg)
        d->PainterDirty = true;
    return TRUE;
}

// Value is required here, whereas Old in SetPoint may be null.
BOOL GetPoint(HDC Handle, TPoint DcState::*Field, TPoint* Value)
{
    Dc* d = FindDc(Handle);
    if (!d || !Value)
        return FALSE;
    *Value = d->State.*Field;
    return TRUE;
}

} // namespace

COLORREF SetTextColor(HDC Dc, COLORREF Color)
{
    // The mask keeps the three colour channels, so a stored colour can never equal CLR_INVALID and
    // the failure value stays distinct. CLR_DEFAULT (0xFF000000) is stored as black.
    return Exchange(Dc, &DcState::TextColor, Color & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC Dc)
{
    return Read(Dc, &DcState::TextColor, CLR_INVALID);
}
COLORREF SetBkColor(HDC Dc, COLORREF Color)
{
    return Exchange(Dc, &DcState::BkColor, Color & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetBkColor(HDC Dc)
{
    return Read(Dc, &DcState::BkColor, CLR_INVALID);
}
int SetBkMode(HDC Dc, int Mode)
{
    // Both valid modes are above 0, so 0 can report an unknown mode as well as a bad handle.
    return Mode == TRANSPARENT || Mode == OPAQUE ? Exchange(Dc, &DcState::BkMode, Mode, 0) : 0;
}
int SetROP2(HDC Dc, int Mode)
{
    return Mode >= R2_BLACK && Mode <= R2_WHITE ? Exchange(Dc, &DcState::Rop2, Mode, 0) : 0;
}
UINT SetTextAlign(HDC Dc, UINT Align)
{
    // Failure is all ones because 0 is a valid alignment (left and top).
    return Exchange(Dc, &DcState::TextAlign, Align, UINT(0xFFFFFFFF));
}
UINT GetTextAlign(HDC Dc)
{
    return Read(Dc, &DcState::TextAlign, UINT(0xFFFFFFFF));
}

BOOL SetViewportOrgEx(HDC Dc, int X, int Y, TPoint* Old)
{
    return SetPoint(Dc, &DcState::ViewportOrg, TPoint(X, Y), Old);
}
BOOL GetViewportOrgEx(HDC Dc, TPoint* Org)
{
    return GetPoint(Dc, &DcState::ViewportOrg, Org);
}
BOOL OffsetViewportOrgEx(HDC Dc, int Dx, int Dy, TPoint* Old)
{
    TPoint org;
    // A bad handle stops at the read, before anything is written. An origin of (10, 20) moved by
    // (5, -5) becomes (15, 15), and Old receives (10, 20).
    return GetViewportOrgEx(Dc, &org) && SetViewportOrgEx(Dc, org.x + Dx, org.y + Dy, Old);
}
BOOL SetWindowOrgEx(HDC Dc, int X, int Y, TPoint* Old)
{
    return SetPoint(Dc, &DcState::WindowOrg, TPoint(X, Y), Old);
}
int SetMapMode(HDC Handle, int Mode)
{
    Dc* d = FindDc(Handle);
    if (!d || (Mode != MM_TEXT && Mode != MM_ISOTROPIC && Mode != MM_ANISOTROPIC))
        return 0;
    const int old = d->State.MapMode;
    // The extents are kept through a change of mode; MM_TEXT merely ignores them, and they apply
    // again once a scaling mode returns.
    d->State.MapMode = Mode;
    d->PainterDirty = true;
    return old;
}
int GetMapMode(HDC Handle)
{
    Dc* d = FindDc(Handle);
    return d ? d->State.MapMode : 0;
}

namespace {

// Select a scaling mode with SetMapMode before setting extents, since in MM_TEXT they are
// discarded. Old is filled in either case. Negative extents are accepted and flip the axis.
BOOL SetExtent(HDC Handle, TSize DcState::*Field, int X, int Y, TSize* Old)
{
    Dc* d = FindDc(Handle);
    if (!d || X == 0 || Y == 0)
        return FALSE;
    if (Old)
        *Old = d->State.*Field;
    // The fixed mode has fixed extents: the call succeeds and changes nothing.
    if (d->State.MapMode == MM_TEXT)
        return TRUE;
    d->State.*Field = TSize(X, Y);
    d->PainterDirty = true;
    return TRUE;
}

} // namespace

BOOL SetWindowExtEx(HDC Dc, int X, int Y, TSize* Old)
{
    return SetExtent(Dc, &DcState::WindowExt, X, Y, Old);
}
// Only the ratio to the window extent counts: 200 here against a window extent of 100 makes one
// logical unit two device pixels in the anisotropic mode.
BOOL SetViewportExtEx(HDC Dc, int X, int Y, TSize* Old)
{
    return SetExtent(Dc, &DcState::ViewportExt, X, Y, Old);
}
BOOL SetBrushOrgEx(HDC Dc, int X, int Y, TPoint* Old)
{
    return SetPoint(Dc, &DcState::BrushOrg, TPoint(X, Y), Old);
}
BOOL MoveToEx(HDC Dc, int X, int Y, TPoint* Old)
{
    return SetPoint(Dc, &DcState::Position, TPoint(X, Y), Old);
}
BOOL GetCurrentPositionEx(HDC Dc, TPoint* Pos)
{
    return GetPoint(Dc, &DcState::Position, Pos);
}
