/*
 * Builds whole reports over the fake application to check the option words in template cells: A1
 * of a sheet speaks for the report, A2 for that sheet. Tests write these cells with MakeTemplate,
 * build with Run and then read the finished workbook, where a recognised word shows as protection,
 * visibility, page set-up or replaced formulas, and its cell is emptied. Words from A1 stay on the
 * component between runs. A test that builds several reports closes each one, because Built()
 * takes the first open workbook.
 */
#include "report_fixture.h"
#include "testing/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The report's options over the fake application; the finished workbook stays open in it and
// failures are collected instead of shown.
class ReportOptionsTest : public ReportFixture {
protected:
    ReportOptionsTest()
    {
        // With both flags off the report neither raises nor shows the error; a failure is seen
        // only as false from MakeReport and as a text in Errors.
        Report->FOnError = [this](TxlReportG2*, Exception& e, bool& isRaised, bool& showMessage) {
            Errors << e.Message();
            isRaised = false;
            showMessage = false;
        };
    }

    // A template of sheets named Sheet1.. with the given A1 and A2 texts.
    void MakeTemplate(const QList<std::pair<QString, QString>>& optionCells)
    {
        auto& book = AddTemplate(TemplatePath);
        int n = 0;
        for (const auto& [a1, a2] : optionCells) {
            auto& sheet = book.AddSheet(QStringLiteral("Sheet%1").arg(++n));
            // An empty text leaves the cell unwritten rather than writing an empty one.
            if (!a1.isEmpty())
                sheet.SetCell(1, 1, a1);
            if (!a2.isEmpty())
                sheet.SetCell(2, 1, a2);
            // B3 of every sheet holds a formula and its result, so reading it back tells whether
            // values replaced formulas: "=1+1" before, "2" after.
            sheet.SetCell(3, 2, "=1+1", 2.0);
        }
    }
    bool Run()
    {
        Errors.clear();
        return Report->MakeReport(false);
    }
    // The report is the first workbook opened, so it stays item 1 even when a target book is left
    // open behind it.
    IWorkbookPtr Built() const { return Fake.Application()->Workbooks()->Item(1); }
    IWorksheetPtr Sheet(const QString& name) const { return Built()->Worksheets()->Item(name); }
    // The passwords of the protections made since the call log was cleared, in order.
    QStringList ProtectionPasswords() const
    {
        static const QRegularExpression guid(
            "\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
        QStringList passwords;
        for (const QString& call : Fake.CallLog()) {
            // Matches the protection of sheets and of the workbook alike. A call without a GUID
            // adds an empty string, so the length of the list is always the number of calls.
            if (call.contains(".Protect("))
                passwords << guid.match(call).captured();
        }
        return passwords;
    }
    QString Cell(const QString& sheet, const QString& address) const
    {
        return Sheet(sheet)->Range(address)->Formula();
    }

    QStringList Errors;
};

} // namespace

TEST_F(ReportOptionsTest, SheetWordsAreExactAndEmptyTokensDoNothing)
{
    struct Case {
        QString a2;
        int sheets; // in the template; the hidden sheet comes on top
        bool cleared;
        bool hidden;
        bool protectedSheet;
    };
    // Words count only as a whole: "E", "IDE" and "HIDES" do nothing and their cell stays as it
    // was. A recognised word empties the cell even where it has no effect, as with HIDE on the
    // only sheet.
    const Case cases[] = {
        {" hide ; ", 2, true, true, false},
        {"SheetHide", 2, true, true, false},
        {"HIDE", 1, true, false, false}, // the only sheet of the report stays shown
        {"E", 2, false, false, false},
        {"IDE", 2, false, false, false},
        {"HIDES", 2, false, false, false},
        {";", 2, false, false, false},
        {" ; ;", 2, false, false, false},
        {"autosafe", 1, true, false, true},
        {"SAFE", 1, false, false, false},
        {"Protocol of verification", 1, false, false, false},
        {"rowsfit;colsfit", 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a2.toStdString());
        // Only the first sheet carries the words; the others are blank and give HIDE a sheet that
        // can stay visible.
        QList<std::pair<QString, QString>> cells{{"", c.a2}};
        for (int i = 1; i < c.sheets; ++i)
            cells.append(std::pair<QString, QString>());
        MakeTemplate(cells);
        ASSERT_TRUE(Run()) << Errors.join(" | ").toStdString();
        EXPECT_EQ(Cell("Sheet1", "A2").isEmpty(), c.cleared);
        EXPECT_EQ(Sheet("Sheet1")->Visible() == svHidden, c.hidden);
        EXPECT_EQ(Sheet("Sheet1")->ProtectContents(), c.protectedSheet);
        // Words in A2 concern their sheet alone; the workbook's structure is protected only by a
        // word in A1.
        EXPECT_FALSE(Built()->ProtectStructure());
        Built()->Close(false);
    }
}

