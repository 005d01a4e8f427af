/*
 * Checks which help page an F1 key press brings up for an edit with or without a help context of
 * its own. The setup lays out empty pages in a temporary directory and points the application's
 * help file at them; the teardown closes the viewer and clears that path, since both are shared
 * beyond the test.
 */
#include "platform/forms/application.h"
#include "platform/forms/edits.h"
#include "platform/forms/help.h"
#include "platform/winapi/message_queue.h"
#include "testing/forms_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>

namespace {

// F1 shows the help page of the focused control, or of its nearest parent that has one, from the
// application's help file.
class HelpKeyTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        ASSERT_TRUE(FDir.isValid());
        ASSERT_TRUE(QDir(FDir.path()).mkpath(QStringLiteral("help/Keys")));
        for (const char* page : {"index.html", "3.html", "8.html"}) {
            QFile file(FDir.filePath(QStringLiteral("help/Keys/") + QLatin1String(page)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // No such .HLP file is created: the pages come from the directory of the same name,
        // help/Keys.
        Application->SetHelpFile(FDir.path() + QStringLiteral("\\help\\Keys.HLP"));
        FEdit = new TEdit(Form.get());
        FEdit->SetParent(Form.get());
        FEdit->SetFocus();
    }
    void TearDown() override
    {
        HelpViewer()->HelpCommand(HELP_QUIT, 0);
        Application->SetHelpFile(QString());
        ShownFormTest::TearDown();
    }
    QString PageAfterF1()
    {
        // Closing the viewer first keeps a page left from the previous call from passing for the
        // result of this key.
        HelpViewer()->HelpCommand(HELP_QUIT, 0);
        // Posted rather than sent, so the key goes through the message loop run by Pump.
        PostMessage(FEdit->Handle(), WM_KEYDOWN, VK_F1, 0);
        Pump();
        QTextBrowser* window = HelpViewer()->Window();
        return window && window->isVisible() ? window->source().fileName() : QString();
    }

    QTemporaryDir FDir;
    TEdit* FEdit = nullptr;
};

TEST_F(HelpKeyTest, F1ShowsThePageOfTheControlOrOfItsNearestParent)
{
    EXPECT_EQ(PageAfterF1(), QString()); // no context anywhere: the key goes on
    Form->SetHelpContext(3);
    EXPECT_EQ(PageAfterF1(), QStringLiteral("3.html"));
    FEdit->SetHelpContext(8);
    EXPECT_EQ(PageAfterF1(), QStringLiteral("8.html"));
}

} // namespace
