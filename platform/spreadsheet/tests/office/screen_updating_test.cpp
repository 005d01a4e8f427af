// A screen not updated changes nothing the report or the user finds in a workbook: row heights
// read, formulas' results read and the saved file are those of a workbook changed with the screen
// updated. The office's own switches that put off measuring rows or calculating formulas do not
// catch up when set back, so the screen may not be taken as leave to set them.
#include "calc_fixture.h"

#include <functional>

namespace {

constexpr int Rows = 14;

const Variant LongText(QStringLiteral("a text long enough to wrap over several lines of a column"));

// Changes after which the office measures rows again: long texts in wrapped cells (one cleared
// again), a wrapped formula whose result grows with the cell it reads, rows inserted above them
// and deleted, a wrapped row pasted over two others, a block written, and a row given a height
// before its text.
void ChangeWrappedRows(const IWorksheetPtr& sheet)
{
    sheet->Range(QStringLiteral("A1:C%1").arg(Rows))->SetWrapText(true);
    sheet->Range(QStringLiteral("A1"))->SetValue(LongText);
    sheet->Range(QStringLiteral("B2"))->SetValue(LongText);
    sheet->Range(QStringLiteral("B2"))->ClearContents();
    sheet->Range(QStringLiteral("C3"))->SetFormula(QStringLiteral("=A3&A3&A3"));
    sheet->Range(QStringLiteral("A4"))->EntireRow()->SetRowHeight(30);
    sheet->Range(QStringLiteral("A4"))->SetValue(LongText);
    sheet->Range(QStringLiteral("A2:C2"))->Insert(isShiftDown);
    sheet->Range(QStringLiteral("A4"))->SetValue(LongText); // the formula's cell, moved to C4
    sheet->Range(QStringLiteral("A7:C7"))->Delete(dsShiftUp);
    sheet->Range(QStringLiteral("A1:C1"))->Copy();
    sheet->Range(QStringLiteral("A8:C9"))->PasteSpecial(pkAll);
    TCellBlock block(2, 2);
    block.Cells = {LongText, Variant(1.0), Variant(2.0), LongText};
    sheet->Range(QStringLiteral("B11"))->SetFormulas(block);
}

QList<double> Heights(const IWorksheetPtr& sheet)
{
    QList<double> heights;
    for (int row = 1; row <= Rows; ++row)
        heights.append(sheet->Cells(row, 1)->RowHeight());
    return heights;
}

// The rows' heights and cells of the first sheet of a saved workbook, as xlrd reads them.
QString SavedRows(const QString& file)
{
    const QJsonObject sheet = ReadXls(file)[QStringLiteral("sheets")].toArray()[0].toObject();
    return Compact(sheet[QStringLiteral("heights")]) + Compact(sheet[QStringLiteral("cells")]);
}

} // namespace

TEST_F(CalcApplicationTest, RowsChangedWhileTheScreenIsNotUpdatedHaveTheHeightsOfTheirContents)
{
    auto reference = App->Workbooks()->Add();
    ChangeWrappedRows(reference->Worksheets()->Item(1));
    const QList<double> expected = Heights(reference->Worksheets()->Item(1));
    reference->SaveAs(Saved(QStringLiteral("updated.xls")));
    const QString expectedSaved = SavedRows(Saved(QStringLiteral("updated.xls")));
    ASSERT_GT(expected[0], 2 * expected[1]) << "the long text wraps";
    reference->Close(false);

    // Each case changes the rows of a workbook with the screen not updated, and then sees them.
    const struct {
        const char* Name;
        bool AddedBefore; // the workbook was open before the screen stopped being updated
        std::function<QList<double>(const IWorkbookPtr&)> See;
    } cases[] = {
        {"heights read while the screen is not updated", false,
         [](const IWorkbookPtr& book) { return Heights(book->Worksheets()->Item(1)); }},
        {"the screen updated again", false,
         [](const IWorkbookPtr& book) {
             App->SetScreenUpdating(true);
             return Heights(book->Worksheets()->Item(1));
         }},
        {"a workbook opened before, the screen updated again", true,
         [](const IWorkbookPtr& book) {
             App->SetScreenUpdating(true);
             return Heights(book->Worksheets()->Item(1));
         }},
    };
    for (const auto& c : cases) {
        IWorkbookPtr book;
        if (c.AddedBefore)
            book = App->Workbooks()->Add();
        App->SetScreenUpdating(false);
        if (!c.AddedBefore)
            book = App->Workbooks()->Add();
        ChangeWrappedRows(book->Worksheets()->Item(1));
        EXPECT_EQ(c.See(book), expected) << c.Name;
        App->SetScreenUpdating(true);
        book->Close(false);
    }

    // Saved with the screen not updated: the file holds the measured heights; and the rows
    // changed after a height was read are measured again.
    App->SetScreenUpdating(false);
    auto book = App->Workbooks()->Add();
    auto sheet = book->Worksheets()->Item(1);
    sheet->Range(QStringLiteral("A1"))->SetValue(Variant(QStringLiteral("short")));
    EXPECT_NEAR(sheet->Range(QStringLiteral("A1"))->RowHeight(), expected[1], 0.1);
    ChangeWrappedRows(sheet);
    book->SaveAs(Saved(QStringLiteral("held.xls")));
    EXPECT_EQ(SavedRows(Saved(QStringLiteral("held.xls"))), expectedSaved);
    sheet->Range(QStringLiteral("A1"))->ClearContents();
    EXPECT_NEAR(sheet->Range(QStringLiteral("A1"))->RowHeight(), expected[1], 0.1);
    App->SetScreenUpdating(true);
}

// Formulas over cells changed while the screen is not updated: what the report reads back of
// them and what the saved file holds are their new results.
TEST_F(CalcApplicationTest, FormulasOverCellsChangedWhileTheScreenIsNotUpdatedGiveTheirNewResults)
{
    App->SetScreenUpdating(false);
    auto book = App->Workbooks()->Add();
    auto sheet = book->Worksheets()->Item(1);
    sheet->Range(QStringLiteral("A1"))->SetValue(Variant(2.0));
    sheet->Range(QStringLiteral("B1"))->SetFormula(QStringLiteral("=A1*2"));
    sheet->Range(QStringLiteral("A1"))->SetValue(Variant(3.0));
    EXPECT_EQ(sheet->Range(QStringLiteral("B1"))->Value(), Variant(6.0));
    TCellBlock block(1, 2);
    block.Cells = {Variant(5.0), Variant(QStringLiteral("=A1+A2"))};
    sheet->Range(QStringLiteral("A2"))->SetFormulas(block);
    EXPECT_EQ(sheet->Range(QStringLiteral("B1:B2"))->Values().Cells,
              (QList<Variant>{Variant(6.0), Variant(8.0)}));
    sheet->Range(QStringLiteral("A1:A2"))->Insert(isShiftDown);
    sheet->Range(QStringLiteral("A1"))->SetValue(Variant(1.0));
    sheet->Range(QStringLiteral("A3"))->SetValue(Variant(10.0));
    book->SaveAs(Saved(QStringLiteral("calculated.xls")));
    const QJsonObject saved = ReadXls(Saved(QStringLiteral("calculated.xls")));
    EXPECT_EQ(
        Compact(saved[QStringLiteral("sheets")].toArray()[0].toObject()[QStringLiteral("cells")]),
        R"([[1,20],["",15],[10,""],[5,""]])");
    App->SetScreenUpdating(true);
}
