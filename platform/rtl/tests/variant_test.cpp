/*
 * Pins down the rules of Variant: which kind a value gets, how it converts, how arrays behave and
 * how two values compare. Conversions and comparisons of text depend on the global format
 * settings, so tests that rely on them set these for their own scope. Errors are checked by their
 * exact message, through ErrorText. Two orders are covered: VarCompareValue, which can answer "not
 * equal" without ranking the values, and CompareVariantsNullsFirst, which always gives a sort a
 * number in the cases shown.
 */
#include "platform/rtl/collation.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/variant.h"
#include "testing/scoped_format_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Only variant errors are caught; an exception of another type passes through and fails the test.
// The fixed text returned otherwise matches no expected message.
QString ErrorText(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EVariantError& e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

TEST(Variant, KnowsItsKind)
{
    EXPECT_TRUE(Variant().IsEmpty());
    EXPECT_TRUE(Variant::Null().IsNull());
    EXPECT_FALSE(Variant::Null().IsEmpty());
    // The int and the qint64 hold the same number but differ in kind. An array's kind is the array
    // flag combined with the kind of its elements.
    const std::pair<Variant, int> kinds[] = {
        {Variant(), varEmpty},
        {Variant::Null(), varNull},
        {Variant(5), varInteger},
        {Variant(qint64(5)), varInt64},
        {Variant(2.5), varDouble},
        {Variant(true), varBoolean},
        {Variant("text"), varString}, // a literal is a string, never a boolean
        {Variant(QStringLiteral("text")), varString},
        {Variant(Currency{15000}), varCurrency},
        {Variant::FromDateTime(1.5), varDate},
        {Variant(QByteArray("ab")), varArray | varByte},
        {VarArrayOf({1, 2}), varArray | varVariant},
        {Variant::FromError(-1), varError},
    };
    for (const auto& [value, type] : kinds)
        EXPECT_EQ(value.VarType(), type) << VarTypeAsText(type).toStdString();
    EXPECT_EQ(VarTypeAsText(varArray | varVariant), "Array Variant");
}

TEST(Variant, ConvertsBetweenKinds)
{
    // Fixes the decimal separator and the date format, which the texts below depend on.
    ScopedFormatSettings settings{TFormatSettings()};
    EXPECT_EQ(Variant("12").AsInteger(), 12);
    EXPECT_EQ(Variant("2.5").AsInteger(), 2); // through the float, half to even
    // A half goes to the even neighbour: 2.5 gave 2 above, and 3.5 gives 4.
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    // True converts to -1, not 1, which also decides how booleans compare.
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_EQ(Variant().AsInteger(), 0);
    // Currency counts ten-thousandths, so 25000 is 2.5 and 35000 is 3.5; both round to the even
    // neighbour, 2 and 4.
    EXPECT_EQ(Variant(Currency{25000}).AsInt64(), 2);
    EXPECT_EQ(Variant(Currency{35000}).AsInt64(), 4);
    EXPECT_DOUBLE_EQ(Variant("12.5").AsDouble(), 12.5);
    EXPECT_DOUBLE_EQ(Variant(7).AsDouble(), 7.0);
    EXPECT_EQ(Variant(2.5).AsString(), "2.5");
    EXPECT_EQ(Variant(qint64(-9000000000)).AsString(), "-9000000000");
    EXPECT_EQ(Variant(false).AsString(), "False");
    EXPECT_EQ(Variant().AsString(), "");
    EXPECT_EQ(Variant(Currency{12345}).AsString(), "1.2345");
    // The text must suit single precision: the same single written out as a double would show
    // digits beyond 0.1.
    EXPECT_EQ(VarAsType(Variant(0.1), varSingle).AsString(), "0.1");
    // The fraction of a date is the part of the day gone by, so 0.5 is noon.
    EXPECT_EQ(Variant::FromDateTime(EncodeDate(2026, 3, 5) + 0.5).AsString(),
              "05.03.2026 12:00:00");
    EXPECT_DOUBLE_EQ(Variant("05.03.2026").AsDateTime(), EncodeDate(2026, 3, 5));
    EXPECT_TRUE(Variant("true").AsBoolean());
    EXPECT_FALSE(Variant("0").AsBoolean());
    // Any number other than zero is true, even one that would round to 0 as an integer.
    EXPECT_TRUE(Variant(0.25).AsBoolean());
    // 1.23456 is 12345.6 ten-thousandths, which rounds to 12346.
    EXPECT_EQ(Variant(1.23456).AsCurrency().Value, 12346);
    EXPECT_EQ(Variant(QByteArray("\x01\xff", 2)).AsByteArray(), QByteArray("\x01\xff", 2));
    EXPECT_EQ(VarToStr(Variant::Null()), "");
    EXPECT_EQ(VarAsType(Variant(251), varByte).VarType(), varByte);
    EXPECT_EQ(VarAsType(Variant("7"), varSmallint).AsInteger(), 7);
}

TEST(Variant, LendsTheTextOfAStringItHolds)
{
    // Both string kinds must lend their text, so the second one is made by an explicit cast.
    for (const Variant& text : {Variant("text"), VarAsType(Variant("text"), varOleStr)}) {
        EXPECT_EQ(text.StringValue(), "text");
        // The same address twice shows that a reference to the held text is returned; it must not
        // be used after the variant is gone.
        EXPECT_EQ(&text.StringValue(), &text.StringValue()) << "the text itself, not a copy";
    }
    // No conversion: another kind is an error, even one that converts.
    for (const Variant& other : {Variant(5), Variant(), Variant::Null(), Variant(2.5)})
        EXPECT_EQ(ErrorText([&] { other.StringValue(); }),
                  QStringLiteral("Could not convert variant of type (%1) into type (String)")
                      .arg(VarTypeAsText(other.VarType())));
}

TEST(Variant, ReadsStringsWithTheGlobalDecimalSeparator)
{
    TFormatSettings comma;
    comma.DecimalSeparator = u',';
    ScopedFormatSettings settings{comma};
    EXPECT_DOUBLE_EQ(Variant("12,5").AsDouble(), 12.5);
    EXPECT_EQ(Variant(12.5).AsString(), "12,5");
    // The separator replaces the point rather than joining it, so text with a point no longer
    // reads as a number.
    EXPECT_EQ(ErrorText([] { Variant("12.5").AsDouble(); }),
              "Could not convert variant of type (String) into type (Double)");
}

TEST(Variant, ConversionErrorsNameBothTypes)
{
    // Null refuses these conversions, although an empty variant gives 0 or an empty text. The last
    // three rows are overflows with their own wording: the value is a number but lies outside the
    // target, as 1 shifted by 40 does for a 32-bit integer.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { Variant::Null().AsDouble(); },
         "Could not convert variant of type (Null) into type (Double)"},
        {[] { Variant::Null().AsInteger(); },
         "Could not convert variant of type (Null) into type (Integer)"},
        {[] { Variant::Null().AsString(); },
         "Could not convert variant of type (Null) into type (String)"},
        {[] { Variant("abc").AsInteger(); },
         "Could not convert variant of type (String) into type (Integer)"},
        {[] { Variant("abc").AsBoolean(); },
         "Could not convert variant of type (String) into type (Boolean)"},
        {[] { Variant("abc").AsDateTime(); },
         "Could not convert variant of type (String) into type (Date)"},
        {[] { VarArrayOf({1}).AsInt64(); },
         "Could not convert variant of type (Array Variant) into type (Int64)"},
        {[] { Variant::FromError(-1).AsDouble(); },
         "Could not convert variant of type (Error) into type (Double)"},
        {[] { Variant(qint64(1) << 40).AsInteger(); },
         "Overflow while converting variant of type (Int64) into type (Integer)"},
        {[] { VarAsType(Variant(-5), varByte); },
         "Overflow while converting variant of type (Integer) into type (Byte)"},
        {[] { Variant(1e300).AsCurrency(); },
         "Overflow while converting variant of type (Double) into type (Currency)"},
    };
    for (const auto& [action, expected] : cases)
        EXPECT_EQ(ErrorText(action), expected);
}

