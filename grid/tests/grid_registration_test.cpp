/*
 * Checks that the grid and lookup combobox classes load from a textual form resource and are
 * written back correctly. Several tests give a resource and an empty form to one comparison
 * helper, which fills the form and reports the statements that did not survive; the test then
 * finds the loaded objects by component name. Events go to a form whose handlers append to one
 * call list, so invoking a grid's event shows which handler the resource bound. Keeping defaults
 * out of the written text and a load that must fail are covered too.
 */
#include "grid_fixture.h"

#include "grid/columns/column_defaults.h"
#include "grid/grid_registration.h"
#include "grid/lookup/db_lookup_combobox.h"
#include "grid/lookup/popup_data_grid.h"
#include "platform/forms/image_list.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/type_registry.h"
#include "testing/published_properties.h"

// A window whose handlers a resource binds to the grids' events.
class TDropDownOwnerForm : public TForm {
    LT_DECLARE_CLASS(TDropDownOwnerForm)
public:
    using TForm::TForm;
    void KeyChanged(TObject*) { Calls.append(QStringLiteral("KeyChanged")); }
    void ClosedUp(TObject*, bool Accept)
    {
        // A bool fills %1 as 1 or 0, so an accepted close reads "ClosedUp 1" and a refused one
        // "ClosedUp 0".
        Calls.append(QStringLiteral("ClosedUp %1").arg(Accept));
    }
    void ContextPopup(TObject*, TPoint, bool&) { Calls.append(QStringLiteral("ContextPopup")); }
    void StartDock(TObject*, TDragObject*&) { Calls.append(QStringLiteral("StartDock")); }
    void EndDock(TObject*, TObject*, int, int) { Calls.append(QStringLiteral("EndDock")); }
    QStringList Calls;
};

// clang-format off
LT_BEGIN_CLASS(TDropDownOwnerForm, TForm)
    LT_METHOD(KeyChanged)
    LT_METHOD(ClosedUp)
    LT_METHOD(ContextPopup)
    LT_METHOD(StartDock)
    LT_METHOD(EndDock)
LT_END_CLASS
// clang-format on

namespace {

class GridRegistrationTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // Runs again for the next test, so registering the classes repeatedly in one process has
        // to work.
        RegisterGridClasses();
    }
};

// The columns cover different cases: NAME is visible with sort index 2, FLAG is hidden with sort
// index 1 and a key list, and MISSING carries little more than a field name. The grid has no data
// source, so these names are matched with no dataset.
const char* const GridForm = R"(object F: TForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  object DBGrid1: TDBGridEh
    Width = 300
    Height = 200
    ColumnDefValues.Title.TitleButton = True
    Flat = True
    Options = [dgTitles, dgIndicator, dgColLines, dgRowLines]
    OptionsEh = [dghFixed3D, dghMultiSortMarking]
    TitleLines = 2
    Columns = <
      item
        EditButtons = <>
        FieldName = 'NAME'
        Footers = <>
        Title.Caption = 'Имя'
        Title.SortIndex = 2
        Title.SortMarker = smUpEh
        Width = 120
      end
      item
        Checkboxes = False
        EditButtons = <>
        FieldName = 'FLAG'
        Footers = <>
        KeyList.Strings = (
          'Y;Yes'
          'N;No')
        Title.SortIndex = 1
        Title.SortMarker = smDownEh
        Visible = False
      end
      item
        EditButtons = <>
        FieldName = 'MISSING'
        Footers = <>
      end>
  end
end
)";

TEST_F(GridRegistrationTest, FormRoundTripStoresOnlyAssignedValues)
{
    FormPtr form(new TForm(nullptr));
    // This call loads the resource into the form as well as comparing, and the lookups below
    // depend on it. An empty result means that no statement was lost.
    EXPECT_EQ(LostPublishedProperties(QString::fromUtf8(GridForm), form.get()), "");

    auto* grid = ObjectAs<TDBGridEh>(form->FindComponent(QStringLiteral("DBGrid1")));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetColumns()->Count(), 3);
    EXPECT_EQ(grid->GetColumns()->State(), csCustomized);
    // The order follows Title.SortIndex, not column position or visibility: FLAG has index 1 and
    // comes first, although it is the second column and hidden. NAME has index 2, and MISSING has
    // no marker and is left out.
    EXPECT_EQ(grid->SortMarkedColumns().Count(), 2);
    EXPECT_EQ(grid->SortMarkedColumns().Items(0)->GetFieldName(), QStringLiteral("FLAG"));
    EXPECT_TRUE(grid->GetColumnDefValues()->GetTitle()->GetTitleButton());

    const QString written = published_properties_detail::WrittenText(form.get());
    const QStringList gridStatements =
        published_properties_detail::StatementsByComponent(written).value(
            QStringLiteral("DBGrid1"));
    const QStringList given =
        published_properties_detail::StatementsByComponent(QString::fromUtf8(GridForm))
            .value(QStringLiteral("DBGrid1"));
    // Besides what the resource set, only what a control always stores and the grid's fonts and
    // footer colour, which have no default.
    const QStringList alwaysStored{"Anchors",     "Color =",     "Font.",     "TabOrder",
                                   "FooterColor", "FooterFont.", "TitleFont."};
    for (const QString& statement : gridStatements) {
        // "Font." accepts a statement about any part of the font, while "Color =" with its equals
        // sign accepts just that one property.
        const bool always = std::any_of(alwaysStored.begin(), alwaysStored.end(),
                                        [&](const QString& p) { return statement.startsWith(p); });
        EXPECT_TRUE(always || given.contains(statement))
            << "not assigned: " << statement.toStdString();
    }
}

