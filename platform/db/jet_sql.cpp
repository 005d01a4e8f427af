/*
 * Rewrites SQL of the Jet dialect into text that SQLite accepts, and supplies the DateValue
 * function for a SQLite connection. There is no syntax tree: JetLexer splits the statement into
 * tokens and converts its literals, a few passes over Statement change or refuse particular
 * constructs, and the tokens are joined again. Blanks are kept as tokens, so whatever no pass
 * touches comes out as it was written. Statements that cannot be translated are refused with an
 * error that quotes them.
 */
#include "platform/db/jet_sql.h"

#include "platform/db/db_error.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <sqlite3.h>
#include <vector>

namespace {

enum class TokenKind { Space, Word, Name, Literal, Number, Symbol };

struct SqlToken {
    TokenKind Kind;
    QString Text; // the SQLite text of the token
};

[[noreturn]] void StatementError(const QString& what, const QString& statement)
{
    DatabaseError(QStringLiteral("%1 in the statement: %2").arg(what, statement));
}

// Splits a Jet statement into tokens, turning its literals into SQLite's forms on the way.
class JetLexer {
public:
    // The statement is held by reference and must outlive the lexer.
    explicit JetLexer(const QString& statement) : FText(statement) {}

    std::vector<SqlToken> Tokens()
    {
        std::vector<SqlToken> tokens;
        // The loop ends because Next consumes at least one character on every path that returns.
        while (FPos < FText.size())
            tokens.push_back(Next());
        return tokens;
    }

private:
    // Past the end it gives a null character, so looking ahead needs no bounds check of its own.
    QChar At(qsizetype pos) const { return pos < FText.size() ? FText[pos] : QChar(); }

    SqlToken Next()
    {
        const QChar c = FText[FPos];
        if (c.isSpace())
            return {TokenKind::Space, TakeWhile([](QChar x) { return x.isSpace(); })};
        if (c.isLetter() || c == u'_')
            return {TokenKind::Word, TakeWhile(IsWordChar)};
        // Letters are accepted inside a number, which keeps "1E5" whole. "1E-5" splits into three
        // tokens, which does no harm as they are joined again unchanged. A point starts a number
        // only before a digit; otherwise it is the symbol between names.
        if (c.isDigit() || (c == u'.' && At(FPos + 1).isDigit()))
            return {TokenKind::Number,
                    TakeWhile([](QChar x) { return IsWordChar(x) || x == u'.'; })};
        // The brackets stay in the text, and the separate kind keeps a column called [From] from
        // being read as the keyword.
        if (c == u'[')
            return {TokenKind::Name,
                    u'[' + Enclosed(u']', QStringLiteral("An unclosed [name]")) + u']'};
        if (c == u'"')
            return {TokenKind::Literal, Quoted(u'"')};
        if (c == u'\'')
            return {TokenKind::Literal, Quoted(u'\'')};
        if (c == u'#')
            return {TokenKind::Number, DateLiteral()};
        // Symbols are single characters: "<>" becomes two tokens with nothing between them.
        ++FPos;
        return {TokenKind::Symbol, QString(c)};
    }

    static bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

    template <typename Predicate> QString TakeWhile(Predicate accepts)
    {
        const qsizetype start = FPos;
        while (FPos < FText.size() && accepts(FText[FPos]))
            ++FPos;
        return FText.mid(start, FPos - start);
    }

    // The text up to the closing character, which is consumed.
    QString Enclosed(QChar close, const QString& error)
    {
        // The first closing character ends the text; there is no doubling here as there is in
        // Quoted.
        const qsizetype end = FText.indexOf(close, FPos + 1);
        if (end < 0)
            StatementError(error, FText);
        const QString inner = FText.mid(FPos + 1, end - FPos - 1);
        FPos = end + 1;
        return inner;
    }

    // A literal in either quote, a doubled quote standing for one; returned single-quoted.
    QString Quoted(QChar quote)
    {
        QString value;
        for (qsizetype pos = FPos + 1; pos < FText.size(); ++pos) {
            if (FText[pos] != quote) {
                value.append(FText[pos]);
            } else if (At(pos + 1) == quote) {
                value.append(quote);
                ++pos;
            } else {
                FPos = pos + 1;
                // The value is unescaped by now, so its single quotes are doubled afresh: "O'Neil"
                // in double quotes becomes 'O''Neil'.
                return u'\'' + value.replace(u'\'', QStringLiteral("''")) + u'\'';
            }
        }
        StatementError(QStringLiteral("An unterminated string literal"), FText);
    }

