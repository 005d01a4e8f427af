#include "platform/spreadsheet/fake/fake_spreadsheet.h"

#include "platform/spreadsheet/message_texts.h"
#include "platform/spreadsheet/tests/border_title_names.h"

#include "testing/error_message_of.h"
#include "testing/qstring_print.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FakeSpreadsheetTest : public ::testing::Test {
protected:
    // Launches one application per test, so a test that calls the factory again expects a launch
    // count of 2.
    FakeSpreadsheetTest()
    {
        auto& book = Fake.AddTemplate("/t/Report.xls");
        // Arguments are row, column, text and, for a formula, its result: A2 holds "=B2*2" with
        // 10.0, which agrees with the 5 in B2. The merge C3:D4 holds nothing and lies outside the
        // filled A1:B2.
        book.AddSheet("Sheet1")
            .SetCell(1, 1, "AUTOSAFE")
            .SetCell(2, 1, "=B2*2", 10.0)
            .SetCell(2, 2, "5")
            .Merge("C3:D4");
        book.AddSheet("Sheet2");
        // Rows 2 to 5 and columns 1 to 4, so the range starts at row 2 and is 4 columns wide.
        book.AddName("RangeTable", "=Sheet1!R2C1:R5C4");
        App = Fake.Factory()();
    }

    IWorkbookPtr AddReport() { return App->Workbooks()->Add("/t/Report.xls"); }

    // Declared before App because members are destroyed in reverse order: the application pointer
    // is released while the fake still exists.
    TFakeSpreadsheet Fake;
    ISpreadsheetApplicationPtr App;
};

TEST_F(FakeSpreadsheetTest, AddingATemplateMakesANewWorkbookOfItsSheets)
{
    auto first = AddReport();
    auto second = AddReport();
    EXPECT_EQ(first->Name(), "Report1");
    EXPECT_EQ(second->Name(), "Report2");
    EXPECT_EQ(first->Path(), "");
    EXPECT_EQ(App->Workbooks()->Count(), 2);

    // Sheets are found whatever the case of the name asked for.
    auto sheet = first->Worksheets()->Item("sheet1");
    EXPECT_EQ(sheet->Range("A1")->Formula(), "AUTOSAFE");
    EXPECT_EQ(sheet->Range("A2")->Formula(), "=B2*2");
    EXPECT_EQ(sheet->Range("A2")->Value(), Variant(10.0));
    EXPECT_EQ(sheet->Range("B2")->Value(), Variant(5.0));
    // Emptying A1 in one workbook must reach neither the other workbook nor the template, so both
    // are checked below.
    sheet->Range("A1")->ClearContents();
    EXPECT_FALSE(second->Worksheets()->Item(1)->Range("A1")->Value().IsEmpty());
    EXPECT_EQ(Fake.File("/t/Report.xls")->Sheets[0]->Cell(1, 1).Formula, "AUTOSAFE");
    EXPECT_EQ(ErrorMessageOf<ESpreadsheetError>([&] { App->Workbooks()->Add("/t/Missing.xls"); }),
              QString::fromUtf8(SWorkbookFileNotFound).arg("/t/Missing.xls"));
}

