// Column footers: the text of each kind of footer, which footer a footer row shows, the
// aggregates footers keep in the grid's sum list, footers and the sum list loaded from a form,
// and the footer text as the grid paints it.
#include "grid/tests/grid_fixture.h"
#include "testing/control_pixels.h"
#include "testing/error_message_of.h"
#include "testing/published_properties.h"

#include "grid/columns/column_footer.h"
#include "grid/grid_registration.h"
#include "platform/winapi/system_colors.h"

#include <QImage>

namespace {

// Fixture for the footer tests. Most of them build a grid with MakeFooterGrid, give a column a
// footer through SetFooter and read the result with GetFooterValue(row, column).
class ColumnFooterTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        RegisterGridClasses();
    }
    // A grid over MakeDataSet (NUM 2 and 3, AMOUNT 1234.5 and 0.5, NAME "Alpha" current) with
    // one column per field and an active sum list.
    TDBGridEh* MakeFooterGrid()
    {
        TDBGridEh* grid = MakeGrid();
        // The order fixes the indexes the tests use: NAME 0, NUM 1, FLAG 2, AMOUNT 3.
        for (const char* name : {"NAME", "NUM", "FLAG", "AMOUNT"})
            grid->GetColumns()->Add()->SetFieldName(QString::fromLatin1(name));
        grid->GetSumList()->SetActive(true);
        // Each call replaces Data, so in a loop it refers to the dataset of the grid made last.
        Data = MakeDataSet();
        Data->First();
        grid->SetDataSource(MakeSource(Data));
        return grid;
    }
    static TColumnEh* Column(TDBGridEh* Grid, int Index)
    {
        return Grid->GetColumns()->Items(Index);
    }
    static TColumnFooterEh* SetFooter(TColumnEh* Column, TFooterValueType Type,
                                      const QString& FieldName, const QString& Format,
                                      const QString& Value = QString())
    {
        // The type is set last, when field name, format and value are already in place. Setting a
        // summing type can start a scan of the dataset at once, so an error about the field comes
        // out of this call, which two tests below rely on.
        TColumnFooterEh* footer = Column->GetFooter();
        footer->SetFieldName(FieldName);
        footer->SetDisplayFormat(Format);
        footer->SetValue(Value);
        footer->SetValueType(Type);
        return footer;
    }

    // The dataset behind the latest grid from MakeFooterGrid, null until a test makes one.
    TRxMemoryData* Data = nullptr;
};

