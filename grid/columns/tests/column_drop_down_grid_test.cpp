// The column's drop-down grid: made on first use, and the keeper of the list's events that a form
// resource sets on the column.
#include "grid/tests/grid_fixture.h"

#include "grid/grid_registration.h"
#include "grid/lookup/popup_data_grid.h"
#include "platform/rtl/type_registry.h"
#include "testing/published_properties.h"

// A window with handlers for the events of a column's drop-down list.
class TColumnListEventsForm : public TForm {
    LT_DECLARE_CLASS(TColumnListEventsForm)
public:
    using TForm::TForm;
    // The resource in the test below binds these handlers by name, so renaming one here means
    // changing its text there and its LT_METHOD entry too.
    void ListCheckButton(TObject*, int, TColumnEh*, bool&)
    {
        Calls.append(QStringLiteral("Check"));
    }
    void ListDrawColumnCell(TObject*, const TRect&, int, TColumnEh*, TGridDrawState) {}
    void ListGetCellParams(TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {}
    void ListSortMarkingChanged(TObject*) { Calls.append(QStringLiteral("Sort")); }
    void ListTitleBtnClick(TObject*, int, TColumnEh*) {}
    // Names of the handlers that ran, in call order. The other three handlers leave no trace here.
    QStringList Calls;
};

// clang-format off
LT_BEGIN_CLASS(TColumnListEventsForm, TForm)
    LT_METHOD(ListCheckButton)
    LT_METHOD(ListDrawColumnCell)
    LT_METHOD(ListGetCellParams)
    LT_METHOD(ListSortMarkingChanged)
    LT_METHOD(ListTitleBtnClick)
LT_END_CLASS
// clang-format on

namespace {

class ColumnDropDownGridTest : public GridTest {
protected:
    void SetUp() override
    {
        // The grid classes are registered before a test body runs, because the resource names
        // TDBGridEh as text.
        GridTest::SetUp();
        RegisterGridClasses();
    }
};

TEST_F(ColumnDropDownGridTest, AFormSettingTheListsEventsLoadsAndWritesThemBackUnchanged)
{
    const QString resource = QStringLiteral(R"(object F: TColumnListEventsForm
  Left = 10
  Top = 10
  Width = 300
  Height = 200
  object DBGrid1: TDBGridEh
    Width = 280
    Height = 180
    Columns = <
      item
        EditButtons = <>
        FieldName = 'TYPENAME'
        Footers = <>
        LookupDisplayFields = 'TITLE'
        OnDropDownBoxCheckButton = ListCheckButton
        OnDropDownBoxDrawColumnCell = ListDrawColumnCell
        OnDropDownBoxGetCellParams = ListGetCellParams
        OnDropDownBoxSortMarkingChanged = ListSortMarkingChanged
        OnDropDownBoxTitleBtnClick = ListTitleBtnClick
      end
      item
        EditButtons = <>
        FieldName = 'NAME'
        Footers = <>
      end>
  end
end
)");
    std::unique_ptr<TColumnListEventsForm, FormDeleter> form(new TColumnListEventsForm(nullptr));
    // This call also fills the form: the grid looked up next comes from the resource. An empty
    // result means that no property of the text was lost.
    EXPECT_EQ(LostPublishedProperties(resource, form.get()), "");
    auto* grid = ObjectAs<TDBGridEh>(form->FindComponent(QStringLiteral("DBGrid1")));
    ASSERT_NE(grid, nullptr);
    // The first read of the drop-down grid comes after loading, so the events set on the column
    // have to be handed on to a list made later. The cast is unchecked and relies on the column
    // making a TPopupDataGridEh.
    auto* list = static_cast<TPopupDataGridEh*>(grid->GetColumns()->Items(0)->GetDropDownGrid());
    // A fatal check, because one of these events is called directly below.
    ASSERT_TRUE(list->FOnCheckButton && list->FOnDrawColumnCell && list->FOnGetCellParams &&
                list->FOnSortMarkingChanged && list->FOnTitleBtnClick);
    // Comparing the whole list of calls shows that the handler ran exactly once and that
    // ListCheckButton did not run.
    list->FOnSortMarkingChanged(list);
    EXPECT_EQ(form->Calls, QStringList{QStringLiteral("Sort")}) << "bound to the form's handler";
    EXPECT_EQ(list->GetListField(), QStringLiteral("TITLE")) << "the list fields of the column";
    EXPECT_FALSE(grid->GetColumns()->Items(1)->GetOnDropDownBoxGetCellParams())
        << "a column without them";
}

} // namespace