TEST_F(FakeSpreadsheetTest, SaveAsRecordsTheFileAndRenamesTheWorkbook)
{
    QTemporaryDir dir;
    // Asks for real files on disk, which the QFile::exists check below depends on.
    Fake.SetWriteFiles(true);
    auto book = AddReport();
    // A name without an extension gains ".xls", and the workbook takes the new name at once. Its
    // path then ends in a slash, which QTemporaryDir::path() does not.
    book->SaveAs(dir.filePath("Report1  xlrtmp"));
    EXPECT_EQ(book->Name(), "Report1  xlrtmp.xls");
    EXPECT_EQ(book->Path(), dir.path() + '/');
    EXPECT_TRUE(QFile::exists(dir.filePath("Report1  xlrtmp.xls")));
    ASSERT_EQ(Fake.SavedFiles().size(), 1);
    EXPECT_EQ(Fake.SavedFiles()[0].FileName, dir.filePath("Report1  xlrtmp.xls"));

    // Save without a name writes to the file of the last SaveAs, so the recorded B2 goes from 5 to
    // 7.
    book->Worksheets()->Item(1)->Range("B2")->SetValue(7);
    book->Save();
    EXPECT_EQ(Fake.File(dir.filePath("Report1  xlrtmp.xls"))->Sheets[0]->Cell(2, 2).Value,
              Variant(7));
    EXPECT_THROW(book->SaveAs(dir.filePath("no/such/folder/x.xls")), ESpreadsheetError);

    // A workbook never saved goes to the default folder under its own name. It is Report2 although
    // the first workbook no longer bears the name Report1: the numbering goes on.
    Fake.SetDefaultFilePath(dir.path() + '/');
    auto unsaved = AddReport();
    unsaved->Save();
    EXPECT_EQ(unsaved->FullName(), dir.filePath("Report2.xls"));
}

TEST_F(FakeSpreadsheetTest, MergedAreasAreClearedOnlyWhole)
{
    auto sheet = AddReport()->Worksheets()->Item(1);
    sheet->Range("C3")->SetValue(Variant("title"));
    // D4 is the corner opposite C3, so the area has to be found from a covered cell, not only from
    // its first one.
    auto cell = sheet->Range("D4");
    ASSERT_TRUE(cell->MergeCells());
    EXPECT_THROW(cell->ClearContents(), ESpreadsheetError);

    auto area = cell->MergeArea();
    EXPECT_EQ(area->Row(), 3);
    EXPECT_EQ(area->Column(), 3);
    EXPECT_EQ(area->RowsCount(), 2);
    EXPECT_EQ(area->ColumnsCount(), 2);
    // One cell of a merge can be emptied only while the cells are apart. The area object still
    // means C3:D4 after UnMerge, which is what lets it merge the same cells again and then clear
    // them as a whole.
    area->UnMerge();
    cell->ClearContents();
    area->Merge(false);
    area->ClearContents();
    EXPECT_TRUE(sheet->Range("C3")->Value().IsEmpty());
    EXPECT_TRUE(sheet->Range("D4")->MergeCells());
    EXPECT_FALSE(sheet->Range("E4")->MergeCells());
}

TEST_F(FakeSpreadsheetTest, AnyMergedFindsMergesTouchingTheRange)
{
    auto sheet = AddReport()->Worksheets()->Item(1);
    // Against the merge C3:D4, the first three ranges stop just short of it: at column B, from
    // column E, and below row 4. The others hold one covered cell, the whole merge, or only its
    // cell C4.
    const std::pair<const char*, bool> cases[] = {
        {"A1:B9", false}, {"E1:F4", false}, {"A5:F5", false},
        {"D4", true},     {"A1:F9", true},  {"B4:C4", true},
    };
    for (const auto& [area, merged] : cases)
        EXPECT_EQ(sheet->Range(QString::fromLatin1(area))->AnyMerged(), merged) << area;
}

TEST_F(FakeSpreadsheetTest, PastingValuesReplacesFormulas)
{
    auto sheet = AddReport()->Worksheets()->Item(1);
    // The used range is A1:B2; the empty merge at C3:D4 does not extend it.
    auto used = sheet->UsedRange();
    EXPECT_EQ(used->RowsCount(), 2);
    EXPECT_EQ(used->ColumnsCount(), 2);
    EXPECT_THROW(used->PasteSpecial(), ESpreadsheetError); // nothing copied yet
    used->Copy();
    // Pasting values over the copied cells themselves turns A2 from "=B2*2" into the plain text of
    // its result, "10".
    used->PasteSpecial(pkValues, poNone, false, false);
    EXPECT_EQ(sheet->Range("A2")->Formula(), "10");
    EXPECT_EQ(sheet->Range("A2")->Value(), Variant(10.0));
    // Leaving copy mode drops what was copied, so a later paste fails as it did before the first
    // copy.
    App->SetCutCopyMode(false);
    EXPECT_THROW(sheet->Range("A5")->PasteSpecial(), ESpreadsheetError);
}

