// The statement of the query builder: its exact text for the ticks and conditions, its rows on a
// database against a statement written by hand for the same question, the dates' end day, the
// stops and refusals.
#include "archive/records/query_statement.h"
#include "archive/tests/query_fixture.h"
#include "platform/db/ado_dataset.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"
#include "testing/users_numeric_locale.h"

namespace {

using namespace archive;
using namespace archive::test_support;
using enum TQueryField;

// Each of these pieces goes into an exact string comparison, so spaces and brackets count. This
// one leads from a run to its places and serves when no result field or condition is asked for.
const QString J1 =
    QStringLiteral("(TMeasure INNER JOIN TPositionCH ON TMeasure.PIndex = TPositionCH.PSecIndex)");
const QString J2 = J1 + QStringLiteral("INNER JOIN TResult ON (TPositionCH.PIndex = "
                                       "TResult.PSecIndex)");
// Used when places and results are asked for but nothing of the run, so TMeasure stays out of the
// statement.
const QString J3 =
    QStringLiteral("(TPositionCH INNER JOIN TResult ON TPositionCH.PIndex = TResult.PSecIndex)");

// A run's type and program: a run whose type or program was deleted keeps its row.
const QString LinkTip = QStringLiteral(" LEFT JOIN TTip ON (TMeasure.PPointerTip = TTip.PIndex)");
// The equals sign stands without spaces here and with them in LinkTip. Both follow the composed
// text, so evening them out would fail every case that links the programs.
const QString LinkTest = QStringLiteral(" LEFT JOIN TTest ON (TMeasure.PPointerTest=TTest.PIndex)");

// The joins of the hand-written statements.
const QString ByPlace = QStringLiteral(" JOIN TPositionCH p ON p.PSecIndex = m.PIndex");
// Refers to the alias p, so it has to follow ByPlace or a FROM that names TPositionCH p.
const QString ByResult = QStringLiteral(" JOIN TResult r ON r.PSecIndex = p.PIndex");
// Needs only the alias m. It is a LEFT JOIN like the composed one, otherwise the two row lists
// would differ for a run whose type is gone.
const QString ByTip = QStringLiteral(" LEFT JOIN TTip t ON t.PIndex = m.PPointerTip");
// The same for the program, under the alias s.
const QString ByTest = QStringLiteral(" LEFT JOIN TTest s ON s.PIndex = m.PPointerTest");

// Builds a request with the named fields ticked and no conditions. The cases that need a condition
// set it on the result afterwards.
TQueryRequest Ticked(std::initializer_list<TQueryField> Fields)
{
    TQueryRequest request;
    // The enumerator's value is the index into Fields, and naming a field twice changes nothing.
    for (TQueryField field : Fields)
        request.Fields[size_t(field)] = true;
    return request;
}

using QueryStatementTest = QueryArchiveTest;

// A run stored after its type and program were deleted (under a running bench) stays in the
// runs grid and in a query on the types and programs, its names empty.
TEST_F(QueryStatementTest, ARunWhoseTypeAndProgramAreGoneIsListedAndFound)
{
    // The row goes into the file past the program, so its open data sets don't show it yet. The
    // keys 999 and 998 stand for a type and a program that no longer exist.
    ASSERT_EQ(PythonChange(FDir.path(), {QStringLiteral("INSERT INTO TMeasure (PIndex, PDate, "
                                                        "PPointerTip, PPointerTest) VALUES (101, "
                                                        "%1, 999, 998)")
                                             .arg(Day(2004, 1, 2))}),
              QString());
    // "Обновить данные" by its key, as the operator sees another program's changes.
    FExpert->SetFocus();
    // The key goes to whatever has the focus, hence SetFocus first. Without this refresh the
    // record count below would still be the one from before the insert.
    PressKey(FExpert->Host(), Qt::Key_F5, QString());
    const QStringList stored =
        PythonRows(FDir.path(), QStringLiteral("SELECT count(*) FROM TMeasure"));
    // The expected count is read from the file, so it holds whatever the demo data contains. If
    // the grid joined types and programs with an inner join, it would come out one short.
    EXPECT_EQ(QStringList{QString::number(DM->ADOMeasure->GetRecordCount())}, stored);
    // Moves the data set to run 101, whose fields the next two lines read. It is an ASSERT because
    // after a failed search they would read some other run.
    ASSERT_TRUE(DM->ADOMeasure->Locate(QStringLiteral("PIndex"), Variant(101), {}));
    EXPECT_EQ(DM->ADOMeasure->FieldByName(QStringLiteral("PTip"))->GetAsString(), QString());
    EXPECT_EQ(DM->ADOMeasure->FieldByName(QStringLiteral("PNameTable"))->GetAsString(), QString());

    // Test has to be qualified here: inside a TEST_F body the plain name finds the test
    // framework's base class before the enumerator.
    const TQueryComposition composition = ComposeQuery(Ticked({Tip, TQueryField::Test}));
    ASSERT_EQ(composition.Outcome, TQueryComposition::Ready);
    const QStringList found = RowsOf(composition.Statement.Text());
    // A row's fields are joined by a bar, so two empty names read as a lone bar.
    EXPECT_TRUE(found.contains(QStringLiteral("|"))) << "a run without names";
    // The statement returns distinct pairs of names, the count takes distinct pairs of keys. They
    // agree while no two pairs share their names. A second run with other missing keys would add a
    // pair of keys but fall into the same empty row.
    EXPECT_EQ(found.size(),
              PythonRows(FDir.path(), QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT "
                                                     "PPointerTip, PPointerTest FROM TMeasure)"))
                  .value(0)
                  .toInt());
}

