/*
 * Checks how a grid column finds its width, field, font and colours, and when a change to it makes
 * the grid lay itself out again. A value set on a column is stored there and marked as assigned;
 * an unset one is read from the field or the grid at each access, and the tests probe both sides
 * of that rule. Tests that add no column work with the ones the grid makes itself, one per field.
 * The later tests cover layout locks, copying, fields that come and go with the dataset, shared
 * widths and the release of linked components.
 */
#include "grid/tests/grid_fixture.h"

#include "grid/columns/column_defaults.h"
#include "grid/grid_scroll_bar.h"
#include "platform/forms/menus.h"

namespace {

class ColumnTest : public GridTest {
protected:
    TCountingGrid* MakeCountingGrid(TDataSource* Source)
    {
        // A grid that counts its layouts in Layouts and can be made to fail during one through
        // FailFieldMap. The form owns it, so tests do not free it.
        auto* grid = new TCountingGrid(Form.get());
        grid->SetParent(Form.get());
        grid->SetDataSource(Source);
        return grid;
    }
    TColumnEh* AddColumn(TCustomDBGridEh* Grid, const QString& FieldName)
    {
        TColumnEh* column = Grid->GetColumns()->Add();
        column->SetFieldName(FieldName);
        return column;
    }
    int ZeroWidth(TCustomDBGridEh* Grid)
    {
        // The unit of a field's display width: the width of one "0" in the grid's font.
        return Grid->TextWidthIn(Grid->GetFont(), QStringLiteral("0"));
    }
    // Made while the test object is constructed, before SetUp runs, and new for each test.
    TRxMemoryData* Data = MakeDataSet();
};

TEST_F(ColumnTest, NewColumnWidthFollowsTheFieldOrTheGrid)
{
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    // Without a field there is nothing to measure, so the grid's default width applies.
    TColumnEh* unbound = grid->GetColumns()->Add();
    EXPECT_EQ(unbound->GetWidth(), grid->GetDefaultColWidth());

    Data->FieldByName(QStringLiteral("NUM"))->SetDisplayWidth(10);
    TColumnEh* num = AddColumn(grid, QStringLiteral("NUM"));
    // Ten zeros plus 4 pixels. The width is computed and not stored, which the next check on
    // cvWidth confirms.
    EXPECT_EQ(num->GetWidth(), ZeroWidth(grid) * 10 + 4);
    EXPECT_FALSE(num->IsAssigned(cvWidth));

    // A collection with no grid has neither a font nor a default to ask, and its columns fall back
    // to 64.
    TDBGridColumnsEh standalone(nullptr, TColumnEh::StaticClass(),
                                CollectionItemFactory<TColumnEh>());
    EXPECT_EQ(static_cast<TColumnEh*>(standalone.Add())->GetWidth(), 64);
}

// A title wider than the field's values widens the column it sizes, as the grid shows it; of a
// multi-level title only the column's own level counts, and a grid without titles keeps the values'
// width.
TEST_F(ColumnTest, NewColumnIsAsWideAsItsTitle)
{
    struct Case {
        const char* Title;
        bool Titles;
        bool MultiTitle;
        // The text whose width is expected to decide; "00" stands for the field's own display
        // width of 2.
        const char* Measured;
    };
    Data->FieldByName(QStringLiteral("NUM"))->SetDisplayWidth(2);
    // In the third case the caption has two levels and the short "Кол." after the bar is measured,
    // not the longer group text. In the last one the titles are switched off, so the long caption
    // has no effect.
    for (const Case& c : {Case{"Погрешность, %", true, false, "Погрешность, %"},
                          Case{"Кол. изм.", true, false, "Кол. изм."},
                          Case{"Погрешность, %|Кол.", true, true, "Кол."},
                          Case{"Погрешность, %", false, false, "00"}}) {
        TDBGridEh* grid = MakeGrid(MakeSource(Data));
        TDBGridOptions options = grid->GetOptions();
        if (!c.Titles)
            options.Exclude(dgTitles);
        grid->SetOptions(options);
        grid->SetUseMultiTitle(c.MultiTitle);
        TColumnEh* num = AddColumn(grid, QStringLiteral("NUM"));
        num->GetTitle()->SetCaption(QString::fromUtf8(c.Title));
        // The wider of values and title, plus 4. The title is measured in its own font, which may
        // differ from the grid's.
        const int expected =
            std::max(ZeroWidth(grid) * 2,
                     grid->TextWidthIn(num->GetTitle()->GetFont(), QString::fromUtf8(c.Measured))) +
            4;
        EXPECT_EQ(num->GetWidth(), expected) << c.Title;
        // The width must also reach the grid's own column, which is numbered differently, hence
        // DataToRawColumn.
        EXPECT_EQ(grid->GetColWidths(grid->DataToRawColumn(0)), expected) << c.Title;
        EXPECT_FALSE(num->IsAssigned(cvWidth)) << c.Title;
    }
}

TEST_F(ColumnTest, WidthIsKeptWithinItsLimits)
{
    struct Case {
        // A limit of 0 means that there is none on that side.
        int maxWidth, minWidth, width, expected;
    };
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    TColumnEh* column = AddColumn(grid, QStringLiteral("NAME"));
    for (const Case& c : std::vector<Case>{
             {200, 0, 500, 200}, {0, 30, 10, 30}, {0, 0, 120, 120}, {200, 30, 150, 150}}) {
        // Limits go in before the width, so SetWidth has to apply them: 500 is cut to 200 and 10
        // is raised to 30, while 120 without limits and 150 between 30 and 200 pass unchanged.
        column->SetMaxWidth(c.maxWidth);
        column->SetMinWidth(c.minWidth);
        column->SetWidth(c.width);
        EXPECT_EQ(column->GetWidth(), c.expected) << c.width;
    }
    column->SetMaxWidth(0);
    column->SetMinWidth(0);
    column->SetWidth(90);
    column->SetMaxWidth(60);
    EXPECT_EQ(column->GetWidth(), 60) << "a lower limit cuts the width at once";
    // The maximum of 60 has not been cleared, yet the width rises to 80: when the two limits
    // contradict each other, the minimum wins.
    column->SetMinWidth(80);
    EXPECT_EQ(column->GetWidth(), 80);
}

TEST_F(ColumnTest, WidthMinusOneStoresNothingButReportsTheChange)
{
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    TColumnEh* column = AddColumn(grid, QStringLiteral("NAME"));
    column->SetWidth(77);
    // Under the layout lock the grid column changes alone; a user's sizing would reach the column.
    grid->LockLayout();
    grid->SetColWidths(grid->DataToRawColumn(0), 5);
    grid->UnlockLayout();
    // The stored 77 survives, but the call still reports a change, and the grid column that was
    // forced to 5 gets its 77 back.
    column->SetWidth(-1);
    EXPECT_EQ(column->GetWidth(), 77);
    EXPECT_EQ(grid->GetColWidths(grid->DataToRawColumn(0)), 77) << "the change re-measured it";
}

TEST_F(ColumnTest, ClampWidthAppliesPositiveLimits)
{
    TColumnEh* column = MakeGrid()->GetColumns()->Add();
    // ClampWidth returns the limited value for a given width: with no limits 250 passes, a maximum
    // of 200 cuts it, and 20 passes until a minimum of 30 is set.
    EXPECT_EQ(column->ClampWidth(250), 250);
    column->SetMaxWidth(200);
    EXPECT_EQ(column->ClampWidth(250), 200);
    EXPECT_EQ(column->ClampWidth(20), 20);
    column->SetMinWidth(30);
    EXPECT_EQ(column->ClampWidth(20), 30);
    EXPECT_EQ(column->ClampWidth(100), 100);
}

TEST_F(ColumnTest, DefaultColumnKeepsItsSettingsInTheField)
{
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    TColumnEh* name = grid->ColumnByFieldName(QStringLiteral("name"));
    // No column was added, so this is one the grid made itself. Such a column hands its settings
    // to the field: the checks below find the value in the field, the column's own flag unset, and
    // the same value when read back through the column.
    ASSERT_TRUE(name->IsAutoColumn());

    name->SetAlignment(taRightJustify);
    EXPECT_EQ(Data->FieldByName(QStringLiteral("NAME"))->GetAlignment(), taRightJustify);
    EXPECT_FALSE(name->IsAssigned(cvAlignment));
    EXPECT_EQ(name->GetAlignment(), taRightJustify);

    name->GetTitle()->SetCaption(QStringLiteral("Имя"));
    EXPECT_EQ(Data->FieldByName(QStringLiteral("NAME"))->GetDisplayLabel(), QStringLiteral("Имя"));
    EXPECT_FALSE(name->IsAssigned(cvTitleCaption));
    EXPECT_EQ(name->GetTitle()->GetCaption(), QStringLiteral("Имя"));
}

TEST_F(ColumnTest, ColumnByFieldNameIgnoresCaseAndNamesAMissingField)
{
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    EXPECT_EQ(grid->ColumnByFieldName(QStringLiteral("amount"))->GetFieldName(),
              QStringLiteral("AMOUNT"));
    // Caught by hand and not with EXPECT_THROW, because the message must name the field that was
    // asked for.
    try {
        grid->ColumnByFieldName(QStringLiteral("PRICE"));
        FAIL() << "no error";
    } catch (const EInvalidGridOperation& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Field name 'PRICE' is not found"));
    }
}

TEST_F(ColumnTest, VisibilityRelaysTheGridWhileColourOnlyRepaints)
{
    TCountingGrid* grid = MakeCountingGrid(MakeSource(Data));
    TColumnEh* name = AddColumn(grid, QStringLiteral("NAME"));
    AddColumn(grid, QStringLiteral("NUM"));
    // Adding the columns may have run layouts already, so counting starts here.
    grid->Layouts = 0;
    name->SetColor(clYellow);
    EXPECT_EQ(grid->Layouts, 0);
    EXPECT_EQ(name->GetColor(), clYellow);
    // Hiding changes which columns take up space and needs one layout, whereas the colour above
    // needed none.
    name->SetVisible(false);
    EXPECT_EQ(grid->Layouts, 1);
    EXPECT_EQ(grid->VisibleColumns().Count(), 1);
}

TEST_F(ColumnTest, LayoutChangesInsideABracketRunOnce)
{
    TCountingGrid* grid = MakeCountingGrid(MakeSource(Data));
    grid->Layouts = 0;
    // Three requests fall inside the bracket, two direct ones and one through SetFrozenCols. They
    // are held back and answered by a single layout when the bracket closes.
    grid->BeginLayout();
    grid->LayoutChanged();
    grid->SetFrozenCols(1);
    grid->LayoutChanged();
    EXPECT_EQ(grid->Layouts, 0);
    grid->EndLayout();
    EXPECT_EQ(grid->Layouts, 1);
    // Both locks must be back at 0, or later layouts would stay held back.
    EXPECT_EQ(grid->LayoutLock(), 0);
    EXPECT_EQ(grid->UpdateLock(), 0);
}

TEST_F(ColumnTest, FailedLayoutClosesItsBracket)
{
    TCountingGrid* grid = MakeCountingGrid(MakeSource(Data));
    // Makes the layout throw part of the way through, while its locks are taken.
    grid->FailFieldMap = true;
    EXPECT_THROW(grid->LayoutChanged(), EInvalidGridOperation);
    // Each counter raised for the layout has to come down again when the exception passes, and the
    // running flag with them.
    EXPECT_EQ(grid->LayoutLock(), 0);
    EXPECT_EQ(grid->UpdateLock(), 0);
    EXPECT_EQ(grid->GetColumns()->UpdateCount(), 0);
    EXPECT_FALSE(grid->LayoutRunning());

    // The same grid must recover: the next layout runs to its end and makes one column for each of
    // the four fields.
    grid->FailFieldMap = false;
    grid->LayoutChanged();
    EXPECT_EQ(grid->GetColumns()->Count(), 4);
}

TEST_F(ColumnTest, DeferredLayoutRunsOnceTheLockIsGone)
{
    TCountingGrid* grid = MakeCountingGrid(MakeSource(Data));
    // Showing the form and emptying the message queue first keeps the layouts of start-up out of
    // the count.
    Form->Show();
    Pump();
    grid->Layouts = 0;
    grid->LockLayout();
    // A plain request under the lock is lost, whereas DeferLayout queues one for later. Two
    // deferred requests still make one layout.
    grid->LayoutChanged();
    grid->DeferLayout();
    grid->DeferLayout();
    EXPECT_EQ(grid->Layouts, 0) << "dropped under the lock";
    // The lock has to be gone before the messages are pumped, since the queued layout runs from
    // there.
    grid->UnlockLayout();
    Pump();
    EXPECT_EQ(grid->Layouts, 1) << "one queued layout";
}

TEST_F(ColumnTest, FollowsTheGridUntilSet)
{
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    TColumnEh* column = AddColumn(grid, QStringLiteral("FLAG"));
    EXPECT_EQ(column->GetColor(), grid->GetColor());
    EXPECT_TRUE(column->GetCheckboxes()) << "a Boolean field shows check boxes";
    EXPECT_FALSE(column->GetWordWrap());
    EXPECT_FALSE(column->GetReadOnly());
    grid->SetReadOnly(true);
    EXPECT_TRUE(column->GetReadOnly());
    grid->GetColumnDefValues()->SetEndEllipsis(true);
    EXPECT_TRUE(column->GetEndEllipsis());
    // An explicit false must win over the grid's true, so the column has to remember that the
    // value was set and not just the value.
    column->SetEndEllipsis(false);
    EXPECT_FALSE(column->GetEndEllipsis());

    grid->GetFont()->SetHeight(-20);
    EXPECT_EQ(column->GetFont()->GetHeight(), -20);
    EXPECT_FALSE(column->IsAssigned(cvFont));
    // Changing the font object obtained from the column is enough to make it the column's own.
    // From then on the grid's change to -14 no longer reaches it.
    column->GetFont()->SetHeight(-9);
    EXPECT_TRUE(column->IsAssigned(cvFont));
    grid->GetFont()->SetHeight(-14);
    EXPECT_EQ(column->GetFont()->GetHeight(), -9);

    // Clears the assigned values, so the font is again the grid's present one, -14.
    column->ResetToDefaults();
    EXPECT_EQ(column->GetFont()->GetHeight(), -14);
    EXPECT_TRUE(column->AssignedValues().IsEmpty());
}

TEST_F(ColumnTest, AssignCopiesOnlyTheSetValues)
{
    TDBGridEh* source = MakeGrid(MakeSource(Data));
    TColumnEh* from = AddColumn(source, QStringLiteral("NUM"));
    from->SetWidth(123);
    from->GetTitle()->SetCaption(QStringLiteral("Number"));
    from->SetDisplayFormat(QStringLiteral("0.0"));
    from->GetPickList()->Add(QStringLiteral("one"));
    from->GetTitle()->SetSortMarker(smDownEh);

    TDBGridEh* target = MakeGrid(MakeSource(Data));
    // Gives the target a colour of its own, to tell a colour copied from the source from one read
    // from the new grid.
    target->SetColor(clAqua);
    TColumnEh* to = target->GetColumns()->Add();
    to->Assign(from);
    EXPECT_EQ(to->GetFieldName(), QStringLiteral("NUM"));
    EXPECT_EQ(to->GetWidth(), 123);
    EXPECT_EQ(to->GetTitle()->GetCaption(), QStringLiteral("Number"));
    EXPECT_EQ(to->GetDisplayFormat(), QStringLiteral("0.0"));
    EXPECT_EQ(to->GetPickList()->Count(), 1);
    EXPECT_FALSE(to->IsAssigned(cvColor));
    EXPECT_EQ(to->GetColor(), clAqua) << "an unset colour follows the target's grid";
    EXPECT_EQ(to->GetTitle()->GetSortMarker(), smDownEh);

    // A title can also be copied alone, without the rest of its column.
    TColumnEh* titled = target->GetColumns()->Add();
    titled->GetTitle()->Assign(from->GetTitle());
    EXPECT_EQ(titled->GetTitle()->GetSortMarker(), smDownEh);
    EXPECT_EQ(titled->GetTitle()->GetSortIndex(), 1) << "the receiving grid numbers the marker";
}

TEST_F(ColumnTest, FieldOfAClosedDatasetIsBoundAtTheFirstReadAfterOpening)
{
    // Fields made from definitions exist only while the dataset is open.
    auto* data = new TRxMemoryData(&Owner);
    // The definition gives "Code" while the column below asks for "code", so binding has to ignore
    // case and then take over the field's spelling.
    data->GetFieldDefs()->Add(QStringLiteral("Code"), ftInteger);
    TDBGridEh* grid = MakeGrid(MakeSource(data));
    TColumnEh* column = AddColumn(grid, QStringLiteral("code"));
    EXPECT_EQ(column->GetField(), nullptr);

    data->Open();
    // Nothing told the column that the dataset was opened; reading the field is what binds it.
    ASSERT_NE(column->GetField(), nullptr);
    EXPECT_EQ(column->GetField(), data->FieldByName(QStringLiteral("Code")));
    EXPECT_EQ(column->GetFieldName(), QStringLiteral("Code")) << "the field's exact name";

    data->Close();
    // BoundField is checked before GetField, because GetField may look the field up again and so
    // hide a pointer left behind.
    EXPECT_EQ(column->BoundField(), nullptr) << "the freed field left the column";
    EXPECT_EQ(column->GetField(), nullptr);
}

TEST_F(ColumnTest, HiddenColumnWithoutColumnLinesKeepsItsFitShare)
{
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    // Without column lines a hidden column has a grid width of exactly 0, which the assertion
    // further down confirms.
    grid->SetOptions(grid->GetOptions() - TDBGridOptions{dgColLines});
    TColumnEh* first = AddColumn(grid, QStringLiteral("NAME"));
    TColumnEh* second = AddColumn(grid, QStringLiteral("NUM"));
    first->SetWidth(80);
    second->SetWidth(60);
    grid->SetAutoFitColWidths(true);
    // The shares are set after auto-fit is switched on, so that the test starts from known values,
    // 80 and 60.
    first->SetFitBaseWidth(80);
    second->SetFitBaseWidth(60);

    // A visible column resized by 80 -> 40 gives half its share to its neighbour.
    first->SetWidth(40);
    // The first column loses 40 of its share and its neighbour gains them, 60 + 40 = 100, so the
    // total stays at 140.
    EXPECT_EQ(first->GetFitBaseWidth(), 40);
    EXPECT_EQ(second->GetFitBaseWidth(), 100);

    first->SetVisible(false);
    ASSERT_EQ(grid->GetColWidths(grid->DataToRawColumn(0)), 0);
    // A width given to a hidden column must not move shares: both stay at 40 and 100 although 50
    // differs from its current share.
    first->SetWidth(50);
    EXPECT_EQ(first->GetFitBaseWidth(), 40);
    EXPECT_EQ(second->GetFitBaseWidth(), 100);
}

TEST_F(ColumnTest, FreedComponentsLeaveTheColumnsAndTheScrollBarSettings)
{
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    TColumnEh* column = AddColumn(grid, QStringLiteral("NAME"));
    TDataSource* list = MakeSource(MakeDataSet());
    column->GetDropDownBox()->SetListSource(list);
    auto* menu = new TPopupMenu(&Owner);
    column->SetPopupMenu(menu);
    auto* bar = new TScrollBar(Form.get());
    bar->SetParent(Form.get());
    grid->GetHorzScrollBar()->SetExtScrollBar(bar);

    // All three are deleted while the column or the scroll bar settings still refer to them, so
    // each reference has to be cleared on deletion or it would dangle.
    delete list;
    delete menu;
    delete bar;
    EXPECT_EQ(column->GetDropDownBox()->GetListSource(), nullptr);
    EXPECT_EQ(column->GetPopupMenu(), nullptr);
    EXPECT_EQ(grid->GetHorzScrollBar()->GetExtScrollBar(), nullptr);
}

} // namespace