TEST_F(FakeSpreadsheetTest, NamesReferToRangesInR1C1)
{
    auto book = AddReport();
    auto names = book->Names();
    auto range = names->Item("rangetable")->RefersToRange();
    EXPECT_EQ(range->Worksheet()->Name(), "Sheet1");
    EXPECT_EQ(range->Row(), 2);
    EXPECT_EQ(range->ColumnsCount(), 4);

    // Adding a name that exists redefines it, hence the count stays 1.
    names->Add("RangeTable", "=Sheet2!R7C1:R7C3");
    EXPECT_EQ(names->Count(), 1);
    EXPECT_EQ(names->Item(1)->RefersToR1C1(), "=Sheet2!R7C1:R7C3");
    // A reference must be in R1C1 form and name its sheet; A1 style is refused.
    EXPECT_THROW(names->Add("Bad", "A1:B2"), ESpreadsheetError);
    EXPECT_EQ(names->Find("RANGETABLE")->Name(), "RangeTable");
    names->Item("RangeTable")->Delete();
    EXPECT_THROW(names->Item("RangeTable"), ESpreadsheetError);
    // Find answers null for an absent name where Item throws.
    EXPECT_EQ(names->Find("RangeTable"), nullptr);

    // A list with one invalid reference defines none of its names.
    EXPECT_THROW(names->AddAll({{"First", "=Sheet1!R1C1"}, {"Bad", "A1:B2"}}), ESpreadsheetError);
    EXPECT_EQ(names->Count(), 0);
    // Three definitions make two names: "FIRST" is "First" again, and the later reference, row 3,
    // wins.
    names->AddAll(
        {{"First", "=Sheet1!R1C1"}, {"Second", "=Sheet2!R2C2"}, {"FIRST", "=Sheet1!R3C1"}});
    EXPECT_EQ(names->Count(), 2);
    EXPECT_EQ(names->Item("first")->RefersToR1C1(), "=Sheet1!R3C1");
    EXPECT_EQ(names->Item("Second")->RefersToR1C1(), "=Sheet2!R2C2");
}

// A name pointed elsewhere keeps its place among the names; a reference refused leaves it.
TEST_F(FakeSpreadsheetTest, NamePointedElsewhereKeepsItsPlace)
{
    auto names = AddReport()->Names();
    // A second name makes the order visible: RangeTable must still be item 1 after it is changed.
    names->Add("Later", "=Sheet1!R1C1");
    auto range = names->Item("RANGETABLE");
    // The sheet is matched in any case, and the reference reads back with the sheet's own
    // spelling.
    range->SetRefersToR1C1("=sheet2!R3C1:R5C2");
    EXPECT_EQ(names->Item(1)->Name(), "RangeTable");
    EXPECT_EQ(names->Item(1)->RefersToR1C1(), "=Sheet2!R3C1:R5C2");
    EXPECT_EQ(range->RefersToRange()->Worksheet()->Name(), "Sheet2");
    EXPECT_EQ(names->Count(), 2);
    // An unknown sheet, a reference without a sheet, and A1 style.
    for (const char* refused : {"=Nowhere!R1C1", "R1C1", "A1:B2"}) {
        EXPECT_THROW(range->SetRefersToR1C1(refused), ESpreadsheetError) << refused;
        EXPECT_EQ(range->RefersToR1C1(), "=Sheet2!R3C1:R5C2") << refused;
    }
    // An object held for a deleted name refuses changes instead of defining the name again, so
    // only "Later" is left.
    range->Delete();
    EXPECT_THROW(range->SetRefersToR1C1("=Sheet1!R1C1"), ESpreadsheetError);
    EXPECT_EQ(names->Count(), 1);
}

