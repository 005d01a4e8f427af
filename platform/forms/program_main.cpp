#include "platform/forms/program_main.h"

#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/stop_signal.h"

#include <QApplication>
#include <QDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace {

int StopPipe[2] = {-1, -1};

// Only what is safe inside a signal handler: the note for waits outside the loop and one byte
// into the pipe; the program's own loop does the rest.
void OnStopSignal(int)
{
    NoteStopSignal();
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(StopPipe[1], &byte, 1);
}

// Qt's own modal loops (its dialogs, popup menus) end as their Cancel would: nobody is there to
// answer them. Our own modal loops end on the stop request or the main window's close.
void CancelQtModalLoops()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (window->windowType() == Qt::Popup)
            window->close();
        else if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isModal())
            dialog->reject();
    }
}

// The main window is asked to close, as its close box asks it, with nobody there to answer.
void CloseMainWindow()
{
    if (!Application)
        return;
    Application->SetStopRequested();
    CancelQtModalLoops();
    if (TCustomForm* form = Application->MainForm(); form && form->HandleAllocated())
        PostMessage(form->Handle(), WM_CLOSE, 0, 0);
    else
        Application->Terminate();
}

// SIGTERM and SIGINT end the program through its own close handling (settings written, devices
// closed), not in the middle of its work.
class TStopSignals {
public:
    TStopSignals()
    {
        if (pipe2(StopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        FNotifier = std::make_unique<QSocketNotifier>(StopPipe[0], QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, FNotifier.get(), [] {
            char bytes[16];
            while (read(StopPipe[0], bytes, sizeof bytes) > 0) {
            }
            CloseMainWindow();
        });
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    }
    ~TStopSignals()
    {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        FNotifier.reset();
        for (int& end : StopPipe) {
            if (end >= 0)
                close(end);
            end = -1;
        }
    }
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> FNotifier;
};

// An error as the operator sees it: a message box with the error icon, under the application's
// title. Where no box can be shown (no screen), stderr is all that is left.
void ShowErrorBox(const QString& Message, const QString& Title)
{
    try {
        MessageBox(nullptr, Message, Title.isEmpty() ? ApplicationTitle() : Title,
                   MB_OK | MB_ICONERROR);
    } catch (const std::exception&) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(Message));
    }
}

// Errors are shown in a box while it lives.
class TErrorBoxes {
public:
    TErrorBoxes() : FPrevious(TApplication::SetShowErrorHook(ShowErrorBox)) {}
    ~TErrorBoxes() { TApplication::SetShowErrorHook(std::move(FPrevious)); }
    TErrorBoxes(const TErrorBoxes&) = delete;
    TErrorBoxes& operator=(const TErrorBoxes&) = delete;

private:
    TShowErrorHook FPrevious;
};

// Qt's own dialogs (file dialogs, their questions and buttons) speak Russian while it lives, as
// the programs' own windows do, whatever the locale the program was started under. Without Qt's
// translations installed they stay as Qt wrote them.
class TRussianQtTexts {
public:
    TRussianQtTexts()
    {
        if (FTranslator.load(QLocale(QLocale::Russian), QStringLiteral("qt"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&FTranslator);
    }
    ~TRussianQtTexts() { QCoreApplication::removeTranslator(&FTranslator); }
    TRussianQtTexts(const TRussianQtTexts&) = delete;
    TRussianQtTexts& operator=(const TRussianQtTexts&) = delete;

private:
    QTranslator FTranslator;
};

} // namespace

int RunProgramBody(const std::function<int()>& Body)
{
    const TStopSignals stopSignals;
    const TErrorBoxes errorBoxes;
    const TRussianQtTexts russianQtTexts;
    try {
        return Body();
    } catch (const std::exception& error) {
        Application->ShowException(error);
    } catch (...) {
        ShowErrorBox(QStringLiteral("Неизвестная ошибка."), QString());
    }
    return 1;
}

int RunWindowedProgram(int argc, char** argv, const std::function<int()>& Body)
{
    QApplication app(argc, argv);
    return RunProgramBody(Body);
}
