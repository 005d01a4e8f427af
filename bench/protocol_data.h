#pragma once
// The bench program's side of the protocol templates: the header values that the report's header
// source "TNumber" answers, the protocol rows built from the working table and the point
// statistics, and the raising of the protocol number after a built protocol.
#include "bench/point_statistics.h"
#include "platform/rtl/variant.h"
#include "shared/protocol_number.h"
#include "shared/protocol_settings.h"

#include <QList>
#include <QStringList>
#include <array>
#include <optional>

class TDataSet;
class TField;

namespace bench {

// What the header is made of: the protocol-data dialog's edits, the type captured when the test
// window was opened, the meter numbers and the place chosen in the meter-number dialog.
struct TProtocolHeader {
    bool Group = false; // the report's Tag 1
    shared::TProtocolData Data;
    QString Today; // the date in the short date format
    QString TipName;
    QString TipIdent;
    QString TipMaker;
    double Unom = 0;
    double Inom = 0;
    double ReductRate = 0;
    int IdentReductRate = 0;
    int Diapason = 0;
    double ClassT = 0;
    double CenaDel = 0;
    double Imax = 0;
    std::array<QString, 3> MeterNumbers;
    int ChosenPlace = 0; // 1 to 3, 0 none
};

// The power factor as the protocols print it and the archive stores it: "1" and "-1" alone, any
// other followed by a blank and its load letter ("0.5 L", "0.8 C"; the blank alone without one).
QString LoadMarkedFactor(TField* PKM, int PLC);

// The header's field names, position 0 to 17.
QStringList ProtocolHeaderFields();
// The value of the header field at Position; unassigned outside 0 to 17 and where the field has
// no value (a range or a place code outside its table).
Variant ProtocolHeaderValue(const TProtocolHeader& Header, int Position);

// Empties Rows and appends one row per row of TestBuf, from its first, leaving out the warm-up
// rows (PMode 5). Place 0 writes places 1 to 3 into their own result columns; place 1 to 3 writes
// only that place, into the columns of place 1. Stats is indexed by PNumPoint1. The text fields
// that may hold numbers reach the report as if typed, so a number lands as a number.
void FillProtocolRows(TDataSet* TestBuf, TDataSet* Rows, const std::array<bool, 3>& Use,
                      const QList<TPointStats>& Stats, int Place);

// The raising of the protocol number is shared with the archive program.
using shared::NumberNotRaisedText;
using shared::RaisedProtocolNumber;

} // namespace bench
