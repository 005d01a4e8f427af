/*
 * Checks the message, input, file, print, font and printer setup dialogs with no user at the
 * screen. A TDialogScript holds answers queued in advance; dialogs opened while it is alive take
 * them in order, and the message, input and file tests read back from Calls() what was asked. So
 * the answers have to be queued before the call that opens the dialog, and a script's scope
 * decides which dialogs it serves. ParseFileFilter and StandardButtonCaption are plain functions
 * and are tested without a script.
 */
#include "testing/forms_fixture.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/graphics.h"
#include "platform/rtl/strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Five pairs of description and mask, separated by bars. Filter indexes count from 1, so 1 is the
// text filter and 5 the Excel one. The masks are in capitals on purpose: an extension taken from
// them keeps that case, which is why the save tests expect names such as report.TXT.
const QString TableFilter = QStringLiteral(
    "Text files (*.txt)|*.TXT|Comma separated values (*.csv)|*.CSV|HTML file (*.htm)|*.HTM|Rich "
    "Text Format (*.rtf)|*.RTF|Microsoft Excel Workbook (*.xls)|*.XLS");

using DialogTest = FormsTest;

TEST_F(DialogTest, MessageDlgShowsTheTypesCaptionIconAndButtonsAndAnswersTheChosenOne)
{
    // Answer is both what the script chooses and what MessageDlg has to return. Shown lists the
    // buttons in the order of display, which need not be the order in which Buttons names them.
    struct Case {
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        TModalResult Answer;
        const char* Caption;
        TDialogIcon Icon;
        QList<TModalResult> Shown;
        TModalResult Default;
    };
    Application->SetTitle(QStringLiteral("Стрелион ЛТ5192М v2.0"));
    // An empty button set still gets an OK button, and the buttons come in a fixed order: Cancel,
    // Yes, No is shown as Yes, No, Cancel. The default is the first button shown. mtCustom has no
    // caption of its own and takes the application title, so the title must be set before the loop
    // runs.
    const std::vector<Case> cases{
        {mtConfirmation,
         {mbYes, mbNo},
         mrNo,
         "Подтверждение",
         TDialogIcon::Question,
         {mrYes, mrNo},
         mrYes},
        {mtError, {mbCancel}, mrCancel, "Ошибка", TDialogIcon::Error, {mrCancel}, mrCancel},
        {mtWarning,
         mbOKCancel,
         mrOk,
         "Предупреждение",
         TDialogIcon::Warning,
         {mrOk, mrCancel},
         mrOk},
        {mtInformation, {}, mrOk, "Информация", TDialogIcon::Information, {mrOk}, mrOk},
        {mtCustom,
         {mbCancel, mbYes, mbNo},
         mrYes,
         "Стрелион ЛТ5192М v2.0",
         TDialogIcon::None,
         {mrYes, mrNo, mrCancel},
         mrYes},
    };
    for (const Case& c : cases) {
        TDialogScript script;
        script.Answer(c.Answer);
        EXPECT_EQ(MessageDlg(QStringLiteral("Текст"), c.Type, c.Buttons, 0), c.Answer);
        // An assertion, because first() on an empty list is not allowed; the test has to stop here
        // if no dialog was recorded.
        ASSERT_EQ(script.Calls().size(), 1);
        const TDialogCall& call = script.Calls().first();
        EXPECT_EQ(call.Caption, QString::fromUtf8(c.Caption));
        EXPECT_EQ(call.Text, QStringLiteral("Текст"));
        EXPECT_EQ(call.Icon, c.Icon);
        EXPECT_EQ(call.Buttons, c.Shown);
        EXPECT_EQ(call.DefaultButton, c.Default);
    }
    // An empty title makes dialogs fall back to the application name, as the ShowMessage test
    // below checks.
    Application->SetTitle({});
}

