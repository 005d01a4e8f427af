#pragma once
// A protocol that cannot be built for a reason the operator can mend (the templates are not beside
// the program, the spreadsheet application does not start) is told in Russian with what to do; the
// report's own words follow, as they name the file it looked for.

#include <QString>

class TxlReportG2;

namespace shared {

// The text shown for the report's failure: the component's own text alone where the operator can
// do nothing about it.
QString ProtocolFailureText(int ReportErrorId, const QString& ReportText);

// Makes Report's failure dialog show ProtocolFailureText.
void TellProtocolFailuresInRussian(TxlReportG2* Report);

} // namespace shared
