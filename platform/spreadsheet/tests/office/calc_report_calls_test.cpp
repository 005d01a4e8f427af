// The calls the report generator fills its templates with, against the real office: block
// writes, moving cells with the names on them, repeated pastes, text pastes, sorting, subtotal
// levels, filters, sheets and the table-format transfer.
#include "calc_fixture.h"

#include "platform/rtl/date_time.h"
#include "platform/spreadsheet/dde_client_conv.h"
#include "platform/spreadsheet/tests/moved_cells.h"
#include "platform/winapi/clipboard.h"

#include <QtEndian>
#include <functional>

namespace {

Variant At(const IWorksheetPtr& sheet, const char* cell)
{
    return sheet->Range(QString::fromLatin1(cell))->Value();
}

QString FormulaAt(const IWorksheetPtr& sheet, const char* cell)
{
    return sheet->Range(QString::fromLatin1(cell))->Formula();
}

// Writes rows of typed texts from the top left cell.
void Fill(const IWorksheetPtr& sheet, const char* topLeft,
          std::initializer_list<std::initializer_list<const char*>> rows)
{
    TCellBlock block(int(rows.size()), int(rows.begin()->size()));
    int i = 0;
    for (const auto& row : rows)
        for (const char* text : row)
            block.Cells[i++] = *text ? Variant(QString::fromUtf8(text)) : Variant();
    sheet->Range(QString::fromLatin1(topLeft))->SetFormulas(block);
}

TEST_F(CalcApplicationTest, BlocksWriteFormulasOrValuesInOneGo)
{
    auto book = App->Workbooks()->Add();
    auto sheet = book->Worksheets()->Item(1);
    TCellBlock block(2, 4);
    const Variant cells[] = {Variant("=A1*2"), Variant("'00123"), Variant("00123"),
                             Variant(1.5),     Variant(true),     Variant(),
                             Variant("=x"),    OmittedArgument()};
    std::copy(std::begin(cells), std::end(cells), block.Cells.begin());
    sheet->Range("A1")->SetValue(Variant(4.0));
    sheet->Range("B1")->SetFormulas(block);
    EXPECT_EQ(FormulaAt(sheet, "B1"), "=A1*2");
    EXPECT_EQ(At(sheet, "B1"), Variant(8.0));
    EXPECT_EQ(At(sheet, "C1"), Variant("00123"));
    EXPECT_EQ(At(sheet, "D1"), Variant(123.0));
    EXPECT_EQ(At(sheet, "E1"), Variant(1.5));
    EXPECT_EQ(At(sheet, "B2"), Variant(1.0));
    EXPECT_EQ(At(sheet, "C2"), Variant());
    EXPECT_EQ(At(sheet, "E2"), Variant()) << "an omitted value written as a formula empties";

    sheet->Range("E4")->SetFormula("=A1+1");
    sheet->Range("D4")->SetValue(Variant("keep"));
    sheet->Range("B3")->SetValues(block);
    EXPECT_EQ(At(sheet, "B3"), Variant("=A1*2")) << "a value is never a formula";
    EXPECT_EQ(At(sheet, "C3"), Variant("'00123"));
    EXPECT_EQ(At(sheet, "D3"), Variant("00123"));
    EXPECT_EQ(FormulaAt(sheet, "E4"), "=A1+1") << "an omitted value keeps a formula";
    EXPECT_EQ(At(sheet, "D4"), Variant("=x"));
    sheet->Range("C4")->SetValues(block);
    EXPECT_EQ(At(sheet, "F5"), Variant()) << "the omitted cell of the second write";

    sheet->Range("G5:H5")->SetFormulaR1C1("=SUBTOTAL(9, R[-4]C[-5]:R[-1]C[-5])+R1C1");
    EXPECT_EQ(FormulaAt(sheet, "G5"), "=SUBTOTAL(9, B1:B4)+$A$1");
    EXPECT_EQ(FormulaAt(sheet, "H5"), "=SUBTOTAL(9, C1:C4)+$A$1");
    EXPECT_EQ(At(sheet, "G5"), Variant(14.0)) << "8 + TRUE + TRUE + 4";

    book->SaveAs(Saved(QStringLiteral("Blocks.xls")));
    const QStringList lines = ConvertedToCsv(Saved(QStringLiteral("Blocks.xls")), Dir->path());
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[2], R"(,"=A1*2","'00123","00123",1.5,,,)") << "values are texts";
    // A boolean is the number 1 with the office's boolean format, which a saved .xls loses.
    EXPECT_EQ(lines[3].left(3), ",1,");
}

TEST_F(CalcApplicationTest, InsertedAndDeletedCellsCarryTheNames)
{
    struct Case {
        const char* Area;
        bool Insert;
        const char* RangeTable;
    };
    const Case cases[] = {
        {"A3:C3", true, "=Data!R4C1:R5C3"},  // at the first row: moves
        {"A4:C5", true, "=Data!R3C1:R6C3"},  // inside: grows
        {"A4:B4", true, "=Data!R3C1:R4C3"},  // narrower than the name: stays
        {"A4:C4", false, "=Data!R3C1:R3C3"}, // inside: shrinks
    };
    for (const Case& c : cases) {
        auto book = App->Workbooks()->Add();
        auto sheet = book->Worksheets()->Item(1);
        sheet->SetName(QStringLiteral("Data"));
        Fill(sheet, "A2", {{"21", "22"}, {"31", "32"}, {"41", "42"}, {"51", "52"}});
        book->Names()->Add(QStringLiteral("RangeTable"), QStringLiteral("=Data!R3C1:R4C3"));
        auto range = sheet->Range(QString::fromLatin1(c.Area));
        range->Values(); // the range's cells in the office, which move with the change
        c.Insert ? range->Insert(isShiftDown) : range->Delete(dsShiftUp);
        EXPECT_EQ(book->Names()->Item(QStringLiteral("RangeTable"))->RefersToR1C1(), c.RangeTable)
            << c.Area;
        EXPECT_EQ(range->Row(), QString::fromLatin1(c.Area).mid(1, 1).toInt()) << "keeps its place";
        EXPECT_EQ(range->Values().Cells, sheet->Range(QString::fromLatin1(c.Area))->Values().Cells)
            << c.Area << ": reads the cells now in its place";
        book->Close(false);
    }
    auto sheet = App->Workbooks()->Add()->Worksheets()->Item(1);
    Fill(sheet, "A1", {{"1", "2", "3"}});
    sheet->Range("A1")->Insert(isShiftToRight);
    EXPECT_EQ(At(sheet, "B1"), Variant(1.0));
    sheet->Range("A1:B1")->Delete(dsShiftToLeft);
    EXPECT_EQ(At(sheet, "A1"), Variant(2.0));
    sheet->Range("A1000")->Delete(dsShiftUp);
    EXPECT_EQ(sheet->Range("A2000")->Value(), Variant()) << "the sheet is still whole after it";
}

TEST_F(CalcApplicationTest, InsertedAndDeletedCellsAreExactlyTheRanges)
{
    ExpectMovesToTakeExactlyTheRangesCells(App->Workbooks()->Add()->Worksheets()->Item(1));
}

// Cells inserted or deleted between a copy and its paste move the copied cells: the paste takes
// them from where they are now.
TEST_F(CalcApplicationTest, CopiedCellsMovedBeforeThePasteArePastedFromTheirNewPlace)
{
    const std::pair<bool, const char*> cases[] = {{true, "B5"}, {false, "B3"}};
    for (const auto& [insert, now] : cases) {
        auto sheet = App->Workbooks()->Add()->Worksheets()->Item(1);
        Fill(sheet, "A1", {{"1", "2"}, {"3", "4"}, {"5", "6"}, {"7", "8"}});
        sheet->Range("B4")->Copy();
        insert ? sheet->Range("A2:B2")->Insert(isShiftDown)
               : sheet->Range("A2:B2")->Delete(dsShiftUp);
        sheet->Range("D1")->PasteSpecial(pkAll);
        EXPECT_EQ(At(sheet, now), Variant(8.0)) << now;
        EXPECT_EQ(At(sheet, "D1"), Variant(8.0)) << now;
    }
}

TEST_F(CalcApplicationTest, TemplateRowsRepeatWithMovedFormulasAndMerges)
{
    auto book = App->Workbooks()->Add();
    auto sheet = book->Worksheets()->Item(1);
    // A two-row template block in rows 1-2: a formula, an empty data cell, a merged pair.
    Fill(sheet, "A1", {{"x", "", "=A1&\"!\""}, {"", "", ""}});
    sheet->Range("A2:B2")->Merge(false);
    sheet->Range("A1")->EntireRow()->SetRowHeight(30);
    Fill(sheet, "A10", {{"a", "1", ""}, {"", "", ""}, {"b", "2", ""}, {"", "", ""}});
    auto block = sheet->Range("A1:C2");
    auto rows = sheet->Range("A10:C13");
    rows->SetRowHeight(block->RowHeight());
    block->Copy();
    rows->PasteSpecial(pkFormulas, poNone, true, false);
    rows->PasteSpecial(pkFormats);
    EXPECT_EQ(At(sheet, "A10"), Variant("x")) << "a constant of the block comes along";
    EXPECT_EQ(At(sheet, "B12"), Variant(2.0)) << "written cells stay under empty ones";
    EXPECT_EQ(FormulaAt(sheet, "C10"), "=A10&\"!\"");
    EXPECT_EQ(FormulaAt(sheet, "C12"), "=A12&\"!\"") << "repeated for the second record";
    EXPECT_TRUE(sheet->Range("B13")->MergeCells());
    EXPECT_EQ(sheet->Range("B13")->MergeArea()->Column(), 1);
    EXPECT_NEAR(sheet->Range("A12")->RowHeight(), 30, 0.1);
    EXPECT_NEAR(sheet->Range("A14")->RowHeight(), block->Cells(2, 1)->RowHeight(), 0.1);
    EXPECT_NEAR(sheet->Range("A9:C10")->RowHeight(), sheet->Range("A9")->RowHeight(), 0.1)
        << "the first row's height";
    EXPECT_NEAR(sheet->Range("A13:C14")->RowHeight(), 30, 0.1);
    auto column = sheet->Range("B2:C3")->EntireColumn();
    EXPECT_EQ(column->Row(), 1);
    EXPECT_EQ(column->RowsCount(), 1048576);
    EXPECT_EQ(sheet->Range("B2")->EntireRow()->ColumnsCount(), 16384);
    // A range past the sheet's end is refused when it is read or written.
    for (const char* outside : {"A1048577", "XFE1", "A1048570:A1048577"}) {
        const auto range = sheet->Range(QString::fromLatin1(outside));
        EXPECT_THROW(range->Value(), ESpreadsheetError) << outside;
        EXPECT_THROW(range->SetValue(Variant(1.0)), ESpreadsheetError) << outside;
    }

    sheet->Range("A20:C25")->PasteSpecial(pkAll);
    EXPECT_EQ(FormulaAt(sheet, "C24"), "=A24&\"!\"") << "three copies by doubling";
    EXPECT_TRUE(sheet->Range("A25")->MergeCells());
    sheet->Range("A30:C32")->PasteSpecial(pkFormulas);
    EXPECT_EQ(At(sheet, "A32"), Variant()) << "three rows are no multiple of two: once";
}

TEST_F(CalcApplicationTest, AnyMergedFindsMergesInsideAndAcrossTheBorder)
{
    auto sheet = App->Workbooks()->Add()->Worksheets()->Item(1);
    sheet->Range("B2:C3")->Merge(false);
    const std::pair<const char*, bool> cases[] = {
        {"A1:A5", false}, {"D1:F9", false}, {"A4:F9", false}, {"B2", true},
        {"C3", true},     {"A1:D4", true},  {"C2:E2", true},  {"A3:B3", true},
    };
    for (const auto& [area, merged] : cases)
        EXPECT_EQ(sheet->Range(QString::fromLatin1(area))->AnyMerged(), merged) << area;
}

// A formats paste brings the block's formats over cells that already hold the records: every
// column keeps its contents, whether the block's cell above it is filled or blank, and whether
// the column holds formulas, plain values or both.
TEST_F(CalcApplicationTest, FormatsPasteKeepsEveryColumnsContents)
{
    auto book = App->Workbooks()->Add();
    auto sheet = book->Worksheets()->Item(1);
    // The block A1:E1: a text, a blank cell with the boolean format, a formula, two blank cells.
    Fill(sheet, "A1", {{"x", "TRUE", "=A1&\"!\"", "", ""}});
    sheet->Range("B1")->ClearContents();
    // Columns under filled cells (A, C) and under blank ones (B, D, E); formulas in B and C.
    const std::initializer_list<std::initializer_list<const char*>> records = {
        {"a", "=ROW()-10", "=1/0", "keep", ""},
        {"'00123", "=A10&\"?\"", "2.5", "", ""},
        {"'=x", "7", "", "'=y", ""},
        {"", "", "=B12*2", "4", ""}};
    Fill(sheet, "A10", records);
    auto cells = sheet->Range("A10:E13");
    std::vector<std::pair<QString, Variant>> before;
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= 5; ++column) {
            auto cell = cells->Cells(row, column);
            before.emplace_back(cell->Formula(), cell->Value());
        }

