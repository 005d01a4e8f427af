#include "platform/forms/program_main.h"

#include "platform/forms/dialog_script.h"
#include "platform/winapi/handles.h"
#include "testing/forms_fixture.h"

#include <QElapsedTimer>
#include <csignal>
#include <optional>
#include <unistd.h>

namespace {

using ProgramBodyTest = FormsTest;

const QString ProgramTitle = QStringLiteral("Стрелион ЛТ5192М v2.0");

// Errors the operator must see: one raised by an event handler, and one that escapes the body
// (the settings could not be read). Both come in a box with the error icon under the program's
// title; the second ends the program with 1. The test's own hook is back afterwards.
TEST_F(ProgramBodyTest, ShowsTheErrorsOfHandlersAndOfTheBodyInErrorBoxes)
{
    Application->SetTitle(ProgramTitle);
    HWND failing = CreateWindowHandle(
        [](HWND, TMessage& m) {
            if (m.Msg == WM_USER)
                throw EConvertError(QStringLiteral("Неверное значение"));
        },
        nullptr);
    TDialogScript script;
    script.Answer(mrOk).Answer(mrOk);
    const int code = RunProgramBody([&]() -> int {
        PostMessage(failing, WM_USER, 0, 0);
        Application->ProcessMessages();
        throw EFOpenError(QStringLiteral("Cannot open the settings file"));
    });
    DestroyWindow(failing);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(script.Calls().size(), 2);
    EXPECT_EQ(script.Calls()[0].Text, QStringLiteral("Неверное значение."));
    EXPECT_EQ(script.Calls()[1].Text, QStringLiteral("Cannot open the settings file."));
    for (const TDialogCall& call : script.Calls()) {
        EXPECT_EQ(call.Icon, TDialogIcon::Error);
        EXPECT_EQ(call.Caption, ProgramTitle);
        EXPECT_EQ(call.Buttons, QList<TModalResult>{mrOk});
    }
    EXPECT_TRUE(Errors.empty());

    EXPECT_EQ(RunProgramBody([] { return 3; }), 3);
    Application->ShowException(EConvertError(QStringLiteral("После")));
    EXPECT_EQ(Errors, std::vector<QString>{QStringLiteral("После.")});
    Application->SetTitle({});
}

// SIGTERM while the body runs closes the main window through its own close handling, with the
// stop requested: its close query knows nobody is there to answer.
TEST_F(ProgramBodyTest, SigtermClosesTheMainWindowWithTheStopRequested)
{
    FormPtr main = MakeForm(QStringLiteral("Main"));
    Application->SetMainForm(main.get());
    main->Show();
    std::optional<bool> stopRequested;
    main->FOnCloseQuery = [&](TObject*, bool&) { stopRequested = Application->StopRequested(); };
    const int code = RunProgramBody([] {
        ::kill(::getpid(), SIGTERM);
        QElapsedTimer clock;
        clock.start();
        while (!Application->Terminated() && clock.elapsed() < 10000)
            Application->ProcessMessages();
        return Application->Terminated() ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(stopRequested, std::optional<bool>(true));
    Application->ResetTerminated();
    EXPECT_FALSE(Application->StopRequested());
    Application->SetMainForm(nullptr);
}

} // namespace
