// Feeds arbitrary text to the grid's filter row as a user types it into a column's filter cell;
// the first byte picks the column's kind (text, number, date, Boolean). What the parser takes is
// written as the dataset's local filter and as an SQL condition, and each has its reader: the local
// filter's parser must take the one, and SQLite, after the translator, must prepare a query over
// the other. Built only with clang (-DLT_FUZZ=ON), run by hand:
//   build-fuzz/grid/grid_filter_row_fuzzer -max_total_time=300 grid/fuzz/filter_corpus
#include "grid/data_service/filter_text.h"
#include "platform/db/filter_expression.h"
#include "platform/db/jet_sql.h"
#include "platform/rtl/exceptions.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QString Column = QStringLiteral("F");

void AccessDate(TDataSet*, const Variant& Value, QString& Text)
{
    DateToSQLLiteral(QStringLiteral("MSACCESS"), Value, Text);
}

// The column's terms joined as the grid joins them.
QString Terms(const TSTFilterExpressionEh& Expression, TFilterTermBuilder Builder,
              TDateLiteralFunction DateLiteral)
{
    QString text;
    Builder(Expression.FirstOperator, Expression.FirstOperand, Column, nullptr, DateLiteral, text);
    if (Expression.Link == opNone || Expression.SecondOperator == opNone)
        return text;
    QString second;
    Builder(Expression.SecondOperator, Expression.SecondOperand, Column, nullptr, DateLiteral,
            second);
    return u'(' + text + u' ' + SQLOperatorTexts[Expression.Link] + second + u')';
}

bool SQLitePrepares(const QString& Condition)
{
    static sqlite3* db = [] {
        sqlite3* opened = nullptr;
        sqlite3_open(":memory:", &opened);
        sqlite3_exec(opened, "CREATE TABLE T (F)", nullptr, nullptr, nullptr);
        return opened;
    }();
    const QByteArray sql =
        TranslateJetSql(QStringLiteral("SELECT * FROM T WHERE") + Condition).toUtf8();
    sqlite3_stmt* statement = nullptr;
    const int result =
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr);
    sqlite3_finalize(statement);
    return result == SQLITE_OK;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    TSTFilterExpressionEh expression;
    expression.ValueKind = TFilterValueKind(vkString + data[0] % 4);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // SQLite ends a statement at a NUL character, and fails the rest with its own message.
    if (text.contains(QChar(0)))
        return 0;
    try {
        ParseFilterExpression(text, Column, expression);
    } catch (const Exception&) {
        return 0; // refused, as a typed text may be
    }
    if (expression.FirstOperator == opNone)
        return 0;
    TFilterExpression local(Terms(expression, LocalFilterTerm, nullptr),
                            [](const QString& Name) { return Name == Column ? 0 : -1; });
    if (!SQLitePrepares(Terms(expression, SQLFilterTerm, AccessDate)))
        std::abort();
    return 0;
}
