/*
 * Checks when dataset actions are enabled, what executing them does, and where they find their
 * dataset: through the source set on them or the link of the focused control. The main fixture
 * points ten actions at one source over a three-row dataset; its tests move that dataset directly
 * or through Execute and compare current row, state and enabled flags. Another test loads actions
 * from form text, and the last one moves the focus between two linked controls on a form.
 */
#include "platform/dataset_actions/dataset_actions.h"
#include "testing/dataset_fixture.h"

#include "platform/db/data_link.h"
#include "platform/db/db_registration.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "testing/forms_fixture.h"

#include <memory>

namespace {

// A data-aware control as the focus-following actions see it: it tells its data link when asked.
class TLinkedControl : public TRecordingControl {
public:
    using TRecordingControl::TRecordingControl;
    void WndProc(TMessage& Message) override
    {
        // The link's address travels back as an integer in Result, and the message stops here
        // without reaching the base class. The link is a member, so the address holds as long as
        // the control lives.
        if (Message.Msg == CM_GETDATALINK) {
            Message.Result = reinterpret_cast<LRESULT>(&Link);
            return;
        }
        TRecordingControl::WndProc(Message);
    }
    TDataLink Link;
};

class DataSetActionsTest : public DataSetTest {
protected:
    void SetUp() override
    {
        // The dataset is still closed here; each test opens it when it needs rows.
        Data = MakePeople(3);
        Source = new TDataSource(&Owner);
        Source->SetDataSet(Data);
        // The order of these calls fixes the order of Actions, and so which digit of Enabled()
        // belongs to which action.
        First = Make<TDataSetFirst>();
        Prior = Make<TDataSetPrior>();
        Next = Make<TDataSetNext>();
        Last = Make<TDataSetLast>();
        Insert = Make<TDataSetInsert>();
        Delete = Make<TDataSetDelete>();
        Edit = Make<TDataSetEdit>();
        Post = Make<TDataSetPost>();
        Cancel = Make<TDataSetCancel>();
        Refresh = Make<TDataSetRefresh>();
    }
    template <class A> A* Make()
    {
        auto* action = new A(&Owner);
        action->SetDataSource(Source);
        Actions.push_back(action);
        return action;
    }
    // '1' for an enabled action, '0' for a disabled one, in the order of Actions.
    std::string Enabled()
    {
        std::string result;
        for (TDataSetAction* action : Actions) {
            // Update works the flag out from the dataset's present state, so it has to run before
            // the flag is read.
            action->Update();
            result += action->GetEnabled() ? '1' : '0';
        }
        return result;
    }

    TVectorDataSet* Data = nullptr;
    TDataSource* Source = nullptr;
    TDataSetAction *First, *Prior, *Next, *Last, *Insert, *Delete, *Edit, *Post, *Cancel, *Refresh;
    std::vector<TDataSetAction*> Actions;
};

// The cases build on each other: each setUp starts from the state the case before it left, so they
// cannot be reordered or run alone. "In the middle" is row 2 only because "at the first row" has
// just opened the dataset. For "at the end", 1100111001 reads: First and Prior on, Next and Last
// off, Insert, Delete and Edit on, Post and Cancel off, Refresh on.
TEST_F(DataSetActionsTest, EachActionIsEnabledWhereItsOperationMakesSense)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        // First Prior Next Last Insert Delete Edit Post Cancel Refresh
        std::string enabled;
    };
    const Case cases[] = {
        {"closed", [] {}, "0000000000"},
        {"at the first row", [this] { Data->Open(); }, "0011111001"},
        {"in the middle", [this] { Data->Next(); }, "1111111001"},
        {"at the end", [this] { Data->Last(); }, "1100111001"},
        {"editing at the end", [this] { Data->Edit(); }, "1100110111"},
        {"inserting", [this] { Data->Cancel(), Data->Insert(); }, "1111110111"},
        {"read-only", [this] { Data->Cancel(), Data->Prior(), Data->SetReadOnly(true); },
         "1111000001"},
        {"empty",
         [this] {
             // The case before left the dataset read-only, which must be lifted before rows can be
             // deleted.
             Data->SetReadOnly(false);
             while (!Data->IsEmpty())
                 Data->Delete();
         },
         "0000101001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        EXPECT_EQ(Enabled(), c.enabled);
    }
}

TEST_F(DataSetActionsTest, ExecutingMovesAndEditsTheDataSetOfTheSource)
{
    Data->Open();
    // No Update is called beforehand, so the refusal comes from the dataset's state at the moment
    // of Execute.
    EXPECT_FALSE(First->Execute()) << "already at the first row: disabled";
    EXPECT_TRUE(Last->Execute());
    EXPECT_EQ(CurrentId(Data), 3);
    EXPECT_TRUE(Prior->Execute());
    EXPECT_EQ(CurrentId(Data), 2);
    EXPECT_TRUE(Edit->Execute());
    Data->FieldByName("NAME")->SetAsString(QStringLiteral("Two"));
    EXPECT_TRUE(Post->Execute());
    // Row index 1 is the second row, the one with ID 2 that was current when Edit ran.
    EXPECT_EQ(Data->RowValue(1, 1).AsString(), QStringLiteral("Two"));
    EXPECT_TRUE(Insert->Execute());
    EXPECT_EQ(Data->GetState(), dsInsert);
    EXPECT_TRUE(Cancel->Execute());
    EXPECT_EQ(Data->GetState(), dsBrowse);
    // Cancelling the insert went back to ID 2, so that row is deleted and 1 and 3 remain. This is
    // why Next, run from ID 1 below, lands on 3.
    EXPECT_TRUE(Delete->Execute());
    EXPECT_EQ(Data->RowCount(), 2);
    EXPECT_TRUE(Refresh->Execute());
    EXPECT_TRUE(First->Execute());
    EXPECT_EQ(CurrentId(Data), 1);
    EXPECT_TRUE(Next->Execute());
    EXPECT_EQ(CurrentId(Data), 3);
}

