/*
 * Shows a drag line as a child widget of the window's host that stays hidden until it is toggled.
 * The colour chosen in the constructor goes to the overlay, whose paint routine reads an invalid
 * colour as solid black. Toggle keeps the logical state even when there is no overlay to show.
 */
#include "platform/forms/drag_feedback.h"

#include "platform/forms/detail/host_widget.h"

#include <QPainter>
#include <QWidget>

namespace {

// A widget above every sibling that only paints the pattern and lets the mouse through.
class TFeedbackOverlay : public QWidget {
public:
    TFeedbackOverlay(QWidget* Parent, QColor Second) : QWidget(Parent), FSecond(Second)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (!FSecond.isValid()) {
            painter.fillRect(rect(), Qt::black);
            return;
        }
        QImage tile(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                tile.setPixel(x, y, (x + y) % 2 ? FSecond.rgb() : qRgb(0, 0, 0));
        // The origin is moved back by the overlay's position, so the pattern is anchored to the
        // parent: at x = 13 the first column painted is tile column 5, and the pattern does not
        // slide along with the line.
        painter.setBrushOrigin(-pos());
        painter.fillRect(rect(), QBrush(tile));
    }

private:
    QColor FSecond;
};

} // namespace

TDragFeedback::TDragFeedback(TWinControl* Window, TColor Pattern)
{
    QWidget* host = Window ? Window->Host() : nullptr;
    if (!host)
        return;
    QColor second;
    if (Pattern != clNone) {
        const COLORREF rgb = ColorToRGB(Pattern);
        second = QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
    }
    FOverlay = new TFeedbackOverlay(host, second);
    FOverlay->hide();
}

TDragFeedback::~TDragFeedback()
{
    // The host owns the overlay as its child and may have deleted it already; the QPointer is then
    // null and the delete does nothing.
    delete FOverlay.data();
}

void TDragFeedback::Toggle(const TRect& Rect)
{
    if (FVisible && Rect == FRect) {
        FVisible = false;
        if (FOverlay)
            FOverlay->hide();
        return;
    }
    FRect = Rect;
    FVisible = true;
    if (FOverlay) {
        FOverlay->setGeometry(Rect.left, Rect.top, Rect.Width(), Rect.Height());
        FOverlay->raise();
        FOverlay->show();
    }
}
