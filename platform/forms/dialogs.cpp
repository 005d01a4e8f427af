/*
 * Turns calls and component fields into requests for DialogService() and, when it reports
 * acceptance, copies the answer back. MessageDlg and MessageBox translate their sets and flags
 * into a list of modal results, from which the default and cancel buttons are picked. The file
 * dialogs share ExecuteKind, which shows the dialog until the virtual Confirm takes the name; the
 * save dialog overrides Confirm to ask through MessageBox. The print and font dialogs work on
 * copies, so a cancelled dialog leaves their properties as they were.
 */
#include "platform/forms/dialogs.h"

#include "platform/forms/application.h"
#include "platform/forms/graphics.h"
#include "platform/forms/message_texts.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/type_registry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <array>

namespace {

// The row order is the button order in the box, and the first match may become the default. mbHelp
// has no row, so a set holding just mbHelp ends up with a lone OK button.
constexpr std::array<std::pair<TMsgDlgBtn, TModalResult>, 10> ButtonResults{{
    {mbYes, mrYes},
    {mbNo, mrNo},
    {mbOK, mrOk},
    {mbCancel, mrCancel},
    {mbAbort, mrAbort},
    {mbRetry, mrRetry},
    {mbIgnore, mrIgnore},
    {mbAll, mrAll},
    {mbNoToAll, mrNoToAll},
    {mbYesToAll, mrYesToAll},
}};

// What closing a box without a button answers: the most cautious button it has.
TModalResult CancelResult(const QList<TModalResult>& Buttons)
{
    // Tried in this order: Yes/No/Cancel gives mrCancel, Yes/No gives mrNo, Abort/Retry/Ignore
    // gives mrAbort.
    for (TModalResult result : {mrCancel, mrNo, mrAbort, mrOk})
        if (Buttons.contains(result))
            return result;
    // Reached by sets such as Yes and Retry, which answer mrYes. The list must not be empty:
    // DialogRequest puts mrOk into an empty one, and MessageBoxButtons returns at least one
    // result.
    return Buttons.first();
}

TMessageRequest DialogRequest(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
    // Indexed by the enumerator's value, so the rows must follow TMsgDlgType from mtWarning (0) to
    // mtConfirmation (3). mtCustom is 4, past the end, and has to be handled before the lookup.
    static const std::array<std::pair<const char*, TDialogIcon>, 4> kinds{{
        {"Предупреждение", TDialogIcon::Warning},
        {"Ошибка", TDialogIcon::Error},
        {"Информация", TDialogIcon::Information},
        {"Подтверждение", TDialogIcon::Question},
    }};
    TMessageRequest request;
    request.Text = Msg;
    if (DlgType == mtCustom) {
        request.Caption = ApplicationTitle();
    } else {
        request.Caption = QString::fromUtf8(kinds[DlgType].first);
        request.Icon = kinds[DlgType].second;
    }
    // Only the caller's set may count here, whereas ShowMessage keeps the buttons a new request
    // comes with.
    request.Buttons.clear();
    for (const auto& [button, result] : ButtonResults)
        if (Buttons.Contains(button))
            request.Buttons.append(result);
    if (request.Buttons.isEmpty())
        request.Buttons.append(mrOk);
    // OK wins over Yes, and Yes over the first in table order. With mbAbortRetryIgnore neither is
    // there, so mrAbort is both the default and the cancel button.
    request.DefaultButton = request.Buttons.contains(mrOk)    ? mrOk
                            : request.Buttons.contains(mrYes) ? mrYes
                                                              : request.Buttons.first();
    request.CancelButton = CancelResult(request.Buttons);
    return request;
}

QList<TModalResult> MessageBoxButtons(UINT Type)
{
    // The low four bits are one code; MB_OK and codes without a case give a single OK. The lists
    // hold mr values while callers compare the answer with IDYES and the like, so both sets of
    // constants must agree.
    switch (Type & 0xF) {
    case MB_OKCANCEL:
        return {mrOk, mrCancel};
    case MB_ABORTRETRYIGNORE:
        return {mrAbort, mrRetry, mrIgnore};
    case MB_YESNOCANCEL:
        return {mrYes, mrNo, mrCancel};
    case MB_YESNO:
        return {mrYes, mrNo};
    case MB_RETRYCANCEL:
        return {mrRetry, mrCancel};
    default:
        return {mrOk};
    }
}

TDialogIcon MessageBoxIcon(UINT Type)
{
    // The icon is a code in bits 4 to 7, not separate flags: 0x30 is the exclamation icon, not
    // 0x10 and 0x20 together. Hence the whole group is compared.
    switch (Type & 0xF0) {
    case MB_ICONHAND:
        return TDialogIcon::Error;
    case MB_ICONQUESTION:
        return TDialogIcon::Question;
    case MB_ICONEXCLAMATION:
        return TDialogIcon::Warning;
    case MB_ICONASTERISK:
        return TDialogIcon::Information;
    default:
        return TDialogIcon::None;
    }
}

// The extension a file mask names ("*.TXT" gives "TXT"); empty for "*", "*.*" or a pattern.
QString MaskExtension(const QString& Mask)
{
    if (!Mask.startsWith(QLatin1String("*.")))
        return {};
    // Later dots stay in the extension: "*.tar.gz" gives "tar.gz".
    QString extension = Mask.mid(2);
    if (extension.isEmpty() || extension.contains(QLatin1Char('*')) ||
        extension.contains(QLatin1Char('?')))
        return {};
    return extension;
}

} // namespace

