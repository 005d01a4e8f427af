#pragma once
// The texts of sum, average and count footers, one formatting for the grid's own footers and for
// the footers an export writes over the records it wrote: the footer's DisplayFormat, else the
// field's, else the field kind's own way of writing numbers.
#include "platform/rtl/variant.h"

#include <QString>

class TField;

// Whether footers sum Field's values: integer, float, currency and BCD fields.
bool FooterSumsField(TField* Field);
// A sum or average of Field; "0" for a field that FooterSumsField refuses.
QString FooterAggregateText(TField* Field, const QString& FooterFormat, Currency Value);
// A count: by the footer's DisplayFormat when set, else as a plain number.
QString FooterCountText(const QString& FooterFormat, double Count);
