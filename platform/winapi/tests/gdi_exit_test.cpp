#include "platform/winapi/gdi.h"

#include <QByteArray>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// A program may end with device contexts alive, drawing into their bitmaps (an error escaped
// before its windows were freed): what is left of the graphics objects must not take the exit
// down.
TEST(GdiExitDeathTest, AProgramEndingWithDcsDrawingIntoTheirBitmapsExitsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child ends with the application and these objects alive on purpose: the sanitized
    // build's leak check at that exit would report them, which is not what is tested here.
    const QByteArray sanitizerOptions = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", sanitizerOptions + ":detect_leaks=0");
    EXPECT_EXIT(
        {
            for (int i = 0; i < 64; ++i) {
                HDC dc = CreateCompatibleDC(nullptr);
                SelectObject(dc, CreateBitmap(8, 8, 1, 32, nullptr));
                PatBlt(dc, 0, 0, 8, 8, WHITENESS);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    qputenv("ASAN_OPTIONS", sanitizerOptions);
}

} // namespace
