/*
 * Checks how a dataset derives values it doesn't store, and how writes travel back from them. The
 * fixture fills two in-memory tables, binds fields to one of them and leaves that one closed, so
 * that a test can still change the field setup before opening it. On reading, the label comes from
 * a handler that combines two other fields, and the city name is found through a key in the second
 * table. On writing, the city name goes the opposite way and becomes a key. The second table has
 * to be open by then, since its rows are searched.
 */
#include "testing/dataset_fixture.h"

namespace {

// People with persistent fields: ID, NAME, AGE, CITY_CODE, a calculated LABEL and a lookup CITY
// from a cities table (CODE, CITY).
class CalculatedFieldsTest : public DataSetTest {
protected:
    void SetUp() override
    {
        Cities = new TVectorDataSet(&Owner);
        Cities->GetFieldDefs()->Add(QStringLiteral("CODE"), ftInteger);
        Cities->GetFieldDefs()->Add(QStringLiteral("CITY"), ftString, 20);
        Cities->AddRow({7, QStringLiteral("Тверь")});
        Cities->AddRow({8, QStringLiteral("Омск")});
        Cities->Open();

        People = new TVectorDataSet(&Owner);
        TFieldDefs* defs = People->GetFieldDefs();
        defs->Add(QStringLiteral("ID"), ftInteger);
        defs->Add(QStringLiteral("NAME"), ftString, 10);
        defs->Add(QStringLiteral("AGE"), ftInteger);
        defs->Add(QStringLiteral("CITY_CODE"), ftInteger);
        People->AddRow({1, QStringLiteral("Ann"), 30, 7});
        People->AddRow({2, QStringLiteral("Bob"), 40, 8});
        // Code 9 has no row among the cities, which gives the tests a lookup that finds nothing.
        People->AddRow({3, QStringLiteral("Cid"), 50, 9});
        for (const char* name : {"ID", "AGE", "CITY_CODE"})
            AddField(new TIntegerField(&Owner), name);
        AddField(new TStringField(&Owner), "NAME");
        Label = AddField(new TStringField(&Owner), "LABEL");
        Label->SetFieldKind(fkCalculated);
        City = AddField(new TStringField(&Owner), "CITY");
        City->SetFieldKind(fkLookup);
        // The link reads: take CITY_CODE of the person, find the city whose CODE equals it, show
        // that row's CITY. For Ann, 7 gives Тверь.
        City->SetLookupDataSet(Cities);
        City->SetKeyFields(QStringLiteral("CITY_CODE"));
        City->SetLookupKeyFields(QStringLiteral("CODE"));
        City->SetLookupResultField(QStringLiteral("CITY"));
        People->SetOnCalcFields([](TDataSet* d) {
            // The two-argument arg() fills both places in one pass, so a name that itself
            // contained "%2" would stay as it is.
            d->FieldByName("LABEL")->SetAsString(QStringLiteral("%1 (%2)").arg(
                d->FieldByName("NAME")->GetAsString(), d->FieldByName("AGE")->GetAsString()));
        });
    }

    // People must exist before the first call, as the field is attached to it here.
    TField* AddField(TField* Field, const char* Name)
    {
        Field->SetFieldName(QString::fromLatin1(Name));
        Field->SetDataSet(People);
        return Field;
    }

