// The drop-down box settings keep the list's own values and hand columns, column defaults and
// options to the owner's drop-down grid.
#include "grid/columns/drop_down_box.h"
#include "grid/tests/grid_fixture.h"

#include "grid/columns/column.h"
#include "grid/columns/column_defaults.h"
#include "grid/columns/grid_columns.h"
#include "grid/lookup/db_lookup_grid.h"
#include "platform/rtl/type_registry.h"

#include <vector>

namespace {

// An owner of a drop-down grid as the column and the lookup combo box are: it hands the box its
// grid (a real data grid here) and keeps the grid's options.
class TDropDownOwner : public TPersistent, public IDropDownGridOwnerEh {
public:
    explicit TDropDownOwner(TCustomDBGridEh* Grid) : Grid(Grid) {}
    void RequestFreeNotification(TComponent* AComponent) override
    {
        if (AComponent)
            AComponent->FreeNotification(Grid);
        Requested.push_back(AComponent);
    }
    TCustomDBGridEh* GetDropDownGrid() override { return Grid; }
    TDBLookupGridEhOptions GetDropDownGridOptions() override { return Options; }
    void SetDropDownGridOptions(TDBLookupGridEhOptions Value) override { Options = Value; }

    TCustomDBGridEh* Grid;
    TDBLookupGridEhOptions Options{dlgColLinesEh};
    std::vector<TComponent*> Requested;
};

class DropDownBoxTest : public GridTest {
protected:
    // A grid whose columns are the ones named, made by code (customized).
    TDBGridEh* GridWithColumns(std::initializer_list<const char*> Fields)
    {
        TDBGridEh* grid = MakeGrid(MakeSource(MakeDataSet()));
        grid->GetColumns()->Clear();
        for (const char* field : Fields)
            grid->GetColumns()->Add()->SetFieldName(QString::fromLatin1(field));
        return grid;
    }
    static QStringList FieldNames(TDBGridColumnsEh* Columns)
    {
        QStringList names;
        for (int i = 0; i < Columns->Count(); ++i)
            names << Columns->Items(i)->GetFieldName();
        return names;
    }
};

TEST_F(DropDownBoxTest, DefaultsAndAColumnWithoutADropDownGrid)
{
    TDBGridEh* grid = MakeGrid();
    TColumnEh* column = grid->GetColumns()->Add();
    TColumnDropDownBoxEh box(column);
    EXPECT_EQ(box.GetOwner(), column);
    EXPECT_TRUE(box.GetAutoFitColWidths());
    EXPECT_EQ(box.GetRows(), 7);
    EXPECT_EQ(box.GetAlign(), daLeft);
    EXPECT_EQ(box.GetWidth(), 0);
    EXPECT_FALSE(box.GetAutoDrop() || box.GetSizable() || box.GetShowTitles() ||
                 box.GetUseMultiTitle());
    ASSERT_NE(box.GetSpecRow(), nullptr);
    EXPECT_FALSE(box.GetSpecRow()->GetVisible());

    // The box reaches the column's own drop-down grid, made on first use: its columns and
    // defaults, not stored while untouched; the options are the column's and the grid's.
    TCustomDBGridEh* dropDown = column->GetDropDownGrid();
    ASSERT_NE(dropDown, nullptr);
    EXPECT_EQ(column->GetDropDownGrid(), dropDown) << "one grid for the column";
    EXPECT_EQ(box.GetColumns(), dropDown->GetColumns());
    EXPECT_EQ(box.GetColumnDefValues(), dropDown->GetColumnDefValues());
    EXPECT_FALSE(IsStoredProp(&box, GetPropInfo(&box, QStringLiteral("Columns"))));
    EXPECT_EQ(box.GetOptions(), TDBLookupGridEhOptions{dlgColLinesEh});
    EXPECT_TRUE(IsDefaultPropValue(&box, GetPropInfo(&box, QStringLiteral("Options"))));
    box.SetOptions(TDBLookupGridEhOptions{dlgRowLinesEh});
    EXPECT_EQ(column->GetDropDownGridOptions(), TDBLookupGridEhOptions{dlgRowLinesEh});
    EXPECT_EQ(static_cast<TDBLookupGridEh*>(dropDown)->GetLookupOptions(),
              TDBLookupGridEhOptions{dlgRowLinesEh});
    // An owner without a drop-down grid interface gives nothing.
    TColumnDropDownBoxEh orphan(nullptr);
    EXPECT_TRUE(orphan.GetOptions().IsEmpty());
    EXPECT_EQ(orphan.GetColumns(), nullptr);
    for (const char* name : {"AutoFitColWidths", "UseMultiTitle"})
        EXPECT_TRUE(IsDefaultPropValue(&box, GetPropInfo(&box, QString::fromLatin1(name)))) << name;
    EXPECT_NE(GetPropInfo(&box, QStringLiteral("ListSource")), nullptr);
}

TEST_F(DropDownBoxTest, ColumnsDefaultsAndOptionsAreTheDropDownGrids)
{
    TDBGridEh* list = MakeGrid();
    TDropDownOwner owner(list);
    TColumnDropDownBoxEh box(&owner);
    EXPECT_EQ(box.GetColumns(), list->GetColumns());
    EXPECT_EQ(box.GetColumnDefValues(), list->GetColumnDefValues());
    EXPECT_EQ(box.GetOptions(), TDBLookupGridEhOptions{dlgColLinesEh});
    EXPECT_TRUE(IsDefaultPropValue(&box, GetPropInfo(&box, QStringLiteral("Options"))));
    box.SetOptions(TDBLookupGridEhOptions{dlgRowLinesEh, dlgAutoSortMarkingEh});
    EXPECT_EQ(owner.Options, (TDBLookupGridEhOptions{dlgRowLinesEh, dlgAutoSortMarkingEh}));

    // Setting copies into the grid's own objects.
    TDBGridEh* designed = GridWithColumns({"NAME", "NUM"});
    designed->GetColumnDefValues()->SetAlwaysShowEditButton(true);
    EXPECT_FALSE(box.IsColumnsStored());
    box.SetColumns(designed->GetColumns());
    box.SetColumnDefValues(designed->GetColumnDefValues());
    EXPECT_EQ(FieldNames(list->GetColumns()), (QStringList{"NAME", "NUM"}));
    EXPECT_TRUE(list->GetColumnDefValues()->GetAlwaysShowEditButton());
    EXPECT_TRUE(box.IsColumnsStored());

    // A new list source is handed to the owner for its removal notification, once.
    TDataSource* source = MakeSource(MakeDataSet());
    box.SetListSource(source);
    box.SetListSource(source);
    EXPECT_EQ(box.GetListSource(), source);
    EXPECT_EQ(owner.Requested, (std::vector<TComponent*>{source}));
    box.Notification(source, opRemove);
    EXPECT_EQ(box.GetListSource(), nullptr);
}

TEST_F(DropDownBoxTest, AssignCopiesTheSettingsAndOnlyCustomizedColumns)
{
    TDBGridEh* sourceList = GridWithColumns({"AMOUNT", "NAME"});
    TDropDownOwner sourceOwner(sourceList);
    sourceOwner.Options = TDBLookupGridEhOptions{dlgColumnResizeEh};
    TColumnDropDownBoxEh source(&sourceOwner);
    source.SetAlign(daCenter);
    source.SetAutoDrop(true);
    source.SetAutoFitColWidths(false);
    source.SetRows(12);
    source.SetWidth(300);
    source.SetSizable(true);
    source.SetShowTitles(true);
    source.SetUseMultiTitle(true);
    TDataSource* listSource = MakeSource(MakeDataSet());
    source.SetListSource(listSource);
    sourceList->GetColumnDefValues()->SetEndEllipsis(true);

    TDBGridEh* targetList = GridWithColumns({"FLAG"});
    TDropDownOwner targetOwner(targetList);
    TColumnDropDownBoxEh target(&targetOwner);
    target.Assign(&source);
    EXPECT_EQ(target.GetAlign(), daCenter);
    EXPECT_TRUE(target.GetAutoDrop());
    EXPECT_FALSE(target.GetAutoFitColWidths());
    EXPECT_EQ(target.GetRows(), 12);
    EXPECT_EQ(target.GetWidth(), 300);
    EXPECT_TRUE(target.GetSizable() && target.GetShowTitles() && target.GetUseMultiTitle());
    EXPECT_EQ(target.GetListSource(), listSource);
    EXPECT_EQ(targetOwner.Requested, (std::vector<TComponent*>{listSource}));
    EXPECT_EQ(targetOwner.Options, TDBLookupGridEhOptions{dlgColumnResizeEh});
    EXPECT_TRUE(targetList->GetColumnDefValues()->GetEndEllipsis());
    EXPECT_EQ(FieldNames(targetList->GetColumns()), (QStringList{"AMOUNT", "NAME"}));

    // Default columns are not copied: the target's own columns are emptied, and its grid makes
    // default columns of its list's fields again.
    TDBGridEh* automatic = MakeGrid(MakeSource(MakeDataSet()));
    ASSERT_EQ(automatic->GetColumns()->State(), csDefault);
    ASSERT_GT(automatic->GetColumns()->Count(), 0);
    TDropDownOwner automaticOwner(automatic);
    TColumnDropDownBoxEh defaults(&automaticOwner);
    target.Assign(&defaults);
    EXPECT_EQ(targetList->GetColumns()->State(), csDefault);

    TFont font;
    EXPECT_THROW(target.Assign(&font), Exception);
}

} // namespace