    sheet->Range("A1:E1")->Copy();
    cells->PasteSpecial(pkFormats);

    for (int row = 1, i = 0; row <= 4; ++row)
        for (int column = 1; column <= 5; ++column, ++i) {
            auto cell = cells->Cells(row, column);
            EXPECT_EQ(cell->Formula(), before[size_t(i)].first) << row << ", " << column;
            EXPECT_EQ(cell->Value(), before[size_t(i)].second) << row << ", " << column;
        }
    // The boolean format reached the formula column under the blank cell.
    book->SaveAs(Saved(QStringLiteral("Formats.ods")));
    const QStringList lines = ConvertedToCsv(Saved(QStringLiteral("Formats.ods")), Dir->path());
    ASSERT_GE(lines.size(), 13);
    EXPECT_EQ(lines[9].section(u',', 1, 1), "FALSE");
    EXPECT_EQ(lines[12].section(u',', 1, 1), "") << "an empty cell stays empty";
    EXPECT_EQ(lines[11].section(u',', 1, 1), "TRUE") << "7 shown as a boolean";
}

// Everything but blanks: the block's filled cells replace what stood under them, the cells under
// its blank ones keep their contents, and its merges come along.
TEST_F(CalcApplicationTest, PastingAllButBlanksKeepsTheCellsUnderBlankOnes)
{
    auto book = App->Workbooks()->Add();
    auto sheet = book->Worksheets()->Item(1);
    Fill(sheet, "A1", {{"x", "", "=A1&\"!\"", "", ""}, {"", "y", "", "", ""}});
    sheet->Range("D1:E1")->Merge(false);
    Fill(sheet, "A10",
         {{"a", "1", "=1/0", "d", ""},
          {"b", "=ROW()", "keep", "", ""},
          {"c", "'007", "", "=B10*3", ""},
          {"", "5", "=A10", "", ""}});
    sheet->Range("A1:E2")->Copy();
    sheet->Range("A10:E13")->PasteSpecial(pkAll, poNone, true, false);
    const std::pair<const char*, const char*> formulas[] = {
        {"A10", "x"},          {"A11", "b"},      {"A12", "x"},          {"A13", ""},
        {"B10", "1"},          {"B11", "y"},      {"B12", "'007"},       {"B13", "y"},
        {"C10", "=A10&\"!\""}, {"C11", "keep"},   {"C12", "=A12&\"!\""}, {"C13", "=A10"},
        {"D10", "d"},          {"D12", "=B10*3"}, {"D13", ""},
    };
    for (const auto& [cell, formula] : formulas)
        EXPECT_EQ(FormulaAt(sheet, cell), formula) << cell;
    EXPECT_EQ(At(sheet, "B12"), Variant("007")) << "a text stays a text";
    EXPECT_EQ(At(sheet, "D12"), Variant(3.0));
    EXPECT_TRUE(sheet->Range("E10")->MergeCells());
    EXPECT_TRUE(sheet->Range("E12")->MergeCells());
    EXPECT_FALSE(sheet->Range("E11")->MergeCells());
}

