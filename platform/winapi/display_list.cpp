#include "platform/winapi/display_list.h"

#include "platform/winapi/detail/gdi_objects.h"

#include <QPaintEngine>
#include <climits>
#include <cstring>
#include <type_traits>

namespace {

// The commands of a recording, each followed by its operands.
enum class Op : char {
    Pen,            // pen index
    Brush,          // brush index
    BrushOrigin,    // QPointF
    Background,     // brush index
    BackgroundMode, // int
    Hints,          // int
    Composition,    // int
    Opacity,        // qreal
    Rects,          // int count, QRectF...
    Lines,          // int count, QLineF...
    Points,         // int count, QPointF...
    Ellipse,        // QRectF
    Path,           // path index
    Polygon,        // int mode, int count, QPointF...
    Pixmap,         // QRectF, pixmap index, QRectF source
    TiledPixmap,    // QRectF, pixmap index, QPointF offset
    Image,          // QRectF, image index, QRectF source, int flags
    Text,           // QPointF origin, font index, int text start, int text length
    Translate,      // QPointF: a transform that only moves
    Transform,      // transform index
    NoClip,         //
    RectClip,       // QRectF in the recorded device's coordinates
    PathClip,       // path index, in the recorded device's coordinates
};

// How far back a value is looked for before it is kept anew: painting goes back and forth
// between a few pens, fonts and transforms, cell after cell.
constexpr size_t RecentValues = 16;

template <class T> int Intern(std::vector<T>& Table, const T& Value)
{
    const size_t first = Table.size() > RecentValues ? Table.size() - RecentValues : 0;
    for (size_t i = Table.size(); i > first; --i)
        if (Table[i - 1] == Value)
            return int(i - 1);
    Table.push_back(Value);
    return int(Table.size()) - 1;
}

// A clip being recorded: a rectangle while every part of it was one, else a path.
struct TRecordedClip {
    std::optional<QRectF> Rect;
    QPainterPath Path;

    QPainterPath AsPath() const
    {
        if (!Rect)
            return Path;
        QPainterPath path;
        path.addRect(*Rect);
        return path;
    }
};

} // namespace

// Reads the operands of a recording in the order they were written.
class TDisplayList::Reader {
public:
    explicit Reader(const std::vector<char>& Code) : FCode(Code) {}
    bool AtEnd() const { return FAt >= FCode.size(); }
    template <class T> T Get()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        std::memcpy(&value, FCode.data() + FAt, sizeof value);
        FAt += sizeof value;
        return value;
    }
    // Count values of T stored one after another.
    template <class T> std::vector<T> GetArray()
    {
        const int count = Get<int>();
        std::vector<T> values(static_cast<size_t>(count));
        std::memcpy(values.data(), FCode.data() + FAt, sizeof(T) * size_t(count));
        FAt += sizeof(T) * size_t(count);
        return values;
    }

private:
    const std::vector<char>& FCode;
    size_t FAt = 0;
};

// Records the painter's calls. The transform and the clip of the recording painter are kept in
// the recorded device's coordinates; at play time they are put under the player's map, and the
// player's own clip stays in force.
class TDisplayList::Engine : public QPaintEngine {
public:
    explicit Engine(TDisplayList& List) : QPaintEngine(AllFeatures), FList(List) {}

    bool begin(QPaintDevice*) override
    {
        FClip.reset();
        FClipEnabled = false;
        FLast = {};
        return true;
    }
    // A page is kept for long once recorded: the room the growing tables left spare goes back.
    bool end() override
    {
        FList.FCode.shrink_to_fit();
        FList.FPens.shrink_to_fit();
        FList.FBrushes.shrink_to_fit();
        FList.FFonts.shrink_to_fit();
        FList.FTransforms.shrink_to_fit();
        FList.FPaths.shrink_to_fit();
        FList.FTexts.squeeze();
        return true;
    }
    Type type() const override { return User; }

