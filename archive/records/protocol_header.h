#pragma once
// The header of the archive's protocols, the report's one-row source "TNumber": the field names
// of the single and of the group protocol and each field's value, from the protocol-data dialog,
// the run's meter type and its places.
#include "platform/rtl/variant.h"
#include "shared/protocol_settings.h"

#include <QStringList>
#include <array>

class TDataSet;

namespace archive {

struct TArchiveProtocolHeader {
    bool Group = false;
    shared::TProtocolData Data; // the dialog's edits
    QString Today;              // in the locale's short date format
    // The type's texts and numbers as its fields give them (an empty field gives an empty text
    // or 0, which the header leaves blank).
    QString Tip;
    QString Ident;
    QString Maker;
    double Unom = 0;
    double Inom = 0;
    double ReductRate = 0;
    double ClassT = 0;
    double CenaDel = 0;
    double Imax = 0;
    int IdentReductRate = 0;
    int Diapason = 0;
    // The single protocol's place: its meter number and verdict (PTotal).
    QString PlaceNumber;
    int PlaceTotal = -1;
    // The group protocol's meter numbers of places 1 to 3, empty for a place the run had not.
    std::array<QString, 3> MeterNumbers;
};

// The type's part of the header, read from the current row of Tip.
void ReadHeaderType(TArchiveProtocolHeader& Header, TDataSet* Tip);

// The header fields, in the order the report is told them.
QStringList ArchiveHeaderFields(bool Group);
// The value of Field; unassigned where the header has none.
Variant ArchiveHeaderValue(const TArchiveProtocolHeader& Header, const QString& Field);

} // namespace archive
