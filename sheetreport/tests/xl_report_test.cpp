// The report run on the fake application: progress, failures and their dialog, the template path,
// macros, and the component's properties.
#include "report_fixture.h"

#include "platform/forms/form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

using TProgress = QList<std::pair<int, int>>;

// Builds the positions 1 to LastPosition against one Max, followed by the closing (0, 0). For Max
// 15 and LastPosition 14 that is (1, 15) to (14, 15) and then (0, 0), 15 entries in total.
TProgress ExpectedProgress(int Max, int LastPosition)
{
    TProgress expected;
    for (int position = 1; position <= LastPosition; ++position)
        expected.append({position, Max});
    expected.append({0, 0});
    return expected;
}

} // namespace

// Progress grows until a test clears it, so a test that makes several reports has to empty it
// before each one.
class XlReportRun : public ReportFixture {
public:
    TProgress Progress;

    // The handler belongs to the current Report object. A test that replaces Report has to call
    // this again, or nothing more is recorded.
    void RecordProgress()
    {
        Report->FOnProgress = [this](TxlReportG2*, int Position, int Max) {
            Progress.append({Position, Max});
        };
    }
};

// 10245 is 8192 + 2048 + 4 + 1, so four bits of the mask are set by default.
TEST_F(XlReportRun, DefaultOptionsAreStoredAs10245)
{
    EXPECT_EQ(g2DefaultReportOptions.Mask(), 10245u);
    EXPECT_EQ(Report->GetOptions(), g2DefaultReportOptions);
    EXPECT_EQ(Report->GetDataExportMode(), demDDE);
}

// Max is 15 with no sources and 35 with two. The last position reported is one less than Max, 14
// or 34, and the end is signalled by (0, 0) instead of by reaching Max.
TEST_F(XlReportRun, ProgressCountsTenStepsPerSourceAndEndsWithZero)
{
    for (int sources : {0, 2}) {
        SCOPED_TRACE(sources);
        Report->GetDataSources()->Clear();
        for (int i = 0; i < sources; ++i)
            Report->GetDataSources()->Add();
        Progress.clear();
        RecordProgress();
        ASSERT_TRUE(Report->MakeReport(false));
        const int max = 10 * sources + 15;
        EXPECT_EQ(Progress, ExpectedProgress(max, max - 1));
        EXPECT_EQ(Report->RunMode(), rmIdle);
    }
}

// One source makes Max 10 * 1 + 15 = 25, but being disabled it adds no positions. They stop at 14,
// as in a report without sources, and (0, 0) follows directly.
TEST_F(XlReportRun, DisabledSourceStillCountsItsStepsInMaxButNotInPosition)
{
    Report->GetDataSources()->Add()->SetEnabled(false);
    RecordProgress();
    ASSERT_TRUE(Report->MakeReport(false));
    EXPECT_EQ(Progress, ExpectedProgress(25, 14));
}

TEST_F(XlReportRun, BuildAddsHiddenTempSheetAndLeavesWorkbookOpen)
{
    ASSERT_TRUE(Report->MakeReport(false));
    IWorkbookPtr book = LastWorkbook();
    EXPECT_EQ(book->Name(), QStringLiteral("Report1"));
    IWorksheetPtr temp = book->Worksheets()->Item(QStringLiteral("G2TempSheet"));
    EXPECT_EQ(temp->Visible(), svHidden);
    // The template's own sheet plus the hidden one.
    EXPECT_EQ(book->Worksheets()->Count(), 2);
    // Finished: the application is usable again.
    EXPECT_TRUE(Fake.Application()->Interactive());
    EXPECT_TRUE(Fake.Application()->ScreenUpdating());
    EXPECT_TRUE(Fake.Application()->Visible());
}

