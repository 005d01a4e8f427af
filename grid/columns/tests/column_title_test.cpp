/*
 * Checks two sides of a column's title: the caption, colour, alignment and font it takes from its
 * field and grid until it has its own, and the sort markers that give columns their places in a
 * sort. The fixture puts four columns over an in-memory dataset, and tests reach a title by its
 * column index. Sort results are read in two ways that must agree: the place stored in each title,
 * where 0 means unsorted and places count from 1, and the grid's own list of sorted columns.
 */
#include "grid/tests/grid_fixture.h"

#include "grid/columns/column_defaults.h"

namespace {

class ColumnTitleTest : public GridTest {
protected:
    // Customized columns NAME, NUM, FLAG, AMOUNT.
    void SetUp() override
    {
        GridTest::SetUp();
        for (const char* name : {"NAME", "NUM", "FLAG", "AMOUNT"})
            Grid->GetColumns()->Add()->SetFieldName(QString::fromLatin1(name));
    }
    TColumnTitleEh* Title(int Index) { return Grid->GetColumns()->Items(Index)->GetTitle(); }
    // Gives one place per column, in column order. {1, 0, 0, 2} means that NAME sorts first and
    // AMOUNT second.
    std::vector<int> SortIndexes()
    {
        std::vector<int> result;
        for (int i = 0; i < Grid->GetColumns()->Count(); ++i)
            result.push_back(Title(i)->GetSortIndex());
        return result;
    }
    // Gives column indexes in sort order, so {3, 0} means that AMOUNT sorts before NAME.
    std::vector<int> SortedColumns()
    {
        std::vector<int> result;
        const TColumnsEhList& sorted = Grid->SortMarkedColumns();
        for (int i = 0; i < sorted.Count(); ++i)
            result.push_back(sorted.Items(i)->Index());
        return result;
    }
    // Both pointers are set by member initializers, so they are ready before SetUp adds the
    // columns. Data must stay declared above Grid, because members are initialized in that order
    // and Grid's initializer uses Data.
    TRxMemoryData* Data = MakeDataSet();
    TDBGridEh* Grid = MakeGrid(MakeSource(Data));
};

TEST_F(ColumnTitleTest, FollowsTheFieldAndTheGridUntilSet)
{
    TColumnTitleEh* title = Title(0);
    Data->FieldByName(QStringLiteral("NAME"))->SetDisplayLabel(QStringLiteral("Имя"));
    EXPECT_EQ(title->GetCaption(), QStringLiteral("Имя"));
    EXPECT_EQ(title->GetColor(), Grid->GetFixedColor());
    EXPECT_EQ(title->GetAlignment(), taLeftJustify);
    Grid->SetUseMultiTitle(true);
    EXPECT_EQ(title->GetAlignment(), taCenter) << "multi-level titles centre by default";
    Grid->SetFixedColor(clSilver);
    EXPECT_EQ(title->GetColor(), clSilver);

    Grid->GetTitleFont()->SetHeight(-17);
    EXPECT_EQ(title->GetFont()->GetHeight(), -17);
    EXPECT_FALSE(Grid->GetColumns()->Items(0)->IsAssigned(cvTitleFont));

    title->SetColor(clRed);
    title->SetAlignment(taRightJustify);
    Grid->SetFixedColor(clGray);
    EXPECT_EQ(title->GetColor(), clRed);
    EXPECT_EQ(title->GetAlignment(), taRightJustify);

    // The reset goes back to what the grid says now: clGray, not the earlier clSilver, and centred
    // because multi-level titles are still on.
    title->ResetToDefaults();
    EXPECT_EQ(title->GetColor(), clGray);
    EXPECT_EQ(title->GetAlignment(), taCenter);
}

TEST_F(ColumnTitleTest, CaptionEqualToTheDefaultIsSetButNotStored)
{
    TColumnTitleEh* title = Title(1);
    // Being assigned and being stored are separate. The caption counts as set, but as it equals
    // the default it need not be saved.
    title->SetCaption(QStringLiteral("NUM"));
    EXPECT_TRUE(Grid->GetColumns()->Items(1)->IsAssigned(cvTitleCaption));
    EXPECT_FALSE(title->IsCaptionStored());
    title->SetCaption(QStringLiteral("Number"));
    EXPECT_TRUE(title->IsCaptionStored());
}

TEST_F(ColumnTitleTest, MultiSortMarkingNumbersTheColumnsInMarkingOrder)
{
    Grid->SetOptionsEh(Grid->GetOptionsEh() | TDBGridEhOptions{dghMultiSortMarking});
    Title(0)->SetSortMarker(smDownEh);
    Title(1)->SetSortMarker(smUpEh);
    Title(3)->SetSortMarker(smDownEh);
    EXPECT_EQ(SortIndexes(), (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(SortedColumns(), (std::vector<int>{0, 1, 3}));

    Title(1)->SetSortMarker(smDownEh);
    EXPECT_EQ(SortIndexes(), (std::vector<int>{1, 2, 0, 3})) << "down to up keeps the place";

    // Clearing place 2 closes the gap, so AMOUNT moves from 3 to 2.
    Title(1)->SetSortMarker(smNoneEh);
    EXPECT_EQ(SortIndexes(), (std::vector<int>{1, 0, 0, 2}));
    EXPECT_EQ(SortedColumns(), (std::vector<int>{0, 3}));

    // AMOUNT asks for place 1, which NAME holds, so the two exchange places.
    Title(3)->SetSortIndex(1);
    EXPECT_EQ(SortIndexes(), (std::vector<int>{2, 0, 0, 1}));
    EXPECT_EQ(SortedColumns(), (std::vector<int>{3, 0}));

    // No column holds place 5, and FLAG has no marker, so neither call changes anything.
    Title(3)->SetSortIndex(5);
    Title(2)->SetSortIndex(2);
    EXPECT_EQ(SortIndexes(), (std::vector<int>{2, 0, 0, 1})) << "only swaps with a marked column";

    Grid->RebuildSortMarkedColumns();
    EXPECT_EQ(SortedColumns(), (std::vector<int>{3, 0}));
}

TEST_F(ColumnTitleTest, SingleSortMarkingKeepsOneMarkedColumn)
{
    Title(0)->SetSortMarker(smDownEh);
    Title(2)->SetSortMarker(smUpEh);
    EXPECT_EQ(Title(0)->GetSortMarker(), smNoneEh);
    EXPECT_EQ(SortIndexes(), (std::vector<int>{0, 0, 1, 0}));
    EXPECT_EQ(SortedColumns(), (std::vector<int>{2}));
    Title(2)->SetSortMarker(smNoneEh);
    EXPECT_EQ(SortIndexes(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_TRUE(SortedColumns().empty());
}

TEST_F(ColumnTitleTest, TitleClicksCycleTheMarker)
{
    struct Case {
        bool keepOthers;
        std::vector<TSortMarkerEh> markers;
    };
    for (const Case& c :
         {Case{false, {smDownEh, smUpEh, smDownEh}}, Case{true, {smDownEh, smUpEh, smNoneEh}}}) {
        // Each case has to start unmarked, because the next marker depends on the present one.
        Title(0)->SetSortMarker(smNoneEh);
        for (TSortMarkerEh expected : c.markers) {
            Title(0)->AdvanceSortMarker(c.keepOthers);
            EXPECT_EQ(Title(0)->GetSortMarker(), expected) << "keep others " << c.keepOthers;
        }
    }
    Grid->SetOptionsEh(Grid->GetOptionsEh() | TDBGridEhOptions{dghMultiSortMarking});
    Title(0)->SetSortMarker(smDownEh);
    Title(1)->AdvanceSortMarker(true);
    EXPECT_EQ(Title(0)->GetSortMarker(), smDownEh);
    // Passing false clears the other markers even with multi-sort on, so FLAG becomes the sole
    // sorted column at place 1.
    Title(2)->AdvanceSortMarker(false);
    EXPECT_EQ(Title(0)->GetSortMarker(), smNoneEh);
    EXPECT_EQ(Title(1)->GetSortMarker(), smNoneEh);
    EXPECT_EQ(SortIndexes(), (std::vector<int>{0, 0, 1, 0}));
}

TEST_F(ColumnTitleTest, SortMarkerWidthGivesUpTheArrowThenTheNumber)
{
    Grid->SetOptionsEh(Grid->GetOptionsEh() | TDBGridEhOptions{dghMultiSortMarking});
    Title(0)->SetSortMarker(smDownEh);
    TColumnEh* second = Grid->GetColumns()->Items(1);
    EXPECT_EQ(second->GetTitle()->SortMarkerWidth(), 0) << "not sorted";
    second->SetWidth(100);
    EXPECT_EQ(Title(0)->SortMarkerWidth(), 16) << "one sorted column shows no number";

    second->GetTitle()->SetSortMarker(smUpEh);
    const int number = Grid->SortNumberWidth(2);
    ASSERT_GT(number, 0);
    ASSERT_LT(number, 14);
    struct Case {
        int columnWidth, expected;
    };
    // If the number is 6 wide, a column of 100 gives the marker 22, one of 20 gives it 8, and one
    // of 11 gives it nothing.
    for (const Case& c : {Case{100, 16 + number}, Case{20, number + 2}, Case{number + 5, 0}}) {
        second->SetWidth(c.columnWidth);
        EXPECT_EQ(second->GetTitle()->SortMarkerWidth(), c.expected) << c.columnWidth;
    }
}

TEST_F(ColumnTitleTest, SortPlacesLoadFromAResourceAsStored)
{
    TDBGridColumnsEh* columns = Grid->GetColumns();
    // Inside the update, place 2 can be set before any column has place 1. The sorted list stays
    // empty until EndUpdate builds it from the stored places.
    columns->BeginUpdate();
    Title(2)->SetSortMarker(smUpEh);
    Title(2)->SetSortIndex(2);
    Title(0)->SetSortMarker(smDownEh);
    Title(0)->SetSortIndex(1);
    EXPECT_TRUE(SortedColumns().empty());
    columns->EndUpdate();
    EXPECT_EQ(SortIndexes(), (std::vector<int>{1, 0, 2, 0}));
    EXPECT_EQ(SortedColumns(), (std::vector<int>{0, 2}));
}

TEST_F(ColumnTitleTest, ImageIndexRelaysTheGridWithoutSettingAFlag)
{
    TColumnEh* column = Grid->GetColumns()->Items(0);
    column->GetTitle()->SetImageIndex(3);
    EXPECT_EQ(column->GetTitle()->GetImageIndex(), 3);
    EXPECT_TRUE(column->AssignedValues().IsEmpty());
}

} // namespace