TEST(Variant, ArraysHaveBoundsAndValueSemantics)
{
    // The arguments are the low and high bounds, so this array has three elements, numbered from 1
    // and empty at first.
    Variant array = VarArrayCreate(1, 3);
    EXPECT_EQ(VarArrayLowBound(array), 1);
    EXPECT_EQ(VarArrayHighBound(array), 3);
    EXPECT_TRUE(array.Element(2).IsEmpty());
    array.SetElement(2, Variant("x"));
    // The copy must be independent: writing 5 into it leaves "x" in the original.
    Variant copy = array;
    copy.SetElement(2, 5);
    EXPECT_EQ(array.Element(2).AsString(), "x");
    EXPECT_EQ(copy.Element(2).AsInteger(), 5);
    // With bounds 1 to 3, index 4 is too high and index 0 too low; reading and writing are both
    // checked.
    EXPECT_EQ(ErrorText([&] { array.Element(4); }), "Variant or safe array index out of bounds");
    EXPECT_EQ(ErrorText([&] { array.SetElement(0, 1); }),
              "Variant or safe array index out of bounds");
    EXPECT_EQ(ErrorText([] { VarArrayLowBound(Variant(1)); }), "Variant is not an array");

    // An array without elements is still an array, with a high bound of -1.
    const Variant empty = VarArrayOf({});
    EXPECT_EQ(VarArrayHighBound(empty), -1);

    // A byte array counts from 0, so two bytes give a high bound of 1.
    Variant bytes(QByteArray("ab"));
    EXPECT_EQ(VarArrayHighBound(bytes), 1);
    EXPECT_EQ(bytes.Element(1).AsInteger(), 'b');
    EXPECT_EQ(bytes.Element(1).VarType(), varByte);
    bytes.SetElement(0, 200);
    // 200 is c8 in hexadecimal. The literal is split because the letter b would otherwise be read
    // as another digit of the escape.
    EXPECT_EQ(bytes.AsByteArray(), QByteArray("\xc8"
                                              "b"));
    // A byte holds at most 255, so the write must fail rather than wrap to 0.
    EXPECT_THROW(bytes.SetElement(0, 256), EVariantError);
}

