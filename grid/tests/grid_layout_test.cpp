/*
 * Checks how a grid derives its columns, widths, heights and editing rights from its dataset, its
 * options and its column objects. No input events are sent: a test sets properties and reads the
 * computed layout straight back. A grid starts with default columns that follow the dataset's
 * visible fields, and gives them up for the caller's own as soon as one is added by code. Raw
 * column numbers include the indicator at 0 when it is shown, so data column 0 is then raw column
 * 1. Hidden columns keep their raw number and are given no visible width.
 */
#include "grid_fixture.h"

#include "grid/columns/column_defaults.h"

namespace {

class GridLayoutTest : public GridTest {
protected:
    // googletest builds a new fixture object for each test, so each gets its own dataset and may
    // change its fields freely. The base class is constructed first, so MakeDataSet can already
    // use it.
    TRxMemoryData* Data = MakeDataSet();
};

TEST_F(GridLayoutTest, GridWithoutDataSourceShowsOneEmptyDefaultColumn)
{
    TDBGridEh* grid = MakeGrid();
    EXPECT_EQ(grid->GetColumns()->Count(), 1);
    // The indicator and the one empty column; the indicator is also the single fixed column.
    EXPECT_EQ(grid->GetColCount(), 2);
    EXPECT_EQ(grid->GetFixedCols(), 1);
    EXPECT_EQ(grid->GetColumns()->State(), csDefault);
}

TEST_F(GridLayoutTest, DefaultColumnsFollowTheVisibleFields)
{
    Data->FieldByName(QStringLiteral("FLAG"))->SetVisible(false);
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    TDBGridColumnsEh* columns = grid->GetColumns();
    ASSERT_EQ(columns->Count(), 3);
    EXPECT_EQ(columns->Items(0)->GetField(), Data->FieldByName(QStringLiteral("NAME")));
    EXPECT_EQ(columns->Items(2)->GetField(), Data->FieldByName(QStringLiteral("AMOUNT")));
    EXPECT_TRUE(columns->Items(0)->IsAutoColumn());
    // Three visible fields and the indicator.
    EXPECT_EQ(grid->GetColCount(), 4);

    Data->FieldByName(QStringLiteral("FLAG"))->SetVisible(true);
    ASSERT_EQ(columns->Count(), 4);
    // FLAG comes back at its place among the fields, index 2 in front of AMOUNT, and not at the
    // end. The columns object fetched earlier stays in use and shows the change without a call to
    // the grid.
    EXPECT_EQ(columns->Items(2)->GetFieldName(), QStringLiteral("FLAG"));
}

TEST_F(GridLayoutTest, AColumnAddedByCodeReplacesTheGridsOwnColumns)
{
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    ASSERT_EQ(grid->GetColumns()->Count(), 4);
    // The first Add drops the four default columns instead of appending a fifth, so the new column
    // ends up alone at index 0.
    TColumnEh* added = grid->GetColumns()->Add();
    added->SetFieldName(QStringLiteral("NUM"));
    ASSERT_EQ(grid->GetColumns()->Count(), 1);
    EXPECT_EQ(grid->GetColumns()->Items(0), added);
    EXPECT_EQ(grid->GetColumns()->State(), csCustomized);
    EXPECT_EQ(grid->GetColCount(), 2);
}

TEST_F(GridLayoutTest, HiddenColumnsJoinTheFrozenPart)
{
    struct Case {
        const char* name;
        int frozen;
        std::vector<bool> visible;
        bool indicator;
        int fixedCols;
    };
    // With the indicator, {false, true, true} and one frozen column give 3: the indicator, hidden
    // column 0 and column 1. {true, false, true} also gives 3: the indicator, frozen column 0 and
    // hidden column 1, which follows it directly. With all three hidden the sum would be 4, but
    // the last column stays scrollable, so it is 3.
    const std::vector<Case> cases{
        {"nothing frozen", 0, {true, true, true}, true, 1},
        {"hidden first column extends the frozen part", 1, {false, true, true}, true, 3},
        {"hidden column after the frozen one", 1, {true, false, true}, true, 3},
        {"all hidden keeps one scrollable column", 0, {false, false, false}, true, 3},
        {"without indicator", 1, {true, true, true}, false, 1},
    };
    for (const Case& c : cases) {
        // The grids share one dataset, but each case gets its own, as columns and options carry
        // over on a grid.
        TDBGridEh* grid = MakeGrid(MakeSource(Data));
        TDBGridOptions options = grid->GetOptions();
        if (!c.indicator)
            options.Exclude(dgIndicator);
        grid->SetOptions(options);
        // The columns are added and frozen between BeginLayout and EndLayout, so the results are
        // read only once the whole setup is in place.
        grid->BeginLayout();
        for (int i = 0; i < int(c.visible.size()); ++i) {
            TColumnEh* column = grid->GetColumns()->Add();
            // Two columns show the same field here; the fixed part depends on their order and
            // visibility, not on their fields.
            column->SetFieldName(i == 0 ? QStringLiteral("NAME") : QStringLiteral("NUM"));
            column->SetVisible(c.visible[i]);
        }
        grid->SetFrozenCols(c.frozen);
        grid->EndLayout();
        EXPECT_EQ(grid->GetFixedCols(), c.fixedCols) << c.name;
        // Hidden columns still count, so the total is 3, or 4 with the indicator, whatever the
        // visibility.
        EXPECT_EQ(grid->GetColCount(), 3 + (c.indicator ? 1 : 0)) << c.name;
        // Raw column 1 is data column 0 behind the indicator, and data column 1 when there is no
        // indicator.
        EXPECT_EQ(grid->RawToDataColumn(1), c.indicator ? 0 : 1) << c.name;
    }
}

TEST_F(GridLayoutTest, ColumnWidthsAndTabStopsComeFromTheColumns)
{
    TField* amount = Data->FieldByName(QStringLiteral("AMOUNT"));
    amount->SetReadOnly(true);
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    grid->SetOptions(grid->GetOptions() - TDBGridOptions{dgColLines});
    // Data column 1 is raw column 2 in the checks below, and AMOUNT, data column 3, is raw column
    // 4.
    grid->GetColumns()->Items(1)->SetVisible(false);
    grid->GetColumns()->Items(0)->SetWidth(70);

    EXPECT_EQ(grid->GetColWidths(0), 11) << "the indicator";
    EXPECT_EQ(grid->GetColWidths(1), 70);
    EXPECT_EQ(grid->GetColWidths(2), 0) << "hidden, without column lines";
    EXPECT_TRUE(grid->GetTabStops(1));
    EXPECT_FALSE(grid->GetTabStops(2)) << "hidden";
    EXPECT_FALSE(grid->GetTabStops(4)) << "read-only field";

    grid->SetOptions(grid->GetOptions() | TDBGridOptions{dgColLines});
    // With column lines on, a width of 0 would still leave room for the column's line; -1 takes
    // that pixel back as well.
    EXPECT_EQ(grid->GetColWidths(2), -1) << "hidden, with column lines";
    grid->GetColumns()->Items(0)->SetReadOnly(true);
    EXPECT_FALSE(grid->GetTabStops(1)) << "read-only column";
}

TEST_F(GridLayoutTest, RowHeightFollowsTheFontOrTheLineCount)
{
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    const int textHeight = grid->TextHeightIn(grid->GetFont());
    const int lineWidth = grid->GetGridLineWidth();
    // A font-based row is the text height, a margin and the grid line. The margin is 3, and 1 in a
    // flat grid.
    EXPECT_EQ(grid->GetDefaultRowHeight(), textHeight + 3 + lineWidth);
    grid->SetFlat(true);
    EXPECT_EQ(grid->GetDefaultRowHeight(), textHeight + 1 + lineWidth);

    const TEXTMETRIC metrics = grid->TextMetricsIn(grid->GetFont());
    grid->SetRowLines(2);
    // A line count replaces the font rule altogether: two lines are twice the font's height with
    // its external leading, with neither margin nor grid line added.
    EXPECT_EQ(grid->GetDefaultRowHeight(), 2 * (metrics.tmHeight + metrics.tmExternalLeading));
    grid->SetRowLines(-3);
    // A negative count is stored as 0, which stands for no line count.
    EXPECT_EQ(grid->GetRowLines(), 0);
    // The title row is measured with the title font and its own margin of 4, so it does not follow
    // the data rows.
    EXPECT_EQ(grid->GetRowHeights(0), grid->TextHeightIn(grid->GetTitleFont()) + 4)
        << "the title row";
}

TEST_F(GridLayoutTest, RowSelectLeavesNoCellEditing)
{
    TDBGridEh* grid = MakeGrid();
    // dgAlwaysShowEditor is passed in the same call as dgRowSelect and still does not survive: row
    // selection wins over both editing options, whichever way they come in.
    grid->SetOptions(grid->GetOptions() | TDBGridOptions{dgRowSelect, dgAlwaysShowEditor});
    EXPECT_FALSE(grid->GetOptions().Contains(dgEditing));
    EXPECT_FALSE(grid->GetOptions().Contains(dgAlwaysShowEditor));
    // The qualified call reads the base grid's own option set, which has to be kept in step with
    // the one TDBGridEh exposes.
    EXPECT_TRUE(grid->TCustomGrid::GetOptions().Contains(goRowSelect));
    EXPECT_FALSE(grid->TCustomGrid::GetOptions().Contains(goEditing));
}

TEST_F(GridLayoutTest, CanEditRecordFollowsTheAllowedOperations)
{
    struct Case {
        TDBGridEhAllowedOperations allowed;
        bool empty, inserting, expected;
    };
    // An existing record needs alopUpdateEh, while a record being inserted needs only
    // alopInsertEh. In an empty dataset, editing means creating a record, so updating alone is not
    // enough and alopAppendEh must be there too.
    const std::vector<Case> cases{
        {AllDBGridEhOperations, false, false, true},
        {{alopInsertEh, alopDeleteEh, alopAppendEh}, false, false, false},
        {{alopInsertEh}, false, true, true},
        {{alopUpdateEh}, true, false, false},
        {{alopUpdateEh, alopAppendEh}, true, false, true},
    };
    for (const Case& c : cases) {
        TRxMemoryData* data = c.empty ? new TRxMemoryData(&Owner) : MakeDataSet();
        // MakeDataSet is not used for the empty case; a dataset with a single field and no records
        // is opened in its place.
        if (c.empty) {
            AddField<TIntegerField>(data, QStringLiteral("NUM"));
            data->Open();
        }
        TDBGridEh* grid = MakeGrid(MakeSource(data));
        grid->SetAllowedOperations(c.allowed);
        if (c.inserting)
            data->Insert();
        EXPECT_EQ(grid->CanEditRecord(), c.expected) << c.allowed.Mask();
    }
    EXPECT_FALSE(MakeGrid()->CanEditRecord()) << "no data";
}

TEST_F(GridLayoutTest, FreedDataSourceLeavesTheGrid)
{
    TDataSource* source = MakeSource(Data);
    TDBGridEh* grid = MakeGrid(source);
    ASSERT_EQ(grid->GetColumns()->Count(), 4);
    // The grid does not own its source. It has to drop the pointer when the source goes, and it
    // falls back to the one empty column it has without data.
    delete source;
    EXPECT_EQ(grid->GetDataSource(), nullptr);
    EXPECT_EQ(grid->GetColumns()->Count(), 1);
}

TEST_F(GridLayoutTest, ColumnDefaultsAssignAndRelayTheGrid)
{
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    TDBGridEh* other = MakeGrid();
    TColumnDefValuesEh* defaults = grid->GetColumnDefValues();
    defaults->SetToolTips(true);
    defaults->SetAlwaysShowEditButton(true);
    defaults->GetTitle()->SetColor(clTeal);
    defaults->GetTitle()->SetTitleButton(true);
    // The values are copied into the other grid's own object, which is why they are read back
    // through that grid.
    other->SetColumnDefValues(defaults);
    TColumnDefValuesEh* copied = other->GetColumnDefValues();
    EXPECT_TRUE(copied->GetToolTips());
    EXPECT_TRUE(copied->GetAlwaysShowEditButton());
    EXPECT_EQ(copied->GetTitle()->GetColor(), clTeal);
    EXPECT_TRUE(copied->GetTitle()->GetTitleButton());
    EXPECT_EQ(copied->GetTitle()->GetAlignment(), taLeftJustify);
    EXPECT_FALSE(copied->GetTitle()->IsAlignmentStored()) << "not assigned in the source";

    TColumnTitleDefValuesEh* title = defaults->GetTitle();
    EXPECT_TRUE(title->IsColorStored());
    // Stored means different from the default, not assigned: setting the grid's fixed colour, the
    // default, makes it unstored again.
    title->SetColor(grid->GetFixedColor());
    EXPECT_FALSE(title->IsColorStored()) << "equal to the default";
    title->SetAlignment(taLeftJustify);
    EXPECT_FALSE(title->IsAlignmentStored());
    // The alignment was set to left, equal to the default until now. Multi-line titles move the
    // default to centred, so the same unchanged value now differs from it and has to be stored.
    grid->SetUseMultiTitle(true);
    EXPECT_TRUE(title->IsAlignmentStored()) << "the default became centred";

    title->SetOrientation(tohVertical);
    // The column's title has no orientation of its own, so it answers with the grid-wide default.
    EXPECT_EQ(grid->GetColumns()->Items(0)->GetTitle()->GetOrientation(), tohVertical);
}

} // namespace
