#pragma once
// A display list: drawing done through a QPainter on it is kept as commands, to be replayed
// later onto any painter at any scale (a print preview shows pages at a zoom, prints them again,
// and a measuring pass draws without touching the printer). It stands for a device of a given
// size and resolution, which is what a painter, and so a DC, on it reports.
// Painting reads no pixels back from it: raster operations that combine with the destination
// behave as on a printer.
#include "platform/winapi/gdi.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <functional>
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
    bool IsEmpty() const { return FCommands.empty(); }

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
    using Command = std::function<void(PlayContext&)>;
    class Engine;
    friend class Engine;

    QSize FSize;
    int FPixelsPerInchX;
    int FPixelsPerInchY;
    std::vector<Command> FCommands;
    std::unique_ptr<Engine> FEngine;
};

// Replays the whole recorded device area into Dest (logical units of Dc), scaled to fit, under
// the DC's origin and clip. FALSE when the DC cannot draw or the list has no area.
BOOL PlayDisplayList(HDC Dc, const TDisplayList& List, const TRect& Dest);