// The template's name, given again in another case, is defined anew in the title's case.
TEST_F(FakeSpreadsheetTest, TitlesOnEachBorderNameTheCellsBesideThem)
{
    // The office tests run this same check, which keeps the fake and the real application in
    // agreement. It gets a function so that it can make workbooks itself.
    ExpectTitlesOnEachBorderNameTheCellsBesideThem([&] { return AddReport(); }, "Sheet2");
    auto book = AddReport();
    auto sheet = book->Worksheets()->Item("Sheet2");
    sheet->Range("A1")->SetValue(Variant("RANGETABLE"));
    // The first flag takes titles from the top row: the text of A1 names the cell below it, A2, or
    // R2C1.
    sheet->Range("A1:A2")->CreateNames(true, false, false, false);
    ASSERT_EQ(book->Names()->Count(), 1);
    EXPECT_EQ(book->Names()->Item(1)->Name(), "RANGETABLE");
    EXPECT_EQ(book->Names()->Item(1)->RefersToR1C1(), "=Sheet2!R2C1");
}

// Titles the application would change, more or fewer than one border, or no cells beside the
// titles: nothing is named.
TEST_F(FakeSpreadsheetTest, NamesFromTitlesAreAllOrNothing)
{
    auto book = AddReport();
    auto sheet = book->Worksheets()->Item("Sheet2");
    // A valid title beside each bad one: were names made one by one, "Good" would be defined and
    // the count checked further down would be 2.
    sheet->Range("A1")->SetValue(Variant("Good"));
    // A space, a cell reference, a leading digit, and a number instead of text. The last has its
    // own message, without the title in it.
    const Variant bad[] = {Variant("Two words"), Variant("A1"), Variant("1st"), Variant(12)};
    for (const Variant& title : bad) {
        sheet->Range("B1")->SetValue(title);
        const QString message = ErrorMessageOf<ESpreadsheetError>(
            [&] { sheet->Range("A1:B2")->CreateNames(true, false, false, false); });
        EXPECT_EQ(message, title.VarType() == varString
                               ? QString::fromUtf8(STitleIsNoName).arg(title.AsString())
                               : QString::fromUtf8(STitleIsNoText));
    }
    // B1 still holds 12 from the loop; left there, it could be the reason for a refusal instead of
    // the borders tried next.
    sheet->Range("B1")->ClearContents();
    // Two borders, no border, and a top row with no row below it.
    const struct {
        const char* Range;
        bool Top, Left;
        const char* Message;
    } refused[] = {{"A1:B2", true, true, STitlesOfOneBorder},
                   {"A1:B2", false, false, STitlesOfOneBorder},
                   {"A1:B1", true, false, SNoCellsBesideTitles}};
    for (const auto& c : refused)
        EXPECT_EQ(ErrorMessageOf<ESpreadsheetError>(
                      [&] { sheet->Range(c.Range)->CreateNames(c.Top, c.Left, false, false); }),
                  QString::fromUtf8(c.Message))
            << c.Range;
    // Titles given must fit the border and be those in its cells.
    TCellBlock given(1, 2);
    given.Cells = {Variant("Good"), Variant("Other")};
    // The size fits, but B1 is empty where "Other" is given.
    EXPECT_THROW(sheet->Range("A1:B2")->CreateNames(given, true, false, false, false),
                 ESpreadsheetError);
    // The top border is three cells wide and only two titles are given.
    EXPECT_THROW(sheet->Range("A1:C2")->CreateNames(given, true, false, false, false),
                 ESpreadsheetError);
    EXPECT_EQ(book->Names()->Count(), 1);
    // Titles from the left column: A1 names the cell to its right, B1, or R1C2.
    sheet->Range("A1:B1")->CreateNames(false, true, false, false);
    EXPECT_EQ(book->Names()->Item("Good")->RefersToR1C1(), "=Sheet2!R1C2");
}

