/*
 * Exercises the archive's main window together with its child windows, mostly in the test's own
 * process. A typical test makes the windows through the fixture, focuses a grid or an edit, runs a
 * command or handler, and then looks at what changed: the current grid, the state of the actions,
 * a dataset, a written file or the help page. The windows and DM are globals, as are the printer
 * and the clipboard, so a test that redirects one of these for its own use puts it back. Placement
 * and settings are checked by ending one session and starting another. The refusal of a second
 * copy needs real processes, so that test starts the built program twice.
 */
#include "archive/archive_window.h"
#include "archive/query_window.h"
#include "archive/test_program_window.h"
#include "archive/tests/archive_program_fixture.h"
#include "archive/tests/archive_rows.h"
#include "archive/type_window.h"

#include "archive/query_builder_dialog.h"
#include "components/speed_form.h"
#include "grid/db_grid.h"
#include "grid/print/print_db_grid.h"
#include "grid/print/printer_preview.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/ado_dataset.h"
#include "platform/forms/actions.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/edits.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/help.h"
#include "platform/forms/printer.h"
#include "platform/forms/screen.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/messages.h"
#include "platform/winapi/registry.h"
#include "platform/winapi/single_instance.h"
#include "shared/protocol_settings.h"
#include "testing/forms_fixture.h"
#include "testing/pdf_tools.h"
#include "testing/python_runner.h"
#include "testing/qstring_print.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_popup_menu.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTextBrowser>
#include <QThread>

using namespace archive;
using archive::test_support::ArchiveProgramTest;

