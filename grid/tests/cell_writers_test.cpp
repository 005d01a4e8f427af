/*
 * Checks cell text, turned text, image drawing and text shortening by painting into small
 * off-screen bitmaps and reading back the box of painted pixels, or by comparing whole images.
 * Where font metrics matter, the expected value is measured on a canvas at run time, so the
 * numbers do not depend on the installed fonts. Shortening is compared with a slow reference loop
 * kept here. The work bitmap and its user count outlive a single test, so a test that acquires the
 * bitmap has to release it, or a check for zero users elsewhere fails.
 */
#include "grid/cell_writers.h"

#include "grid/tests/grid_canvas.h"
#include "grid/work_bitmap.h"
#include "platform/forms/image_list.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/regions.h"
#include "testing/qstring_print.h"

#include <gtest/gtest.h>

namespace {

// The shortening as it was first written: one measure per dropped character.
QString ShortenLinearly(const QString& Text, TCanvas* Canvas, int MaxWidth)
{
    QString result = Text;
    // The first step already drops two characters: "ABCDEF" becomes "ABCD...", then "ABC...". The
    // max keeps the length from going negative on the last step, which leaves the ellipsis alone
    // even if that is still too wide. An empty text never enters the loop and comes back empty,
    // whatever the width.
    for (int i = 1; i <= Text.size() && Canvas->TextWidth(result) > MaxWidth; ++i)
        result = Text.left(std::max(0, int(Text.size()) - i - 1)) + QStringLiteral("...");
    return result;
}

TEST(ShortenWithEllipsis, EqualsTheCharacterByCharacterDefinition)
{
    auto bitmap = FilledBitmap(10, 10);
    TCanvas* canvas = bitmap->GetCanvas();
    const QString texts[] = {
        QString(),
        QStringLiteral("A"),
        QStringLiteral("AB"),
        QStringLiteral("ABCDEF"),
        QStringLiteral("Счётчик электроэнергии"),
        QStringLiteral("iiiiiiiiiiWWWWWWWWWW"),
        QStringLiteral("A long memo text with several words, tabs\tand more"),
    };
    for (const QString& text : texts) {
        const int full = canvas->TextWidth(text);
        // The widths around full pin the edge: a text exactly as wide as the limit stays whole,
        // one pixel less shortens it. With -1 and 0 not even the ellipsis fits.
        for (int width : {-1, 0, 5, 12, 20, 33, 47, 60, full - 1, full, full + 1, 1000}) {
            SCOPED_TRACE((text + QStringLiteral(" in ") + QString::number(width)).toStdString());
            EXPECT_EQ(ShortenWithEllipsis(text, canvas, width),
                      ShortenLinearly(text, canvas, width));
        }
    }
}

TEST(ShortenWithEllipsis, NothingFitsGivesTheEllipsisAlone)
{
    auto bitmap = FilledBitmap(10, 10);
    EXPECT_EQ(ShortenWithEllipsis(QStringLiteral("ABCDEF"), bitmap->GetCanvas(), 2),
              QStringLiteral("..."));
}

TEST(ShortenWithEllipsis, NeverCutsASurrogatePair)
{
    auto bitmap = FilledBitmap(10, 10);
    TCanvas* canvas = bitmap->GetCanvas();
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    // Each clef takes two UTF-16 units in a QString, so a cut counted in units can fall between
    // the halves of a pair.
    const QString text = QStringLiteral("ab") + clef + clef + clef + QStringLiteral("cd");
    // Stepping one pixel at a time up to the full width reaches every cut the function can choose
    // for this text.
    for (int width = 0; width <= canvas->TextWidth(text); ++width) {
        const QString shown = ShortenWithEllipsis(text, canvas, width);
        SCOPED_TRACE(width);
        EXPECT_TRUE(shown == text || shown.endsWith(QStringLiteral("...")));
        // Removing the three dots leaves the part taken from the text. It must be a prefix that
        // does not end in the first half of a pair.
        const QString kept = shown == text ? shown : shown.chopped(3);
        EXPECT_TRUE(kept.isEmpty() || !kept.back().isHighSurrogate()) << kept.toStdString();
        EXPECT_TRUE(text.startsWith(kept));
    }
}

TEST(ShortenWithEllipsis, AMemoTextShortensQuickly)
{
    auto bitmap = FilledBitmap(10, 10);
    // 24 characters repeated 4000 times make 96,000.
    const QString memo = QStringLiteral("Verification run notes. ").repeated(4000);
    // One measure per dropped character took minutes on a text of this length.
    const QString shown = ShortenWithEllipsis(memo, bitmap->GetCanvas(), 200);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("...")));
    EXPECT_LE(bitmap->GetCanvas()->TextWidth(shown), 200);
    // The lower bound: one more W must pass 190, so an answer that drops far more text than needed
    // fails too.
    EXPECT_GT(bitmap->GetCanvas()->TextWidth(shown + QStringLiteral("W")), 190);
}

