/*
 * Checks how a TFieldDataLinkEh moves between standing alone with a value of its own and following
 * the fields of a dataset. The fixture hooks three callbacks of the link and writes their calls as
 * words into one list, so a test can read both which notifications came and in what order. Tests
 * bind in two steps, the source and then the field name, change data from the link's side or the
 * dataset's, and look at the other side.
 */
#include "editors/field_data_link.h"
#include "editors_fixture.h"

#include "platform/db/db_error.h"

namespace {

class FieldDataLinkTest : public EditorsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so leftover messages are pumped and the error hook is in
        // place before the link starts to report.
        EditorsTest::SetUp();
        Link.OnDataChange = [this](TObject*) { Events.append(QStringLiteral("data")); };
        Link.OnEditingChange = [this](TObject*) { Events.append(QStringLiteral("editing")); };
        Link.OnUpdateData = [this](TObject*) { Events.append(QStringLiteral("update")); };
    }
    TFieldDataLinkEh Link;
    QStringList Events;
};

TEST_F(FieldDataLinkTest, UnboundAndBoundStates)
{
    // With neither source nor field name the link counts as active and modifiable: it edits its
    // own value, which starts as Null.
    EXPECT_TRUE(Link.GetUnbound());
    EXPECT_TRUE(Link.GetActive());
    EXPECT_TRUE(Link.CanModify());
    EXPECT_EQ(Link.GetField(), nullptr);
    EXPECT_TRUE(Link.GetUnboundValue().IsNull());

    Link.SetText(QStringLiteral("kept"));
    EXPECT_EQ(Link.GetUnboundValue().AsString(), QStringLiteral("kept"));

    TDataSource* source = MakeSource();
    Link.SetDataSource(source);
    EXPECT_FALSE(Link.GetUnbound());
    // A source without a field name is a state between the two: the link is no longer unbound, but
    // it is not active either, although the dataset behind it is open.
    EXPECT_FALSE(Link.GetActive());
    EXPECT_FALSE(Link.CanModify());
    EXPECT_EQ(Link.GetField(), nullptr);
    EXPECT_TRUE(Link.GetDataSetActive());

    Link.SetFieldName(QStringLiteral("NAME"));
    EXPECT_TRUE(Link.GetActive());
    ASSERT_NE(Link.GetField(), nullptr);
    EXPECT_EQ(Link.GetField()->GetFieldName(), QStringLiteral("NAME"));

    // Emptied here, so the "data" found below can come from the unbinding alone. The text "kept"
    // from before the binding does not return; the unbound value is Null again.
    Events.clear();
    Link.SetFieldName(QString());
    Link.SetDataSource(nullptr);
    EXPECT_TRUE(Link.GetUnbound());
    EXPECT_TRUE(Link.GetUnboundValue().IsNull());
    EXPECT_TRUE(Events.contains(QStringLiteral("data")));
}

TEST_F(FieldDataLinkTest, UnknownFieldRaisesForTheControlAndKeepsTheFields)
{
    TComponent control(nullptr);
    control.SetName(QStringLiteral("NameEdit"));
    Link.SetControl(&control);
    Link.SetDataSource(MakeSource());
    Link.SetFieldName(QStringLiteral("NUM"));
    try {
        Link.SetFieldName(QStringLiteral("NOPE"));
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("NameEdit: Field 'NOPE' not found"));
    }
    // The failed name did not replace the working one: the link still follows NUM.
    EXPECT_EQ(Link.GetField()->GetFieldName(), QStringLiteral("NUM"));
}

TEST_F(FieldDataLinkTest, FieldListTakesArrayElementsAndNullClearsAll)
{
    TDataSource* source = MakeSource();
    // The permission comes before the name, so that "NAME;NUM" is taken as a list and gives two
    // fields.
    Link.SetFieldListAllowed(true);
    Link.SetDataSource(source);
    Link.SetFieldName(QStringLiteral("NAME;NUM"));
    ASSERT_EQ(Link.FieldsCount(), 2);
    ASSERT_TRUE(Link.Edit());
    Link.SetValue(VarArrayOf({Variant("Beta"), 9}));
    TDataSet* data = source->GetDataSet();
    EXPECT_EQ(data->FieldByName(QStringLiteral("NAME"))->GetAsString(), QStringLiteral("Beta"));
    EXPECT_EQ(data->FieldByName(QStringLiteral("NUM"))->GetAsInteger(), 9);
    // A single Null is no array with an element per field, so it goes to both fields of the list.
    Link.SetValue(Variant::Null());
    EXPECT_TRUE(data->FieldByName(QStringLiteral("NAME"))->IsNull());
    EXPECT_TRUE(data->FieldByName(QStringLiteral("NUM"))->IsNull());
}

TEST_F(FieldDataLinkTest, ChangesOfOtherFieldsAreNotReported)
{
    TDataSource* source = MakeSource();
    Link.SetDataSource(source);
    Link.SetFieldName(QStringLiteral("NAME"));
    ASSERT_TRUE(Link.Edit());
    // Marks an edit that has not been written yet. A change of NUM must leave the mark alone,
    // while a change of NAME itself is reported and drops it.
    Link.Modified();
    Events.clear();
    source->GetDataSet()->FieldByName(QStringLiteral("NUM"))->SetAsInteger(5);
    EXPECT_FALSE(Events.contains(QStringLiteral("data")));
    EXPECT_TRUE(Link.GetModified());
    source->GetDataSet()->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("x"));
    EXPECT_TRUE(Events.contains(QStringLiteral("data")));
    EXPECT_FALSE(Link.GetModified());
}

TEST_F(FieldDataLinkTest, UnboundEditingFollowsReadOnlyAndEndsAtUpdate)
{
    Link.SetReadOnly(true);
    EXPECT_FALSE(Link.Edit());
    // The refusal is silent: a read-only link does not report that editing began.
    EXPECT_TRUE(Events.isEmpty());
    Link.SetReadOnly(false);
    EXPECT_TRUE(Link.Edit());
    EXPECT_EQ(Events, QStringList{QStringLiteral("editing")});
    Link.Modified();
    // Without a dataset to post, the update itself ends the editing. "update" is the last event,
    // so no "editing" follows it although GetEditing is false again.
    Link.UpdateRecord();
    EXPECT_EQ(Events.last(), QStringLiteral("update"));
    EXPECT_FALSE(Link.GetEditing());
    EXPECT_FALSE(Link.GetModified());
}

TEST_F(FieldDataLinkTest, BoundEditingFollowsTheDataSet)
{
    TDataSource* source = MakeSource();
    Link.SetDataSource(source);
    Link.SetFieldName(QStringLiteral("NAME"));
    // Binding has already reported events; dropping them makes the first one below belong to Edit.
    Events.clear();
    EXPECT_TRUE(Link.Edit());
    EXPECT_EQ(source->GetDataSet()->GetState(), dsEdit);
    EXPECT_EQ(Events.first(), QStringLiteral("editing"));
    Link.SetText(QStringLiteral("Gamma"));
    // The dataset is posted directly, past the link. The link must notice that editing is over,
    // and the text given to it must be in the record.
    source->GetDataSet()->Post();
    EXPECT_FALSE(Link.GetEditing());
    EXPECT_EQ(source->GetDataSet()->FieldByName(QStringLiteral("NAME"))->GetAsString(),
              QStringLiteral("Gamma"));
}

} // namespace
