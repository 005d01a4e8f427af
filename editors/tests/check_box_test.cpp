/*
 * Drives TDBCheckBoxEh with mouse messages, keys and direct setter calls, and compares the state
 * it shows with the value in a field or, unbound, in the data link. The fixture shows a form with
 * one box; a test binds it to a one-field dataset of its own or to the FLAG field of the shared
 * source, which starts out true. ValueInList is tested apart, without a form.
 */
#include "editors/db_check_box.h"
#include "editors/key_values.h"
#include "editors_fixture.h"

#include "platform/db/db_error.h"

namespace {

class CheckBoxTest : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        Form = MakeForm();
        Box = new TDBCheckBoxEh(Form.get());
        Box->SetParent(Form.get());
        Box->SetBounds(10, 10, 120, 17);
        Box->SetCaption(QStringLiteral("Самоход"));
        Form->Show();
        Pump();
    }
    // Both messages are handled inside Perform, so the state can be read straight after; (5, 5)
    // lies within the 120 by 17 box.
    void Click()
    {
        Box->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        Box->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    // A dataset with one string field TEXT holding Text.
    TField* BindToText(const Variant& Text)
    {
        auto* data = new TRxMemoryData(&Owner);
        AddField<TStringField>(data, QStringLiteral("TEXT"), 10);
        data->Open();
        AppendRecord(data, {Text});
        auto* source = new TDataSource(&Owner);
        source->SetDataSet(data);
        Box->SetDataSource(source);
        Box->SetDataField(QStringLiteral("TEXT"));
        return data->FieldByName(QStringLiteral("TEXT"));
    }

    FormPtr Form;
    TDBCheckBoxEh* Box = nullptr;
};

TEST_F(CheckBoxTest, UnboundBoxStartsUncheckedAndAClickMakesItTrue)
{
    EXPECT_EQ(Box->GetState(), cbUnchecked);
    Click();
    EXPECT_EQ(Box->GetState(), cbChecked);
    Box->SetFocus();
    // Has the link take over the box's state now, without moving the focus away.
    Box->DataLink()->UpdateRecord();
    EXPECT_EQ(Box->DataLink()->GetUnboundValue().VarType(), varBoolean);
    EXPECT_TRUE(Box->DataLink()->GetUnboundValue().AsBoolean());
}

TEST_F(CheckBoxTest, StatesFollowTheFieldTextThroughTheValueLists)
{
    Box->SetValueChecked(QStringLiteral("Yes;Y;1"));
    Box->SetValueUnchecked(QStringLiteral("No;N;0"));
    struct Case {
        Variant Text;
        TCheckBoxState State;
    };
    // An item matches wherever it stands in its list and in either case: "1" is the third checked
    // item, "n" the second unchecked one. Text in neither list and null show grayed.
    const Case cases[] = {
        {Variant(QStringLiteral("yes")), cbChecked},
        {Variant(QStringLiteral("1")), cbChecked},
        {Variant(QStringLiteral("n")), cbUnchecked},
        {Variant(QStringLiteral("maybe")), cbGrayed},
        {Variant::Null(), cbGrayed},
    };
    for (const Case& c : cases) {
        BindToText(c.Text);
        EXPECT_EQ(Box->GetState(), c.State) << VariantToTextEh(c.Text).toStdString();
    }
}

TEST_F(CheckBoxTest, TogglingWritesTheFirstItemOfEachList)
{
    Box->SetValueChecked(QStringLiteral("Yes;Y;1"));
    Box->SetValueUnchecked(QStringLiteral("No;N;0"));
    TField* field = BindToText(Variant(QStringLiteral("yes")));
    Box->SetFocus();
    Click();
    Box->DataLink()->UpdateRecord();
    // The write takes the first item of the list, so the "yes" that was loaded comes back as "Yes"
    // after two clicks.
    EXPECT_EQ(field->GetAsString(), QStringLiteral("No"));
    Click();
    Box->DataLink()->UpdateRecord();
    EXPECT_EQ(field->GetAsString(), QStringLiteral("Yes"));
}