namespace {

// Each round stores one child maximized, frees the windows and makes them again, so the state
// checked can only come from what was stored. The two report commands are expected enabled for
// FArchiv alone, while refreshing stays enabled in all four rounds.
TEST_F(ArchiveProgramTest, AChildStoredMaximizedEndsMaximizedAndDecidesTheDataCommands)
{
    const struct {
        const char* Child;
        bool GroupReport, Report;
    } cases[] = {
        {"FTip", false, false},
        {"FTest", false, false},
        {"FArchiv", true, true},
        {"FSQL", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Child);
        CreateShownWindows();
        // Looks the form up by name at each call, because the windows are freed and made again
        // within a round and a pointer kept from before would dangle.
        auto child = [&] {
            return static_cast<TCustomForm*>(
                Application->FindComponent(QString::fromLatin1(c.Child)));
        };
        child()->SetWindowState(wsMaximized);
        FreeArchiveWindows();
        CreateShownWindows();
        // The child under test is maximized, yet all five windows must have been made again.
        ASSERT_TRUE(FTip && FTest && FArchiv && FSQL && FSQLShape);
        EXPECT_EQ(child()->GetWindowState(), wsMaximized);
        EXPECT_EQ(FExpert->AGReportXL->GetEnabled(), c.GroupReport);
        EXPECT_EQ(FExpert->AReportXl->GetEnabled(), c.Report);
        EXPECT_TRUE(FExpert->ARefrech->GetEnabled());
        // The normal state is set before the windows are freed, so that the next round does not
        // start with this child still stored as maximized.
        child()->SetWindowState(wsNormal);
        FreeArchiveWindows();
    }
}

// The main window comes back where and as large as the last session closed it, maximized or not.
TEST_F(ArchiveProgramTest, TheMainWindowsPlacementIsKeptBetweenSessions)
{
    const TRect placed = Bounds(40, 50, 700, 520);
    // Ends one session and begins the next. Closing the main window ends the application, so the
    // terminated flag is cleared before windows are made again in the same process.
    auto nextSession = [this] {
        FExpert->Close();
        FreeArchiveWindows();
        Application->ResetTerminated();
        CreateShownWindows();
    };
    CreateShownWindows();
    FExpert->SetBoundsRect(placed);
    nextSession();
    EXPECT_EQ(FExpert->BoundsRect(), placed);
    EXPECT_EQ(FExpert->GetWindowState(), wsNormal);
    FExpert->SetWindowState(wsMaximized);
    nextSession();
    EXPECT_EQ(FExpert->GetWindowState(), wsMaximized);
    // A maximized window must still remember the rectangle it returns to, so the bounds placed in
    // the first session have to survive the second one too.
    EXPECT_EQ(FExpert->NormalBounds(), placed);
}

// Having no current grid does not by itself disable the table commands: at the start they are
// enabled. Only leaving a grid for another control disables them, as the focus tests below check.
TEST_F(ArchiveProgramTest, TheCommandsStartEnabledWithNoCurrentGrid)
{
    CreateShownWindows();
    EXPECT_EQ(FExpert->CurrentGrid(), nullptr);
    EXPECT_TRUE(FExpert->TBActionsTable->GetEnabled());
    for (TAction* action : {FExpert->ASelect, FExpert->AGReportXL, FExpert->AReportXl})
        EXPECT_TRUE(action->GetEnabled()) << action->GetName().toStdString();
}

// "Обновить данные" by its key wherever the operator is: on the frame, in a grid of each window,
// in an edit. A type another program stored since shows up at once.
TEST_F(ArchiveProgramTest, F5RefreshesTheDataWhereverTheFocusIs)
{
    CreateShownWindows();
    auto* typeEdit = static_cast<TWinControl*>(FTip->FindComponent(QStringLiteral("EMaker")));
    ASSERT_NE(typeEdit, nullptr);
    const struct {
        const char* Name;
        TWinControl* Focus;
    } places[] = {
        {"frame", FExpert},
        {"types grid", FTip->DBTip},
        {"type edit", typeEdit},
        {"points grid", FTest->DBTestPoint},
        {"runs grid", FArchiv->DBTest},
        {"query grid", FSQL->DBSQL},
    };
    // Gives each round's stored type a name of its own, from НОВЫЙ-1 to НОВЫЙ-6. The rows add up
    // over the rounds, which is why each round compares with its own earlier count and not with a
    // fixed number.
    int added = 0;
    for (const auto& p : places) {
        SCOPED_TRACE(p.Name);
        // A control can take the focus only in a shown window, so the owning form is shown first.
        // The cast passes over a place whose owner is not a form.
        if (auto* form = dynamic_cast<TCustomForm*>(p.Focus->GetOwner()))
            form->Show();
        p.Focus->SetFocus();
        // The row is stored by a separate Python process, past the program's own datasets, and an
        // empty answer means that it succeeded.
        ASSERT_EQ(archive::test_support::PythonChange(
                      FDir.path(), {QStringLiteral("INSERT INTO TTip (PTip, PInstrument) VALUES "
                                                   "('НОВЫЙ-%1', 1)")
                                        .arg(++added)}),
                  QString());
        // Counted after the row is stored but before the key is pressed. If the dataset had
        // noticed the new row by itself, it would be in this count already and the check for one
        // more would fail.
        const int before = DM->ADOTip->GetRecordCount();
        // The key goes to the focused control's own widget and not to the frame, so the round
        // shows that the shortcut works from that place.
        PressKey(p.Focus->Host(), Qt::Key_F5, QString());
        EXPECT_EQ(DM->ADOTip->GetRecordCount(), before + 1);
    }
}

// The current grid follows the focus. Moving from FArchiv's DBTest to DBPosition hands the role
// over, while moving from DBTip to an edit leaves no current grid and disables the table commands.
TEST_F(ArchiveProgramTest, TheFocusedGridIsTheCurrentGridAndLeavingItClearsIt)
{
    CreateShownWindows();
    TWinControl* typeEdit =
        static_cast<TWinControl*>(FTip->FindComponent(QStringLiteral("EMaker")));
    TWinControl* testEdit =
        static_cast<TWinControl*>(FTest->FindComponent(QStringLiteral("ENameTable")));
    ASSERT_TRUE(typeEdit && testEdit);
    const struct {
        TDBGridEh* Grid;
        TWinControl* Leave; // a control of the same window that takes the focus next
    } cases[] = {
        {FTip->DBTip, typeEdit},
        {FTest->DBTest, testEdit},
        {FTest->DBTestPoint, testEdit},
        {FArchiv->DBTest, FArchiv->DBPosition},
        {FArchiv->DBPosition, FArchiv->DBResult},
        {FArchiv->DBResult, FArchiv->DBTest},
        {FSQL->DBSQL, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Grid->GetName().toStdString());
        static_cast<TCustomForm*>(c.Grid->GetOwner())->Show();
        c.Grid->SetFocus();
        EXPECT_EQ(FExpert->CurrentGrid(), c.Grid);
        EXPECT_TRUE(FExpert->TBActionsTable->GetEnabled());
        // The query grid is listed with no control to go to, so its round ends once it has become
        // current.
        if (!c.Leave)
            continue;
        c.Leave->SetFocus();
        // Where the next control is itself a grid, its entering must win over the first grid's
        // leaving, whichever of the two is handled first.
        if (dynamic_cast<TDBGridEh*>(c.Leave))
            EXPECT_EQ(FExpert->CurrentGrid(), c.Leave);
        else {
            EXPECT_EQ(FExpert->CurrentGrid(), nullptr);
            EXPECT_FALSE(FExpert->TBActionsTable->GetEnabled());
        }
    }
}

// Here the focus goes from one parameter control to another and no grid is left at all, so it is
// the edit's own leaving that has to clear the current grid.
TEST_F(ArchiveProgramTest, LeavingAnEditOfTheParametersClearsTheCurrentGrid)
{
    CreateShownWindows();
    const struct {
        TArchiveChildForm* Window;
        TDBGridEh* Grid;
        const char* Edit;
        const char* Next;
    } cases[] = {
        {FTip, FTip->DBTip, "EMaker", "EClassT"},
        {FTest, FTest->DBTest, "DBSamochodT", "DBSamochodU"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Edit);
        c.Window->Show();
        auto* edit =
            static_cast<TWinControl*>(c.Window->FindComponent(QString::fromLatin1(c.Edit)));
        auto* next =
            static_cast<TWinControl*>(c.Window->FindComponent(QString::fromLatin1(c.Next)));
        // Both controls must be enabled, since a disabled one would not take the focus and the
        // leaving under test would not happen.
        ASSERT_TRUE(edit && next && edit->GetEnabled() && next->GetEnabled());
        edit->SetFocus();
        // Set by hand after the edit has the focus. Without this the current grid could be empty
        // already, and the checks below would pass even if leaving the edit did nothing.
        FExpert->SetCurrentGrid(c.Grid);
        next->SetFocus();
        EXPECT_EQ(FExpert->CurrentGrid(), nullptr);
        EXPECT_FALSE(FExpert->TBActionsTable->GetEnabled());
    }
}

// Switching windows by their captions or the window list moves no focus inside them: the
// window that comes forward makes its own grid current.
TEST_F(ArchiveProgramTest, ActivatingAnotherChildMakesItsActiveGridCurrent)
{
    CreateShownWindows();
    FTip->Show();
    FTip->DBTip->SetFocus();
    FArchiv->Show();
    FArchiv->DBPosition->SetFocus();
    // Makes sure that another window's grid is current first, so that the last check proves a
    // change.
    ASSERT_EQ(FExpert->CurrentGrid(), FArchiv->DBPosition);
    // No SetFocus follows on purpose: DBTip is still the control last focused in this window, and
    // coming forward alone must make it current.
    FTip->BringToFront();
    FTip->Show();
    // Lets the messages queued by the switch be handled before the result is read.
    Application->ProcessMessages();
    EXPECT_EQ(FExpert->ActiveMDIChild(), FTip);
    EXPECT_EQ(FExpert->CurrentGrid(), FTip->DBTip);
}

TEST_F(ArchiveProgramTest, ThePopupActsOnItsGridAndOffersPointCopiesOnlyOverThePoints)
{
    CreateShownWindows();
    FTest->Show();
    FTest->DBTest->SetFocus();
    TTBPopupMenu* popup = FExpert->TBPopupMenu1;
    // Opened over a grid of a window behind, it acts on that grid.
    popup->SetPopupComponent(FArchiv->DBResult);
    // The popup's handler is called directly, with no menu on the screen. It takes the grid from
    // the popup component, so that must be set first. The focus is still in FTest's DBTest, which
    // shows that the component decides and not the focus.
    FExpert->TBPopupMenu1Popup(popup);
    EXPECT_EQ(FExpert->CurrentGrid(), FArchiv->DBResult);
    EXPECT_TRUE(FExpert->TBActionsTable->GetEnabled());
    EXPECT_FALSE(FExpert->TBIPopupCopy->GetVisible());
    EXPECT_FALSE(FExpert->TBIPopupPaste->GetVisible());

    FTest->DBTestPoint->SetFocus();
    popup->SetPopupComponent(FTest->DBTestPoint);
    // Opens the copy buffer afresh. Over the points the paste item is shown even when nothing has
    // been copied, but its action stays disabled.
    DM->RxCopy->Close();
    DM->RxCopy->Open();
    FExpert->TBPopupMenu1Popup(popup);
    EXPECT_TRUE(FExpert->TBIPopupCopy->GetVisible());
    EXPECT_TRUE(FExpert->TBIPopupPaste->GetVisible());
    EXPECT_FALSE(FTest->APaste->GetEnabled());
    // One row in the buffer is enough to enable pasting. The handler is run again before the
    // action's state is read.
    DM->RxCopy->Append();
    DM->RxCopy->FieldByName(QStringLiteral("PPersentU"))->SetAsInteger(100);
    DM->RxCopy->Post();
    FExpert->TBPopupMenu1Popup(popup);
    EXPECT_TRUE(FTest->APaste->GetEnabled());
}

// The rows of a written file as python reads it: CSV rows, HTML table rows, sheet rows.
QString ReadTableRows(const QString& File, const QString& Kind)
{
    // Returns the row count as text, with Python's line end trimmed. HTML is counted by its
    // opening tr tags and a workbook by its first sheet. Any other kind is split at CR LF with
    // empty pieces dropped, so three lines that each end in CR LF give four pieces and a count of
    // 3.
    return RunPython(QStringLiteral(
                         "import sys, csv, html.parser\n"
                         "path, kind = sys.argv[1], sys.argv[2]\n"
                         "if kind == 'csv':\n"
                         "    rows = list(csv.reader(open(path, encoding='utf-8', newline=''), "
                         "delimiter=';'))\n"
                         "elif kind == 'htm':\n"
                         "    class P(html.parser.HTMLParser):\n"
                         "        rows = 0\n"
                         "        def handle_starttag(self, tag, attrs):\n"
                         "            if tag == 'tr': P.rows += 1\n"
                         "    p = P(); p.feed(open(path, encoding='utf-8').read())\n"
                         "    rows = range(p.rows)\n"
                         "elif kind == 'xls':\n"
                         "    import xlrd\n"
                         "    rows = range(xlrd.open_workbook(path).sheet_by_index(0).nrows)\n"
                         "else:\n"
                         "    rows = [l for l in open(path, 'rb').read().split(b'\\r\\n') if l]\n"
                         "print(len(rows))\n"),
                     {File, Kind})
        .trimmed();
}

TEST_F(ArchiveProgramTest, SaveAsKeepsTheFormatsNamesAndWritesTheSelectedRows)
{
    CreateShownWindows();
    FTip->Show();
    FTip->DBTip->SetFocus();
    TDialogScript dialogs;
    // Without a selection it says so and writes nothing.
    dialogs.Answer(mrOk);
    // The answer is queued before this call because the message box appears inside it, and the box
    // must find its answer waiting.
    FExpert->SaveCurrentGrid(FDir.filePath(QStringLiteral("empty.txt")), 1);
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_TRUE(dialogs.Calls()[0].Text.contains(QStringLiteral("Выделить все")));
    EXPECT_FALSE(QFile::exists(FDir.filePath(QStringLiteral("empty.txt"))));

    FExpert->ASelectAll->Execute();
    const int rows = DM->ADOTip->GetRecordCount();
    // Shows how the filter completes a name. Filter 5 turns "report" into "report.xls" but leaves
    // "reportxls" and "REPORT.XLS" alone, filter 3 accepts ".html" as well as its own ".htm", and
    // filter 2 makes "report.txt" into "report.txt.csv" without replacing the foreign extension.
    const struct {
        const char* Given;
        int Filter;
        const char* Written;
        const char* Kind;
    } cases[] = {
        {"report.xls", 5, "report.xls", "xls"},     {"report", 5, "report.xls", "xls"},
        {"reportxls", 5, "reportxls", "xls"},       {"REPORT.XLS", 5, "REPORT.XLS", "xls"},
        {"report.html", 3, "report.html", "htm"},   {"report", 3, "report.htm", "htm"},
        {"report", 2, "report.csv", "csv"},         {"report", 1, "report.txt", "txt"},
        {"report.txt", 2, "report.txt.csv", "csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Given);
        const QString written = FDir.filePath(QString::fromLatin1(c.Written));
        // Two cases write the same "report.xls", so the file of an earlier round is removed.
        // Otherwise the check that the file exists could pass on the old one.
        QFile::remove(written);
        FExpert->SaveCurrentGrid(FDir.filePath(QString::fromLatin1(c.Given)), c.Filter);
        ASSERT_TRUE(QFile::exists(written));
        // Every type, under a title row.
        EXPECT_EQ(ReadTableRows(written, QString::fromLatin1(c.Kind)), QString::number(rows + 1));
    }
    // Still the one message from the attempt without a selection: the nine saves showed no box.
    EXPECT_EQ(dialogs.Calls().size(), 1);
}

TEST_F(ArchiveProgramTest, PrintingPutsTheTitleOfTheGridsDataOnThePage)
{
    CreateShownWindows();
    // The query grid has rows to print only when its dataset is open, so a simple query is run
    // before the rounds.
    DM->ADOSQL->SetCommandText(QStringLiteral("select PTip from TTip"));
    DM->ADOSQL->Open();
    const struct {
        TDBGridEh* Grid;
        const char* Title; // empty: none
    } cases[] = {
        {FTip->DBTip, "Архив - Список счетчиков"},
        {FTest->DBTest, "Архив - Список тестов"},
        {FTest->DBTestPoint, "Архив - Параметры поверки"},
        {FArchiv->DBTest, "Архив - Список проведенных поверок"},
        {FArchiv->DBPosition, "Архив - Результаты проведения поверок"},
        {FArchiv->DBResult, "Архив - Результаты проведения поверок в точках"},
        {FSQL->DBSQL, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Grid->GetName().toStdString());
        // The owner's name is part of the file name because FTest and FArchiv each have a DBTest
        // grid, and their pages must not share a file.
        const QString pdf = FDir.filePath(c.Grid->GetOwner()->GetName() + c.Grid->GetName() +
                                          QStringLiteral(".pdf"));
        Printer()->SetOutputFileName(pdf);
        static_cast<TCustomForm*>(c.Grid->GetOwner())->Show();
        c.Grid->SetFocus();
        FExpert->APrint->Execute();
        const QString text = PdfPageText(pdf, 1);
        EXPECT_TRUE(text.contains(QStringLiteral("Страница. 1"))) << text.toStdString();
        // The installation before the grid, the day of printing after it.
        EXPECT_TRUE(text.contains(QStringLiteral("ЛТ5192М"))) << text.toStdString();
        EXPECT_TRUE(text.contains(DateToStr(Date()))) << text.toStdString();
        // The last occurrence of the date is taken, as the grid's own rows may hold the same date
        // further up the page.
        EXPECT_LT(text.indexOf(QStringLiteral("ЛТ5192М")), text.lastIndexOf(DateToStr(Date())));
        if (*c.Title)
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.Title))) << text.toStdString();
        else
            EXPECT_FALSE(text.contains(QStringLiteral("Архив - ")));
    }
    // The printer object is shared, so a file name left here would send a later test's printing
    // into this test's file.
    Printer()->SetOutputFileName(QString());
}

