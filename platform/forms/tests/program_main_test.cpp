#include "platform/forms/program_main.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/winapi/handles.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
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

// After a stop request nobody is there to answer: a form shown modally when it comes ends as its
// Cancel would, and a box asked for afterwards is not shown and answers as cancelled (here with
// the real Qt dialogs and no screen, which would otherwise refuse the box), then the main window
// closes.
TEST_F(ProgramBodyTest, AfterAStopRequestModalFormsAndBoxesAnswerAsCancelled)
{
    FormPtr main = MakeForm(QStringLiteral("Main"));
    Application->SetMainForm(main.get());
    main->Show();
    FormPtr dialog = MakeForm(QStringLiteral("Dialog"));
    std::unique_ptr<TDialogService> scripted = SetDialogService(nullptr);
    TModalResult shown = mrNone;
    int answer = 0;
    const int code = RunProgramBody([&] {
        QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
        shown = dialog->ShowModal();
        answer = MessageBox(nullptr, QStringLiteral("Сохранить изменения?"), QString(),
                            MB_YESNOCANCEL | MB_ICONQUESTION);
        QElapsedTimer clock;
        clock.start();
        while (!Application->Terminated() && clock.elapsed() < 10000)
            Application->ProcessMessages();
        return Application->Terminated() ? 0 : 2;
    });
    SetDialogService(std::move(scripted));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(shown, mrCancel);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_FALSE(dialog->GetVisible());
    EXPECT_TRUE(Errors.empty());
    Application->ResetTerminated();
    Application->SetMainForm(nullptr);
}

// Runs the save dialog; Act gets it once it shows and must close it. A dialog that has not shown
// within the time is closed, so that the dialog always ends.
void RunSaveDialog(TSaveDialog& Save, const std::function<void(QFileDialog*)>& Act)
{
    QElapsedTimer clock;
    clock.start();
    std::function<void()> actWhenShown = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible())
            Act(dialog);
        else if (clock.elapsed() < 20000)
            QTimer::singleShot(50, actWhenShown);
        else if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    };
    QTimer::singleShot(50, actWhenShown);
    EXPECT_FALSE(Save.Execute());
}

// The texts of the save dialog's window as the user reads them: its title, the labels of its
// fields and its buttons. Empty when the dialog did not show; then the dialog is cancelled.
QStringList ReadSaveDialogOnceShown()
{
    QStringList texts;
    TSaveDialog save(nullptr);
    RunSaveDialog(save, [&](QFileDialog* dialog) {
        texts << dialog->windowTitle();
        for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            texts << dialog->findChild<QLabel*>(QLatin1String(label))->text();
        for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
            texts << button->text();
        dialog->reject();
    });
    return texts;
}

// Qt's own dialogs speak the programs' language whatever the locale the program was started under
// (the test runs under LANG=C.UTF-8 on a virtual X server): the save dialog a program opens reads
// in Russian, title, labels and buttons.
TEST_F(ProgramBodyTest, QtsOwnSaveDialogReadsInRussianUnderAnyLocale)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "a real file dialog is opened on a virtual X server only";
    QStringList texts;
    RunProgramBody([&] {
        texts = ReadSaveDialogOnceShown();
        return 0;
    });
    EXPECT_EQ(texts.join(QStringLiteral(" | ")),
              QStringLiteral("Сохранить как | Перейти к: | &Имя файла: | Типы файлов: | "
                             "&Сохранить | Отмена"));
}

// Choosing another type in a save dialog gives the proposed name that type's extension, as the
// type writes it: each choice by a key in the list of types, the name read as the field shows it.
TEST_F(ProgramBodyTest, ASaveDialogGivesTheNameTheExtensionOfTheChosenType)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "a real file dialog is opened on a virtual X server only";
    QStringList names;
    TSaveDialog save(nullptr);
    save.SetFilter(QStringLiteral("dBASE IV (*.dbf)|*.dbf|Paradox 7.x (*.db)|*.db|"
                                  "Книга (*.xlsx)|*.xlsx"));
    save.SetFileName(QStringLiteral("query4.dbf"));
    RunSaveDialog(save, [&](QFileDialog* dialog) {
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        types->setFocus();
        for (int i = 0; i < 2; ++i) {
            TypeKey(types, Qt::Key_Down, QString());
            names << name->text();
        }
        dialog->reject();
    });
    EXPECT_EQ(names, (QStringList{QStringLiteral("query4.db"), QStringLiteral("query4.xlsx")}));
}

} // namespace
