/*
 * Checks how filter texts are parsed and evaluated, using values built in memory, so no database
 * is opened. A TFilterExpression takes the text and a callback that turns a field name into a
 * column index; Evaluate then gets each value through a second callback given that index. Matches
 * joins the two over one fixed row, while the daylight-saving test passes its own callbacks to
 * vary the stored date. Refused texts are expected to raise an Exception, whose message ErrorOf
 * returns for comparison.
 */
#include "ado_fixture.h"

#include "platform/db/filter_expression.h"
#include "platform/rtl/date_time.h"

#include <ctime>

namespace {

// One row: PTip 'Альфа-2', PUnom 220, PInstrument 1, PDate 2003-03-01 12:00, PMaker empty.
const QStringList Names{"PTip", "PUnom", "PInstrument", "PDate", "PMaker", "PFlag"};

// The case numbers are positions in Names, so the two must change together.
Variant Value(int Column)
{
    switch (Column) {
    case 0:
        return QStringLiteral("Альфа-2");
    case 1:
        return 220.0;
    case 2:
        return 1;
    case 3:
        // Half a day past midnight: later than #03/01/2003#, but not earlier than 11:00 that day.
        return Variant::FromDateTime(EncodeDate(2003, 3, 1) + 0.5);
    case 5:
        return true;
    // PMaker, index 4, gets its empty value here.
    default:
        return Variant::Null();
    }
}

bool Matches(const QString& Text)
{
    TFilterExpression expression(Text, [](const QString& Name) {
        for (int i = 0; i < Names.size(); ++i)
            if (Names[i].compare(Name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    });
    return expression.Evaluate(Value);
}

TEST(FilterExpressionTest, EvaluatesComparisonsAndLogic)
{
    struct Case {
        const char* Text;
        bool Expected;
    };
    // Comparing with the word NULL tests for emptiness, so PTip <> NULL holds. Exponents scale the
    // number: 2.2E2 and 22000E-2 both equal the stored 220.
    const Case cases[] = {
        {"", true},
        {"PTip = 'альфа-2'", true},
        {"PTip <> 'Альфа-2'", false},
        {"[PTip] LIKE 'АЛЬ*'", true},
        {"PTip LIKE '%фа-_'", true},
        {"PTip LIKE 'Бета*'", false},
        {"PUnom > 200 AND PInstrument = 1", true},
        {"PUnom >= 220.5 OR PInstrument <> 1", false},
        {"PUnom <= 220 and not PInstrument = 2", true},
        {"PInstrument = 2 OR PUnom < 100 AND PTip = 'x'", false},
        {"(PInstrument = 2 OR PUnom > 100) AND PTip = 'Альфа-2'", true},
        {"PDate > #03/01/2003#", true},
        {"PDate < #3/1/2003 11:00#", false},
        {"PMaker = NULL", true},
        {"PMaker IS NOT NULL", false},
        {"PTip <> NULL", true},
        {"PMaker = 'x' OR PMaker <> 'x'", false}, // an empty value compares to nothing
        {"PFlag = True", true},
        {"PUnom = -220", false},
        {"PUnom = 2.2E2", true},
        {"PUnom = 2.2e+2", true},
        {"PUnom > 2.2E-7", true},
        {"PUnom < -1E-7", false},
        {"PUnom = 22000E-2", true},
        {"pinstrument=1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Matches(QString::fromUtf8(c.Text)), c.Expected) << c.Text;
}

// The local clock of a zone for the life of the object.
class TLocalZone {
public:
    explicit TLocalZone(const char* Zone)
        : FOld(qgetenv("TZ")), FHadOld(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", Zone);
        // The C library keeps the zone it last read, so a changed TZ needs tzset, here and after
        // the restore.
        tzset();
    }
    ~TLocalZone()
    {
        if (FHadOld)
            qputenv("TZ", FOld);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray FOld;
    // Tells an unset TZ from an empty one, since qgetenv returns an empty array for both.
    bool FHadOld;
};

// A date compares as the stored values do, with no time zone: a time the local clock skips (a
// daylight-saving gap, at midnight in some zones) is still a date.
TEST(FilterExpressionTest, DatesInADaylightSavingGapAreDates)
{
    // Moscow skipped 2:00 to 3:00 on that date and Sao Paulo 0:00 to 1:00, so the literals name
    // times their local clocks never showed.
    const struct {
        const char* Zone;
        const char* Text;
        TDateTime Stored;
    } cases[] = {
        {"Europe/Moscow", "PDate = #3/29/2009 2:30:00#",
         EncodeDate(2009, 3, 29) + EncodeTime(2, 30, 0, 0)},
        {"Europe/Moscow", "PDate = #3/29/2009 2:30#",
         EncodeDate(2009, 3, 29) + EncodeTime(2, 30, 0, 0)},
        {"America/Sao_Paulo", "PDate = #11/4/2018#", EncodeDate(2018, 11, 4)},
        {"America/Sao_Paulo", "PDate < #11/4/2018 0:30#", EncodeDate(2018, 11, 4)},
    };
    for (const auto& c : cases) {
        // Declared before the expression so that parsing and evaluation both run in this zone.
        const TLocalZone zone(c.Zone);
        const TFilterExpression expression(QString::fromUtf8(c.Text),
                                           [](const QString&) { return 3; });
        EXPECT_TRUE(expression.Evaluate([&](int) { return Variant::FromDateTime(c.Stored); }))
            << c.Zone << " " << c.Text;
    }
}

TEST(FilterExpressionTest, RefusesBadTextsWithAMessage)
{
    // A text that raises nothing makes ErrorOf return "", which fails the prefix check.
    for (const char* text : {"PTip =", "PTip = 'open", "Nope = 1", "(PUnom > 1", "PUnom > 1 )",
                             "PDate = #31/31/2003#", "PTip 'x'", "PUnom IS 1", "PUnom > 1E-",
                             "PUnom > 1-7", "PDate = #3/1/2003 25:00#", "PDate = #3/1/2003 x#"})
        EXPECT_TRUE(ErrorOf([&] {
                        Matches(QString::fromUtf8(text));
                    }).startsWith(QLatin1String("Invalid filter")))
            << text;
}

TEST(FilterExpressionTest, NestingIsLimitedAndLongChainsStayFlat)
{
    const QString term = QStringLiteral("PUnom > 1");
    EXPECT_TRUE(Matches(QString(200, u'(') + term + QString(200, u')')));
    EXPECT_TRUE(Matches(QStringLiteral("NOT ").repeated(200) + term));
    // The last text has 101 parentheses and 101 NOTs, 202 levels together, so it is refused only
    // if both share one count.
    for (const QString& text : {QString(50000, u'(') + term + QString(50000, u')'),
                                QStringLiteral("NOT ").repeated(50000) + term,
                                QStringLiteral("(NOT ").repeated(101) + term})
        EXPECT_TRUE(ErrorOf([&] { Matches(text); })
                        .endsWith(QLatin1String("parentheses and NOT nested deeper than 200 "
                                                "levels")))
            << text.left(20).toStdString();
    // A long AND or OR chain is one level, however many terms it joins.
    const QStringList terms(50000, term);
    // Each term is true here and false in the OR chain, so no early term settles the result.
    EXPECT_TRUE(Matches(terms.join(QLatin1String(" AND "))));
    EXPECT_FALSE(Matches(QStringList(50000, QStringLiteral("PUnom < 1")).join(" OR ")));
}

} // namespace