// A date of the block is filled like any value: it replaces what stood under it.
TEST_F(CalcApplicationTest, PastingAllButBlanksTakesTheBlocksDates)
{
    auto book = App->Workbooks()->Add();
    auto sheet = book->Worksheets()->Item(1);
    Fill(sheet, "A1", {{"13.12.2026", ""}}); // a number in a date format
    Fill(sheet, "A5", {{"old", "kept"}, {"old", "kept"}});
    sheet->Range("A1:B1")->Copy();
    sheet->Range("A5:B6")->PasteSpecial(pkAll, poNone, true, false);
    for (const char* cell : {"A5", "A6"})
        EXPECT_EQ(At(sheet, cell), At(sheet, "A1")) << cell;
    for (const char* cell : {"B5", "B6"})
        EXPECT_EQ(FormulaAt(sheet, cell), "kept") << cell;
}

TEST_F(CalcApplicationTest, ClipboardTextIsPastedIntoCells)
{
    const QString text = QStringLiteral("a\t2.5\tFalse\n\"x\ty\nz\"\"q\"\t\t=1+1\r\nлин\n"
                                        "13.12.2026\t13.12.2026 9:05:07\t9:05:07\t13.12.26\n");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT,
                     QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2) +
                         QByteArray(2, 0));
    CloseClipboard();
    auto book = App->Workbooks()->Add();
    auto sheet = book->Worksheets()->Item(1);
    sheet->Range("B2")->SetValue(Variant("old"));
    sheet->Range("B2:C3")->PasteText();
    EXPECT_EQ(At(sheet, "B2"), Variant("a"));
    EXPECT_EQ(At(sheet, "C2"), Variant(2.5));
    EXPECT_EQ(At(sheet, "D2"), Variant(0.0)) << "FALSE, a boolean the office keeps as 0";
    EXPECT_EQ(At(sheet, "B3"), Variant("x\ty\nz\"q"));
    EXPECT_EQ(At(sheet, "C3"), Variant());
    EXPECT_EQ(At(sheet, "D3"), Variant("=1+1"));
    EXPECT_EQ(At(sheet, "B4"), Variant("лин"));

    // The program's date texts come in as dates, shown as they were written; others stay texts.
    const TDateTime day = EncodeDate(2026, 12, 13);
    const TDateTime time = EncodeTime(9, 5, 7, 0);
    EXPECT_EQ(At(sheet, "B5"), Variant(day));
    EXPECT_NEAR(At(sheet, "C5").AsDouble(), day + time, 1e-9);
    EXPECT_NEAR(At(sheet, "D5").AsDouble(), time, 1e-9);
    EXPECT_EQ(At(sheet, "E5"), Variant("13.12.26"));
    book->SaveAs(Saved(QStringLiteral("Pasted.xls")));
    // An office of another locale marks the formats as English ones ("[$-409]").
    const QString formats =
        RunProgram(Python, {QStringLiteral("-c"), QStringLiteral(R"(import re, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
for column in range(1, 4):
    xf = book.xf_list[sheet.cell_xf_index(4, column)]
    print(sheet.cell_type(4, column) == xlrd.XL_CELL_DATE,
          re.sub(r'^\[\$-409\]', '', book.format_map[xf.format_key].format_str), sep='|')
)"),
                            Saved(QStringLiteral("Pasted.xls"))});
    EXPECT_EQ(formats, R"(True|dd\.mm\.yyyy
True|dd\.mm\.yyyy\ h:mm:ss
True|h:mm:ss
)");
}

