#pragma once
// Long work on the GUI thread that counts what it has done (records exported, pages laid out):
// the hourglass at once, and once the work has lasted about a second a small window with the
// count, brought up to date a few times a second. A stop request from the system (SIGTERM,
// SIGINT) ends the work at the next step with EAbort, so that nothing half-done is kept.
#include "platform/forms/busy_cursor.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QWidget;
class TCustomForm;
class TDisabledForms;

class TWorkProgress {
public:
    // The work shows nothing this long; after that, the count is shown no more often than this.
    static constexpr int64_t ShowAfterMs = 1000;
    static constexpr int64_t UpdateEveryMs = 250;

    // Text makes the window's line from the count so far. InputWindow (a preview's own window,
    // whose Stop works meanwhile) keeps its input while the progress shows.
    explicit TWorkProgress(std::function<QString(int)> Text, TCustomForm* InputWindow = nullptr);
    ~TWorkProgress();
    TWorkProgress(const TWorkProgress&) = delete;
    TWorkProgress& operator=(const TWorkProgress&) = delete;

    // The work has done Done steps. Throws EAbort on a stop request.
    void Step(int Done);

private:
    void Show(int Done);

    TBusyCursor FBusy;
    std::function<QString(int)> FText;
    TCustomForm* FInputWindow;
    int64_t FStartMs;
    int64_t FShownMs = 0;
    std::unique_ptr<QWidget> FWindow;
    QLabel* FLabel = nullptr;
    // While the window shows, the program's forms take no input: the window's paints run the
    // loop, and nothing else may start meanwhile.
    std::unique_ptr<TDisabledForms> FDisabled;
};

// A count as the operator reads it: groups of thousands apart ("12 000").
QString FormatCount(int Count);