struct AlignmentCase {
    TAlignment Alignment;
    int DX;
};

TEST(WriteCellText, SingleLinePlacesTheTextByAlignment)
{
    const TRect cell(10, 5, 150, 25);
    const QString text = QStringLiteral("Место 1");
    // Where the same text's ink lies when it starts at x = 0.
    auto probe = FilledBitmap(200, 30);
    // A glyph's ink need not begin at the x it is drawn at. This probe records that offset, and
    // subtracting it below turns an ink position back into the text's origin.
    probe->GetCanvas()->TextOut(0, 0, text);
    const TRect ink0 = InkBox(*probe);
    const int width = probe->GetCanvas()->TextWidth(text);

    // DX is 2 throughout, but the centred expectation leaves it out. In this cell, left-aligned
    // text starts at 10 + 2 = 12, right-aligned text ends at 150 - 3 = 147, and centred text
    // starts at 80 less half its width.
    const AlignmentCase cases[] = {{taLeftJustify, 2}, {taRightJustify, 2}, {taCenter, 2}};
    for (const AlignmentCase& c : cases) {
        SCOPED_TRACE(int(c.Alignment));
        auto bitmap = FilledBitmap(200, 30);
        TCanvas* canvas = bitmap->GetCanvas();
        canvas->GetBrush()->SetColor(clSilver);
        WriteCellText(canvas, cell, c.DX, 2, text, c.Alignment, tlTop, false, false, 0, 0, false);
        // The cell is filled with silver, so silver has to count as background here; against white
        // the whole cell would be ink.
        const TRect ink = InkBox(*bitmap, cell, clSilver);
        const int start = ink.left - ink0.left;
        if (c.Alignment == taLeftJustify)
            EXPECT_EQ(start, cell.left + c.DX);
        else if (c.Alignment == taRightJustify)
            EXPECT_EQ(start + width, cell.right - 3); // ends 3 pixels before the edge
        else
            EXPECT_EQ(start, cell.left + cell.Width() / 2 - width / 2);
        EXPECT_EQ(ink.top - ink0.top, cell.top + 2);
        // The whole cell takes the brush, nothing outside it.
        EXPECT_EQ(canvas->GetPixels(cell.left, cell.top), clSilver);
        EXPECT_EQ(canvas->GetPixels(cell.right - 1, cell.bottom - 1), clSilver);
        EXPECT_EQ(canvas->GetPixels(cell.right, cell.bottom), clWhite);
    }
}

TEST(WriteCellText, EndEllipsisShortensToTheCellLessTheMargin)
{
    auto bitmap = FilledBitmap(200, 30);
    TCanvas* canvas = bitmap->GetCanvas();
    const QString text = QStringLiteral("Программа управления установкой");
    const TRect cell(0, 0, 60, 20);
    WriteCellText(canvas, cell, 2, 2, text, taLeftJustify, tlTop, false, true, 0, 0, false);
    auto expected = FilledBitmap(200, 30);
    // 58 is the cell's 60 pixels less the 2 of DX.
    expected->GetCanvas()->TextRect(cell, 2, 2, ShortenWithEllipsis(text, canvas, 58));
    EXPECT_EQ(bitmap->Image(), expected->Image());
}

