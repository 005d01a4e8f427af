// The header of the archive's protocols: each field's value for the single and the group
// protocol, and the fields each protocol fills.
#include "archive/records/protocol_header.h"
#include "testing/qstring_print.h"

#include <gtest/gtest.h>

using namespace archive;

namespace {

// Each case sets its codes on a copy of the header it names and compares the text given for one
// field. Besides entered values, the cases cover untouched defaults and codes that have no text,
// such as Diapason 8 and Total 3, which give an empty value.
TEST(ArchiveProtocolHeader, ValuesByFieldForBothProtocols)
{
    TArchiveProtocolHeader single;
    single.Data.NumProt = "7";
    single.Data.NumUst = "17";
    single.Data.NumSv = "0451";
    single.Data.Ot = "01.02.2026";
    single.Data.Do = "01.02.2027";
    single.Data.MakerPov = "Иванов";
    single.Today = "14.12.2026";
    // The ReductRate cases share this number: the code alone picks the unit shown after 1600, and
    // code 4 gives the bare number.
    single.ReductRate = 1600;
    single.Unom = 2305.5;
    single.PlaceNumber = "0012345";
    TArchiveProtocolHeader unset; // the settings' defaults, nothing entered, no meter number
    // Copied once single is filled in, so the group header carries the same rate and its
    // ReductRate case expects the same text.
    TArchiveProtocolHeader group = single;
    group.Group = true;
    // The gap is in the middle: NumCh2 must come out empty while NumCh3 still shows 33, so later
    // numbers do not move up.
    group.MeterNumbers = {"11", "", "33"};
    const struct {
        const TArchiveProtocolHeader* Header;
        const char* Field;
        int IdentReductRate, Diapason, Total;
        QString Value;
    } cases[] = {
        {&single, "NumProtokol", 0, 0, 0, "ПРОТОКОЛ  ПОВЕРКИ  № 7  ОТ  14.12.2026"},
        {&single, "NumUst", 0, 0, 0,
         "установка типа ЛТ5192М, № 17 (свидетельство о поверке № 0451 от 01.02.2026, срок "
         "действия до 01.02.2027)."},
        {&single, "MakerTest", 0, 0, 0, "Поверку произвел: Иванов"},
        {&single, "Unom", 0, 0, 0, "2305.5"},
        {&single, "Inom", 0, 0, 0, ""}, // a number the type does not have
        {&single, "NumCh", 0, 0, 0, "№0012345"},
        {&unset, "NumProtokol", 0, 0, 0, "ПРОТОКОЛ  ПОВЕРКИ  №   ОТ  "},
        {&unset, "NumUst", 0, 0, 0,
         "установка типа ЛТ5192М, №  (свидетельство о поверке №  от , срок действия до )."},
        {&unset, "NumCh", 0, 0, 0, ""},
        {&single, "ReductRate", 1, 0, 0, "1600 имп/кВт*час"},
        {&single, "ReductRate", 2, 0, 0, "1600 кВт*час/имп"},
        {&single, "ReductRate", 3, 0, 0, "1600 Вт*сек/имп"},
        {&single, "ReductRate", 4, 0, 0, "1600"},
        {&group, "ReductRate", 1, 0, 0, "1600 имп/кВт*час"},
        {&single, "Diapason", 0, 3, 0, "(4 до 20) мА"},
        {&single, "Diapason", 0, 7, 0, "2.0 В"},
        {&single, "Diapason", 0, 8, 0, ""},
        {&single, "Total", 0, 0, 0, "Результат поверки: Нет данных"},
        {&single, "Total", 0, 0, 2, "Результат поверки: Не годен"},
        {&single, "Total", 0, 0, 3, ""},
        {&group, "NumCh1", 0, 0, 0, "№11"},
        {&group, "NumCh2", 0, 0, 0, ""}, // no lone "№" for a place without a meter
        {&group, "NumCh3", 0, 0, 0, "№33"},
    };
    for (const auto& c : cases) {
        // A copy, because cases share the headers and a code left from one would change the next.
        TArchiveProtocolHeader header = *c.Header;
        header.IdentReductRate = c.IdentReductRate;
        header.Diapason = c.Diapason;
        header.PlaceTotal = c.Total;
        const Variant value = ArchiveHeaderValue(header, QLatin1String(c.Field));
        // An empty Variant counts as an empty string here, so a case expecting no text accepts
        // either.
        EXPECT_EQ(value.IsEmpty() ? QString() : value.AsString(), c.Value) << c.Field;
    }
    // Joining the names checks their order as well as their presence. Diapason and Total belong to
    // the single protocol alone, and its NumCh becomes NumCh1 to NumCh3 for the group.
    EXPECT_EQ(ArchiveHeaderFields(false).join(u','),
              "NumProtokol,NumUst,EntTest,MakerTest,Tip,Ident,Unom,Inom,ReductRate,Diapason,Maker,"
              "ClassT,CenaDel,Imax,NumCh,Total");
    EXPECT_EQ(ArchiveHeaderFields(true).join(u','),
              "NumProtokol,NumUst,EntTest,MakerTest,Tip,Ident,Unom,Inom,ReductRate,Maker,ClassT,"
              "CenaDel,Imax,NumCh1,NumCh2,NumCh3");
}

} // namespace
