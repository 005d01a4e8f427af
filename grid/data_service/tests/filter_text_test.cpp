// Filter texts as a user types them into the filter row: parsed into expressions, written back,
// and written as local filters and SQL conditions.
#include "grid/tests/grid_fixture.h"

#include "grid/columns/column_filter.h"
#include "grid/data_service/filter_text.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format_settings.h"

#include <QDate>

namespace {

// One row of the parser table. Kind is both given to the parser and expected back unchanged, and
// Second also tells the return value to expect.
struct TParsedFilterCase {
    const char* Text;
    TFilterValueKind Kind;
    TFilterOperator First;
    Variant FirstOperand;
    TFilterOperator Link;
    TFilterOperator Second;
    Variant SecondOperand;
};

// Packs values into a variant array, the form in which the list operators opIn and opNotIn hold
// their operand.
Variant Texts(std::initializer_list<Variant> Values)
{
    return VarArrayOf(Values);
}

TEST(FilterTextParser, ReadsOneOrTwoTermsWithTheirImpliedOperators)
{
    const Variant null = Variant::Null();
    // A text without an operator gets one from its value and kind: "5" as a number means opEqual,
    // "abc" as a string means opLike, and "1,2,3" means opIn. Null takes no operand, so its value
    // stays null. Blanks inside an unquoted string belong to it, a quote in the middle of a word
    // is an ordinary character, and dates are read day first, so 01.02.2004 is the first of
    // February.
    const TParsedFilterCase cases[] = {
        {"5", vkNumber, opEqual, 5.0, opNone, opNone, null},
        {"abc", vkString, opLike, Variant("abc"), opNone, opNone, null},
        {"1,2,3", vkNumber, opIn, Texts({1.0, 2.0, 3.0}), opNone, opNone, null},
        {"=Null", vkNumber, opIsNull, null, opNone, opNone, null},
        {"<>Null", vkString, opIsNotNull, null, opNone, opNone, null},
        {"!=3", vkNumber, opNotEqual, 3.0, opNone, opNone, null},
        {"!~ab", vkString, opNotLike, Variant("ab"), opNone, opNone, null},
        {"!In (1,2)", vkNumber, opNotIn, Texts({1.0, 2.0}), opNone, opNone, null},
        {"in ( 1 , 2 )", vkNumber, opIn, Texts({1.0, 2.0}), opNone, opNone, null},
        {"> 1 AND < 5", vkNumber, opGreater, 1.0, opAnd, opLess, 5.0},
        {"=1 OR =2", vkNumber, opEqual, 1.0, opOr, opEqual, 2.0},
        {"'a b' ", vkString, opLike, Variant("a b"), opNone, opNone, null},
        {"New York", vkString, opLike, Variant("New York"), opNone, opNone, null},
        {"New York OR Boston", vkString, opLike, Variant("New York"), opOr, opLike,
         Variant("Boston")},
        {"O'Brien", vkString, opLike, Variant("O'Brien"), opNone, opNone, null},
        {"-2.5", vkNumber, opEqual, -2.5, opNone, opNone, null},
        {"True", vkBoolean, opEqual, Variant("True"), opNone, opNone, null},
        {">= 01.02.2004 AND < 03.02.2004 12:30", vkDateTime, opGreaterOrEqual,
         Variant::FromDateTime(EncodeDate(2004, 2, 1)), opAnd, opLess,
         Variant::FromDateTime(EncodeDate(2004, 2, 3) + EncodeTime(12, 30, 0, 0))},
    };
    for (const TParsedFilterCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TSTFilterExpressionEh expression;
        // The kind has to be set before parsing, because it decides how the values are read and
        // which operator is implied.
        expression.ValueKind = c.Kind;
        // The result says whether a second term was read: true for "> 1 AND < 5", false for "5".
        EXPECT_EQ(
            ParseFilterExpression(QString::fromUtf8(c.Text), QStringLiteral("Число"), expression),
            c.Second != opNone);
        EXPECT_EQ(expression.ValueKind, c.Kind);
        EXPECT_EQ(expression.FirstOperator, c.First);
        EXPECT_TRUE(expression.FirstOperand == c.FirstOperand)
            << expression.FirstOperand.AsString().toStdString();
        EXPECT_EQ(expression.Link, c.Link);
        EXPECT_EQ(expression.SecondOperator, c.Second);
        EXPECT_TRUE(expression.SecondOperand == c.SecondOperand);
    }
}

TEST(FilterTextParser, ALinkWithoutASecondTermIsKeptAlone)
{
    TSTFilterExpressionEh expression;
    expression.ValueKind = vkNumber;
    // The result is false in spite of the AND, since it depends on the second term and not on the
    // link.
    EXPECT_FALSE(
        ParseFilterExpression(QStringLiteral("> 1 AND"), QStringLiteral("Число"), expression));
    EXPECT_EQ(expression.FirstOperator, opGreater);
    EXPECT_EQ(expression.Link, opAnd);
    EXPECT_EQ(expression.SecondOperator, opNone);
}

TEST(FilterTextParser, MalformedTextsRaiseTheFaultFollowedByTheText)
{
    // Each message is a fault followed by the text with its outer blanks removed, as the row with
    // three terms shows. Null is refused both without an operator and after one that orders
    // values, such as ">".
    const std::pair<const char*, const char*> cases[] = {
        {">Null", "Unexpected expression before Null: >Null"},
        {"Null", "Unexpected expression after operator: Null"},
        {"!Null", "Unexpected expression after operator: !Null"},
        {"In 1,2", "'(' expected: In 1,2"},
        {"In (1,2", "')' expected: In (1,2"},
        {"> 1 < 5", "Unexpected AND or OR: > 1 < 5"},
        {"'abc", "Quote is absent: 'abc"},
        {"( 5", "Error in expression: ( 5"},
        // A third term would otherwise be dropped without a word.
        {" =1 OR =2 OR =3 ", "Incorrect expression: =1 OR =2 OR =3"},
        {"=1 AND =2 )", "Incorrect expression: =1 AND =2 )"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        TSTFilterExpressionEh expression;
        expression.ValueKind = vkNumber;
        try {
            ParseFilterExpression(QString::fromUtf8(text), QStringLiteral("Число"), expression);
            // This records a failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(message));
        }
    }
}

// Such lists parsed once and failed only when the filter was written, in words of the variant
// machinery; the column's filter cell is named instead.
TEST(FilterTextParser, AListAfterAComparisonAndAnEmptyListValueAreRefusedNamingTheColumn)
{
    // Both faults start with the column title handed to the parser, here «Дата», so the user can
    // tell which filter cell is meant.
    const QString afterComparison = QStringLiteral(
        "Фильтр столбца «Дата»: несколько значений через запятую пишутся только в In (...) или "
        "!In (...): ");
    const QString empty =
        QStringLiteral("Фильтр столбца «Дата»: в списке значений через запятую есть пустое "
                       "значение: ");
    // The first five rows put a list after a comparison, in the first term or, as in "> a AND
    // <b,c", in the second. The others leave a value empty at the start, in the middle or at the
    // end of a list, with or without In.
    const struct {
        const char* Text;
        TFilterValueKind Kind;
        QString Fault;
    } cases[] = {
        {"=1,2", vkString, afterComparison},
        {">= 1,5", vkDateTime, afterComparison},
        {"<>True,False", vkBoolean, afterComparison},
        {"~ab,cd", vkString, afterComparison},
        {"> a AND <b,c", vkString, afterComparison},
        {",", vkString, empty},
        {"1,", vkString, empty},
        {",1", vkString, empty},
        {"a,,b", vkString, empty},
        {"In (1,)", vkNumber, empty},
        {"=a OR b,", vkString, empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TSTFilterExpressionEh expression;
        expression.ValueKind = c.Kind;
        try {
            ParseFilterExpression(QString::fromUtf8(c.Text), QStringLiteral("Дата"), expression);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            // The expected message is the fault plus the trimmed text, built here so that each row
            // needs only its fault.
            EXPECT_EQ(e.Message(), c.Fault + QString::fromUtf8(c.Text).trimmed());
        }
    }
}

TEST(FilterTextParser, ADecimalCommaKeepsANumberWhole)
{
    // FormatSettings is shared by the whole program, so the old separator is kept and put back
    // straight after parsing, before the checks.
    const QChar separator = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = u',';
    TSTFilterExpressionEh expression;
    expression.ValueKind = vkNumber;
    ParseFilterExpression(QStringLiteral("1,2"), QStringLiteral("Число"), expression);
    FormatSettings.DecimalSeparator = separator;
    // With the comma as decimal separator "1,2" is the single number 1.2 and gets opEqual; read as
    // a list it would have become opIn with the values 1 and 2.
    EXPECT_EQ(expression.FirstOperator, opEqual);
    EXPECT_TRUE(expression.FirstOperand == Variant(1.2));
}

TEST(FilterTextTerms, QuotesAreDoubledAndDatesWrittenAsLiteralsOfTheirSyntax)
{
    // Month, day, hour and minute all have one digit, which shows where a syntax pads with zeros
    // and where it does not.
    const Variant date = Variant::FromDateTime(EncodeDate(2004, 3, 7) + EncodeTime(9, 5, 0, 0));
    QString local, sql, access;
    // Each call appends its term, with a blank in front, to the string it is given; the five calls
    // therefore build up one text, which is checked at the end.
    LocalFilterTerm(opEqual, Variant("O'Brien"), QStringLiteral("A"), nullptr, nullptr, local);
    LocalFilterTerm(opGreater, date, QStringLiteral("D"), nullptr, nullptr, local);
    LocalFilterTerm(opNotLike, Variant("x"), QStringLiteral("A"), nullptr, nullptr, local);
    // A negated list is spelled out with <> joined by AND, since a record must differ from every
    // value; a plain list uses = joined by OR.
    LocalFilterTerm(opNotIn, Texts({2.0, 3.5}), QStringLiteral("B"), nullptr, nullptr, local);
    LocalFilterTerm(opIsNull, Variant::Null(), QStringLiteral("B"), nullptr, nullptr, local);
    // The local date literal is month first, unpadded and with the time, 9:5:0 for five past nine.
    // A string without wildcards under opNotLike comes out as a plain <>.
    EXPECT_EQ(local, QStringLiteral(" [A] = 'O''Brien' [D] > #3/7/2004 9:5:0# [A] <> 'x'"
                                    " ([B] <> 2 AND [B] <> 3.5) [B] IS NULL"));
    SQLFilterTerm(opLike, Variant("O'Brien"), QStringLiteral("A"), nullptr, nullptr, sql);
    // Values of one list are written each by its own type: the text is quoted and its quote
    // doubled, giving 'a''', while the number stays bare.
    SQLFilterTerm(opIn, Texts({Variant("a'"), 1.5}), QStringLiteral("B"), nullptr, nullptr, sql);
    SQLFilterTerm(opIsNotNull, Variant::Null(), QStringLiteral("C"), nullptr, nullptr, sql);
    EXPECT_EQ(sql, QStringLiteral(" A LIKE 'O''Brien' B IN ('a''',1.5) C IS NOT NULL"));
    // The Jet literal has the month first, whatever the date separator is.
    DateToSQLLiteral(QStringLiteral("msaccess"), date, access);
    // Unlike the local literal, this one pads month and day to two digits and leaves out the time
    // of 09:05.
    EXPECT_EQ(access, QStringLiteral("#03/07/2004#"));
}

TEST(FilterTextWriter, ExpressionsAreWrittenBackAsAUserWouldTypeThem)
{
    // The operands are integers here and come out in quotes, whereas the floating-point values of
    // the list below are written bare.
    TSTFilterExpressionEh range{vkNumber, opGreater, 5, opAnd, opLess, 10};
    EXPECT_EQ(FilterExpressionText(range), QStringLiteral("> '5' AND < '10'"));
    TSTFilterExpressionEh list{vkNumber, opIn,   Texts({1.0, 2.0, 3.0}),
                               opNone,   opNone, Variant::Null()};
    EXPECT_EQ(FilterExpressionText(list), QStringLiteral("In (1,2,3)"));
    // A Null test is written without an operand. The quote inside O'Brien is left single here,
    // while the filter terms above double it.
    TSTFilterExpressionEh notNull{vkString, opIsNotNull, Variant::Null(),
                                  opOr,     opEqual,     Variant("O'Brien")};
    EXPECT_EQ(FilterExpressionText(notNull), QStringLiteral("<>Null OR = 'O'Brien'"));
    // An expression of kind vkNone is written as nothing, even though its operator and operand are
    // set; blob fields have that kind.
    TSTFilterExpressionEh blob{vkNone, opEqual, 1.0, opNone, opNone, Variant::Null()};
    EXPECT_EQ(FilterExpressionText(blob), QString());
    EXPECT_EQ(FilterValueKindOf(ftBlob), vkNone);
    EXPECT_EQ(FilterValueKindOf(ftAutoInc), vkNumber);
}

// Follows a filter from the text of single columns to the one text for the whole grid. No events
// are sent: the texts are set directly on the columns, and BuildGridFilterText then joins what
// they were parsed into.
class GridFilterTextTest : public GridTest {
protected:
    // A grid over A integer, B integer, C calculated, opened with one record.
    TDBGridEh* MakeFilterGrid()
    {
        auto* data = new TRxMemoryData(&Owner);
        AddField<TIntegerField>(data, QStringLiteral("A"));
        AddField<TIntegerField>(data, QStringLiteral("B"));
        data->Open();
        TDBGridEh* grid = MakeGrid(MakeSource(data));
        grid->HandleNeeded();
        return grid;
    }
    void Filter(TDBGridEh* Grid, int Column, const char* Text)
    {
        // Setting the text parses it at once, so a malformed text throws from here and not later,
        // when the grid's filter is built.
        Grid->GetColumns()->Items(Column)->GetSTFilter()->SetFilterText(QString::fromUtf8(Text));
    }
};

TEST_F(GridFilterTextTest, ColumnsAreJoinedByAnd)
{
    TDBGridEh* grid = MakeFilterGrid();
    Filter(grid, 0, "=1");
    Filter(grid, 1, "In (2,3)");
    // Each column's part brings its own leading blank, which is why two blanks follow AND.
    EXPECT_EQ(BuildGridFilterText(grid, SQLFilterTerm, nullptr, false),
              QStringLiteral(" A = 1 AND  B IN (2,3) "));
    // The same expressions are written again; only the term function passed in decides between SQL
    // and the local syntax.
    EXPECT_EQ(BuildGridFilterText(grid, LocalFilterTerm, nullptr, false),
              QStringLiteral(" [A] = 1 AND  ([B] = 2 OR [B] = 3) "));
    Filter(grid, 0, "=1 OR =2");
    // An empty text removes the column from the filter, so no AND is written.
    Filter(grid, 1, "");
    // A column with two terms is put in brackets, so that its OR would stay together if another
    // column were joined by AND.
    EXPECT_EQ(BuildGridFilterText(grid, LocalFilterTerm, nullptr, false),
              QStringLiteral("( [A] = 1 OR [A] = 2) "));
    // A link left without its second term writes the first term only.
    Filter(grid, 0, "> 1 AND");
    EXPECT_EQ(BuildGridFilterText(grid, SQLFilterTerm, nullptr, false), QStringLiteral(" A > 1 "));
    // The text written back comes from the expression and so drops the unfinished AND as well.
    EXPECT_EQ(grid->GetColumns()->Items(0)->GetSTFilter()->GetExpressionText(),
              QStringLiteral("> 1"));
}

TEST_F(GridFilterTextTest, AMalformedTextStaysInItsCellAndFiltersNothing)
{
    TDBGridEh* grid = MakeFilterGrid();
    // A valid filter is set first, so the test can tell whether a failed text leaves the old
    // condition working.
    Filter(grid, 0, "=1");
    TSTColumnFilterEh* filter = grid->GetColumns()->Items(0)->GetSTFilter();
    EXPECT_THROW(filter->SetFilterText(QStringLiteral("=1 OR =2 OR =3")), Exception);
    // The text is stored even though the call threw, so the cell still shows what was typed.
    EXPECT_EQ(grid->ColumnFilterText(0), QStringLiteral("=1 OR =2 OR =3"));
    // The result is empty rather than " A = 1 ": the failed parse also did away with the earlier
    // expression.
    EXPECT_EQ(BuildGridFilterText(grid, SQLFilterTerm, nullptr, false), QString());
}

} // namespace
