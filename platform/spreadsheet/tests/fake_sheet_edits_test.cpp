/*
 * Checks the editing side of the in-memory spreadsheet: moving cells and names, writing blocks,
 * pasting, sorting, subtotals, row heights, sheets and the active workbook. Each test gets its own
 * fake and a workbook opened from a template whose cell values tell where they started. Results
 * are read back through the same interfaces a caller uses, or, for subtotals, filters and
 * outlines, from the file the fake keeps after a save. Paste tests go through the clipboard, which
 * has to be filled before PasteText.
 */
#include "platform/spreadsheet/fake/fake_spreadsheet.h"
#include "platform/spreadsheet/tests/moved_cells.h"

#include "platform/rtl/date_format.h"
#include "platform/winapi/clipboard.h"
#include "testing/qstring_print.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FakeSheetEditsTest : public ::testing::Test {
protected:
    FakeSheetEditsTest()
    {
        auto& book = Fake.AddTemplate("/t/Report.xls");
        auto& sheet = book.AddSheet("Data");
        // Each cell holds its row times 10 plus its column, so a value names its origin: 32 came
        // from row 3, column 2. Rows 2 to 5 and columns A to C are filled, row 1 and column D are
        // empty.
        for (int row = 2; row <= 5; ++row)
            for (int column = 1; column <= 3; ++column)
                sheet.SetCell(row, column, QString::number(row * 10 + column));
        book.AddSheet("G2TempSheet");
        book.AddName("RangeTable", "=Data!R3C1:R4C3");
        book.AddName("Wide", "=Data!R3C1:R4C5");
        book.AddName("Temp", "=G2TempSheet!R4C2");
        // The application is taken straight from the fake's factory, so the process-wide factory
        // stays as it is.
        App = Fake.Factory()();
        Book = App->Workbooks()->Add("/t/Report.xls");
        Sheet = Book->Worksheets()->Item("Data");
    }

    QString Reference(const QString& name) { return Book->Names()->Item(name)->RefersToR1C1(); }
    Variant At(const QString& cell) { return Sheet->Range(cell)->Value(); }

    TFakeSpreadsheet Fake;
    ISpreadsheetApplicationPtr App;
    IWorkbookPtr Book;
    IWorksheetPtr Sheet;
};

TEST_F(FakeSheetEditsTest, InsertAndDeleteMoveCellsAndTheNamesWithinTheirColumns)
{
    // A name moves only when the inserted or deleted area spans all of its columns. RangeTable
    // covers A to C and follows; Wide reaches column E and so stays, whatever happens in A to C.
    struct Case {
        const char* Area;
        bool Insert;
        const char* RangeTable; // where the name within the moved columns goes
        const char* Wide;       // a name wider than the moved columns stays
        double B5;              // what B5 then holds (52 before)
    };
    // In the first case a row goes in at row 3, so row 4 moves to row 5 and B5 shows 42. In the
    // second, two rows go in at row 4, so RangeTable's last row goes from 4 to 6 and B5 is one of
    // the new empty cells. A B5 of 0 stands for an empty cell.
    const Case cases[] = {
        {"A3:C3", true, "=Data!R4C1:R5C3", "=Data!R3C1:R4C5", 42}, // at the first row: moves
        {"A4:C5", true, "=Data!R3C1:R6C3", "=Data!R3C1:R4C5", 0},  // inside: grows
        {"A6:C6", true, "=Data!R3C1:R4C3", "=Data!R3C1:R4C5", 52}, // below: stays
        {"A2:C2", false, "=Data!R2C1:R3C3", "=Data!R3C1:R4C5", 0}, // above: moves up
        {"A4:C4", false, "=Data!R3C1:R3C3", "=Data!R3C1:R4C5", 0}, // inside: shrinks
        {"A3:C4", false, "=#REF!", "=Data!R3C1:R4C5", 0},          // whole: gone
    };
    for (const Case& c : cases) {
        // Every case opens a fresh copy of the template, because the edit before it has moved
        // cells and names.
        Book = App->Workbooks()->Add("/t/Report.xls");
        Sheet = Book->Worksheets()->Item("Data");
        auto range = Sheet->Range(c.Area);
        c.Insert ? range->Insert(isShiftDown) : range->Delete(dsShiftUp);
        EXPECT_EQ(Reference("RangeTable"), c.RangeTable) << c.Area << c.Insert;
        EXPECT_EQ(Reference("Wide"), c.Wide) << c.Area;
        EXPECT_EQ(Reference("Temp"), "=G2TempSheet!R4C2") << c.Area;
        EXPECT_EQ(At("B5"), c.B5 == 0 ? Variant() : Variant(c.B5)) << c.Area << c.Insert;
        EXPECT_EQ(At("D5"), Variant()) << "cells right of the area stay";
    }
}