// The preview names the editors' tables after their windows; the archive's keep their printed
// titles, and the query results have none.
TEST_F(ArchiveProgramTest, ThePreviewShowsTheCurrentGridUnderItsScreenTitle)
{
    CreateShownWindows();
    DM->ADOSQL->SetCommandText(QStringLiteral("select PTip from TTip"));
    DM->ADOSQL->Open();
    EXPECT_TRUE(FExpert->APrintView->GetEnabled());
    const struct {
        TDBGridEh* Grid;
        const char* Title; // empty: none
    } cases[] = {
        {FTip->DBTip, "Типы счетчиков"},
        {FTest->DBTest, "Список тестов"},
        {FTest->DBTestPoint, "Тесты - Параметры поверки"},
        {FArchiv->DBResult, "Архив - Результаты проведения поверок в точках"},
        {FSQL->DBSQL, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Grid->GetName().toStdString());
        static_cast<TCustomForm*>(c.Grid->GetOwner())->Show();
        c.Grid->SetFocus();
        FExpert->APrintView->Execute();
        Application->ProcessMessages();
        // The print component is shared by all the grids, so each round checks that it was pointed
        // at the grid now focused.
        EXPECT_EQ(DM->PrintDBGridEh1->GetDBGridEh(), c.Grid);
        TStrings* title = DM->PrintDBGridEh1->GetTitle();
        if (*c.Title) {
            ASSERT_EQ(title->Count(), 1);
            EXPECT_EQ(title->Strings(0), QString::fromUtf8(c.Title));
        } else {
            // The query grid comes after four titled ones, so a count of zero also shows that the
            // title of the round before was cleared.
            EXPECT_EQ(title->Count(), 0);
        }
        EXPECT_GE(PrinterPreview()->RecordedPages(), 1);
        ASSERT_NE(PrinterPreview()->InputWindow(), nullptr);
        EXPECT_TRUE(PrinterPreview()->InputWindow()->Showing()) << "the preview window is up";
        // Hidden again so that the next round's check finds the window showing only if the command
        // brought it up anew.
        PrinterPreview()->InputWindow()->Hide();
    }
}

