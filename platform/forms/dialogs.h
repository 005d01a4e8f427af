#pragma once
// The dialogs the programs call: message dialogs and boxes, ShowMessage, InputQuery, and the
// common dialog components (open, save, print, printer set-up, font). All of them go through the
// dialog service (dialog_service.h), so tests answer them from a script.
#include "platform/forms/dialog_service.h"
#include "platform/rtl/component.h"
#include "platform/rtl/set.h"
#include "platform/rtl/type_info.h"

#include <memory>

class TStrings;
class TFont;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
LT_REGISTER_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom);
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// A message with the type's caption ("Предупреждение", "Ошибка", "Информация", "Подтверждение";
// the application title for mtCustom) and icon; the buttons in their fixed order (no buttons: OK).
// Answers the modal result of the button chosen (mrYes, mrNo, mrOk, mrCancel...).
int MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);

// Message box flags and answers.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x0;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_APPLMODAL = 0x0;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// A message box with the caption and flags given; Owner may be nullptr. MB_TOPMOST and
// MB_SYSTEMMODAL put it above every window. Answers IDOK, IDYES...
int MessageBox(HWND Owner, const QString& Text, const QString& Caption, UINT Type);
// A plain message with an OK button; the caption is the application title.
void ShowMessage(const QString& Msg);
// Asks for a line of text; Value changes only when the user accepts.
bool InputQuery(const QString& ACaption, const QString& APrompt, QString& Value);
// The caption of ShowMessage: the application title, else the program's name.
QString ApplicationTitle();

// The filter text of the file dialogs: description|masks pairs ("Text files (*.txt)|*.TXT|All
// files|*.*"), several masks separated by ';'. A description without masks is dropped.
QList<TFileFilter> ParseFileFilter(const QString& Filter);

class TCommonDialog : public TComponent {
    LT_DECLARE_CLASS(TCommonDialog)
public:
    using TComponent::TComponent;
    // Shows the dialog; true when the user accepted it.
    virtual bool Execute() = 0;
};

enum TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofEnableIncludeNotify,
    ofEnableSizing
};
LT_REGISTER_ENUM(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir,
                 ofShowHelp, ofNoValidate, ofAllowMultiSelect, ofExtensionDifferent,
                 ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
                 ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog,
                 ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing);
using TOpenOptions = TSet<TOpenOption>;

class TOpenDialog : public TCommonDialog {
    LT_DECLARE_CLASS(TOpenDialog)
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    QString GetFilter() const { return FFilter; }
    void SetFilter(const QString& Value) { FFilter = Value; }
    // 1-based: the filter proposed, and after Execute the one chosen.
    int GetFilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int Value) { FFilterIndex = Value; }
    // Without a dot; appended to a chosen name that has no extension (see Execute).
    QString GetDefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString& Value) { FDefaultExt = Value; }
    QString GetFileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    // Every file chosen (ofAllowMultiSelect), else the one.
    TStrings* GetFiles() const;
    QString GetInitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString& Value) { FInitialDir = Value; }
    QString GetTitle() const { return FTitle; }
    void SetTitle(const QString& Value) { FTitle = Value; }
    TOpenOptions GetOptions() const { return FOptions; }
    void SetOptions(TOpenOptions Value) { FOptions = Value; }

    // Shows the dialog. On acceptance FileName, Files and FilterIndex hold the choice; a name
    // without an extension gets one when DefaultExt is set: the chosen filter's own extension
    // when its first mask names one ("*.TXT"), else DefaultExt. ofExtensionDifferent tells
    // whether the extension then differs from DefaultExt.
    bool Execute() override;

protected:
    bool ExecuteKind(TFileRequest::TKind Kind);
    // The chosen name with the extension rules applied.
    QString WithExtension(const QString& FileName) const;
    // Whether to take the chosen name (the save dialog asks before replacing a file).
    virtual bool Confirm(const QString& FileName);

private:
    QString FFilter;
    int FFilterIndex = 1;
    QString FDefaultExt;
    QString FFileName;
    std::unique_ptr<TStrings> FFiles;
    QString FInitialDir;
    QString FTitle;
    TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
};

class TSaveDialog : public TOpenDialog {
    LT_DECLARE_CLASS(TSaveDialog)
public:
    using TOpenDialog::TOpenDialog;
    bool Execute() override;

protected:
    // With ofOverwritePrompt, an existing file is replaced only after the user agreed; otherwise
    // the dialog shows again.
    bool Confirm(const QString& FileName) override;
};

enum TPrintDialogOption {
    poPrintToFile,
    poPageNums,
    poSelection,
    poWarning,
    poHelp,
    poDisablePrintToFile
};
LT_REGISTER_ENUM(TPrintDialogOption, poPrintToFile, poPageNums, poSelection, poWarning, poHelp,
                 poDisablePrintToFile);
using TPrintDialogOptions = TSet<TPrintDialogOption>;
LT_REGISTER_ENUM(TPrintRange, prAllPages, prSelection, prPageNums);

class TPrintDialog : public TCommonDialog {
    LT_DECLARE_CLASS(TPrintDialog)
public:
    using TCommonDialog::TCommonDialog;

    int GetFromPage() const { return FRequest.FromPage; }
    void SetFromPage(int Value) { FRequest.FromPage = Value; }
    int GetToPage() const { return FRequest.ToPage; }
    void SetToPage(int Value) { FRequest.ToPage = Value; }
    int GetMinPage() const { return FRequest.MinPage; }
    void SetMinPage(int Value) { FRequest.MinPage = Value; }
    int GetMaxPage() const { return FRequest.MaxPage; }
    void SetMaxPage(int Value) { FRequest.MaxPage = Value; }
    int GetCopies() const { return FRequest.Copies; }
    void SetCopies(int Value) { FRequest.Copies = Value; }
    bool GetCollate() const { return FRequest.Collate; }
    void SetCollate(bool Value) { FRequest.Collate = Value; }
    bool GetPrintToFile() const { return FRequest.PrintToFile; }
    void SetPrintToFile(bool Value) { FRequest.PrintToFile = Value; }
    TPrintRange GetPrintRange() const { return FRequest.PrintRange; }
    void SetPrintRange(TPrintRange Value) { FRequest.PrintRange = Value; }
    TPrintDialogOptions GetOptions() const { return FOptions; }
    void SetOptions(TPrintDialogOptions Value) { FOptions = Value; }

    // A page range outside MinPage..MaxPage is refused with EInvalidOperation before anything
    // shows.
    bool Execute() override;

private:
    TPrintRequest FRequest;
    TPrintDialogOptions FOptions;
};

class TPrinterSetupDialog : public TCommonDialog {
    LT_DECLARE_CLASS(TPrinterSetupDialog)
public:
    using TCommonDialog::TCommonDialog;
    bool Execute() override;
};

class TFontDialog : public TCommonDialog {
    LT_DECLARE_CLASS(TFontDialog)
public:
    explicit TFontDialog(TComponent* AOwner);
    ~TFontDialog() override;

    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value);
    bool Execute() override;

private:
    std::unique_ptr<TFont> FFont;
};