    // A painter hands over every state its save() and restore() touched, mostly unchanged; a
    // value equal to the one recorded last is in force at play time already and is not kept.
    void updateState(const QPaintEngineState& State) override
    {
        const DirtyFlags dirty = State.state();
        if (dirty & DirtyTransform)
            RecordTransform(State.transform());
        if ((dirty & DirtyPen) && Changed(FLast.Pen, State.pen()))
            Add(Op::Pen, Intern(FList.FPens, State.pen()));
        if ((dirty & DirtyBrush) && Changed(FLast.Brush, State.brush()))
            Add(Op::Brush, Intern(FList.FBrushes, State.brush()));
        if ((dirty & DirtyBrushOrigin) && Changed(FLast.BrushOrigin, State.brushOrigin()))
            Add(Op::BrushOrigin, State.brushOrigin());
        if ((dirty & DirtyBackground) && Changed(FLast.Background, State.backgroundBrush()))
            Add(Op::Background, Intern(FList.FBrushes, State.backgroundBrush()));
        if ((dirty & DirtyBackgroundMode) && Changed(FLast.BackgroundMode, State.backgroundMode()))
            Add(Op::BackgroundMode, int(State.backgroundMode()));
        if ((dirty & DirtyHints) && Changed(FLast.Hints, State.renderHints()))
            Add(Op::Hints, State.renderHints().toInt());
        if ((dirty & DirtyCompositionMode) && Changed(FLast.Composition, State.compositionMode()))
            Add(Op::Composition, int(State.compositionMode()));
        if ((dirty & DirtyOpacity) && Changed(FLast.Opacity, State.opacity()))
            Add(Op::Opacity, State.opacity());
        UpdateClip(State, dirty);
    }

    void drawRects(const QRectF* Rects, int Count) override { AddArray(Op::Rects, Rects, Count); }
    void drawLines(const QLineF* Lines, int Count) override { AddArray(Op::Lines, Lines, Count); }
    void drawPoints(const QPointF* Points, int Count) override
    {
        AddArray(Op::Points, Points, Count);
    }
    void drawEllipse(const QRectF& Rect) override { Add(Op::Ellipse, Rect); }
    void drawPath(const QPainterPath& Path) override
    {
        FList.FPaths.push_back(Path);
        Add(Op::Path, int(FList.FPaths.size()) - 1);
    }
    void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode Mode) override
    {
        Add(Op::Polygon, int(Mode));
        AddArray(std::nullopt, Points, Count);
    }
    void drawPixmap(const QRectF& Rect, const QPixmap& Pixmap, const QRectF& Source) override
    {
        Add(Op::Pixmap, Rect);
        Put(KeepPixmap(Pixmap));
        Put(Source);
    }
    void drawTiledPixmap(const QRectF& Rect, const QPixmap& Pixmap, const QPointF& Offset) override
    {
        Add(Op::TiledPixmap, Rect);
        Put(KeepPixmap(Pixmap));
        Put(Offset);
    }
    void drawImage(const QRectF& Rect, const QImage& Image, const QRectF& Source,
                   Qt::ImageConversionFlags Flags) override
    {
        FList.FImages.push_back(Image);
        Add(Op::Image, Rect);
        Put(int(FList.FImages.size()) - 1);
        Put(Source);
        Put(Flags.toInt());
    }
    void drawTextItem(const QPointF& Origin, const QTextItem& Item) override
    {
        // Text stays text (a PDF of replayed pages keeps it searchable). The painter draws the
        // decorations itself, so the font must not draw them a second time.
        QFont font = Item.font();
        font.setUnderline(false);
        font.setStrikeOut(false);
        font.setOverline(false);
        if (font.pixelSize() <= 0)
            font.setPixelSize(qRound(font.pointSizeF() * FList.FPixelsPerInchY / 72.0));
        const QString text = Item.text();
        Add(Op::Text, Origin);
        Put(Intern(FList.FFonts, font));
        Put(int(FList.FTexts.size()));
        Put(int(text.size()));
        FList.FTexts += text;
    }