    TVectorDataSet* Cities = nullptr;
    TVectorDataSet* People = nullptr;
    TField* Label = nullptr;
    TField* City = nullptr;
};

TEST_F(CalculatedFieldsTest, CalculatedAndLookupValuesFollowEachRecord)
{
    People->Open();
    QStringList labels;
    QStringList cities;
    for (; !People->GetEof(); People->Next()) {
        labels << Label->GetAsString();
        cities << City->GetAsString();
    }
    EXPECT_EQ(labels, (QStringList{"Ann (30)", "Bob (40)", "Cid (50)"}));
    EXPECT_EQ(cities, (QStringList{"Тверь", "Омск", ""}));
    // The loop stops with Cid still the current record, so the unmatched lookup is null and not
    // merely an empty string.
    EXPECT_TRUE(City->IsNull());
    EXPECT_EQ(Label->GetFieldNo(), -1);
    EXPECT_FALSE(Label->GetCanModify());
}

TEST_F(CalculatedFieldsTest, EditingADataFieldRecalculates)
{
    People->Open();
    People->Edit();
    People->FieldByName("AGE")->SetAsInteger(31);
    EXPECT_EQ(Label->GetAsString(), "Ann (31)");
    People->FieldByName("CITY_CODE")->SetAsInteger(8);
    EXPECT_EQ(City->GetAsString(), "Омск");
    // Cancel brings AGE back to 30, and the label has to follow although nothing assigns it
    // directly.
    People->Cancel();
    EXPECT_EQ(Label->GetAsString(), "Ann (30)");
}

TEST_F(CalculatedFieldsTest, WritingALookupFieldWritesItsKey)
{
    People->Open();
    People->Edit();
    City->SetAsString(QStringLiteral("Омск"));
    EXPECT_EQ(People->FieldByName("CITY_CODE")->GetAsInteger(), 8);
    // No city has this name, so the key is cleared; the 8 written just before must not survive.
    City->SetAsString(QStringLiteral("Рим"));
    EXPECT_TRUE(People->FieldByName("CITY_CODE")->IsNull());
    // The lookup walked the cities and put their cursor back.
    EXPECT_EQ(Cities->FieldByName("CODE")->GetAsInteger(), 7);
}

TEST_F(CalculatedFieldsTest, CalculatedFieldsAreWrittenOnlyWhileCalculating)
{
    People->Open();
    // The dataset is open but only browsing, and the handler isn't running, so the assignment is
    // refused.
    EXPECT_EQ(DatabaseErrorOf([&] { Label->SetAsString(QStringLiteral("x")); }),
              "Dataset not in edit or insert mode");
}

TEST_F(CalculatedFieldsTest, IncompleteLookupRefusesToOpen)
{
    City->SetLookupResultField(QString());
    EXPECT_EQ(DatabaseErrorOf([&] { People->Open(); }),
              "Lookup information for field 'CITY' is incomplete");
    EXPECT_FALSE(People->GetActive());
}

TEST_F(CalculatedFieldsTest, FieldValuesReadAndWriteSemicolonLists)
{
    People->Open();
    // The blank after the first semicolon is not part of the field name, and a calculated field
    // can be listed beside stored ones.
    Variant values = People->GetFieldValues(QStringLiteral("ID; NAME;LABEL"));
    ASSERT_TRUE(values.IsArray());
    EXPECT_EQ(values.LowBound(), 0);
    EXPECT_EQ(values.HighBound(), 2);
    EXPECT_EQ(values.Element(0).AsInteger(), 1);
    EXPECT_EQ(values.Element(1).AsString(), "Ann");
    EXPECT_EQ(values.Element(2).AsString(), "Ann (30)");
    // A single name gives the bare value, not an array of one element.
    EXPECT_EQ(People->GetFieldValues(QStringLiteral("NAME")).AsString(), "Ann");

    People->Edit();
    // Values pair with names by position: "Zed" goes to NAME and 5 to AGE.
    People->SetFieldValues(QStringLiteral("NAME;AGE"), VarArrayOf({Variant("Zed"), Variant(5)}));
    People->SetFieldValues(QStringLiteral("CITY_CODE"), Variant::Null());
    People->Post();
    // RowValue counts columns from 0 in the order of the field definitions: 1 is NAME, 2 AGE, 3
    // CITY_CODE.
    EXPECT_EQ(People->RowValue(0, 1).AsString(), "Zed");
    EXPECT_EQ(People->RowValue(0, 2).AsInteger(), 5);
    EXPECT_TRUE(VarIsClear(People->RowValue(0, 3)));
    QList<TField*> fields = People->GetFieldList(QStringLiteral("AGE;ID"));
    // The list keeps the order asked for, AGE before ID, although ID is defined first.
    EXPECT_EQ(fields, (QList<TField*>{People->FieldByName("AGE"), People->FieldByName("ID")}));
}

} // namespace
