#pragma once
// The header of the bench program's protocols, the report's one-row source "TNumber": its field
// names and each field's value.
#include "platform/rtl/variant.h"
#include "shared/protocol_number.h"
#include "shared/protocol_settings.h"

#include <QStringList>
#include <array>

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

// The header's field names, position 0 to 17.
QStringList ProtocolHeaderFields();
// The value of the header field at Position; unassigned outside 0 to 17 and where the field has
// no value (a range or a place code outside its table).
Variant ProtocolHeaderValue(const TProtocolHeader& Header, int Position);

// The raising of the protocol number is shared with the archive program.
using shared::NumberNotRaisedText;
using shared::RaisedProtocolNumber;

} // namespace bench