// The numbers in the expected list are the Stage values: 2 for the macro before the build and 3
// for the one after. The closing macro runs before OnAfterBuild, so that handler sees the macro's
// results.
TEST_F(XlReportRun, EventsFireInBuildOrder)
{
    QStringList order;
    Report->FOnBeforeBuild = [&](TxlReportG2*) { order << QStringLiteral("before"); };
    Report->FOnAfterBuild = [&](TxlReportG2*) { order << QStringLiteral("after"); };
    Report->SetMacroBefore(QStringLiteral("First"));
    Report->SetMacroAfter(QStringLiteral("Last"));
    Report->FOnMacro = [&](TxlReportG2*, Tg2DataSource*, Tg2Stage Stage, const QString& Name,
                           Tg2MacroArgs&) {
        order << QStringLiteral("%1 %2").arg(Name).arg(Stage);
    };
    // The fake has to know both macros, since an unknown one ends the run with a "run-time error"
    // message, as the "macro missing" case below shows.
    Fake.AddMacro(QStringLiteral("First"), [](const QList<Variant>&) { return Variant(); });
    Fake.AddMacro(QStringLiteral("Last"), [](const QList<Variant>&) { return Variant(); });
    Tg2DataSource* source = Report->GetDataSources()->Add();
    // The source has neither a data set nor a range, yet both of its transfer events still fire.
    source->FOnBeforeDataTransfer = [&](Tg2DataSource*) { order << QStringLiteral("transfer"); };
    source->FOnAfterDataTransfer = [&](Tg2DataSource*) { order << QStringLiteral("transferred"); };
    ASSERT_TRUE(Report->MakeReport(false));
    EXPECT_EQ(order,
              QStringList({"before", "First 2", "transfer", "transferred", "Last 3", "after"}));
}

// Arrange breaks one thing in a report that would otherwise succeed. In Message, "<folder>" stands
// for the test's temporary folder, which is known just at run time.
struct TFailureCase {
    const char* Name;
    std::function<void(XlReportRun&)> Arrange;
    QString Message;
    // The failure came once the report was built: it stays open for the user.
    bool Built = false;
};