TEST(WriteCellText, WrappedTextGoesThroughTheWorkBitmapAndKeepsItsLayout)
{
    const QString text = QStringLiteral("Meter error at nominal current");
    const TRect cell(5, 5, 85, 105);
    TRect inks[3];
    int line = 0;
    for (TTextLayout layout : {tlTop, tlCenter, tlBottom}) {
        auto bitmap = FilledBitmap(100, 120);
        TCanvas* canvas = bitmap->GetCanvas();
        line = canvas->TextHeight(text);
        canvas->GetBrush()->SetColor(clSilver);
        WriteCellText(canvas, cell, 2, 2, text, taLeftJustify, layout, true, false, 0, 0, false);
        // The layout value is used as an index, so the three layouts must have the values 0 to 2.
        inks[layout] = InkBox(*bitmap, cell, clSilver);
        EXPECT_EQ(canvas->GetPixels(cell.right - 1, cell.bottom - 1), clSilver);
        EXPECT_EQ(canvas->GetPixels(cell.right, cell.bottom), clWhite);
    }
    EXPECT_GT(inks[tlTop].Height(), line); // more than one line
    EXPECT_LE(inks[tlTop].right, cell.right);
    EXPECT_LT(inks[tlTop].top, cell.top + 6);
    EXPECT_GT(inks[tlBottom].bottom, cell.bottom - 6);
    // The middle of the ink may lie up to 3 pixels from the cell's middle at y = 55, as ink does
    // not fill its lines evenly.
    EXPECT_NEAR((inks[tlCenter].top + inks[tlCenter].bottom) / 2.0, (cell.top + cell.bottom) / 2.0,
                3);
    // The bitmap lives only for the call when no grid holds it.
    EXPECT_EQ(WorkBitmapUsers(), 0);
    EXPECT_EQ(WorkBitmap(), nullptr);
}

TEST(WorkBitmap, LivesWhileItHasUsersAndOnlyGrows)
{
    AcquireWorkBitmap();
    AcquireWorkBitmap();
    TBitmap* bitmap = WorkBitmap();
    ASSERT_NE(bitmap, nullptr);
    {
        TWorkBitmapUse use(TRect(0, 0, 40, 10));
    }
    {
        TWorkBitmapUse use(TRect(0, 0, 10, 30));
    }
    // Each side grows on its own: 40 x 10 followed by 10 x 30 leaves 40 x 30, not the size of
    // either request.
    EXPECT_EQ(bitmap->GetWidth(), 40);
    EXPECT_EQ(bitmap->GetHeight(), 30);
    // Both uses have gone out of scope, and neither may leave the canvas locked.
    EXPECT_EQ(bitmap->GetCanvas()->LockCount(), 0);
    ReleaseWorkBitmap();
    // Two users were acquired, so the first release must keep the same bitmap alive.
    EXPECT_EQ(WorkBitmap(), bitmap);
    ReleaseWorkBitmap();
    EXPECT_EQ(WorkBitmap(), nullptr);
    ReleaseWorkBitmap(); // one release too many changes nothing
    EXPECT_EQ(WorkBitmapUsers(), 0);
}