QString ApplicationTitle()
{
    // Application can be null here; that case and an empty title both fall back to the program's
    // name.
    QString title = Application ? Application->GetTitle() : QString();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

int MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx)
{
    (void)HelpCtx;
    return DialogService().ShowMessage(DialogRequest(Msg, DlgType, Buttons));
}

int MessageBox(HWND Owner, const QString& Text, const QString& Caption, UINT Type)
{
    (void)Owner;
    TMessageRequest request;
    request.Caption = Caption;
    request.Text = Text;
    request.Icon = MessageBoxIcon(Type);
    request.Buttons = MessageBoxButtons(Type);
    // Bits 8 to 11 are a 0-based position: MB_DEFBUTTON2 (0x100) gives 1, which is mrNo for
    // MB_YESNO. A position past the end, such as MB_DEFBUTTON3 with two buttons, falls back to the
    // first.
    request.DefaultButton = request.Buttons.value(int((Type >> 8) & 0xF), request.Buttons.first());
    request.CancelButton = CancelResult(request.Buttons);
    request.TopMost = (Type & (MB_TOPMOST | MB_SYSTEMMODAL)) != 0;
    return DialogService().ShowMessage(request);
}

void ShowMessage(const QString& Msg)
{
    TMessageRequest request;
    request.Caption = ApplicationTitle();
    request.Text = Msg;
    DialogService().ShowMessage(request);
}

bool InputQuery(const QString& ACaption, const QString& APrompt, QString& Value)
{
    TInputRequest request{ACaption, APrompt, Value};
    if (!DialogService().InputQuery(request))
        return false;
    Value = request.Value;
    return true;
}

QList<TFileFilter> ParseFileFilter(const QString& Filter)
{
    QList<TFileFilter> filters;
    const QStringList parts = Filter.split(QLatin1Char('|'));
    // Parts are taken in pairs, so a last description without a partner is ignored and an empty
    // filter gives an empty list. "Text|*.TXT; *.LOG|All|*.*" gives two filters, the first with
    // two masks.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks;
        for (const QString& mask : parts[i + 1].split(QLatin1Char(';')))
            if (!mask.trimmed().isEmpty())
                masks << mask.trimmed();
        // Each filter kept has at least one mask; WithExtension relies on this when it takes
        // Masks.first().
        if (!masks.isEmpty())
            filters.append({parts[i].trimmed(), masks});
    }
    return filters;
}

