// lt5192-report-templates DESCRIPTION FOLDER: builds the protocol templates the description gives
// ("Report.xls", "ReportP.xls", "GReport.xls") in a private office and saves them in FOLDER.
// A fault of the description fails (exit 1); an office that cannot be started or used only warns
// (exit 0, nothing written), so that a machine without the office still builds the programs.
#include "platform/spreadsheet/spreadsheet_application.h"
#include "tools/report_templates/template_description.h"
#include "tools/report_templates/template_writer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

QList<TTemplateBook> ReadDescription(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw ETemplateDescriptionError(QStringLiteral("cannot read ") + Path);
    return ParseTemplateDescription(QString::fromUtf8(file.readAll()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication program(argc, argv);
    QTextStream errors(stderr);
    const QStringList arguments = program.arguments();
    if (arguments.size() != 3) {
        errors << "usage: lt5192-report-templates DESCRIPTION FOLDER\n";
        return 2;
    }
    QList<TTemplateBook> books;
    try {
        books = ReadDescription(arguments[1]);
    } catch (const Exception& e) {
        errors << arguments[1] << ": " << e.Message() << '\n';
        return 1;
    }
    try {
        const ISpreadsheetApplicationPtr office = CreateSpreadsheetApplication();
        for (const TTemplateBook& book : books)
            WriteTemplateBook(*office, book, arguments[2]);
        office->Quit();
    } catch (const Exception& e) {
        errors << "warning: the protocol templates were not built: " << e.Message() << '\n';
    }
    return 0;
}
