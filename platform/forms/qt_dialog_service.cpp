// The dialog service of the programs: real Qt dialogs, modal to the active form.
#include "platform/forms/application.h"
#include "platform/forms/detail/close_button_only.h"
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/detail/message_box_width.h"
#include "platform/forms/detail/minimize_refusal.h"
#include "platform/forms/detail/save_file_dialog.h"
#include "platform/forms/dialog_service.h"
#include "platform/forms/graphics.h"
#include "platform/forms/printer.h"
#include "platform/forms/screen.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <memory>

namespace {

// Gives null while there is no Screen, no active form, or no handle on that form; the dialog then
// opens without a parent.
QWidget* DialogParent()
{
    TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr;
    return form && form->HandleAllocated() ? form->Host() : nullptr;
}

// Under the off-screen platform nobody could answer a real dialog: fail instead of waiting.
void EnsureSomeoneCanAnswer(const QString& What)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        throw EDialogUnanswered(
            QStringLiteral("No dialog script answers the dialog \"%1\"").arg(What));
}

// Shows the dialog modally, with a close button alone and never minimized away. Once the system
// asked the program to end, nobody is there to answer: the dialog is not shown and answers as its
// Cancel would.
int Execute(QDialog& Dialog, const QString& What)
{
    // This check has to come before EnsureSomeoneCanAnswer: with a stop requested, the off-screen
    // platform too gets a plain Rejected instead of the EDialogUnanswered exception.
    if (Application && Application->StopRequested())
        return QDialog::Rejected;
    EnsureSomeoneCanAnswer(What);
    // The filter lives on the stack for exactly as long as exec runs its event loop; Qt drops an
    // event filter by itself when the filter object is destroyed.
    TMinimizeRefusal refusal;
    Dialog.installEventFilter(&refusal);
    AskForCloseButtonOnly(Dialog);
    return Dialog.exec();
}