TEST_F(ColumnFooterTest, EachKindOfFooterShowsItsText)
{
    struct Case {
        const char* name;
        int column; // NAME, NUM, FLAG, AMOUNT
        TFooterValueType type;
        const char* fieldName;
        const char* format;
        const char* value;
        const char* text;
    };
    // The sums come from the two records: NUM gives 2 + 3 = 5 and an average of 2.5, shown as 2;
    // AMOUNT gives 1234.5 + 0.5 = 1235 and an average of 617.5. An empty field name stands for the
    // column's own field in sums and averages, but yields empty text for a field value. The name
    // "num" shows that case does not matter.
    const Case cases[] = {
        {"integer sum without format", 1, fvtSum, "", "", "", "5"},
        {"integer average rounds half to even", 1, fvtAvg, "", "", "", "2"},
        {"integer sum with the footer's format", 1, fvtSum, "", "0.0", "", "5.0"},
        {"float sum with DisplayFormat", 3, fvtSum, "", "0.00", "", "1235.00"},
        {"float average without format", 3, fvtAvg, "", "", "", "617.5"},
        {"sum of another column's field", 0, fvtSum, "num", "", "", "5"},
        {"count without format", 0, fvtCount, "", "", "", "2"},
        {"count with 0.00", 2, fvtCount, "", "0.00", "", "2.00"},
        {"static text", 0, fvtStaticText, "", "", "Итого", "Итого"},
        {"field value of the current record", 3, fvtFieldValue, "NAME", "", "", "Alpha"},
        {"field value with a format", 0, fvtFieldValue, "AMOUNT", "0.000", "", "1234.500"},
        {"field value naming no field", 0, fvtFieldValue, "MISSING", "", "", ""},
        {"field value without a field name", 0, fvtFieldValue, "", "", "", ""},
        {"empty footer", 1, fvtNon, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new grid and dataset for each case, so that no aggregate of an earlier case is left in
        // the sum list.
        TDBGridEh* grid = MakeFooterGrid();
        TColumnEh* column = Column(grid, c.column);
        SetFooter(column, c.type, QString::fromUtf8(c.fieldName), QString::fromUtf8(c.format),
                  QString::fromUtf8(c.value));
        EXPECT_EQ(grid->GetFooterValue(0, column), QString::fromUtf8(c.text));
    }
}

TEST_F(ColumnFooterTest, AnIntegerAverageIsRoundedToTheNearestWhole)
{
    // The two records hold NUM 2 and 3; the cases add records with the values given.
    struct Case {
        QList<int> Added;
        const char* Text;
    };
    // With the records already there, the first case averages 2, 3, 3, 2, 3, that is 13 / 5 = 2.6,
    // and the second 2, 3, 2, 2, 3, that is 12 / 5 = 2.4. Neither is a tie, unlike the 2.5 in the
    // test above.
    const Case cases[] = {
        {{3, 2, 3}, "3"}, // 2.6
        {{2, 2, 3}, "2"}, // 2.4
    };
    for (const Case& c : cases) {
        TDBGridEh* grid = MakeFooterGrid();
        TColumnEh* num = Column(grid, 1);
        SetFooter(num, fvtAvg, QString(), QString());
        // The records arrive after the footer is set, so the average has to take in appended
        // records and not just the state it started from.
        for (int value : c.Added)
            AppendRecord(Data, {Variant(QStringLiteral("More")), Variant(value), Variant(false),
                                Variant(0.0)});
        EXPECT_EQ(grid->GetFooterValue(0, num), QString::fromLatin1(c.Text)) << c.Added.size();
    }
}

TEST_F(ColumnFooterTest, ASumOfATextFieldShowsZero)
{
    TDBGridEh* grid = MakeFooterGrid();
    TColumnEh* name = Column(grid, 0);
    // Texts that are no numbers fail the scan with a clear error and leave the dataset usable.
    EXPECT_EQ(ErrorMessageOf<EConvertError>([&] { SetFooter(name, fvtSum, QString(), QString()); }),
              QStringLiteral("'Alpha' is not a valid floating point value"));
    // The exception leaves in the middle of a scan, and the dataset must not stay with its
    // controls disabled after it.
    EXPECT_FALSE(Data->ControlsDisabled());
    EXPECT_EQ(grid->GetFooterValue(0, name), QStringLiteral("0"));

    // The list is off while the names change, so no scan meets one record with a number and the
    // other still with its old text. Switching it on again afterwards computes over both new
    // values.
    grid->GetSumList()->SetActive(false);
    for (const char* text : {"7", "8"}) {
        Data->Edit();
        Data->FieldByName(QStringLiteral("NAME"))->SetValue(Variant(QString::fromLatin1(text)));
        Data->Post();
        Data->Next();
    }
    grid->GetSumList()->SetActive(true);
    // The texts would add up to 7 + 8 = 15, yet a text field still contributes nothing to the
    // shown sum.
    EXPECT_EQ(grid->GetFooterValue(0, name), QStringLiteral("0")) << "even when they are numbers";
}

TEST_F(ColumnFooterTest, ASumOfAMissingFieldFailsTheScanAndShowsZero)
{
    TDBGridEh* grid = MakeFooterGrid();
    TColumnEh* num = Column(grid, 1);
    // A sum over an unknown field raises an error, while a field value footer naming the same
    // field just shows empty text, as in the table of cases above.
    EXPECT_EQ(DatabaseErrorOf([&] { SetFooter(num, fvtSum, QStringLiteral("MISSING"), {}); }),
              QStringLiteral("Field 'MISSING' not found"));
    EXPECT_FALSE(Data->ControlsDisabled());
    EXPECT_EQ(grid->GetFooterValue(0, num), QStringLiteral("0"));
}

TEST_F(ColumnFooterTest, SumsFollowEditsOfTheDataset)
{
    TDBGridEh* grid = MakeFooterGrid();
    TColumnEh* num = Column(grid, 1);
    SetFooter(num, fvtSum, QString(), QString());
    // MakeFooterGrid left the first record current, so its NUM changes from 2 to 10 and the sum
    // becomes 10 + 3 = 13.
    Data->Edit();
    Data->FieldByName(QStringLiteral("NUM"))->SetValue(Variant(10));
    Data->Post();
    EXPECT_EQ(grid->GetFooterValue(0, num), QStringLiteral("13"));
    grid->GetSumList()->SetActive(false);
    EXPECT_EQ(grid->GetFooterValue(0, num), QStringLiteral("0")) << "an inactive list holds 0";
}

TEST_F(ColumnFooterTest, FooterRowsShowTheirFootersItemOrTheColumnsFooter)
{
    TDBGridEh* grid = MakeFooterGrid();
    grid->SetFooterRowCount(2);
    TColumnEh* num = Column(grid, 1);
    SetFooter(num, fvtSum, QString(), QString());
    // The column has no items in its Footers yet, so both rows fall back to its single Footer and
    // show the same sum.
    EXPECT_EQ(grid->GetFooterValue(0, num), QStringLiteral("5"));
    EXPECT_EQ(grid->GetFooterValue(1, num), QStringLiteral("5"));

    // The item at index 0 takes over row 0. Row 1 has no item of its own and keeps showing the
    // column's Footer.
    TColumnFooterEh* first = num->GetFooters()->Add();
    first->SetValue(QStringLiteral("Σ"));
    first->SetValueType(fvtStaticText);
    EXPECT_EQ(grid->GetFooterValue(0, num), QStringLiteral("Σ"));
    EXPECT_EQ(grid->GetFooterValue(1, num), QStringLiteral("5"));
}

TEST_F(ColumnFooterTest, AFooterKeepsAnAggregateOnlyWhileItNeedsOne)
{
    TDBGridEh* grid = MakeFooterGrid();
    // The pointer is kept for the whole test: SetSumList below changes what this collection holds
    // and does not replace the collection.
    TDBSumCollection* sums = grid->GetSumList()->SumCollection();
    // The footer has no field name of its own, so its aggregate is kept over the column's field,
    // AMOUNT.
    TColumnFooterEh* footer = SetFooter(Column(grid, 3), fvtAvg, QString(), QString());
    ASSERT_EQ(sums->Count(), 1);
    EXPECT_EQ(sums->Items(0)->GetGroupOperation(), goAvg);
    EXPECT_EQ(sums->Items(0)->GetFieldName(), QStringLiteral("AMOUNT"));

    // The count is still one aggregate, now with another operation. Counting records needs no
    // field, so the field name is cleared.
    footer->SetValueType(fvtCount);
    ASSERT_EQ(sums->Count(), 1);
    EXPECT_EQ(sums->Items(0)->GetGroupOperation(), goCount);
    EXPECT_EQ(sums->Items(0)->GetFieldName(), QString());

    // Static text needs no computing, so the aggregate leaves the list, and a later change to a
    // sum has to bring one back.
    footer->SetValueType(fvtStaticText);
    EXPECT_EQ(sums->Count(), 0);
    footer->SetValueType(fvtSum);
    ASSERT_EQ(sums->Count(), 1);
    // The footer's own field name is still empty, so a new field on the column must reach the
    // aggregate as well.
    Column(grid, 3)->SetFieldName(QStringLiteral("NUM"));
    EXPECT_EQ(sums->Items(0)->GetFieldName(), QStringLiteral("NUM")) << "the column's new field";

    // Another list copied in replaces the aggregates: the footer makes its own again.
    grid->SetSumList(MakeGrid()->GetSumList());
    EXPECT_EQ(sums->Count(), 0);
    // The footer must drop its pointer along with the aggregate, or it would go on referring to an
    // item that is no longer in the list.
    EXPECT_EQ(footer->DBSum(), nullptr);
    // The change of type is what makes the footer ask for an aggregate again.
    footer->SetValueType(fvtAvg);
    ASSERT_EQ(sums->Count(), 1);
    EXPECT_EQ(footer->DBSum(), sums->Items(0));
    // The dataset outlives the grid here, so a handler left on it would point into a freed sum
    // list.
    grid->Free();
    EXPECT_EQ(Data->GetAfterPost(), nullptr) << "the grid gave the dataset's handlers back";
}

TEST_F(ColumnFooterTest, AFooterFollowsTheGridUntilItsOwnValuesAreSet)
{
    TDBGridEh* grid = MakeFooterGrid();
    TColumnFooterEh* footer = Column(grid, 1)->GetFooter();
    EXPECT_EQ(footer->GetAlignment(), taRightJustify) << "the integer field's alignment";
    // Nothing is set on the footer yet, so it reads the grid's colour and font size as they are
    // now.
    grid->SetFooterColor(clYellow);
    grid->GetFooterFont()->SetSize(14);
    EXPECT_EQ(footer->GetColor(), TColor(clYellow));
    EXPECT_EQ(footer->GetFont()->GetSize(), 14);

    footer->GetFont()->SetSize(9);
    footer->SetColor(clAqua);
    // The grid gets values that differ from the footer's, so 9 and clAqua below can come from the
    // footer alone.
    grid->GetFooterFont()->SetSize(20);
    grid->SetFooterColor(clRed);
    EXPECT_EQ(footer->GetFont()->GetSize(), 9);
    EXPECT_EQ(footer->GetColor(), TColor(clAqua));
    // After the reset the footer shows the grid's present values, 20 and clRed, and not those it
    // followed before it had its own.
    footer->ResetToDefaults();
    EXPECT_EQ(footer->GetFont()->GetSize(), 20);
    EXPECT_EQ(footer->GetColor(), TColor(clRed));
}

TEST_F(ColumnFooterTest, WhileDesignedTheSumListComputesButLeavesTheDatasetsHandlers)
{
    TDBGridEh* grid = MakeGrid();
    // The design state is set before the list is activated and the dataset attached, so that
    // hooking already happens under it.
    grid->IncludeState(csDesigning);
    grid->GetColumns()->Add()->SetFieldName(QStringLiteral("NUM"));
    SetFooter(Column(grid, 0), fvtSum, QString(), QString());
    grid->GetSumList()->SetActive(true);
    Data = MakeDataSet();
    grid->SetDataSource(MakeSource(Data));
    // EventsHooked tells that the list is attached to the dataset, not that the dataset's handlers
    // were replaced: here it is true while AfterPost stays null.
    EXPECT_TRUE(grid->GetSumList()->EventsHooked());
    EXPECT_EQ(Data->GetAfterPost(), nullptr);
    EXPECT_EQ(grid->GetFooterValue(0, Column(grid, 0)), QStringLiteral("5"));
    grid->GetSumList()->SetActive(false);
    EXPECT_FALSE(grid->GetSumList()->EventsHooked());
}

// Two footer rows but a single item in Footers, so row 0 shows the item's text and row 1 falls
// back to the Footer with the sum. The text holds Cyrillic letters and has to be decoded as UTF-8
// before it is loaded.
const char* const FooterForm = R"(object F: TForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  object DBGrid1: TDBGridEh
    Width = 300
    Height = 200
    FooterRowCount = 2
    SumList.Active = True
    SumList.VirtualRecords = True
    Columns = <
      item
        EditButtons = <>
        FieldName = 'AMOUNT'
        Footer.Alignment = taCenter
        Footer.Color = clYellow
        Footer.DisplayFormat = '0.0'
        Footer.EndEllipsis = True
        Footer.FieldName = 'AMOUNT'
        Footer.ValueType = fvtSum
        Footer.WordWrap = True
        Footers = <
          item
            Value = 'Всего'
            ValueType = fvtStaticText
          end>
      end>
  end
end
)";

