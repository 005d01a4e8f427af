#pragma once
// A display list: drawing done through a QPainter on it is kept as commands, to be replayed
// later onto any painter at any scale (a print preview shows pages at a zoom, prints them again,
// and a measuring pass draws without touching the printer). It stands for a device of a given
// size and resolution, which is what a painter, and so a DC, on it reports.
// Painting reads no pixels back from it: raster operations that combine with the destination
// behave as on a printer. A page of a long print holds thousands of commands and a preview keeps
// every page: the commands are packed as codes with their plain operands, and the pens, brushes,
// fonts and transforms they use are kept once each and referred to by index.
#include "platform/winapi/gdi.h"

#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TDisplayList : public QPaintDevice {
public:
    TDisplayList(QSize Size, int PixelsPerInchX, int PixelsPerInchY);
    TDisplayList(const TDisplayList&) = delete;
    TDisplayList& operator=(const TDisplayList&) = delete;
    ~TDisplayList() override;

    QSize Size() const { return FSize; }
    int PixelsPerInchX() const { return FPixelsPerInchX; }
    int PixelsPerInchY() const { return FPixelsPerInchY; }
    bool IsEmpty() const { return FCode.empty(); }

    QPaintEngine* paintEngine() const override;

    // Draws the recording through Painter, Map taking the recorded device's coordinates to the
    // painter's current ones; the painter's clip stays in force and its state is kept.
    void Play(QPainter& Painter, const QTransform& Map) const;

protected:
    int metric(PaintDeviceMetric Metric) const override;

private:
    // The painter at play time, and how the recorded device space lands on it.
    struct PlayContext {
        QPainter& Painter;
        QTransform Base;                       // the painter's transform at play start
        QTransform DeviceMap;                  // recorded device -> painter device
        std::optional<QPainterPath> OuterClip; // the painter's clip at play start, under Base
        QTransform Transform;                  // the recording's transform now
    };
    class Engine;
    friend class Engine;
    class Reader;
    void PlayCommand(Reader& Code, PlayContext& C) const;
    static void ApplyTransform(PlayContext& C, const QTransform& T);
    // Clip (in the recorded device's coordinates; none: no clip of the recording's) within the
    // player's own clip.
    static void ApplyClip(PlayContext& C, const QPainterPath* Clip);

    QSize FSize;
    int FPixelsPerInchX;
    int FPixelsPerInchY;
    // The commands: each a code and its plain operands, one after another.
    std::vector<char> FCode;
    // What the commands refer to by index.
    std::vector<QPen> FPens;
    std::vector<QBrush> FBrushes;
    std::vector<QFont> FFonts;
    std::vector<QTransform> FTransforms;
    std::vector<QPainterPath> FPaths;
    std::vector<QPixmap> FPixmaps;
    std::vector<QImage> FImages;
    // The texts drawn, one after another.
    QString FTexts;
    std::unique_ptr<Engine> FEngine;
};

// Replays the whole recorded device area into Dest (logical units of Dc), scaled to fit, under
// the DC's origin and clip. FALSE when the DC cannot draw or the list has no area.
BOOL PlayDisplayList(HDC Dc, const TDisplayList& List, const TRect& Dest);