TEST_F(ArchiveProgramTest, TheProtocolDataComesFromTheSharedSettingsAndGoesBackOnEveryClose)
{
    // A new user sees the defaults.
    CreateShownWindows();
    EXPECT_FALSE(FExpert->CBAuto->GetChecked());
    for (const auto& [edit, value] :
         std::initializer_list<std::pair<TEdit*, const char*>>{{FExpert->ENumProt, "0"},
                                                               {FExpert->EPPover, ""},
                                                               {FExpert->EMakerPov, ""},
                                                               {FExpert->ENumUst, "0"},
                                                               {FExpert->ENumSv, "0"},
                                                               {FExpert->Eot, "0"},
                                                               {FExpert->EDo, "0"}})
        EXPECT_EQ(edit->GetText(), QString::fromUtf8(value)) << edit->GetName().toStdString();

    // What the bench program wrote meanwhile shows when the dialog does.
    TRegIniFile ini{QString()};
    // The values are given by position, the flag first and the protocol number second, so a change
    // in the order of the structure's fields must be followed here. The texts all differ, which
    // makes a mixed-up pair visible.
    const shared::TProtocolData bench{true,
                                      QStringLiteral("0041"),
                                      QStringLiteral("ЦСМ"),
                                      QStringLiteral("Иванов"),
                                      QStringLiteral("7"),
                                      QStringLiteral("12"),
                                      QStringLiteral("01.02.2026"),
                                      QStringLiteral("01.02.2027")};
    shared::WriteProtocolData(ini, bench);
    // The settings were written while the dialog held the defaults, so the show handler has to
    // read them again for the checks below to pass.
    FExpert->SFDataProtShow(FExpert->SFDataProt);
    EXPECT_TRUE(FExpert->CBAuto->GetChecked());
    EXPECT_EQ(FExpert->ENumProt->GetText(), QStringLiteral("0041"));
    EXPECT_EQ(FExpert->EDo->GetText(), QStringLiteral("01.02.2027"));

    // Closed by its close box, the dialog writes all the same.
    FExpert->EMakerPov->SetText(QStringLiteral("Петров"));
    FExpert->CBAuto->SetChecked(false);
    // The close handler takes the action by reference and may change it, so it needs a variable.
    TCloseAction action = caHide;
    FExpert->SFDataProtClose(FExpert->SFDataProt, action);
    // Starts from the bench's values and changes just the two edited ones. The other six fields
    // must come back from the dialog exactly as they were read.
    shared::TProtocolData expected = bench;
    expected.MakerPov = QStringLiteral("Петров");
    expected.AutoInc = false;
    EXPECT_EQ(shared::ReadProtocolData(ini), expected);
}