// Every pass rebuilds the application and the component, so one case's damage does not reach the
// next. Without an OnError handler, a failure ends in a dialog with a single Cancel button and a
// false result.
TEST_F(XlReportRun, FailedRunShowsOneCancelDialogAndReportsNotBuilt)
{
    const QList<TFailureCase> cases{
        {"empty template", [](XlReportRun& t) { t.Report->SetXLSTemplate(QString()); },
         QStringLiteral("The XLSTemplate property is empty.")},
        {"missing template",
         [](XlReportRun& t) {
             t.Report->SetXLSTemplate(t.Folder.filePath(QStringLiteral("Nope.xls")));
         },
         QStringLiteral("Template '<folder>/Nope.xls' not found.")},
        {"template open",
         [](XlReportRun& t) {
             // The same file name from another folder counts as open.
             const QString other = t.Folder.filePath(QStringLiteral("sub"));
             // The copy differs from the template in letter case as well as in folder, so the
             // check for an open template has to ignore both.
             QDir().mkpath(other);
             t.AddTemplate(other + QStringLiteral("/REPORT.XLS")).AddSheet("S");
             // The workbook must be open in the application the report itself will use, so it is
             // opened through the one that Obtain gives for this report.
             TxlEventsSink::Obtain(t.Report)->Application()->Workbooks()->Open(
                 other + QStringLiteral("/REPORT.XLS"));
         },
         QStringLiteral("Template 'Report.xls' is already open.")},
        {"active sheet missing",
         [](XlReportRun& t) { t.Report->SetActiveSheet(QStringLiteral("Nope")); },
         QStringLiteral("Worksheet 'Nope' not found."), true},
        {"macro missing",
         [](XlReportRun& t) { t.Report->SetMacroAfter(QStringLiteral("Missing")); },
         QStringLiteral("Macro 'Missing' run-time error.")},
        {"no application",
         [](XlReportRun&) {
             // This factory stays in place until the next pass restores the fake's. Its own text,
             // "soffice not found", is not part of the message the user gets.
             SetSpreadsheetFactory([]() -> ISpreadsheetApplicationPtr {
                 throw ESpreadsheetError(QStringLiteral("soffice not found"));
             });
         },
         QStringLiteral("Can't create Excel.Application.")},
        {"range missing",
         [](XlReportRun& t) {
             t.Report->GetDataSources()->Add()->SetRange(QStringLiteral("RangeTable"));
         },
         QStringLiteral("Range 'RangeTable' not found.")},
    };
    for (const TFailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The sink is released before the factory is set, so that the new report asks the factory
        // for an application. The "no application" case depends on the factory being asked.
        TxlEventsSink::Release();
        SetSpreadsheetFactory(Fake.Factory());
        Report->Free();
        Report = new TxlReportG2(nullptr);
        Report->SetXLSTemplate(TemplatePath);
        // Arrange comes after the template is set because the first two cases replace that very
        // property.
        c.Arrange(*this);
        // The component is new, so the progress handler has to be installed again.
        Progress.clear();
        RecordProgress();
        // A separate script for each case makes the count of one dialog refer to this run alone.
        TDialogScript dialogs;
        dialogs.Answer(mrCancel);
        EXPECT_FALSE(Report->MakeReport(false));
        ASSERT_EQ(dialogs.Calls().size(), 1);
        EXPECT_EQ(dialogs.Calls()[0].Text, QString(c.Message).replace("<folder>", Folder.path()));
        EXPECT_EQ(dialogs.Calls()[0].Icon, TDialogIcon::Error);
        EXPECT_EQ(dialogs.Calls()[0].Buttons, QList<TModalResult>{mrCancel});
        // No final (0, 0) after a failure, and the component is idle again.
        ASSERT_FALSE(Progress.isEmpty());
        // At least one step is reported before even the earliest failure, the empty template
        // property.
        EXPECT_NE(Progress.last(), std::make_pair(0, 0));
        EXPECT_EQ(Report->RunMode(), rmIdle);
        EXPECT_EQ(Report->Application(), nullptr);
        // An application still running has its screen updated again, and holds a report only
        // when it was built whole.
        if (const ISpreadsheetApplicationPtr app = Fake.Application()) {
            EXPECT_TRUE(app->ScreenUpdating());
            int reports = 0;
            for (int i = 1; i <= app->Workbooks()->Count(); ++i)
                reports += app->Workbooks()->Item(i)->Name() == QStringLiteral("Report1");
            // A failing closing macro still counts as a failed build, and its workbook is
            // discarded. The active sheet is looked up once the build is complete, so that failure
            // leaves Report1 open.
            EXPECT_EQ(reports, c.Built ? 1 : 0);
        }
    }
}

// The names cover one cell, two rows by one column, and one row by two columns. "Square",
// R2C2:R3C3, is two by two and so the smallest range accepted.
TEST_F(XlReportRun, RangeOfFewerThanTwoRowsOrColumnsIsRefused)
{
    TFakeWorkbookData& book = AddTemplate(TemplatePath);
    book.AddSheet(QStringLiteral("Sheet1"));
    book.AddName(QStringLiteral("One"), QStringLiteral("=Sheet1!R2C2"));
    book.AddName(QStringLiteral("Column"), QStringLiteral("=Sheet1!R2C2:R3C2"));
    book.AddName(QStringLiteral("Row"), QStringLiteral("=Sheet1!R2C2:R2C3"));
    book.AddName(QStringLiteral("Square"), QStringLiteral("=Sheet1!R2C2:R3C3"));
    Tg2DataSource* source = Report->GetDataSources()->Add();
    source->SetRange(QStringLiteral("Square"));
    // Success with the square range first shows that the later refusals come from the shape of the
    // range and not from the setup.
    EXPECT_TRUE(Report->MakeReport(false));
    for (const char* name : {"One", "Column", "Row"}) {
        SCOPED_TRACE(name);
        source->SetRange(QString::fromLatin1(name));
        TDialogScript dialogs;
        dialogs.Answer(mrCancel);
        EXPECT_FALSE(Report->MakeReport(false));
        // value(0) returns an empty entry when no dialog was shown, so the comparison fails
        // instead of reading past the end of the list.
        EXPECT_EQ(dialogs.Calls().value(0).Text,
                  QStringLiteral("Incorrect format of '%1' range.").arg(QString::fromLatin1(name)));
    }
}

