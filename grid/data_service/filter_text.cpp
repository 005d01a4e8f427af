/*
 * Turns the text typed into a column's filter into an expression of one or two terms, and the
 * expressions of a grid's columns into one filter text. ParseFilterExpression clears the
 * expression and lets TFilterTextParser fill it in place; its ValueKind must be set beforehand, as
 * it decides the implied operator and the conversion of operands. BuildGridFilterText later walks
 * the columns and has a builder, LocalFilterTerm or SQLFilterTerm, write each term, joining the
 * columns with AND.
 */
#include "grid/data_service/filter_text.h"

#include "grid/columns/column_filter.h"
#include "grid/db_grid.h"
#include "grid/message_texts.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/number_format.h"

#include <vector>

// Indexed directly by TFilterOperator, so the place of each text is the code of its operator.
// Inserting or moving an operator in the enumeration needs the same change here.
const std::array<QString, 16> SQLOperatorTexts{QString(),
                                               QStringLiteral("="),
                                               QStringLiteral("<>"),
                                               QStringLiteral(">"),
                                               QStringLiteral("<"),
                                               QStringLiteral(">="),
                                               QStringLiteral("<="),
                                               QStringLiteral("LIKE"),
                                               QStringLiteral("NOT LIKE"),
                                               QStringLiteral("IN"),
                                               QStringLiteral("NOT IN"),
                                               QStringLiteral("IS NULL"),
                                               QStringLiteral("IS NOT NULL"),
                                               QStringLiteral("AND"),
                                               QStringLiteral("OR"),
                                               QString()};
// Keeps the order of SQLOperatorTexts, so one operator code finds both spellings at the same
// index.
const std::array<QString, 16> OperatorDisplayTexts{QString(),
                                                   QStringLiteral("="),
                                                   QStringLiteral("<>"),
                                                   QStringLiteral(">"),
                                                   QStringLiteral("<"),
                                                   QStringLiteral(">="),
                                                   QStringLiteral("<="),
                                                   QStringLiteral("~"),
                                                   QStringLiteral("!~"),
                                                   QStringLiteral("In"),
                                                   QStringLiteral("!In"),
                                                   QStringLiteral("Null"),
                                                   QStringLiteral("Null"),
                                                   QStringLiteral("AND"),
                                                   QStringLiteral("OR"),
                                                   QString()};

QString SQLFilterMarker = QStringLiteral("/*FILTER*/");

namespace {

// The tokens besides the operators: NOT and an opening parenthesis, which only the tokenizer
// sees.
enum TFilterToken { ftkNot = 100, ftkOpenParen = 101 };

// Reads a filter text once from left to right; FPos only moves forward. Results go straight into
// the caller's expression, so the expression must outlive the parser, and after an exception it
// holds whatever was stored up to then.
class TFilterTextParser {
public:
    TFilterTextParser(const QString& Text, const QString& ColumnName,
                      TSTFilterExpressionEh& Expression)
        : FText(Text), FColumnName(ColumnName), FExpression(Expression)
    {
        FListMode = InitialListMode();
    }

    // Returns true only when two terms were read; a single complete term gives false, and faults
    // are raised as exceptions. For "> 5 and < 10" the first ReadTerm takes ">" and "5", NextToken
    // gives opAnd as the link, and the second ReadTerm takes "<" and "10".
    bool Parse()
    {
        SkipBlanks();
        ReadTerm(FExpression.FirstOperator, FExpression.FirstOperand, "Error in expression: ");
        SkipBlanks();
        Variant value;
        const int link = NextToken(value);
        if (link == opNone) {
            if (AtEnd())
                return false;
            Fail("Incorrect expression: ");
        }
        if (link != opAnd && link != opOr)
            Fail("Unexpected AND or OR: ");
        // The link is stored before the second term is known. When the text ends here, as in "5
        // and", SecondOperator stays opNone and ColumnFilterTerms writes the first term alone.
        FExpression.Link = TFilterOperator(link);
        SkipBlanks();
        if (AtEnd())
            return false;
        ReadTerm(FExpression.SecondOperator, FExpression.SecondOperand, "Incorrect expression: ");
        // A third term would be dropped without a word: the user is told instead.
        SkipBlanks();
        if (!AtEnd())
            Fail("Incorrect expression: ");
        return true;
    }

private:
    [[noreturn]] void Fail(const char* Message) const
    {
        throw Exception(QString::fromLatin1(Message) + FText);
    }
    // A fault the user is told of in the column's own words.
    [[noreturn]] void FailInColumn(const char* Message) const
    {
        throw Exception(QString::fromUtf8(Message).arg(FColumnName, FText));
    }