TEST(VarCompareValue, FollowsTheClassicRules)
{
    ScopedFormatSettings settings{TFormatSettings()};
    struct Case {
        Variant A, B;
        TVariantRelationship Expected;
    };
    // Null equals only Null, while an empty variant acts as 0 or as empty text. The two numbers
    // near 1 shifted by 62 would be equal as doubles, so integers must be compared exactly. False
    // is greater than true because true is -1. Text against a number compares as a number: "10" is
    // above 9, though as text it would come first. Arrays are only equal or not equal.
    const Case cases[] = {
        {Variant::Null(), Variant::Null(), vrEqual},
        {Variant::Null(), Variant(0), vrNotEqual},
        {Variant(""), Variant::Null(), vrNotEqual},
        {Variant::Null(), Variant(), vrNotEqual},
        {Variant(), Variant(), vrEqual},
        {Variant(), Variant(0), vrEqual},
        {Variant(), Variant(""), vrEqual},
        {Variant(), Variant(-1), vrGreaterThan},
        {Variant(1), Variant(2.5), vrLessThan},
        {Variant(qint64(1) << 62), Variant((qint64(1) << 62) + 1), vrLessThan},
        {Variant(Currency{10000}), Variant(1), vrEqual},
        {Variant(true), Variant(-1), vrEqual},
        {Variant(false), Variant(true), vrGreaterThan},
        {Variant("10"), Variant(9), vrGreaterThan},
        {Variant(9), Variant("10"), vrLessThan},
        {Variant("2.5"), Variant(2.5), vrEqual},
        {Variant("True"), Variant(true), vrEqual},
        {Variant::FromDateTime(EncodeDate(2026, 3, 5)), Variant("04.03.2026"), vrGreaterThan},
        {Variant("abc"), Variant("abc"), vrEqual},
        {Variant("abc"), Variant("ABC"), vrLessThan},
        {Variant("Б"), Variant("а"), vrGreaterThan}, // collation, not code units
        {Variant("ёлка"), Variant("Ель"), vrLessThan},
        {VarArrayOf({1, Variant("a")}), VarArrayOf({1, Variant("a")}), vrEqual},
        {VarArrayOf({1, 2}), VarArrayOf({1, 3}), vrNotEqual},
        {VarArrayOf({1, 2}), VarArrayOf({1, 2, 3}), vrNotEqual},
        {Variant(QByteArray("ab")), Variant(QByteArray("ab")), vrEqual},
        {Variant::FromError(-1), Variant::FromError(-1), vrEqual},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VarCompareValue(c.A, c.B), c.Expected)
            << VarToStr(c.A).toStdString() << " vs " << VarToStr(c.B).toStdString();
    // The operator follows the same rules across kinds, so an integer equals a double of the same
    // value.
    EXPECT_TRUE(Variant(3) == Variant(3.0));
    EXPECT_FALSE(Variant::Null() == Variant(0));
    EXPECT_TRUE(Variant::Null() == Variant::Null());
}

