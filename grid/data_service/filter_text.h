#pragma once
// The texts a user types into the cells of a grid's filter row ("> 5", "In (1,2)", "<>Null",
// "abc") parsed into an expression per column, and the expressions of all columns written as one
// filter: in the syntax of a dataset's Filter ("[Field] = 1"), or as an SQL condition
// ("Field = 1"). Parentheses do not group; an expression is one term or two linked by AND or OR.
#include "platform/rtl/variant.h"

#include <QString>
#include <array>
#include <cstdint>

class TCustomDBGridEh;
class TDataSet;

enum TFilterOperator : uint8_t {
    opNone,
    opEqual,
    opNotEqual,
    opGreater,
    opLess,
    opGreaterOrEqual,
    opLessOrEqual,
    opLike,
    opNotLike,
    opIn,
    opNotIn,
    opIsNull,
    opIsNotNull,
    opAnd,
    opOr,
    opValue
};

// The operators as an SQL condition and a local filter write them, and as the filter row shows
// them.
extern const std::array<QString, 16> SQLOperatorTexts;
extern const std::array<QString, 16> OperatorDisplayTexts;

// Chosen from the column field's type before parsing; vkNone disables the column's filter.
enum TFilterValueKind : uint8_t { vkNone, vkString, vkNumber, vkDateTime, vkBoolean };

// An operand is Null, one value or, for In and !In, a variant array of values (low bound 0).
// After parsing, number operands are doubles and date operands dates; others stay texts.
struct TSTFilterExpressionEh {
    TFilterValueKind ValueKind = vkNone;
    TFilterOperator FirstOperator = opNone;
    Variant FirstOperand = Variant::Null();
    TFilterOperator Link = opNone;
    TFilterOperator SecondOperator = opNone;
    Variant SecondOperand = Variant::Null();
};

// The line of a dataset's SQL text that the grid's SQL condition replaces.
extern QString SQLFilterMarker;

// Both terms and the link emptied; the value kind stays.
void ClearFilterExpression(TSTFilterExpressionEh& Expression);
// Parses Text, typed into the filter cell of the column ColumnName, into Expression; true when a
// second term was read. A malformed text raises Exception with the fault followed by the trimmed
// text ("Incorrect expression: =1 OR =2 OR =3"); a list of values after a comparison ("=1,2") or
// with a value missing ("1,") is refused in a message that names the column. Expression then
// keeps what was read before the fault.
bool ParseFilterExpression(const QString& Text, const QString& ColumnName,
                           TSTFilterExpressionEh& Expression);

// Writes the literal of a date value in a dataset's SQL dialect.
using TDateLiteralFunction = void (*)(TDataSet* DataSet, const Variant& Value, QString& Text);
// Appends one term (" [F] = 1", " F IN (1,2)") to Text.
using TFilterTermBuilder = void (*)(TFilterOperator Operator, const Variant& Value,
                                    const QString& FieldName, TDataSet* DataSet,
                                    TDateLiteralFunction DateLiteral, QString& Text);
// In the syntax of a dataset's Filter: [bracketed] names, texts in quotes with quotes doubled,
// numbers with '.', dates as #M/D/YYYY H:N:S# unless DateLiteral writes them.
void LocalFilterTerm(TFilterOperator Operator, const Variant& Value, const QString& FieldName,
                     TDataSet* DataSet, TDateLiteralFunction DateLiteral, QString& Text);
// As an SQL condition: texts in quotes with quotes doubled, numbers with '.', dates through
// DateLiteral (else quoted texts).
void SQLFilterTerm(TFilterOperator Operator, const Variant& Value, const QString& FieldName,
                   TDataSet* DataSet, TDateLiteralFunction DateLiteral, QString& Text);

// The filters of the grid's columns joined by " AND ", each written by Builder; empty unless the
// grid's dataset is open. With UseOrigin a column whose filter names no DataField is written
// under its field's Origin, when the field has one.
QString BuildGridFilterText(TCustomDBGridEh* Grid, TFilterTermBuilder Builder,
                            TDateLiteralFunction DateLiteral, bool UseOrigin);

// The literal of a date value in the dialect: "MSACCESS" #MM/DD/YYYY#, "ORACLE" TO_DATE(...),
// any other the value's text in quotes.
void DateToSQLLiteral(const QString& Dialect, const Variant& Value, QString& Text);
