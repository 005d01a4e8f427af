#pragma once
// The Filter text of a dataset, compiled once and evaluated per row:
//
//   PTip = 'СО-И449' AND (PUnom >= 100 OR PInstrument <> 1)
//   PNumber LIKE '12*'   PDate < #03/01/2003#   PMaker = NULL   NOT PFictive = True
//
// Operands are field names (bare or [bracketed]), 'texts' (a quote doubled inside), numbers,
// #MM/DD/YYYY [hh:mm:ss]# dates, NULL, True and False. Operators: = <> != < > <= >= LIKE (wildcards
// * and % for any run, _ for one character), IS [NOT] NULL, NOT, AND (binds first), OR,
// parentheses. Texts compare without regard to case in the user's collation; a comparison with
// an empty value is false, except "= NULL" and "<> NULL", which test for one.
#include "platform/rtl/variant.h"

#include <QString>
#include <functional>
#include <memory>

class TFilterExpression {
public:
    // Resolves a field name to a column index, or -1 for an unknown name.
    using TFieldResolver = std::function<int(const QString& Name)>;
    // The value of a column of the row being tested.
    using TValueReader = std::function<Variant(int Column)>;

    // Raises EDatabaseError naming the fault for a text that is not an expression or names an
    // unknown field. An empty (or blank) text accepts every row.
    TFilterExpression(const QString& Text, const TFieldResolver& Resolver);
    ~TFilterExpression();
    TFilterExpression(TFilterExpression&&) noexcept;
    TFilterExpression& operator=(TFilterExpression&&) noexcept;

    bool Evaluate(const TValueReader& Value) const;

    struct Node;

private:
    std::unique_ptr<Node> FRoot;
};
