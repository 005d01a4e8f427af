#pragma once
// What the program saved, read through the office's own eyes: a file converted by an office
// process started for it alone (headless, on a profile of its own, never the tests' office).
#include "platform/spreadsheet/office_profile.h"
#include "testing/reader_environment.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

// Converts File with the office's conversion Filter ("csv:...", "xlsx") into OutDir, the office
// using the profile folder Profile and, where given, the import filter Import ("dBase:34": its
// name and options). Empty when it succeeded, else what went wrong.
inline QString ConvertInOwnOffice(const QString& File, const QString& Filter, const QString& OutDir,
                                  const QString& Profile, const QString& Import = QString())
{
    SeedOfficeProfile(Profile);
    QProcess office;
    office.setProcessEnvironment(ReaderEnvironment());
    QStringList arguments(
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(Profile).toString(),
         QStringLiteral("--headless"), QStringLiteral("--norestore")});
    if (!Import.isEmpty())
        arguments << QStringLiteral("--infilter=") + Import;
    arguments << QStringLiteral("--convert-to") << Filter << QStringLiteral("--outdir") << OutDir
              << File;
    office.start(QStringLiteral("soffice"), arguments);
    if (!office.waitForFinished(120000)) {
        office.kill();
        office.waitForFinished();
        return QStringLiteral("the conversion did not end");
    }
    if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0)
        return QStringLiteral("the conversion failed: ") +
               QString::fromUtf8(office.readAllStandardError());
    return {};
}
