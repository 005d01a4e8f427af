#include "platform/winapi/display_list.h"

#include "platform/winapi/detail/gdi_objects.h"

#include <QPaintEngine>
#include <QPixmap>
#include <climits>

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
    // A page is kept for long once recorded: the room the growing list left spare goes back.
    bool end() override
    {
        FList.FCommands.shrink_to_fit();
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
            Add([pen = State.pen()](PlayContext& c) { c.Painter.setPen(pen); });
        if ((dirty & DirtyBrush) && Changed(FLast.Brush, State.brush()))
            Add([brush = State.brush()](PlayContext& c) { c.Painter.setBrush(brush); });
        if ((dirty & DirtyBrushOrigin) && Changed(FLast.BrushOrigin, State.brushOrigin()))
            Add([o = State.brushOrigin()](PlayContext& c) { c.Painter.setBrushOrigin(o); });
        if ((dirty & DirtyBackground) && Changed(FLast.Background, State.backgroundBrush()))
            Add([b = State.backgroundBrush()](PlayContext& c) { c.Painter.setBackground(b); });
        if ((dirty & DirtyBackgroundMode) && Changed(FLast.BackgroundMode, State.backgroundMode()))
            Add([m = State.backgroundMode()](PlayContext& c) { c.Painter.setBackgroundMode(m); });
        if ((dirty & DirtyHints) && Changed(FLast.Hints, State.renderHints()))
            Add([h = State.renderHints()](PlayContext& c) {
                c.Painter.setRenderHints(QPainter::RenderHints::fromInt(~0), false);
                c.Painter.setRenderHints(h, true);
            });
        if ((dirty & DirtyCompositionMode) && Changed(FLast.Composition, State.compositionMode()))
            Add([m = State.compositionMode()](PlayContext& c) { c.Painter.setCompositionMode(m); });
        if ((dirty & DirtyOpacity) && Changed(FLast.Opacity, State.opacity()))
            Add([o = State.opacity()](PlayContext& c) { c.Painter.setOpacity(o); });
        UpdateClip(State, dirty);
    }

    void drawRects(const QRectF* Rects, int Count) override
    {
        Add([r = std::vector<QRectF>(Rects, Rects + Count)](PlayContext& c) {
            c.Painter.drawRects(r.data(), int(r.size()));
        });
    }
    void drawLines(const QLineF* Lines, int Count) override
    {
        Add([l = std::vector<QLineF>(Lines, Lines + Count)](PlayContext& c) {
            c.Painter.drawLines(l.data(), int(l.size()));
        });
    }
    void drawPoints(const QPointF* Points, int Count) override
    {
        Add([p = std::vector<QPointF>(Points, Points + Count)](PlayContext& c) {
            c.Painter.drawPoints(p.data(), int(p.size()));
        });
    }
    void drawEllipse(const QRectF& Rect) override
    {
        Add([Rect](PlayContext& c) { c.Painter.drawEllipse(Rect); });
    }
    void drawPath(const QPainterPath& Path) override
    {
        Add([Path](PlayContext& c) { c.Painter.drawPath(Path); });
    }
    void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode Mode) override
    {
        Add([p = QPolygonF(QList<QPointF>(Points, Points + Count)), Mode](PlayContext& c) {
            if (Mode == PolylineMode)
                c.Painter.drawPolyline(p);
            else
                c.Painter.drawPolygon(p, Mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        });
    }
    void drawPixmap(const QRectF& Rect, const QPixmap& Pixmap, const QRectF& Source) override
    {
        Add([Rect, Pixmap, Source](PlayContext& c) { c.Painter.drawPixmap(Rect, Pixmap, Source); });
    }
    void drawTiledPixmap(const QRectF& Rect, const QPixmap& Pixmap, const QPointF& Offset) override
    {
        Add([Rect, Pixmap, Offset](PlayContext& c) {
            c.Painter.drawTiledPixmap(Rect, Pixmap, Offset);
        });
    }
    void drawImage(const QRectF& Rect, const QImage& Image, const QRectF& Source,
                   Qt::ImageConversionFlags Flags) override
    {
        Add([Rect, Image, Source, Flags](PlayContext& c) {
            c.Painter.drawImage(Rect, Image, Source, Flags);
        });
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
        Add([Origin, text = Item.text(), font](PlayContext& c) {
            c.Painter.setFont(font);
            c.Painter.drawText(Origin, text);
        });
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

    void Add(Command C) { FList.FCommands.push_back(std::move(C)); }

    static void ApplyTransform(PlayContext& C, const QTransform& T)
    {
        C.Transform = T;
        C.Painter.setTransform(T * C.DeviceMap);
    }

    // Text and cells are placed by moving the origin, so most transforms are plain moves, kept
    // as an offset alone.
    void RecordTransform(const QTransform& T)
    {
        if (!Changed(FLast.Transform, T))
            return;
        if (T.type() <= QTransform::TxTranslate)
            Add([o = QPointF(T.dx(), T.dy())](PlayContext& c) {
                ApplyTransform(c, QTransform::fromTranslate(o.x(), o.y()));
            });
        else
            Add([T](PlayContext& c) { ApplyTransform(c, T); });
    }

    void UpdateClip(const QPaintEngineState& State, DirtyFlags Dirty)
    {
        if (Dirty & DirtyClipEnabled)
            FClipEnabled = State.isClipEnabled();
        // The painter hands a clip over as soon as it is set, so the transform in the state is
        // the one it was given under.
        if (Dirty & DirtyClipRegion) {
            QPainterPath path;
            path.addRegion(State.clipRegion());
            Combine(State.transform().map(path), State.clipOperation());
        }
        if (Dirty & DirtyClipPath)
            Combine(State.transform().map(State.clipPath()), State.clipOperation());
        if (!(Dirty & (DirtyClipEnabled | DirtyClipRegion | DirtyClipPath)))
            return;
        Add([clip = FClipEnabled ? FClip : std::nullopt](PlayContext& c) {
            c.Painter.setTransform(c.Base);
            if (c.OuterClip)
                c.Painter.setClipPath(*c.OuterClip);
            else
                c.Painter.setClipping(false);
            if (clip) {
                c.Painter.setTransform(c.DeviceMap);
                c.Painter.setClipPath(*clip, c.OuterClip ? Qt::IntersectClip : Qt::ReplaceClip);
            }
            c.Painter.setTransform(c.Transform * c.DeviceMap);
        });
    }

    void Combine(const QPainterPath& Path, Qt::ClipOperation Operation)
    {
        if (Operation == Qt::NoClip)
            FClip.reset();
        else if (Operation == Qt::IntersectClip && FClip)
            FClip = FClip->intersected(Path);
        else
            FClip = Path;
    }

    TDisplayList& FList;
    std::optional<QPainterPath> FClip; // recorded device coordinates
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
    for (const Command& command : FCommands)
        command(c);
    Painter.restore();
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