QMessageBox::Icon QtIcon(TDialogIcon Icon)
{
    switch (Icon) {
    case TDialogIcon::Warning:
        return QMessageBox::Warning;
    case TDialogIcon::Error:
        return QMessageBox::Critical;
    case TDialogIcon::Information:
        return QMessageBox::Information;
    case TDialogIcon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

// Letters match in either case, as the file systems the filters were written for do.
QString CaseInsensitiveMask(const QString& Mask)
{
    // "*.db" becomes "*.[dD][bB]". Digits, dots, asterisks and letters without a case pair pass
    // through unchanged, so a mask such as "*.123" comes out as it went in.
    QString result;
    for (QChar c : Mask) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            result += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            result += c;
    }
    return result;
}

QString QtNameFilter(const TFileFilter& Filter)
{
    QStringList masks;
    for (const QString& mask : Filter.Masks)
        masks << CaseInsensitiveMask(mask);
    // The two-argument form of arg fills both places in one pass, so a "%2" inside a description
    // stays plain text. A filter "Queries" with the masks "*.db" and "*.q" gives "Queries
    // (*.[dD][bB] *.[qQ])".
    return QStringLiteral("%1 (%2)").arg(Filter.Description, masks.join(QLatin1Char(' ')));
}

// The dialog names the chosen filter as its list shows it: with the masks hidden, by the
// description alone. The proposed filter stands when neither form matches.
int ChosenFilterIndex(const TFileRequest& Request, const QStringList& QtFilters,
                      const QString& Selected)
{
    // QtFilters must hold one entry per request filter in the same order, since one index serves
    // both lists. The result counts from 1, as FilterIndex does. The first match wins, so of two
    // filters with the same description the earlier is reported when the masks are hidden.
    for (int i = 0; i < QtFilters.size(); ++i)
        if (QtFilters[i] == Selected || Request.Filters[i].Description.trimmed() == Selected)
            return i + 1;
    return Request.FilterIndex;
}

// On a change of type the save dialog gives the name the extension of the type's first mask,
// which it takes from the mask as the list holds it, letters in brackets ("query4.[dD][bB]"):
// the name gets the extension as the type's mask writes it.
void KeepPlainExtension(QFileDialog& Dialog, const TFileRequest& Request,
                        const QStringList& QtFilters, const QString& Selected)
{
    // The name field is found by the object name it has in Qt's own dialog widget. A dialog
    // without such a child gives null here and is left untouched.
    auto* name = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Back to a zero-based index. When no filter matched and the request's FilterIndex is 0, this
    // gives -1, which the next check catches.
    const int index = ChosenFilterIndex(Request, QtFilters, Selected) - 1;
    if (!name || index < 0 || index >= Request.Filters.size() ||
        Request.Filters[index].Masks.isEmpty())
        return;
    // suffix takes what follows the last dot: "db" from "*.db", "gz" from "*.tar.gz", and nothing
    // from "*", in which case both forms are equal and the name stays.
    const QString plain = QFileInfo(Request.Filters[index].Masks.first()).suffix();
    const QString bracketed = CaseInsensitiveMask(plain);
    const QString text = name->text();
    // With "query4.[dD][bB]", 15 characters, the bracketed part takes 8, so the first 7,
    // "query4.", are kept and "db" is appended. The dot belongs to the comparison so that only a
    // whole extension is replaced; an extension without letters has nothing to undo.
    if (plain != bracketed && text.endsWith(QLatin1Char('.') + bracketed))
        name->setText(text.left(text.size() - bracketed.size()) + plain);
}

class TQtDialogService : public TDialogService {
public:
    TModalResult ShowMessage(const TMessageRequest& Request) override
    {
        QMessageBox box(QtIcon(Request.Icon), Request.Caption, Request.Text, QMessageBox::NoButton,
                        DialogParent());
        if (Request.TopMost)
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
        // The buttons are added with captions of their own rather than as standard buttons, so
        // exec's return value does not tell which result was meant; this map leads from the
        // clicked button back to it.
        std::map<QAbstractButton*, TModalResult> results;
        for (TModalResult result : Request.Buttons) {
            QPushButton* button =
                box.addButton(StandardButtonCaption(result), QMessageBox::ActionRole);
            results[button] = result;
            if (result == Request.DefaultButton)
                box.setDefaultButton(button);
            // Buttons with ActionRole carry no reject meaning for Qt, so the one that Escape and
            // the close box stand for is named explicitly.
            if (result == Request.CancelButton)
                box.setEscapeButton(button);
        }
        FitCaptionWidth(box);
        Execute(box, Request.Text);
        // clickedButton is null when Execute returned without showing the box, as after a stop
        // request; the lookup then fails and the request's CancelButton is the answer.
        auto chosen = results.find(box.clickedButton());
        return chosen == results.end() ? Request.CancelButton : chosen->second;
    }

    bool InputQuery(TInputRequest& Request) override
    {
        QInputDialog dialog(DialogParent());
        dialog.setWindowTitle(Request.Caption);
        dialog.setLabelText(Request.Prompt);
        dialog.setTextValue(Request.Value);
        dialog.setOkButtonText(StandardButtonCaption(mrOk));
        dialog.setCancelButtonText(StandardButtonCaption(mrCancel));
        // Request.Value is written only after acceptance, so a cancelled query leaves the caller's
        // text as it was.
        if (Execute(dialog, Request.Prompt) != QDialog::Accepted)
            return false;
        Request.Value = dialog.textValue();
        return true;
    }

    bool ExecuteFileDialog(TFileRequest& Request) override
    {
        // A second, non-owning pointer to the same dialog, kept because ChosenFile exists only on
        // the save dialog. It stays null for the other kinds and so also tells later which way to
        // read the result.
        TSaveFileDialog* save = nullptr;
        std::unique_ptr<QFileDialog> owned;
        if (Request.Kind == TFileRequest::Save)
            owned.reset(save =
                            new TSaveFileDialog(DialogParent(), Request.Title, Request.InitialDir));
        else
            owned =
                std::make_unique<QFileDialog>(DialogParent(), Request.Title, Request.InitialDir);
        QFileDialog& dialog = *owned;
        // MultiSelect is tested first and wins over FileMustExist; ExistingFiles demands existing
        // files anyway.
        if (Request.MultiSelect)
            dialog.setFileMode(QFileDialog::ExistingFiles);
        else if (Request.FileMustExist)
            dialog.setFileMode(QFileDialog::ExistingFile);
        else
            dialog.setFileMode(QFileDialog::AnyFile);
        // The save dialog asks about replacing a file itself, once the extension is settled.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // With the masks hidden, the dialog may name a filter by its description alone, which is
        // why ChosenFilterIndex compares both forms.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        QStringList filters;
        for (const TFileFilter& filter : Request.Filters)
            filters << QtNameFilter(filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // FilterIndex counts from 1. With three filters, 2 selects the second, while 0 or 4
            // lies outside the list and falls back to the first.
            dialog.selectNameFilter(filters.value(Request.FilterIndex - 1, filters.first()));
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                             [&](const QString& selected) {
                                 KeepPlainExtension(dialog, Request, filters, selected);
                             });
        }
        if (!Request.FileName.isEmpty())
            dialog.selectFile(Request.FileName);
        if (Execute(dialog, Request.Title) != QDialog::Accepted)
            return false;
        // The save dialog is asked for its own settled name, not for selectedFiles. Up to here a
        // cancelled dialog has changed nothing in the request.
        Request.Files = save ? QStringList{save->ChosenFile()} : dialog.selectedFiles();
        if (Request.Files.isEmpty())
            return false;
        Request.FileName = Request.Files.first();
        // Without filters the caller's FilterIndex stays as it is.
        if (!filters.isEmpty())
            Request.FilterIndex = ChosenFilterIndex(Request, filters, dialog.selectedNameFilter());
        return true;
    }

    bool ExecutePrintDialog(TPrintRequest& Request) override
    {
        QPrinter* printer = Printer()->QtPrinter();
        QPrintDialog dialog(printer, DialogParent());
        // setOptions replaces the whole set, so the flags are gathered first and applied once.
        QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
        if (Request.AllowPageNums)
            options |= QAbstractPrintDialog::PrintPageRange;
        if (Request.AllowSelection)
            options |= QAbstractPrintDialog::PrintSelection;
        options |= QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies;
        dialog.setOptions(options);
        dialog.setMinMax(Request.MinPage, Request.MaxPage);
        if (Request.PrintRange == prPageNums) {
            dialog.setPrintRange(QAbstractPrintDialog::PageRange);
            dialog.setFromTo(Request.FromPage, Request.ToPage);
        } else if (Request.PrintRange == prSelection) {
            dialog.setPrintRange(QAbstractPrintDialog::Selection);
        }
        // Copies and collation travel through the printer object: they are put on it before the
        // dialog runs and read back from it after acceptance.
        printer->setCopyCount(Request.Copies);
        printer->setCollateCopies(Request.Collate);
        if (Execute(dialog, QStringLiteral("Print")) != QDialog::Accepted)
            return false;
        switch (dialog.printRange()) {
        case QAbstractPrintDialog::PageRange:
            Request.PrintRange = prPageNums;
            Request.FromPage = dialog.fromPage();
            Request.ToPage = dialog.toPage();
            break;
        case QAbstractPrintDialog::Selection:
            Request.PrintRange = prSelection;
            break;
        // Any other range the dialog reports, such as the current page, counts as all pages;
        // FromPage and ToPage then keep their earlier values.
        default:
            Request.PrintRange = prAllPages;
        }
        Request.Copies = printer->copyCount();
        Request.Collate = printer->collateCopies();
        // Printing to a file is recognised by the output format, which is PDF in that case.
        Request.PrintToFile = printer->outputFormat() == QPrinter::PdfFormat;
        return true;
    }

    bool ExecutePrinterSetup() override
    {
        // There is no request to fill: what the user chooses stays on the printer object that the
        // print dialog also uses.
        QPageSetupDialog dialog(Printer()->QtPrinter(), DialogParent());
        return Execute(dialog, QStringLiteral("Print Setup")) == QDialog::Accepted;
    }

    bool ExecuteFontDialog(TFontRequest& Request) override
    {
        TFont* font = Request.Font;
        // The dialog starts from a copy, so the caller's font is not touched until the choice is
        // accepted.
        QFont initial(font->GetName(), font->GetSize());
        initial.setBold(font->GetStyle().Contains(fsBold));
        initial.setItalic(font->GetStyle().Contains(fsItalic));
        initial.setUnderline(font->GetStyle().Contains(fsUnderline));
        initial.setStrikeOut(font->GetStyle().Contains(fsStrikeOut));
        QFontDialog dialog(initial, DialogParent());
        if (Execute(dialog, QStringLiteral("Font")) != QDialog::Accepted)
            return false;
        const QFont chosen = dialog.selectedFont();
        font->SetName(chosen.family());
        font->SetSize(chosen.pointSize());
        // Built from an empty set, so a style the user switched off disappears: a bold italic font
        // accepted as bold alone ends with just fsBold.
        TFontStyles style;
        if (chosen.bold())
            style.Include(fsBold);
        if (chosen.italic())
            style.Include(fsItalic);
        if (chosen.underline())
            style.Include(fsUnderline);
        if (chosen.strikeOut())
            style.Include(fsStrikeOut);
        font->SetStyle(style);
        return true;
    }
};

} // namespace

// The ampersand marks the letter that works as the button's shortcut. A value without a case of
// its own gets the last caption, "yes to all", so a new result needs a case here.
QString StandardButtonCaption(TModalResult Result)
{
    switch (Result) {
    case mrOk:
        return QStringLiteral("ОК");
    case mrCancel:
        return QStringLiteral("Отмена");
    case mrAbort:
        return QStringLiteral("&Прервать");
    case mrRetry:
        return QStringLiteral("П&овторить");
    case mrIgnore:
        return QStringLiteral("П&ропустить");
    case mrYes:
        return QStringLiteral("&Да");
    case mrNo:
        return QStringLiteral("&Нет");
    case mrAll:
        return QStringLiteral("&Все");
    case mrNoToAll:
        return QStringLiteral("Н&ет для всех");
    default:
        return QStringLiteral("Д&а для всех");
    }
}

std::unique_ptr<TDialogService> CreateQtDialogService()
{
    return std::make_unique<TQtDialogService>();
}