// The hidden sheet holds the report's values, never its options: words in its cells stay there
// and change nothing.
TEST_F(ReportOptionsTest, TheHiddenSheetsCellsAreNoOptions)
{
    MakeTemplate({{"", ""}, {"", ""}});
    // Both texts are real option words, put where an ordinary sheet would have its options.
    Report->FOnBeforeBuild = [](TxlReportG2* Built) {
        Built->TempSheet()->Range(QStringLiteral("A1"))->SetValue(Variant("ONLYVALUES"));
        Built->TempSheet()->Range(QStringLiteral("A2"))->SetValue(Variant("HIDE"));
    };
    ASSERT_TRUE(Run()) << Errors.join(" | ").toStdString();
    EXPECT_EQ(Cell("G2TempSheet", "A1"), "ONLYVALUES");
    EXPECT_EQ(Cell("G2TempSheet", "A2"), "HIDE");
    // The formula is still there, so ONLYVALUES on the hidden sheet was not taken as a word for
    // the report.
    EXPECT_EQ(Cell("Sheet1", "B3"), "=1+1");
}

TEST_F(ReportOptionsTest, EachSheetWithAutoSafeGetsItsOwnPassword)
{
    MakeTemplate({{"", "AUTOSAFE"}, {"", "autosafe"}, {"", ""}});
    Fake.ClearCallLog();
    ASSERT_TRUE(Run());
    const QStringList passwords = ProtectionPasswords();
    // Exactly two protections: none for the third sheet, which has no word, and none for the
    // workbook's structure.
    ASSERT_EQ(passwords.size(), 2);
    EXPECT_FALSE(passwords[0].isEmpty());
    EXPECT_NE(passwords[0], passwords[1]);
    EXPECT_FALSE(Sheet("Sheet3")->ProtectContents());
}

TEST_F(ReportOptionsTest, FittingAndScalingReachTheUsedRangeAndThePageSetUp)
{
    MakeTemplate({{"", "ROWSFIT; COLSFIT;AutoScale"}});
    Fake.ClearCallLog();
    ASSERT_TRUE(Run());
    EXPECT_EQ(Fake.CallCount("Range.AutoFitRows(Sheet1!A1:B3"), 1);
    EXPECT_EQ(Fake.CallCount("Range.AutoFitColumns(Sheet1!A1:B3"), 1);
    auto pageSetup = Sheet("Sheet1")->PageSetup();
    // Zoom must be false for the page counts to apply at all. One page wide with no limit on
    // height shrinks the columns to the paper and lets the rows run on.
    EXPECT_EQ(pageSetup->Zoom(), Variant(false));
    EXPECT_EQ(pageSetup->FitToPagesTall(), Variant(false));
    EXPECT_EQ(pageSetup->FitToPagesWide(), Variant(1));
    EXPECT_EQ(Cell("Sheet1", "A2"), "");
}

TEST_F(ReportOptionsTest, SheetOnlyValuesReplacesFormulasOfThatSheetOnly)
{
    MakeTemplate({{"", "ONLYVALUES"}, {"", ""}});
    ASSERT_TRUE(Run());
    EXPECT_EQ(Cell("Sheet1", "B3"), "2");
    EXPECT_EQ(Cell("Sheet2", "B3"), "=1+1");
}

