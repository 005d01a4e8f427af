#include "platform/forms/work_progress.h"

#include "platform/forms/detail/close_button_only.h"

#include "platform/forms/application.h"
#include "platform/forms/disabled_forms.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/winapi/stop_signal.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <QWidget>

QString FormatCount(int Count)
{
    return QLocale(QLocale::Russian, QLocale::Russia).toString(Count);
}

TWorkProgress::TWorkProgress(std::function<QString(int)> Text, TCustomForm* InputWindow)
    : FText(std::move(Text)), FInputWindow(InputWindow), FStartMs(Clock::Current().MonotonicMs())
{
}

TWorkProgress::~TWorkProgress() = default;

void TWorkProgress::Step(int Done)
{
    // The signal's note is read directly: the loop that would hear of it does not run here.
    if (StopSignalNoted() || (Application && Application->StopRequested()))
        Abort();
    const int64_t now = Clock::Current().MonotonicMs();
    if (now - FStartMs < ShowAfterMs || (FWindow && now - FShownMs < UpdateEveryMs))
        return;
    FShownMs = now;
    Show(Done);
}

void TWorkProgress::Show(int Done)
{
    if (!FWindow) {
        FDisabled = std::make_unique<TDisabledForms>(FInputWindow);
        FWindow = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::WindowTitleHint |
                                                         Qt::CustomizeWindowHint);
        FWindow->setObjectName(QStringLiteral("WorkProgress"));
        // Titled as the program's message boxes are, not by the executable's name.
        if (Application)
            FWindow->setWindowTitle(Application->GetTitle());
        FWindow->setWindowModality(Qt::ApplicationModal);
        FLabel = new QLabel(FWindow.get());
        FLabel->setMinimumWidth(320);
        auto* layout = new QVBoxLayout(FWindow.get());
        layout->setContentsMargins(24, 16, 24, 16);
        layout->addWidget(FLabel);
        AskForCloseButtonOnly(*FWindow);
    }
    FLabel->setText(FText(Done));
    if (!FWindow->isVisible())
        FWindow->show();
    FLabel->repaint();
    // Paints and the window system's own events only: input waits for the work's end, and the
    // stop signal is read from its note.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers);
}