// The operator hears of it once; storing the values later is not tried.
TEST_F(ArchiveProgramTest, AnUnreadableSettingsFileLeavesTheDefaultsAndIsReportedOnce)
{
    // A folder under the settings file's name makes the path exist while it cannot be read as a
    // file.
    ASSERT_TRUE(QDir(FSettings.path()).mkdir(QStringLiteral("registry.ini")));
    std::vector<QString> errors;
    // Collects error messages instead of showing them. The hook refers to the local list, so the
    // previous hook must be back in place before this test returns.
    TShowErrorHook previous = TApplication::SetShowErrorHook(
        [&](const QString& message, const QString&) { errors.push_back(message); });
    CreateShownWindows();
    EXPECT_EQ(FExpert->ENumProt->GetText(), QStringLiteral("0"));
    EXPECT_EQ(FExpert->EPPover->GetText(), QString());
    TCloseAction action = caHide;
    EXPECT_NO_THROW(FExpert->SFDataProtClose(FExpert->SFDataProt, action));
    TApplication::SetShowErrorHook(std::move(previous));
    // One message for both the reading at the start and the closing of the dialog, which therefore
    // raised no second report.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Не удалось прочитать файл настроек")))
        << errors[0].toStdString();
    // The folder is still there, so closing the dialog did not put a file in its place.
    EXPECT_TRUE(QFileInfo(FSettings.filePath(QStringLiteral("registry.ini"))).isDir());
}

