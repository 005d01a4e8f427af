/*
 * Puts Russian advice in front of a report's own failure text for two error ids and leaves the
 * text of other failures as it is. TellProtocolFailuresInRussian hooks this into a report through
 * its error handler.
 */
#include "shared/forms/protocol_failures.h"

#include "sheetreport/report_error.h"
#include "sheetreport/xl_report.h"

namespace shared {

namespace {

const char TemplateNotFoundText[] =
    "Шаблон протокола не найден: файлы Report.xls, ReportP.xls и GReport.xls должны лежать в "
    "папке программы. Верните их туда и постройте протокол снова.";
const char NoSpreadsheetText[] =
    "Не удалось запустить программу электронных таблиц, в которой строятся протоколы. Проверьте, "
    "что она установлена, и постройте протокол снова.";

} // namespace

QString ProtocolFailureText(int ReportErrorId, const QString& ReportText)
{
    const char* advice = ReportErrorId == sg2TemplateNotFound    ? TemplateNotFoundText
                         : ReportErrorId == sg2CreateApplication ? NoSpreadsheetText
                                                                 : nullptr;
    if (!advice)
        return ReportText;
    return QString::fromUtf8(advice) + QStringLiteral("\n\n") + ReportText;
}

// Replaces any handler FOnError held. The new one captures nothing and leaves both bool arguments
// as they came.
void TellProtocolFailuresInRussian(TxlReportG2* Report)
{
    Report->FOnError = [](TxlReportG2*, Exception& E, bool&, bool&) {
        // Only an Eg2ReportError carries the id that selects the advice; other exceptions keep
        // their message.
        if (const auto* failure = dynamic_cast<const Eg2ReportError*>(&E))
            E.SetMessage(ProtocolFailureText(failure->Id(), E.Message()));
    };
}

} // namespace shared