TEST_F(GridRegistrationTest, TheGridsWindowSettingsAndTheColumnsImagesArriveFromAResource)
{
    // The root is TDropDownOwnerForm and not TForm, because the handler names given for the three
    // events are methods of that class. ImageList refers to the Images component by name.
    const QString resource = QStringLiteral(R"(object F: TDropDownOwnerForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  object Images: TImageList
  end
  object DBGrid1: TDBGridEh
    BiDiMode = bdRightToLeft
    Color = clYellow
    Columns = <
      item
        EditButtons = <>
        FieldName = 'FLAG'
        Footers = <>
        ImageList = Images
      end>
    Ctl3D = False
    ParentBiDiMode = False
    ParentCtl3D = False
    OnContextPopup = ContextPopup
    OnEndDock = EndDock
    OnStartDock = StartDock
  end
end
)");
    std::unique_ptr<TDropDownOwnerForm, FormDeleter> form(new TDropDownOwnerForm(nullptr));
    EXPECT_EQ(LostPublishedProperties(resource, form.get()), "");
    auto* grid = ObjectAs<TDBGridEh>(form->FindComponent(QStringLiteral("DBGrid1")));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumns()->Items(0)->GetImageList(),
              form->FindComponent(QStringLiteral("Images")));
    EXPECT_FALSE(grid->GetCtl3D());
    EXPECT_EQ(grid->GetBiDiMode(), bdRightToLeft);
    ASSERT_TRUE(grid->FOnContextPopup && grid->FOnStartDock && grid->FOnEndDock);
    bool handled = false;
    grid->FOnContextPopup(grid, TPoint(1, 1), handled);
    TDragObject* drag = nullptr;
    grid->FOnStartDock(grid, drag);
    grid->FOnEndDock(grid, nullptr, 0, 0);
    EXPECT_EQ(form->Calls, (QStringList{"ContextPopup", "StartDock", "EndDock"}));
}

TEST_F(GridRegistrationTest, ANewGridStoresNoneOfItsWindowDefaults)
{
    MakeGrid();
    const QString written = published_properties_detail::WrittenText(Form.get());
    // The line break and four spaces pin the name to the start of a statement of a component
    // directly on the form. Otherwise "FooterColor =" would count as "Color =", and the form's own
    // statements, indented by two, could match as well.
    for (const char* name : {"BiDiMode", "Color", "Ctl3D", "ParentBiDiMode", "ParentCtl3D"})
        EXPECT_FALSE(written.contains(QStringLiteral("\n    %1 =").arg(QLatin1String(name))))
            << name << "\n"
            << written.toStdString();
}

TEST_F(GridRegistrationTest, ColumnsOfTheGridsOwnAreNotStored)
{
    TDBGridEh* grid = MakeGrid(MakeSource(MakeDataSet()));
    // Four columns exist although none was added here: the grid made them from the dataset's
    // fields, and the csDefault state marks them as its own.
    ASSERT_EQ(grid->GetColumns()->Count(), 4);
    EXPECT_EQ(grid->GetColumns()->State(), csDefault);
    const QString written = published_properties_detail::WrittenText(Form.get());
    EXPECT_FALSE(written.contains(QStringLiteral("Columns"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("ColWidths"))) << "widths come from the columns";
}

TEST_F(GridRegistrationTest, TheDropDownGridsPropertiesAndEventsArriveFromAResource)
{
    const QString resource = QStringLiteral(R"(object F: TDropDownOwnerForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  object DropDown: TPopupDataGridEh
    Ctl3D = False
    OnMouseCloseUp = ClosedUp
    OnUserKeyChange = KeyChanged
  end
end
)");
    std::unique_ptr<TDropDownOwnerForm, FormDeleter> form(new TDropDownOwnerForm(nullptr));
    EXPECT_EQ(LostPublishedProperties(resource, form.get()), "");
    auto* grid = ObjectAs<TPopupDataGridEh>(form->FindComponent(QStringLiteral("DropDown")));
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->GetCtl3D());
    ASSERT_TRUE(grid->FOnMouseCloseUp && grid->FOnUserKeyChange);
    grid->FOnUserKeyChange(grid);
    grid->FOnMouseCloseUp(grid, true);
    EXPECT_EQ(form->Calls, (QStringList{"KeyChanged", "ClosedUp 1"}));
}

