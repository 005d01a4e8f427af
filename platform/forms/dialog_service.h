#pragma once
// The dialog service: every dialog of the programs (message boxes, input queries, file, print,
// printer set-up and font dialogs) goes through the one service installed for the process. The
// programs use real Qt dialogs; tests install a script (TDialogScript) that answers them.
//
// A request describes what the user would see; the service fills in the answer.
#include "platform/forms/form.h"
#include "platform/rtl/exceptions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TFont;

enum class TDialogIcon { None, Warning, Error, Information, Question };

struct TMessageRequest {
    QString Caption;
    QString Text;
    TDialogIcon Icon = TDialogIcon::None;
    // The buttons by the modal result each gives, in the order they are shown.
    QList<TModalResult> Buttons{mrOk};
    TModalResult DefaultButton = mrOk;
    // What closing the box without a button (Esc, the close box) answers.
    TModalResult CancelButton = mrOk;
    // Above every other window.
    bool TopMost = false;
};

struct TInputRequest {
    QString Caption;
    QString Prompt;
    QString Value;
};

// One line of a file dialog's filter: "Text files (*.txt)" with its masks ("*.TXT").
struct TFileFilter {
    QString Description;
    QStringList Masks;
    friend bool operator==(const TFileFilter&, const TFileFilter&) = default;
};

struct TFileRequest {
    enum TKind { Open, Save };
    TKind Kind = Open;
    QString Title;
    QList<TFileFilter> Filters;
    // 1-based; the chosen filter on return.
    int FilterIndex = 1;
    QString InitialDir;
    // The proposed name; the chosen one on return (the first of several).
    QString FileName;
    bool MultiSelect = false;
    bool FileMustExist = false;
    // Every chosen file (MultiSelect).
    QStringList Files;
};

enum TPrintRange { prAllPages, prSelection, prPageNums };

struct TPrintRequest {
    TPrintRange PrintRange = prAllPages;
    int FromPage = 0;
    int ToPage = 0;
    int MinPage = 0;
    int MaxPage = 0;
    int Copies = 1;
    bool Collate = false;
    bool AllowPageNums = false;
    bool AllowSelection = false;
    bool PrintToFile = false;
};

struct TFontRequest {
    // Shown first, and the chosen font on return.
    TFont* Font = nullptr;
};

class TDialogService {
public:
    virtual ~TDialogService() = default;
    // The modal result of the button chosen.
    virtual TModalResult ShowMessage(const TMessageRequest& Request) = 0;
    // False when cancelled (the request is then left as it was).
    virtual bool InputQuery(TInputRequest& Request) = 0;
    virtual bool ExecuteFileDialog(TFileRequest& Request) = 0;
    virtual bool ExecutePrintDialog(TPrintRequest& Request) = 0;
    virtual bool ExecutePrinterSetup() = 0;
    virtual bool ExecuteFontDialog(TFontRequest& Request) = 0;
};

// The service in use (the Qt dialogs unless another was installed).
TDialogService& DialogService();
// Installs a service (nullptr: back to the Qt dialogs) and returns the one it replaces.
std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> Service);
// A service of real Qt dialogs, modal to the active form.
std::unique_ptr<TDialogService> CreateQtDialogService();

// The caption of the standard button that gives Result, in the message boxes and the input query:
// Russian, as the programs' users read them ("&Да", "&Нет", "ОК", "Отмена"...).
QString StandardButtonCaption(TModalResult Result);

// A dialog that nobody can answer: a script that has run out or expected another dialog, or a
// real dialog without a screen to show it on.
LT_EXCEPTION_CLASS(EDialogUnanswered, Exception);
