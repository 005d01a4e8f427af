/*
 * Checks the objects that the grid's start-up shares across the process: style, data service,
 * image lists, sort number font, key settings and cursors. The first test expects the unit to be
 * started already, and the tests after it fetch the shared objects through the same global
 * getters. Pictures are checked by drawing them on a fuchsia bitmap and reading the pixels back,
 * so a pixel that is still fuchsia was not painted. The last test ends the unit and starts it
 * again, which leaves the process as the other tests need it.
 */
#include "grid/grid_unit.h"

#include "grid/data_service/grid_data_service.h"
#include "grid/grid_style.h"
#include "grid/tests/grid_canvas.h"
#include "platform/forms/image_list.h"
#include "platform/forms/screen.h"
#include "platform/rtl/exceptions.h"
#include "platform/winapi/resources.h"
#include "testing/error_message_of.h"
#include "testing/qstring_print.h"

#include <QCursor>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

TEST(GridUnit, StartUpMakesTheSharedObjects)
{
    // An assertion rather than an expectation, because the calls below use the shared objects
    // directly.
    ASSERT_TRUE(GridUnitStarted());
    EXPECT_NE(GlobalGridStyle(), nullptr);
    EXPECT_NE(DBGridEhDataService(), nullptr);
    StartGridUnit(); // a second start changes nothing
    // The count would grow past 7 if the second start loaded the pictures into the same list
    // again.
    EXPECT_EQ(GridIndicatorImages()->GetCount(), 7);
}

TEST(GridUnit, ImagesTakeTheirSizeFromTheirFirstBitmap)
{
    TImageList* indicators = GridIndicatorImages();
    EXPECT_EQ(indicators->GetCount(), 7);
    EXPECT_EQ(indicators->GetWidth(), 6);
    EXPECT_EQ(indicators->GetHeight(), 11);
    TImageList* markers = GridSortMarkerImages();
    EXPECT_EQ(markers->GetCount(), 2);
    EXPECT_EQ(markers->GetWidth(), 10);
    EXPECT_EQ(markers->GetHeight(), 9);
}

TEST(GridUnit, SortNumbersAreWrittenInEightPixelArial)
{
    // A negative font height gives the size of the characters themselves, without the leading that
    // a positive height includes.
    EXPECT_EQ(SortNumberFont()->GetHeight(), -8);
    EXPECT_EQ(SortNumberFont()->GetName(), QStringLiteral("Arial"));
}

TEST(GridUnit, SearchKeysAndColours)
{
    const TGridUnitSettings& settings = GridUnitSettings();
    EXPECT_EQ(ShortCutToText(settings.IncSearchKey), QStringLiteral("Ctrl+F"));
    EXPECT_EQ(ShortCutToText(settings.FindNextKey), QStringLiteral("Ctrl+Enter"));
    EXPECT_EQ(ShortCutToText(settings.FindPriorKey), QStringLiteral("Shift+Ctrl+Enter"));
    EXPECT_EQ(settings.CopyFromPriorRecordKey, ShortCut(0xDE, {ssCtrl}));
    EXPECT_EQ(settings.IncSearchTimeOut, 1500);
    // TColor holds red in its low byte and blue in its third, so 0x00FFFF is full red and green:
    // yellow, which the arrow test below compares with clYellow.
    EXPECT_EQ(settings.SearchColor, TColor(0x00FFFF));
    EXPECT_EQ(settings.SearchTextColor, clBlack);
}

// Draws one image of a list on a bitmap of the given background.
std::unique_ptr<TBitmap> DrawImage(TImageList* List, int Index, TColor Background)
{
    auto bitmap = FilledBitmap(List->GetWidth(), List->GetHeight(), Background);
    List->Draw(bitmap->GetCanvas(), 0, 0, Index);
    return bitmap;
}

// Compares the two pictures pixel by pixel. Where the wide arrow leaves the fuchsia showing, the
// searching one must be yellow, and where the wide arrow has ink, both must have the same colour.
TEST(GridUnit, TheSearchArrowIsTheWideArrowOnTheSearchColour)
{
    TImageList* indicators = GridIndicatorImages();
    auto wide = DrawImage(indicators, giCurrentWideEh, clFuchsia);
    auto searching = DrawImage(indicators, giCurrentSearchingEh, clFuchsia);
    int arrowPixels = 0;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 6; ++x) {
            const TColor w = wide->GetCanvas()->GetPixels(x, y);
            const TColor s = searching->GetCanvas()->GetPixels(x, y);
            if (w == clFuchsia) {
                EXPECT_EQ(s, clYellow) << x << "," << y; // the wide arrow's background
            } else {
                EXPECT_EQ(s, w) << x << "," << y; // the arrow itself
                ++arrowPixels;
            }
        }
    // Without this count the loop would also pass for a wide arrow that painted nothing, as long
    // as the other image were plain yellow.
    EXPECT_GT(arrowPixels, 10);
}