TEST_F(ReportOptionsTest, ReportWordsInA1ActOnEverySheetAndStayOnTheComponent)
{
    MakeTemplate({{" autosafe ;  onlyValues ", ""}, {"Title of the protocol", ""}});
    Fake.ClearCallLog();
    ASSERT_TRUE(Run()) << Errors.join(" | ").toStdString();
    // One new GUID text protects every sheet and the structure.
    const QStringList passwords = ProtectionPasswords();
    // Four calls: the two template sheets, the hidden G2TempSheet and the workbook's structure.
    // All must carry the first password, unlike AUTOSAFE in A2, which makes one per sheet.
    ASSERT_EQ(passwords.size(), 4);
    EXPECT_FALSE(passwords[0].isEmpty());
    EXPECT_EQ(passwords.count(passwords[0]), 4);
    EXPECT_TRUE(Report->GetOptions().Contains(roAutoSafe));
    EXPECT_TRUE(Report->GetOptions().Contains(roOnlyValues));
    EXPECT_EQ(Cell("Sheet1", "A1"), "");
    // An A1 without option words is ordinary content and must survive, even while the words of
    // another sheet act on this one.
    EXPECT_EQ(Cell("Sheet2", "A1"), "Title of the protocol");
    EXPECT_TRUE(Built()->ProtectStructure());
    for (const char* name : {"Sheet1", "Sheet2", "G2TempSheet"}) {
        EXPECT_TRUE(Sheet(name)->ProtectContents()) << name;
        EXPECT_EQ(Cell(name, "B3").startsWith('='), false) << name;
    }
}

TEST_F(ReportOptionsTest, AutoSafeProtectsTheSheetsOnlyWithOnlyValues)
{
    struct Case {
        QString a1;
        bool structure;
        bool sheets;
        bool values;
    };
    const Case cases[] = {
        {"AUTOSAFE", true, false, false},
        {"ONLYVALUES", false, false, true},
        {"OnlyValues;AutoSafe", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a1.toStdString());
        // Words from A1 are added to the component's options. Without this reset the second case
        // would still have AUTOSAFE from the first and find the structure protected.
        Report->SetOptions(g2DefaultReportOptions);
        MakeTemplate({{c.a1, ""}, {"", ""}});
        ASSERT_TRUE(Run()) << Errors.join(" | ").toStdString();
        EXPECT_EQ(Built()->ProtectStructure(), c.structure);
        // Sheet2 has no words of its own, so its state comes from the report's options alone.
        EXPECT_EQ(Sheet("Sheet2")->ProtectContents(), c.sheets);
        EXPECT_EQ(Cell("Sheet2", "B3"), c.values ? "2" : "=1+1");
        Built()->Close(false);
    }
}

TEST_F(ReportOptionsTest, TailsOfReportWordsAreNoWords)
{
    MakeTemplate({{"SAFE;VALUES;", ""}});
    ASSERT_TRUE(Run());
    // The text is kept to the letter, with its closing semicolon, since none of its tokens was a
    // word.
    EXPECT_EQ(Cell("Sheet1", "A1"), "SAFE;VALUES;");
    EXPECT_FALSE(Report->GetOptions().Contains(roAutoSafe));
    EXPECT_FALSE(Built()->ProtectStructure());
}

TEST_F(ReportOptionsTest, ShowPivotBarSetsTheCommandBar)
{
    MakeTemplate({{"ShowPivotBar", ""}});
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Report->GetOptions().Contains(roShowPivotBar));
    EXPECT_TRUE(Fake.Application()->CommandBarVisible("PivotTable"));
}

