/*
 * Checks the drawing canvas by reading back the pixels it leaves in bitmaps, on a shown form and
 * in an image. The tests change the pen, brush, font or copy mode and draw, and the pixels tell
 * whether the change reached the device context in time. The control canvas test paints a
 * windowless control through its parent's window and reads the result with a second canvas on the
 * parent. It ends by lending a canvas a foreign device context, which the test itself must delete.
 */
#include "bitmap_pixel.h"
#include "testing/forms_fixture.h"

#include "platform/forms/bitmap.h"
#include "platform/forms/canvas.h"
#include "platform/forms/control_canvas.h"
#include "platform/forms/graphic_control.h"
#include "platform/winapi/gdi.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// A canvas of its own has no bitmap or control to get a device context from, so the first drawing
// call must throw.
TEST(Canvas, WithoutADcDrawingRaises)
{
    TCanvas canvas;
    EXPECT_THROW(canvas.FillRect(TRect(0, 0, 1, 1)), EInvalidOperation);
}

TEST(Canvas, TextRectFillsTheRectangleAndClipsTheText)
{
    TBitmap bitmap;
    bitmap.SetSize(60, 20);
    TCanvas* canvas = bitmap.GetCanvas();
    canvas->GetBrush()->SetColor(clYellow);
    canvas->GetFont()->SetColor(clBlack);
    canvas->GetFont()->SetName(QStringLiteral("DejaVu Sans"));
    // The text is far wider than the 30 pixels of the rectangle, and the bitmap is 60 wide, so
    // text that escaped the clip would show at column 30.
    canvas->TextRect(TRect(0, 0, 30, 20), 2, 2, QStringLiteral("WWWWWWWWWW"));
    EXPECT_EQ(Pixel(bitmap, 29, 19), clYellow); // the whole rectangle takes the brush
    bool ink = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ink |= Pixel(bitmap, x, y) == clBlack;
    EXPECT_TRUE(ink);
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(Pixel(bitmap, 30, y), clWhite) << y; // nothing beyond the rectangle
}

TEST(Canvas, ClearBrushDrawsTextTransparently)
{
    TBitmap bitmap;
    bitmap.SetSize(40, 20);
    TCanvas* canvas = bitmap.GetCanvas();
    canvas->GetBrush()->SetColor(clRed);
    canvas->FillRect(TRect(0, 0, 40, 20));
    canvas->GetBrush()->SetStyle(bsClear);
    // An empty brush leaves the background of the text alone; with the red brush still solid the
    // check below could not tell the two apart.
    canvas->TextOut(0, 0, QStringLiteral("i"));
    EXPECT_EQ(Pixel(bitmap, 0, 0), clRed);
    // TextOut moves the pen to the end of the text, at the same height.
    EXPECT_EQ(canvas->GetPenPos(), TPoint(canvas->TextWidth(QStringLiteral("i")), 0));
}

TEST(Canvas, ObjectChangesReachTheDcBeforeTheNextOperation)
{
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    TCanvas* canvas = bitmap.GetCanvas();
    canvas->GetPen()->SetColor(clRed);
    canvas->MoveTo(0, 0);
    canvas->LineTo(5, 0);
    canvas->GetPen()->SetColor(clBlue);
    // Starts at 5, 0, where the red line ended, so the new colour must be selected while the pen
    // position is kept.
    canvas->LineTo(5, 5);
    EXPECT_EQ(Pixel(bitmap, 2, 0), clRed);
    EXPECT_EQ(Pixel(bitmap, 5, 2), clBlue);
    // This mode ignores the pen's colour and inverts what is already there.
    canvas->GetPen()->SetMode(pmNot);
    canvas->MoveTo(0, 9);
    canvas->LineTo(3, 9);
    EXPECT_EQ(Pixel(bitmap, 1, 9), clBlack); // white inverted
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->FillRect(TRect(6, 6, 8, 8));
    // A system colour is turned into its RGB value first, since a pixel holds no system colour
    // index.
    EXPECT_EQ(Pixel(bitmap, 7, 7), TColor(ColorToRGB(clBtnFace)));
}

