// The object model over a real LibreOffice, headless and private, on workbooks these tests write.
// One office serves the whole binary; what it saved is read back by xlrd and by the office's own
// conversion to CSV, both in processes of their own.
#include "calc_fixture.h"

#include "platform/spreadsheet/message_texts.h"
#include "platform/spreadsheet/tests/border_title_names.h"
#include "platform/winapi/stop_signal.h"

#include "testing/child_test_environment.h"
#include "testing/error_message_of.h"

#include <csignal>
#include <unistd.h>

namespace {

TEST_F(CalcApplicationTest, TemplateOpensAsANewWorkbookWithItsCells)
{
    auto book = AddReport();
    EXPECT_EQ(book->Name(), "Template1");
    EXPECT_EQ(book->Path(), "");
    EXPECT_EQ(App->Workbooks()->Count(), 1);
    auto sheets = book->Worksheets();
    ASSERT_EQ(sheets->Count(), 2);
    auto sheet = sheets->Item(QStringLiteral("report"));
    EXPECT_EQ(sheet->Name(), "Report");
    EXPECT_EQ(book->ActiveSheet()->Name(), "Report");
    // A cell selected on another sheet makes that sheet the active one, and back.
    sheets->Item(2)->Range(QStringLiteral("B2"))->Select();
    EXPECT_EQ(book->ActiveSheet()->Name(), "Extra");
    sheet->Range(QStringLiteral("A1"))->Select();
    EXPECT_EQ(book->ActiveSheet()->Name(), "Report");
    EXPECT_EQ(sheet->Range(QStringLiteral("A1"))->Formula(), "autosafe; onlyvalues");
    EXPECT_EQ(sheet->Range(QStringLiteral("C4"))->Formula(), "=B4*2");
    EXPECT_EQ(sheet->Range(QStringLiteral("C4"))->Value(), Variant(42.0));
    EXPECT_EQ(sheet->Cells(5, 2)->Value(), Variant(QStringLiteral("Счётчик")));
    EXPECT_TRUE(sheet->Range(QStringLiteral("Z9"))->Value().IsEmpty());

    sheet->Range(QStringLiteral("B4"))->SetValue(Variant(5));
    EXPECT_EQ(sheet->Range(QStringLiteral("C4"))->Value(), Variant(10.0));
    sheet->Range(QStringLiteral("D4"))->SetFormula(QStringLiteral("=C4+1"));
    EXPECT_EQ(sheet->Range(QStringLiteral("D4"))->Value(), Variant(11.0));
    sheet->Range(QStringLiteral("D5"))->SetValue(Variant(QStringLiteral("007")));
    EXPECT_EQ(sheet->Range(QStringLiteral("D5"))->Value(), Variant(QStringLiteral("007")));
    sheet->Range(QStringLiteral("D5:D6"))->ClearContents();
    EXPECT_TRUE(sheet->Range(QStringLiteral("D5"))->Value().IsEmpty());

    auto used = sheet->UsedRange();
    EXPECT_EQ(used->Row(), 1);
    EXPECT_EQ(used->RowsCount(), 7); // the covered cells of B7:C8 hold nothing
    EXPECT_EQ(used->ColumnsCount(), 4);
    EXPECT_EQ(AddReport()->Name(), "Template2");
}

// A file that is not there, or that the office opens as no workbook, is refused with its path, and
// leaves no workbook open.
// A workbook's name on a file that is none (text, nothing, a workbook cut short) is refused at
// once: no office dialog (its text import) waits for an answer nobody gives.
TEST_F(CalcApplicationTest, FileThatIsNoWorkbookIsRefusedByItsPath)
{
    const QString missing = Saved(QStringLiteral("missing.xls"));
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile file(Saved(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString text = put(QStringLiteral("notes.txt"), "A letter, not a table.\n");
    const QString textAsWorkbook =
        put(QStringLiteral("GReport.xls"), "Not a workbook;\tjust text\n1;2;3\n");
    const QString empty = put(QStringLiteral("Empty.xls"), {});
    const QString whole = Saved(QStringLiteral("Whole.xls"));
    AddReport()->SaveAs(whole);
    QFile wholeFile(whole);
    ASSERT_TRUE(wholeFile.open(QIODevice::ReadOnly));
    const QString truncated = put(QStringLiteral("Truncated.xls"), wholeFile.read(700));
    App->Workbooks()->Item(1)->Close(false);
    const struct {
        QString File;
        const char* Message;
    } cases[] = {{missing, SWorkbookFileNotFound},
                 {text, SFileIsNoWorkbook},
                 {textAsWorkbook, SFileIsNoWorkbook},
                 {empty, SFileIsNoWorkbook},
                 {truncated, SFileIsNoWorkbook}};
    for (const auto& c : cases)
        for (const bool asTemplate : {true, false}) {
            SCOPED_TRACE(c.File.toStdString() + (asTemplate ? ", as template" : ""));
            const auto workbooks = App->Workbooks();
            const QString message = ErrorMessageOf<ESpreadsheetError>(
                [&] { asTemplate ? workbooks->Add(c.File) : workbooks->Open(c.File); });
            EXPECT_EQ(message, QString::fromUtf8(c.Message).arg(c.File));
            EXPECT_EQ(workbooks->Count(), 0);
        }
}

TEST_F(CalcApplicationTest, NamesReferToRangesAndAreRedefined)
{
    auto book = AddReport();
    auto names = book->Names();
    ASSERT_EQ(names->Count(), 1);
    auto range = names->Item(QStringLiteral("rangetable"))->RefersToRange();
    EXPECT_EQ(range->Worksheet()->Name(), "Report");
    EXPECT_EQ(range->Row(), 4);
    EXPECT_EQ(range->Column(), 2);
    EXPECT_EQ(range->RowsCount(), 3);
    EXPECT_EQ(range->ColumnsCount(), 3);

    names->Add(QStringLiteral("RangeTable"), QStringLiteral("=Extra!R2C1:R3C2"));
    names->Add(QStringLiteral("Other"), QStringLiteral("Report!R1C1"));
    EXPECT_EQ(names->Count(), 2);
    EXPECT_EQ(names->Item(QStringLiteral("RangeTable"))->RefersToR1C1(), "=Extra!R2C1:R3C2");
    // Find answers as Item does, and nothing where Item throws.
    EXPECT_EQ(names->Find(QStringLiteral("OTHER"))->Name(), "Other");
    EXPECT_EQ(names->Find(QStringLiteral("rangetable"))->RefersToR1C1(), "=Extra!R2C1:R3C2");
    names->Item(QStringLiteral("Other"))->Delete();
    EXPECT_THROW(names->Item(QStringLiteral("Other")), ESpreadsheetError);
    EXPECT_EQ(names->Find(QStringLiteral("Other")), nullptr);
    EXPECT_THROW(names->Add(QStringLiteral("Bad"), QStringLiteral("Nowhere!R1C1")),
                 ESpreadsheetError);

    // A quoted sheet name, renamed after the name was defined: the reference follows it.
    names->Add(QStringLiteral("Quoted"), QStringLiteral("=Extra!R2C3:R4C5"));
    book->Worksheets()->Item(QStringLiteral("Extra"))->SetName(QStringLiteral("It's extra"));
    auto quoted = names->Item(QStringLiteral("Quoted"));
    EXPECT_EQ(quoted->RefersToR1C1(), "='It''s extra'!R2C3:R4C5");
    auto cells = quoted->RefersToRange();
    EXPECT_EQ(cells->Worksheet()->Name(), "It's extra");
    // The sheet renamed through another of its objects: the range's sheet tells the new name.
    book->Worksheets()->Item(2)->SetName(QStringLiteral("Renamed"));
    EXPECT_EQ(cells->Worksheet()->Name(), "Renamed");
    EXPECT_EQ(cells->Row(), 2);
    EXPECT_EQ(cells->Column(), 3);
    EXPECT_EQ(cells->RowsCount(), 3);
    EXPECT_EQ(cells->ColumnsCount(), 3);
    cells->Cells(1, 1)->SetValue(Variant(7));
    EXPECT_EQ(book->Worksheets()->Item(2)->Range(QStringLiteral("C2"))->Value(), Variant(7.0));
}

// A name pointed at other cells keeps being the one its formulas use; a reference the office
// could not take leaves it as it was.
TEST_F(CalcApplicationTest, NamePointedElsewhereCarriesItsFormulas)
{
    auto book = AddReport();
    auto extra = book->Worksheets()->Item(QStringLiteral("Extra"));
    extra->Range(QStringLiteral("B2"))->SetValue(Variant(3));
    extra->Range(QStringLiteral("B3"))->SetValue(Variant(4));
    auto names = book->Names();
    names->Add(QStringLiteral("Summed"), QStringLiteral("=Extra!R2C2"));
    auto total = extra->Range(QStringLiteral("D1"));
    total->SetFormula(QStringLiteral("=SUM(Summed)"));
    ASSERT_EQ(total->Value(), Variant(3.0));

    auto summed = names->Item(QStringLiteral("summed"));
    summed->SetRefersToR1C1(QStringLiteral("=extra!R2C2:R3C2"));
    EXPECT_EQ(summed->RefersToR1C1(), "=Extra!R2C2:R3C2");
    EXPECT_EQ(total->Value(), Variant(7.0));
    EXPECT_EQ(total->Formula(), "=SUM(Summed)");
    const auto cells = names->Item(QStringLiteral("Summed"))->RefersToRange();
    EXPECT_EQ(cells->Worksheet()->Name(), "Extra");
    EXPECT_EQ(cells->RowsCount(), 2);
    EXPECT_EQ(names->Count(), 2);

    for (const char* refused : {"=Nowhere!R1C1", "R1C1", "not a reference"}) {
        EXPECT_THROW(summed->SetRefersToR1C1(QString::fromLatin1(refused)), ESpreadsheetError)
            << refused;
        EXPECT_EQ(summed->RefersToR1C1(), "=Extra!R2C2:R3C2") << refused;
        EXPECT_EQ(total->Value(), Variant(7.0)) << refused;
    }
    try {
        summed->SetRefersToR1C1(QStringLiteral("=Nowhere!R1C1"));
    } catch (const ESpreadsheetError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("Nowhere"))) << error.what();
    }
    summed->Delete();
    EXPECT_THROW(summed->SetRefersToR1C1(QStringLiteral("=Extra!R1C1")), ESpreadsheetError);
}

TEST_F(CalcApplicationTest, NamesAreAddedTogetherOrNotAtAll)
{
    auto names = AddReport()->Names();
    // A name of the sheet that is missing stops the whole list: none of it is defined.
    EXPECT_THROW(names->AddAll({{QStringLiteral("First"), QStringLiteral("=Report!R1C1")},
                                {QStringLiteral("Second"), QStringLiteral("=Nowhere!R1C1")}}),
                 ESpreadsheetError);
    EXPECT_THROW(names->AddAll({{QStringLiteral("First"), QStringLiteral("=Report!R1C1")},
                                {QStringLiteral("Second"), QStringLiteral("not a reference")}}),
                 ESpreadsheetError);
    EXPECT_EQ(names->Count(), 1);
    // Names of both sheets, the template's own redefined whatever its case, one name twice.
    names->AddAll({{QStringLiteral("First"), QStringLiteral("=Report!R1C1")},
                   {QStringLiteral("RANGETABLE"), QStringLiteral("=Extra!R2C1:R3C2")},
                   {QStringLiteral("Second"), QStringLiteral("=extra!R5C5")},
                   {QStringLiteral("first"), QStringLiteral("=Report!R2C3")}});
    ASSERT_EQ(names->Count(), 3);
    const std::pair<const char*, const char*> expected[] = {
        {"RangeTable", "=Extra!R2C1:R3C2"}, {"Second", "=Extra!R5C5"}, {"First", "=Report!R2C3"}};
    for (const auto& [name, reference] : expected)
        EXPECT_EQ(names->Item(QString::fromLatin1(name))->RefersToR1C1(),
                  QString::fromLatin1(reference))
            << name;
    EXPECT_EQ(names->Item(QStringLiteral("first"))->Name(), "first");
}

// Names made from a row of titles below their values: one defined before (in the same case or
// another) refers to its new cell, an empty title makes none, a title given twice names the
// later cell, the names read back exactly as the names AddAll defines, and formulas using them,
// also one naming a name not yet defined, show the new values.
TEST_F(CalcApplicationTest, NamesFromTitlesReplaceOldOnesAsAddedNamesDo)
{
    auto book = AddReport();
    auto report = book->Worksheets()->Item(QStringLiteral("Report"));
    auto extra = book->Worksheets()->Item(QStringLiteral("Extra"));
    report->Range(QStringLiteral("F1"))->SetFormula(QStringLiteral("=Title_One*2"));
    report->Range(QStringLiteral("F2"))->SetFormula(QStringLiteral("=RangeTable+Счёт_2"));
    book->Names()->AddAll({{QStringLiteral("Title_One"), QStringLiteral("=Report!R1C1")}});
    // The last title gives an earlier one again, in another case.
    const QString titles[] = {QStringLiteral("Title_One"),
                              QStringLiteral("RANGETABLE"),
                              QString(),
                              QStringLiteral("Счёт_2"),
                              QStringLiteral("_x1"),
                              QStringLiteral("Rx"),
                              QStringLiteral("RC_x"),
                              QStringLiteral("TNumber_NumCh1"),
                              QStringLiteral("rc_X")};
    const int count = int(std::size(titles));
    TCellBlock cells(2, count);
    for (int column = 0; column < count; ++column) {
        cells.At(0, column) = Variant(column + 3);
        cells.At(1, column) = Variant(titles[column]);
    }
    extra->Range(QStringLiteral("B5"))->SetValues(cells);
    extra->Range(QStringLiteral("B5:J6"))->CreateNames(false, false, true, false);

    auto added = AddReport();
    TNameDefinitions definitions;
    for (int column = 0; column < count; ++column)
        if (!titles[column].isEmpty())
            definitions.append({titles[column], QStringLiteral("=Extra!R5C%1").arg(column + 2)});
    added->Names()->AddAll(definitions);
    const auto names = book->Names();
    ASSERT_EQ(names->Count(), 7);
    ASSERT_EQ(added->Names()->Count(), 7);
    for (int i = 1; i <= 7; ++i) {
        const auto expected = added->Names()->Item(i);
        const auto name = names->Item(expected->Name());
        EXPECT_EQ(name->Name(), expected->Name());
        EXPECT_EQ(name->RefersToR1C1(), expected->RefersToR1C1()) << name->Name().toStdString();
        EXPECT_EQ(name->RefersTo(), expected->RefersTo()) << name->Name().toStdString();
    }
    EXPECT_EQ(names->Item(QStringLiteral("Title_One"))->RefersToR1C1(), "=Extra!R5C2");
    EXPECT_EQ(names->Item(QStringLiteral("RC_x"))->Name(), "rc_X");
    EXPECT_EQ(names->Item(QStringLiteral("RC_x"))->RefersToR1C1(), "=Extra!R5C10");
    EXPECT_EQ(report->Range(QStringLiteral("F1"))->Value(), Variant(6.0));
    EXPECT_EQ(report->Range(QStringLiteral("F2"))->Value(), Variant(10.0));
}

TEST_F(CalcApplicationTest, TitlesOnEachBorderNameTheCellsBesideThem)
{
    ExpectTitlesOnEachBorderNameTheCellsBesideThem([&] { return AddReport(); },
                                                   QStringLiteral("Extra"));
}

// The office would make names of these titles changed; none is made, and the names stay.
TEST_F(CalcApplicationTest, TitlesThatAreNoNamesAsTheyStandMakeNone)
{
    auto book = AddReport();
    auto extra = book->Worksheets()->Item(QStringLiteral("Extra"));
    extra->Range(QStringLiteral("B5:C5"))->SetValue(Variant(1));
    extra->Range(QStringLiteral("B6"))->SetValue(Variant(QStringLiteral("Good")));
    const Variant bad[] = {Variant(QStringLiteral("Two words")), Variant(QStringLiteral("A1")),
                           Variant(QStringLiteral("rc")),        Variant(QStringLiteral("R1C1")),
                           Variant(QStringLiteral("1st")),       Variant(QStringLiteral("a.b")),
                           Variant(QStringLiteral("a-b")),       Variant(QStringLiteral("R2D2")),
                           Variant(QStringLiteral("R1_x")),      Variant(12)};
    for (const Variant& title : bad) {
        extra->Range(QStringLiteral("C6"))->SetValue(title);
        const QString message = ErrorMessageOf<ESpreadsheetError>(
            [&] { extra->Range(QStringLiteral("B5:C6"))->CreateNames(false, false, true, false); });
        EXPECT_EQ(message, title.VarType() == varString
                               ? QString::fromUtf8(STitleIsNoName).arg(title.AsString())
                               : QString::fromUtf8(STitleIsNoText));
        EXPECT_EQ(book->Names()->Count(), 1) << title.AsString().toStdString();
    }
}

TEST_F(CalcApplicationTest, FormulasNamingNamesNotYetDefinedFindThemOnceAdded)
{
    auto book = AddReport();
    auto sheet = book->Worksheets()->Item(QStringLiteral("Report"));
    sheet->Range(QStringLiteral("F1"))->SetFormula(QStringLiteral("=Later*2"));
    sheet->Range(QStringLiteral("F2"))->SetFormula(QStringLiteral("=SUM(Rows)"));
    sheet->Range(QStringLiteral("E1:E3"))->SetValue(Variant(4));
    ASSERT_EQ(sheet->Range(QStringLiteral("F1"))->Value().VarType(), varError);
    book->Names()->AddAll({{QStringLiteral("Later"), QStringLiteral("=Report!R1C5")},
                           {QStringLiteral("Rows"), QStringLiteral("=Report!R1C5:R3C5")}});
    EXPECT_EQ(sheet->Range(QStringLiteral("F1"))->Value(), Variant(8.0));
    EXPECT_EQ(sheet->Range(QStringLiteral("F2"))->Value(), Variant(12.0));
    // A name redefined later moves the formulas with it.
    book->Names()->AddAll({{QStringLiteral("Later"), QStringLiteral("=Report!R4C2")}});
    EXPECT_EQ(sheet->Range(QStringLiteral("F1"))->Value(), Variant(42.0)); // B4 holds 21
}

// Two workbooks of one office, the first still open: in each, the template's name and the name
// the first defined refer to the cell given last, formulas using them follow, and neither
// workbook's definitions reach the other's names.
TEST_F(CalcApplicationTest, NamesGivenAgainReferToTheCellGivenInTheirOwnWorkbook)
{
    const int rows[] = {4, 6};
    std::vector<IWorkbookPtr> books;
    for (const int row : rows) {
        auto book = AddReport();
        auto sheet = book->Worksheets()->Item(QStringLiteral("Report"));
        sheet->Range(QStringLiteral("F1"))->SetFormula(QStringLiteral("=Later+RangeTable"));
        sheet->Cells(row, 2)->SetValue(Variant(row * 10));
        book->Names()->AddAll({{QStringLiteral("Later"), QStringLiteral("=Report!R1C5")}});
        const QString cell = QStringLiteral("=Report!R%1C2").arg(row);
        book->Names()->AddAll(
            {{QStringLiteral("RangeTable"), cell}, {QStringLiteral("Later"), cell}});
        books.push_back(book);
    }
    for (size_t i = 0; i < books.size(); ++i) {
        const auto names = books[i]->Names();
        const QString cell = QStringLiteral("=Report!R%1C2").arg(rows[i]);
        EXPECT_EQ(names->Item(QStringLiteral("RangeTable"))->RefersToR1C1(), cell) << i;
        EXPECT_EQ(names->Item(QStringLiteral("Later"))->RefersToR1C1(), cell) << i;
        EXPECT_EQ(books[i]
                      ->Worksheets()
                      ->Item(QStringLiteral("Report"))
                      ->Range(QStringLiteral("F1"))
                      ->Value(),
                  Variant(rows[i] * 20.0))
            << i;
    }
}

TEST_F(CalcApplicationTest, MergedAreasAreFoundFromAnyOfTheirCells)
{
    auto sheet = AddReport()->Worksheets()->Item(1);
    auto covered = sheet->Range(QStringLiteral("C8"));
    ASSERT_TRUE(covered->MergeCells());
    auto area = covered->MergeArea();
    EXPECT_EQ(area->Row(), 7);
    EXPECT_EQ(area->Column(), 2);
    EXPECT_EQ(area->RowsCount(), 2);
    EXPECT_EQ(area->ColumnsCount(), 2);
    EXPECT_FALSE(sheet->Range(QStringLiteral("D8"))->MergeCells());

    // Emptying one cell of a merged area the way the report does.
    auto cell = sheet->Range(QStringLiteral("B7"));
    area->UnMerge();
    EXPECT_FALSE(cell->MergeCells());
    cell->ClearContents();
    area->Merge(false);
    area->ClearContents();
    EXPECT_TRUE(cell->MergeCells());
    EXPECT_TRUE(cell->Value().IsEmpty());

    sheet->Range(QStringLiteral("E1:F2"))->Merge(true);
    EXPECT_EQ(sheet->Range(QStringLiteral("F2"))->MergeArea()->Row(), 2);
    EXPECT_EQ(sheet->Range(QStringLiteral("F2"))->MergeArea()->ColumnsCount(), 2);
}

TEST_F(CalcApplicationTest, BlockReadsGiveWhatEachCellGives)
{
    auto sheet = AddReport()->Worksheets()->Item(1);
    // Numbers, texts (one that reads as a number, one kept as a formula's text), formulas with
    // number, text, empty-text and error results, and empty cells, beside the template's cells.
    TCellBlock cells(2, 5);
    const char* const texts[] = {"1.5",    "'007", "=B10&\"x\"", "=1/0",    "",
                                 "=B10*2", "'=A1", "=\"\"",      "Счётчик", "=NA()"};
    for (int i = 0; i < 10; ++i)
        cells.Cells[i] = Variant(QString::fromUtf8(texts[i]));
    sheet->Range(QStringLiteral("B10"))->SetFormulas(cells);
    auto range = sheet->Range(QStringLiteral("A3:F11"));
    const TCellBlock formulas = range->Formulas();
    const TCellBlock values = range->Values();
    ASSERT_EQ(formulas.Rows, 9);
    ASSERT_EQ(formulas.Columns, 6);
    ASSERT_EQ(values.Rows, 9);
    ASSERT_EQ(values.Columns, 6);
    for (int row = 1; row <= 9; ++row)
        for (int column = 1; column <= 6; ++column) {
            SCOPED_TRACE(testing::Message() << row << "," << column);
            const auto cell = range->Cells(row, column);
            EXPECT_EQ(formulas.At(row - 1, column - 1), Variant(cell->Formula()));
            const Variant value = cell->Value();
            EXPECT_EQ(values.At(row - 1, column - 1).VarType(), value.VarType());
            EXPECT_EQ(values.At(row - 1, column - 1), value);
        }
    // The cells that tell the kinds apart: an error result, and a text that is no number.
    EXPECT_EQ(values.At(7, 4).VarType(), varError);
    EXPECT_EQ(values.At(7, 2), Variant(QStringLiteral("007")));
}

TEST_F(CalcApplicationTest, PastingValuesReplacesFormulasAndKeepsEmptyCells)
{
    auto sheet = AddReport()->Worksheets()->Item(1);
    auto used = sheet->UsedRange();
    used->Copy();
    used->PasteSpecial(pkValues, poNone, false, false);
    EXPECT_EQ(sheet->Range(QStringLiteral("C4"))->Formula(), "42");
    EXPECT_EQ(sheet->Range(QStringLiteral("C4"))->Value(), Variant(42.0));
    EXPECT_EQ(sheet->Range(QStringLiteral("B5"))->Value(), Variant(QStringLiteral("Счётчик")));
    EXPECT_TRUE(sheet->Range(QStringLiteral("A3"))->Value().IsEmpty());
    EXPECT_EQ(sheet->UsedRange()->RowsCount(), 7);
    App->SetCutCopyMode(false);
    EXPECT_THROW(sheet->Range(QStringLiteral("A20"))->PasteSpecial(), ESpreadsheetError);
}

TEST_F(CalcApplicationTest, SheetsHideAndProtect)
{
    auto book = AddReport();
    auto sheets = book->Worksheets();
    auto temp = sheets->Add();
    // A name taken by another sheet (in any case) or empty is refused; the sheet's own name in
    // another case is not taken.
    for (const char* refused : {"report", "EXTRA", " "})
        EXPECT_THROW(temp->SetName(QString::fromLatin1(refused)), ESpreadsheetError) << refused;
    temp->SetName(QStringLiteral("g2tempsheet"));
    temp->SetName(QStringLiteral("G2TempSheet"));
    EXPECT_EQ(temp->Name(), "G2TempSheet");
    temp->SetVisible(svVeryHidden);
    EXPECT_EQ(temp->Visible(), svHidden);
    EXPECT_EQ(sheets->Count(), 3);
    EXPECT_EQ(sheets->Item(3)->Name(), "G2TempSheet");
    sheets->Item(2)->SetVisible(svHidden);
    EXPECT_THROW(sheets->Item(1)->SetVisible(svHidden), ESpreadsheetError);
    EXPECT_EQ(sheets->Item(1)->Visible(), svVisible);

    auto sheet = sheets->Item(1);
    EXPECT_FALSE(sheet->ProtectContents());
    sheet->Protect(QStringLiteral("{secret}"));
    EXPECT_TRUE(sheet->ProtectContents());
    EXPECT_FALSE(book->ProtectStructure());
    book->Protect(QStringLiteral("{secret}"), true, false);
    EXPECT_TRUE(book->ProtectStructure());
}

TEST_F(CalcApplicationTest, PageFittingStaysWithItsSheet)
{
    auto sheets = AddReport()->Worksheets();
    auto setup = sheets->Item(1)->PageSetup();
    setup->SetZoom(Variant(false));
    setup->SetFitToPagesTall(Variant(false));
    setup->SetFitToPagesWide(Variant(1));
    EXPECT_EQ(setup->Zoom(), Variant(false));
    EXPECT_EQ(setup->FitToPagesWide(), Variant(1));
    EXPECT_EQ(setup->FitToPagesTall(), Variant(false));
    EXPECT_EQ(setup->Orientation(), poPortrait);
    setup->SetOrientation(poLandscape);
    setup->SetOrientation(poLandscape); // twice: the page stays wider than tall
    EXPECT_EQ(setup->Orientation(), poLandscape);
    EXPECT_EQ(sheets->Item(2)->PageSetup()->Zoom(), Variant(100));
    EXPECT_EQ(sheets->Item(2)->PageSetup()->Orientation(), poPortrait);
}

TEST_F(CalcApplicationTest, SavedWorkbookReadsBackWithXlrdAndAsCsv)
{
    auto book = AddReport();
    auto sheets = book->Worksheets();
    auto sheet = sheets->Item(1);
    sheet->Range(QStringLiteral("B10"))
        ->SetValue(Variant(QStringLiteral("a rather long text that needs a wide column")));
    sheet->UsedRange()->AutoFitColumns();
    sheet->UsedRange()->AutoFitRows();
    sheets->Item(2)->SetVisible(svHidden);
    book->Names()->Add(QStringLiteral("Added"), QStringLiteral("=Report!R4C2:R5C3"));

    book->SaveAs(Saved(QStringLiteral("Report1          13122026 063000 xlrtmp")));
    const QString file = Saved(QStringLiteral("Report1          13122026 063000 xlrtmp.xls"));
    EXPECT_EQ(book->Name(), "Report1          13122026 063000 xlrtmp.xls");
    EXPECT_EQ(book->FullName(), file);
    ASSERT_TRUE(QFile::exists(file));

    const QJsonObject saved = ReadXls(file);
    const QJsonObject report = SheetOf(saved, QStringLiteral("Report"));
    EXPECT_EQ(report[QStringLiteral("visibility")].toInt(), 0);
    EXPECT_EQ(SheetOf(saved, QStringLiteral("Extra"))[QStringLiteral("visibility")].toInt(), 1);
    const QJsonArray rows = report[QStringLiteral("cells")].toArray();
    EXPECT_EQ(rows[3].toArray()[1].toDouble(), 21.0);
    EXPECT_EQ(rows[4].toArray()[1].toString(), "Счётчик");
    EXPECT_EQ(Compact(report[QStringLiteral("merged")].toArray().first()), "[6,8,1,3]");
    // The autofitted column B is wider than the others.
    const QJsonObject widths = report[QStringLiteral("widths")].toObject();
    EXPECT_GT(widths[QStringLiteral("1")].toInt(), 2 * widths[QStringLiteral("0")].toInt());
    const QJsonObject names = saved[QStringLiteral("names")].toObject();
    // sheet, first row, row after the last, first column, column after the last; 0-based
    EXPECT_EQ(Compact(names[QStringLiteral("Added")]), R"(["Report",3,5,1,3])");
    EXPECT_EQ(Compact(names[QStringLiteral("RangeTable")]), R"(["Report",3,6,1,4])");

    const QStringList lines = ConvertedToCsv(file, Dir->path());
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], R"("autosafe; onlyvalues",,)");
    EXPECT_EQ(lines[3], ",21,42");
    EXPECT_EQ(lines[4], R"(,"Счётчик",)");
}