TEST_F(CalcApplicationTest, SortedRowsGetSubtotalLevelsAndAFilter)
{
    auto book = App->Workbooks()->Add();
    auto sheet = book->Worksheets()->Item(1);
    Fill(sheet, "A1",
         {{"Group", "Kind", "Value"},
          {"b", "y", "1"},
          {"a", "y", "2"},
          {"b", "x", "4"},
          {"a", "x", "8"},
          {"b", "x", "16"}});
    sheet->Range("A2:C6")->Sort(sheet->Range("A2"), soAscending, sheet->Range("C2"), soDescending,
                                nullptr, soAscending, shNo);
    QStringList order;
    for (int row = 2; row <= 6; ++row)
        order.append(VarToStr(sheet->Cells(row, 3)->Value()));
    EXPECT_EQ(order.join(u' '), "8 2 16 4 1");

    sheet->Range("A1:C6")->Subtotal(1, cfSum, {3}, false);
    sheet->Range("A1:C9")->Subtotal(2, cfCount, {3}, false);
    // Outer groups by Group with sums, inner ones by Kind with counts, grand totals last.
    QStringList values;
    for (int row = 2; row <= 16; ++row)
        values.append(VarToStr(sheet->Cells(row, 3)->Value()));
    EXPECT_EQ(values.join(u' '), "8 1 2 1 10 16 4 2 1 1 21 5 31  ");
    sheet->ShowLevels(2);
    sheet->Range("B1:C16")->AutoFilter();

    book->SaveAs(Saved(QStringLiteral("Subtotals.xls")));
    const QJsonObject saved = ReadXls(Saved(QStringLiteral("Subtotals.xls")));
    const QJsonObject first = saved[QStringLiteral("sheets")].toArray()[0].toObject();
    EXPECT_EQ(Compact(first[QStringLiteral("hidden_rows")]), "[1,2,3,4,6,7,8,9,10]")
        << "level 2 shows the outer totals only";
    EXPECT_TRUE(
        saved[QStringLiteral("names")].toObject().contains(QStringLiteral("_FilterDatabase")));
    EXPECT_THROW(sheet->Range("A1:C6")->Subtotal(1, cfSum, {3}, true, false, srAbove),
                 ESpreadsheetError);
}

