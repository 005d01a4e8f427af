#pragma once
// A Paradox table read by a reader not ours: gnumeric's converter (which reads Paradox through
// pxlib) writes it as CSV, a header of "name,type,size" cells first.
#include "testing/reader_environment.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// Converts the Paradox table Path into the CSV file Csv: empty when it succeeded, else what went
// wrong. The reader's read callback answers the address of the bytes read cut to an int, which is
// negative for about one start in two wherever the stack lies: it then fails before reading a
// byte ("Could not read header"), so such a start is tried again.
inline QString ConvertParadoxToCsv(const QString& Path, const QString& Csv)
{
    QString errors;
    for (int attempt = 0; attempt < 16; ++attempt) {
        QProcess convert;
        convert.setProcessEnvironment(ReaderEnvironment());
        convert.start(QStringLiteral("ssconvert"),
                      {QStringLiteral("--import-type=Gnumeric_paradox:paradox"),
                       QStringLiteral("--export-type=Gnumeric_stf:stf_csv"), Path, Csv});
        if (convert.waitForFinished(60000) && convert.exitCode() == 0 && QFile::exists(Csv))
            return {};
        errors = QString::fromUtf8(convert.readAllStandardError());
        if (!errors.contains(QLatin1String("Could not read header")))
            return QStringLiteral("ssconvert failed: ") + errors;
    }
    return QStringLiteral("ssconvert could not read the header in 16 starts: ") + errors;
}