// A workbook read from a file whose formulas take their texts through names pointed elsewhere
// (as a report fills a template's header): the saved file holds the new texts and numbers for
// a reader that does not calculate, on a protected sheet too, and the array formula's cells are
// left whole.
TEST_F(CalcApplicationTest, FormulasOverRepointedNamesAreSavedWithTheirNewResults)
{
    auto book = AddReport();
    auto sheet = book->Worksheets()->Item(1);
    sheet->Range(QStringLiteral("E1"))->SetFormula(QStringLiteral("=\"\""));
    book->Names()->Add(QStringLiteral("Title"), QStringLiteral("=Report!R1C5"));
    book->Names()->Add(QStringLiteral("Number"), QStringLiteral("=Report!R1C5"));
    sheet->Range(QStringLiteral("E2"))->SetFormula(QStringLiteral("=Title"));
    sheet->Range(QStringLiteral("E3"))->SetFormula(QStringLiteral("=Number"));
    // Beside the array formula's cells: a block of text formulas mixed with them.
    auto extra = book->Worksheets()->Item(QStringLiteral("Extra"));
    extra->Range(QStringLiteral("B3"))->SetFormula(QStringLiteral("=Title"));
    extra->Range(QStringLiteral("B4"))->SetFormula(QStringLiteral("=Title"));
    extra->Range(QStringLiteral("D6"))->SetFormula(QStringLiteral("=Title"));
    // Text formulas in every row from 3 to 7 around a text that reads as a number, and across
    // an empty row 8.
    extra->Range(QStringLiteral("D5"))->SetFormula(QStringLiteral("=Title"));
    extra->Range(QStringLiteral("B6"))->SetValue(Variant(QStringLiteral("007")));
    extra->Range(QStringLiteral("B7"))->SetFormula(QStringLiteral("=Title"));
    extra->Range(QStringLiteral("D9"))->SetFormula(QStringLiteral("=Title"));
    book->SaveAs(Saved(QStringLiteral("Named.xls")));
    book->Close(false);

    auto filled = App->Workbooks()->Add(Saved(QStringLiteral("Named.xls")));
    filled->Names()->Add(QStringLiteral("Title"), QStringLiteral("=Report!R5C2"));
    filled->Names()->Add(QStringLiteral("Number"), QStringLiteral("=Report!R4C2"));
    extra = filled->Worksheets()->Item(QStringLiteral("Extra"));
    extra->Protect(QStringLiteral("{secret}"));
    filled->SaveAs(Saved(QStringLiteral("Filled.xls")));
    EXPECT_EQ(extra->Range(QStringLiteral("A4"))->Formula(), "{=UPPER(A1)}");
    EXPECT_EQ(extra->Range(QStringLiteral("B4"))->Formula(), "=Title");

    const QJsonObject saved = ReadXls(Saved(QStringLiteral("Filled.xls")));
    const QJsonArray rows =
        SheetOf(saved, QStringLiteral("Report"))[QStringLiteral("cells")].toArray();
    EXPECT_EQ(rows[1].toArray()[4].toString(), "Счётчик");
    EXPECT_EQ(rows[2].toArray()[4].toDouble(), 21.0);
    const QJsonArray extraRows =
        SheetOf(saved, QStringLiteral("Extra"))[QStringLiteral("cells")].toArray();
    EXPECT_EQ(extraRows[2].toArray()[1].toString(), "Счётчик");
    EXPECT_EQ(extraRows[3].toArray()[1].toString(), "Счётчик");
    EXPECT_EQ(extraRows[5].toArray()[3].toString(), "Счётчик");
    EXPECT_EQ(extraRows[4].toArray()[3].toString(), "Счётчик");
    EXPECT_EQ(extraRows[6].toArray()[1].toString(), "Счётчик");
    EXPECT_EQ(extraRows[8].toArray()[3].toString(), "Счётчик");
    EXPECT_EQ(extraRows[5].toArray()[1].toString(), "007");
    // Row 8 holds nothing: entered into, it would take the height of the texts around it.
    const QJsonArray heights =
        SheetOf(saved, QStringLiteral("Extra"))[QStringLiteral("heights")].toArray();
    const QJsonArray heightsBefore = SheetOf(ReadXls(Saved(QStringLiteral("Named.xls"))),
                                             QStringLiteral("Extra"))[QStringLiteral("heights")]
                                         .toArray();
    EXPECT_EQ(heights[7], heightsBefore[7]);
    const QStringList lines = ConvertedToCsv(Saved(QStringLiteral("Filled.xls")), Dir->path());
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[1], R"("ROWSFIT;COLSFIT",,,,"Счётчик")");
    EXPECT_EQ(lines[2], ",,,,21");
}

