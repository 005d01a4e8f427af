/*
 * Checks the copying of pixels between bitmaps and raw device-independent rows, for the byte
 * order, the row order and the padding that callers depend on.
 */
#include "memory_dc.h"
#include "platform/winapi/gdi.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(GdiDib, ThirtyTwoBitRowsTopDownAndBottomUp)
{
    MemoryDc m(3, 2, RGB(0x11, 0x22, 0x33));
    SetPixel(m.Dc, 2, 0, RGB(0xAA, 0xBB, 0xCC));
    BITMAPINFO info;
    // A null buffer asks for the description alone; the row count is still returned.
    ASSERT_EQ(GetDIBits(m.Dc, m.Bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(info.bmiHeader.biWidth, 3);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    EXPECT_EQ(info.bmiHeader.biSizeImage, 24u);
    for (LONG height : {-2L, 2L}) {
        // A negative height means the top row comes first, a positive one the bottom row.
        info.bmiHeader.biHeight = height;
        std::vector<uint8_t> bits(24);
        ASSERT_EQ(GetDIBits(m.Dc, m.Bitmap, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
        const size_t first = height < 0 ? 0 : 12;   // where the bitmap's top row lands
        EXPECT_EQ(bits[first + 8], 0xCC) << height; // blue first
        EXPECT_EQ(bits[first + 10], 0xAA) << height;
        EXPECT_EQ(bits[(12 - first) + 8], 0x33) << height;
    }
}

TEST(GdiDib, OneBitRowsRoundTripThroughAMonochromeBitmap)
{
    // 9 pixels need 2 bytes, padded to 4.
    const uint8_t rows[] = {0xA5, 0x80, 0, 0, 0x00, 0x00, 0, 0};
    BITMAPINFO info;
    info.bmiHeader.biWidth = 9;
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biBitCount = 1;
    // Set bits stand for white: 0xA5 starts with 1 and 0, so the first pixels are white and black.
    info.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
    HBITMAP mono = CreateBitmap(9, 2, 1, 1, nullptr);
    ASSERT_EQ(SetDIBits(nullptr, mono, 0, 2, rows, &info, DIB_RGB_COLORS), 2);
    // Filled with ones, so that the zero padding in the result must have been written by the call.
    std::vector<uint8_t> back(8, 0xFF);
    ASSERT_EQ(GetDIBits(nullptr, mono, 0, 2, back.data(), &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(std::vector<uint8_t>(rows, rows + 8), back);
    EXPECT_EQ(BitmapImage(mono)->pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(BitmapImage(mono)->pixel(1, 0), qRgb(0, 0, 0));
    info.bmiHeader.biWidth = 8; // a size that does not match is refused
    EXPECT_EQ(GetDIBits(nullptr, mono, 0, 2, back.data(), &info, DIB_RGB_COLORS), 0);
    DeleteObject(mono);
}

} // namespace
