/*
 * Paints the stock button pictures straight into a bitmap's image with QPainter. Each picture has
 * its own function with fixed pixel coordinates, so another GlyphSize would not scale them, and
 * some kinds share one. Stroke sets a plain outline pen, and shapes that are filled set their own
 * brush.
 */
#include "platform/forms/detail/bit_btn_glyphs.h"

#include "platform/forms/bitmap.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const int GlyphSize = 18;
const QColor Background(128, 128, 0);
const QColor Green(0, 128, 0);
const QColor Red(192, 0, 0);
const QColor Navy(0, 0, 128);

void Stroke(QPainter& Painter, const QColor& Color, int Width)
{
    Painter.setPen(QPen(Color, Width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    Painter.setBrush(Qt::NoBrush);
}

// Dx shifts the tick sideways: bkAll uses -2 and 3, which puts the points of its two ticks at x 1
// to 11 and 6 to 16.
void Check(QPainter& Painter, int Dx)
{
    Stroke(Painter, Green, 3);
    Painter.drawPolyline(QPolygon({QPoint(3 + Dx, 9), QPoint(6 + Dx, 13), QPoint(13 + Dx, 4)}));
}

void Cross(QPainter& Painter)
{
    Stroke(Painter, Red, 3);
    Painter.drawLine(4, 4, 13, 13);
    Painter.drawLine(13, 4, 4, 13);
}

void NoEntry(QPainter& Painter)
{
    Stroke(Painter, Red, 2);
    Painter.drawEllipse(3, 3, 12, 12);
    Painter.drawLine(5, 13, 13, 5);
}

void Question(QPainter& Painter)
{
    Stroke(Painter, Navy, 2);
    // Qt counts arc angles in sixteenths of a degree from three o'clock. This one starts at the
    // left, runs clockwise over the top and ends at the bottom, where the stem begins.
    Painter.drawArc(5, 2, 8, 7, 180 * 16, -270 * 16);
    Painter.drawLine(9, 9, 9, 11);
    Painter.drawPoint(9, 14);
}

void Door(QPainter& Painter)
{
    Painter.setPen(QPen(Qt::black, 1));
    Painter.setBrush(QColor(0, 128, 128));
    Painter.drawRect(4, 2, 9, 14);
    Painter.setBrush(Qt::yellow);
    Painter.drawRect(10, 8, 1, 1);
}

void Retry(QPainter& Painter)
{
    Stroke(Painter, Green, 2);
    // Three quarters of a circle, counter-clockwise from the top, which leaves the upper right
    // open for the arrow head.
    Painter.drawArc(3, 3, 12, 12, 90 * 16, 270 * 16);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Green);
    Painter.drawPolygon(QPolygon({QPoint(9, 0), QPoint(13, 3), QPoint(9, 6)}));
}

void Ignore(QPainter& Painter)
{
    Stroke(Painter, Navy, 2);
    Painter.drawLine(3, 9, 14, 9);
    Painter.drawLine(11, 6, 14, 9);
    Painter.drawLine(11, 12, 14, 9);
}

} // namespace

void DrawKindGlyph(TBitBtnKind Kind, TBitmap* Target)
{
    // An empty image cannot be painted on, so this kind leaves before a painter is made.
    if (Kind == bkCustom) {
        Target->SetSize(0, 0);
        return;
    }
    Target->SetSize(GlyphSize, GlyphSize);
    QImage& image = Target->Image();
    image.fill(Background);
    QPainter painter(&image);
    switch (Kind) {
    case bkOK:
    case bkYes:
        Check(painter, 0);
        break;
    case bkAll:
        Check(painter, -2);
        Check(painter, 3);
        break;
    case bkCancel:
    case bkAbort:
        Cross(painter);
        break;
    case bkNo:
        NoEntry(painter);
        break;
    case bkHelp:
        Question(painter);
        break;
    case bkClose:
        Door(painter);
        break;
    case bkRetry:
        Retry(painter);
        break;
    case bkIgnore:
        Ignore(painter);
        break;
    case bkCustom:
        break;
    }
}