TEST_F(CalcApplicationTest, NumberFormatsAndColumnWidthsAreSaved)
{
    auto book = App->Workbooks()->Add();
    auto sheet = book->Worksheets()->Item(1);
    sheet->Range(QStringLiteral("A1:B1"))->SetValue(Variant(0.5));
    sheet->Range(QStringLiteral("A1:B1"))->SetNumberFormat(QStringLiteral("0.0##"));
    sheet->Range(QStringLiteral("C1"))->SetValue(Variant(QStringLiteral("x")));
    sheet->Range(QStringLiteral("C1"))->SetNumberFormat(QStringLiteral("@"));
    sheet->Range(QStringLiteral("B1:C1"))->SetColumnWidth(100);
    EXPECT_THROW(sheet->Range(QStringLiteral("A2"))->SetColumnWidth(-1), ESpreadsheetError);
    book->SaveAs(Saved(QStringLiteral("Formats.xls")));

    const QJsonObject sheetRead =
        ReadXls(Saved(QStringLiteral("Formats.xls")))[QStringLiteral("sheets")][0].toObject();
    const QJsonObject formats = sheetRead[QStringLiteral("formats")].toObject();
    EXPECT_EQ(formats[QStringLiteral("A1")].toString(), "[$-409]0.0##");
    EXPECT_EQ(formats[QStringLiteral("B1")].toString(), "[$-409]0.0##");
    EXPECT_EQ(formats[QStringLiteral("C1")].toString(), "[$-409]@");
    const QJsonObject widths = sheetRead[QStringLiteral("widths")].toObject();
    EXPECT_EQ(widths[QStringLiteral("1")].toInt(), widths[QStringLiteral("2")].toInt());
    EXPECT_GT(widths[QStringLiteral("1")].toInt(), widths[QStringLiteral("0")].toInt() * 3 / 2);
}