// ---- common dialogs

LT_DEFINE_CLASS(TCommonDialog, TComponent)

LT_BEGIN_CLASS(TOpenDialog, TCommonDialog)
    LT_PROPERTY(DefaultExt, GetDefaultExt, SetDefaultExt)
    LT_PROPERTY(FileName, GetFileName, SetFileName)
    LT_PROPERTY(Filter, GetFilter, SetFilter)
    LT_PROPERTY_DEFAULT(FilterIndex, GetFilterIndex, SetFilterIndex, 1)
    LT_PROPERTY(InitialDir, GetInitialDir, SetInitialDir)
    LT_PROPERTY(Options, GetOptions, SetOptions)
    LT_PROPERTY(Title, GetTitle, SetTitle)
LT_END_CLASS

TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>())
{
}

TOpenDialog::~TOpenDialog() = default;

// The list stays owned by the dialog, and the next accepted Execute refills it.
TStrings* TOpenDialog::GetFiles() const
{
    return FFiles.get();
}

bool TOpenDialog::Execute()
{
    return ExecuteKind(TFileRequest::Open);
}

bool TOpenDialog::ExecuteKind(TFileRequest::TKind Kind)
{
    TFileRequest request;
    request.Kind = Kind;
    request.Title = FTitle;
    request.Filters = ParseFileFilter(FFilter);
    // An index outside the parsed filters is proposed as 1.
    request.FilterIndex =
        FFilterIndex >= 1 && FFilterIndex <= request.Filters.size() ? FFilterIndex : 1;
    request.InitialDir = FInitialDir;
    request.FileName = FFileName;
    request.MultiSelect = FOptions.Contains(ofAllowMultiSelect);
    request.FileMustExist = FOptions.Contains(ofFileMustExist);
    const QList<TFileFilter> filters = request.Filters;
    QString chosen;
    do {
        if (!DialogService().ExecuteFileDialog(request))
            return false;
        // Must be stored before WithExtension, which reads FFilterIndex to find the chosen
        // filter's mask.
        FFilterIndex = request.FilterIndex;
        chosen = WithExtension(request.FileName);
        // If Confirm refuses, the dialog reopens with this name, extension included.
        request.FileName = chosen;
    } while (!Confirm(chosen));
    FFileName = chosen;
    FFiles->Clear();
    if (request.Files.size() > 1) {
        for (const QString& file : request.Files)
            FFiles->Add(file);
    } else {
        // Adds the completed name, so that the single entry equals FileName.
        FFiles->Add(chosen);
    }
    // Case does not count: "a.txt" matches DefaultExt "TXT". The option is cleared as well as set,
    // so an earlier run's result does not linger.
    bool different = !FDefaultExt.isEmpty() &&
                     QFileInfo(chosen).suffix().compare(FDefaultExt, Qt::CaseInsensitive) != 0;
    if (different)
        FOptions.Include(ofExtensionDifferent);
    else
        FOptions.Exclude(ofExtensionDifferent);
    return true;
}

QString TOpenDialog::WithExtension(const QString& FileName) const
{
    // Any dot in the last path component counts as an extension, so "report.v2" stays as it is;
    // dots in folder names do not count.
    if (FDefaultExt.isEmpty() || FileName.isEmpty() ||
        QFileInfo(FileName).fileName().contains(QLatin1Char('.')))
        return FileName;
    QList<TFileFilter> filters = ParseFileFilter(FFilter);
    QString extension;
    if (FFilterIndex >= 1 && FFilterIndex <= filters.size())
        extension = MaskExtension(filters[FFilterIndex - 1].Masks.first());
    // With DefaultExt "DBF", "report" becomes "report.TXT" under the mask "*.TXT" and "report.DBF"
    // under "*.*".
    return FileName + QLatin1Char('.') + (extension.isEmpty() ? FDefaultExt : extension);
}

bool TOpenDialog::Confirm(const QString& FileName)
{
    (void)FileName;
    return true;
}

