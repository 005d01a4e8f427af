/*
 * Compiles the text of a filter into a tree of nodes and evaluates that tree for a row.
 * FilterParser is a recursive descent parser: Advance cuts the text into tokens, one at a time,
 * and the grammar methods look at the current one to decide which node to build. The constructor
 * runs the parser once; Evaluate then walks the finished tree through Eval, fetching field values
 * by column index from the caller's reader. Faults in the text are raised while parsing, with the
 * whole filter quoted in the message.
 */
#include "platform/db/filter_expression.h"

#include "platform/db/db_error.h"
#include "platform/rtl/collation.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <vector>

enum class TFilterOp {
    Or,
    And,
    Not,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Like,
    IsNull,
    IsNotNull,
    Field,
    Const
};

struct TFilterExpression::Node {
    TFilterOp Op;
    // NOT and the two null tests use Left alone, a comparison uses both, and AND and OR leave both
    // empty in favour of Terms.
    std::unique_ptr<Node> Left, Right;
    // The terms of AND and OR, side by side: a long chain of them does not nest.
    std::vector<std::unique_ptr<Node>> Terms;
    // Set on Field nodes only, so that evaluation works by index and does not look up names for
    // each row.
    int Column = -1;
    Variant Value;
    std::unique_ptr<QRegularExpression> Pattern; // LIKE with a constant pattern
};