TEST_F(CalcApplicationTest, SheetCopiedIntoAnotherWorkbookIsSavedThere)
{
    auto target = AddReport();
    target->SaveAs(Saved(QStringLiteral("Target.xls")));
    target->Close(false);

    auto source = AddReport()->Worksheets()->Item(1);
    auto opened = App->Workbooks()->Open(Saved(QStringLiteral("Target.xls")));
    EXPECT_EQ(opened->Name(), "Target.xls");
    auto targetSheets = opened->Worksheets();
    source->Copy(targetSheets->Item(targetSheets->Count()));
    ASSERT_EQ(targetSheets->Count(), 3);
    EXPECT_EQ(targetSheets->Item(3)->Name(), "Report (2)");
    opened->Close(true);

    const QJsonObject saved = ReadXls(Saved(QStringLiteral("Target.xls")));
    const QJsonArray sheets = saved[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[2].toObject()[QStringLiteral("cells")].toArray()[3].toArray()[1].toDouble(),
              21.0);
}

TEST_F(CalcApplicationTest, AKilledOfficeIsStartedAgain)
{
    auto book = AddReport();
    const QString before = OfficeProcesses();
    ASSERT_FALSE(before.isEmpty());
    const QStringList profiles = OfficeProfiles();
    ASSERT_FALSE(profiles.isEmpty());
    // The temporary folders the office made for itself, named after its processes' ids.
    QStringList temporary;
    for (const QString& pid : before.split(u'\n'))
        temporary << QStringLiteral("lu%1*.tmp").arg(pid);
    for (const QString& pid : before.split(u'\n'))
        kill(-getpgid(pid.toInt()), SIGKILL);
    for (int i = 0; i < 100 && !OfficeProcesses().isEmpty(); ++i)
        usleep(20000);

    // The bridge's own text means nothing to the user.
    EXPECT_EQ(ErrorMessageOf<ESpreadsheetDisconnected>([&] { book->Name(); }),
              "Программа электронных таблиц завершилась.");
    EXPECT_THROW(App->Workbooks()->Count(), ESpreadsheetDisconnected);
    // The dead office's profile goes once the program knows, though its objects are still held.
    for (const QString& profile : profiles)
        EXPECT_FALSE(QFileInfo::exists(profile)) << profile.toStdString();
    EXPECT_EQ(QDir::temp().entryList(temporary, QDir::Dirs), QStringList());
    App = CreateSpreadsheetApplication();
    EXPECT_EQ(App->Workbooks()->Count(), 0);
    EXPECT_EQ(AddReport()->Worksheets()->Count(), 2);
}