// Levels shown count as the workbook application's: 1 the grand totals, 2 also the totals of the
// first subtotal level, and so on to the details, however deep the office nests its grand totals.
TEST_F(CalcApplicationTest, ShownLevelsCountFromTheGrandTotals)
{
    struct Case {
        int SubtotalLevels;
        int Shown;
        const char* HiddenRows; // 0-based, as read back
    };
    for (const Case& c : {Case{1, 2, "[1,2,4,5,6]"}, Case{1, 3, "[]"}, Case{2, 3, "[1,3,6,7,9]"}}) {
        SCOPED_TRACE(testing::Message() << c.SubtotalLevels << " levels, " << c.Shown << " shown");
        auto book = App->Workbooks()->Add();
        auto sheet = book->Worksheets()->Item(1);
        Fill(sheet, "A1",
             {{"Group", "Kind", "Value"},
              {"a", "x", "8"},
              {"a", "y", "2"},
              {"b", "x", "16"},
              {"b", "x", "4"},
              {"b", "y", "1"}});
        sheet->Range("A1:C6")->Subtotal(1, cfSum, {3}, false);
        if (c.SubtotalLevels == 2)
            sheet->Range("A1:C9")->Subtotal(2, cfCount, {3}, false);
        sheet->ShowLevels(c.Shown);
        const QString file = Saved(QStringLiteral("Levels.xls"));
        book->SaveAs(file);
        const QJsonObject first = ReadXls(file)[QStringLiteral("sheets")].toArray()[0].toObject();
        EXPECT_EQ(Compact(first[QStringLiteral("hidden_rows")]), c.HiddenRows);
        book->Close(false);
    }
}

