#include "platform/winapi/display_list.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace {

// Painting whose state keeps going back to earlier values (restore(), set again), under
// plain moves, a scale and a turn, with a clip set while the origin is moved.
void PaintRestoringScene(QPaintDevice& Device)
{
    QPainter p(&Device);
    p.setPen(QPen(Qt::red, 3));
    p.setBrush(Qt::yellow);
    p.drawRect(5, 5, 40, 30);
    p.save();
    p.translate(60, 10);
    p.setPen(QPen(Qt::blue, 2));
    p.setBrush(Qt::green);
    p.drawRect(0, 0, 30, 20);
    p.save();
    p.scale(2, 1.5);
    p.drawLine(0, 20, 20, 30);
    p.restore();
    p.setClipRect(5, 25, 20, 20);
    p.fillRect(0, 20, 60, 60, Qt::magenta);
    p.restore();
    p.drawRect(10, 60, 30, 20); // the first pen and brush again, no clip, no move
    p.save();
    p.translate(120, 60);
    p.rotate(30);
    p.drawRect(0, 0, 25, 10);
    p.restore();
    p.setOpacity(0.5);
    p.fillRect(100, 5, 30, 30, Qt::black);
    p.setOpacity(1.0);
    p.fillRect(135, 5, 20, 20, Qt::black);
    p.translate(60, 10);
    p.drawLine(0, 70, 40, 70);
}

// Painting of every kind of command, cell after cell as a printed table is: texts in two fonts
// that take turns, a picture drawn in every cell, cells clipped to rectangles within a clip that
// is no rectangle, polygons, polylines, points, ellipses and an image.
void PaintTableScene(QPaintDevice& Device)
{
    QPixmap glyph(6, 6);
    glyph.fill(Qt::darkCyan);
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QFont plain(QStringLiteral("DejaVu Sans"));
    plain.setPixelSize(11);
    QFont underlined = plain;
    underlined.setUnderline(true);
    QPainter p(&Device);
    QPainterPath round;
    round.addEllipse(0, 0, 200, 130);
    p.setClipPath(round);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            p.save();
            p.translate(10 + col * 60, 10 + row * 28);
            p.setClipRect(0, 0, 58, 26, Qt::IntersectClip);
            p.setPen(QPen(row % 2 ? Qt::blue : Qt::black, 1));
            p.setFont(col % 2 ? underlined : plain);
            p.drawText(QPointF(10, 16), QStringLiteral("Ячейка %1").arg(row * 3 + col));
            p.drawPixmap(1, 1, glyph);
            const QPointF corner[] = {{50, 18}, {56, 24}, {44, 24}};
            p.setBrush(Qt::green);
            p.drawPolygon(corner, 3, row % 2 ? Qt::WindingFill : Qt::OddEvenFill);
            p.drawPolyline(corner, 3);
            p.drawPoint(2, 22);
            p.drawEllipse(QRectF(30, 20, 6, 4));
            p.restore();
        }
    p.setClipping(false);
    p.drawImage(QRectF(150, 110, 16, 8), image);
}

QImage PaintedDirectly(QSize Size, void (*Paint)(QPaintDevice&))
{
    QImage direct(Size, QImage::Format_RGB32);
    direct.fill(Qt::white);
    Paint(direct);
    return direct;
}

QImage Replayed(QSize Size, void (*Paint)(QPaintDevice&))
{
    TDisplayList list(Size, 96, 96);
    Paint(list);
    QImage replayed(Size, QImage::Format_RGB32);
    replayed.fill(Qt::white);
    QPainter player(&replayed);
    list.Play(player, QTransform());
    return replayed;
}

TEST(DisplayList, ReplaysPaintingExactly)
{
    const struct {
        const char* Scene;
        void (*Paint)(QPaintDevice&);
    } scenes[] = {{"states going back to earlier values", PaintRestoringScene},
                  {"cells of a table", PaintTableScene}};
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.Scene);
        const QSize size(200, 130);
        const QImage direct = PaintedDirectly(size, scene.Paint);
        EXPECT_TRUE(Replayed(size, scene.Paint) == direct);
    }
}

} // namespace