TEST_F(CheckBoxTest, BooleanFieldAndGrayedCycle)
{
    TDataSource* source = MakeSource();
    TField* flag = source->GetDataSet()->FieldByName(QStringLiteral("FLAG"));
    Box->SetDataSource(source);
    Box->SetDataField(QStringLiteral("FLAG"));
    EXPECT_EQ(Box->GetState(), cbChecked);
    // A field can be changed only while its dataset is in an edit state.
    source->GetDataSet()->Edit();
    flag->Clear();
    EXPECT_EQ(Box->GetState(), cbGrayed);
    // A click leaves the grayed state for checked even before AllowGrayed is set; with it the
    // cycle is unchecked, grayed, checked.
    Click();
    EXPECT_EQ(Box->GetState(), cbChecked);
    Click();
    EXPECT_EQ(Box->GetState(), cbUnchecked);
    Box->SetAllowGrayed(true);
    Click();
    EXPECT_EQ(Box->GetState(), cbGrayed);
    Click();
    EXPECT_EQ(Box->GetState(), cbChecked);
    Box->SetState(cbUnchecked);
    EXPECT_FALSE(flag->GetAsBoolean());
}

TEST_F(CheckBoxTest, SpaceShowsThePressedLookAndTogglesOnReleaseAndEscRestores)
{
    TDataSource* source = MakeSource();
    Box->SetDataSource(source);
    Box->SetDataField(QStringLiteral("FLAG"));
    Box->SetFocus();
    Pump();
    // Press and release are sent apart so that the state between them shows: the look is pressed,
    // the value still the old one.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(Box->Host(), &press);
    Pump();
    EXPECT_TRUE(Box->IsPressedLook());
    EXPECT_EQ(Box->GetState(), cbChecked);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(Box->Host(), &release);
    Pump();
    EXPECT_FALSE(Box->IsPressedLook());
    EXPECT_EQ(Box->GetState(), cbUnchecked);
    PressKey(Box->Host(), Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(Box->GetState(), cbChecked);
}

TEST_F(CheckBoxTest, TheMouseTogglesWithAClickTheSpaceBarAndTheAcceleratorWithout)
{
    Box->SetCaption(QStringLiteral("&Flag"));
    int clicks = 0;
    Box->FOnClick = [&](TObject*) { ++clicks; };
    Box->SetFocus();
    Pump();
    struct Case {
        const char* Input;
        std::function<void()> Act;
        TCheckBoxState State;
        int Clicks;
    };
    // The cases share one box, so each state builds on the one before: from unchecked to checked,
    // unchecked, checked, and x leaves it checked.
    const Case cases[] = {
        {"mouse", [&] { Click(); }, cbChecked, 1},
        {"space", [&] { PressKey(Box->Host(), Qt::Key_Space, QStringLiteral(" ")); }, cbUnchecked,
         0},
        {"accelerator", [&] { Form->Perform(CM_DIALOGCHAR, 'f', 0); }, cbChecked, 0},
        {"other key", [&] { Form->Perform(CM_DIALOGCHAR, 'x', 0); }, cbChecked, 0},
    };
    for (const Case& c : cases) {
        clicks = 0;
        c.Act();
        Pump();
        EXPECT_EQ(Box->GetState(), c.State) << c.Input;
        EXPECT_EQ(clicks, c.Clicks) << c.Input;
    }
    // Setting the state from code clicks.
    Box->SetState(cbUnchecked);
    // The last case left the counter at 0, so this one click comes from SetState.
    EXPECT_EQ(clicks, 1);
}

TEST_F(CheckBoxTest, AFailedWriteOfSetStateShowsTheFieldAgain)
{
    TDataSource* source = MakeSource();
    TField* flag = source->GetDataSet()->FieldByName(QStringLiteral("FLAG"));
    Box->SetDataSource(source);
    Box->SetDataField(QStringLiteral("FLAG"));
    // The handler sees the new value in the field and vetoes false by raising; the field starts
    // true, so unchecking is the refused step.
    flag->SetOnValidate([](TField* field) {
        if (!field->GetAsBoolean())
            DatabaseError(QStringLiteral("The flag stays on"));
    });
    EXPECT_THROW(Box->SetState(cbUnchecked), EDatabaseError);
    EXPECT_EQ(Box->GetState(), cbChecked);
    EXPECT_THROW(Box->SetChecked(false), EDatabaseError);
    EXPECT_EQ(Box->GetState(), cbChecked);
}

TEST(ValueInListTest, IgnoresCaseAndBlanks)
{
    // Blanks around an item are dropped, so " Y " matches "y", but an item matches only as a
    // whole: "Ye" is not found in "Yes".
    EXPECT_TRUE(ValueInList(QStringLiteral("Yes; Y ;1"), QStringLiteral("y")));
    EXPECT_TRUE(ValueInList(QStringLiteral("Да;Нет"), QStringLiteral("да")));
    EXPECT_FALSE(ValueInList(QStringLiteral("Yes;Y"), QStringLiteral("Ye")));
    EXPECT_FALSE(ValueInList(QString(), QStringLiteral("")));
}

} // namespace