TEST_F(CalcApplicationTest, SheetsAddBeforeAnotherAndGoWithoutAQuestion)
{
    auto report = AddReport();
    auto sheets = report->Worksheets();
    auto extra = sheets->Item(QStringLiteral("Extra"));
    extra->Range("A1")->SetValue(Variant(1.0));
    extra->Range("A1")->Insert(isShiftDown);
    auto added = sheets->Add(extra, 2);
    EXPECT_EQ(added->Index(), 2);
    EXPECT_EQ(extra->Index(), 4);
    // Cells moved on a sheet whose place changed move on that sheet.
    extra->Range("A1")->Insert(isShiftDown);
    EXPECT_EQ(extra->Range("A3")->Value(), Variant(1.0));
    EXPECT_EQ(sheets->Count(), 4);
    EXPECT_EQ(report->Names()->Item(QStringLiteral("RangeTable"))->RefersTo(), "=Report!$B$4:$D$6");

    report->Names()->Add(QStringLiteral("OnExtra"), QStringLiteral("=Extra!R1C1"));
    App->SetDisplayAlerts(true);
    extra->Delete();
    EXPECT_EQ(report->Names()->Item(QStringLiteral("OnExtra"))->RefersToR1C1(), "=#REF!");
    EXPECT_THROW(report->Names()->Item(QStringLiteral("OnExtra"))->RefersToRange(),
                 ESpreadsheetError);
    sheets->Item(2)->Delete();
    EXPECT_EQ(sheets->Count(), 2);
    for (int outside : {0, 3}) {
        try {
            sheets->Item(outside);
            ADD_FAILURE() << "no sheet " << outside;
        } catch (const ESpreadsheetError& error) {
            EXPECT_EQ(error.Message(), "Индекс выходит за пределы допустимого диапазона.")
                << outside;
        }
    }
    sheets->Item(2)->SetVisible(svHidden);
    EXPECT_THROW(sheets->Item(1)->Delete(), ESpreadsheetError) << "the last visible sheet";

    auto empty = App->Workbooks()->Add();
    EXPECT_TRUE(empty->Name().startsWith(QStringLiteral("Book")));
    EXPECT_EQ(empty->Worksheets()->Count(), 1);
    EXPECT_EQ(App->ActiveWorkbook()->Name(), empty->Name());
    report->Activate();
    EXPECT_EQ(App->ActiveWorkbook()->Name(), report->Name());
    report->Close(false);
    EXPECT_EQ(App->ActiveWorkbook()->Name(), empty->Name());
}

