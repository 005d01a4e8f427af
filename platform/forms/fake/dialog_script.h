#pragma once
// Answers the dialogs of a test from a script, in order. While it lives it is the dialog service.
// A dialog that the script does not answer (it has run out, or the next answer is for another
// kind of dialog, or names a button the message box lacks) raises EDialogUnanswered, so a test
// fails instead of waiting for a user.
#include "platform/forms/dialog_service.h"

#include <deque>
#include <functional>
#include <optional>

enum class TDialogKind { Message, Input, File, Print, PrinterSetup, Font };

// What a dialog showed, as the script saw it.
struct TDialogCall {
    TDialogKind Kind = TDialogKind::Message;
    // Message box and input caption, file dialog title.
    QString Caption{};
    // Message text, input prompt.
    QString Text{};
    TDialogIcon Icon = TDialogIcon::None;
    QList<TModalResult> Buttons{};
    TModalResult DefaultButton = mrNone;
    bool TopMost = false;
};

class TDialogScript {
public:
    TDialogScript();
    ~TDialogScript();
    TDialogScript(const TDialogScript&) = delete;
    TDialogScript& operator=(const TDialogScript&) = delete;

    // A message box, answered with the button that gives Result.
    TDialogScript& Answer(TModalResult Result);
    // An input query, answered with Value and OK.
    TDialogScript& Input(const QString& Value);
    // A file dialog: the file chosen, with the filter (0 keeps the one proposed).
    TDialogScript& ChooseFile(const QString& FileName, int FilterIndex = 0);
    // A print dialog, accepted after Edit changed the request (page range, copies...).
    TDialogScript& AcceptPrint(std::function<void(TPrintRequest&)> Edit = nullptr);
    TDialogScript& AcceptPrinterSetup();
    // A font dialog, accepted after Edit chose the font.
    TDialogScript& ChooseFont(std::function<void(TFont*)> Edit);
    // Any dialog closed without a choice: a message box answers as its close box does.
    TDialogScript& Cancel();

    // Every dialog shown so far, answered or not.
    const QList<TDialogCall>& Calls() const { return FCalls; }
    int Remaining() const { return int(FSteps.size()); }

private:
    class TService;
    struct TStep {
        std::optional<TDialogKind> Kind{};
        TModalResult Result = mrNone;
        QString Text{};
        int FilterIndex = 0;
        std::function<void(TPrintRequest&)> EditPrint{};
        std::function<void(TFont*)> EditFont{};
    };
    TDialogScript& Add(TStep Step);
    // Records the call and takes the step that answers it; nullopt: cancel.
    std::optional<TStep> Next(const TDialogCall& Call);

    std::deque<TStep> FSteps;
    QList<TDialogCall> FCalls;
    std::unique_ptr<TDialogService> FPrevious;
};
