#pragma once
// The texts of a recorded page as the printer gets them: each line of text with the extent its
// font gives it and the clip it is drawn under, both in the page's device pixels. A text that
// reaches outside its clip is cut on paper.
#include "grid/print/printer_preview.h"
#include "platform/winapi/gdi.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <optional>
#include <vector>

struct TPrintedText {
    QString Text;
    QRectF Extent;
    std::optional<QRectF> Clip;

    // How far the text reaches past its clip on the left or the right, in device pixels.
    double Overflow() const
    {
        if (!Clip)
            return 0;
        return std::max({0.0, Clip->left() - Extent.left(), Extent.right() - Clip->right()});
    }
};

class TPrintedTextsDevice : public QPaintDevice {
public:
    explicit TPrintedTextsDevice(QSize Size) : FSize(Size), FEngine(*this) {}
    QPaintEngine* paintEngine() const override { return &FEngine; }
    std::vector<TPrintedText> Texts;

protected:
    // Nothing is rasterised here: a page of its size at 600 dpi.
    int metric(PaintDeviceMetric Metric) const override
    {
        constexpr int resolution = 600;
        if (Metric == PdmWidth || Metric == PdmHeight)
            return Metric == PdmWidth ? FSize.width() : FSize.height();
        if (Metric == PdmWidthMM || Metric == PdmHeightMM)
            return qRound((Metric == PdmWidthMM ? FSize.width() : FSize.height()) * 25.4 /
                          resolution);
        const bool dots = Metric == PdmDpiX || Metric == PdmDpiY || Metric == PdmPhysicalDpiX ||
                          Metric == PdmPhysicalDpiY;
        if (dots || Metric == PdmDepth || Metric == PdmNumColors)
            return dots ? resolution : 32;
        return Metric == PdmDevicePixelRatioScaled ? int(devicePixelRatioFScale()) : 1;
    }

private:
    // Keeps the texts; everything else is ignored. With every feature claimed, the painter hands
    // the text over untransformed, and its own transform and clip say where it lands.
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TPrintedTextsDevice& Device) : QPaintEngine(AllFeatures), FDevice(Device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        Type type() const override { return User; }
        void drawTextItem(const QPointF& Origin, const QTextItem& Item) override
        {
            const QTransform transform = painter()->transform();
            const QRectF extent(Origin.x(), Origin.y() - Item.ascent(), Item.width(),
                                Item.ascent() + Item.descent());
            TPrintedText text{Item.text(), transform.mapRect(extent), std::nullopt};
            if (painter()->hasClipping())
                text.Clip = transform.mapRect(painter()->clipBoundingRect());
            FDevice.Texts.push_back(text);
        }

    private:
        TPrintedTextsDevice& FDevice;
    };

    QSize FSize;
    mutable Engine FEngine;
};

// The texts of recorded page Page of Preview, at the page's own resolution.
inline std::vector<TPrintedText> PrintedTexts(TPrinterPreview* Preview, int Page)
{
    const TRect page(0, 0, Preview->GetPageWidth(), Preview->GetPageHeight());
    TPrintedTextsDevice device(QSize(page.Width(), page.Height()));
    QPainter painter(&device);
    HDC dc = CreatePainterDC(&painter);
    Preview->DrawPage(dc, Page, page);
    DeleteDC(dc);
    painter.end();
    return std::move(device.Texts);
}
