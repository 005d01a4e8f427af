/*
 * Turns a numeric message id into text and wraps that text in an exception. The constructor goes
 * through ReportMessage, which looks the text up in one table and puts the argument in, so the
 * message is complete when the exception is thrown, and the id is kept beside it.
 */
#include "sheetreport/report_error.h"

#include <QHash>

QString ReportErrorText(int Id)
{
    // Built on the first call and only read afterwards. A new id needs an entry here as well as in
    // the enum: value() gives an empty string for an id without one, and the exception would then
    // carry no message.
    static const QHash<int, QString> texts{
        {sg2XLSTemplateEmpty, QStringLiteral("The XLSTemplate property is empty.")},
        {sg2PivotLimits, QStringLiteral("Pivot Table limits exceded. See Excel help for details.")},
        {sg2OleContainer, QStringLiteral("Can't create report in the OLEContainer.")},
        {sg2RangeFormat, QStringLiteral("Incorrect format of '%s' range.")},
        {sg2TemplateNotFound, QStringLiteral("Template '%s' not found.")},
        {sg2DdeServer, QStringLiteral("Excel DDE Server not available.")},
        {sg2TemplateOpen, QStringLiteral("Template '%s' is already open.")},
        {sg2SinkNotConnected, QString()},
        {sg2NoDefaultPrinter, QStringLiteral("Default printer not found.")},
        {sg2DataSetNotOpen, QStringLiteral("DataSet '%s' not open.")},
        {sg2SaveTemp, QStringLiteral("Error while saving temporary workbook.")},
        {sg2SheetOption, QStringLiteral("Can't process worksheet option.")},
        {sg2ReportOption, QStringLiteral("Can't process report option.")},
        {sg2MacroError, QStringLiteral("Macro '%s' run-time error.")},
        {sg2RangeNotFound, QStringLiteral("Range '%s' not found.")},
        {sg2WorksheetNotFound, QStringLiteral("Worksheet '%s' not found.")},
        {sg2WorkbookNotFound, QStringLiteral("Workbook '%s' not found.")},
        {sg2CreateApplication, QStringLiteral("Can't create Excel.Application.")},
        // The texts below are this system's own, in the operator's language.
        {sg2DdeBlock, QStringLiteral("Блок данных не удалось записать в '%s'.")},
        {sg2MultiRowSort, QStringLiteral("Диапазон '%s' нельзя сортировать или группировать: его "
                                         "записи занимают больше одной строки.")},
        {sg2NotShownSaved, QStringLiteral("Отчёт нельзя показать: окно электронных таблиц здесь "
                                          "не открывается. Он сохранён как '%s'.")},
        {sg2NotShownNotSaved,
         QStringLiteral("Отчёт нельзя показать: окно электронных таблиц здесь не открывается, "
                        "и сохранить его в '%s' не удалось.")},
    };
    return texts.value(Id);
}

QString ReportMessage(int Id, const QString& Argument)
{
    // The replacement works on a copy, so the table keeps its "%s". With "Rows" as Argument,
    // sg2RangeNotFound becomes "Range 'Rows' not found."; a text without "%s" ignores Argument.
    return ReportErrorText(Id).replace(QLatin1String("%s"), Argument);
}

Eg2ReportError::Eg2ReportError(int Id, const QString& Argument)
    : Exception(ReportMessage(Id, Argument)), FId(Id)
{
}