// A call that the office does not answer (here: it is stopped) ends once the program is asked to
// stop: the office is ended, and the call fails as with an office that has gone.
TEST_F(CalcApplicationTest, ACallTheOfficeDoesNotAnswerEndsOnAStopRequest)
{
    const auto workbooks = App->Workbooks();
    ASSERT_EQ(workbooks->Count(), 0);
    const QString office = OfficeProcesses();
    ASSERT_FALSE(office.isEmpty());
    for (const QString& pid : office.split(u'\n'))
        kill(-getpgid(pid.toInt()), SIGSTOP);
    NoteStopSignal();
    const QString message =
        ErrorMessageOf<ESpreadsheetDisconnected>([&] { workbooks->Add(Template); });
    ForgetStopSignal();
    EXPECT_EQ(message, "Программа электронных таблиц завершилась.");
    for (int i = 0; i < 100 && !OfficeProcesses().isEmpty(); ++i)
        usleep(20000);
    EXPECT_EQ(OfficeProcesses(), "");
    App = CreateSpreadsheetApplication();
    EXPECT_EQ(AddReport()->Worksheets()->Count(), 2);
}

// A hidden office let go with a saved workbook open ends itself: it removes the workbook's lock
// file, and the next office saves under the same name.
TEST_F(CalcApplicationTest, AnOfficeLetGoWithAWorkbookOpenLeavesNoLockFile)
{
    const QString path = Saved(QStringLiteral("Kept.xls"));
    const QString lock = Saved(QStringLiteral(".~lock.Kept.xls#"));
    AddReport()->SaveAs(path);
    ASSERT_TRUE(QFileInfo::exists(lock));
    App.reset();
    EXPECT_FALSE(QFileInfo::exists(lock));
    EXPECT_EQ(OfficeProcesses(), "");

    App = CreateSpreadsheetApplication();
    auto again = AddReport();
    again->Worksheets()->Item(1)->Range(QStringLiteral("A1"))->SetValue(Variant(7));
    EXPECT_NO_THROW(again->SaveAs(path));
    const QJsonArray sheets = ReadXls(path)[QStringLiteral("sheets")].toArray();
    ASSERT_FALSE(sheets.isEmpty());
    const QJsonArray cells = sheets[0].toObject()[QStringLiteral("cells")].toArray();
    EXPECT_EQ(cells[0].toArray()[0].toDouble(), 7.0);
}