TEST_F(ReportOptionsTest, ExtendedWordsReachTheirEventsOnlyWithExtendOptions)
{
    TStringList reportWords, sheetWords;
    reportWords.SetText("mark\nstamp\n");
    sheetWords.SetText("frame\n");
    Report->SetExtReportOptions(&reportWords);
    Report->SetExtSheetOptions(&sheetWords);
    QStringList reportSeen, sheetSeen;
    // The handlers write into locals of this test, so they are good only while its body runs.
    Report->FOnReportOption = [&](TxlReportG2*, const QString& option, const IWorkbookPtr& book) {
        reportSeen << option + "@" + (book ? "book" : "none");
    };
    Report->FOnSheetOption = [&](TxlReportG2*, const QString& option, const IWorksheetPtr& sheet) {
        sheetSeen << option + "@" + sheet->Name();
    };
    // "fram", "STAM" and "FRAMES" are near misses that must reach no event. "mark" stands on both
    // sheets to show that a repeated word is reported once.
    MakeTemplate({{"mark", "Frame;fram"}, {"MARK;Stamp;STAM", "FRAMES"}});

    // The first run lacks roExtendOptions: the same cells fire no event and keep their texts,
    // though the word lists are already set.
    ASSERT_TRUE(Run());
    EXPECT_TRUE(reportSeen.isEmpty());
    EXPECT_TRUE(sheetSeen.isEmpty());
    EXPECT_EQ(Cell("Sheet1", "A1"), "mark");
    EXPECT_EQ(Cell("Sheet1", "A2"), "Frame;fram");
    Built()->Close(false);

    Report->SetOptions(Report->GetOptions() | Tg2ReportOptionsSet{roExtendOptions});
    ASSERT_TRUE(Run()) << Errors.join(" | ").toStdString();
    // Words arrive in capitals, in the order they were met: MARK from Sheet1, then STAMP from
    // Sheet2. The second MARK brings no new event.
    EXPECT_EQ(reportSeen, (QStringList{"MARK@book", "STAMP@book"}));
    EXPECT_EQ(sheetSeen, QStringList{"FRAME@Sheet1"});
    EXPECT_EQ(Cell("Sheet1", "A1"), "");
    EXPECT_EQ(Cell("Sheet1", "A2"), "");
    EXPECT_EQ(Cell("Sheet2", "A2"), "FRAMES");
    // The second sheet's A1 held a collected word again and a new one: it is emptied too.
    EXPECT_EQ(Cell("Sheet2", "A1"), "");
}

TEST_F(ReportOptionsTest, AFailingOptionEndsTheRunWithItsError)
{
    MakeTemplate({{"", "AUTOSAFE"}});
    Fake.FailOn("Worksheet.Protect");
    EXPECT_FALSE(Run());
    // The error is the general text for its kind of option, not the failure of the call behind it.
    EXPECT_EQ(Errors, QStringList{"Can't process worksheet option."});

    // The first failure is lifted before the second half, so that only Workbook.Protect can end
    // that run. AUTOSAFE alone in A1 protects the structure and leaves the sheets out.
    Fake.ClearFailures();
    EXPECT_EQ(Fake.Application()->Workbooks()->Count(), 0) << "the half-built report is closed";
    MakeTemplate({{"AUTOSAFE", ""}});
    Fake.FailOn("Workbook.Protect");
    EXPECT_FALSE(Run());
    EXPECT_EQ(Errors, QStringList{"Can't process report option."});
}

TEST_F(ReportOptionsTest, MultisheetOptionGivesAliasAndField)
{
    struct Case {
        QString a2;
        bool found;
        QString alias;
        QString field;
    };
    // Alias and Field may be shortened to a and f, in either case and with blanks around names and
    // values, and the values come out in capitals. The word without its parameters is not found.
    const Case cases[] = {
        {"MultiSheet\\Alias=RxMD\\Field=PName", true, "RXMD", "PNAME"},
        {"ROWSFIT; multisheet\\a = Src \\ f = Num ;HIDE", true, "SRC", "NUM"},
        {"XMULTISHEET\\A=S\\F=N", false, "", ""},
        {"MULTISHEET", false, "", ""},
        {"", false, "", ""},
    };
    TFakeSpreadsheet fake;
    auto& book = fake.AddTemplate("/t/Multi.xls");
    // Sheets are named by number in the order of the cases, so case i is read from item i + 1
    // below.
    for (const Case& c : cases)
        book.AddSheet(QString::number(book.Sheets.size() + 1)).SetCell(2, 1, c.a2);
    auto sheets = fake.Factory()()->Workbooks()->Add("/t/Multi.xls")->Worksheets();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        // A new report for every case, so that a case expecting nothing cannot be answered by the
        // alias of the one before.
        TxlReportG2 report(nullptr);
        EXPECT_EQ(report.ReadMultisheetOption(sheets->Item(i + 1)), c.found) << c.a2.toStdString();
        EXPECT_EQ(report.MultisheetAlias(), c.alias);
        EXPECT_EQ(report.MultisheetNameField(), c.field);
    }
}