    bool AtEnd() const { return FPos >= FText.size(); }
    QChar CharAt(qsizetype Pos) const { return Pos < FText.size() ? FText[Pos] : QChar(); }

    bool InitialListMode() const
    {
        // Where the decimal separator is a comma, a number column must read "1,5" as one value, so
        // commas do not separate there. Inside the parentheses of IN they do, since ReadOperand
        // switches the list mode on.
        return !(FExpression.ValueKind == vkNumber && FormatSettings.DecimalSeparator == u',');
    }

    // The first position from Pos on that is not a blank (the end when only blanks follow).
    qsizetype PastBlanks(qsizetype Pos) const
    {
        while (Pos < FText.size() && FText[Pos] == u' ')
            ++Pos;
        return Pos;
    }

    // To the first non-blank; when only blanks remain the position stays.
    void SkipBlanks()
    {
        const qsizetype pos = PastBlanks(FPos);
        if (pos < FText.size())
            FPos = pos;
    }

    static bool IsDelimiter(QChar C)
    {
        // These characters only bound keywords, they do not end values: for "-5" WordAt gives an
        // empty word, which is no keyword, and ReadValue then reads the whole "-5".
        return C.unicode() < 32 || QStringView(u" !\"&'()+,-.<=>|~").contains(C);
    }

    QString WordAt(qsizetype Pos) const
    {
        qsizetype end = Pos;
        while (end < FText.size() && !IsDelimiter(FText[end]))
            ++end;
        return FText.mid(Pos, end - Pos);
    }