TEST(PlainNameTest, IsALetterOrUnderscoreThenWordCharactersAndNoReference)
{
    // Letters of any alphabet count. A text that begins as a cell or row reference is refused even
    // if more follows, as "A1_b" and "r1_x", while "R_1C1" passes because the underscore comes
    // before any digit. "R", "c" and "rc" alone are references in R1C1 style.
    const std::pair<const char*, bool> cases[] = {
        {"TNumber_NumCh1", true},
        {"_x1", true},
        {"Счёт_2", true},
        {"Rx", true},
        {"RC_x", true},
        {"R_1C1", true},
        {"", false},
        {"1st", false},
        {"a.b", false},
        {"a-b", false},
        {"Two words", false},
        {"A1", false},
        {"xfd1048576", false},
        {"A1_b", false},
        {"R2D2", false},
        {"r1_x", false},
        {"R", false},
        {"c", false},
        {"rc", false},
        {"$A$1", false},
    };
    for (const auto& [text, plain] : cases)
        EXPECT_EQ(IsPlainName(QString::fromUtf8(text)), plain) << text;
}

TEST_F(FakeSpreadsheetTest, SheetsHideButOneStaysVisible)
{
    auto sheets = AddReport()->Worksheets();
    auto temp = sheets->Add("G2TempSheet");
    // Names are compared without case, and a blank one counts as empty.
    for (const char* taken : {"g2tempsheet", " "})
        EXPECT_THROW(sheets->Add(taken), ESpreadsheetError) << taken;
    // The fake keeps one hidden state, so svVeryHidden reads back as svHidden, as it does with the
    // office.
    temp->SetVisible(svVeryHidden);
    EXPECT_EQ(temp->Visible(), svHidden);
    EXPECT_EQ(sheets->Count(), 3);
    EXPECT_EQ(sheets->Item(3)->Name(), "G2TempSheet");
    // With the second and third sheets hidden, the first is the last visible one and cannot be
    // hidden.
    sheets->Item(2)->SetVisible(svHidden);
    EXPECT_THROW(sheets->Item(1)->SetVisible(svHidden), ESpreadsheetError);
    EXPECT_EQ(sheets->Item(1)->Visible(), svVisible);
    EXPECT_THROW(sheets->Item(2)->SetName("sheet1"), ESpreadsheetError);
}

TEST_F(FakeSpreadsheetTest, ProtectionRefusesChanges)
{
    auto book = AddReport();
    auto sheet = book->Worksheets()->Item(1);
    sheet->Protect("{pw}", true, true, true);
    EXPECT_TRUE(sheet->ProtectContents());
    EXPECT_THROW(sheet->Range("A1")->SetValue(1), ESpreadsheetError);
    // Sheet protection guards the cells; this one guards the list of sheets, so adding a sheet is
    // refused.
    book->Protect("{pw}", true, false);
    EXPECT_TRUE(book->ProtectStructure());
    EXPECT_THROW(book->Worksheets()->Add(), ESpreadsheetError);
}

TEST_F(FakeSpreadsheetTest, SheetCopyGoesAfterTheGivenSheetOfAnotherWorkbook)
{
    auto report = AddReport();
    auto target = AddReport();
    auto targetSheets = target->Worksheets();
    // The argument is the sheet to follow, and its workbook receives the copy. "Sheet1" is already
    // taken there, so the copy is named "Sheet1 (2)".
    report->Worksheets()->Item(1)->Copy(targetSheets->Item(targetSheets->Count()));
    ASSERT_EQ(targetSheets->Count(), 3);
    auto copy = targetSheets->Item(3);
    EXPECT_EQ(copy->Name(), "Sheet1 (2)");
    EXPECT_EQ(copy->Range("B2")->Value(), Variant(5.0));
}

TEST_F(FakeSpreadsheetTest, MacrosRunWithTheirGivenArguments)
{
    QList<Variant> seen;
    Fake.AddMacro("Fill", [&](const QList<Variant>& args) {
        seen = args;
        return Variant(1);
    });
    // Thirty arguments in all. The macro receives three: omitted ones at the end are dropped, but
    // the one between "a" and 2 stays, so that 2 keeps its position.
    QList<Variant> args{Variant("a"), OmittedArgument(), Variant(2)};
    for (int i = 0; i < 27; ++i)
        args.append(OmittedArgument());
    EXPECT_EQ(App->Run("Fill", args), Variant(1));
    ASSERT_EQ(seen.size(), 3);
    EXPECT_TRUE(IsOmittedArgument(seen[1]));
    EXPECT_EQ(Fake.CallLog().back(), "Application.Run(Fill, a, <omitted>, 2)");
    EXPECT_THROW(App->Run("Missing", {}), ESpreadsheetError);
}