private:
    // The state values recorded last; empty until the first one.
    struct LastState {
        std::optional<QTransform> Transform;
        std::optional<QPen> Pen;
        std::optional<QBrush> Brush;
        std::optional<QPointF> BrushOrigin;
        std::optional<QBrush> Background;
        std::optional<Qt::BGMode> BackgroundMode;
        std::optional<QPainter::RenderHints> Hints;
        std::optional<QPainter::CompositionMode> Composition;
        std::optional<qreal> Opacity;
    };

    template <class T> static bool Changed(std::optional<T>& Last, const T& Value)
    {
        if (Last && *Last == Value)
            return false;
        Last = Value;
        return true;
    }

    // The same picture drawn again (a glyph in every row) is kept once.
    int KeepPixmap(const QPixmap& Pixmap)
    {
        std::vector<QPixmap>& pixmaps = FList.FPixmaps;
        if (pixmaps.empty() || pixmaps.back().cacheKey() != Pixmap.cacheKey())
            pixmaps.push_back(Pixmap);
        return int(pixmaps.size()) - 1;
    }

    template <class T> void Put(const T& Value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const char* bytes = reinterpret_cast<const char*>(&Value);
        FList.FCode.insert(FList.FCode.end(), bytes, bytes + sizeof Value);
    }
    void Add(Op Code) { FList.FCode.push_back(char(Code)); }
    template <class T> void Add(Op Code, const T& Operand)
    {
        Add(Code);
        Put(Operand);
    }
    // Count values one after another, behind Code when one is given.
    template <class T> void AddArray(std::optional<Op> Code, const T* Values, int Count)
    {
        if (Code)
            Add(*Code);
        Put(Count);
        const char* bytes = reinterpret_cast<const char*>(Values);
        FList.FCode.insert(FList.FCode.end(), bytes, bytes + sizeof(T) * size_t(Count));
    }

    // Text and cells are placed by moving the origin, so most transforms are plain moves, kept
    // as an offset alone.
    void RecordTransform(const QTransform& T)
    {
        if (!Changed(FLast.Transform, T))
            return;
        if (T.type() <= QTransform::TxTranslate)
            Add(Op::Translate, QPointF(T.dx(), T.dy()));
        else
            Add(Op::Transform, Intern(FList.FTransforms, T));
    }

    void UpdateClip(const QPaintEngineState& State, DirtyFlags Dirty)
    {
        if (Dirty & DirtyClipEnabled)
            FClipEnabled = State.isClipEnabled();
        // The painter hands a clip over as soon as it is set, so the transform in the state is
        // the one it was given under.
        if (Dirty & DirtyClipRegion)
            Combine(ClipOfRegion(State.clipRegion(), State.transform()), State.clipOperation());
        if (Dirty & DirtyClipPath)
            Combine({std::nullopt, State.transform().map(State.clipPath())}, State.clipOperation());
        if (!(Dirty & (DirtyClipEnabled | DirtyClipRegion | DirtyClipPath)))
            return;
        if (!FClipEnabled || !FClip) {
            Add(Op::NoClip);
        } else if (FClip->Rect) {
            Add(Op::RectClip, *FClip->Rect);
        } else {
            FList.FPaths.push_back(FClip->Path);
            Add(Op::PathClip, int(FList.FPaths.size()) - 1);
        }
    }

    // A clip region of one rectangle under a transform that neither turns nor mirrors stays a
    // rectangle.
    static TRecordedClip ClipOfRegion(const QRegion& Region, const QTransform& T)
    {
        if (Region.rectCount() == 1 && T.type() <= QTransform::TxScale && T.m11() > 0 &&
            T.m22() > 0)
            return {T.mapRect(QRectF(Region.boundingRect())), {}};
        QPainterPath path;
        path.addRegion(Region);
        return {std::nullopt, T.map(path)};
    }

    void Combine(const TRecordedClip& Clip, Qt::ClipOperation Operation)
    {
        if (Operation == Qt::NoClip) {
            FClip.reset();
        } else if (Operation == Qt::IntersectClip && FClip) {
            if (FClip->Rect && Clip.Rect)
                FClip = TRecordedClip{FClip->Rect->intersected(*Clip.Rect), {}};
            else
                FClip = TRecordedClip{std::nullopt, FClip->AsPath().intersected(Clip.AsPath())};
        } else {
            FClip = Clip;
        }
    }

    TDisplayList& FList;
    std::optional<TRecordedClip> FClip; // recorded device coordinates
    bool FClipEnabled = false;
    LastState FLast;
};