TEST_F(FakeSheetEditsTest, InsertedAndDeletedCellsAreExactlyTheRanges)
{
    ExpectMovesToTakeExactlyTheRangesCells(App->Workbooks()->Add()->Worksheets()->Item(1));
}

TEST_F(FakeSheetEditsTest, InsertToTheRightMovesTheRowsCellsOnly)
{
    // Only row 3 shifts: 32 goes from B to C and 33 from C to D, while C4 keeps 43. Deleting B3
    // then pulls 32 back.
    Sheet->Range("B3:B3")->Insert(isShiftToRight);
    EXPECT_EQ(At("B3"), Variant());
    EXPECT_EQ(At("C3"), Variant(32.0));
    EXPECT_EQ(At("D3"), Variant(33.0));
    EXPECT_EQ(At("C4"), Variant(43.0));
    Sheet->Range("B3")->Delete(dsShiftToLeft);
    EXPECT_EQ(At("B3"), Variant(32.0));
}

TEST_F(FakeSheetEditsTest, BlocksWriteFormulasOrValues)
{
    // Two rows of four, filled row by row: the formula, the two number-like texts and 1.5 come
    // first, then true, the empty value, "text" and the omitted value.
    TCellBlock block(2, 4);
    const Variant cells[] = {Variant("=A1*2"), Variant("'00123"), Variant("00123"),
                             Variant(1.5),     Variant(true),     Variant(),
                             Variant("text"),  OmittedArgument()};
    std::copy(std::begin(cells), std::end(cells), block.Cells.begin());

    // A single cell is only the top left corner; the block spreads over B2:E3. Texts are taken as
    // if typed: a leading apostrophe forces text and is dropped, and a bare 00123 becomes the
    // number 123.
    Sheet->Range("B2")->SetFormulas(block);
    EXPECT_EQ(Sheet->Range("B2")->Formula(), "=A1*2");
    EXPECT_EQ(At("C2"), Variant("00123"));
    EXPECT_EQ(At("D2"), Variant(123.0));
    EXPECT_EQ(At("E2"), Variant(1.5));
    EXPECT_EQ(At("B3"), Variant(true));
    EXPECT_EQ(At("C3"), Variant()) << "Unassigned empties the cell";
    EXPECT_EQ(At("D3"), Variant("text"));
    EXPECT_EQ(At("E3"), Variant()) << "an omitted value written as a formula empties too";

    // Written from A4, the block's last and omitted value falls on D5, so the text put there must
    // survive. The empty value falls on B5, which held 52 and must be cleared.
    Sheet->Range("D5")->SetValue(Variant("keep"));
    Sheet->Range("A4")->SetValues(block);
    EXPECT_EQ(At("A4"), Variant("=A1*2")) << "a value is never a formula";
    EXPECT_EQ(At("B4"), Variant("'00123"));
    EXPECT_EQ(At("C4"), Variant("00123"));
    EXPECT_EQ(At("B5"), Variant());
    EXPECT_EQ(At("D5"), Variant("keep")) << "an omitted value leaves the cell";
}

TEST_F(FakeSheetEditsTest, R1C1FormulasAreRelativeToEachCell)
{
    // From row 22, R[-20] is row 2 and R[-1] is row 21, and a bare C is the column of the cell
    // itself. One text therefore gives C2:C21 in column C and D2:D21 in column D, while R1C1 stays
    // $A$1 in both.
    Sheet->Range("C22:D22")->SetFormulaR1C1("=SUBTOTAL(9, R[-20]C:R[-1]C)+R1C1");
    EXPECT_EQ(Sheet->Range("C22")->Formula(), "=SUBTOTAL(9, C2:C21)+$A$1");
    EXPECT_EQ(Sheet->Range("D22")->Formula(), "=SUBTOTAL(9, D2:D21)+$A$1");
}

