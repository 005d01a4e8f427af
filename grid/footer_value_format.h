#pragma once
// How footers write their sums and counts, on screen and on paper alike.
#include "platform/rtl/variant.h"

#include <QString>

class TField;

// A sum or average of Field, formatted as the field's kind of number is: with the footer's
// format, else the field's display format, else as the field's type writes numbers.
QString FormatFooterAggregate(TField* Field, const QString& FooterFormat, Currency Value);
// A count, with the footer's format when it has one.
QString FormatFooterCount(const QString& FooterFormat, double Count);