// The handler receives the default decision: do not raise, do show. The first handler leaves it
// alone and rewrites the text, which then appears in the dialog. The second reverses both flags,
// so MakeReport throws and the dialog count stays at 1.
TEST_F(XlReportRun, OnErrorDecidesRaiseAndMessage)
{
    Report->SetXLSTemplate(QString());
    Report->FOnError = [](TxlReportG2*, Exception& E, bool& IsRaised, bool& ShowMessage) {
        EXPECT_FALSE(IsRaised);
        EXPECT_TRUE(ShowMessage);
        E.SetMessage(QStringLiteral("Протокол не создан: ") + E.Message());
    };
    Dialogs.Answer(mrCancel);
    EXPECT_FALSE(Report->MakeReport(false));
    EXPECT_EQ(Dialogs.Calls().value(0).Text,
              QStringLiteral("Протокол не создан: The XLSTemplate property is empty."));

    Report->FOnError = [](TxlReportG2*, Exception&, bool& IsRaised, bool& ShowMessage) {
        IsRaised = true;
        ShowMessage = false;
    };
    try {
        Report->MakeReport(false);
        ADD_FAILURE() << "not raised";
    } catch (const Eg2ReportError& E) {
        EXPECT_EQ(E.Id(), sg2XLSTemplateEmpty);
    }
    EXPECT_EQ(Dialogs.Calls().size(), 1);
    // The component returns to idle even when the exception leaves MakeReport.
    EXPECT_EQ(Report->RunMode(), rmIdle);
}

// The argument "X" appears where a text has a place for it and is ignored elsewhere. 59388 has an
// empty text, which the table expects as well.
TEST(XlReportErrors, EveryIdHasItsText)
{
    const QList<std::pair<int, QString>> table{
        {59381, "The XLSTemplate property is empty."},
        {59382, "Pivot Table limits exceded. See Excel help for details."},
        {59383, "Can't create report in the OLEContainer."},
        {59384, "Incorrect format of 'X' range."},
        {59385, "Template 'X' not found."},
        {59386, "Excel DDE Server not available."},
        {59387, "Template 'X' is already open."},
        {59388, ""},
        {59389, "Default printer not found."},
        {59390, "DataSet 'X' not open."},
        {59391, "Error while saving temporary workbook."},
        {59392, "Can't process worksheet option."},
        {59393, "Can't process report option."},
        {59394, "Macro 'X' run-time error."},
        {59395, "Range 'X' not found."},
        {59396, "Worksheet 'X' not found."},
        {59397, "Workbook 'X' not found."},
        {59398, "Can't create Excel.Application."},
    };
    for (const auto& [id, text] : table) {
        const Eg2ReportError error(id, QStringLiteral("X"));
        EXPECT_EQ(error.Message(), text) << id;
        EXPECT_EQ(error.Id(), id);
    }
}

// A bare file name is looked up beside the program, a relative path with a folder in it starts
// from the current directory, and an absolute path is kept. Both sides are cleaned before
// comparing, so different spellings of ".." do not matter.
TEST_F(XlReportRun, TemplatePathRules)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    const QList<std::pair<QString, QString>> table{
        {"Report.xls", program + "/Report.xls"},
        {"sub/Report.xls", QDir::current().absoluteFilePath("sub/Report.xls")},
        {"../Report.xls", QDir::current().absoluteFilePath("../Report.xls")},
        {"/srv/t/Report.xls", "/srv/t/Report.xls"},
    };
    for (const auto& [given, expected] : table) {
        Report->SetXLSTemplate(given);
        EXPECT_EQ(QDir::cleanPath(Report->GetTemplateFileName()), QDir::cleanPath(expected))
            << given.toStdString();
    }
}