namespace {

using Node = TFilterExpression::Node;

// Translates the wildcards one character at a time and escapes the rest, so a point in the pattern
// matches only a point. For example, 12* becomes 12.* and accepts "12" and "1234".
QRegularExpression LikeRegex(const QString& Pattern)
{
    QString regex;
    for (QChar c : Pattern) {
        if (c == u'*' || c == u'%')
            regex += QStringLiteral(".*");
        else if (c == u'_')
            regex += u'.';
        else
            regex += QRegularExpression::escape(QString(c));
    }
    // Anchoring makes the pattern cover the whole text: 12* does not accept "512". Without the
    // last option a wildcard would stop at a line break inside a text.
    return QRegularExpression(QRegularExpression::anchoredPattern(regex),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

// Keywords have no kind of their own; they arrive as Name and IsWord tells them apart.
enum class Tok { End, Name, Text, Number, Date, Symbol };

struct Token {
    Tok Kind = Tok::End;
    QString Text;
};

class FilterParser {
public:
    // Both arguments are kept by reference and must outlive the parser. Reading the first token
    // here establishes the rule the grammar methods rely on: FToken is the next token not yet
    // consumed.
    FilterParser(const QString& Text, const TFilterExpression::TFieldResolver& Resolver)
        : FText(Text), FResolver(Resolver)
    {
        Advance();
    }

    std::unique_ptr<Node> Parse()
    {
        auto root = Or();
        // The grammar stops at the first token it cannot use. Without this check "A = 1 B = 2"
        // would pass as "A = 1" and the rest would be ignored silently.
        if (FToken.Kind != Tok::End)
            Fail(QStringLiteral("unexpected '%1'").arg(FToken.Text));
        return root;
    }

private:
    [[noreturn]] void Fail(const QString& What) const
    {
        DatabaseError(QStringLiteral("Invalid filter \"%1\": %2").arg(FText, What));
    }

    // A quoted 'and' has the kind Text, so it is not mistaken for the operator.
    bool IsWord(const char* Word) const
    {
        return FToken.Kind == Tok::Name &&
               FToken.Text.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0;
    }
    bool IsSymbol(const char* Symbol) const
    {
        return FToken.Kind == Tok::Symbol && FToken.Text == QLatin1String(Symbol);
    }

    // Digits, the point and the exponent with its sign ("1E-7", as numbers are written).
    static bool IsNumberChar(QChar C, QChar Before)
    {
        // A sign belongs to the number only straight after the E: "1E-7" is one token, while "5-3"
        // gives "5" and then "-3".
        const bool exponentSign = (C == u'-' || C == u'+') && (Before == u'e' || Before == u'E');
        return C.isDigit() || C == u'.' || C == u'e' || C == u'E' || exponentSign;
    }

    void Advance()
    {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
        // An empty token has the kind End, so running out of text needs no further work, and
        // advancing again at the end stays there.
        FToken = {};
        if (FPos >= FText.size())
            return;
        const QChar c = FText[FPos];
        if (c == u'\'' || c == u'"') {
            FToken = {Tok::Text, Enclosed(c, c, true)};
        } else if (c == u'[') {
            FToken = {Tok::Name, Enclosed(u'[', u']', false)};
        } else if (c == u'#') {
            FToken = {Tok::Date, Enclosed(u'#', u'#', false)};
        } else if (c.isDigit() || c == u'.' ||
                   (c == u'-' && FPos + 1 < FText.size() &&
                    (FText[FPos + 1].isDigit() || FText[FPos + 1] == u'.'))) {
            // The first character is taken unchecked, because a leading minus would not pass
            // IsNumberChar. It also guarantees that FPos - 1 in the loop lies inside the token.
            qsizetype start = FPos++;
            while (FPos < FText.size() && IsNumberChar(FText[FPos], FText[FPos - 1]))
                ++FPos;
            // The run may still be malformed, as in "1.2.3"; Operand refuses it when converting.
            FToken = {Tok::Number, FText.mid(start, FPos - start)};
        } else if (c.isLetter() || c == u'_') {
            qsizetype start = FPos;
            while (FPos < FText.size() && (FText[FPos].isLetterOrNumber() || FText[FPos] == u'_'))
                ++FPos;
            FToken = {Tok::Name, FText.mid(start, FPos - start)};
        } else {
            // The order matters, since the first match wins: with "<" ahead of "<=", the text "<="
            // would fall apart into "<" and "=".
            static const char* const symbols[] = {"<>", "<=", ">=", "!=", "=", "<", ">", "(", ")"};
            for (const char* symbol : symbols) {
                if (QStringView(FText).sliced(FPos).startsWith(QLatin1String(symbol))) {
                    FToken = {Tok::Symbol, QLatin1String(symbol)};
                    FPos += qsizetype(strlen(symbol));
                    return;
                }
            }
            Fail(QStringLiteral("unexpected '%1'").arg(c));
        }
    }

    // The text between Open and Close; with Doubling a doubled Close stands for itself.
    QString Enclosed(QChar Open, QChar Close, bool Doubling)
    {
        (void)Open;
        QString text;
        for (++FPos; FPos < FText.size(); ++FPos) {
            if (FText[FPos] == Close) {
                // In 'it''s' the first of the two inner quotes finds another behind it, so one
                // quote is added and both are skipped.
                if (Doubling && FPos + 1 < FText.size() && FText[FPos + 1] == Close) {
                    text += Close;
                    ++FPos;
                    continue;
                }
                ++FPos;
                return text;
            }
            text += FText[FPos];
        }
        Fail(QStringLiteral("unterminated %1").arg(Close));
    }

    static std::unique_ptr<Node> Make(TFilterOp Op, std::unique_ptr<Node> Left = nullptr,
                                      std::unique_ptr<Node> Right = nullptr)
    {
        auto node = std::make_unique<Node>();
        node->Op = Op;
        node->Left = std::move(Left);
        node->Right = std::move(Right);
        return node;
    }

    // Precedence comes from who calls whom: Or reads And terms, And reads Unary terms. "A = 1 OR B
    // = 2 AND C = 3" becomes an Or of two terms, the second being an And.
    std::unique_ptr<Node> Or() { return Chain(TFilterOp::Or, "OR", &FilterParser::And); }
    std::unique_ptr<Node> And() { return Chain(TFilterOp::And, "AND", &FilterParser::Unary); }

    // Term, or Op over the terms that Word joins.
    std::unique_ptr<Node> Chain(TFilterOp Op, const char* Word,
                                std::unique_ptr<Node> (FilterParser::*Term)())
    {
        auto first = (this->*Term)();
        // A lone term is returned as it is, without a chain node around it.
        if (!IsWord(Word))
            return first;
        auto chain = Make(Op);
        chain->Terms.push_back(std::move(first));
        while (IsWord(Word)) {
            Advance();
            chain->Terms.push_back((this->*Term)());
        }
        return chain;
    }

    std::unique_ptr<Node> Unary()
    {
        if (IsWord("NOT")) {
            Advance();
            Nest();
            // The operand is a Unary, so NOT takes in a whole comparison but ends before the next
            // AND: "NOT A = 1 AND B = 2" negates only the first part.
            auto node = Make(TFilterOp::Not, Unary());
            // The count measures depth, not the total, so it drops again once the inner part is
            // read. A failure throws and ends the parse, hence nothing restores it on that path.
            --FNesting;
            return node;
        }
        if (IsSymbol("(")) {
            Advance();
            Nest();
            auto inner = Or();
            --FNesting;
            if (!IsSymbol(")"))
                Fail(QStringLiteral("')' expected"));
            Advance();
            return inner;
        }
        return Comparison();
    }

    // Parentheses and NOT nest the parser's calls (and the tree); a text that nests them
    // without end must not run the stack out.
    void Nest()
    {
        // Counting before the test lets 200 levels pass and refuses the 201st.
        if (++FNesting > MaxNesting)
            Fail(
                QStringLiteral("parentheses and NOT nested deeper than %1 levels").arg(MaxNesting));
    }

    std::unique_ptr<Node> Comparison()
    {
        // Either side may be a field or a constant, so "5 < A" is accepted as well as "A > 5".
        auto left = Operand();
        if (IsWord("IS")) {
            Advance();
            bool negated = IsWord("NOT");
            if (negated)
                Advance();
            if (!IsWord("NULL"))
                Fail(QStringLiteral("NULL expected after IS"));
            Advance();
            return Make(negated ? TFilterOp::IsNotNull : TFilterOp::IsNull, std::move(left));
        }
        static const std::pair<const char*, TFilterOp> ops[] = {
            {"=", TFilterOp::Eq},  {"<>", TFilterOp::Ne}, {"!=", TFilterOp::Ne},
            {"<", TFilterOp::Lt},  {">", TFilterOp::Gt},  {"<=", TFilterOp::Le},
            {">=", TFilterOp::Ge},
        };
        // Const is not a comparison, so it serves here as the mark for "no operator found".
        TFilterOp op = TFilterOp::Const;
        for (const auto& [symbol, value] : ops)
            if (IsSymbol(symbol))
                op = value;
        if (IsWord("LIKE"))
            op = TFilterOp::Like;
        if (op == TFilterOp::Const)
            Fail(QStringLiteral("a comparison expected after '%1'").arg(Describe(*left)));
        Advance();
        auto right = Operand();
        // "= NULL" and "<> NULL" test for an empty value.
        if (right->Op == TFilterOp::Const && right->Value.IsNull() &&
            (op == TFilterOp::Eq || op == TFilterOp::Ne))
            return Make(op == TFilterOp::Eq ? TFilterOp::IsNull : TFilterOp::IsNotNull,
                        std::move(left));
        auto node = Make(op, std::move(left), std::move(right));
        // A constant pattern is compiled once, here. One that comes from a field can differ from
        // row to row, so Eval builds it each time.
        if (op == TFilterOp::Like && node->Right->Op == TFilterOp::Const)
            node->Pattern =
                std::make_unique<QRegularExpression>(LikeRegex(VarToStr(node->Right->Value)));
        return node;
    }

    QString Describe(const Node& Operand) const
    {
        return Operand.Op == TFilterOp::Field ? QStringLiteral("field") : VarToStr(Operand.Value);
    }

    std::unique_ptr<Node> Operand()
    {
        // Starts as a constant; only a name that is not a keyword turns it into a field. The token
        // is consumed last, which leaves the caller at the operator or whatever follows.
        auto node = Make(TFilterOp::Const);
        switch (FToken.Kind) {
        case Tok::Text:
            node->Value = FToken.Text;
            break;
        case Tok::Number: {
            bool ok = false;
            // The conversion uses the C locale, so the decimal separator is a point whatever the
            // user's settings. Whole numbers become doubles too.
            double value = FToken.Text.toDouble(&ok);
            if (!ok)
                Fail(QStringLiteral("'%1' is not a number").arg(FToken.Text));
            node->Value = value;
            break;
        }
        case Tok::Date:
            node->Value = Variant::FromDateTime(DateLiteral(FToken.Text));
            break;
        case Tok::Name:
            if (IsWord("NULL")) {
                node->Value = Variant::Null();
            } else if (IsWord("TRUE") || IsWord("FALSE")) {
                node->Value = IsWord("TRUE");
            } else {
                node->Op = TFilterOp::Field;
                node->Column = FResolver(FToken.Text);
                if (node->Column < 0)
                    Fail(QStringLiteral("Field '%1' not found").arg(FToken.Text));
            }
            break;
        default:
            // The End token has no text to quote, hence a message of its own.
            Fail(FToken.Kind == Tok::End ? QStringLiteral("the expression ends too early")
                                         : QStringLiteral("unexpected '%1'").arg(FToken.Text));
        }
        Advance();
        return node;
    }

    // The stored values carry no time zone, so neither does a literal: a time the local clock
    // skips (a daylight-saving gap) is still a date.
    TDateTime DateLiteral(const QString& Text) const
    {
        const QString text = Text.trimmed();
        const qsizetype space = text.indexOf(u' ');
        // Without a time, space is -1 and left() returns the whole text, so the date is parsed
        // unchanged and the time stays at midnight.
        const QDate date = QDate::fromString(text.left(space), QStringLiteral("M/d/yyyy"));
        QTime time(0, 0);
        if (space >= 0) {
            const QString clock = text.mid(space + 1);
            // Seconds are optional: "14:30" fails the first format and is taken by the second.
            time = QTime::fromString(clock, QStringLiteral("H:m:s"));
            if (!time.isValid())
                time = QTime::fromString(clock, QStringLiteral("H:m"));
        }
        if (!date.isValid() || !time.isValid())
            Fail(QStringLiteral("#%1# is not a date").arg(Text));
        return QDateTimeToDateTime(QDateTime(date, time, Qt::UTC));
    }

    static constexpr int MaxNesting = 200;

    const QString& FText;
    const TFilterExpression::TFieldResolver& FResolver;
    qsizetype FPos = 0;
    int FNesting = 0;
    Token FToken;
};

Variant OperandValue(const Node& Operand, const TFilterExpression::TValueReader& Value)
{
    return Operand.Op == TFilterOp::Field ? Value(Operand.Column) : Operand.Value;
}

bool IsText(const Variant& Value)
{
    // The mask strips the modifier bits and leaves the base type, for both kinds of string.
    return (Value.VarType() & varTypeMask) == varString ||
           (Value.VarType() & varTypeMask) == varOleStr;
}

// <0, 0, >0; texts without case, everything else as values.
int Compare(const Variant& A, const Variant& B)
{
    // One text is enough to compare both sides as texts, so a number set against a text goes by
    // its written form and not by its value.
    if (IsText(A) || IsText(B))
        return AnsiCompareText(VarToStr(A), VarToStr(B));
    // Starting from vrNotEqual sends an exception to the default branch below, with the same
    // result as values that have no order.
    TVariantRelationship relation = vrNotEqual;
    try {
        relation = VarCompareValue(A, B);
    } catch (const Exception&) {
        // Values of kinds that do not compare: only <> holds.
    }
    switch (relation) {
    case vrLessThan:
        return -1;
    case vrGreaterThan:
        return 1;
    case vrEqual:
        return 0;
    default:
        return 2; // not comparable: only <> holds
    }
}

// Recursion goes only as deep as NOT and parentheses nest, which the parser limits; AND and OR
// chains are loops. They stop at the first term that decides them, so later columns may not be
// read for a row.
bool Eval(const Node& N, const TFilterExpression::TValueReader& Value)
{
    switch (N.Op) {
    case TFilterOp::Or:
        return std::any_of(N.Terms.begin(), N.Terms.end(),
                           [&](const std::unique_ptr<Node>& Term) { return Eval(*Term, Value); });
    case TFilterOp::And:
        return std::all_of(N.Terms.begin(), N.Terms.end(),
                           [&](const std::unique_ptr<Node>& Term) { return Eval(*Term, Value); });
    case TFilterOp::Not:
        // There are two truth values, not SQL's three: with A empty, "A = 1" is false and
        // therefore "NOT A = 1" is true.
        return !Eval(*N.Left, Value);
    case TFilterOp::IsNull:
        return VarIsClear(OperandValue(*N.Left, Value));
    case TFilterOp::IsNotNull:
        return !VarIsClear(OperandValue(*N.Left, Value));
    case TFilterOp::Field:
    case TFilterOp::Const:
        // Comparison insists on an operator, so the parser does not put a bare operand where a
        // condition stands; operands are read by OperandValue instead.
        return false;
    default:
        break;
    }
    const Variant left = OperandValue(*N.Left, Value);
    const Variant right = OperandValue(*N.Right, Value);
    // Holds for <> as well: with A empty, "A <> 1" is false. The test must come before Compare,
    // which would otherwise have to rank an empty value.
    if (VarIsClear(left) || VarIsClear(right))
        return false;
    if (N.Op == TFilterOp::Like) {
        const QString text = VarToStr(left);
        return N.Pattern ? N.Pattern->match(text).hasMatch()
                         : LikeRegex(VarToStr(right)).match(text).hasMatch();
    }
    const int order = Compare(left, right);
    switch (N.Op) {
    case TFilterOp::Eq:
        return order == 0;
    case TFilterOp::Ne:
        return order != 0;
    case TFilterOp::Lt:
        return order < 0;
    case TFilterOp::Gt:
        // Compare gives 2 for values without an order, so > and >= ask for exactly 1; a test for
        // above 0 would let such values through.
        return order == 1;
    case TFilterOp::Le:
        return order <= 0;
    case TFilterOp::Ge:
        return order == 0 || order == 1;
    default:
        return false;
    }
}

} // namespace

TFilterExpression::TFilterExpression(const QString& Text, const TFieldResolver& Resolver)
{
    // The parser lives only for this statement. The tree keeps column indexes and constants, so
    // neither the text nor the resolver is needed afterwards.
    if (!Text.trimmed().isEmpty())
        FRoot = FilterParser(Text, Resolver).Parse();
}

// This and the moves are defaulted here because destroying a unique_ptr to Node needs the complete
// type, which the header only declares.
TFilterExpression::~TFilterExpression() = default;
TFilterExpression::TFilterExpression(TFilterExpression&&) noexcept = default;
TFilterExpression& TFilterExpression::operator=(TFilterExpression&&) noexcept = default;

bool TFilterExpression::Evaluate(const TValueReader& Value) const
{
    // A blank filter leaves no root and accepts the row; so does an object that has been moved
    // from.
    return !FRoot || Eval(*FRoot, Value);
}
