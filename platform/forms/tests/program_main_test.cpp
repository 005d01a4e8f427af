#include "platform/forms/program_main.h"

#include "platform/forms/dialog_script.h"
#include "platform/winapi/handles.h"
#include "testing/forms_fixture.h"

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

} // namespace