// A report's macro fires the report's event with a null source, and a source's macro fires that
// source's event instead. The handler fills in the arguments before the macro runs, so what it
// sets is what the macro receives.
TEST_F(XlReportRun, MacrosFireTheOwnersEventWithThirtyArguments)
{
    QList<Variant> received;
    Fake.AddMacro(QStringLiteral("Fill"), [&](const QList<Variant>& args) {
        received = args;
        return Variant();
    });
    QStringList events;
    Report->FOnMacro = [&](TxlReportG2*, Tg2DataSource* Source, Tg2Stage Stage, const QString&,
                           Tg2MacroArgs& Args) {
        events << QStringLiteral("report %1 %2").arg(Stage).arg(Source != nullptr);
        // Index 29 is the last of the thirty arguments, and they start out omitted.
        EXPECT_TRUE(IsOmittedArgument(Args[29]));
        Args[0] = Variant(7);
    };
    Tg2DataSource* source = Report->GetDataSources()->Add();
    source->FOnMacro = [&](TxlReportG2*, Tg2DataSource* Source, Tg2Stage Stage, const QString&,
                           Tg2MacroArgs& Args) {
        events << QStringLiteral("source %1 %2").arg(Stage).arg(Source != nullptr);
        Args[1] = Variant(QStringLiteral("b"));
    };

    // Blank names run nothing and fire nothing.
    Report->SetMacroBefore(QStringLiteral("  "));
    source->SetMacroAfter(QString());
    ASSERT_TRUE(Report->MakeReport(false));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(Fake.CallCount(QStringLiteral("Application.Run")), 0);

    Report->SetMacroBefore(QStringLiteral("Fill"));
    ASSERT_TRUE(Report->MakeReport(false));
    EXPECT_EQ(events, QStringList{"report 2 0"});
    // The omitted arguments after the last one set are dropped, so one value arrives instead of
    // thirty.
    EXPECT_EQ(received, QList<Variant>{Variant(7)});

    events.clear();
    Report->SetMacroBefore(QString());
    source->SetMacroAfter(QStringLiteral("Fill"));
    ASSERT_TRUE(Report->MakeReport(false));
    EXPECT_EQ(events, QStringList{"source 3 1"});
    // Here the first argument was left unset but the second was not. The gap is passed as an
    // omitted argument to keep "b" in second place, and the 7 from the previous run is not carried
    // over.
    EXPECT_EQ(received, QList<Variant>({OmittedArgument(), Variant(QStringLiteral("b"))}));
}

TEST_F(XlReportRun, SourceOfDataSetIsNamedAfterIt)
{
    Tg2DataSource* source = Report->GetDataSources()->Add();
    EXPECT_EQ(source->DisplayName(), QStringLiteral("NoDataSet0"));
    EXPECT_EQ(Report->GetDataSources()->Add()->DisplayName(), QStringLiteral("NoDataSet1"));
}

// SetOptions compares the new set with the old one and passes on just the changes in automatic
// opening and closing. Here {rgoRowsFit, rgoAutoOpen} loses rgoAutoOpen and gains rgoAutoClose,
// while rgoRowsFit is untouched.
TEST_F(XlReportRun, OptionsMirrorAutoOpenAndAutoCloseIntoSources)
{
    Tg2DataSource* first = Report->GetDataSources()->Add();
    first->SetOptions({rgoRowsFit, rgoAutoOpen});
    Tg2ReportOptionsSet options = Report->GetOptions();
    options.Exclude(roAutoOpen);
    options.Include(roAutoClose);
    Report->SetOptions(options);
    EXPECT_EQ(first->GetOptions(), Tg2RangeOptionsSet({rgoRowsFit, rgoAutoClose}));
    // A source added later keeps its own options.
    EXPECT_EQ(Report->GetDataSources()->Add()->GetOptions(), Tg2RangeOptionsSet{rgoAutoOpen});
    // Other options leave the sources alone.
    first->SetOptions({});
    options.Include(roUseTemp);
    Report->SetOptions(options);
    EXPECT_TRUE(first->GetOptions().IsEmpty());
    options.Include(roAutoOpen);
    Report->SetOptions(options);
    // roAutoClose is still on in the report but did not change in this call, so the source gains
    // rgoAutoOpen alone.
    EXPECT_EQ(first->GetOptions(), Tg2RangeOptionsSet{rgoAutoOpen});
}