TEST_F(FakeSheetEditsTest, PastedFormulasMoveAndRepeatOverWholeMultiples)
{
    // The copied row is 21, a blank and a formula, which covers the three ways a pasted cell can
    // behave: copied, skipped and adjusted to its new row.
    Sheet->Range("C2")->SetFormula("=A2*2");
    Sheet->Range("B2")->ClearContents();
    Sheet->Range("A10:C11")->SetValue(Variant(7.0));
    Sheet->Range("A2:C2")->Copy();
    // The last argument skips blanks, so the 7 under the blank B2 stays. The target is two rows
    // for a source of one, so the row is repeated and each copy of =A2*2 refers to its own row.
    Sheet->Range("A10:C11")->PasteSpecial(pkFormulas, poNone, true);
    EXPECT_EQ(At("A10"), Variant(21.0));
    EXPECT_EQ(At("B10"), Variant(7.0)) << "skipped under the blank cell";
    EXPECT_EQ(Sheet->Range("C10")->Formula(), "=A10*2");
    EXPECT_EQ(Sheet->Range("C11")->Formula(), "=A11*2") << "repeated for the second row";

    // The copied range is still there after a paste and can be pasted again; three rows are a
    // whole multiple of one, so it is repeated three times.
    Sheet->Range("A20:C22")->PasteSpecial(pkAll);
    EXPECT_EQ(Sheet->Range("C20")->Formula(), "=A20*2");
    EXPECT_EQ(At("B20"), Variant()) << "blanks pasted without skipBlanks";
    EXPECT_EQ(Sheet->Range("C21")->Formula(), "=A21*2");

    Sheet->Range("A30:C31")->SetValue(Variant(1.0));
    Sheet->Range("A1:C2")->Copy();
    Sheet->Range("A30:C32")->PasteSpecial(pkFormulas);
    EXPECT_EQ(At("A32"), Variant()) << "three rows are no multiple of two: pasted once";
}

TEST_F(FakeSheetEditsTest, SortOrdersRowsByUpToThreeKeys)
{
    // Columns are the first key, the second key and a tag that shows the resulting order.
    const char* rows[][3] = {
        {"b", "2", "x"}, {"", "9", "y"}, {"A", "1", "z"}, {"b", "1", "w"}, {"5", "3", "v"}};
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column)
            Sheet->Cells(10 + row, 1 + column)->SetFormula(rows[row][column]);
    // The first key rising gives 5, A, b, b and the empty one; the second key falling puts the b
    // with 2 (x) before the b with 1 (w). A null key is left out.
    auto area = Sheet->Range("A10:C14");
    area->Sort(Sheet->Range("A10"), soAscending, Sheet->Range("B10"), soDescending, nullptr,
               soAscending, shNo);
    QStringList order;
    for (int row = 10; row <= 14; ++row)
        order.append(VarToStr(At(QStringLiteral("C%1").arg(row))));
    EXPECT_EQ(order.join(""), "vzxwy") << "numbers, texts without case, empty last";

    // After the first sort the top row is v with 3. As a header it stays, although 3 would
    // otherwise rank second, and y with 9 leads the rows below it.
    area->Sort(Sheet->Range("B10"), soDescending, nullptr, 1, nullptr, 1, shYes);
    EXPECT_EQ(At("C10"), Variant("v")) << "the header row stays";
    EXPECT_EQ(At("C11"), Variant("y"));
    // A key cell must lie within the columns of the sorted area; E is outside A to C.
    EXPECT_THROW(area->Sort(Sheet->Range("E10"), 1, nullptr, 1, nullptr, 1, shNo),
                 ESpreadsheetError);
}

TEST_F(FakeSheetEditsTest, SubtotalsFilterAndOutlineAreRecorded)
{
    // Subtotal columns are counted from 1 within the area, not on the sheet. The area has three,
    // so grouping by 4 and totalling 0 are both refused, and neither leaves a level behind.
    auto area = Sheet->Range("A2:C5");
    area->Subtotal(2, cfSum, {3}, false);
    area->Subtotal(1, cfCount, {2, 3}, false);
    Sheet->Range("B2:C5")->AutoFilter();
    Sheet->ShowLevels(3);
    EXPECT_THROW(area->Subtotal(4, cfSum, {3}), ESpreadsheetError);
    EXPECT_THROW(area->Subtotal(1, cfSum, {0}), ESpreadsheetError);

    // Subtotals, filter and outline are looked up in the sheet the fake keeps for a saved file, so
    // they can be seen only after a save.
    QTemporaryDir dir;
    Book->SaveAs(dir.filePath("Saved.xls"));
    const TFakeSheet& data = *Fake.File(dir.filePath("Saved.xls"))->Sheet("Data");
    ASSERT_EQ(data.Subtotals.size(), 2) << "Replace false keeps the earlier level";
    EXPECT_EQ(data.Subtotals[1].GroupBy, 1);
    EXPECT_EQ(data.Subtotals[1].TotalList, QList<int>({2, 3}));
    EXPECT_EQ(data.Subtotals[0].Area, (TCellArea{"", 2, 1, 5, 3}));
    EXPECT_EQ(data.AutoFilter, (TCellArea{"", 2, 2, 5, 3}));
    EXPECT_EQ(data.OutlineRowLevels, 3);
    EXPECT_EQ(data.OutlineColumnLevels, 0);
    // With a filter already set, AutoFilter removes it even when called on another range. Subtotal
    // without its last argument replaces, so the two levels become one.
    Sheet->Range("A1:A2")->AutoFilter();
    area->Subtotal(2, cfMax, {3});
    Book->Save();
    EXPECT_EQ(Fake.File(dir.filePath("Saved.xls"))->Sheet("Data")->Subtotals.size(), 1)
        << "Replace drops the earlier levels";
    EXPECT_FALSE(Fake.File(dir.filePath("Saved.xls"))->Sheet("Data")->AutoFilter)
        << "a second call takes the filter away";
}