TDisplayList::TDisplayList(QSize Size, int PixelsPerInchX, int PixelsPerInchY)
    : FSize(Size), FPixelsPerInchX(PixelsPerInchX), FPixelsPerInchY(PixelsPerInchY),
      FEngine(std::make_unique<Engine>(*this))
{
}

TDisplayList::~TDisplayList() = default;

QPaintEngine* TDisplayList::paintEngine() const
{
    return FEngine.get();
}

int TDisplayList::metric(PaintDeviceMetric Metric) const
{
    switch (Metric) {
    case PdmWidth:
        return FSize.width();
    case PdmHeight:
        return FSize.height();
    case PdmWidthMM:
        return qRound(FSize.width() * 25.4 / FPixelsPerInchX);
    case PdmHeightMM:
        return qRound(FSize.height() * 25.4 / FPixelsPerInchY);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmPhysicalDpiX:
        return FPixelsPerInchX;
    case PdmDpiY:
    case PdmPhysicalDpiY:
        return FPixelsPerInchY;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return 0;
    }
}

void TDisplayList::Play(QPainter& Painter, const QTransform& Map) const
{
    Painter.save();
    PlayContext c{Painter, Painter.transform(), Map * Painter.transform(), std::nullopt, {}};
    if (Painter.hasClipping())
        c.OuterClip = Painter.clipPath();
    // A recording starts from a fresh painter's state.
    Painter.setTransform(c.DeviceMap);
    Painter.setPen(QPen());
    Painter.setBrush(Qt::NoBrush);
    Painter.setBrushOrigin(0, 0);
    Painter.setBackground(Qt::white);
    Painter.setBackgroundMode(Qt::TransparentMode);
    Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    Painter.setOpacity(1.0);
    Reader code(FCode);
    while (!code.AtEnd())
        PlayCommand(code, c);
    Painter.restore();
}

void TDisplayList::ApplyTransform(PlayContext& C, const QTransform& T)
{
    C.Transform = T;
    C.Painter.setTransform(T * C.DeviceMap);
}