LT_BEGIN_CLASS(TSaveDialog, TOpenDialog)
LT_END_CLASS

bool TSaveDialog::Execute()
{
    return ExecuteKind(TFileRequest::Save);
}

bool TSaveDialog::Confirm(const QString& FileName)
{
    // FileName already has its extension, so the check looks at the name the caller will get.
    if (!GetOptions().Contains(ofOverwritePrompt) || !QFileInfo::exists(FileName))
        return true;
    // No is the default button and also the answer to closing the box, so a file is replaced only
    // on an explicit Yes.
    return MessageBox(nullptr,
                      QString::fromUtf8(SReplaceExistingFile).arg(QFileInfo(FileName).fileName()),
                      GetTitle().isEmpty() ? QString::fromUtf8(SSaveAsCaption) : GetTitle(),
                      MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

LT_BEGIN_CLASS(TPrintDialog, TCommonDialog)
    LT_PROPERTY_DEFAULT(Collate, GetCollate, SetCollate, false)
    LT_PROPERTY_DEFAULT(Copies, GetCopies, SetCopies, 1)
    LT_PROPERTY_DEFAULT(FromPage, GetFromPage, SetFromPage, 0)
    LT_PROPERTY_DEFAULT(MinPage, GetMinPage, SetMinPage, 0)
    LT_PROPERTY_DEFAULT(MaxPage, GetMaxPage, SetMaxPage, 0)
    LT_PROPERTY(Options, GetOptions, SetOptions)
    LT_PROPERTY_DEFAULT(PrintToFile, GetPrintToFile, SetPrintToFile, false)
    LT_PROPERTY_DEFAULT(PrintRange, GetPrintRange, SetPrintRange, prAllPages)
    LT_PROPERTY_DEFAULT(ToPage, GetToPage, SetToPage, 0)
LT_END_CLASS

bool TPrintDialog::Execute()
{
    TPrintRequest request = FRequest;
    request.AllowPageNums = FOptions.Contains(poPageNums);
    request.AllowSelection = FOptions.Contains(poSelection);
    // Checked only with poPageNums. All four values at 0 pass, but MinPage 1 and MaxPage 10 with
    // FromPage and ToPage left at 0 throw, so set the range along with the limits.
    if (request.AllowPageNums &&
        (request.MinPage > request.MaxPage || request.FromPage > request.ToPage ||
         request.FromPage < request.MinPage || request.ToPage > request.MaxPage))
        throw EInvalidOperation(QStringLiteral("Invalid page range %1-%2 (pages %3 to %4)")
                                    .arg(request.FromPage)
                                    .arg(request.ToPage)
                                    .arg(request.MinPage)
                                    .arg(request.MaxPage));
    if (!DialogService().ExecutePrintDialog(request))
        return false;
    FRequest = request;
    return true;
}

LT_BEGIN_CLASS(TPrinterSetupDialog, TCommonDialog)
LT_END_CLASS

bool TPrinterSetupDialog::Execute()
{
    return DialogService().ExecutePrinterSetup();
}

LT_BEGIN_CLASS(TFontDialog, TCommonDialog)
    LT_PROPERTY(Font, GetFont, SetFont)
LT_END_CLASS

TFontDialog::TFontDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FFont(std::make_unique<TFont>())
{
}

// Defined here because the header only forward-declares TFont, and unique_ptr needs the complete
// type to delete it.
TFontDialog::~TFontDialog() = default;

// The dialog keeps its own TFont object and does not take ownership of Value.
void TFontDialog::SetFont(TFont* Value)
{
    FFont->Assign(Value);
}

bool TFontDialog::Execute()
{
    // The request points at this local font, so it must not be used after the call returns.
    TFont chosen;
    chosen.Assign(FFont.get());
    TFontRequest request{&chosen};
    if (!DialogService().ExecuteFontDialog(request))
        return false;
    FFont->Assign(&chosen);
    return true;
}