TEST_F(ArchiveProgramTest, TheProtocolNumberKeepsDigitsOnly)
{
    CreateShownWindows();
    // Backspace arrives as a character too and must pass, or the operator could not correct a
    // number. The Arabic-Indic three is a digit to Unicode but is refused, so a general test such
    // as QChar::isDigit would not do here.
    for (const auto& [typed, kept] :
         std::initializer_list<std::pair<char16_t, bool>>{{u'5', true},
                                                          {u'0', true},
                                                          {u'\b', true},
                                                          {u'a', false},
                                                          {u'-', false},
                                                          {u'٣', false},
                                                          {u' ', false}}) {
        // The handler refuses a key by setting it to null, so each round needs a fresh variable
        // that it can change.
        QChar key(typed);
        FExpert->ENumProtKeyPress(FExpert->ENumProt, key);
        EXPECT_EQ(!key.isNull(), kept) << int(typed);
    }
    // Pasted text keeps its digits.
    FExpert->ENumProt->SetText(QString());
    FExpert->ENumProt->Handle(); // as the dialog shows it
    Clipboard()->SetAsText(QStringLiteral("12a-3 4"));
    FExpert->ENumProt->PasteFromClipboard();
    EXPECT_EQ(FExpert->ENumProt->GetText(), QStringLiteral("1234"));
}