TEST_F(ColumnFooterTest, FootersAndTheSumListLoadFromAForm)
{
    FormPtr form(new TForm(nullptr));
    EXPECT_EQ(LostPublishedProperties(QString::fromUtf8(FooterForm), form.get()), "");
    auto* grid = ObjectAs<TDBGridEh>(form->FindComponent(QStringLiteral("DBGrid1")));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->GetSumList()->GetActive());
    EXPECT_TRUE(grid->GetSumList()->GetVirtualRecords());
    // The resource names no data source, so the list was loaded as active with nothing to sum. The
    // data attached here must bring the totals up without another activation.
    grid->SetDataSource(MakeSource(MakeDataSet()));
    TColumnEh* amount = Column(grid, 0);
    EXPECT_EQ(amount->GetFooter()->GetAlignment(), taCenter);
    EXPECT_EQ(grid->GetFooterValue(0, amount), QStringLiteral("Всего"));
    // 1234.5 + 0.5 in the footer's format '0.0'.
    EXPECT_EQ(grid->GetFooterValue(1, amount), QStringLiteral("1235.0"));
}

TEST_F(ColumnFooterTest, TheGridPaintsTheFooterText)
{
    TDBGridEh* grid = MakeFooterGrid();
    grid->HandleNeeded();
    grid->SetFooterRowCount(1);
    // The row count has to include the footer row before the test takes the last row as the
    // footer.
    grid->UpdateRowCount();
    TColumnEh* num = Column(grid, 1);
    TColumnFooterEh* footer = SetFooter(num, fvtSum, QString(), QString());
    footer->GetFont()->SetColor(clRed);
    // NUM is data column 1 but column 2 of the grid's own numbering, and the footer row is the
    // last one.
    const TRect cell = grid->CellRect(2, grid->GetRowCount() - 1);
    auto footerImage = [&] {
        // Each call paints the grid anew, so the image follows the footer's present value and
        // type.
        return RenderControl(grid).copy(cell.left, cell.top, cell.Width(), cell.Height());
    };
    const QImage sum = footerImage();
    // Counts exact matches, so blended pixels at the edges of the letters are left out. One full
    // red pixel is enough to show that the footer's font was used.
    int red = 0;
    for (int y = 0; y < sum.height(); ++y)
        for (int x = 0; x < sum.width(); ++x)
            red += PixelColor(sum, x, y) == TColor(ColorToRGB(clRed));
    EXPECT_GT(red, 0) << "the text in the footer's font";

    // The same text given as a fixed text paints the same pixels; another text does not.
    footer->SetValue(QStringLiteral("5"));
    // The sum is 2 + 3 = 5, the text set just above. Font and cell stay as they were, so equal
    // images mean that computed and fixed text are painted alike.
    footer->SetValueType(fvtStaticText);
    EXPECT_EQ(footerImage(), sum);
    footer->SetValue(QStringLiteral("6"));
    EXPECT_NE(footerImage(), sum);
}

} // namespace