namespace {

// A closed workbook on disk (and in the fake) that TARGETBOOK copies into.
class TargetBookTest : public ReportOptionsTest {
protected:
    TargetBookTest()
    {
        // The folder has to exist before AddTemplate creates the file in it. Its capital letter
        // makes a path that lost its case point elsewhere.
        QDir(Folder.path()).mkdir("Mixed");
        TargetPath = Folder.filePath("Mixed/Target.xls");
        AddTemplate(TargetPath).AddSheet("Archive").SetCell(1, 1, "old");
    }
    QString TargetPath;
};

} // namespace

TEST_F(TargetBookTest, SheetIsCopiedAsValuesToTheEndOfAClosedWorkbookUnderItsOwnCase)
{
    MakeTemplate({{"", "TargetBook\\Book= " + TargetPath + " "}});
    ASSERT_TRUE(Run()) << Errors.join(" | ").toStdString();
    const TFakeWorkbookData* target = Fake.File(TargetPath);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->Sheets.size(), 2u);
    // The copy holds the result, not the formula, and the option cell was emptied before the sheet
    // was copied. The same holds for the report's own sheet, checked below.
    EXPECT_EQ(target->Sheets[1]->Cell(3, 2).Formula, "2");
    EXPECT_EQ(target->Sheets[1]->Cell(2, 1).Formula, "");
    EXPECT_EQ(Cell("Sheet1", "B3"), "2");
    EXPECT_EQ(Cell("Sheet1", "A2"), "");
    EXPECT_EQ(Fake.Application()->Workbooks()->Count(), 1); // the target was closed
}

TEST_F(TargetBookTest, RelativePathIsTakenAgainstTheCurrentDirectoryAndTheHandlerNamesTheCopy)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(Folder.path());
    Report->FOnTargetBookSheetName = [](TxlReportG2*, const IWorksheetPtr& sheet,
                                        const IWorkbookPtr& target, QString& newName, bool& close) {
        newName = sheet->Name() + " in " + target->Name();
        close = false;
    };
    MakeTemplate({{"", "TARGETBOOK\\B=Mixed/Target.xls"}});
    Fake.ClearCallLog();
    // The result is kept until the current directory is restored. That setting belongs to the
    // whole process, and an ASSERT leaving early would pass it on to later tests.
    const bool built = Run();
    QDir::setCurrent(previous);
    ASSERT_TRUE(built) << Errors.join(" | ").toStdString();
    // The relative path was completed with the current directory before opening, so the log shows
    // the full one.
    EXPECT_EQ(Fake.CallCount("Workbooks.Open(" + TargetPath), 1);
    auto target = Fake.Application()->Workbooks()->Item(2);
    EXPECT_EQ(target->Worksheets()->Item(2)->Name(), "Sheet1 in Target.xls");
    EXPECT_EQ(Fake.File(TargetPath)->Sheets.size(), 2u); // saved, still open
}

TEST_F(TargetBookTest, AMissingTargetIsASheetOptionError)
{
    // The same path in small letters: where the file system tells case apart no such file exists,
    // and the run must fail instead of finding the target by a looser match.
    MakeTemplate({{"", "TARGETBOOK\\B=" + Folder.filePath("mixed/target.xls")}});
    EXPECT_FALSE(Run());
    EXPECT_EQ(Errors, QStringList{"Can't process worksheet option."});
}
