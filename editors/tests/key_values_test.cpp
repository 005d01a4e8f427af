/*
 * Tests the helpers that lookup editors build on: comparing key values, the special row with its
 * cells and look, the double-click limits, and turning a text of field names into fields. The
 * first groups are tables of inputs and expected results that need no form or dataset. The field
 * list tests use the fixture's one-record dataset and check both the fields found and what happens
 * when a name is missing.
 */
#include "editors/field_lists.h"
#include "editors/key_values.h"
#include "editors/lookup_first_row.h"
#include "editors_fixture.h"

#include "platform/db/db_error.h"
#include "platform/forms/panels.h"

namespace {

TEST(VariantsEqualEhTest, ComparesKeysWithoutRaising)
{
    struct Case {
        const char* Name;
        Variant A;
        Variant B;
        bool Equal;
    };
    // Null and Unassigned equal themselves but not each other, and neither equals 0. Number text
    // is compared by value, so "5" equals 5, while "abc" against 5 is simply unequal instead of a
    // conversion error.
    const Case cases[] = {
        {"Null and Null", Variant::Null(), Variant::Null(), true},
        {"two Unassigned", Variant(), Variant(), true},
        {"Null and Unassigned", Variant::Null(), Variant(), false},
        {"Null and 0", Variant::Null(), Variant(0), false},
        {"Unassigned and 0", Variant(), Variant(0), false},
        {"equal arrays", VarArrayOf({1, Variant("a")}), VarArrayOf({1, Variant("a")}), true},
        {"arrays differing", VarArrayOf({1, 2}), VarArrayOf({1, 3}), false},
        {"arrays of other length", VarArrayOf({1, 2}), VarArrayOf({1, 2, 3}), false},
        {"array and number", VarArrayOf({1}), Variant(1), false},
        {"text and number", Variant("abc"), Variant(5), false},
        {"number text and number", Variant("5"), Variant(5), true},
        {"integer and double", Variant(2), Variant(2.0), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VariantsEqualEh(c.A, c.B), c.Equal) << c.Name;
        // Swapping the sides must not change the answer, which catches a comparison that converts
        // toward the type of its left side.
        EXPECT_EQ(VariantsEqualEh(c.B, c.A), c.Equal) << c.Name << " (swapped)";
    }
}

TEST(SpecRowTest, CellsTextSplitsAtSemicolonsOutsideQuotes)
{
    struct Case {
        QString Text;
        QStringList Cells;
    };
    // Quotes protect a semicolon and a doubled quote inside them stands for one. An empty piece in
    // the middle is a cell, so "a;;b" gives three, but a semicolon at the end adds none. Tabs
    // split too, and blanks are kept.
    const Case cases[] = {
        {QStringLiteral("\"a;b\";c"), {QStringLiteral("a;b"), QStringLiteral("c")}},
        {QStringLiteral("a;;b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a;"), {QStringLiteral("a")}},
        {QStringLiteral(" a ;b"), {QStringLiteral(" a "), QStringLiteral("b")}},
        {QStringLiteral("\"say \"\"hi\"\"\""), {QStringLiteral("say \"hi\"")}},
        {QStringLiteral("a\tb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("Нет;Да"), {QStringLiteral("Нет"), QStringLiteral("Да")}},
        {QString(), {}},
    };
    // One row serves all the cases, so setting a text must replace the cells of the text before
    // it.
    TSpecRowEh row(nullptr);
    for (const Case& c : cases) {
        row.SetCellsText(c.Text);
        QStringList cells;
        for (int i = 0; i < row.GetCellsStrings()->Count(); ++i)
            cells.append(row.GetCellText(i));
        EXPECT_EQ(cells, c.Cells) << c.Text.toStdString();
    }
    // An index outside the cells gives an empty text and does not raise; the last case has left
    // the row without cells.
    EXPECT_EQ(row.GetCellText(-1), QString());
    EXPECT_EQ(row.GetCellText(5), QString());
}

TEST(SpecRowTest, MatchesValueOnlyWhenVisible)
{
    struct Case {
        bool Visible;
        Variant RowValue;
        Variant Probe;
        bool Matches;
    };
    // A hidden row matches nothing, not even an equal value. A visible row with Null matches Null,
    // but neither 0 nor Unassigned.
    const Case cases[] = {
        {false, Variant::Null(), Variant::Null(), false},
        {true, Variant::Null(), Variant::Null(), true},
        {true, Variant::Null(), Variant(0), false},
        {true, Variant::Null(), Variant(), false},
        {true, Variant(3), Variant(3), true},
        {true, VarArrayOf({1, 2}), VarArrayOf({1, 2}), true},
    };
    for (const Case& c : cases) {
        TSpecRowEh row(nullptr);
        row.SetVisible(c.Visible);
        row.SetValue(c.RowValue);
        EXPECT_EQ(row.MatchesValue(c.Probe), c.Matches);
    }
}

TEST(SpecRowTest, FollowsTheOwnersColourAndFontUntilItsOwnAreSet)
{
    TPanel owner(nullptr);
    owner.SetColor(clYellow);
    owner.GetFont()->SetSize(14);
    TSpecRowEh row(&owner);
    int changes = 0;
    row.OnChanged = [&](TObject*) { ++changes; };
    EXPECT_EQ(row.GetColor(), clYellow);
    // The row has no font of its own yet, so the owner's change from 14 to 9 shows through it.
    // Such a change is not one of the row, and OnChanged stays silent.
    owner.GetFont()->SetSize(9);
    EXPECT_EQ(row.GetFont()->GetSize(), 9);
    EXPECT_FALSE(row.GetFontAssigned());
    EXPECT_EQ(changes, 0);

    // From here on colour and font are the row's own. These two settings make the two counted
    // changes; the owner's later blue and size 8 neither show nor count.
    row.SetColor(clRed);
    row.GetFont()->SetSize(20);
    owner.SetColor(clBlue);
    owner.GetFont()->SetSize(8);
    EXPECT_EQ(row.GetColor(), clRed);
    EXPECT_EQ(row.GetFont()->GetSize(), 20);
    EXPECT_EQ(changes, 2);

    // The copy has no owner to take a look from, so the red and the assigned font can only have
    // come with Assign.
    TSpecRowEh copy(nullptr);
    copy.Assign(&row);
    EXPECT_EQ(copy.GetColor(), clRed);
    EXPECT_TRUE(copy.GetFontAssigned());
}

TEST(DoubleClickTest, NeedsTimeAndDistanceWithinTheSystemLimits)
{
    // Two pixels across and one down after 300 ms is a double click. The same distance after 501
    // ms is not, and 100 ms does not make up for a jump of 20 pixels.
    EXPECT_TRUE(IsDoubleClickAt(TPoint(10, 10), TPoint(12, 11), 300));
    EXPECT_FALSE(IsDoubleClickAt(TPoint(10, 10), TPoint(12, 11), 501));
    EXPECT_FALSE(IsDoubleClickAt(TPoint(10, 10), TPoint(30, 10), 100));
}

class FieldListsTest : public EditorsTest {};

TEST_F(FieldListsTest, ResolvesNamesAndRaisesForTheMissingOne)
{
    TDataSet* data = MakeSource()->GetDataSet();
    TFieldsArrEh fields;
    // The blank after the semicolon is not part of the name, so "NAME; NUM" still finds NUM.
    FieldsToArrayEh(data, nullptr, QStringLiteral("NAME; NUM"), fields);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[1]->GetFieldName(), QStringLiteral("NUM"));

    QList<TField*> list;
    try {
        FieldsToListEh(&list, data, nullptr, QStringLiteral("NAME;NUM;MISSING"));
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Field 'MISSING' not found"));
    }
    // With no names there is nothing to add, so a null list is accepted.
    FieldsToListEh(nullptr, data, nullptr, QString());

    QList<TField*> found;
    // Unlike the functions above, this one returns the missing name and does not raise. It stops
    // there: NUM before the gap is in the list, NAME after it is not.
    EXPECT_EQ(FindFieldsEh(data, QStringLiteral("NUM;MISSING;NAME"), found), "MISSING");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->GetFieldName(), QStringLiteral("NUM"));
    // Emptied so that the two fields counted below come from this call alone.
    found.clear();
    EXPECT_EQ(FindFieldsEh(data, QStringLiteral("NAME; NUM"), found), QString());
    EXPECT_EQ(found.size(), 2);
}

TEST_F(FieldListsTest, SetFieldsValueWritesElementsOrClearsAll)
{
    TDataSet* data = MakeSource()->GetDataSet();
    // The values are written to the current record, so the dataset is put into edit state first.
    data->Edit();
    SetFieldsValueEh(data, QStringLiteral("NAME;NUM"), VarArrayOf({Variant("Beta"), 7}));
    EXPECT_EQ(data->FieldByName(QStringLiteral("NAME"))->GetAsString(), QStringLiteral("Beta"));
    EXPECT_EQ(data->FieldByName(QStringLiteral("NUM"))->GetAsInteger(), 7);
    SetFieldsValueEh(data, QStringLiteral("NAME;NUM"), Variant::Null());
    EXPECT_TRUE(data->FieldByName(QStringLiteral("NAME"))->IsNull());
    EXPECT_TRUE(data->FieldByName(QStringLiteral("NUM"))->IsNull());
}

} // namespace
