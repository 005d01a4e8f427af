/*
 * Checks fonts, pens and brushes without a form: when two fonts resolve to the same handle, how
 * point size and pixel height convert, when FOnChange fires, and how properties and colours pass
 * through their text names. Each test builds its own objects, so no state carries over between
 * them.
 */
#include "platform/forms/graphics.h"
#include "platform/rtl/type_registry.h"

#include <QFont>
#include <gtest/gtest.h>

namespace {

TEST(Graphics, FontsWithEqualAttributesShareAHandle)
{
    TFont a;
    TFont b;
    EXPECT_EQ(a.GetHandle(), b.GetHandle());
    b.SetStyle({fsBold});
    EXPECT_NE(a.GetHandle(), b.GetHandle());
    EXPECT_EQ(FontOf(b.GetHandle()).weight(), QFont::Bold);
    // The handle follows the current attributes, not the object: taking bold off again leads back
    // to the handle that a still has.
    b.SetStyle({});
    EXPECT_EQ(a.GetHandle(), b.GetHandle());
    TFont c;
    c.Assign(&a);
    EXPECT_EQ(c.GetHandle(), a.GetHandle());
}

TEST(Graphics, FontSizeAndHeightConvertAtNinetySixPixelsPerInch)
{
    TFont font;
    // The negative height is in pixels: 11 * 72 / 96 is 8.25 and reads as size 8, while size 10
    // gives 10 * 96 / 72, about 13.3, and so -13.
    EXPECT_EQ(font.GetHeight(), -11);
    EXPECT_EQ(font.GetSize(), 8);
    font.SetSize(10);
    EXPECT_EQ(font.GetHeight(), -13);
    EXPECT_EQ(FontOf(font.GetHandle()).pixelSize(), 11) << "drawn no wider than the dialog face";
    EXPECT_EQ(FontOf(font.GetHandle()).family(), QStringLiteral("DejaVu Sans"));
}

TEST(Graphics, ChangesNotifyOnlyWhenSomethingChanged)
{
    TFont font;
    TPen pen;
    TBrush brush;
    int changes = 0;
    auto count = [&](TObject*) { ++changes; };
    font.FOnChange = pen.FOnChange = brush.FOnChange = count;
    // The new objects already hold these three values, so the setters must stay silent.
    font.SetName(QStringLiteral("MS Sans Serif"));
    pen.SetColor(clBlack);
    brush.SetColor(clWhite);
    EXPECT_EQ(changes, 0);
    font.SetColor(clRed);
    pen.SetWidth(2);
    brush.SetStyle(bsClear);
    EXPECT_EQ(changes, 3);
    brush.SetColor(clBlue); // a colour makes a clear brush solid again
    EXPECT_EQ(brush.GetStyle(), bsSolid);
}

TEST(Graphics, PublishedPropertiesStreamColourAndCharsetNames)
{
    TFont font;
    // A set property is passed by name as the integer mask of its members.
    SetPropValue(&font, QStringLiteral("Style"),
                 Variant(int(TFontStyles{fsBold, fsItalic}.Mask())));
    EXPECT_TRUE(font.GetStyle().Contains(fsItalic));
    const TPropInfo* color = GetPropInfo(&font, QStringLiteral("Color"));
    ASSERT_NE(color, nullptr);
    int value = 0;
    ASSERT_TRUE(color->PropType->IdentToInt(QStringLiteral("clBtnFace"), value));
    EXPECT_EQ(value, clBtnFace);
    QString ident;
    ASSERT_TRUE(GetPropInfo(&font, QStringLiteral("Charset"))
                    ->PropType->IntToIdent(RUSSIAN_CHARSET, ident));
    EXPECT_EQ(ident, QStringLiteral("RUSSIAN_CHARSET"));
    EXPECT_FALSE(IsStoredProp(&font, GetPropInfo(&font, QStringLiteral("Size"))));
    EXPECT_EQ(ColorToString(clBtnFace), QStringLiteral("clBtnFace"));
    // A colour without a name becomes $ and eight hex digits, which StringToColor reads back.
    // Names are matched regardless of case, as clwindow shows.
    EXPECT_EQ(ColorToString(0x00FF8000), QStringLiteral("$00FF8000"));
    EXPECT_EQ(StringToColor(QStringLiteral("$00FF8000")), 0x00FF8000);
    EXPECT_EQ(StringToColor(QStringLiteral("clwindow")), clWindow);
    EXPECT_THROW(StringToColor(QStringLiteral("clNoSuchColour")), EConvertError);
}

} // namespace