TEST_F(CalcApplicationTest, MacrosRunFromTheWorkbooksBasicLibrary)
{
    const QString macros = Saved(QStringLiteral("Macros.ods"));
    RunProgram(Python, {TestDir + QStringLiteral("/make_macro_template.py"), macros});
    auto book = App->Workbooks()->Add(macros);
    QList<Variant> args{Variant(21)};
    for (int i = 1; i < 30; ++i)
        args.append(OmittedArgument());
    EXPECT_EQ(App->Run(QStringLiteral("Twice"), args), Variant(42.0));
    EXPECT_EQ(App->Run(QStringLiteral("Module1.Twice"), {Variant(2.5)}), Variant(5.0));
    App->Run(QStringLiteral("Macros1!Standard.Module1.Fill"), {});
    EXPECT_EQ(book->Worksheets()->Item(1)->Range(QStringLiteral("A1"))->Value(),
              Variant(QStringLiteral("filled")));
    const auto sheets = book->Worksheets();
    ASSERT_EQ(sheets->Count(), 1);
    App->Run(QStringLiteral("AddSheet"), {});
    EXPECT_EQ(sheets->Count(), 2) << "a macro may add sheets";
    EXPECT_THROW(App->Run(QStringLiteral("Missing"), {}), ESpreadsheetError);
}