// A sheet added by its name comes last. The sheets' count and its place, known once it is added,
// follow every change to the sheets after it, through any of the workbook's sheet lists.
TEST_F(CalcApplicationTest, ASheetAddedByNameComesLastAndIsCountedThroughEveryChange)
{
    auto book = App->Workbooks()->Add();
    auto sheets = book->Worksheets();
    auto named = sheets->Add(QStringLiteral("Hidden"));
    EXPECT_EQ(named->Name(), "Hidden");
    EXPECT_EQ(named->Index(), 2);
    EXPECT_EQ(sheets->Count(), 2);
    for (const char* taken : {"hidden", " "})
        EXPECT_THROW(sheets->Add(QString::fromLatin1(taken)), ESpreadsheetError) << taken;
    EXPECT_EQ(sheets->Count(), 2) << "none added";
    struct Change {
        const char* Made;
        std::function<void()> Make;
        int Count;
        int Place;
    };
    const Change changes[] = {
        {"two added before it", [&] { sheets->Add(named, 2); }, 4, 4},
        {"one copied before it", [&] { sheets->Item(1)->Copy(sheets->Item(1)); }, 5, 5},
        {"one removed before it", [&] { sheets->Item(1)->Delete(); }, 4, 4},
        {"one added after it", [&] { sheets->Add(); }, 5, 4},
    };
    for (const Change& c : changes) {
        c.Make();
        const auto listed = book->Worksheets();
        EXPECT_EQ(listed->Count(), c.Count) << c.Made;
        EXPECT_THROW(listed->Item(c.Count + 1), ESpreadsheetError) << c.Made;
        EXPECT_EQ(named->Index(), c.Place) << c.Made;
        EXPECT_EQ(listed->Item(c.Place)->Name(), "Hidden") << c.Made;
    }
    book->Close(false);
}

// A sheet's place is not asked for again until sheets are moved: cells moved on a sheet after
// sheets before it were added, copied or removed move on that sheet and on no other.
TEST_F(CalcApplicationTest, CellsMoveOnTheirSheetWhereverTheSheetsBeforeItWent)
{
    struct Case {
        const char* Change;
        std::function<void(const IWorksheetsPtr&, const IWorksheetPtr&)> Move;
    };
    const Case cases[] = {
        {"added before it",
         [](const IWorksheetsPtr& sheets, const IWorksheetPtr& last) { sheets->Add(last, 2); }},
        {"copied before it", [](const IWorksheetsPtr& sheets,
                                const IWorksheetPtr&) { sheets->Item(1)->Copy(sheets->Item(1)); }},
        {"removed before it",
         [](const IWorksheetsPtr& sheets, const IWorksheetPtr&) { sheets->Item(1)->Delete(); }},
    };
    for (const Case& c : cases) {
        auto book = App->Workbooks()->Add();
        auto sheets = book->Worksheets();
        sheets->Add();
        sheets->Add();
        for (int i = 1; i <= 3; ++i)
            sheets->Item(i)->Range("A1")->SetValue(Variant(sheets->Item(i)->Name()));
        auto last = sheets->Item(3);
        last->Range("A1")->Insert(isShiftDown);
        c.Move(sheets, last);
        last->Range("A1")->Insert(isShiftDown);
        EXPECT_EQ(At(last, "A3"), Variant("Sheet3")) << c.Change;
        for (int i = 1; i <= sheets->Count(); ++i) {
            if (sheets->Item(i)->Name() != u"Sheet3") {
                EXPECT_EQ(At(sheets->Item(i), "A2"), Variant()) << c.Change << ", sheet " << i;
            }
        }
        book->Close(false);
    }
}

QByteArray Record(quint16 type, const QByteArray& data)
{
    QByteArray record(4, 0);
    qToLittleEndian<quint16>(type, record.data());
    qToLittleEndian<quint16>(quint16(data.size()), record.data() + 2);
    return record + data;
}

TEST_F(CalcApplicationTest, TableBlocksArePokedIntoTheActiveWorkbook)
{
    auto book = AddReport();
    auto sheet = book->Worksheets()->Item(QStringLiteral("Report"));
    sheet->Range("C11")->SetFormula("=B11*2");
    TDdeClientConv conv(nullptr);
    ASSERT_TRUE(conv.SetLink(QStringLiteral("EXCEL"), QStringLiteral("Report")));
    QByteArray number(8, 0);
    const double value = 2.5;
    std::memcpy(number.data(), &value, 8);
    const QByteArray block = Record(0x10, QByteArray("\x02\x00\x02\x00", 4)) + Record(1, number) +
                             Record(7, QByteArray("\x01\x00", 2)) +
                             Record(2, QByteArray("\x03\xD2\xEE\xEA", 4)) +
                             Record(3, QByteArray("\x01\x00", 2));
    EXPECT_TRUE(conv.PokeData(QStringLiteral("R11C2:R12C3"), QStringLiteral("XLTABLE"), block))
        << conv.LastError().toStdString();
    EXPECT_EQ(At(sheet, "B11"), Variant(2.5));
    EXPECT_EQ(FormulaAt(sheet, "C11"), "=B11*2") << "a skip keeps the formula";
    EXPECT_EQ(At(sheet, "C11"), Variant(5.0));
    EXPECT_EQ(At(sheet, "B12"), Variant("Ток"));
    EXPECT_FALSE(conv.PokeData(QStringLiteral("R11C2:R13C3"), QStringLiteral("XLTABLE"), block));
    EXPECT_FALSE(conv.SetLink(QStringLiteral("EXCEL"), QStringLiteral("NoSuchSheet")));
}

} // namespace