    // #MM/DD/YYYY# as the TDateTime number of that day.
    QString DateLiteral()
    {
        const QString inner = Enclosed(u'#', QStringLiteral("An unterminated date literal"));
        static const QRegularExpression format(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
        const QRegularExpressionMatch match = format.match(inner.trimmed());
        TDateTime date = 0;
        // The pattern checks only the shape, and TryEncodeDate the calendar: #02/30/2003# has the
        // right form but is refused. The captures are month, day, year, hence the order 3, 1, 2.
        if (!match.hasMatch() ||
            !TryEncodeDate(match.captured(3).toInt(), match.captured(1).toInt(),
                           match.captured(2).toInt(), date))
            StatementError(QStringLiteral("The bad date literal #%1#").arg(inner), FText);
        // The one decimal makes it a floating point literal for SQLite: day 37681 is written as
        // 37681.0.
        return QString::number(date, 'f', 1);
    }

    const QString& FText;
    qsizetype FPos = 0;
};

bool IsWord(const SqlToken& token, const char* word)
{
    // The test of the kind keeps literals and bracketed names from matching a keyword.
    return token.Kind == TokenKind::Word &&
           token.Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool IsSymbol(const SqlToken& token, QChar symbol)
{
    return token.Kind == TokenKind::Symbol && token.Text == symbol;
}

int NestingChange(const SqlToken& token)
{
    return IsSymbol(token, u'(') ? 1 : IsSymbol(token, u')') ? -1 : 0;
}

// The statement's tokens with the blanks between them set aside, for reading its structure.
class Statement {
public:
    Statement(std::vector<SqlToken> tokens, const QString& text)
        : FTokens(std::move(tokens)), FText(text)
    {
        IndexSignificant();
    }

    // The index counts tokens other than blanks and must be below SigCount(). The reference holds
    // only until the next insertion or removal.
    const SqlToken& Sig(size_t i) const { return FTokens[FSig[i]]; }
    size_t SigCount() const { return FSig.size(); }
    // Callers may replace tokens in place, but must not add or remove any or turn one into a blank
    // or back, since FSig is not rebuilt here.
    std::vector<SqlToken>& Tokens() { return FTokens; }
    const QString& Text() const { return FText; }

    // Removes the significant tokens [from, to) with the blanks after them.
    void EraseSig(size_t from, size_t to)
    {
        // Erasing up to the next significant token takes the blanks along: "Delete * from T"
        // becomes "Delete from T" with one blank. With to at SigCount() everything to the end
        // goes.
        const size_t end = to < FSig.size() ? FSig[to] : FTokens.size();
        FTokens.erase(FTokens.begin() + FSig[from], FTokens.begin() + end);
        IndexSignificant();
    }

    void InsertBeforeSig(size_t i, SqlToken token)
    {
        // The token lands after the blanks that precede position i, so it has to bring its own
        // trailing blank if one is needed.
        FTokens.insert(FTokens.begin() + FSig[i], std::move(token));
        IndexSignificant();
    }

    QString Joined() const
    {
        QString text;
        for (const SqlToken& token : FTokens)
            text += token.Text;
        return text;
    }

private:
    // Has to run after every insertion or removal, because the positions stored in FSig shift.
    void IndexSignificant()
    {
        FSig.clear();
        for (size_t i = 0; i < FTokens.size(); ++i) {
            if (FTokens[i].Kind != TokenKind::Space)
                FSig.push_back(i);
        }
    }

    std::vector<SqlToken> FTokens;
    std::vector<size_t> FSig;
    const QString& FText;
};

// Jet's True is -1, not 1. A bracketed [True] is a Name and stays a name.
void ReplaceBooleans(std::vector<SqlToken>& tokens)
{
    for (SqlToken& token : tokens) {
        if (IsWord(token, "True"))
            token = {TokenKind::Number, QStringLiteral("-1")};
        else if (IsWord(token, "False"))
            token = {TokenKind::Number, QStringLiteral("0")};
    }
}

// "Delete * from T" and "Delete T.* from T": SQLite takes no column part.
void DropDeleteColumns(Statement& s)
{
    if (s.SigCount() < 3 || !IsWord(s.Sig(0), "DELETE"))
        return;
    size_t from = 1;
    while (from < s.SigCount() && !IsWord(s.Sig(from), "FROM")) {
        const SqlToken& token = s.Sig(from);
        // Only what can form a list of columns is skipped; at anything else the statement is left
        // untouched.
        if (token.Kind != TokenKind::Word && token.Kind != TokenKind::Name &&
            !IsSymbol(token, u'.') && !IsSymbol(token, u'*') && !IsSymbol(token, u','))
            return;
        ++from;
    }
    // With from at 1 there is nothing between DELETE and FROM, and at SigCount() there was no FROM
    // at all.
    if (from > 1 && from < s.SigCount())
        s.EraseSig(1, from);
}

// The index of the FROM that ends the select list starting at first, or SigCount().
size_t EndOfSelectList(const Statement& s, size_t first)
{
    // The depth passes over a subquery's own FROM: in "(SELECT MAX(A) FROM U), B FROM T" only the
    // last one counts. A negative depth means the parenthesis around this SELECT has closed before
    // any FROM.
    int depth = 0;
    for (size_t i = first; i < s.SigCount(); ++i) {
        depth += NestingChange(s.Sig(i));
        if (depth < 0 || (depth == 0 && IsWord(s.Sig(i), "FROM")))
            return i;
    }
    return s.SigCount();
}

void RefuseSelectInto(const Statement& s)
{
    for (size_t i = 0; i < s.SigCount(); ++i) {
        // Subqueries are examined too, each from its own SELECT. The INTO of "INSERT INTO T
        // SELECT" stands ahead of the SELECT and is not affected.
        if (!IsWord(s.Sig(i), "SELECT"))
            continue;
        const size_t end = EndOfSelectList(s, i + 1);
        int depth = 0;
        for (size_t j = i + 1; j < end; ++j) {
            depth += NestingChange(s.Sig(j));
            if (depth == 0 && IsWord(s.Sig(j), "INTO"))
                StatementError(
                    QStringLiteral("SELECT ... INTO (a copy of a query into another table "
                                   "or database) is not supported"),
                    s.Text());
        }
    }
}

// Whether the tokens [first, end) are a column reference: names joined by points.
bool IsColumnReference(const Statement& s, size_t first, size_t end)
{
    // Names joined by points always make an odd count: T.A is three tokens. An empty range is no
    // reference either.
    if (first == end || (end - first) % 2 == 0)
        return false;
    for (size_t i = first; i < end; ++i) {
        const SqlToken& token = s.Sig(i);
        const bool isName = token.Kind == TokenKind::Word || token.Kind == TokenKind::Name;
        // Even offsets must hold names and odd ones points, which rules out "T.*" and "A+1".
        if ((i - first) % 2 == 0 ? !isName : !IsSymbol(token, u'.'))
            return false;
    }
    return true;
}

// The column name an item of a select list gives: its alias, or the last part of a column name.
QString ItemName(const Statement& s, size_t first, size_t end)
{
    // "Count(*) AS N" gives N and "T.A" gives A. An expression without AS has no name to fill a
    // column by and is refused.
    if (end - first >= 2 && IsWord(s.Sig(end - 2), "AS"))
        return s.Sig(end - 1).Text;
    if (!IsColumnReference(s, first, end))
        StatementError(QStringLiteral("An INSERT without a column list needs a named column for "
                                      "every item of its select list"),
                       s.Text());
    return s.Sig(end - 1).Text;
}

QStringList SelectListNames(const Statement& s, size_t select)
{
    size_t first = select + 1;
    if (first < s.SigCount() && (IsWord(s.Sig(first), "DISTINCT") || IsWord(s.Sig(first), "ALL")))
        ++first;
    const size_t end = EndOfSelectList(s, first);
    QStringList names;
    int depth = 0;
    // Runs one step past the last token so that the final item, which has no comma after it, is
    // recorded too. The inner test keeps that step from reading the token at end, which may not
    // exist. Commas inside parentheses do not separate items.
    for (size_t i = first; i <= end; ++i) {
        if (i < end) {
            depth += NestingChange(s.Sig(i));
            if (depth != 0 || !IsSymbol(s.Sig(i), u','))
                continue;
        }
        names << ItemName(s, first, i);
        first = i + 1;
    }
    return names;
}

// "INSERT INTO T SELECT ..." fills the columns of T named like the selected ones.
void AddInsertColumnList(Statement& s)
{
    // With a column list already given, the fourth token is a parenthesis and nothing is added;
    // for the same reason a translated statement is not extended a second time.
    if (s.SigCount() < 4 || !IsWord(s.Sig(0), "INSERT") || !IsWord(s.Sig(1), "INTO") ||
        !IsWord(s.Sig(3), "SELECT"))
        return;
    const QStringList names = SelectListNames(s, 3);
    // The whole list goes in as one token, so later reads of the structure would not see its
    // parentheses or names.
    s.InsertBeforeSig(
        3, {TokenKind::Symbol, u'(' + names.join(QStringLiteral(", ")) + QStringLiteral(") ")});
}

void DateValueFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    sqlite3_value* arg = args[0];
    switch (sqlite3_value_type(arg)) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_double(context, std::trunc(sqlite3_value_double(arg)));
        return;
    default:
        break;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(arg)),
                                           sqlite3_value_bytes(arg));
    TDateTime value = 0;
    if (TryStrToDateTime(text.trimmed(), value)) {
        sqlite3_result_double(context, std::trunc(value));
        return;
    }
    const QByteArray message = QStringLiteral("'%1' is not a valid date").arg(text).toUtf8();
    // SQLite copies the message, so the local buffer may go away on return.
    sqlite3_result_error(context, message.constData(), int(message.size()));
}

} // namespace

QString TranslateJetSql(const QString& statement)
{
    Statement s(JetLexer(statement).Tokens(), statement);
    RefuseSelectInto(s);
    // Comes before the column list is built: a bare True in the select list is a number by then
    // and is refused, where the word would have passed for a column name.
    ReplaceBooleans(s.Tokens());
    DropDeleteColumns(s);
    AddInsertColumnList(s);
    return s.Joined();
}

void RegisterDateValue(sqlite3* db)
{
    // SQLite keeps functions per connection, so each connection that uses DateValue needs this
    // call. The argument count of 1 is what lets the callback read args[0] unchecked.
    const int rc = sqlite3_create_function_v2(db, "DateValue", 1, SQLITE_UTF8, nullptr,
                                              &DateValueFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        DatabaseError(QStringLiteral("Cannot register the function DateValue: %1")
                          .arg(QString::fromUtf8(sqlite3_errstr(rc))));
}
