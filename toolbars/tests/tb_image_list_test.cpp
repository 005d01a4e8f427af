/*
 * Checks an image list that can draw from companion lists for the checked, hot and disabled
 * states, and that can build its images from a source bitmap. Drawing is tested by painting onto
 * small bitmaps and comparing the results pixel by pixel, with marks placed so that list and image
 * can be told apart. Notices are tested through a change link that counts what the list passes on
 * to its clients.
 */
#include "testing/control_pixels.h"
#include "toolbars/tb_image_list.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int Side = 8;

// Two Side x Side images on a light ground, each with a dark 2 x 2 block whose place tells the
// list (across) and the image (down): a greyed drawing keeps only the dark pixels' shape, and
// still shows which list and which image it came from.
void AddStateImages(TCustomImageList* List, int ListNumber, TColor Dark)
{
    TBitmap strip;
    strip.SetSize(2 * Side, Side);
    TCanvas* canvas = strip.GetCanvas();
    canvas->GetBrush()->SetColor(clYellow);
    canvas->FillRect(TRect(0, 0, 2 * Side, Side));
    canvas->GetBrush()->SetColor(Dark);
    for (int image = 0; image < 2; ++image) {
        // ListNumber may run from 0 to 3: list 3 puts its block at 6 to 8 across, which just fits
        // in Side. Image 1 of list 2 has its block at left 8 + 4 = 12 and top 4.
        const int left = image * Side + 2 * ListNumber, top = 4 * image;
        canvas->FillRect(TRect(left, top, left + 2, top + 2));
    }
    // The size has to be set before Add, which cuts the strip by it: 16 x 8 gives two images.
    List->SetWidth(Side);
    List->SetHeight(Side);
    List->Add(&strip, nullptr);
}

// What Paint draws on a 12 x 12 ground.
QImage Painted(const std::function<void(TCanvas*)>& Paint, QColor Ground = Unpainted)
{
    TBitmap target;
    target.SetSize(12, 12);
    target.Image().fill(Ground);
    Paint(target.GetCanvas());
    return target.Image().copy();
}

struct StateImageListTest : ::testing::Test {
    // The companion lists belong elsewhere, so that only a removal notice asked for tells the
    // list that one is gone.
    TComponent Elsewhere{nullptr};
    // Members are destroyed in reverse order: first the change link, then Owner with the list, and
    // last Elsewhere with the companion lists.
    TComponent Owner{nullptr};
    TTBCustomImageList* List = new TTBCustomImageList(&Owner);
    TChangeLink Client;
    int Changes = 0;

    StateImageListTest()
    {
        Client.FOnChange = [this](TObject*) { ++Changes; };
        List->RegisterChanges(&Client);
    }
    TImageList* NewList() { return new TImageList(&Elsewhere); }
};