TEST_F(DialogTest, StandardButtonsAreCaptionedInRussian)
{
    // The ampersand marks the letter that works as the button's shortcut key; OK and Cancel have
    // none.
    const std::vector<std::pair<TModalResult, const char*>> captions{
        {mrOk, "ОК"},
        {mrCancel, "Отмена"},
        {mrAbort, "&Прервать"},
        {mrRetry, "П&овторить"},
        {mrIgnore, "П&ропустить"},
        {mrYes, "&Да"},
        {mrNo, "&Нет"},
        {mrAll, "&Все"},
        {mrNoToAll, "Н&ет для всех"},
        {mrYesToAll, "Д&а для всех"},
    };
    for (const auto& [result, caption] : captions)
        EXPECT_EQ(StandardButtonCaption(result), QString::fromUtf8(caption)) << int(result);
}

TEST_F(DialogTest, MessageBoxFlagsChooseButtonsIconDefaultAndTopmost)
{
    struct Case {
        UINT Type;
        QList<TModalResult> Buttons;
        TDialogIcon Icon;
        TModalResult Default;
        bool TopMost;
    };
    // Both MB_TOPMOST and MB_SYSTEMMODAL have to give a topmost box. MB_DEFBUTTON2 counts among
    // the buttons shown, so with Yes, No, Cancel it makes No the default; without such a flag the
    // first button is the default.
    const std::vector<Case> cases{
        {MB_OK | MB_ICONERROR | MB_TOPMOST, {mrOk}, TDialogIcon::Error, mrOk, true},
        {MB_YESNO | MB_ICONQUESTION, {mrYes, mrNo}, TDialogIcon::Question, mrYes, false},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {mrYes, mrNo, mrCancel}, TDialogIcon::None, mrNo, false},
        {MB_OKCANCEL | MB_ICONEXCLAMATION | MB_SYSTEMMODAL,
         {mrOk, mrCancel},
         TDialogIcon::Warning,
         mrOk,
         true},
        {MB_RETRYCANCEL | MB_ICONINFORMATION,
         {mrRetry, mrCancel},
         TDialogIcon::Information,
         mrRetry,
         false},
    };
    for (const Case& c : cases) {
        TDialogScript script;
        // Choosing the last button keeps the answer apart from the default wherever there is more
        // than one button, so a box that merely returned its default would fail.
        script.Answer(c.Buttons.last());
        EXPECT_EQ(MessageBox(nullptr, QStringLiteral("Запуск второй копии программы недопустим."),
                             QStringLiteral("База данных ЛТ5192М"), c.Type),
                  c.Buttons.last());
        const TDialogCall& call = script.Calls().first();
        EXPECT_EQ(call.Caption, QStringLiteral("База данных ЛТ5192М"));
        EXPECT_EQ(call.Buttons, c.Buttons);
        EXPECT_EQ(call.Icon, c.Icon);
        EXPECT_EQ(call.DefaultButton, c.Default);
        EXPECT_EQ(call.TopMost, c.TopMost);
    }
    TDialogScript script;
    // Dismissing a box that has no Cancel button still has to return one of its own buttons: No
    // for a Yes/No box, OK for a box with OK alone.
    script.Cancel().Cancel();
    EXPECT_EQ(MessageBox(nullptr, "?", "Удаление данных", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "!", "", MB_OK), IDOK);
}

TEST_F(DialogTest, ShowMessageIsCaptionedWithTheApplicationTitle)
{
    TDialogScript script;
    script.Answer(mrOk).Answer(mrOk);
    Application->SetTitle(QStringLiteral("Стрелион ЛТ5192М v2.0"));
    ShowMessage(QStringLiteral("Необходимо ввести номера всех счетчиков."));
    // Cleared between the two messages, so the first call must have recorded the title and the
    // second the application name.
    Application->SetTitle({});
    ShowMessage(QStringLiteral("x"));
    ASSERT_EQ(script.Calls().size(), 2);
    EXPECT_EQ(script.Calls()[0].Caption, QStringLiteral("Стрелион ЛТ5192М v2.0"));
    EXPECT_EQ(script.Calls()[0].Text, QStringLiteral("Необходимо ввести номера всех счетчиков."));
    EXPECT_EQ(script.Calls()[0].Buttons, QList<TModalResult>{mrOk});
    EXPECT_EQ(script.Calls()[1].Caption, QCoreApplication::applicationName());
}

