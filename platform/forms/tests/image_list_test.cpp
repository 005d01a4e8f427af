/*
 * Checks an image list pixel by pixel: masks, drawing styles, blending, the disabled look, cutting
 * of wide bitmaps and change notification. Small glyphs made in code are added to a list, drawn on
 * a green target, and sampled where the result tells the cases apart, usually (0, 0) for the
 * masked ground and (1, 1) for the blue square.
 */
#include "bitmap_pixel.h"
#include "platform/forms/image_list.h"

#include <gtest/gtest.h>

namespace {

// A 4 x 4 glyph: fuchsia background (the mask colour), a blue 2 x 2 square at (1, 1).
std::unique_ptr<TBitmap> Glyph(int Count = 1)
{
    auto b = std::make_unique<TBitmap>();
    b->SetSize(4 * Count, 4);
    TCanvas* c = b->GetCanvas();
    c->GetBrush()->SetColor(clFuchsia);
    c->FillRect(TRect(0, 0, 4 * Count, 4));
    c->GetBrush()->SetColor(clBlue);
    // FillRect leaves out the right and bottom edges, so square i covers x from 4i + 1 to 4i + 2;
    // for the second glyph that is 5 and 6.
    for (int i = 0; i < Count; ++i)
        c->FillRect(TRect(4 * i + 1, 1, 4 * i + 3, 3));
    return b;
}

// A 4 x 4 target painted green, with the list's image 0 drawn at (0, 0).
std::unique_ptr<TBitmap> Drawn(TCustomImageList& List, TDrawingStyle Style, TImageType Type,
                               bool Enabled = true)
{
    auto target = std::make_unique<TBitmap>();
    target->SetSize(4, 4);
    target->GetCanvas()->GetBrush()->SetColor(clGreen);
    target->GetCanvas()->FillRect(TRect(0, 0, 4, 4));
    List.Draw(target->GetCanvas(), 0, 0, 0, Style, Type, Enabled);
    return target;
}

TEST(ImageList, DrawingStylesByPixel)
{
    TImageList list(nullptr, 4, 4);
    // The glyph is a temporary destroyed at the end of this statement, so the list must keep its
    // own copy of the pixels.
    list.AddMasked(Glyph().get(), clFuchsia);
    list.SetBlendColor(clDefault); // the highlight colour
    const TColor highlight = TColor(GetSysColor(COLOR_HIGHLIGHT));
    // Weight is B's share out of 256: 128 is half, 64 a quarter. Blue mixed with green at 64 gives
    // a blue channel of 255 * 192 >> 8 = 191 and a green one of 128 * 64 >> 8 = 32. The shift
    // truncates, and since pixels are compared exactly, the list has to round the same way.
    auto mix = [](TColor A, TColor B, int Weight) {
        auto channel = [&](int Shift) {
            return (((A >> Shift) & 0xFF) * (256 - Weight) + ((B >> Shift) & 0xFF) * Weight) >> 8;
        };
        return TColor(channel(0) | (channel(8) << 8) | (channel(16) << 16));
    };
    struct Case {
        const char* Name;
        TDrawingStyle Style;
        TImageType Type;
        TColor Outside, Inside;
    };
    const Case cases[] = {
        {"normal", dsNormal, itImage, clGreen, clBlue},
        {"transparent", dsTransparent, itImage, clGreen, clBlue},
        {"mask", dsNormal, itMask, clWhite, clBlack},
        {"selected", dsSelected, itImage, clGreen, mix(clBlue, highlight, 128)},
        {"focus", dsFocus, itImage, clGreen, mix(clBlue, highlight, 64)},
    };
    for (const Case& c : cases) {
        auto target = Drawn(list, c.Style, c.Type);
        EXPECT_EQ(Pixel(*target, 0, 0), c.Outside) << c.Name;
        EXPECT_EQ(Pixel(*target, 1, 1), c.Inside) << c.Name;
    }
    list.SetBlendColor(clNone); // blend with what is underneath
    list.SetBkColor(clYellow);  // and fill the masked part
    auto blended = Drawn(list, dsFocus, itImage);
    EXPECT_EQ(Pixel(*blended, 1, 1), mix(clBlue, clGreen, 64));
    EXPECT_EQ(Pixel(*blended, 0, 0), clYellow);
    // The transparent style ignores the background colour set above, so the target still shows
    // through.
    EXPECT_EQ(Pixel(*Drawn(list, dsTransparent, itImage), 0, 0), clGreen);
}

TEST(ImageList, TransparentImageHidesTheMaskedPixelsWhileMasked)
{
    TImageList list(nullptr, 4, 4);
    list.AddMasked(Glyph().get(), clFuchsia);
    const QRgb blue = qRgb(0, 0, 255);
    EXPECT_EQ(list.TransparentImage(0).pixel(1, 1), blue);
    // Zero means alpha 0, a fully transparent pixel, while qRgb(0, 0, 0) below is opaque black;
    // the two differ only in alpha.
    EXPECT_EQ(list.TransparentImage(0).pixel(0, 0), 0u);
    list.SetMasked(false); // the blacked-out ground shows
    EXPECT_EQ(list.TransparentImage(0).pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(list.TransparentImage(0).pixel(1, 1), blue);
    // An index past the end gives a null image here, where Replace and Delete throw.
    EXPECT_TRUE(list.TransparentImage(1).isNull());
}

TEST(ImageList, DisabledImagesShowAnEmbossedSilhouette)
{
    TImageList list(nullptr, 4, 4);
    list.AddMasked(Glyph().get(), clFuchsia);
    auto target = Drawn(list, dsNormal, itImage, false);
    // The silhouette is drawn twice, the highlight copy one pixel further right and down. The
    // square covers 1 to 2 and its shifted copy 2 to 3, so (1, 1) belongs to the shadow alone and
    // (3, 3) to the highlight alone.
    EXPECT_EQ(Pixel(*target, 1, 1), TColor(GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(Pixel(*target, 3, 3), TColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
    EXPECT_EQ(Pixel(*target, 0, 0), clGreen);
}

TEST(ImageList, AddCutsWideBitmapsAndChecksSizes)
{
    TImageList list(nullptr, 4, 4);
    // Adding returns the index of the first new image: three images take 0 to 2, so the next call
    // returns 3 and leaves five.
    EXPECT_EQ(list.Add(Glyph(3).get(), nullptr), 0);
    EXPECT_EQ(list.AddMasked(Glyph(2).get(), clDefault), 3);
    EXPECT_EQ(list.GetCount(), 5);
    TBitmap small;
    small.SetSize(3, 4);
    // One pixel too narrow to hold an image. The count checked after the three refusals shows that
    // they changed nothing.
    EXPECT_THROW(list.Add(&small, nullptr), EInvalidOperation);
    EXPECT_THROW(list.Replace(5, Glyph().get(), nullptr), EInvalidOperation);
    EXPECT_THROW(list.Delete(5), EInvalidOperation);
    EXPECT_EQ(list.GetCount(), 5);
    // Unmasked images cover everything, their background included.
    auto target = Drawn(list, dsNormal, itImage);
    EXPECT_EQ(Pixel(*target, 0, 0), clFuchsia);
    list.Delete(0);
    // Index -1 removes all images, here the four still left.
    list.Delete(-1);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(ImageList, GetBitmapAndAnExplicitMask)
{
    TImageList list(nullptr, 4, 4);
    TBitmap mask;
    mask.SetSize(4, 4); // white: all transparent ...
    mask.GetCanvas()->GetBrush()->SetColor(clBlack);
    mask.GetCanvas()->FillRect(TRect(0, 0, 2, 4)); // ... except the left half
    list.Add(Glyph().get(), &mask);
    TBitmap out;
    list.GetBitmap(0, &out);
    EXPECT_EQ(out.GetWidth(), 4);
    // With an explicit mask the fuchsia is an ordinary colour, so it is kept in the opaque left
    // half.
    EXPECT_EQ(Pixel(out, 0, 0), clFuchsia);
    EXPECT_EQ(Pixel(out, 1, 1), clBlue);
    // This pixel is blue in the glyph, but the mask hides it and the white ground of the output
    // bitmap remains.
    EXPECT_EQ(Pixel(out, 2, 1), clWhite);
}

TEST(ImageList, ChangeLinksHearChangesUntilTheyLeave)
{
    auto list = std::make_unique<TImageList>(nullptr, 4, 4);
    int heard = 0;
    TChangeLink link;
    link.FOnChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, list.get());
        ++heard;
    };
    list->RegisterChanges(&link);
    list->AddMasked(Glyph().get(), clFuchsia);
    list->SetWidth(8); // a new size clears the list
    EXPECT_EQ(list->GetCount(), 0);
    // One notification for the added image and one for the new width, which cleared the list.
    EXPECT_EQ(heard, 2);
    {
        TChangeLink shortLived;
        list->RegisterChanges(&shortLived);
    } // leaves on destruction
    list->UnRegisterChanges(&link);
    // Clearing notifies the links still registered. A link that had stayed listed after its
    // destruction would be called here through a dangling pointer.
    list->Clear();
    EXPECT_EQ(heard, 2);
    list->RegisterChanges(&link);
    // The link outlives the list it is registered with, so the list must clear the link's sender
    // as it goes.
    list.reset();
    EXPECT_EQ(link.GetSender(), nullptr);
}

} // namespace