    static int KeywordToken(const QString& Word)
    {
        static const std::pair<const char*, int> keywords[] = {{"NOT", ftkNot}, {"AND", opAnd},
                                                               {"OR", opOr},    {"LIKE", opLike},
                                                               {"IN", opIn},    {"NULL", opIsNull}};
        // The whole word has to match, in any case of letters, so "order" is not taken for OR.
        for (const auto& [name, code] : keywords)
            if (Word.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return code;
        return opNone;
    }

    // The operator spelled by one or two characters at Pos, with its length; opNone when none.
    int SymbolAt(qsizetype Pos, int& Length) const
    {
        // Looking one character ahead is possible at the last position too, because CharAt gives a
        // null character past the end. The two-character spellings are tried first, otherwise "<="
        // would be read as "<" with a value that begins with "=".
        const QChar c = CharAt(Pos);
        const QChar next = CharAt(Pos + 1);
        Length = 1;
        if (c == u'!') {
            if (next == u'=') {
                Length = 2;
                return opNotEqual;
            }
            return ftkNot;
        }
        if (c == u'<' && (next == u'=' || next == u'>')) {
            Length = 2;
            return next == u'=' ? opLessOrEqual : opNotEqual;
        }
        if (c == u'>' && next == u'=') {
            Length = 2;
            return opGreaterOrEqual;
        }
        switch (c.unicode()) {
        case u'&':
            return opAnd;
        case u'(':
            return ftkOpenParen;
        case u'<':
            return opLess;
        case u'=':
            return opEqual;
        case u'>':
            return opGreater;
        case u'|':
            return opOr;
        case u'~':
            return opLike;
        default:
            return opNone;
        }
    }

    // Whether an operator or keyword starts at Pos; ends an unquoted value before its blank.
    bool OperatorAt(qsizetype Pos) const
    {
        int length = 0;
        int code = SymbolAt(Pos, length);
        if (code == opNone) {
            const QString word = WordAt(Pos);
            length = int(word.size());
            code = KeywordToken(word);
        }
        // A parenthesis is not counted as an operator here, as ReadValue stops at one by itself.
        if (code != ftkNot)
            return code != opNone && code != ftkOpenParen;
        // NOT ends a value only when something follows that it can negate. "do not enter"
        // therefore stays one value, while in "a not like b" the value ends after "a".
        qsizetype pos = Pos + length;
        while (CharAt(pos) == u' ')
            ++pos;
        const int negated = KeywordToken(WordAt(pos));
        return CharAt(pos) == u'~' || negated == opLike || negated == opIn || negated == opIsNull;
    }

    Variant ReadValue()
    {
        // Null means that no text was left. A value that stops at once, for example at a
        // parenthesis, is an empty string instead, and the callers tell the two apart.
        if (AtEnd())
            return Variant::Null();
        if (FText[FPos] == u'\'') {
            // The next quote closes the value, and a doubled quote is not read as one inside it.
            // Everything between the quotes is kept as it is, blanks, commas and keywords
            // included.
            const qsizetype close = FText.indexOf(u'\'', FPos + 1);
            if (close < 0)
                Fail("Quote is absent: ");
            const QString value = FText.mid(FPos + 1, close - FPos - 1);
            FPos = close + 1;
            return value;
        }
        qsizetype end = FPos;
        for (; end < FText.size(); ++end) {
            const QChar c = FText[end];
            if (c == u'(' || c == u')' || (FListMode && c == u','))
                break;
            // A blank belongs to the value unless an operator comes after it: "New York" is one
            // value, but "rock and roll" ends at "rock" and has to be quoted to stay whole. An
            // operator without a blank before it, as in "a=b", stays in the value.
            if (c == u' ') {
                const qsizetype next = PastBlanks(end);
                if (next < FText.size() && OperatorAt(next))
                    break;
            }
        }
        const QString value = FText.mid(FPos, end - FPos).trimmed();
        FPos = end;
        return value;
    }

    Variant ReadValueList()
    {
        std::vector<Variant> values{ReadValue()};
        // Blanks around a listed value only set it apart from the commas, also a quoted one.
        while (!values.back().IsNull() && FListMode && CharAt(PastBlanks(FPos)) == u',') {
            // Steps over the blanks before the comma, the comma and the blanks after it. "1," then
            // stands at the end, so ReadValue adds a null, which stops the loop and is refused
            // below.
            FPos = PastBlanks(PastBlanks(FPos) + 1);
            values.push_back(ReadValue());
        }
        // A single value is returned as it is and not as an array of one, so whoever handles IN
        // must accept both forms; OperandValues does.
        if (values.size() == 1)
            return values.front();
        // A comma with nothing on one side ("1,", ",") would filter on a value nobody typed.
        for (const Variant& value : values)
            if (value.IsNull() || value.AsString().isEmpty())
                FailInColumn(SFilterListValueEmpty);
        Variant list = VarArrayCreate(0, int(values.size()) - 1);
        for (int i = 0; i < int(values.size()); ++i)
            list.SetElement(i, values[i]);
        return list;
    }

    // The next token at the position: an operator code, opValue with Value, or opNone.
    int NextToken(Variant& Value)
    {
        // Cleared first, so that a caller does not see the value of an earlier token when this one
        // is an operator.
        Value = Variant();
        if (AtEnd())
            return opNone;
        // Tested before the keywords, so a quoted 'and' is a value and not a link.
        if (FText[FPos] == u'\'') {
            Value = ReadValueList();
            return opValue;
        }
        int length = 0;
        int code = SymbolAt(FPos, length);
        if (code == opNone) {
            const QString word = WordAt(FPos);
            code = KeywordToken(word);
            length = int(word.size());
        }
        if (code == opNone) {
            Value = ReadValueList();
            return Value.IsNull() ? opNone : opValue;
        }
        // The operator and the blanks after it are passed before AfterOperator runs, because that
        // method looks at the very next character, for the parenthesis of IN or the word after
        // NOT.
        FPos += length;
        SkipBlanks();
        return AfterOperator(code);
    }

    int AfterOperator(int Code)
    {
        switch (Code) {
        // NOT is joined with the token after it by a nested call, which for IN also consumes the
        // opening parenthesis: "not in (" and "!in (" both come back as opNotIn. Anything that
        // cannot be negated gives opNone, which the callers report as a fault.
        case ftkNot: {
            Variant ignored;
            switch (NextToken(ignored)) {
            case opLike:
                return opNotLike;
            case opIn:
                return opNotIn;
            case opIsNull:
                return opIsNotNull;
            default:
                return opNone;
            }
        }
        case opIn:
            if (CharAt(FPos) != u'(')
                Fail("'(' expected: ");
            // Only the opening parenthesis is consumed here; ReadOperand expects the closing one
            // after the values.
            ++FPos;
            return opIn;
        case ftkOpenParen:
            return opNone;
        default:
            return Code;
        }
    }

    // One term: a value with its implied operator, or an operator with its operand.
    void ReadTerm(TFilterOperator& Operator, Variant& Operand, const char* NothingMessage)
    {
        Variant value;
        const int code = NextToken(value);
        if (code == opValue) {
            // A value typed without an operator gets one by its form: "1,2" becomes IN when commas
            // separate, "abc" in a text column becomes LIKE, and a single number or date becomes
            // an equality.
            Operator = value.IsArray()                     ? opIn
                       : FExpression.ValueKind == vkString ? opLike
                                                           : opEqual;
            Operand = value;
            ConvertOperand(Operator, Operand);
            return;
        }
        if (code == opNone || code == opAnd || code == opOr)
            Fail(NothingMessage);
        ReadOperand(TFilterOperator(code), Operator, Operand);
    }

    void ReadOperand(TFilterOperator Code, TFilterOperator& Operator, Variant& Operand)
    {
        const bool list = Code == opIn || Code == opNotIn;
        // Must be set before the operand is read: in a number column with a decimal comma "in
        // (1,5)" then gives the two values 1 and 5 rather than 1.5.
        if (list)
            FListMode = true;
        Operator = Code;
        SkipBlanks();
        Variant value;
        const int next = NextToken(value);
        // NULL is no operand but changes the operator: "= null" becomes opIsNull and "<> null"
        // becomes opIsNotNull, both with a null operand. Other operators before it are refused.
        if (next == opIsNull) {
            if (Code != opEqual && Code != opNotEqual)
                Fail("Unexpected expression before Null: ");
            Operator = Code == opEqual ? opIsNull : opIsNotNull;
            Operand = Variant::Null();
            return;
        }
        if (next != opValue)
            Fail("Unexpected expression after operator: ");
        // A comparison takes one value, so "> 1,2" is refused when commas separate; only IN and
        // NOT IN may keep an array.
        if (value.IsArray() && !list)
            FailInColumn(SFilterListAfterComparison);
        Operand = value;
        if (list) {
            SkipBlanks();
            if (CharAt(FPos) != u')')
                Fail("')' expected: ");
            ++FPos;
            // Back to the column's own reading of commas, so that a second term after the list is
            // not split by the rule for lists.
            FListMode = InitialListMode();
        }
        ConvertOperand(Operator, Operand);
    }

    Variant ConvertValue(const Variant& Value) const
    {
        // Numbers and dates are stored as typed values, so the literal functions can format them
        // independently of how the user wrote them. Other kinds keep the text.
        switch (FExpression.ValueKind) {
        case vkNumber:
            return StrToFloat(Value.AsString());
        case vkDateTime:
            return Variant::FromDateTime(StrToDateTime(Value.AsString()));
        default:
            return Value;
        }
    }

    void ConvertOperand(TFilterOperator Operator, Variant& Operand) const
    {
        // The operators that take an operand lie in one unbroken range from opEqual to opNotIn.
        // The others get a null operand, and an operator added to the enumeration has to respect
        // that range.
        if (Operator < opEqual || Operator > opNotIn) {
            Operand = Variant::Null();
            return;
        }
        if (!Operand.IsArray()) {
            Operand = ConvertValue(Operand);
            return;
        }
        // The elements are converted in place, so the array keeps its bounds and each value its
        // position.
        for (int i = Operand.LowBound(); i <= Operand.HighBound(); ++i)
            Operand.SetElement(i, ConvertValue(Operand.Element(i)));
    }

    const QString FText;
    const QString FColumnName;
    TSTFilterExpressionEh& FExpression;
    // The index of the next unread character; it equals the length of the text once everything is
    // read.
    qsizetype FPos = 0;
    // Whether a comma ends an unquoted value and starts the next one. The constructor replaces
    // this default by the column's setting.
    bool FListMode = true;
};

TFormatSettings PointSettings()
{
    // Works on a copy, so the global settings keep the user's separator while the filter text gets
    // a decimal point.
    TFormatSettings settings = FormatSettings;
    settings.DecimalSeparator = u'.';
    return settings;
}

QString QuotedText(const QString& Text)
{
    QString doubled = Text;
    // A quote inside the text would end the literal early, so O'Neil is written as 'O''Neil'.
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

bool IsDateValue(const Variant& Value)
{
    return Value.VarType() == varDate;
}

bool IsFloatValue(const Variant& Value)
{
    // Matches varDouble alone; a number held in another variant type is written by the literal
    // functions as quoted text.
    return Value.VarType() == varDouble;
}

QString LocalLiteral(const Variant& Value, TDataSet* DataSet, TDateLiteralFunction DateLiteral)
{
    if (IsFloatValue(Value))
        return FloatToStr(Value.AsDouble(), PointSettings());
    if (IsDateValue(Value)) {
        QString text;
        if (DateLiteral) {
            DateLiteral(DataSet, Value, text);
            return text;
        }
        // Used when the caller gave no date function. The separators are fixed so that the user's
        // regional settings do not reach the filter: 5 March 2024, 14:07:09 becomes #3/5/2024
        // 14:7:9#.
        TFormatSettings settings = FormatSettings;
        settings.DateSeparator = u'/';
        settings.TimeSeparator = u':';
        return u'#' +
               FormatDateTime(QStringLiteral("m/d/yyyy h:n:s"), Value.AsDateTime(), settings) +
               u'#';
    }
    return QuotedText(Value.AsString());
}

QString SQLLiteral(const Variant& Value, TDataSet* DataSet, TDateLiteralFunction DateLiteral)
{
    if (IsFloatValue(Value))
        return FloatToStr(Value.AsDouble(), PointSettings());
    // A date without a date function falls through to the quoted text below, unlike in
    // LocalLiteral, which has a form of its own.
    if (IsDateValue(Value) && DateLiteral) {
        QString text;
        DateLiteral(DataSet, Value, text);
        return text;
    }
    return QuotedText(Value.AsString());
}

std::vector<Variant> OperandValues(const Variant& Value)
{
    // A single operand becomes a list of one, so IN with one value goes through the same loops as
    // a longer list.
    if (!Value.IsArray())
        return {Value};
    std::vector<Variant> values;
    for (int i = Value.LowBound(); i <= Value.HighBound(); ++i)
        values.push_back(Value.Element(i));
    return values;
}

QString ColumnFilterTerms(TColumnEh* Column, TFilterTermBuilder Builder,
                          TDateLiteralFunction DateLiteral, bool UseOrigin)
{
    TField* field = Column->GetField();
    const TSTColumnFilterEh* filter = Column->GetSTFilter();
    const TSTFilterExpressionEh& expression = filter->Expression();
    // A column without a field, a value kind or a first operator gives an empty text, which
    // BuildGridFilterText skips.
    if (!field || expression.ValueKind == vkNone || expression.FirstOperator == opNone)
        return {};
    // The field's origin is taken only when it was asked for, is not empty and the filter names no
    // data field of its own; otherwise the filter's field name is used.
    const QString name =
        UseOrigin && !field->GetOrigin().isEmpty() && filter->GetDataField().isEmpty()
            ? field->GetOrigin()
            : filter->GetFieldName();
    TDataSet* dataSet = field->GetDataSet();
    QString text;
    Builder(expression.FirstOperator, expression.FirstOperand, name, dataSet, DateLiteral, text);
    // A link that the user left without a second term would write an empty term.
    if (expression.Link == opNone || expression.SecondOperator == opNone)
        return text;
    QString second;
    Builder(expression.SecondOperator, expression.SecondOperand, name, dataSet, DateLiteral,
            second);
    text += u' ' + SQLOperatorTexts[expression.Link] + second;
    // AND binds more tightly than OR, and the columns are joined with AND afterwards. "A > 5 OR A
    // < 2" therefore gets parentheses, or the next column's condition would apply to its second
    // half alone.
    return expression.Link == opOr ? u'(' + text + u')' : text;
}

} // namespace

void ClearFilterExpression(TSTFilterExpressionEh& Expression)
{
    // The value kind describes the column and not the text typed, and the parser needs it, so it
    // survives the clearing.
    const TFilterValueKind kind = Expression.ValueKind;
    Expression = TSTFilterExpressionEh();
    Expression.ValueKind = kind;
}

bool ParseFilterExpression(const QString& Text, const QString& ColumnName,
                           TSTFilterExpressionEh& Expression)
{
    // Cleared before the text is examined, so an empty or blank text removes the earlier filter.
    // The false returned then is the same as for a single term, so it does not signal a fault.
    ClearFilterExpression(Expression);
    const QString text = Text.trimmed();
    if (text.isEmpty())
        return false;
    return TFilterTextParser(text, ColumnName, Expression).Parse();
}

void LocalFilterTerm(TFilterOperator Operator, const Variant& Value, const QString& FieldName,
                     TDataSet* DataSet, TDateLiteralFunction DateLiteral, QString& Text)
{
    const QString field = u'[' + FieldName + u']';
    if (Operator == opIn || Operator == opNotIn) {
        // The list is spelled out as comparisons. IN holds if one of them does, so they are joined
        // with OR; NOT IN needs all of them, so 1 and 2 give " ([A] <> 1 AND [A] <> 2)". The
        // parentheses keep the OR form whole beside other terms.
        const QString compare = Operator == opIn ? QStringLiteral(" = ") : QStringLiteral(" <> ");
        QStringList terms;
        for (const Variant& value : OperandValues(Value))
            terms << field + compare + LocalLiteral(value, DataSet, DateLiteral);
        Text += QStringLiteral(" (") +
                terms.join(Operator == opIn ? QStringLiteral(" OR ") : QStringLiteral(" AND ")) +
                u')';
    } else if (Operator == opLike || Operator == opNotLike) {
        // The local syntax has no pattern operator.
        Text += u' ' + field +
                (Operator == opLike ? QStringLiteral(" = ") : QStringLiteral(" <> ")) +
                LocalLiteral(Value, DataSet, DateLiteral);
    } else if (Operator == opIsNull || Operator == opIsNotNull) {
        Text += u' ' + field + u' ' + SQLOperatorTexts[Operator];
    } else {
        Text += u' ' + field + u' ' + SQLOperatorTexts[Operator] + u' ' +
                LocalLiteral(Value, DataSet, DateLiteral);
    }
}

void SQLFilterTerm(TFilterOperator Operator, const Variant& Value, const QString& FieldName,
                   TDataSet* DataSet, TDateLiteralFunction DateLiteral, QString& Text)
{
    // The list is written as one SQL condition: the values 1 and 2 for field A give " A IN (1,2)".
    // The leading blank, which the other branches write too, separates the term from the link
    // before it.
    if (Operator == opIn || Operator == opNotIn) {
        QStringList literals;
        for (const Variant& value : OperandValues(Value))
            literals << SQLLiteral(value, DataSet, DateLiteral);
        Text += u' ' + FieldName + (Operator == opNotIn ? QStringLiteral(" NOT") : QString()) +
                QStringLiteral(" IN (") + literals.join(u',') + u')';
    } else if (Operator == opIsNull || Operator == opIsNotNull) {
        Text += u' ' + FieldName + u' ' + SQLOperatorTexts[Operator];
    } else {
        // LIKE and NOT LIKE come through here as well, with the pattern exactly as the user typed
        // it; no wildcards are added.
        Text += u' ' + FieldName + u' ' + SQLOperatorTexts[Operator] + u' ' +
                SQLLiteral(Value, DataSet, DateLiteral);
    }
}

QString BuildGridFilterText(TCustomDBGridEh* Grid, TFilterTermBuilder Builder,
                            TDateLiteralFunction DateLiteral, bool UseOrigin)
{
    TDataSource* source = Grid->GetDataSource();
    // Without an open dataset there is no filter text, so the caller gets an empty one even if the
    // columns hold expressions.
    if (!source || !source->GetDataSet() || !source->GetDataSet()->GetActive())
        return {};
    QString text;
    for (int i = 0; i < Grid->GetColumns()->Count(); ++i) {
        const QString terms =
            ColumnFilterTerms(Grid->GetColumns()->Items(i), Builder, DateLiteral, UseOrigin);
        if (!terms.isEmpty())
            text += terms + QStringLiteral(" AND ");
    }
    // Removes "AND " after the last column and leaves the blank before it. When no column has a
    // filter the text is empty, and cutting it changes nothing.
    text.chop(4);
    return text;
}

void DateToSQLLiteral(const QString& Dialect, const Variant& Value, QString& Text)
{
    // The dialect name is compared in upper case, so its spelling by the caller does not matter.
    const QString dialect = Dialect.toUpper();
    if (dialect == u"ORACLE") {
        // The same format shapes the date and is passed to TO_DATE, so the server reads the text
        // as it was written. The time of day appears only if that format contains it.
        const QString format = FormatSettings.ShortDateFormat;
        Text = QStringLiteral("TO_DATE('") + FormatDateTime(format, Value.AsDateTime()) +
               QStringLiteral("','") + format + QStringLiteral("')");
    } else if (dialect == u"MSACCESS") {
        // The slash is fixed for the same reason as in LocalLiteral; 5 March 2024 becomes
        // #03/05/2024#, without a time of day.
        TFormatSettings settings = FormatSettings;
        settings.DateSeparator = u'/';
        Text = u'#' + FormatDateTime(QStringLiteral("mm/dd/yyyy"), Value.AsDateTime(), settings) +
               u'#';
    } else {
        // Every other dialect gets the variant's own text in quotes, so its form depends on how
        // the variant converts a date to a string.
        Text = u'\'' + Value.AsString() + u'\'';
    }
}