TEST_F(FakeSheetEditsTest, RowsAndColumnsWholeAndRowHeights)
{
    // EntireRow keeps the range's rows and widens to column 1; EntireColumn keeps its columns and
    // starts at row 1.
    auto range = Sheet->Range("B3:C4");
    EXPECT_EQ(range->EntireRow()->Column(), 1);
    EXPECT_EQ(range->EntireRow()->RowsCount(), 2);
    EXPECT_EQ(range->EntireColumn()->Row(), 1);
    EXPECT_EQ(range->EntireColumn()->ColumnsCount(), 2);
    EXPECT_EQ(range->RowHeight(), TFakeSheet::StandardHeight);
    // Height belongs to the whole row: set through B3:C4, it is read back from A4, while row 5
    // keeps the standard height.
    range->SetRowHeight(30);
    EXPECT_EQ(Sheet->Range("A4")->RowHeight(), 30);
    EXPECT_EQ(Sheet->Range("A5")->RowHeight(), TFakeSheet::StandardHeight);
    EXPECT_THROW(range->SetRowHeight(-1), ESpreadsheetError);
}

TEST_F(FakeSheetEditsTest, PastedTextFillsCellsFromTheTopLeftCell)
{
    // Rows end at LF or CRLF and fields at TAB, except inside quotes, where a doubled quote stands
    // for one. The decimal sign is a point, so 2.5 is a number and 1,5 stays text.
    const QString text = QStringLiteral("a\t1,5\t2.5\ttrue\n\"x\ty\r\nz\"\"q\"\t\t=1+1\r\nлин\n");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // The clipboard takes bytes: two for each UTF-16 unit, then a two-byte zero that ends the
    // text.
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    SetClipboardData(CF_UNICODETEXT, utf16 + QByteArray(2, 0));
    CloseClipboard();

    Sheet->Range("B10")->SetValue(Variant("old"));
    // Only the top left cell of the range counts; the text decides how far the paste reaches.
    Sheet->Range("B10:Z20")->PasteText();
    EXPECT_EQ(At("B10"), Variant("a"));
    EXPECT_EQ(At("C10"), Variant("1,5"));
    EXPECT_EQ(At("D10"), Variant(2.5));
    EXPECT_EQ(At("E10"), Variant(true));
    EXPECT_EQ(At("B11"), Variant("x\ty\r\nz\"q")) << "quoted: TAB, line break and quote kept";
    EXPECT_EQ(At("C11"), Variant()) << "an empty field empties the cell";
    EXPECT_EQ(At("D11"), Variant("=1+1")) << "never a formula";
    EXPECT_EQ(At("B12"), Variant("лин"));
    EXPECT_EQ(At("B13"), Variant()) << "the last line break starts no row";
}