QString ShownHelpPage()
{
    // Gives the page's file name without its folder. The result is empty when there is no viewer
    // window or it is hidden, so a closed viewer is not mistaken for one still showing its last
    // page.
    QTextBrowser* window = HelpViewer()->Window();
    return window && window->isVisible() ? window->source().fileName() : QString();
}

TEST_F(ArchiveProgramTest, HelpShowsTheContentsAndF1ThePageOfEachWindow)
{
    CreateShownWindows();
    FExpert->AHelp->Execute();
    EXPECT_EQ(ShownHelpPage(), QStringLiteral("index.html"));
    const struct {
        TWinControl* Control;
        const char* Page;
    } cases[] = {
        {FTip->DBTip, "4.html"},
        {FTest->DBTestPoint, "5.html"},
        {FArchiv->DBResult, "6.html"},
        {FSQL->DBSQL, "7.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Page);
        static_cast<TCustomForm*>(c.Control->GetOwner())->Show();
        c.Control->SetFocus();
        // Posting only queues the key press, so the page is read after the messages have been
        // processed.
        PostMessage(c.Control->Handle(), WM_KEYDOWN, VK_F1, 0);
        Application->ProcessMessages();
        EXPECT_EQ(ShownHelpPage(), QString::fromLatin1(c.Page));
    }
    // Only the number of this window's help page is checked, and the page itself is not opened.
    EXPECT_EQ(FSQLShape->GetHelpContext(), 9);
    // Closes the viewer, which would otherwise stay open after the test.
    HelpViewer()->HelpCommand(HELP_QUIT, 0);
}

TEST_F(ArchiveProgramTest, WithoutTheHelpFolderTheViewerSaysSo)
{
    CreateShownWindows();
    // The entry has to be a link or a file for this to work, as QFile::remove does not delete a
    // folder.
    QFile::remove(FDir.filePath(QStringLiteral("help/ЛТ5192М")));
    EXPECT_THROW(FExpert->AHelp->Execute(), Exception);
}

// Starts the archive program in Folder with no screen, its runtime folder and settings under the
// folders given.
void StartArchiveProcess(QProcess& Program, const QString& Folder, const QString& Runtime,
                         const QString& Config)
{
    // Starts from the test's own environment, so that the program still finds its libraries, and
    // replaces just the three variables below. Copies given the same runtime folder look for the
    // same lock file.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", Runtime);
    environment.insert("XDG_CONFIG_HOME", Config);
    Program.setProcessEnvironment(environment);
    Program.setWorkingDirectory(Folder);
    // Returns without waiting for the program, so the caller has to wait for the start or the end
    // itself.
    Program.start(QStringLiteral(BASE_LT5192M_PROGRAM), {});
}

TEST_F(ArchiveProgramTest, ASecondCopyIsRefusedAndTheFirstGoesOn)
{
    // Both folders are declared before the processes and so are destroyed after them, which keeps
    // the folders in place for as long as a copy may be running.
    QTemporaryDir runtime;
    QTemporaryDir config;
    ASSERT_TRUE(runtime.isValid() && config.isValid());
    QProcess first;
    StartArchiveProcess(first, FDir.path(), runtime.path(), config.path());
    ASSERT_TRUE(first.waitForStarted());
    // The first copy holds the lock once its lock file is there.
    const QString lockFile = runtime.filePath(QStringLiteral("База данных ЛТ5192М.lock"));
    // A started process has not necessarily taken the lock yet, and a second copy launched too
    // early could get it first. The file is looked for every 100 ms, for at most 30 seconds.
    const QDeadlineTimer started(30000);
    while (!QFile::exists(lockFile) && !started.hasExpired())
        QThread::msleep(100);
    ASSERT_TRUE(QFile::exists(lockFile)) << first.readAllStandardError().toStdString();
    QProcess second;
    StartArchiveProcess(second, FDir.path(), runtime.path(), config.path());
    ASSERT_TRUE(second.waitForFinished(30000));
    // With no screen for the box, the message goes to the error output.
    EXPECT_TRUE(
        second.readAllStandardError().contains("Запуск второй копии программы недопустим."));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(first.state(), QProcess::Running);
    // Asks the first copy to end instead of killing it. The exit code of 0 checked below shows
    // that it closed in the normal way.
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
}

TEST_F(ArchiveProgramTest, AnOpeningFailureShowsWhyAndMakesNoWindow)
{
    // The name is used as it is, so it is looked up in the current folder, where the program run
    // below expects the database as well.
    QFile::remove(QString::fromLatin1(dbtool::DatabaseFileName));
    TDialogScript dialogs;
    dialogs.Answer(mrOk);
    // Keeps this run's lock in the test's own settings folder, so a copy of the program already
    // running on the machine does not get in the way.
    TSingleInstance::SetDirectoryForTests(FSettings.path());
    EXPECT_EQ(RunArchiveProgram(), 1);
    // Reset before the first ASSERT, because a failing ASSERT leaves the test at once and the
    // folder would stay set for later tests.
    TSingleInstance::SetDirectoryForTests(QString());
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_TRUE(dialogs.Calls()[0].Text.startsWith(QStringLiteral("You have lost data due to ")));
    EXPECT_EQ(FExpert, nullptr);
    EXPECT_EQ(FTip, nullptr);
    EXPECT_EQ(DM, nullptr);
    // Forms may still be registered with the screen after the failure, but none of them may be
    // visible.
    for (int i = 0; i < Screen->FormCount(); ++i)
        EXPECT_FALSE(Screen->Forms(i)->GetVisible()) << Screen->Forms(i)->GetName().toStdString();
}

} // namespace