TEST(MakeVerticalFont, TurnsTheFontAndKeepsItsLook)
{
    TFont font;
    font.SetName(QStringLiteral("Default"));
    font.SetHeight(-13);
    font.SetStyle({fsBold, fsItalic});
    font.SetPitch(fpFixed);
    HFONT handle = MakeVerticalFont(&font);
    LOGFONT made;
    // GetObject returns 0 on failure and would leave the structure unset, so the checks below
    // depend on this one.
    ASSERT_GT(GetObject(handle, sizeof(made), &made), 0);
    // GDI counts escapement in tenths of a degree, counterclockwise: 900 is a quarter turn, which
    // makes the text read upwards.
    EXPECT_EQ(made.lfEscapement, 900);
    EXPECT_EQ(made.lfOrientation, 900);
    EXPECT_EQ(made.lfHeight, -13);
    EXPECT_EQ(made.lfWeight, FW_BOLD);
    EXPECT_TRUE(made.lfItalic);
    EXPECT_FALSE(made.lfUnderline);
    // The name "Default" is not passed on; the handle gets a real face name instead.
    EXPECT_EQ(made.lfFaceName, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(made.lfPitchAndFamily, FIXED_PITCH);
    EXPECT_EQ(made.lfOutPrecision, OUT_TT_ONLY_PRECIS);
    // The caller owns the returned handle and has to delete it.
    DeleteObject(handle);
}

TEST(WriteVerticalText, ReadsBottomUpFromDYAboveTheBottom)
{
    const TRect cell(10, 10, 40, 150);
    const int dy = 4;
    const QString mark = QStringLiteral("W");
    // Spaces leave no ink, so in a padded text the box shows where the W alone landed.
    const QString padding = QStringLiteral("          ");
    auto write = [&](const QString& text, TTextLayout vert, TAlignment horz = taLeftJustify) {
        auto bitmap = FilledBitmap(60, 170);
        const int length =
            WriteVerticalText(bitmap->GetCanvas(), cell, false, 2, dy, text, horz, vert, false);
        return std::make_pair(InkBox(*bitmap), length);
    };
    // The first character sits at the bottom, the last at the top.
    const auto [first, length] = write(mark + padding, tlBottom);
    const auto [last, ignored] = write(padding + mark, tlBottom);
    (void)ignored;
    // y grows downwards, so the first character lying below the last means a larger y.
    EXPECT_GT(first.top, last.bottom);
    EXPECT_LE(first.bottom, cell.bottom - dy);
    // With DY 4 the text starts at y = 146, and the ink may end up to 3 pixels above that.
    EXPECT_GE(first.bottom, cell.bottom - dy - 3);
    // Turned: the glyph is taller than wide along the text's run.
    const auto [run, runLength] = write(QStringLiteral("WWWWWW"), tlBottom);
    EXPECT_GT(run.Height(), 3 * run.Width());
    EXPECT_NEAR(run.Height(), runLength, 3);
    // Ending at the top: the text's end meets the cell's top.
    const auto [top, topLength] = write(QStringLiteral("WWWWWW"), tlTop);
    EXPECT_NEAR(top.top, cell.top, 2);
    // The returned length is the text's own run and does not change with the layout.
    EXPECT_EQ(topLength, runLength);
    // Across the cell: the text's top side lies DX from the left, or it ends at the right edge.
    EXPECT_GE(run.left, cell.left + 2);
    EXPECT_LE(run.left, cell.left + 2 + 4);
    const TRect right = write(QStringLiteral("WWWWWW"), tlBottom, taRightJustify).first;
    EXPECT_LE(right.right, cell.right);
    EXPECT_GE(right.right, cell.right - 4);
    // Measuring draws nothing.
    auto bitmap = FilledBitmap(60, 170);
    EXPECT_EQ(WriteVerticalText(bitmap->GetCanvas(), cell, false, 2, dy, QStringLiteral("WWWWWW"),
                                taLeftJustify, tlBottom, true),
              runLength);
    EXPECT_TRUE(InkBox(*bitmap).IsEmpty());
    // The length along the cell equals the width the same text has when written horizontally.
    EXPECT_EQ(length, bitmap->GetCanvas()->TextWidth(mark + padding));
}

TEST(WriteVerticalText, PutsTheCanvasFontBack)
{
    auto bitmap = FilledBitmap(60, 100);
    TCanvas* canvas = bitmap->GetCanvas();
    WriteVerticalText(canvas, TRect(0, 0, 30, 100), false, 2, 2, QStringLiteral("Title"), taCenter,
                      tlCenter, false);
    // Wipes the title, so the comparison sees only the text written next. If the turned font were
    // still selected, that text would differ from the plain one.
    canvas->FillRect(TRect(0, 0, 60, 100));
    canvas->TextOut(0, 0, QStringLiteral("WWW"));
    auto plain = FilledBitmap(60, 100);
    plain->GetCanvas()->TextOut(0, 0, QStringLiteral("WWW"));
    EXPECT_EQ(bitmap->Image(), plain->Image());
}

// A 20 x 20 image: red with a black centre.
std::unique_ptr<TBitmap> LargeImage()
{
    auto image = FilledBitmap(20, 20, clRed);
    image->GetCanvas()->GetBrush()->SetColor(clBlack);
    image->GetCanvas()->FillRect(TRect(8, 8, 12, 12));
    return image;
}

TEST(DrawCellImage, AlignsTheImageAndCentresItVertically)
{
    auto image = LargeImage();
    const TRect cell(10, 10, 71, 40);
    struct Case {
        TAlignment Alignment;
        int DX, Left;
    };
    // DX shifts the image whatever the alignment (right-aligned it then leaves the cell).
    const Case cases[] = {{taLeftJustify, 1, 1 + 10},
                          {taRightJustify, 0, 71 - 20},
                          {taRightJustify, -2, -2 + 71 - 20},
                          {taCenter, 1, 1 + (10 + 71 - 20) / 2}};
    for (const Case& c : cases) {
        auto bitmap = FilledBitmap(80, 50);
        DrawCellImage(nullptr, image.get(), bitmap->GetCanvas(), c.Alignment, c.DX, 0, cell);
        // Vertically the image's top is (10 + 40 - 20) / 2 = 15 for each alignment.
        EXPECT_EQ(InkBox(*bitmap), Bounds(c.Left, (10 + 40 - 20) / 2, 20, 20)) << c.DX;
    }
}

TEST(DrawCellImage, ClipsALargeImageAndRestoresTheClipping)
{
    auto image = LargeImage();
    TImageList list(nullptr, 20, 20);
    list.Add(image.get(), nullptr);
    const TRect cell(10, 10, 24, 22); // smaller than the image
    for (bool callerClips : {false, true}) {
        SCOPED_TRACE(callerClips);
        // The image is drawn once from the list by index 0 and once directly, with no list; both
        // ways must clip alike.
        for (TCustomImageList* fromList :
             {static_cast<TCustomImageList*>(&list), static_cast<TCustomImageList*>(nullptr)}) {
            auto bitmap = FilledBitmap(60, 40);
            TCanvas* canvas = bitmap->GetCanvas();
            HDC dc = canvas->GetHandle();
            if (callerClips)
                IntersectClipRect(dc, 0, 0, 50, 40);
            DrawCellImage(fromList, image.get(), canvas, taLeftJustify, 0, 0, cell);
            // Centred vertically, the image would cover x 10 to 30 and y 6 to 26. That reaches
            // past the 14 x 12 cell above, below and to the right, so the ink equals the cell only
            // if it was clipped.
            EXPECT_EQ(InkBox(*bitmap), cell);
            // Afterwards the caller's clipping is in force again: all of it, and no more.
            canvas->GetBrush()->SetColor(clBlue);
            canvas->FillRect(TRect(0, 0, 60, 40));
            // x = 40 lies outside the cell but inside the caller's limit of 50, so it turns blue
            // only if the cell's clipping is gone. x = 55 lies beyond that limit and must stay
            // white when the caller clips.
            EXPECT_EQ(canvas->GetPixels(40, 30), clBlue);
            EXPECT_EQ(canvas->GetPixels(55, 30), callerClips ? clWhite : clBlue);
        }
    }
}

} // namespace