// A pasted date is a date only in the very texts the program writes for one: a short date, a
// short date with a long time (left out at midnight), a long time.
TEST_F(FakeSheetEditsTest, PastedDatesAreTheTextsTheProgramWrites)
{
    const TDateTime day = EncodeDate(2026, 12, 13);
    const TDateTime time = EncodeTime(9, 5, 7, 0);
    // The accepted texts are made by the program's own formatting functions, so the test follows
    // their format. The refused ones are near misses: a short year, a missing leading zero, a day
    // that does not exist, a time without seconds, a midnight written out, or a leading space.
    const struct {
        QString Text;
        std::optional<TDateTime> Date; // none: the text stays
    } cases[] = {
        {DateToStr(day), day},
        {DateTimeToStr(day + time), day + time},
        {TimeToStr(time), time},
        {DateTimeToStr(EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 0)),
         EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 0)},
        {"13.12.26", {}},
        {"3.12.2026", {}},
        {"31.02.2026", {}},
        {"13.12.2026 9:05", {}},
        {"13.12.2026 0:00:00", {}},
        {"09:05:07", {}},
        {"2026-12-13", {}},
        {"13/12/2026", {}},
        {" 13.12.2026", {}},
    };
    // Joined by TABs, the texts form one row, so case i lands in column i + 1 of row 10.
    QStringList fields;
    for (const auto& c : cases)
        fields << c.Text;
    const QString text = fields.join(u'\t');
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT,
                     QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    CloseClipboard();

    Sheet->Range("A10")->PasteText();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].Text.toStdString());
        const ISheetRangePtr cell = Sheet->Cells(10, i + 1);
        // The cell keeps the text as typed even where its value becomes a date.
        EXPECT_EQ(cell->Formula(), cases[i].Text) << "the typed text";
        if (!cases[i].Date) {
            EXPECT_EQ(cell->Value(), Variant(cases[i].Text));
            continue;
        }
        EXPECT_EQ(cell->Value().VarType(), varDate);
        // A date is a floating-point count of days with the time as its fraction, so it is
        // compared within a tolerance far below one second.
        EXPECT_NEAR(cell->Value().AsDouble(), *cases[i].Date, 1e-9);
    }
}

TEST_F(FakeSheetEditsTest, SheetsAddBeforeAnotherAndDelete)
{
    auto sheets = Book->Worksheets();
    sheets->Item("G2TempSheet")->Activate();
    // Two sheets go in before Data, which gives Sheet3, Sheet4, Data, G2TempSheet and moves Data
    // to index 3.
    auto added = sheets->Add(Sheet, 2);
    EXPECT_EQ(added->Index(), 1);
    EXPECT_EQ(added->Name(), "Sheet3");
    EXPECT_EQ(sheets->Item(2)->Name(), "Sheet4");
    EXPECT_EQ(Sheet->Index(), 3);
    EXPECT_EQ(Book->ActiveSheet()->Name(), "G2TempSheet") << "the active sheet stays active";

    // Even with alerts on, Delete goes ahead without waiting for an answer.
    App->SetDisplayAlerts(true);
    Sheet->Delete();
    EXPECT_EQ(sheets->Count(), 3);
    EXPECT_EQ(Book->ActiveSheet()->Name(), "G2TempSheet");
    // A name on the deleted sheet stays in the workbook but refers to nothing, so asking for its
    // range raises an error, while a name on another sheet is unharmed.
    EXPECT_EQ(Reference("RangeTable"), "=#REF!");
    EXPECT_THROW(Book->Names()->Item("RangeTable")->RefersToRange(), ESpreadsheetError);
    EXPECT_EQ(Book->Names()->Item("Temp")->RefersTo(), "=G2TempSheet!$B$4");
    // Names are added in R1C1 notation and RefersTo gives them back in A1 notation, with the
    // quotes around the sheet name kept.
    Book->Names()->Add("Spaced", "='My sheet'!R1C1:R2C3");
    EXPECT_EQ(Book->Names()->Item("Spaced")->RefersTo(), "='My sheet'!$A$1:$C$2");

    // Of Sheet3, Sheet4 and G2TempSheet the first two go, and the one left cannot be deleted,
    // since a workbook needs a visible sheet.
    sheets->Item(1)->Delete();
    sheets->Item(1)->Delete();
    EXPECT_THROW(sheets->Item(1)->Delete(), ESpreadsheetError) << "the last visible sheet";
}

TEST_F(FakeSheetEditsTest, NewEmptyWorkbooksBecomeActive)
{
    EXPECT_EQ(App->ActiveWorkbook()->Name(), Book->Name());
    // Adding without a template gives a workbook of one sheet and makes it active at once.
    auto empty = App->Workbooks()->Add();
    EXPECT_EQ(empty->Name(), "Book1");
    EXPECT_EQ(empty->Worksheets()->Count(), 1);
    EXPECT_EQ(App->ActiveWorkbook()->Name(), "Book1");
    Book->Activate();
    EXPECT_EQ(App->ActiveWorkbook()->Name(), Book->Name());
    // Closing the active workbook hands the role to one still open; with none left, ActiveWorkbook
    // is null and callers have to check for that.
    Book->Close(false);
    EXPECT_EQ(App->ActiveWorkbook()->Name(), "Book1");
    empty->Close(false);
    EXPECT_EQ(App->ActiveWorkbook(), nullptr);
}

} // namespace
