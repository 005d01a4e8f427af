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
// using the profile folder Profile. Empty when it succeeded, else what went wrong.
inline QString ConvertInOwnOffice(const QString& File, const QString& Filter, const QString& OutDir,
                                  const QString& Profile)
{
    SeedOfficeProfile(Profile);
    QProcess office;
    office.setProcessEnvironment(ReaderEnvironment());
    office.start(
        QStringLiteral("soffice"),
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(Profile).toString(),
         QStringLiteral("--headless"), QStringLiteral("--norestore"),
         QStringLiteral("--convert-to"), Filter, QStringLiteral("--outdir"), OutDir, File});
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