void TDisplayList::ApplyClip(PlayContext& C, const QPainterPath* Clip)
{
    C.Painter.setTransform(C.Base);
    if (C.OuterClip)
        C.Painter.setClipPath(*C.OuterClip);
    else
        C.Painter.setClipping(false);
    if (Clip) {
        C.Painter.setTransform(C.DeviceMap);
        C.Painter.setClipPath(*Clip, C.OuterClip ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    C.Painter.setTransform(C.Transform * C.DeviceMap);
}

void TDisplayList::PlayCommand(Reader& Code, PlayContext& C) const
{
    QPainter& p = C.Painter;
    switch (Code.Get<Op>()) {
    case Op::Pen:
        return p.setPen(FPens[size_t(Code.Get<int>())]);
    case Op::Brush:
        return p.setBrush(FBrushes[size_t(Code.Get<int>())]);
    case Op::BrushOrigin:
        return p.setBrushOrigin(Code.Get<QPointF>());
    case Op::Background:
        return p.setBackground(FBrushes[size_t(Code.Get<int>())]);
    case Op::BackgroundMode:
        return p.setBackgroundMode(Qt::BGMode(Code.Get<int>()));
    case Op::Hints:
        p.setRenderHints(QPainter::RenderHints::fromInt(~0), false);
        return p.setRenderHints(QPainter::RenderHints::fromInt(Code.Get<int>()), true);
    case Op::Composition:
        return p.setCompositionMode(QPainter::CompositionMode(Code.Get<int>()));
    case Op::Opacity:
        return p.setOpacity(Code.Get<qreal>());
    case Op::Rects: {
        const std::vector<QRectF> rects = Code.GetArray<QRectF>();
        return p.drawRects(rects.data(), int(rects.size()));
    }
    case Op::Lines: {
        const std::vector<QLineF> lines = Code.GetArray<QLineF>();
        return p.drawLines(lines.data(), int(lines.size()));
    }
    case Op::Points: {
        const std::vector<QPointF> points = Code.GetArray<QPointF>();
        return p.drawPoints(points.data(), int(points.size()));
    }
    case Op::Ellipse:
        return p.drawEllipse(Code.Get<QRectF>());
    case Op::Path:
        return p.drawPath(FPaths[size_t(Code.Get<int>())]);
    case Op::Polygon: {
        const auto mode = QPaintEngine::PolygonDrawMode(Code.Get<int>());
        const std::vector<QPointF> points = Code.GetArray<QPointF>();
        if (mode == QPaintEngine::PolylineMode)
            return p.drawPolyline(points.data(), int(points.size()));
        return p.drawPolygon(points.data(), int(points.size()),
                             mode == QPaintEngine::WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }
    case Op::Pixmap: {
        const QRectF rect = Code.Get<QRectF>();
        const QPixmap& pixmap = FPixmaps[size_t(Code.Get<int>())];
        return p.drawPixmap(rect, pixmap, Code.Get<QRectF>());
    }
    case Op::TiledPixmap: {
        const QRectF rect = Code.Get<QRectF>();
        const QPixmap& pixmap = FPixmaps[size_t(Code.Get<int>())];
        return p.drawTiledPixmap(rect, pixmap, Code.Get<QPointF>());
    }
    case Op::Image: {
        const QRectF rect = Code.Get<QRectF>();
        const QImage& image = FImages[size_t(Code.Get<int>())];
        const QRectF source = Code.Get<QRectF>();
        return p.drawImage(rect, image, source, Qt::ImageConversionFlags::fromInt(Code.Get<int>()));
    }
    case Op::Text: {
        const QPointF origin = Code.Get<QPointF>();
        p.setFont(FFonts[size_t(Code.Get<int>())]);
        const int from = Code.Get<int>();
        const int length = Code.Get<int>();
        return p.drawText(origin, QString::fromRawData(FTexts.constData() + from, length));
    }
    case Op::Translate: {
        const QPointF offset = Code.Get<QPointF>();
        return ApplyTransform(C, QTransform::fromTranslate(offset.x(), offset.y()));
    }
    case Op::Transform:
        return ApplyTransform(C, FTransforms[size_t(Code.Get<int>())]);
    case Op::NoClip:
        return ApplyClip(C, nullptr);
    case Op::RectClip: {
        QPainterPath clip;
        clip.addRect(Code.Get<QRectF>());
        return ApplyClip(C, &clip);
    }
    case Op::PathClip:
        return ApplyClip(C, &FPaths[size_t(Code.Get<int>())]);
    }
}

BOOL PlayDisplayList(HDC Dc, const TDisplayList& List, const TRect& Dest)
{
    gdi::Dc* d = gdi::FindDc(Dc);
    if (!d || List.Size().isEmpty() || Dest.IsEmpty())
        return FALSE;
    QPainter* painter = gdi::Prepare(*d);
    if (!painter)
        return FALSE;
    QTransform map;
    map.translate(Dest.left, Dest.top);
    map.scale(double(Dest.Width()) / List.Size().width(),
              double(Dest.Height()) / List.Size().height());
    List.Play(*painter, map);
    return TRUE;
}