TEST_F(DialogTest, InputQueryChangesTheValueOnlyWhenAccepted)
{
    TDialogScript script;
    // The first query is accepted and turns "old" into "Tip"; the second is cancelled and must
    // leave "Tip" alone.
    script.Input(QStringLiteral("Tip")).Cancel();
    QString value = QStringLiteral("old");
    EXPECT_TRUE(
        InputQuery(QStringLiteral("Сохранение таблицы"), QStringLiteral("Новая таблица"), value));
    EXPECT_EQ(value, QStringLiteral("Tip"));
    EXPECT_FALSE(
        InputQuery(QStringLiteral("Сохранение таблицы"), QStringLiteral("Новая таблица"), value));
    EXPECT_EQ(value, QStringLiteral("Tip"));
    EXPECT_EQ(script.Calls()[0].Caption, QStringLiteral("Сохранение таблицы"));
    EXPECT_EQ(script.Calls()[0].Text, QStringLiteral("Новая таблица"));
    EXPECT_EQ(script.Remaining(), 0);
}

TEST_F(DialogTest, AScriptThatDoesNotFitTheDialogFailsInsteadOfWaiting)
{
    {
        // The inner block ends this script's life, so that the call after it really runs
        // unscripted.
        TDialogScript script;
        EXPECT_THROW(ShowMessage("no answer left"), EDialogUnanswered);
        script.Input("text");
        EXPECT_THROW(ShowMessage("an input was expected"), EDialogUnanswered);
        EXPECT_EQ(script.Remaining(), 1) << "the answer stays for its own dialog";
        QString value;
        // Takes the input that the message before it left in the queue, so mrYes is the next
        // answer for the last call.
        EXPECT_TRUE(InputQuery("c", "p", value));
        script.Answer(mrYes);
        EXPECT_THROW(MessageDlg("no Yes button", mtError, {mbOK}), EDialogUnanswered);
    }
    // Without a script the real dialogs refuse to wait for a user who is not there.
    EXPECT_THROW(MessageDlg("unscripted", mtWarning, {mbOK}), EDialogUnanswered);

    // A dialog opened by a handler inside the message loop ends as a reported error.
    TDialogScript script;
    // The script above is left empty, so the dialog opened by the click finds no answer.
    FormPtr form = MakeForm();
    TRecordingControl* button = AddControl(form.get(), "Button", 10);
    button->FOnClick = [](TObject*) {
        MessageDlg("Удалить запись?", mtConfirmation, {mbYes, mbNo});
    };
    form->Show();
    // Posting only queues the mouse messages. Pump delivers them, so the handler runs, and its
    // exception is raised, inside the message loop, where it ends up in Errors instead of reaching
    // the test.
    PostMessage(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessage(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("Удалить запись?"))) << Errors[0].toStdString();
}