TEST_F(FakeSpreadsheetTest, ConvertFormulaGivesR1C1References)
{
    // The relative A1 comes back as an absolute R1C1, not as an offset in brackets.
    EXPECT_EQ(App->ConvertFormula("A1", rsA1, rsR1C1, 1), "R1C1");
    EXPECT_EQ(App->ConvertFormula("Sheet1!$B$2:$C$3", rsA1, rsR1C1, 1), "Sheet1!R2C2:R3C3");
}

TEST_F(FakeSpreadsheetTest, NamedCallFailsUntilCleared)
{
    auto book = AddReport();
    // The failure is tied to the call's name, so other calls on the same workbook, such as Name,
    // go on working.
    Fake.FailOn("Workbook.SaveAs", "Disk full.");
    try {
        book->SaveAs("/tmp/x.xls");
        FAIL() << "SaveAs did not fail";
    } catch (const ESpreadsheetError& error) {
        EXPECT_EQ(error.Message(), "Disk full.");
    }
    // A call that fails is still logged, with the workbook's name and the arguments.
    EXPECT_EQ(Fake.CallCount("Workbook.SaveAs(Report1, /tmp/x.xls)"), 1);
    EXPECT_NO_THROW(book->Name());
    Fake.ClearFailures();
    EXPECT_TRUE(Fake.SavedFiles().isEmpty());
}

TEST_F(FakeSpreadsheetTest, ADeadApplicationStaysDeadAndANewOneStartsEmpty)
{
    auto book = AddReport();
    // The next call, whatever it is, ends the application; calls through its other objects then
    // fail the same way.
    Fake.DieAtNextCall();
    EXPECT_THROW(book->Name(), ESpreadsheetDisconnected);
    EXPECT_THROW(App->Workbooks(), ESpreadsheetDisconnected);

    auto again = Fake.Factory()();
    EXPECT_EQ(Fake.Launches(), 2);
    EXPECT_EQ(Fake.Application(), again);
    EXPECT_EQ(again->Workbooks()->Count(), 0);
    // Numbering begins again at 1 in the new application, and the template is still there to open.
    EXPECT_EQ(again->Workbooks()->Add("/t/Report.xls")->Name(), "Report1");
}

TEST_F(FakeSpreadsheetTest, ClosingTellsTheHandlerAndQuitEndsTheApplication)
{
    QStringList closed;
    App->SetOnWorkbookBeforeClose([&](const IWorkbookPtr& book) { closed.append(book->Name()); });
    auto first = AddReport();
    AddReport();
    // A closed workbook throws the plain error, since the application is alive; after Quit it is
    // the disconnected one.
    first->Close(false);
    EXPECT_THROW(first->Name(), ESpreadsheetError);
    EXPECT_EQ(App->Workbooks()->Count(), 1);
    // Quit closes the workbook still open and tells the handler of it, which puts "Report2" second
    // in the list.
    App->Quit();
    EXPECT_EQ(closed, QStringList({"Report1", "Report2"}));
    EXPECT_THROW(App->Workbooks(), ESpreadsheetDisconnected);
}

TEST_F(FakeSpreadsheetTest, FactoryCanBeSwappedAndRestored)
{
    auto previous = SetSpreadsheetFactory(Fake.Factory());
    auto created = CreateSpreadsheetApplication();
    EXPECT_EQ(created, Fake.Application());
    EXPECT_EQ(Fake.Launches(), 2);
    // The factory is shared by the whole process: left in place, it would outlast the Fake that
    // goes with this test.
    SetSpreadsheetFactory(previous);
}

} // namespace