TEST_F(GridRegistrationTest, TheLookupComboBoxsPropertiesAndEventsArriveFromAResource)
{
    // Types has no dataset, so ID and TITLE load as plain names with no fields to check them
    // against. The next test gives the source an open dataset, and there an unknown key field
    // stops the load.
    const QString resource = QStringLiteral(R"(object F: TDropDownOwnerForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  object Types: TDataSource
  end
  object Picker: TDBLookupComboboxEh
    Left = 8
    Top = 8
    Width = 200
    DropDownBox.Align = daRight
    DropDownBox.AutoDrop = True
    DropDownBox.AutoFitColWidths = False
    DropDownBox.Rows = 12
    DropDownBox.ShowTitles = True
    DropDownBox.Sizable = True
    DropDownBox.SpecRow.CellsText = '(все)'
    DropDownBox.SpecRow.Visible = True
    DropDownBox.UseMultiTitle = True
    DropDownBox.Width = 300
    Flat = True
    KeyField = 'ID'
    ListField = 'TITLE;ID'
    ListFieldIndex = 1
    ListSource = Types
    Style = csDropDownEh
    OnCloseUp = ClosedUp
    OnDropDown = KeyChanged
    OnKeyValueChanged = KeyChanged
  end
end
)");
    std::unique_ptr<TDropDownOwnerForm, FormDeleter> form(new TDropDownOwnerForm(nullptr));
    EXPECT_EQ(LostPublishedProperties(resource, form.get()), "");
    auto* picker = ObjectAs<TDBLookupComboboxEh>(form->FindComponent(QStringLiteral("Picker")));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetDropDownBox()->GetRows(), 12);
    EXPECT_EQ(picker->GetStyle(), csDropDownEh);
    ASSERT_TRUE(picker->FOnCloseUp && picker->FOnKeyValueChanged);
    picker->FOnCloseUp(picker, false);
    // The list holds just the close-up, so loading the key and list properties has not set off
    // KeyChanged, which OnDropDown and OnKeyValueChanged are bound to.
    EXPECT_EQ(form->Calls, QStringList{"ClosedUp 0"});
}

TEST_F(GridRegistrationTest, ALookupComboBoxWithAnUnknownKeyFieldNamesItWhenTheFormLoads)
{
    const QString resource = QStringLiteral(R"(object F: TForm
  object Picker: TDBLookupComboboxEh
    KeyField = 'PINDX'
    ListField = 'TITLE'
    ListSource = DM.Types
  end
end
)");
    // The dataset is open before the form loads, so the key field is looked up among real fields.
    // PINDX differs from PIndex by a missing letter, not merely by case.
    auto* types = new TRxMemoryData(&Owner);
    AddField<TIntegerField>(types, QStringLiteral("PIndex"));
    AddField<TStringField>(types, QStringLiteral("TITLE"), 20);
    types->Open();
    auto* module = new TComponent(&Owner);
    module->SetName(QStringLiteral("DM"));
    auto* source = new TDataSource(module);
    source->SetName(QStringLiteral("Types"));
    source->SetDataSet(types);
    // "DM.Types" reaches from the form into another module: the hook supplies the component for
    // "DM", and Types is found among what that module owns.
    SetFindGlobalComponent([module](const QString& Name) -> TComponent* {
        return Name == QLatin1String("DM") ? module : nullptr;
    });
    std::unique_ptr<TForm, FormDeleter> form(new TForm(nullptr));
    try {
        form->LoadFromResource(resource, QStringLiteral("picker.form"));
        // ADD_FAILURE records the failure and goes on, so the hook is still reset below; FAIL
        // would return first.
        ADD_FAILURE() << "the form loaded";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("Field 'PINDX' not found")))
            << error.Message().toStdString();
    }
    // The hook is global and its lambda holds a pointer to this test's module, so it must not stay
    // installed for later tests.
    SetFindGlobalComponent(nullptr);
}

} // namespace