TEST(VarCompareValue, RefusesKindsThatDoNotMeet)
{
    // The comparison goes through a number, so the message speaks of Double although the other
    // side is an integer.
    EXPECT_EQ(ErrorText([] { VarCompareValue(Variant("abc"), Variant(1)); }),
              "Could not convert variant of type (String) into type (Double)");
    EXPECT_EQ(ErrorText([] { VarCompareValue(VarArrayOf({1}), Variant(1)); }),
              "Invalid variant operation");
    EXPECT_EQ(ErrorText([] { VarCompareValue(Variant::FromError(1), Variant(1)); }),
              "Invalid variant operation");
    // The operator must throw here as well, not answer false. The cast drops a result that is not
    // needed.
    EXPECT_THROW((void)(Variant("x") == Variant(true)), EVariantError);
}

TEST(CompareVariantsNullsFirst, SortsNullsBeforeEveryValue)
{
    // Two Nulls and one empty variant are mixed with numbers of two kinds.
    std::vector<Variant> values = {Variant(3), Variant::Null(), Variant(-7),
                                   Variant(),  Variant(0.5),    Variant::Null()};
    // The sort needs a strict "comes before", so only a negative result counts.
    std::stable_sort(values.begin(), values.end(), [](const Variant& a, const Variant& b) {
        return CompareVariantsNullsFirst(a, b) < 0;
    });
    // Null and empty are equal for this order, so the check does not say which of the three comes
    // first.
    EXPECT_TRUE(VarIsClear(values[0]) && VarIsClear(values[1]) && VarIsClear(values[2]));
    EXPECT_EQ(values[3].AsDouble(), -7);
    EXPECT_EQ(values[4].AsDouble(), 0.5);
    EXPECT_EQ(values[5].AsDouble(), 3);
    EXPECT_EQ(CompareVariantsNullsFirst(Variant::Null(), Variant()), 0);
    EXPECT_EQ(CompareVariantsNullsFirst(Variant("a"), Variant::Null()), 1);
    // Arrays that differ still give 0. A stable sort therefore keeps them in the order they came
    // in.
    EXPECT_EQ(CompareVariantsNullsFirst(VarArrayOf({1}), VarArrayOf({2})), 0);
}

} // namespace