// The sheet's rows as the office stores them in a flat document, from the first through the
// given one, each cell with its style written out: the name of a style differs between sheets
// whose conditional formats begin at other cells, and those are compared by their areas.
QString StoredRows(const QString& document, const QString& sheet, int rows)
{
    const QString start = QStringLiteral("<table:table table:name=\"%1\"").arg(sheet);
    const qsizetype from = document.indexOf(u"<table:table-row", document.indexOf(start));
    qsizetype to = from;
    for (int row = 0; row < rows; ++row)
        to = document.indexOf(u"</table:table-row>", to) + 1;
    QString stored = document.mid(from, to - from);
    static const QRegularExpression style(
        QStringLiteral("<style:style style:name=\"(ce\\d+)\"(.*?)</style:style>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression condition(QStringLiteral("<style:map [^>]*/>"));
    for (const auto& match : style.globalMatch(document))
        stored.replace(QStringLiteral("table:style-name=\"%1\"").arg(match.captured(1)),
                       match.captured(2).remove(condition));
    return stored;
}

// One row pasted over the empty rows right above it ("Below") gives the cells a paste from a
// row further away gives ("Apart"): formulas moved, constants, formats, merges and conditional
// formats, cell by cell, whatever the rows held. A note on the row comes along, and one on the
// rows goes, as pasted.
TEST_F(CalcApplicationTest, ARowPastedOverTheRowsAboveItGivesTheCellsOfAnyPaste)
{
    const QString source = Saved(QStringLiteral("Rows.xlsx"));
    RunProgram(Python, {TestDir + QStringLiteral("/make_row_template.py"), source});
    auto book = App->Workbooks()->Open(source);
    for (const char* name : {"Below", "Apart", "Note", "Noted", "Filled"}) {
        auto sheet = book->Worksheets()->Item(QString::fromLatin1(name));
        const int row = sheet->Range("A13")->Value().IsEmpty() ? 12 : 13;
        sheet->Range(QStringLiteral("A%1:L%1").arg(row))->Copy();
        sheet->Range("A2:L11")->PasteSpecial(pkAll);
    }
    EXPECT_EQ(FormulaAt(book->Worksheets()->Item(QStringLiteral("Note")), "C6"), "=$A$1*2");
    const QString saved = Saved(QStringLiteral("Pasted.xlsx"));
    book->SaveAs(saved);
    QTemporaryDir profile;
    ASSERT_EQ(ConvertInOwnOffice(saved, QStringLiteral("fods"), Dir->path(), profile.path()), "");
    QFile flat(Saved(QStringLiteral("Pasted.fods")));
    ASSERT_TRUE(flat.open(QIODevice::ReadOnly));
    const QString document = QString::fromUtf8(flat.readAll());
    const QString below = StoredRows(document, QStringLiteral("Below"), 11);
    EXPECT_EQ(below, StoredRows(document, QStringLiteral("Apart"), 11));
    EXPECT_EQ(below, StoredRows(document, QStringLiteral("Filled"), 11));
    EXPECT_EQ(below.count(u"=[.D11]*2"), 1) << "the formula moved to the last pasted row";
    EXPECT_EQ(below.count(u"table:number-columns-spanned=\"2\""), 10) << "merged as the row";
    for (const char* area : {"Below.A2:Below.B12", "Below.H2:Below.I12"})
        EXPECT_TRUE(document.contains(QString::fromLatin1(area))) << "conditional over " << area;
    EXPECT_EQ(StoredRows(document, QStringLiteral("Note"), 11).count(u"<office:annotation"), 10);
    EXPECT_EQ(StoredRows(document, QStringLiteral("Noted"), 11).count(u"<office:annotation"), 0)
        << "a note of the rows goes as pasted";
}
