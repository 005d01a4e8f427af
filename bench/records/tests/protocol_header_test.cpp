// The header values of the bench's protocols over the report's Tag and the field positions.
#include "bench/records/protocol_header.h"

#include "testing/qstring_print.h"

#include <gtest/gtest.h>

namespace {

using namespace bench;

// A header with every value given, so that each position has something to print. The three meter
// numbers differ, which shows which place a position took its number from.
TProtocolHeader SampleHeader()
{
    TProtocolHeader h;
    // Positional initialisation follows the member order of shared::TProtocolData, so a member
    // inserted there shifts these values. The expected texts below show the roles: 12 is the
    // protocol's number, 7 the installation's, 345 its certificate's, with the two dates after it.
    h.Data = {true, "12",  "ООО \"Поверка\"", "Петров П. П.",
              "7",  "345", "01.02.2026",      "01.02.2027"};
    h.Today = "13.12.2026";
    h.TipName = "ДЕМО-3Ф";
    h.TipIdent = "ИД-1";
    h.TipMaker = "Завод";
    h.Unom = 220;
    h.Inom = 5;
    h.ReductRate = 1.5;
    h.IdentReductRate = 1;
    h.Diapason = 3;
    h.ClassT = 0.5;
    h.CenaDel = 0.01;
    h.Imax = 60;
    h.MeterNumbers = {"1001", "1002", "1003"};
    h.ChosenPlace = 2;
    return h;
}

// Puts the variant's type before its text: 220 held as a double shows as "n:220", while the same
// digits held as text would show as "t:220" and fail the comparison.
QString Shown(const Variant& V)
{
    // Tested first, so that an unset value stays distinct from an empty text, which would show as
    // a bare "t:".
    if (V.IsEmpty())
        return "<unset>";
    return (V.VarType() == varDouble ? "n:" : "t:") + V.AsString();
}

TEST(ProtocolHeader, ValuesByTagAndPosition)
{
    // Group selects between the two titles at position 0; the other rows mix both settings.
    struct Case {
        bool Group;
        int Position;
        QString Expected;
    };
    // Positions 0 to 17 are the protocol's fields. The last two rows step just outside on either
    // side, -1 and 18, and expect an unset value.
    const Case cases[] = {
        {true, 0, "t:ГРУППОВОЙ  ПРОТОКОЛ  ПОВЕРКИ  № 12  ОТ  13.12.2026"},
        {false, 0, "t:ПРОТОКОЛ  ПОВЕРКИ  № 12  ОТ  13.12.2026"},
        {false, 1,
         "t:установка типа ЛТ5192M, № 7 (свидетельство о поверке № 345 от 01.02.2026, "
         "срок действия до 01.02.2027)."},
        {false, 2, "t:ООО \"Поверка\""},
        {true, 3, "t:Поверку произвел: Петров П. П."},
        {false, 4, "t:ДЕМО-3Ф"},
        {false, 5, "t:ИД-1"},
        {false, 6, "n:220"},
        {false, 7, "n:5"},
        {false, 8, "t:1.5 имп/кВт*час"},
        {false, 9, "t:(4 до 20) мА"},
        {false, 10, "t:Завод"},
        {false, 11, "n:0.5"},
        {false, 12, "n:0.01"},
        {false, 13, "n:60"},
        {false, 14, "t:№1001"},
        {false, 15, "t:№1002"},
        {true, 16, "t:№1003"},
        {false, 17, "t:№1002"},
        {false, -1, "<unset>"},
        {true, 18, "<unset>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Position);
        // A fresh header for each case keeps one row's Group from reaching the next.
        TProtocolHeader h = SampleHeader();
        h.Group = c.Group;
        EXPECT_EQ(Shown(ProtocolHeaderValue(h, c.Position)), c.Expected);
    }
    // The Latin M of the installation's name.
    EXPECT_TRUE(ProtocolHeaderValue(SampleHeader(), 1).AsString().contains(u"ЛТ5192M"));
    // The 18 names must stay in step with positions 0 to 17 above: the first belongs to the title,
    // the last to the chosen place's meter number.
    EXPECT_EQ(ProtocolHeaderFields().size(), 18);
    EXPECT_EQ(ProtocolHeaderFields().first(), "NumProtokol");
    EXPECT_EQ(ProtocolHeaderFields().last(), "NumCh");
}

TEST(ProtocolHeader, UnitRangeAndChosenPlaceCodes)
{
    // Indexed by the unit code. Codes 0 and 4 lie outside the three known units and leave the
    // number without a unit.
    const QString units[] = {"t:2.5", "t:2.5 имп/кВт*час", "t:2.5 кВт*час/имп", "t:2.5 Вт*сек/имп",
                             "t:2.5"};
    for (int unit = 0; unit <= 4; ++unit) {
        TProtocolHeader h = SampleHeader();
        h.ReductRate = 2.5;
        h.IdentReductRate = unit;
        EXPECT_EQ(Shown(ProtocolHeaderValue(h, 8)), units[unit]) << unit;
    }
    // Indexed by the range code. Codes 0 and 8 have no range text, so the value stays unset.
    const QString ranges[] = {"<unset>",
                              "t:(0 до 5) мА",
                              "t:(0 до 20) мА",
                              "t:(4 до 20) мА",
                              "t:(-5 до 0 до 5) мА",
                              "t:(-20 до 0 до 20) мА",
                              "t:(0 до 2.5 до 5) мА",
                              "t:2.0 В",
                              "<unset>"};
    for (int code = 0; code <= 8; ++code) {
        TProtocolHeader h = SampleHeader();
        h.Diapason = code;
        EXPECT_EQ(Shown(ProtocolHeaderValue(h, 9)), ranges[code]) << code;
    }
    // Indexed by the place, counted from 1; 0 means that no place was chosen.
    const QString chosen[] = {"<unset>", "t:№1001", "t:№1002", "t:№1003"};
    for (int place = 0; place <= 3; ++place) {
        TProtocolHeader h = SampleHeader();
        h.ChosenPlace = place;
        EXPECT_EQ(Shown(ProtocolHeaderValue(h, 17)), chosen[place]) << place;
    }
}

// What was never given prints nothing: not "№" alone, not "0", not "№ 0".
TEST(ProtocolHeader, UnsetValuesPrintNothing)
{
    TProtocolHeader h = SampleHeader();
    h.Data = shared::TProtocolData{}; // the settings' defaults: "0" for the numbers and dates
    // A zero counts as not given for these numeric fields, so their positions must come out unset.
    h.Unom = h.Inom = h.ReductRate = h.ClassT = h.CenaDel = h.Imax = 0;
    // Only place 1 has a number. Choosing place 3 makes position 17 meet an empty number as well.
    h.MeterNumbers = {"1001", "", ""};
    h.ChosenPlace = 3;
    for (int position : {6, 7, 8, 11, 12, 13, 15, 16, 17})
        EXPECT_EQ(Shown(ProtocolHeaderValue(h, position)), "<unset>") << position;
    EXPECT_EQ(Shown(ProtocolHeaderValue(h, 14)), "t:№1001");
    // The fixed words stay when the number is dropped: the blank after the number sign and the two
    // before the next word remain, which makes three in a row.
    EXPECT_EQ(Shown(ProtocolHeaderValue(h, 0)), "t:ПРОТОКОЛ  ПОВЕРКИ  №   ОТ  13.12.2026");
    EXPECT_EQ(Shown(ProtocolHeaderValue(h, 1)),
              "t:установка типа ЛТ5192M, №  (свидетельство о поверке №  от , срок действия до ).");
    // A number that merely holds a 0 is still printed.
    h.Data.NumProt = "10";
    // The leading zero survives, so the number is handled as text and only a whole "0" is left
    // out.
    h.Data.NumUst = "05";
    EXPECT_EQ(Shown(ProtocolHeaderValue(h, 0)), "t:ПРОТОКОЛ  ПОВЕРКИ  № 10  ОТ  13.12.2026");
    EXPECT_TRUE(ProtocolHeaderValue(h, 1).AsString().contains(u"№ 05 ("));
}

} // namespace