TEST(Canvas, CopyRectUsesTheCopyMode)
{
    TBitmap source;
    source.SetSize(4, 4);
    source.GetCanvas()->GetBrush()->SetColor(clRed);
    source.GetCanvas()->FillRect(TRect(0, 0, 4, 4));
    TBitmap target;
    target.SetSize(8, 4);
    // The target is twice as wide as the source, so the copy has to stretch; column 7 would stay
    // white otherwise.
    target.GetCanvas()->CopyRect(TRect(0, 0, 8, 4), source.GetCanvas(), TRect(0, 0, 4, 4));
    EXPECT_EQ(Pixel(target, 7, 3), clRed);
    // Inverts the target without using the source: red FF0000 becomes 00FFFF, which is aqua.
    target.GetCanvas()->SetCopyMode(DSTINVERT);
    target.GetCanvas()->CopyRect(TRect(0, 0, 2, 2), source.GetCanvas(), TRect(0, 0, 2, 2));
    EXPECT_EQ(Pixel(target, 0, 0), clAqua);
}

TEST(Canvas, FocusRectDotsAreBlackOnTheBrushColour)
{
    TBitmap bitmap;
    bitmap.SetSize(8, 8);
    TCanvas* canvas = bitmap.GetCanvas();
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->FillRect(TRect(0, 0, 8, 8));
    canvas->GetFont()->SetColor(clBlack);
    canvas->DrawFocusRect(TRect(0, 0, 8, 8));
    const TColor face = TColor(ColorToRGB(clBtnFace));
    // Neighbouring pixels must differ, but the checks accept either one as the dot, so the phase
    // of the pattern is left open.
    EXPECT_NE(Pixel(bitmap, 0, 0), Pixel(bitmap, 1, 0));
    EXPECT_TRUE(Pixel(bitmap, 0, 0) == clBlack || Pixel(bitmap, 1, 0) == clBlack);
    EXPECT_TRUE(Pixel(bitmap, 0, 0) == face || Pixel(bitmap, 1, 0) == face);
    EXPECT_EQ(Pixel(bitmap, 4, 4), face);
}

TEST(Canvas, LockCountsNestedLocks)
{
    TCanvas canvas;
    canvas.Lock();
    // TryLock succeeds for the thread that already holds the lock and adds to the count, so two
    // Unlock calls are needed.
    EXPECT_TRUE(canvas.TryLock());
    EXPECT_EQ(canvas.LockCount(), 2);
    canvas.Unlock();
    canvas.Unlock();
    EXPECT_EQ(canvas.LockCount(), 0);
}

} // namespace

namespace {

using ControlCanvasTest = FormsTest;

// Outside a paint, a control canvas draws on its control through the window's device context:
// a windowless control's drawing is moved to its place in the parent and clipped to it.
TEST_F(ControlCanvasTest, DrawsOnItsControlOutsideAPaint)
{
    FormPtr form = MakeForm();
    auto* panel = AddControl(form.get(), "Panel", 10);
    panel->SetBounds(10, 10, 200, 100);
    auto* lamp = new TGraphicControl(form.get());
    lamp->SetBounds(20, 30, 10, 10);
    lamp->SetParent(panel);
    form->Show();
    Pump();

    TControlCanvas canvas;
    canvas.SetControl(lamp);
    canvas.GetBrush()->SetColor(clRed);
    // Larger than the 10 by 10 lamp on every side, so the pixels outside it show whether the clip
    // holds.
    canvas.FillRect(TRect(-5, -5, 50, 50));
    canvas.FreeHandle();
    EXPECT_FALSE(canvas.HandleAllocated());

    TControlCanvas reader;
    reader.SetControl(panel);
    // Read in the panel's coordinates: the lamp at 20, 30 covers columns 20 to 29 and rows 30 to
    // 39, and the next two checks lie just outside.
    EXPECT_EQ(reader.GetPixels(20, 30), clRed);
    EXPECT_EQ(reader.GetPixels(29, 39), clRed);
    EXPECT_NE(reader.GetPixels(19, 30), clRed);
    EXPECT_NE(reader.GetPixels(30, 40), clRed);

    reader.FreeHandle();

    // A DC given from outside is drawn on and never released by the canvas.
    QImage image(4, 4, QImage::Format_RGB32);
    HDC dc = CreateImageDC(&image);
    reader.SetHandle(dc);
    reader.GetBrush()->SetColor(clBlue);
    reader.FillRect(TRect(0, 0, 4, 4));
    // Takes the context away from the canvas before it is deleted; DeleteDC succeeding below shows
    // that the canvas had not released it.
    reader.SetHandle(nullptr);
    // The mask drops the top byte, which is not part of the colour.
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0x0000FFu);
    EXPECT_TRUE(DeleteDC(dc));
}

} // namespace