// Run in a process of its own by the test below: starts an office and dies without a word.
TEST(OfficeOrphanTest, StartsAnOfficeAndIsKilled)
{
    if (qEnvironmentVariableIsEmpty("LT_OFFICE_ORPHAN"))
        GTEST_SKIP() << "run by ANOfficeDiesWithTheProgramThatStartedIt";
    auto app = CreateSpreadsheetApplication();
    app->Workbooks()->Count();
    kill(getpid(), SIGKILL);
}

TEST_F(CalcApplicationTest, AnOfficeDiesWithTheProgramThatStartedIt)
{
    QProcess program;
    auto environment = ChildTestEnvironment();
    environment.insert(QStringLiteral("LT_OFFICE_ORPHAN"), QStringLiteral("1"));
    QTemporaryDir temp;
    environment.insert(QStringLiteral("TMPDIR"), temp.path());
    program.setProcessEnvironment(environment);
    program.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                  {QStringLiteral("--gtest_filter=OfficeOrphanTest.*")});
    ASSERT_TRUE(program.waitForStarted());
    const qint64 pid = program.processId();
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
    for (int i = 0; i < 250 && !OfficeProcessesOf(pid).isEmpty(); ++i)
        usleep(20000);
    EXPECT_EQ(OfficeProcessesOf(pid), "");
    // The office's profile in the program's temporary folder is gone too.
    auto profiles = [&] {
        return QDir(temp.path()).entryList({QStringLiteral("*office_tests-*")}, QDir::Dirs);
    };
    for (int i = 0; i < 100 && !profiles().isEmpty(); ++i)
        usleep(20000);
    EXPECT_EQ(profiles(), QStringList());
}

TEST_F(CalcApplicationTest, ConvertFormulaGivesR1C1)
{
    EXPECT_EQ(App->ConvertFormula(QStringLiteral("A1"), rsA1, rsR1C1, 1), "R1C1");
}

} // namespace