TEST_F(StateImageListTest, EachStateDrawsFromItsListGreyedWhenDisabledWithoutADisabledList)
{
    // The values index lists and darks and also serve as ListNumber, so the blocks of Hot, which
    // is 2, start 4 pixels across.
    enum { Own, Checked, Hot, Disabled };
    TCustomImageList* lists[] = {List, NewList(), NewList(), NewList()};
    const TColor darks[] = {clMaroon, clNavy, clGreen, clPurple};
    for (int i = 0; i < 4; ++i)
        AddStateImages(lists[i], i, darks[i]);
    // The Has flags say which companions are set for the row; From and Greyed say which list's
    // picture must come out, and whether it is greyed.
    struct Case {
        const char* Label;
        bool Checked, Hot, Enabled;
        bool HasChecked, HasHot, HasDisabled;
        int From;
        bool Greyed;
    };
    // The rows fix the order of choice: a disabled entry takes the disabled list if there is one;
    // otherwise checked goes before hot, and the list itself comes last. A disabled, checked entry
    // without a disabled list thus gets the checked image, greyed.
    const Case cases[] = {
        {"plain", false, false, true, true, true, true, Own, false},
        {"hot", false, true, true, true, true, true, Hot, false},
        {"checked", true, false, true, true, true, true, Checked, false},
        {"checked and hot", true, true, true, true, true, true, Checked, false},
        {"disabled", false, false, false, true, true, true, Disabled, false},
        {"disabled, checked and hot", true, true, false, true, true, true, Disabled, false},
        {"disabled, no disabled list", false, false, false, true, true, false, Own, true},
        {"disabled checked, no disabled list", true, false, false, true, true, false, Checked,
         true},
        {"disabled hot, no disabled list", false, true, false, true, true, false, Hot, true},
        {"checked, no checked list", true, false, true, false, true, true, Own, false},
        {"checked and hot, no checked list", true, true, true, false, true, true, Hot, false},
        {"hot, no hot list", false, true, true, true, false, true, Own, false},
    };
    for (const Case& c : cases) {
        List->SetCheckedImages(c.HasChecked ? lists[Checked] : nullptr);
        List->SetHotImages(c.HasHot ? lists[Hot] : nullptr);
        List->SetDisabledImages(c.HasDisabled ? lists[Disabled] : nullptr);
        const QImage drawn = Painted([&](TCanvas* Canvas) {
            List->DrawForState(Canvas, 2, c.Checked, c.Hot, c.Enabled, 1, 3);
        });
        const QImage expected =
            Painted([&](TCanvas* Canvas) { lists[c.From]->Draw(Canvas, 2, 3, 1, !c.Greyed); });
        EXPECT_TRUE(drawn == expected) << c.Label;
    }
    // The pictures the table tells apart: full colour and greyed, per list and per image.
    const auto plain = [&](int From, int Index, bool Enabled) {
        return Painted([&](TCanvas* Canvas) { lists[From]->Draw(Canvas, 2, 3, Index, Enabled); });
    };
    // List 0 has its block at the left edge, and image 1 has it 4 down, so drawn at (2, 3) it
    // covers (2, 7). Without these checks, the comparisons above would also pass if the pictures
    // were all alike.
    EXPECT_EQ(PixelColor(plain(Own, 1, true), 2, 3 + 4), TColor(clMaroon));
    EXPECT_NE(plain(Own, 1, false), plain(Checked, 1, false));
    EXPECT_NE(plain(Own, 1, false), plain(Own, 0, false));
    EXPECT_NE(plain(Own, 1, false), plain(Own, 1, true));
}

TEST_F(StateImageListTest, ACompanionListsChangesAreTheLists)
{
    // Pairs a setter with its getter so that one run of steps covers the three companions.
    struct Companion {
        const char* Label;
        std::function<void(TCustomImageList*)> Set;
        std::function<TCustomImageList*()> Get;
    };
    TTBCustomImageList* list = List;
    const Companion companions[] = {
        {"checked", [list](TCustomImageList* L) { list->SetCheckedImages(L); },
         [list] { return list->GetCheckedImages(); }},
        {"hot", [list](TCustomImageList* L) { list->SetHotImages(L); },
         [list] { return list->GetHotImages(); }},
        {"disabled", [list](TCustomImageList* L) { list->SetDisabledImages(L); },
         [list] { return list->GetDisabledImages(); }},
    };
    std::vector<TImageList*> kept;
    for (const Companion& c : companions) {
        Changes = 0;
        // This must not count as a change either: the count is still expected to be 1 after first
        // is set below.
        c.Set(List);
        EXPECT_EQ(c.Get(), nullptr) << c.Label << ": given itself, a list keeps none";
        TImageList* first = NewList();
        c.Set(first);
        c.Set(first);
        EXPECT_EQ(Changes, 1) << c.Label << ": set, then set again";
        first->Clear();
        EXPECT_EQ(Changes, 2) << c.Label << ": the companion changed";
        TImageList* second = NewList();
        c.Set(second);
        // The count so far: setting first 1, clearing it 2, setting second 3. Clearing first now
        // must leave it at 3, and freeing second makes it 4.
        first->Clear();
        EXPECT_EQ(Changes, 3) << c.Label << ": the one left is not heard";
        second->Free();
        EXPECT_EQ(c.Get(), nullptr) << c.Label;
        EXPECT_EQ(Changes, 4) << c.Label << ": the companion went away";
        // Stays set after the round, so that the loop below finds the three companions in place
        // together, in the order of the table.
        kept.push_back(NewList());
        c.Set(kept.back());
    }
    // All three at once: each is heard once, and each getter gives its own.
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(companions[i].Get(), kept[i]) << companions[i].Label;
        Changes = 0;
        kept[i]->Clear();
        EXPECT_EQ(Changes, 1) << companions[i].Label;
    }
}

