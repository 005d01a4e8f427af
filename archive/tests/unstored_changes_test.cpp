// Closing the archive program while an editor holds a change not yet stored: the close box asks
// whether to store it, a stop by the system (SIGTERM) drops it without a question. The change is
// typed into the window and the file read back by python's own sqlite3.
#include "archive/tests/reference_editor_fixture.h"
#include "archive/type_window.h"

#include "platform/db/ado_dataset.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/program_main.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"

#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <functional>
#include <unistd.h>

using namespace archive;
using archive::test_support::ExecuteAndRefresh;
using archive::test_support::ReferenceEditorTest;

namespace {

class UnstoredChangesTest : public ReferenceEditorTest {
protected:
    // The maker of the first type, extended by typing in its edit, which keeps the focus: the
    // text is not even in the record yet.
    TWinControl* TypeMakerUnstored()
    {
        FTip->Show();
        EXPECT_TRUE(DM->ADOTip->Locate(QStringLiteral("PTip"), QStringLiteral("ДЕМО-1Ф"), {}));
        auto* maker = static_cast<TWinControl*>(FTip->FindComponent(QStringLiteral("EMaker")));
        ClickHostAt(maker->Host(), 5, maker->GetHeight() / 2);
        PressKey(maker->Host(), Qt::Key_End, QString());
        TypeText(maker->Host(), QStringLiteral(" Н2 ИЗМ"));
        EXPECT_EQ(maker->GetText(), TypedMaker);
        EXPECT_EQ(DM->ADOTip->GetState(), dsEdit);
        return maker;
    }
    QStringList StoredMaker() const
    {
        return test_support::RowsReadByPython(
            FDir.path(), QStringLiteral("select PMaker from TTip where PTip='ДЕМО-1Ф'"));
    }
    // The main window's close box, as the window system reports a click on it.
    static void ClickCloseBox() { FExpert->Host()->close(); }

    static const inline QString TypedMaker = QStringLiteral("Демо-завод Н2 ИЗМ");
    static const inline QStringList DemoMaker{QStringLiteral("Демо-завод")};
};

// Runs the program's queue until Done holds, for at most ten seconds.
bool RunUntil(const std::function<bool()>& Done)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < 10000) {
        Application->ProcessMessages();
        QThread::msleep(5);
    }
    return Done();
}

TEST_F(UnstoredChangesTest, TheCloseBoxAsksWhetherToStoreTheChange)
{
    const struct {
        const char* Name;
        TModalResult Answer;
        bool Closed;
        QStringList Stored;
    } cases[] = {
        {"Yes stores it and closes", mrYes, true, {TypedMaker}},
        {"No drops it and closes", mrNo, true, DemoMaker},
        {"Cancel keeps the program open with the change", mrCancel, false, DemoMaker},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        RestartOnFreshDemo();
        TWinControl* maker = TypeMakerUnstored();
        TDialogScript dialogs;
        dialogs.Answer(c.Answer);
        ClickCloseBox();
        ASSERT_TRUE(RunUntil([&] { return dialogs.Remaining() == 0; }));
        Application->ProcessMessages();
        ASSERT_EQ(dialogs.Calls().size(), 1);
        const TDialogCall& question = dialogs.Calls()[0];
        EXPECT_EQ(question.Text, QStringLiteral("Сохранить изменения ?"));
        EXPECT_EQ(question.Caption, QStringLiteral("Сохранение данных"));
        EXPECT_EQ(question.Icon, TDialogIcon::Question);
        EXPECT_EQ(question.Buttons, (QList<TModalResult>{mrYes, mrNo, mrCancel}));
        EXPECT_EQ(Application->Terminated(), c.Closed);
        EXPECT_EQ(StoredMaker(), c.Stored);
        EXPECT_TRUE(Errors.empty()) << Errors.front().toStdString();
        if (!c.Closed) {
            EXPECT_EQ(DM->ADOTip->GetState(), dsEdit);
            EXPECT_EQ(maker->GetText(), TypedMaker);
        }
        Application->ResetTerminated();
    }
}

TEST_F(UnstoredChangesTest, AStoreThatFailsShowsWhyAndKeepsTheProgramOpen)
{
    ExecuteAndRefresh(QStringLiteral("create trigger KeepMaker before update on TTip begin "
                                     "select raise(abort, 'maker kept'); end"));
    TWinControl* maker = TypeMakerUnstored();
    TDialogScript dialogs;
    dialogs.Answer(mrYes);
    ClickCloseBox();
    ASSERT_TRUE(RunUntil([&] { return !Errors.empty(); }));
    EXPECT_TRUE(Errors.front().contains(QStringLiteral("maker kept")))
        << Errors.front().toStdString();
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(DM->ADOTip->GetState(), dsEdit);
    EXPECT_EQ(maker->GetText(), TypedMaker);
    EXPECT_EQ(StoredMaker(), DemoMaker);
}

TEST_F(UnstoredChangesTest, WithoutAChangeTheCloseBoxAsksNothing)
{
    FTip->Show();
    auto* maker = static_cast<TWinControl*>(FTip->FindComponent(QStringLiteral("EMaker")));
    ClickHostAt(maker->Host(), 5, maker->GetHeight() / 2);
    TDialogScript dialogs;
    ClickCloseBox();
    ASSERT_TRUE(RunUntil([] { return Application->Terminated(); }));
    EXPECT_TRUE(dialogs.Calls().isEmpty());
    EXPECT_TRUE(Errors.empty()) << Errors.front().toStdString();
}

// The program's own handling of the stop signals, around a body that sends itself SIGTERM: no
// operator is there, so nothing is asked and nothing stored.
TEST_F(UnstoredChangesTest, SigtermDropsTheChangeWithoutAQuestion)
{
    TypeMakerUnstored();
    TDialogScript dialogs;
    const int code = RunProgramBody([] {
        ::kill(::getpid(), SIGTERM);
        return RunUntil([] { return Application->Terminated(); }) ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << dialogs.Calls().value(0).Text.toStdString();
    EXPECT_EQ(DM->ADOTip->GetState(), dsBrowse);
    EXPECT_EQ(StoredMaker(), DemoMaker);
    EXPECT_TRUE(Errors.empty()) << Errors.front().toStdString();
}

} // namespace