TEST_F(DataSetActionsTest, CodeMayPointAnActionAtAnotherSourceAndAFreedSourceIsForgotten)
{
    TVectorDataSet* other = MakePeople(5);
    auto* otherSource = new TDataSource(&Owner);
    otherSource->SetDataSet(other);
    Data->Open();
    other->Open();
    // Only Last changes its source; the other actions keep the fixture's.
    Last->SetDataSource(otherSource);
    EXPECT_TRUE(Last->Execute());
    EXPECT_EQ(CurrentId(other), 5);
    EXPECT_EQ(CurrentId(Data), 1) << "the first source's dataset stays where it was";

    // The source goes before its owner does, and the action must drop its pointer rather than keep
    // one to a freed object.
    delete otherSource;
    EXPECT_EQ(Last->GetDataSource(), nullptr);
    EXPECT_FALSE(Last->Execute()) << "no source and no data-aware control to act on";

    auto* empty = new TDataSource(&Owner);
    Next->SetDataSource(empty);
    EXPECT_FALSE(Next->Execute()) << "a source without a dataset";
    EXPECT_FALSE(Next->GetEnabled());
}

// The handler replaces the move instead of preceding it: Execute still answers true and the
// counter reaches 1, but the current row stays at ID 1.
TEST_F(DataSetActionsTest, AnOnExecuteHandlerComesBeforeTheSource)
{
    Data->Open();
    int executed = 0;
    Next->FOnExecute = [&](TObject*) { ++executed; };
    EXPECT_TRUE(Next->Execute());
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(CurrentId(Data), 1);
}

TEST(DataSetActionsResourceTest, ActionsLoadFromAFormResourceWithTheirSource)
{
    // The reader makes objects from the class names in the text, so each class named there has to
    // be registered before reading.
    RegisterDbClasses();
    RegisterDataSetActions();
    RegisterClasses({TVectorDataSet::StaticClass(), TActionList::StaticClass()});
    TComponent owner(nullptr);
    owner.SetName(QStringLiteral("Module"));
    ReadFormResource(QStringLiteral(R"(object Module: TComponent
  object Runs: TVectorDataSet
  end
  object RunsSource: TDataSource
    DataSet = Runs
  end
  object Actions: TActionList
    object RunNext: TDataSetNext
      Caption = 'Next'
      DataSource = RunsSource
    end
    object RunPost: TDataSetPost
      DataSource = RunsSource
    end
  end
end
)"),
                     QStringLiteral("module.form"), &owner);
    // The actions are nested in the action list in the text, yet they are found by name on the
    // root component.
    auto* next = ObjectAs<TDataSetNext>(owner.FindComponent(QStringLiteral("RunNext")));
    auto* post = ObjectAs<TDataSetPost>(owner.FindComponent(QStringLiteral("RunPost")));
    // Stops the test here when either lookup fails, since the lines below dereference next.
    ASSERT_TRUE(next && post);
    EXPECT_EQ(next->GetDataSource(), owner.FindComponent(QStringLiteral("RunsSource")));
    EXPECT_EQ(next->GetCaption(), QStringLiteral("Next"));
    EXPECT_EQ(next->GetActionList(), owner.FindComponent(QStringLiteral("Actions")));
    EXPECT_TRUE(ObjectAs<TDataSetAction>(post));
}

class DataSetActionsFormTest : public FormsTest {
protected:
    // Owns the datasets and sources apart from the form, so they outlive the form made in the test
    // body and the links of its controls.
    TComponent Owner{nullptr};
};

TEST_F(DataSetActionsFormTest, WithoutASourceTheFocusedDataAwareControlsDataSetIsTheTarget)
{
    // Makes an open table with IDs 1 to rows, standing at ID 1. The two tables differ in size, so
    // the ID reached by Last, 3 or 4, tells which one moved.
    auto makeTable = [&](int rows) {
        auto* data = new TVectorDataSet(&Owner);
        data->GetFieldDefs()->Add(QStringLiteral("ID"), ftInteger);
        for (int id = 1; id <= rows; ++id)
            data->AddRow({id});
        data->Open();
        auto* source = new TDataSource(&Owner);
        source->SetDataSet(data);
        return std::make_pair(data, source);
    };
    auto [runs, runSource] = makeTable(4);
    auto [places, placeSource] = makeTable(3);

    FormPtr form = MakeForm();
    auto* runGrid = new TLinkedControl(form.get());
    runGrid->SetParent(form.get());
    runGrid->Link.SetDataSource(runSource);
    auto* placeGrid = new TLinkedControl(form.get());
    placeGrid->SetParent(form.get());
    placeGrid->SetBounds(0, 40, 80, 24);
    placeGrid->Link.SetDataSource(placeSource);
    // Gets no data source, which leaves the focused control's link as the only way to a dataset.
    auto* last = new TDataSetLast(form.get());
    form->Show();

    placeGrid->SetFocus();
    // Lets the pending focus change be handled before the action looks for the focused control.
    Pump();
    EXPECT_TRUE(last->Execute());
    EXPECT_EQ(places->FieldByName("ID")->GetAsInteger(), 3);
    EXPECT_EQ(runs->FieldByName("ID")->GetAsInteger(), 1);

    runGrid->SetFocus();
    Pump();
    EXPECT_TRUE(last->Execute());
    EXPECT_EQ(runs->FieldByName("ID")->GetAsInteger(), 4);
    last->Update();
    EXPECT_FALSE(last->GetEnabled()) << "the focused control's dataset is at its end";
}

} // namespace
