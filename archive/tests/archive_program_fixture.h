#pragma once
// The archive program in a test: a working folder with the demo database, the program's help
// linked into it, a settings store of its own; the windows are freed after every test.
#include "archive/archive_program.h"
#include "archive/data_module.h"
#include "archive/main_window.h"
#include "platform/forms/application.h"
#include "platform/winapi/settings_store.h"
#include "tools/dbtool/database_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace archive::test_support {

class ArchiveProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid() && FSettings.isValid());
        FSavedDir = QDir::currentPath();
        QDir::setCurrent(FDir.path());
        SettingsStore::SetDirectoryForTests(FSettings.path());
        ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("help")));
        ASSERT_TRUE(QFile::link(QStringLiteral(LT_ARCHIVE_HELP_DIR),
                                FDir.filePath(QStringLiteral("help/ЛТ5192М"))));
        RegisterArchiveClasses();
        dbtool::CreateDatabaseFile(FDir.path(), dbtool::DatabaseContent::Demo);
    }
    void TearDown() override
    {
        FreeArchiveWindows();
        QDir::setCurrent(FSavedDir);
        SettingsStore::SetDirectoryForTests(QString());
        Application->ProcessMessages();
        Application->ResetTerminated();
    }
    // The windows made and the main window shown, as the program's run shows it.
    void CreateShownWindows()
    {
        ASSERT_TRUE(CreateArchiveWindows());
        FExpert->Show();
        Application->ProcessMessages();
    }

    QTemporaryDir FDir;
    QTemporaryDir FSettings;
    QString FSavedDir;
};

} // namespace archive::test_support
