#include "platform/winapi/display_list.h"

#include <gtest/gtest.h>

#include <QImage>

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

TEST(DisplayList, ReplaysPaintingThatReturnsToEarlierStatesExactly)
{
    QImage direct(170, 100, QImage::Format_RGB32);
    direct.fill(Qt::white);
    PaintRestoringScene(direct);

    TDisplayList list(direct.size(), 96, 96);
    PaintRestoringScene(list);
    QImage replayed(direct.size(), QImage::Format_RGB32);
    replayed.fill(Qt::white);
    QPainter player(&replayed);
    list.Play(player, QTransform());
    player.end();

    EXPECT_TRUE(replayed == direct);
}

} // namespace
