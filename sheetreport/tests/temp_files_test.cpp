/*
 * Checks how temporary workbook names are built and which files the clean-up deletes. A file goes
 * when its name fits the mask and contains the marker, so each test creates real files and looks
 * at what remains.
 */
#include "sheetreport/temp_files.h"
#include "testing/qstring_print.h"

#include "platform/rtl/clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

QStringList Files(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(TempFiles, NameIsTheBookNameTenBlanksTheStampAndTheMarker)
{
    ScopedFakeClock clock;
    // A fixed time makes the stamp predictable: 14:05:09 becomes 140509, zeros kept.
    clock.SetNow(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9), Qt::UTC));
    EXPECT_EQ(TempWorkbookName("GReport1"), "GReport1          13122026 140509 xlrtmp.xls");
    // The book name is cut at its first dot, so ".v2" goes together with the extension.
    EXPECT_EQ(TempWorkbookName("Отчёт.v2.xls"), "Отчёт          13122026 140509 xlrtmp.xls");
}

TEST(TempFiles, CleanUpDeletesMarkedFilesOfTheMaskOnly)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    for (const char* name : {"a xlrtmp.xls", "b.xls", "c xlrtmp.ods", "xlrtmp", "d XLRTMP.xls"})
        Touch(folder + name);
    DeleteTempFiles(folder, TempWorkbookMask, TempWorkbookMarker);
    // Each survivor fails one condition: no marker, another extension, a marker in capitals, or no
    // extension at all.
    EXPECT_EQ(Files(folder), (QStringList{"b.xls", "c xlrtmp.ods", "d XLRTMP.xls", "xlrtmp"}));

    // A folder given without its trailing separator is the same folder.
    Touch(folder + "e xlrtmp.xls");
    DeleteTempFiles(dir.path(), TempWorkbookMask, TempWorkbookMarker);
    EXPECT_FALSE(QFile::exists(folder + "e xlrtmp.xls"));

    // A blank marker takes every file of the mask.
    DeleteTempFiles(folder, TempWorkbookMask, "  ");
    EXPECT_EQ(Files(folder), (QStringList{"c xlrtmp.ods", "xlrtmp"}));
}

TEST(TempFiles, BlankFolderMeansTheProgramsFolderAndAMissingOneIsNoError)
{
    // This writes to the folder of the running program, which must therefore be writable.
    const QString marked = ProgramFolder() + "sheetreport-test xlrtmp.xls";
    Touch(marked);
    DeleteTempFiles("  ", TempWorkbookMask, TempWorkbookMarker);
    EXPECT_FALSE(QFile::exists(marked));
    // No expectation follows: the call passes by returning without an exception.
    DeleteTempFiles("/nonexistent/folder/", TempWorkbookMask, TempWorkbookMarker);
}