TEST(FileFilterTest, FilterTextsParseIntoDescriptionsAndMasks)
{
    QList<TFileFilter> table = ParseFileFilter(TableFilter);
    ASSERT_EQ(table.size(), 5);
    EXPECT_EQ(table[0], (TFileFilter{"Text files (*.txt)", {"*.TXT"}}));
    EXPECT_EQ(table[4], (TFileFilter{"Microsoft Excel Workbook (*.xls)", {"*.XLS"}}));

    struct Case {
        const char* Filter;
        QList<TFileFilter> Expected;
    };
    // Masks are split at semicolons and trimmed of blanks. A description without a mask is
    // dropped, whether it dangles at the end or its mask is empty: "No masks||Access
    // (*.mdb)|*.mdb" splits into four parts, the first pair has an empty mask, and only the Access
    // pair remains.
    const std::vector<Case> cases{
        {"", {}},
        {"Pictures|*.bmp;*.png; *.jpg", {{"Pictures", {"*.bmp", "*.png", "*.jpg"}}}},
        {"All files|*.*|Dangling description", {{"All files", {"*.*"}}}},
        {"No masks||Access (*.mdb)|*.mdb", {{"Access (*.mdb)", {"*.mdb"}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFileFilter(QString::fromLatin1(c.Filter)), c.Expected) << c.Filter;
}

// Gives a test its own temporary directory, which QTemporaryDir removes along with the fixture, so
// files made by one test cannot cause an overwrite prompt in another.
class FileDialogTest : public FormsTest {
protected:
    QString Path(const QString& name) const { return QDir(Dir.path()).filePath(name); }
    // Creates an empty file. The assertion in here leaves only this helper, not the test that
    // called it.
    void Touch(const QString& name)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QTemporaryDir Dir;
};

TEST_F(FileDialogTest, TheSaveDialogAppendsTheChosenFiltersExtensionToANameWithoutOne)
{
    // Index is the filter chosen in the dialog, counted from 1. Different tells whether
    // ofExtensionDifferent must be among the options afterwards.
    struct Case {
        const char* DefaultExt;
        const char* Filter;
        int Index;
        const char* Typed;
        const char* Expected;
        bool Different;
    };
    // The cases keep bare pointers into these bytes, so the array has to outlive them.
    const QByteArray table = TableFilter.toUtf8();
    // The extension comes from the chosen filter, or from DefaultExt when the mask has a wildcard
    // there, as in *.* or *.b?p. With an empty DefaultExt nothing is appended. A typed extension
    // stays, and a dot in a directory name does not count as one. The flag compares the result
    // with DefaultExt regardless of case: report.TXT matches txt, while report.XLS differs from
    // it.
    const std::vector<Case> cases{
        {"txt", table.constData(), 1, "report", "report.TXT", false},
        {"txt", table.constData(), 5, "report", "report.XLS", true},
        {"xls", table.constData(), 5, "report.xls", "report.xls", false},
        {"xls", table.constData(), 5, "report.csv", "report.csv", true},
        {"", table.constData(), 5, "report", "report", false},
        {"txt", "All files|*.*", 1, "report", "report.txt", false},
        {"dbf", "Pictures|*.b?p", 1, "report", "report.dbf", false},
        {"csv", table.constData(), 2, "my.dir/report", "my.dir/report.CSV", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        // A new dialog for each case, so that an ofExtensionDifferent set by one cannot carry over
        // to the next.
        TSaveDialog dialog(nullptr);
        dialog.SetFilter(QString::fromUtf8(c.Filter));
        dialog.SetDefaultExt(QString::fromLatin1(c.DefaultExt));
        TDialogScript script;
        script.ChooseFile(Path(c.Typed), c.Index);
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.GetFileName(), Path(c.Expected));
        ASSERT_EQ(dialog.GetFiles()->Count(), 1);
        EXPECT_EQ(dialog.GetFiles()->Strings(0), Path(c.Expected));
        EXPECT_EQ(dialog.GetFilterIndex(), c.Index);
        EXPECT_EQ(dialog.GetOptions().Contains(ofExtensionDifferent), c.Different);
    }
}

TEST_F(FileDialogTest, TheSaveDialogProposesItsSettingsAndKeepsThemWhenCancelled)
{
    TSaveDialog dialog(nullptr);
    dialog.SetFilter(TableFilter);
    // Beyond the five filters on purpose: a cancelled dialog has to hand back even this index
    // unchanged.
    dialog.SetFilterIndex(9);
    dialog.SetTitle(QStringLiteral("Сохранить как"));
    dialog.SetFileName(QStringLiteral("old.txt"));
    TDialogScript script;
    script.Cancel();
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.GetFileName(), QStringLiteral("old.txt"));
    EXPECT_EQ(dialog.GetFilterIndex(), 9);
    EXPECT_EQ(script.Calls().first().Kind, TDialogKind::File);
    EXPECT_EQ(script.Calls().first().Caption, QStringLiteral("Сохранить как"));
}

TEST_F(FileDialogTest, AnExistingFileIsReplacedOnlyAfterTheUserAgrees)
{
    // Named as the dialog completes it: the user types "report", and the prompt must be about
    // report.TXT, the name after the extension is added.
    Touch(QStringLiteral("report.TXT"));
    TSaveDialog dialog(nullptr);
    dialog.SetFilter(TableFilter);
    dialog.SetDefaultExt(QStringLiteral("txt"));
    dialog.SetOptions(TOpenOptions{ofOverwritePrompt, ofHideReadOnly});

    TDialogScript script;
    // The first Execute uses three steps: report, the refusal, then other, which does not exist
    // and needs no prompt. The refusal therefore reopens the file dialog instead of ending
    // Execute. The second Execute uses the last two steps.
    script.ChooseFile(Path("report"))
        .Answer(mrNo)
        .ChooseFile(Path("other"))
        .ChooseFile(Path("report"))
        .Answer(mrYes);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.GetFileName(), Path("other.TXT"));
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.GetFileName(), Path("report.TXT"));
    QList<TDialogKind> kinds;
    for (const TDialogCall& call : script.Calls())
        kinds << call.Kind;
    EXPECT_EQ(kinds, (QList<TDialogKind>{TDialogKind::File, TDialogKind::Message, TDialogKind::File,
                                         TDialogKind::File, TDialogKind::Message}));
    EXPECT_EQ(script.Calls()[1].Text,
              QStringLiteral("report.TXT уже существует.\nХотите заменить его?"));
    EXPECT_EQ(script.Calls()[1].Caption, QStringLiteral("Сохранить как"));
    // No is the default, so a hasty Enter does not replace the file.
    EXPECT_EQ(script.Calls()[1].DefaultButton, mrNo);

    dialog.SetOptions({});
    script.ChooseFile(Path("report.TXT"));
    ASSERT_TRUE(dialog.Execute()) << "no prompt without ofOverwritePrompt";
    // The five calls from before and one file dialog; a prompt would have made it seven or failed
    // for want of an answer.
    EXPECT_EQ(script.Calls().size(), 6);
}

