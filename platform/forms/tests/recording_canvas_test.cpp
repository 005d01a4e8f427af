#include "platform/forms/bitmap.h"
#include "platform/forms/recording_canvas.h"
#include "platform/winapi/regions.h"

#include <gtest/gtest.h>

namespace {

// A page of 400 x 200 at 600 dpi: a red block, a blue block clipped to its left half, and a line
// of text; the recording itself touches no pixels anywhere.
void RecordPage(TDisplayList& List)
{
    TRecordingCanvas canvas(&List);
    canvas.GetBrush()->SetColor(clRed);
    canvas.FillRect(TRect(100, 40, 200, 120));
    IntersectClipRect(canvas.GetHandle(), 0, 0, 260, 200);
    canvas.GetBrush()->SetColor(clBlue);
    canvas.FillRect(TRect(220, 40, 300, 120));
    SelectClipRgn(canvas.GetHandle(), nullptr);
    canvas.GetBrush()->SetStyle(bsClear);
    canvas.GetFont()->SetName(QStringLiteral("DejaVu Sans"));
    canvas.GetFont()->SetSize(4);
    canvas.GetFont()->SetColor(clBlack);
    canvas.TextOut(20, 140, QStringLiteral("ЖЖЖЖ"));
}

bool HasInk(TCanvas* Canvas, const TRect& Area, TColor Color)
{
    for (int y = Area.top; y < Area.bottom; ++y)
        for (int x = Area.left; x < Area.right; ++x)
            if (Canvas->GetPixels(x, y) == Color)
                return true;
    return false;
}

TEST(RecordingCanvas, ReplaysAtAnotherScaleAndPlace)
{
    TDisplayList list(QSize(400, 200), 600, 600);
    RecordPage(list);
    EXPECT_FALSE(list.IsEmpty());

    // A quarter of the size, 10 pixels in: the red block lands on (35, 20)-(60, 40).
    TBitmap bitmap;
    bitmap.SetSize(120, 70);
    TCanvas* target = bitmap.GetCanvas();
    ASSERT_TRUE(PlayDisplayList(target->GetHandle(), list, TRect(10, 10, 110, 60)));
    struct Probe {
        int X, Y;
        TColor Color;
    };
    const Probe probes[] = {
        {36, 21, clRed},   {59, 39, clRed},   {34, 21, clWhite}, {60, 30, clWhite},
        {36, 41, clWhite}, {66, 30, clBlue},  {74, 30, clBlue}, // blue up to the clip at x 75
        {76, 30, clWhite}, {84, 30, clWhite},                   // where the clip cut it off
    };
    for (const Probe& p : probes)
        EXPECT_EQ(target->GetPixels(p.X, p.Y), p.Color) << p.X << "," << p.Y;
    // The text follows the scale: 4 points at 600 dpi are about 8 pixels here.
    EXPECT_TRUE(HasInk(target, TRect(14, 44, 50, 56), clBlack));
    EXPECT_FALSE(HasInk(target, TRect(0, 0, 120, 43), clBlack));
    EXPECT_FALSE(HasInk(target, TRect(60, 43, 120, 70), clBlack));
}

TEST(RecordingCanvas, ReplayKeepsTheTargetsClip)
{
    TDisplayList list(QSize(400, 200), 600, 600);
    RecordPage(list);
    TBitmap bitmap;
    bitmap.SetSize(400, 200);
    TCanvas* target = bitmap.GetCanvas();
    IntersectClipRect(target->GetHandle(), 0, 0, 150, 200);
    ASSERT_TRUE(PlayDisplayList(target->GetHandle(), list, TRect(0, 0, 400, 200)));
    EXPECT_EQ(target->GetPixels(140, 60), clRed);
    EXPECT_EQ(target->GetPixels(160, 60), clWhite); // outside the target's clip
    EXPECT_EQ(target->GetPixels(230, 60), clWhite); // the recorded clip does not widen it
}

TEST(RecordingCanvas, ReportsTheRecordedDevice)
{
    TDisplayList list(QSize(4700, 6716), 600, 600);
    TRecordingCanvas canvas(&list);
    EXPECT_EQ(GetDeviceCaps(canvas.GetHandle(), HORZRES), 4700);
    EXPECT_EQ(GetDeviceCaps(canvas.GetHandle(), VERTRES), 6716);
    // Text is measured in the recorded device's pixels: 10 points at 600 dpi.
    canvas.GetFont()->SetName(QStringLiteral("DejaVu Sans"));
    canvas.GetFont()->SetSize(10);
    EXPECT_NEAR(canvas.TextHeight(QStringLiteral("Ж")), 10 * 600 / 72 * 1.16, 12);
}

TEST(RecordingCanvas, DrawingAfterTheEndRaises)
{
    TDisplayList list(QSize(100, 100), 96, 96);
    TRecordingCanvas canvas(&list);
    canvas.EndRecording();
    EXPECT_THROW(canvas.FillRect(TRect(0, 0, 10, 10)), EInvalidOperation);
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    EXPECT_FALSE(PlayDisplayList(bitmap.GetCanvas()->GetHandle(), list, TRect(0, 0, 0, 10)));
}

} // namespace