// The caller's list is a local variable, so the report has to keep a copy and not the pointer. The
// Cyrillic word checks that upper-casing is not limited to Latin letters.
TEST_F(XlReportRun, ExtendedOptionListsAreUpperCased)
{
    TStringList words;
    words.SetText(QStringLiteral("total\nпечать\n"));
    // Each list keeps its own upper-cased copy.
    const auto expectUpperCopy = [&](TStrings* Stored) {
        EXPECT_EQ(Stored->Text(), QStringLiteral("TOTAL\nПЕЧАТЬ\n"));
        EXPECT_NE(Stored, &words);
    };
    Report->SetExtReportOptions(&words);
    expectUpperCopy(Report->GetExtReportOptions());
    Report->SetExtSheetOptions(&words);
    expectUpperCopy(Report->GetExtSheetOptions());
    Report->SetExtRangeOptions(&words);
    expectUpperCopy(Report->GetExtRangeOptions());
    Report->SetExtColumnOptions(&words);
    expectUpperCopy(Report->GetExtColumnOptions());
}

// Copies the properties, the tag and the OnProgress handler. Sources are appended behind those the
// target already has, so "Kept" stays at index 0 and the copied source lands at index 1.
TEST_F(XlReportRun, AssignToCopiesPropertiesAndAppendsSources)
{
    Report->SetActiveSheet(QStringLiteral("Итог"));
    Report->SetMacroBefore(QStringLiteral("B"));
    Report->SetMacroAfter(QStringLiteral("A"));
    Report->SetOptions({roAutoSave});
    Report->SetDataExportMode(demCSV);
    Report->SetTag(5);
    int progress = 0;
    Report->FOnProgress = [&](TxlReportG2*, int, int) { ++progress; };
    Report->FOnError = [](TxlReportG2*, Exception&, bool&, bool&) {};
    Tg2DataSource* source = Report->GetDataSources()->Add();
    source->SetAlias(QStringLiteral("RxMD"));
    source->SetRange(QStringLiteral("RangeTable"));
    source->SetEnabled(false);
    source->SetTag(3);

    auto* copy = new TxlReportG2(nullptr);
    copy->GetDataSources()->Add()->SetAlias(QStringLiteral("Kept"));
    copy->Assign(Report);
    EXPECT_EQ(copy->GetActiveSheet(), QStringLiteral("Итог"));
    EXPECT_EQ(copy->GetXLSTemplate(), TemplatePath);
    EXPECT_EQ(copy->GetMacroBefore(), QStringLiteral("B"));
    EXPECT_EQ(copy->GetMacroAfter(), QStringLiteral("A"));
    EXPECT_EQ(copy->GetOptions(), Tg2ReportOptionsSet{roAutoSave});
    EXPECT_EQ(copy->GetDataExportMode(), demCSV);
    EXPECT_EQ(copy->GetTag(), 5);
    ASSERT_TRUE(copy->FOnProgress);
    // Calling the copied handler raises the counter captured by the original, which proves that it
    // is the same handler.
    copy->FOnProgress(copy, 1, 1);
    EXPECT_EQ(progress, 1);
    // OnError was set on the original, yet the copy has none.
    EXPECT_FALSE(copy->FOnError);
    ASSERT_EQ(copy->GetDataSources()->Count(), 2);
    Tg2DataSource* copied = copy->GetDataSources()->Items(1);
    EXPECT_EQ(copied->GetAlias(), QStringLiteral("RxMD"));
    EXPECT_EQ(copied->GetRange(), QStringLiteral("RangeTable"));
    EXPECT_FALSE(copied->GetEnabled());
    EXPECT_EQ(copied->GetTag(), 3);
    // The copy was created without an owner, so it has to be freed here.
    copy->Free();

    TComponent other(nullptr);
    // A plain component does not know how to take over a report's properties, and the assignment
    // throws.
    EXPECT_THROW(other.Assign(Report), EConvertError);
}