// A strip of Count Side x Side images on the mask colour fuchsia, image I with a block of its
// own colour at (1, 1).
void FillStrip(TBitmap* Strip, int Count)
{
    // Three colours, so Count must not be above 3.
    const TColor colours[] = {clBlue, clRed, clGreen};
    Strip->SetSize(Side * Count, Side);
    TCanvas* canvas = Strip->GetCanvas();
    canvas->GetBrush()->SetColor(clFuchsia);
    canvas->FillRect(TRect(0, 0, Side * Count, Side));
    for (int i = 0; i < Count; ++i) {
        canvas->GetBrush()->SetColor(colours[i]);
        canvas->FillRect(TRect(Side * i + 1, 1, Side * i + 3, 3));
    }
}

TEST_F(StateImageListTest, TheSourceBitmapAndItsMaskColourRebuildTheImages)
{
    List->SetWidth(Side);
    List->SetHeight(Side);
    EXPECT_EQ(List->GetImagesBitmapMaskColor(), clFuchsia);
    // The ground is not the mask colour, so that a transparent pixel shows it.
    const QColor ground(0xC0, 0xC0, 0xC0);
    // The same grey as ground, as a TColor; its three bytes are equal, so the order of red and
    // blue does not matter.
    const TColor unpainted = TColor(0xC0C0C0);
    // Gives two pixels of an image: the corner, which lies on the mask colour, and the block.
    const auto pixels = [&](int Index) {
        const QImage image =
            Painted([&](TCanvas* Canvas) { List->Draw(Canvas, 0, 0, Index); }, ground);
        return std::pair(PixelColor(image, 0, 0), PixelColor(image, 1, 1));
    };

    TBitmap source;
    FillStrip(&source, 3);
    List->SetImagesBitmap(&source);
    ASSERT_EQ(List->GetCount(), 3);
    EXPECT_EQ(pixels(1), std::pair(unpainted, TColor(clRed)));
    EXPECT_GT(Changes, 0) << "the clients hear of the new images";

    // The getter hands out the bitmap the list builds from, so drawing on it is enough to rebuild
    // the images: the count falls from 3 to 2 without a setter call.
    FillStrip(List->GetImagesBitmap(), 2); // changed in place
    ASSERT_EQ(List->GetCount(), 2);
    EXPECT_EQ(pixels(1), std::pair(unpainted, TColor(clRed)));

    // With red as the mask the fuchsia ground is painted, while the red block of image 1 turns
    // transparent. This needs the source pixels, since the images built before had lost their
    // fuchsia.
    List->SetImagesBitmapMaskColor(clRed);
    EXPECT_EQ(List->GetCount(), 2);
    EXPECT_EQ(pixels(0), std::pair(TColor(clFuchsia), TColor(clBlue)));
    EXPECT_EQ(pixels(1), std::pair(TColor(clFuchsia), unpainted));
}

TEST_F(StateImageListTest, WithoutASourceBitmapTheImagesAddedStay)
{
    TBitmap strip;
    FillStrip(&strip, 2);
    List->SetWidth(Side);
    List->SetHeight(Side);
    // These images come from no source bitmap, so a rebuild would have nothing to make them from.
    // Neither a new mask colour nor an empty source may clear them.
    List->AddMasked(&strip, clFuchsia);
    List->SetImagesBitmapMaskColor(clRed);
    TBitmap empty;
    List->SetImagesBitmap(&empty);
    EXPECT_EQ(List->GetCount(), 2);
}

} // namespace