TEST(GridUnit, IndicatorsAndMarkersAreTransparentAroundTheirPictures)
{
    const std::pair<TImageList*, int> images[] = {
        {GridIndicatorImages(), giCurrentEh},         {GridIndicatorImages(), giEditingEh},
        {GridIndicatorImages(), giInsertingEh},       {GridIndicatorImages(), giSelectedEh},
        {GridIndicatorImages(), giCurrentSelectedEh}, {GridIndicatorImages(), giCurrentWideEh},
        {GridSortMarkerImages(), gsmDownEh},          {GridSortMarkerImages(), gsmUpEh},
    };
    for (auto [list, index] : images) {
        auto image = DrawImage(list, index, clFuchsia);
        // The bottom right corner must show the background in each picture, while the ink box
        // below proves that something was drawn at all.
        EXPECT_EQ(image->GetCanvas()->GetPixels(list->GetWidth() - 1, list->GetHeight() - 1),
                  clFuchsia)
            << index;
        const TRect ink = InkBox(*image, clFuchsia);
        EXPECT_FALSE(ink.IsEmpty()) << index;
    }
    // The markers point down and up: the down marker is widest at its top.
    auto down = DrawImage(GridSortMarkerImages(), gsmDownEh, clFuchsia);
    auto up = DrawImage(GridSortMarkerImages(), gsmUpEh, clFuchsia);
    // Compares the left edge of the ink in rows 0 to 3 with that in rows 5 to 8; row 4, the middle
    // of the 9, belongs to neither half. A smaller left edge means a wider part.
    EXPECT_LT(InkBox(*down, TRect(0, 0, 10, 4), clFuchsia).left,
              InkBox(*down, TRect(0, 5, 10, 9), clFuchsia).left);
    EXPECT_GT(InkBox(*up, TRect(0, 0, 10, 4), clFuchsia).left,
              InkBox(*up, TRect(0, 5, 10, 9), clFuchsia).left);
}

TEST(GridUnit, TheGridCursorsAreInTheScreensTable)
{
    for (TCursor cursor : {crSelectColumnEh, crSelectRowsEh, crSelectRowsRightToLeftEh}) {
        SCOPED_TRACE(cursor);
        ASSERT_NE(Screen->GetCursors(cursor), nullptr);
        const QCursor shown = Screen->QtCursor(cursor);
        // A built-in Qt shape would fail here, so the cursor must come from its own 32 by 32
        // picture.
        EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
        EXPECT_EQ(shown.pixmap().size(), QSize(32, 32));
    }
    EXPECT_EQ(Screen->QtCursor(crSelectColumnEh).hotSpot(), QPoint(4, 10));
}

TEST(GridUnit, MissingResourcesAreReportedByName)
{
    TBitmap bitmap;
    // The two loaders fail differently: the bitmap throws an exception that names the resource and
    // stays empty, while LoadCursor returns null and leaves the check to its caller.
    EXPECT_EQ(ErrorMessageOf<EResNotFound>(
                  [&] { bitmap.LoadFromResourceName(QStringLiteral("NOSUCHEH")); }),
              QStringLiteral("Resource NOSUCHEH not found"));
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(LoadCursor(QStringLiteral("NOSUCHCUREH")), nullptr);
}

TEST(GridUnit, EndFreesEverythingAndAStartMakesItAgain)
{
    // After the end the getters return null, so a pointer obtained before it must not be kept;
    // fetch it again after the next start.
    EndGridUnit();
    EXPECT_FALSE(GridUnitStarted());
    EXPECT_EQ(GlobalGridStyle(), nullptr);
    EXPECT_EQ(DBGridEhDataService(), nullptr);
    EXPECT_EQ(GridIndicatorImages(), nullptr);
    EXPECT_EQ(SortNumberFont(), nullptr);
    EXPECT_EQ(Screen->GetCursors(crSelectRowsEh), nullptr);
    EndGridUnit(); // ending twice is harmless
    // Needed for more than this test: the others in the same process expect a started unit,
    // whatever order they run in.
    StartGridUnit();
    EXPECT_TRUE(GridUnitStarted());
    EXPECT_EQ(GridIndicatorImages()->GetCount(), 7);
    EXPECT_NE(Screen->GetCursors(crSelectRowsEh), nullptr);
}

} // namespace