// The preview count adds up over the three runs and has to stay at 1. The second run does not ask
// for a preview, and the third asks while roHideExcel suppresses it.
TEST_F(XlReportRun, FinishActivatesTheNamedSheetAndPreviewsWhenAsked)
{
    TFakeWorkbookData& book = AddTemplate(TemplatePath);
    book.AddSheet(QStringLiteral("Sheet1"));
    book.AddSheet(QStringLiteral("Итог"));
    Report->SetActiveSheet(QStringLiteral("Итог"));
    ASSERT_TRUE(Report->MakeReport(true));
    EXPECT_EQ(LastWorkbook()->ActiveSheet()->Name(), QStringLiteral("Итог"));
    EXPECT_EQ(Fake.CallCount(QStringLiteral("Workbook.PrintPreview")), 1);

    ASSERT_TRUE(Report->MakeReport(false));
    EXPECT_EQ(Fake.CallCount(QStringLiteral("Workbook.PrintPreview")), 1);
    Report->SetOptions(Report->GetOptions() | Tg2ReportOptionsSet{roHideExcel});
    ASSERT_TRUE(Report->MakeReport(true));
    EXPECT_EQ(Fake.CallCount(QStringLiteral("Workbook.PrintPreview")), 1);
}

// The flags are read inside OnBeforeBuild, when the application has already been made quiet.
// DisplayAlerts follows roDisplayAlerts, while interaction and screen updating are off in both
// passes.
TEST_F(XlReportRun, ApplicationIsQuietWhileBuilding)
{
    for (bool alerts : {true, false}) {
        SCOPED_TRACE(alerts);
        Tg2ReportOptionsSet options = Report->GetOptions();
        if (alerts)
            options.Include(roDisplayAlerts);
        else
            options.Exclude(roDisplayAlerts);
        Report->SetOptions(options);
        QList<bool> during;
        Report->FOnBeforeBuild = [&](TxlReportG2* Built) {
            const ISpreadsheetApplicationPtr& app = Built->Application();
            during = {app->DisplayAlerts(), app->Interactive(), app->ScreenUpdating()};
        };
        ASSERT_TRUE(Report->MakeReport(false));
        EXPECT_EQ(during, QList<bool>({alerts, false, false}));
        // Shown again when finished.
        EXPECT_TRUE(Fake.Application()->Interactive());
        // Alerts are switched back on after the run even when the option had kept them off.
        EXPECT_TRUE(Fake.Application()->DisplayAlerts());
    }
}

// The component belongs to the local owner, so the test does not free it. The handlers add 1 and
// 10 and are called directly, without making a report; the sum of 11 shows that both arrived in
// the component.
TEST_F(XlReportRun, CreateWithSetsItsArguments)
{
    TComponent owner(nullptr);
    int built = 0;
    TxlReportG2* made = TxlReportG2::CreateWith(
        &owner, QStringLiteral("GReport.xls"), QStringLiteral("Лист1"), QStringLiteral("B"),
        QStringLiteral("A"), {roAutoSave}, Folder.path() + u'/', [&](TxlReportG2*) { built += 1; },
        [&](TxlReportG2*) { built += 10; });
    EXPECT_EQ(made->GetOwner(), &owner);
    EXPECT_EQ(made->GetXLSTemplate(), QStringLiteral("GReport.xls"));
    EXPECT_EQ(made->GetActiveSheet(), QStringLiteral("Лист1"));
    EXPECT_EQ(made->GetMacroBefore(), QStringLiteral("B"));
    EXPECT_EQ(made->GetMacroAfter(), QStringLiteral("A"));
    EXPECT_EQ(made->GetOptions(), Tg2ReportOptionsSet{roAutoSave});
    EXPECT_EQ(made->GetTempPath(), Folder.path() + u'/');
    EXPECT_EQ(made->GetDataExportMode(), demDDE);
    made->DoBeforeBuild();
    made->DoAfterBuild();
    EXPECT_EQ(built, 11);
}
