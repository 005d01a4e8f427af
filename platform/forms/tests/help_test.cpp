/*
 * Drives a help viewer directly with help commands and checks the page and window title that
 * result. The fixture builds a small help directory with an index and one numbered page, and the
 * viewer maps the .HLP name it is given to that directory. A second test covers the errors raised
 * when no help can be found.
 */
#include "platform/forms/help.h"

#include "testing/error_message_of.h"
#include "testing/qstring_print.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("help/Справка")));
        for (const char* page : {"index.html", "5.html"}) {
            QFile file(Dir.filePath(QStringLiteral("help/Справка/") + QLatin1String(page)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The title repeats the file name, so the window's title can be compared with the
            // expected page.
            file.write(QByteArray("<html><head><title>") + page + "</title></head></html>");
        }
        // As the program builds it: the current directory and a backslashed tail.
        Viewer.SetHelpFile(Dir.path() + QStringLiteral("\\help\\Справка.HLP"));
    }

    // Usable only after a command has shown a page, because Window is null until then.
    QString Shown() const { return Viewer.Window()->source().fileName(); }

    // Declared before the viewer and so destroyed after it: the pages outlast the window showing
    // them.
    QTemporaryDir Dir;
    THelpViewer Viewer;
};

TEST_F(HelpTest, CommandsShowTheirPages)
{
    struct Case {
        UINT Command;
        intptr_t Data;
        QString Page;
    };
    const Case cases[] = {
        {HELP_FINDER, 0, QStringLiteral("index.html")},
        {HELP_CONTEXT, 5, QStringLiteral("5.html")},
        {HELP_CONTEXTPOPUP, 5, QStringLiteral("5.html")},
        {HELP_CONTEXT, 7, QStringLiteral("index.html")}, // a context without a page
        {HELP_CONTENTS, 0, QStringLiteral("index.html")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Viewer.HelpCommand(c.Command, c.Data)) << c.Command;
        EXPECT_EQ(Shown(), c.Page) << c.Command << " " << c.Data;
        EXPECT_TRUE(Viewer.Window()->isVisible());
        EXPECT_EQ(Viewer.Window()->windowTitle(), c.Page);
    }
    // Quitting hides the window but keeps it, so it can still be asked whether it is visible.
    EXPECT_TRUE(Viewer.HelpCommand(HELP_QUIT, 0));
    EXPECT_FALSE(Viewer.Window()->isVisible());
    // A command the viewer does not handle is answered with false, not with an exception.
    EXPECT_FALSE(Viewer.HelpCommand(0x0105, 0));
}

TEST_F(HelpTest, MissingHelpRaisesAClearError)
{
    // One case has no name at all, the other a name whose directory does not exist. The second
    // message names the index page that was looked for, not the .HLP file.
    const struct {
        QString File;
        QString Message;
    } cases[] = {
        {QString(), QStringLiteral("Файл справки не задан")},
        {Dir.filePath(QStringLiteral("help/Other.HLP")),
         QStringLiteral("Файл справки «%1» не найден: справка ищется в папке help той папки, из "
                        "которой запущена программа")
             .arg(Dir.filePath(QStringLiteral("help/Other/index.html")))},
    };
    for (const auto& c : cases) {
        Viewer.SetHelpFile(c.File);
        EXPECT_EQ(ErrorMessageOf<Exception>([&] { Viewer.HelpCommand(HELP_FINDER, 0); }), c.Message)
            << c.File.toStdString();
        // A failed command must not leave an empty window behind.
        EXPECT_EQ(Viewer.Window(), nullptr);
    }
}

} // namespace
