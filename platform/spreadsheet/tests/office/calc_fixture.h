#pragma once
// What the office tests share: one office for the whole binary (its tests form one suite, in
// whatever file they stand), the programs that read saved files back, and the test templates.
#include "platform/spreadsheet/spreadsheet_application.h"

#include "testing/office_conversion.h"
#include "testing/office_processes.h"
#include "testing/qstring_print.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <iostream>

inline const QString TestDir = QStringLiteral(LT_OFFICE_TEST_DIR);
// Debian's own interpreter: one earlier in PATH may lack openpyxl and xlrd.
inline const QString Python = QStringLiteral("/usr/bin/python3");

inline QString RunProgram(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QJsonObject ReadXls(const QString& path)
{
    const QString json = RunProgram(Python, {TestDir + QStringLiteral("/read_xls.py"), path});
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

inline QString Compact(const QJsonValue& value)
{
    return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
}

inline QJsonObject SheetOf(const QJsonObject& book, const QString& name)
{
    for (const auto& sheet : book[QStringLiteral("sheets")].toArray())
        if (sheet.toObject()[QStringLiteral("name")].toString() == name)
            return sheet.toObject();
    ADD_FAILURE() << "no sheet " << name.toStdString();
    return {};
}

// The resident memory of the office itself (soffice.bin), from /proc.
inline long OfficeResidentKb()
{
    long total = 0;
    for (const QString& pid : OfficeProcesses().split(u'\n', Qt::SkipEmptyParts)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                total += line.mid(6).trimmed().split(' ').first().toLong();
    }
    return total;
}

// The profile folders of the offices this binary started, from their command lines.
inline QStringList OfficeProfiles()
{
    QStringList profiles;
    for (const QString& pid : OfficeProcesses().split(u'\n', Qt::SkipEmptyParts)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!commandLine.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& argument : commandLine.readAll().split('\0'))
            if (argument.startsWith("-env:UserInstallation="))
                profiles << QUrl(QString::fromUtf8(argument.mid(22))).toLocalFile();
    }
    profiles.removeDuplicates();
    return profiles;
}

// The office's own conversion of a saved workbook's first sheet to CSV, in a process of its own
// with a profile of its own; the lines of the CSV file.
inline QStringList ConvertedToCsv(const QString& file, const QString& outDir)
{
    QTemporaryDir profile;
    const QString failure = ConvertInOwnOffice(
        file, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), outDir, profile.path());
    if (!failure.isEmpty())
        ADD_FAILURE() << failure.toStdString();
    QFile csv(QDir(outDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no CSV of " << file.toStdString();
        return {};
    }
    return QString::fromUtf8(csv.readAll()).split(u'\n');
}

class CalcApplicationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        Template = Dir->filePath(QStringLiteral("Template.xlsx"));
        RunProgram(Python, {TestDir + QStringLiteral("/make_template.py"), Template});
        QElapsedTimer timer;
        timer.start();
        App = CreateSpreadsheetApplication();
        App->Workbooks()->Count();
        std::cout << "office started in " << timer.elapsed() << " ms, resident "
                  << OfficeResidentKb() << " kB" << std::endl;
    }
    static void TearDownTestSuite()
    {
        if (App)
            App->Quit();
        App.reset();
        EXPECT_EQ(OfficeProcesses(), "");
        delete Dir;
    }
    void TearDown() override
    {
        if (!App)
            return;
        auto books = App->Workbooks();
        while (books->Count() > 0)
            books->Item(1)->Close(false);
    }

    IWorkbookPtr AddReport() { return App->Workbooks()->Add(Template); }
    QString Saved(const QString& name) { return Dir->filePath(name); }

    static inline QTemporaryDir* Dir = nullptr;
    static inline QString Template;
    static inline ISpreadsheetApplicationPtr App;
};