// Each case is checked twice: the composed text against the expected text, then its rows against
// those of a separately written statement. The first catches a changed wording, the second a
// wording that asks the wrong question.
TEST_F(QueryStatementTest, TheTicksAndConditionsGiveTheStatementAndItsRows)
{
    struct Case {
        const char* Name;
        TQueryRequest Request;
        QString Statement;
        // Read by the independent reader, which has its own quoting and dates. The number A"1 is
        // "A""1" in the program's statement, with the inner quote doubled, but 'A"1' here, and a
        // date is a plain number instead of DateValue.
        QString ByHand;
    };
    // Takes the request by value and returns the changed copy, so the shared request "all" stays
    // as it was.
    auto with = [](TQueryRequest Request, auto Set) {
        Set(Request);
        return Request;
    };
    // The columns in the order the statement lists them, whatever the order of ticks. The three
    // phases of a voltage or current come from a single tick. The uneven commas and the space at
    // the end belong to the text: with " From " after it, two spaces stand before From.
    const QString allFields = QStringLiteral(
        "TMeasure.PDate ,TTip.PTip ,TTip.PIdentificator ,TTest.PNameTable ,TPositionCH.PPositionCH "
        ",TPositionCH.PNumber ,TPositionCH.PSensitivity ,TPositionCH.PSamochod ,TPositionCH.PTotal "
        ",TResult.PPointNumber ,TResult.PPersentU ,TResult.PPhaseUA,TResult.PPhaseUB, "
        "TResult.PPhaseUC ,TResult.PPersentI ,TResult.PPhaseIA, TResult.PPhaseIB, TResult.PPhaseIC "
        ",TResult.PKM ,TResult.PMeasure ,TResult.PSKOMeasure ,TResult.PCountMeasure "
        ",TResult.PMeasureMax ,TResult.PMeasureMin ");
    TQueryRequest all;
    all.Fields.fill(true);
    // The cases go through the combinations of tables. DISTINCT appears while no result column is
    // selected, since joined or repeated rows would then give the same line again; with results
    // each row is a measurement of its own and equal ones are kept. Conditions on type, number,
    // verdict and error also add their columns: the type condition alone yields PTip and
    // PIdentificator. Types and programs are linked only through TMeasure.
    const Case cases[] = {
        {"Дата alone", Ticked({Date}),
         QStringLiteral(" Select  DISTINCT TMeasure.PDate  From TMeasure "),
         QStringLiteral("SELECT DISTINCT PDate FROM TMeasure")},
        {"runs after a day, their meters and errors",
         with(Ticked({Date, Number, Measure}),
              [](TQueryRequest& r) {
                  // The day itself is included, so the bound is midnight at its start. The
                  // fixture's run of 28 February at noon falls just outside.
                  r.Date = {TDateChoice::After, "01.03.2003", {}};
              }),
         QStringLiteral(" Select TMeasure.PDate ,TPositionCH.PNumber ,TResult.PMeasure  From ") +
             J2 + QStringLiteral(" Where (TMeasure.PDate >= DateValue(\"01.03.2003\"))"),
         QStringLiteral("SELECT m.PDate, p.PNumber, r.PMeasure FROM TMeasure m") + ByPlace +
             ByResult + QStringLiteral(" WHERE m.PDate >= ") + Day(2003, 3, 1)},
        {"runs: type and test linked", Ticked({Tip, TQueryField::Test}),
         QStringLiteral(" Select  DISTINCT TTip.PTip ,TTest.PNameTable  From TMeasure ") + LinkTip +
             LinkTest,
         QStringLiteral("SELECT DISTINCT t.PTip, s.PNameTable FROM TMeasure m") + ByTip + ByTest},
        {"runs: the type condition ticks its fields",
         with(TQueryRequest{}, [](TQueryRequest& r) { r.TipKey = QStringLiteral("2"); }),
         QStringLiteral(" Select  DISTINCT TTip.PTip ,TTip.PIdentificator  From TMeasure ") +
             LinkTip + QStringLiteral(" Where (TMeasure.PPointerTip = 2)"),
         QStringLiteral("SELECT DISTINCT t.PTip, t.PIdentificator FROM TMeasure m") + ByTip +
             QStringLiteral(" WHERE m.PPointerTip = 2")},
        {"runs and places: a number with a double quote",
         with(Ticked({TQueryField::Test}),
              [](TQueryRequest& r) { r.Number = QStringLiteral("A\"1"); }),
         QStringLiteral(" Select  DISTINCT TTest.PNameTable ,TPositionCH.PNumber  From ") + J1 +
             LinkTest + QStringLiteral(" Where (TPositionCh.PNumber = \"A\"\"1\")"),
         QStringLiteral("SELECT DISTINCT s.PNameTable, p.PNumber FROM TMeasure m") + ByPlace +
             ByTest + QStringLiteral(" WHERE p.PNumber = 'A\"1'")},
        {"runs and places: the verdict",
         with(Ticked({Date}), [](TQueryRequest& r) { r.Total = 2; }),
         QStringLiteral(" Select  DISTINCT TMeasure.PDate ,TPositionCH.PTotal  From ") + J1 +
             QStringLiteral(" Where (TPositionCh.PTotal =2)"),
         QStringLiteral("SELECT DISTINCT m.PDate, p.PTotal FROM TMeasure m") + ByPlace +
             QStringLiteral(" WHERE p.PTotal = 2")},
        {"runs and results: the error condition joins the results to the date",
         with(Ticked({Date}),
              [](TQueryRequest& r) {
                  // Only the date is ticked, yet the condition needs TResult, so the statement
                  // takes the whole path through TPositionCH and loses its DISTINCT.
                  r.Error = {TErrorChoice::Less, "0", {}};
              }),
         QStringLiteral(" Select TMeasure.PDate ,TResult.PMeasure  From ") + J2 +
             QStringLiteral(" Where (TResult.PMeasure < 0)"),
         QStringLiteral("SELECT m.PDate, r.PMeasure FROM TMeasure m") + ByPlace + ByResult +
             QStringLiteral(" WHERE r.PMeasure < 0")},
        {"runs, places and results: type and test linked, an error range",
         with(Ticked({Date, Tip, TQueryField::Test}),
              [](TQueryRequest& r) {
                  // One limit has a comma and the other a point, and both reach the statement with
                  // a point. Both ends of the range are included.
                  r.Error = {TErrorChoice::Between, "-0,2", "0.3"};
              }),
         QStringLiteral(" Select TMeasure.PDate ,TTip.PTip ,TTest.PNameTable ,TResult.PMeasure  "
                        "From ") +
             J2 + LinkTip + LinkTest +
             QStringLiteral(" Where ((TResult.PMeasure >=-0.2) and (TResult.PMeasure <= 0.3))"),
         QStringLiteral("SELECT m.PDate, t.PTip, s.PNameTable, r.PMeasure FROM TMeasure m") +
             ByPlace + ByResult + ByTip + ByTest +
             QStringLiteral(" WHERE r.PMeasure >= -0.2 AND r.PMeasure <= 0.3")},
        {"places: the verdict", with(Ticked({Position}), [](TQueryRequest& r) { r.Total = 1; }),
         QStringLiteral(" Select  DISTINCT TPositionCH.PPositionCH ,TPositionCH.PTotal  From "
                        "TPositionCH Where (TPositionCh.PTotal =1)"),
         QStringLiteral("SELECT DISTINCT PPositionCh, PTotal FROM TPositionCH WHERE PTotal = 1")},
        {"places and results: an error above a limit",
         with(Ticked({Number, PersentI}),
              [](TQueryRequest& r) {
                  // The limit is written anew from its value, so ".25" becomes 0.25. The fixture's
                  // result of 0.75 is among those it should find.
                  r.Error = {TErrorChoice::Greater, ".25", {}};
              }),
         QStringLiteral(" Select TPositionCH.PNumber ,TResult.PPersentI ,TResult.PMeasure  From ") +
             J3 + QStringLiteral(" Where (TResult.PMeasure > 0.25)"),
         QStringLiteral("SELECT p.PNumber, r.PPersentI, r.PMeasure FROM TPositionCH p") + ByResult +
             QStringLiteral(" WHERE r.PMeasure > 0.25")},
        {"results alone", Ticked({PhasesU, KM, SKOMeasure}),
         QStringLiteral(" Select TResult.PPhaseUA,TResult.PPhaseUB, TResult.PPhaseUC ,TResult.PKM "
                        ",TResult.PSKOMeasure  From TResult "),
         QStringLiteral("SELECT PPhaseUA, PPhaseUB, PPhaseUC, PKM, PSKOMeasure FROM TResult")},
        {"every field and every condition",
         with(all,
              [](TQueryRequest& r) {
                  // The last day counts whole: the composed bound is "less than 5 March plus one",
                  // which the hand-written statement gives as midnight of 6 March.
                  r.Date = {TDateChoice::Between, "02.03.2003", "05.03.2003"};
                  r.Error = {TErrorChoice::Less, "1", {}};
                  // A key goes into the statement as a bare number.
                  r.TipKey = QStringLiteral("1");
                  // A meter number is text and is quoted, which keeps its leading zeros.
                  r.Number = QStringLiteral("0012347");
                  r.Total = 1;
              }),
         QStringLiteral(" Select ") + allFields + QStringLiteral(" From ") + J2 + LinkTip +
             LinkTest +
             QStringLiteral(" Where ((TMeasure.PDate >= DateValue(\"02.03.2003\")) "
                            "and (TMeasure.PDate < DateValue(\"05.03.2003\") + 1)) and "
                            "(TResult.PMeasure < 1) and (TMeasure.PPointerTip = 1) and "
                            "(TPositionCh.PNumber = \"0012347\") and (TPositionCh.PTotal =1)"),
         QStringLiteral("SELECT m.PDate, t.PTip, t.PIdentificator, s.PNameTable, p.PPositionCh, "
                        "p.PNumber, p.PSensitivity, p.PSamochod, p.PTotal, r.PPointNumber, "
                        "r.PPersentU, r.PPhaseUA, r.PPhaseUB, r.PPhaseUC, r.PPersentI, "
                        "r.PPhaseIA, r.PPhaseIB, r.PPhaseIC, r.PKM, r.PMeasure, r.PSKOMeasure, "
                        "r.PCountMeasure, r.PMeasureMax, r.PMeasureMin FROM TMeasure m") +
             ByPlace + ByResult + ByTip + ByTest +
             QStringLiteral(" WHERE m.PDate >= %1 AND m.PDate < %2 AND r.PMeasure < 1 AND "
                            "m.PPointerTip = 1 AND p.PNumber = '0012347' AND p.PTotal = 1")
                 .arg(Day(2003, 3, 2), Day(2003, 3, 6))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TQueryComposition composition = ComposeQuery(c.Request);
        // An ASSERT ends the whole test, so the cases after a failed one don't run. A failed
        // EXPECT below lets the loop go on.
        ASSERT_EQ(composition.Outcome, TQueryComposition::Ready)
            << composition.Message.toStdString();
        EXPECT_EQ(composition.Statement.Text(), c.Statement);
        // The two parts are also checked by themselves: the text begins with the select part, and
        // the other part starts at " From ".
        EXPECT_TRUE(composition.Statement.Text().startsWith(composition.Statement.SelectPart));
        EXPECT_TRUE(composition.Statement.FromWherePart.startsWith(QStringLiteral(" From ")));
        const QStringList expected = PythonRows(FDir.path(), c.ByHand);
        // Two empty lists would compare equal, so a case that finds nothing would prove nothing.
        EXPECT_FALSE(expected.isEmpty()) << "the case asks for nothing the file holds";
        EXPECT_EQ(RowsOf(composition.Statement.Text()), expected);
    }
}

TEST_F(QueryStatementTest, TheEndDayCountsWholeAndAfterIncludesItsDay)
{
    // Runs on both sides of each edge of 10 March: a minute before it begins, its first moment,
    // noon, its last minute, and the first moment of the next day.
    AddRunsAt({Day(2003, 3, 9, 23, 59), Day(2003, 3, 10), Day(2003, 3, 10, 12),
               Day(2003, 3, 10, 23, 59), Day(2003, 3, 11)});
    struct Case {
        const char* Name;
        TDateCondition Date;
        // Numbers for a half-open range: From is included, Before is not. A side without a limit
        // gets a value beyond the stored dates, 0 or 1e9.
        QString From, Before; // the bounds of the hand-written statement
        // Fixed by hand, so a mistake in the bounds above can't pass by agreeing with the program.
        int Runs;             // the days and times found
    };
    // Up to 10 March there are 8: four of the added runs and four earlier times, one of them the
    // fixture's. The day alone gives its 3 runs, and starting a day earlier adds the one at 23:59.
    // "После" gives the same 3 and the one on the 11th.
    const Case cases[] = {
        {"до", {TDateChoice::Before, "10.03.2003", {}}, QStringLiteral("0"), Day(2003, 3, 11), 8},
        {"от the day to the day",
         {TDateChoice::Between, "10.03.2003", "10.03.2003"},
         Day(2003, 3, 10),
         Day(2003, 3, 11),
         3},
        {"от the day before to the day",
         {TDateChoice::Between, "09.03.2003", "10.03.2003"},
         Day(2003, 3, 9),
         Day(2003, 3, 11),
         4},
        {"после",
         {TDateChoice::After, "10.03.2003", {}},
         Day(2003, 3, 10),
         QStringLiteral("1e9"),
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TQueryRequest request = Ticked({Date});
        request.Date = c.Date;
        const TQueryComposition composition = ComposeQuery(request);
        ASSERT_EQ(composition.Outcome, TQueryComposition::Ready);
        // DISTINCT matches the composed statement, which returns a date and time once however many
        // runs share it.
        const QStringList expected = PythonRows(
            FDir.path(), QStringLiteral("SELECT DISTINCT PDate FROM TMeasure WHERE PDate >= %1 "
                                        "AND PDate < %2")
                             .arg(c.From, c.Before));
        EXPECT_EQ(expected.size(), c.Runs);
        EXPECT_EQ(RowsOf(composition.Statement.Text()), expected);
    }
}

// On a Russian desktop the C library writes a comma for the point: the limits go into the
// statement with a point all the same, and find their rows.
TEST_F(QueryStatementTest, ErrorLimitsFindTheirRowsUnderTheUsersLocale)
{
    // Lives to the end of the test, so composing and running the statements both happen with it in
    // place.
    const UsersNumericLocale russian;
    // With a point as the C library's separator the test would pass without showing anything, so
    // it is skipped.
    if (!russian.Set())
        GTEST_SKIP() << "no Russian locale on this machine";
    // Both spellings are tried, since the limit has to be read as well as written independently of
    // the locale: "2,5" and "-2.5" are both valid input.
    const std::pair<TErrorCondition, QString> cases[] = {
        {{TErrorChoice::Less, "2,5", {}}, QStringLiteral("r.PMeasure < 2.5")},
        {{TErrorChoice::Between, "-2.5", "0,75"},
         QStringLiteral("r.PMeasure >= -2.5 AND r.PMeasure <= 0.75")},
    };
    for (const auto& [condition, byHand] : cases) {
        SCOPED_TRACE(byHand.toStdString());
        TQueryRequest request = Ticked({Number});
        // The condition also brings PMeasure into the selected columns, which is why the statement
        // by hand selects it beside the ticked number.
        request.Error = condition;
        const TQueryComposition composition = ComposeQuery(request);
        ASSERT_EQ(composition.Outcome, TQueryComposition::Ready);
        const QStringList expected =
            PythonRows(FDir.path(), QStringLiteral("SELECT p.PNumber, r.PMeasure FROM TPositionCH "
                                                   "p") +
                                        ByResult + QStringLiteral(" WHERE ") + byHand);
        EXPECT_FALSE(expected.isEmpty()) << "the case asks for nothing the file holds";
        EXPECT_EQ(RowsOf(composition.Statement.Text()), expected)
            << composition.Statement.Text().toStdString();
    }
}

// A plain TEST without windows or a database: composing works on the request alone, and no
// statement is run here.
TEST(QueryStops, EmptyOrReversedLimitsStopSilentlyBadInputIsRefusedByName)
{
    struct Case {
        const char* Name;
        TQueryRequest Request;
        TQueryComposition::TOutcome Outcome;
        // Holds one of two things depending on Outcome, and stays empty for Stopped, where the
        // outcome is all that is compared.
        QString Where{};   // Ready: the conditions; Refused: the message
        QString Caption{}; // Refused
        // True for an empty selection and for a malformed limit, false where the operator has yet
        // to choose a type or number.
        bool Error = false;
    };
    // The date is ticked so that the outcome depends on the limits and not on an empty selection.
    // It also makes every Ready case here join through J2.
    auto error = [](TErrorChoice Choice, const char* First, const char* Second = "") {
        TQueryRequest request = Ticked({Date});
        request.Error = {Choice, QString::fromUtf8(First), QString::fromUtf8(Second)};
        return request;
    };
    // No field is ticked. Setting the key already counts as asking for a type, so a missing one is
    // refused with its own message and not the one about no fields.
    auto tip = [](const char* Key) {
        TQueryRequest request;
        request.TipKey = QString::fromUtf8(Key);
        return request;
    };
    auto number = [](const char* Number) {
        TQueryRequest request;
        request.Number = QString::fromUtf8(Number);
        return request;
    };
    // The first place takes the word for the limit (меньше, больше, от or до), the second the text
    // as typed. With two limits the message thus tells which one is wrong.
    const QString badLimit =
        QStringLiteral("Значение погрешности \"%1\" должно быть числом, например 0,5 или -1.2: "
                       "\"%2\"");
    const QString query = QStringLiteral("Выбор данных из архива");
    // All digits, but about 1e309, and a double ends near 1.8e308. Such a limit is refused like
    // one that isn't a number.
    const std::string beyondADouble(309, '9');
    using O = TQueryComposition;
    // Limits are compared as numbers: "05" is 5, so "05" to "0.5" is reversed and stops, while
    // "05" to "7" is composed with 5. Equal limits are a valid range. An empty limit stops before
    // the other one matters, and malformed text is refused.
    const Case cases[] = {
        {"no field", TQueryRequest{}, O::Refused, QStringLiteral("Ни одно поле данных не выбранно"),
         QStringLiteral("Запрос"), true},
        {"меньше empty", error(TErrorChoice::Less, ""), O::Stopped},
        {"больше empty", error(TErrorChoice::Greater, ""), O::Stopped},
        {"от empty", error(TErrorChoice::Between, "", "2"), O::Stopped},
        {"до empty", error(TErrorChoice::Between, "1", ""), O::Stopped},
        {"5 to 2", error(TErrorChoice::Between, "5", "2"), O::Stopped},
        {"05 to 0.5: five is more", error(TErrorChoice::Between, "05", "0.5"), O::Stopped},
        {"2 to 2", error(TErrorChoice::Between, "2", "2"), O::Ready,
         QStringLiteral("((TResult.PMeasure >=2) and (TResult.PMeasure <= 2))")},
        {"05 to 7", error(TErrorChoice::Between, "05", "7"), O::Ready,
         QStringLiteral("((TResult.PMeasure >=5) and (TResult.PMeasure <= 7))")},
        {"0,5 to 2", error(TErrorChoice::Between, "0,5", "2"), O::Ready,
         QStringLiteral("((TResult.PMeasure >=0.5) and (TResult.PMeasure <= 2))")},
        {"меньше 1-2", error(TErrorChoice::Less, "1-2"), O::Refused,
         badLimit.arg(QStringLiteral("меньше"), QStringLiteral("1-2")), query, true},
        {"больше -", error(TErrorChoice::Greater, "-"), O::Refused,
         badLimit.arg(QStringLiteral("больше"), QStringLiteral("-")), query, true},
        {"от .", error(TErrorChoice::Between, ".", "2"), O::Refused,
         badLimit.arg(QStringLiteral("от"), QStringLiteral(".")), query, true},
        {"до 1..2", error(TErrorChoice::Between, "1", "1..2"), O::Refused,
         badLimit.arg(QStringLiteral("до"), QStringLiteral("1..2")), query, true},
        {"меньше 309 digits", error(TErrorChoice::Less, beyondADouble.c_str()), O::Refused,
         badLimit.arg(QStringLiteral("меньше"), QString::fromStdString(beyondADouble)), query,
         true},
        {"no type chosen", tip(""), O::Refused, QStringLiteral("Необходимо выбрать тип счетчика ?"),
         query},
        {"no number chosen", number(""), O::Refused,
         QStringLiteral("Необходимо выбрать номер счетчика ?"), query},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TQueryComposition composition = ComposeQuery(c.Request);
        EXPECT_EQ(composition.Outcome, c.Outcome);
        if (c.Outcome == O::Ready) {
            // Only the tables and conditions are compared; the selected columns are covered by the
            // statement test above.
            EXPECT_EQ(composition.Statement.FromWherePart,
                      QStringLiteral(" From ") + J2 + QStringLiteral(" Where ") + c.Where);
        }
        if (c.Outcome == O::Refused) {
            EXPECT_EQ(composition.Message, c.Where);
            EXPECT_EQ(composition.Caption, c.Caption);
            EXPECT_EQ(composition.Error, c.Error);
        }
    }
}

} // namespace
