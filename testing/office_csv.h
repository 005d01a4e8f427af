#pragma once
// A saved workbook as CSV text, read through an office of its own (office_conversion.h), and the
// cells of such a text that show an error value: what the protocol tests compare with their
// golden files.
#include "testing/office_conversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// The CSV filter's options: comma, double quote, UTF-8, from line 1, every text cell quoted (so
// a number kept as text shows), cells as shown, formulas as their results, every sheet into a
// file of its own ("<name>-<sheet>.csv").
inline const QString ProtocolCsvFilter =
    QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true,false,false,-1");

// The workbook's sheets that hold data as CSV, each after a line "== <sheet>", converted by an
// office of its own (a private profile in Profile); the error text when the conversion fails.
inline QString ConvertedToCsv(const QString& Workbook, const QString& Profile)
{
    const QString out = QFileInfo(Workbook).absolutePath() + QStringLiteral("/csv");
    QDir(out).removeRecursively();
    const QString failure = ConvertInOwnOffice(Workbook, ProtocolCsvFilter, out, Profile);
    if (!failure.isEmpty())
        return failure;
    const QString base = QFileInfo(Workbook).completeBaseName();
    QString csv;
    for (const QFileInfo& file :
         QDir(out).entryInfoList({base + QStringLiteral("-*.csv")}, QDir::Files, QDir::Name)) {
        QFile f(file.filePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        if (QString(text).remove(u',').trimmed().isEmpty())
            continue;
        csv += QStringLiteral("== ") + file.completeBaseName().mid(base.size() + 1) + u'\n' + text;
    }
    return csv.isEmpty() ? QStringLiteral("no sheet converted") : csv;
}

// The cells that show an error value or the no-value mark -201.
inline QStringList BadCells(const QString& Csv)
{
    static const QRegularExpression bad(
        QStringLiteral(R"re((^|,)"?(#[A-Z0-9/]+[!?]|Err:\d+|#N/A|-201([.,]0*)?)"?(?=,|$))re"),
        QRegularExpression::MultilineOption);
    QStringList cells;
    for (auto m = bad.globalMatch(Csv); m.hasNext();)
        cells << m.next().captured(2);
    return cells;
}