TEST_F(DialogTest, PrintFontAndPrinterSetupDialogsTakeTheScriptedChoice)
{
    TPrintDialog print(nullptr);
    print.SetOptions({poPageNums});
    print.SetMinPage(1);
    print.SetMaxPage(9);
    print.SetFromPage(1);
    print.SetToPage(9);
    TFontDialog fontDialog(nullptr);
    fontDialog.GetFont()->SetName(QStringLiteral("DejaVu Sans"));
    fontDialog.GetFont()->SetSize(10);
    TPrinterSetupDialog setup(nullptr);

    TDialogScript script;
    // Two steps for each of the three dialogs, one accepted and one cancelled, in the order of the
    // Execute calls below. The callbacks play the user: they see what the dialog offers and change
    // it before it is accepted.
    script
        .AcceptPrint([](TPrintRequest& request) {
            EXPECT_TRUE(request.AllowPageNums);
            EXPECT_EQ(request.MaxPage, 9);
            request.PrintRange = prPageNums;
            request.FromPage = 2;
            request.ToPage = 3;
        })
        .Cancel()
        .ChooseFont([](TFont* font) {
            font->SetSize(14);
            font->SetStyle({fsBold});
        })
        .Cancel()
        .AcceptPrinterSetup()
        .Cancel();
    ASSERT_TRUE(print.Execute());
    EXPECT_EQ(print.GetPrintRange(), prPageNums);
    EXPECT_EQ(print.GetFromPage(), 2);
    EXPECT_EQ(print.GetToPage(), 3);
    EXPECT_FALSE(print.Execute());
    // Still the 3 from the accepted run, as a cancelled dialog must not touch the earlier choice.
    EXPECT_EQ(print.GetToPage(), 3);

    ASSERT_TRUE(fontDialog.Execute());
    EXPECT_EQ(fontDialog.GetFont()->GetSize(), 14);
    EXPECT_EQ(fontDialog.GetFont()->GetStyle(), TFontStyles{fsBold});
    EXPECT_FALSE(fontDialog.Execute());
    EXPECT_EQ(fontDialog.GetFont()->GetSize(), 14);

    EXPECT_TRUE(setup.Execute());
    EXPECT_FALSE(setup.Execute());

    // Page 12 lies past the maximum of 9. The script has no steps left, so getting
    // EInvalidOperation and not EDialogUnanswered shows that the range is checked before an answer
    // is sought.
    print.SetToPage(12);
    EXPECT_THROW(print.Execute(), EInvalidOperation) << "a range outside the pages";
    EXPECT_EQ(script.Remaining(), 0);
}

} // namespace
