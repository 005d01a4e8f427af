#pragma once
// The poppler tools as an independent reader of the PDF files the programs print.
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs one of the PDF tools on File and returns what it printed (pdftotext writes to standard
// output); a text in angle brackets when the tool failed.
inline QString PdfTool(const QString& Tool, QStringList Arguments, const QString& File)
{
    QProcess process;
    Arguments << File;
    if (Tool == QLatin1String("pdftotext"))
        Arguments << QStringLiteral("-");
    process.start(Tool, Arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(Tool, process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The number of pages pdfinfo reports, -1 when it reports none.
inline int PdfPageCount(const QString& File)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)\\n"))
                                          .match(PdfTool(QStringLiteral("pdfinfo"), {}, File));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of page Page (1 the first), laid out as on the page.
inline QString PdfPageText(const QString& File, int Page)
{
    const QString page = QString::number(Page);
    return PdfTool(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-layout"), QStringLiteral("-f"), page, QStringLiteral("-l"), page}, File);
}

// Page Page of File (1 the first) as pdftoppm draws it at Dpi dots per inch; a null image when
// it failed.
inline QImage PdfPageImage(const QString& File, int Page, int Dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    const QString page = QString::number(Page);
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(Dpi),
                   QStringLiteral("-f"), page, QStringLiteral("-l"), page,
                   QStringLiteral("-singlefile"), File, prefix});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png"));
}
