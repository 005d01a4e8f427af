#pragma once
// What the programs' office tests share: the binary's skip where no office is installed, a
// protocol kept to be looked at, and a protocol's CSV compared with its golden file.
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

// Without an office there is nothing to test: the binary says so and exits as skipped (77).
class OfficeInstalledOrSkipped : public ::testing::Environment {
public:
    explicit OfficeInstalledOrSkipped(const char* Tests) : FTests(Tests) {}
    void SetUp() override
    {
        if (!QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            return;
        std::printf("No office (soffice): %s are skipped\n", FTests);
        std::fflush(stdout);
        std::_Exit(77);
    }

private:
    const char* FTests;
};

// Whether the office writes its own words (a pivot table's captions) in Russian: it takes its
// interface's language from the environment, as on the operators' desktops.
inline bool OfficeSpeaksRussian()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value.startsWith(QStringLiteral("ru"));
    }
    return false;
}

// With LT5192_KEEP_PROTOCOLS=FOLDER a built protocol is copied into FOLDER, to be looked at.
inline void KeepProtocol(const QString& Workbook)
{
    const QString keep = qEnvironmentVariable("LT5192_KEEP_PROTOCOLS");
    if (!keep.isEmpty())
        QFile::copy(Workbook, keep + u'/' + Workbook.section(u'/', -1));
}

// Csv against the golden file Golden, where "{TODAY}" stands for Today; with LT5192_WRITE_GOLDEN
// set, Csv is written into the golden file instead.
inline void ExpectCsvGolden(const QString& Csv, const QString& Golden, const QString& Today)
{
    QFile golden(Golden);
    if (qEnvironmentVariableIsSet("LT5192_WRITE_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly | QIODevice::Truncate));
        golden.write(QString(Csv).replace(Today, QStringLiteral("{TODAY}")).toUtf8());
        return;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << Golden.toStdString();
    EXPECT_EQ(Csv, QString::fromUtf8(golden.readAll()).replace(QStringLiteral("{TODAY}"), Today));
}
