/*
 * Checks what a grid column makes of its field: the text, check state, image and edit button it
 * shows, and how steps and writes through the column bring a new value back to the record. The
 * main fixture keeps one record in memory. Tests either put a value into the field and ask the
 * column about it, or act through the column and read the field back. Case tables run in order on
 * that same record, so a value or setting left by one case is still there for the next unless it
 * is set again. One test reads a demo database through a query instead.
 */
#include "grid/tests/grid_fixture.h"

#include "editors/button_face_paint.h"
#include "editors/edit_button.h"
#include "editors/key_values.h"
#include "editors/lookup_first_row.h"
#include "editors/mru_list.h"
#include "grid/col_cell_params.h"
#include "grid/columns/column.h"
#include "grid/columns/drop_down_box.h"
#include "grid/columns/grid_columns.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"
#include "platform/db/db_error.h"
#include "platform/forms/image_list.h"
#include "platform/forms/inplace_edit.h"
#include "platform/rtl/date_time.h"
#include "platform/winapi/system_colors.h"
#include "testing/error_message_of.h"
#include "tools/dbtool/database_file.h"

#include <QTemporaryDir>

namespace {

// One record of the fields the columns show, in a grid: texts, numbers, a memo, a Boolean, the
// bench's PLC and PMode, and a lookup of a meter type through TYPEID.
class ColumnValuesTest : public GridTest {
protected:
    // The order matters: the type table must exist before the lookup that refers to it, TYPEID is
    // added before the lookup that goes through it, and the fields are in place before Open. The
    // appended record is given no values, and tests rely on its fields being null and on the
    // dataset being back in browse state.
    void SetUp() override
    {
        Types = MakeMeterTypes();

        Data = new TRxMemoryData(&Owner);
        AddField<TStringField>(Data, QStringLiteral("NAME"), 20);
        AddField<TIntegerField>(Data, QStringLiteral("NUM"));
        AddField<TFloatField>(Data, QStringLiteral("PKM"));
        AddField<TBooleanField>(Data, QStringLiteral("FLAG"));
        AddField<TMemoField>(Data, QStringLiteral("NOTE"));
        AddField<TWordField>(Data, QStringLiteral("PLC"));
        AddField<TIntegerField>(Data, QStringLiteral("PMode"));
        AddField<TDateTimeField>(Data, QStringLiteral("PDate"));
        AddField<TIntegerField>(Data, QStringLiteral("TYPEID"));
        AddTypeLookup(Data, Types);
        Data->Open();
        AppendRecord(Data, {});
        Grid = MakeGrid(MakeSource(Data));
    }

    // A name the dataset doesn't have, such as NOPE, is accepted and gives a column without a
    // field. The same field may be shown by several columns, so tests can add a fresh column for
    // each set of settings.
    TColumnEh* AddColumn(const QString& FieldName)
    {
        TColumnEh* column = Grid->GetColumns()->Add();
        column->SetFieldName(FieldName);
        return column;
    }
    // Clears first, so a test can replace a list halfway through. Callers pass the result of
    // GetKeyList or GetPickList, and asking for a pick list already creates it, which can change
    // the column's kind.
    static void SetLines(TStrings* Strings, const QStringList& Lines)
    {
        Strings->Clear();
        for (const QString& line : Lines)
            Strings->Add(line);
    }
    // The bench's test-point columns: keys with the texts shown for them.
    TColumnEh* AddPLC()
    {
        TColumnEh* column = AddColumn(QStringLiteral("PLC"));
        SetLines(column->GetKeyList(), {"0", "1", "2"});
        SetLines(column->GetPickList(), {"*", "L", "C"});
        return column;
    }
    // Keys and texts pair up by line, not by value: key 5 is on the fourth line and so shows the
    // fourth text. A line added to one list needs its partner at the same position in the other.
    TColumnEh* AddPMode()
    {
        TColumnEh* column = AddColumn(QStringLiteral("PMode"));
        SetLines(column->GetKeyList(), {"0", "1", "2", "5"});
        SetLines(column->GetPickList(), {"п", "ч", "с", "прогр"});
        return column;
    }
    // Writes a field of the record (Null clears it), leaving the dataset in edit state.
    void Put(const QString& FieldName, const Variant& Value)
    {
        // Several calls share one unposted edit, so earlier values stay in the record until the
        // edit is cancelled.
        if (Data->GetState() != dsEdit)
            Data->Edit();
        Data->FieldByName(FieldName)->SetValue(Value);
    }
    // Reads the raw field, past the column, so a test can tell what was written from what is
    // shown.
    Variant Get(const QString& FieldName) { return Data->FieldByName(FieldName)->GetValue(); }
    TField* LookupField() { return Data->FieldByName(QStringLiteral("TYPENAME")); }

    TRxMemoryData* Types = nullptr;
    TRxMemoryData* Data = nullptr;
    TDBGridEh* Grid = nullptr;
};

TEST_F(ColumnValuesTest, KindFollowsTheFirstMatchingSetting)
{
    TImageList images(&Owner);
    TColumnEh* plain = AddColumn(QStringLiteral("NAME"));
    EXPECT_EQ(plain->ColumnKind(), ckPlain);
    // A Boolean field and a lookup field decide the kind by themselves, without any setting on the
    // column.
    EXPECT_EQ(AddColumn(QStringLiteral("FLAG"))->ColumnKind(), ckCheckBoxes);
    EXPECT_EQ(AddColumn(QStringLiteral("TYPENAME"))->ColumnKind(), ckLookup);
    EXPECT_EQ(AddPLC()->ColumnKind(), ckKeyedPickList);

    // One column is taken through the settings step by step, so each check also shows which of the
    // settings made so far wins.
    TColumnEh* column = AddColumn(QStringLiteral("NAME"));
    column->GetKeyList()->Add(QStringLiteral("a"));
    EXPECT_EQ(column->ColumnKind(), ckPlain) << "a key list alone: no pick list was made";
    column->GetPickList();
    EXPECT_EQ(column->ColumnKind(), ckKeyedPickList) << "an empty pick list still counts";
    // With a key list present, images win over the pick list.
    column->SetImageList(&images);
    EXPECT_EQ(column->ColumnKind(), ckKeyedImages);
    // The image list is still set here, but without a key list it no longer decides, and the pick
    // list does.
    column->SetKeyList(nullptr);
    column->GetPickList()->Add(QStringLiteral("x"));
    EXPECT_EQ(column->ColumnKind(), ckPickList);
    // Check boxes win although the pick list and the images are both still set.
    column->SetCheckboxes(true);
    EXPECT_EQ(column->ColumnKind(), ckCheckBoxes);
}

TEST_F(ColumnValuesTest, KeyedPickListShowsTheTextOfTheKey)
{
    TColumnEh* plc = AddPLC();
    TColumnEh* mode = AddPMode();
    TColumnEh* sex = AddColumn(QStringLiteral("NAME"));
    SetLines(sex->GetKeyList(), {"M", "F"});
    // The third text has no key beside it, so it can be reached only through the not-in-list index
    // 2.
    SetLines(sex->GetPickList(), {"Male", "Female", "Other"});
    struct Case {
        TColumnEh* Column;
        const char* Field;
        Variant Value;
        // The zero-based pick list line to show when the value is not among the keys, or -1 for
        // none. NAME holding X shows Female with 1 and Other with 2.
        int NotInKeyListIndex;
        const char* Text;
    };
    const Case cases[] = {
        {plc, "PLC", Variant(0), -1, "*"},       {plc, "PLC", Variant(1), -1, "L"},
        {plc, "PLC", Variant(2), -1, "C"},       {plc, "PLC", Variant(3), -1, ""},
        {plc, "PLC", Variant::Null(), -1, ""},   {plc, "PLC", Variant(3), 0, "*"},
        {plc, "PLC", Variant(3), 3, ""}, // beyond the pick list
        {mode, "PMode", Variant(0), -1, "п"},    {mode, "PMode", Variant(1), -1, "ч"},
        {mode, "PMode", Variant(2), -1, "с"},    {mode, "PMode", Variant(5), -1, "прогр"},
        {mode, "PMode", Variant(3), -1, ""},     {sex, "NAME", Variant("F"), -1, "Female"},
        {sex, "NAME", Variant("X"), -1, ""},     {sex, "NAME", Variant("X"), 1, "Female"},
        {sex, "NAME", Variant("X"), 2, "Other"},
    };
    for (const Case& c : cases) {
        Put(QString::fromLatin1(c.Field), c.Value);
        // Set for every case, since the three columns are shared and an index left from an earlier
        // case would change the text.
        c.Column->SetNotInKeyListIndex(c.NotInKeyListIndex);
        EXPECT_EQ(c.Column->CellDisplayText(), QString::fromUtf8(c.Text))
            << c.Field << " " << VarToStr(c.Value).toStdString() << " not-in-list "
            << c.NotInKeyListIndex;
    }
    TColumnEh* unbound = AddColumn(QStringLiteral("NOPE"));
    SetLines(unbound->GetKeyList(), {""});
    SetLines(unbound->GetPickList(), {"nothing"});
    EXPECT_EQ(unbound->CellDisplayText(), QString()) << "a column without a field";
}

// The archive's test-point grid over the demo database: LC by its pick list, KM with "0.0".
class DemoTestPointsTest : public GridTest {};

TEST_F(DemoTestPointsTest, LcAndKmColumnsShowTheirTexts)
{
    // The folder is removed when this object goes out of scope, so the database lives no longer
    // than the test. An invalid folder ends the test before a path is built from it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString path = dbtool::CreateDatabaseFile(dir.path(), dbtool::DatabaseContent::Demo);
    auto* connection = new TADOConnection(&Owner);
    // A login prompt would wait for a user and hold up an unattended run.
    connection->SetLoginPrompt(false);
    connection->SetConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Mode=Share Deny None")
            .arg(path));
    auto* points = new TADOQuery(&Owner);
    points->SetConnection(connection);
    // The order clause fixes the sequence of rows, which the expected list below depends on.
    points->GetSQL()->SetText(QStringLiteral(
        "select PNumPoint1, PKM, PLC from TTestPoint where PSecIndex = 1 order by PNumPoint1"));
    points->Open();
    TDBGridEh* grid = MakeGrid(MakeSource(points));
    TColumnEh* km = grid->GetColumns()->Add();
    km->SetFieldName(QStringLiteral("PKM"));
    km->SetDisplayFormat(QStringLiteral("0.0"));
    TColumnEh* lc = grid->GetColumns()->Add();
    lc->SetFieldName(QStringLiteral("PLC"));
    lc->GetKeyList()->SetText(QStringLiteral("0\n1\n2"));
    lc->GetPickList()->SetText(QStringLiteral("*\nL\nC"));

    QStringList shown;
    // CellDisplayText works on the dataset's current record, so the texts have to be collected
    // while the dataset moves. The fourth point has 0.5 in PKM and 1 in PLC, and gives "0.5 L".
    for (points->First(); !points->GetEof(); points->Next())
        shown << km->CellDisplayText() + QStringLiteral(" ") + lc->CellDisplayText();
    EXPECT_EQ(shown, QStringList({"1.0 *", "1.0 *", "1.0 *", "0.5 L", "0.8 C", "1.0 *"}));
}

TEST_F(ColumnValuesTest, DisplayFormatAppliesToNumbersAndDates)
{
    struct Case {
        const char* Field;
        Variant Value;
        const char* Format;
        const char* Text;
    };
    // A number is rounded to the format's places, so 0.87 becomes 0.9, and an integer field gets
    // decimals too, so 2 becomes 2.0. In a date format mm is the month: 6 May 2024 gives
    // 06.05.2024.
    const Case cases[] = {
        {"PKM", Variant(0.5), "0.0", "0.5"},
        {"PKM", Variant(0.87), "0.0", "0.9"},
        {"PKM", Variant(-1.0), "0.0", "-1.0"},
        {"PKM", Variant::Null(), "0.0", ""},
        {"PKM", Variant(0.25), "", "0.25"},
        {"NUM", Variant(2), "0.0", "2.0"},
        {"NUM", Variant::Null(), "", ""},
        {"PDate", Variant::FromDateTime(EncodeDate(2024, 5, 6)), "dd.mm.yyyy", "06.05.2024"},
        {"NAME", Variant("abc"), "0.0", ""}, // a format means nothing to a text
        {"NAME", Variant("abc"), "", "abc"},
    };
    for (const Case& c : cases) {
        // A new column for each case keeps the format of one case from reaching the next.
        TColumnEh* column = AddColumn(QString::fromLatin1(c.Field));
        column->SetDisplayFormat(QString::fromLatin1(c.Format));
        Put(QString::fromLatin1(c.Field), c.Value);
        EXPECT_EQ(column->CellDisplayText(), QString::fromUtf8(c.Text))
            << c.Field << " " << VarToStr(c.Value).toStdString() << " '" << c.Format << "'";
    }
}

TEST_F(ColumnValuesTest, FormatOfAnAggregateFollowsItsResult)
{
    // Until it has a result the aggregate gives an empty text. After that the type of the result
    // decides how the format is read, not the type of the field: 12.345 is treated as a number and
    // the date as a date.
    TAggregateField sum(&Owner);
    EXPECT_EQ(TColumnEh::FormatDisplayText(&sum, QStringLiteral("0.0")), QString());
    sum.SetAggregateValue(Variant(12.345));
    EXPECT_EQ(TColumnEh::FormatDisplayText(&sum, QStringLiteral("0.0")), "12.3");
    sum.SetAggregateValue(Variant::FromDateTime(EncodeDate(2024, 5, 6)));
    EXPECT_EQ(TColumnEh::FormatDisplayText(&sum, QStringLiteral("yyyy")), "2024");
    // An integer result gives an empty text here, although an integer field with the same format
    // shows 2 as 2.0.
    sum.SetAggregateValue(Variant(7));
    EXPECT_EQ(TColumnEh::FormatDisplayText(&sum, QStringLiteral("0.0")), QString());
}

TEST_F(ColumnValuesTest, MemoShowsItsWholeTextOnlyWhenTheGridDrawsIt)
{
    TColumnEh* column = AddColumn(QStringLiteral("NOTE"));
    Put(QStringLiteral("NOTE"), Variant(QStringLiteral("первая строка\nвторая")));
    EXPECT_EQ(column->CellDisplayText(), "(MEMO)");
    // The switch belongs to the grid and alters only what is shown. The field held the whole text
    // before it too.
    Grid->SetDrawMemoText(true);
    EXPECT_EQ(column->CellDisplayText(), QStringLiteral("первая строка\nвторая"));
    column->WriteCellValue(QStringLiteral("новый текст"), Variant::Null(), true);
    EXPECT_EQ(Get(QStringLiteral("NOTE")).AsString(), QStringLiteral("новый текст"));
}

TEST_F(ColumnValuesTest, LookupShowsTheSpecialRowForItsValueOrAnUnknownKey)
{
    TColumnEh* column = AddColumn(QStringLiteral("TYPENAME"));
    TSpecRowEh* row = column->GetDropDownSpecRow();
    // A semicolon separates the cells of the special row, and the first of them is the text the
    // column shows.
    row->SetCellsText(QStringLiteral("<нет>;x"));
    struct Case {
        bool Visible;
        Variant RowValue;
        bool ShowIfNotInKeyList;
        Variant Key;
        const char* Text;
    };
    // A hidden row leaves the lookup's own text alone. A visible one takes over when its value
    // equals the key, even for a key that has a type: with row value 2, key 2 shows the row's text
    // and not ЦЭ6803, while key 1 still shows СО-505. Key 99 has no type, so the row appears for
    // it only when ShowIfNotInKeyList is on.
    const Case cases[] = {
        {false, Variant::Null(), true, Variant::Null(), ""},
        {false, Variant::Null(), true, Variant(2), "ЦЭ6803"},
        {true, Variant::Null(), true, Variant::Null(), "<нет>"},
        {true, Variant::Null(), true, Variant(2), "ЦЭ6803"},
        {true, Variant::Null(), true, Variant(99), "<нет>"},
        {true, Variant::Null(), false, Variant(99), ""},
        {true, Variant(2), false, Variant(2), "<нет>"},
        {true, Variant(2), false, Variant(1), "СО-505"},
    };
    for (const Case& c : cases) {
        row->SetVisible(c.Visible);
        row->SetValue(c.RowValue);
        row->SetShowIfNotInKeyList(c.ShowIfNotInKeyList);
        Put(QStringLiteral("TYPEID"), c.Key);
        EXPECT_EQ(column->CellDisplayText(), QString::fromUtf8(c.Text))
            << "visible " << c.Visible << " row " << VarToStr(c.RowValue).toStdString() << " key "
            << VarToStr(c.Key).toStdString();
    }
}

TEST_F(ColumnValuesTest, LookupNamingAMissingKeyFieldNeitherRaisesNorChanges)
{
    TColumnEh* column = AddColumn(QStringLiteral("TYPENAME"));
    column->GetDropDownSpecRow()->SetVisible(true);
    column->GetDropDownSpecRow()->SetShowIfNotInKeyList(false);
    column->GetDropDownSpecRow()->SetCellsText(QStringLiteral("<нет>"));
    // One of the two key fields exists and the other doesn't. The column then has to give up as a
    // whole: no text, no editing, no button, and a step that leaves even the existing TYPEID null.
    LookupField()->SetKeyFields(QStringLiteral("TYPEID;NOPE"));
    EXPECT_EQ(column->CellDisplayText(), QString());
    EXPECT_FALSE(column->CanModifyField(true));
    EXPECT_EQ(column->DefaultEditButtonKind(), ebkNone);
    column->StepFieldValue(1);
    EXPECT_TRUE(Get(QStringLiteral("TYPEID")).IsNull());
}

TEST_F(ColumnValuesTest, CheckStateFromBooleanOrKeyListLines)
{
    TColumnEh* flag = AddColumn(QStringLiteral("FLAG"));
    TColumnEh* yesNo = AddColumn(QStringLiteral("NAME"));
    yesNo->SetCheckboxes(true);
    // The first line lists the values that count as checked and the second those that count as
    // unchecked, parted by semicolons. Case and the blank after a semicolon are ignored, so "n"
    // and "No" are both unchecked. The whole value must match: "Ye" is grayed.
    SetLines(yesNo->GetKeyList(), {"Y;Yes", "N; No"});
    // With one line there is nothing to match as unchecked, so No is grayed and not unchecked. The
    // key list is used here although check boxes were never switched on for this column.
    TColumnEh* yesOnly = AddColumn(QStringLiteral("NAME"));
    SetLines(yesOnly->GetKeyList(), {"Y;Yes"});
    struct Case {
        TColumnEh* Column;
        const char* Field;
        Variant Value;
        TCheckBoxState State;
    };
    const Case cases[] = {
        {flag, "FLAG", Variant(true), cbChecked},     {flag, "FLAG", Variant(false), cbUnchecked},
        {flag, "FLAG", Variant::Null(), cbGrayed},    {yesNo, "NAME", Variant("yes"), cbChecked},
        {yesNo, "NAME", Variant("Y"), cbChecked},     {yesNo, "NAME", Variant("No"), cbUnchecked},
        {yesNo, "NAME", Variant("n"), cbUnchecked},   {yesNo, "NAME", Variant("Ye"), cbGrayed},
        {yesNo, "NAME", Variant::Null(), cbGrayed},   {yesOnly, "NAME", Variant("No"), cbGrayed},
        {yesOnly, "NAME", Variant("YES"), cbChecked},
    };
    for (const Case& c : cases) {
        Put(QString::fromLatin1(c.Field), c.Value);
        EXPECT_EQ(c.Column->CheckboxState(), c.State)
            << c.Field << " " << VarToStr(c.Value).toStdString();
    }
    // Without a field the state is unchecked, unlike a field holding null, which is grayed.
    TColumnEh* unbound = AddColumn(QStringLiteral("NOPE"));
    EXPECT_EQ(unbound->CheckboxState(), cbUnchecked);
}

TEST_F(ColumnValuesTest, SettingACheckStateWritesTheFirstValueOfItsLine)
{
    TColumnEh* flag = AddColumn(QStringLiteral("FLAG"));
    TColumnEh* yesNo = AddColumn(QStringLiteral("NAME"));
    yesNo->SetCheckboxes(true);
    // The blanks around the first value are there to show that it is trimmed: checking the box
    // writes "Y".
    SetLines(yesNo->GetKeyList(), {" Y ;Yes", "N;No"});
    struct Case {
        TColumnEh* Column;
        const char* Field;
        TCheckBoxState State;
        Variant Written;
    };
    // The cases of a column follow one another without a reset, so each expected value differs
    // from the one the case before it left, and a write that did nothing would be noticed.
    const Case cases[] = {
        {flag, "FLAG", cbChecked, Variant(true)},   {flag, "FLAG", cbUnchecked, Variant(false)},
        {flag, "FLAG", cbGrayed, Variant::Null()},  {yesNo, "NAME", cbChecked, Variant("Y")},
        {yesNo, "NAME", cbUnchecked, Variant("N")}, {yesNo, "NAME", cbGrayed, Variant::Null()},
    };
    Put(QStringLiteral("NAME"), Variant("x"));
    for (const Case& c : cases) {
        c.Column->SetCheckboxState(c.State);
        EXPECT_TRUE(VariantsEqualEh(Get(QString::fromLatin1(c.Field)), c.Written))
            << c.Field << " state " << int(c.State);
    }
    SetLines(yesNo->GetKeyList(), {"Y"});
    // The field gets a text first, so that finding it null afterwards proves the step to unchecked
    // wrote something.
    Put(QStringLiteral("NAME"), Variant("x"));
    yesNo->SetCheckboxState(cbUnchecked);
    EXPECT_TRUE(Get(QStringLiteral("NAME")).IsNull()) << "no line for unchecked: empty text";
}

// A step means something different for each kind of column. Booleans flip whatever the direction.
// Key lists, pick lists and lookups move by one entry and wrap around at the ends. Numbers have
// the step added to them.
TEST_F(ColumnValuesTest, StepMovesThroughTheListOfEachKind)
{
    TColumnEh* flag = AddColumn(QStringLiteral("FLAG"));
    TColumnEh* plc = AddPLC();
    TColumnEh* names = AddColumn(QStringLiteral("NAME"));
    SetLines(names->GetPickList(), {"a", "b", "c"});
    TColumnEh* type = AddColumn(QStringLiteral("TYPENAME"));
    TColumnEh* num = AddColumn(QStringLiteral("NUM"));
    TColumnEh* pkm = AddColumn(QStringLiteral("PKM"));
    struct Case {
        TColumnEh* Column;
        // The field that is set and read back. For the lookup column this is its key TYPEID, since
        // that is where a step on TYPENAME writes.
        const char* Field;
        Variant Before;
        // In a list just 1 goes forward and other steps go back, so 5 takes PLC from 1 to 0, and 0
        // takes an unlisted name to the last entry. For numbers it is the amount, as in 0.5 + 0.25
        // = 0.75.
        double Step;
        Variant After;
    };
    // Starting points outside the list differ by kind. A null PLC goes to the first key on 1 and
    // to the last on -1, but a null TYPEID goes to the first type even on -1. A null number
    // becomes 0 without the step being added, so a step of 5 gives 0 and the next one gives 5.
    const Case cases[] = {
        {flag, "FLAG", Variant::Null(), 1, Variant(true)},
        {flag, "FLAG", Variant(true), 1, Variant(false)},
        {flag, "FLAG", Variant(false), -1, Variant(true)},
        {plc, "PLC", Variant(0), 1, Variant(1)},
        {plc, "PLC", Variant(2), 1, Variant(0)},
        {plc, "PLC", Variant(0), -1, Variant(2)},
        {plc, "PLC", Variant(2), -1, Variant(1)},
        {plc, "PLC", Variant(1), 5, Variant(0)}, // only exactly 1 steps forward
        {plc, "PLC", Variant::Null(), 1, Variant(0)},
        {plc, "PLC", Variant::Null(), -1, Variant(2)},
        {names, "NAME", Variant("a"), 1, Variant("b")},
        {names, "NAME", Variant("c"), 1, Variant("a")},
        {names, "NAME", Variant("a"), -1, Variant("c")},
        {names, "NAME", Variant("b"), -1, Variant("a")},
        {names, "NAME", Variant("x"), 1, Variant("a")},
        {type, "TYPEID", Variant(1), 1, Variant(2)},
        {type, "TYPEID", Variant(3), 1, Variant(1)},
        {type, "TYPEID", Variant(1), -1, Variant(3)},
        {type, "TYPEID", Variant(3), -1, Variant(2)},
        {type, "TYPEID", Variant::Null(), -1, Variant(1)},
        {type, "TYPEID", Variant(99), 1, Variant(1)},
        {num, "NUM", Variant::Null(), 5, Variant(0)},
        {num, "NUM", Variant(0), 5, Variant(5)},
        {num, "NUM", Variant(5), -1, Variant(4)},
        {pkm, "PKM", Variant(0.5), 0.25, Variant(0.75)},
        {names, "NAME", Variant("x"), 0, Variant("c")},
    };
    for (const Case& c : cases) {
        Put(QString::fromLatin1(c.Field), c.Before);
        c.Column->StepFieldValue(c.Step);
        EXPECT_TRUE(VariantsEqualEh(Get(QString::fromLatin1(c.Field)), c.After))
            << c.Field << " " << VarToStr(c.Before).toStdString() << " by " << c.Step << " gave "
            << VarToStr(Get(QString::fromLatin1(c.Field))).toStdString();
    }
}

TEST_F(ColumnValuesTest, LookupListComesFromTheDropDownBoxFirst)
{
    TColumnEh* type = AddColumn(QStringLiteral("TYPENAME"));
    EXPECT_EQ(type->ListDataSet(), Types);
    auto* source = new TDataSource(&Owner);
    // A list source counts only once it has a dataset. Until then the lookup's own dataset is
    // still used.
    type->GetDropDownBox()->SetListSource(source);
    EXPECT_EQ(type->ListDataSet(), Types) << "a list source without a dataset";
    auto* shortList = new TRxMemoryData(&Owner);
    AddField<TIntegerField>(shortList, QStringLiteral("ID"));
    AddField<TStringField>(shortList, QStringLiteral("TITLE"), 20);
    shortList->Open();
    // The rows are put in as 3, 2 on purpose. A step forward from 3 gives 2 here, while in the
    // type table it would wrap around to 1, so the result shows which list was used.
    AppendRecord(shortList, {Variant(3), Variant(QStringLiteral("Меркурий"))});
    AppendRecord(shortList, {Variant(2), Variant(QStringLiteral("ЦЭ6803"))});
    source->SetDataSet(shortList);
    EXPECT_EQ(type->ListDataSet(), shortList);
    Put(QStringLiteral("TYPEID"), Variant(3));
    type->StepFieldValue(1);
    EXPECT_EQ(Get(QStringLiteral("TYPEID")).AsInteger(), 2) << "the list's order, not the lookup's";
    EXPECT_EQ(AddColumn(QStringLiteral("NOPE"))->ListDataSet(), nullptr);
}

TEST_F(ColumnValuesTest, StepLeavesAPlainTextAndARefusedNumberAsTheyWere)
{
    TColumnEh* name = AddColumn(QStringLiteral("NAME"));
    Put(QStringLiteral("NAME"), Variant("abc"));
    // A text column without a pick list has nothing to step through, so the value stays.
    name->StepFieldValue(1);
    EXPECT_EQ(Get(QStringLiteral("NAME")).AsString(), "abc");

    TColumnEh* plc = AddColumn(QStringLiteral("PLC")); // a word: no value below 0
    Put(QStringLiteral("PLC"), Variant(0));
    // The step would give -1, which the field refuses. The refusal doesn't leave StepFieldValue as
    // an exception, whereas WriteCellValue passes the same one on to its caller.
    plc->StepFieldValue(-1);
    EXPECT_EQ(Get(QStringLiteral("PLC")).AsInteger(), 0);
}

TEST_F(ColumnValuesTest, PickListWrapWritesPastOnUpdateData)
{
    TColumnEh* names = AddColumn(QStringLiteral("NAME"));
    SetLines(names->GetPickList(), {"a", "b", "c"});
    QStringList seen;
    // The handler only notes that it was called. It leaves its other arguments alone, so the write
    // goes on as usual.
    names->FOnUpdateData = [&](TObject*, QString& Text, Variant&, bool&, bool&) {
        seen.append(Text);
    };
    struct Case {
        const char* Before;
        double Step;
        bool Fired;
    };
    // A move inside the list, such as a to b, calls the handler. A wrap, c to a or a to c, writes
    // the field without calling it, so a handler that checks or changes values won't see wraps.
    const Case cases[] = {{"a", 1, true}, {"c", 1, false}, {"a", -1, false}, {"c", -1, true}};
    for (const Case& c : cases) {
        seen.clear();
        Put(QStringLiteral("NAME"), Variant(c.Before));
        names->StepFieldValue(c.Step);
        EXPECT_EQ(!seen.isEmpty(), c.Fired) << c.Before << " by " << c.Step;
    }
}

TEST_F(ColumnValuesTest, StepPutsTheDatasetIntoEditOnlyWhereChangesAreAllowed)
{
    TColumnEh* num = AddColumn(QStringLiteral("NUM"));
    ASSERT_EQ(Data->GetState(), dsBrowse);
    num->StepFieldValue(1);
    EXPECT_EQ(Data->GetState(), dsEdit);
    EXPECT_EQ(Get(QStringLiteral("NUM")).AsInteger(), 0);
    // Drops the 0 just written, so the read-only check below starts again from browse state and a
    // null field.
    Data->Cancel();

    Grid->SetReadOnly(true);
    num->StepFieldValue(1);
    EXPECT_EQ(Data->GetState(), dsBrowse);
    EXPECT_TRUE(Get(QStringLiteral("NUM")).IsNull());
    Grid->SetReadOnly(false);

    // The memo text the grid draws may be edited in the cell, but not stepped.
    TColumnEh* note = AddColumn(QStringLiteral("NOTE"));
    Grid->SetDrawMemoText(true);
    // Makes sure that editing is allowed at this point. The dataset staying in browse state after
    // the step is then due to the memo itself and not to a missing permission.
    ASSERT_TRUE(note->CanModifyField(false));
    note->StepFieldValue(1);
    EXPECT_EQ(Data->GetState(), dsBrowse);
}

TEST_F(ColumnValuesTest, ModifyingNeedsEveryLevelToAllowIt)
{
    TColumnEh* num = AddColumn(QStringLiteral("NUM"));
    TColumnEh* note = AddColumn(QStringLiteral("NOTE"));
    TColumnEh* type = AddColumn(QStringLiteral("TYPENAME"));
    TColumnEh* missing = AddColumn(QStringLiteral("NOPE"));
    EXPECT_TRUE(num->CanModifyField(false));
    EXPECT_TRUE(type->CanModifyField(false));
    EXPECT_FALSE(missing->CanModifyField(false));
    EXPECT_FALSE(note->CanModifyField(false)) << "a blob without OnSetText";
    Grid->SetDrawMemoText(true);
    EXPECT_TRUE(note->CanModifyField(false));
    Grid->SetDrawMemoText(false);
    // A handler for setting the text makes the memo editable even with memo drawing off, whatever
    // the handler does with the text.
    Data->FieldByName(QStringLiteral("NOTE"))->SetOnSetText([](TField*, const QString&) {});
    EXPECT_TRUE(note->CanModifyField(false));

    // Each case blocks editing at one level and then lifts the block. Checking again after Undo
    // proves that this level alone was the cause and that the next case starts from an editable
    // column.
    struct Case {
        const char* Name;
        std::function<void()> Change;
        std::function<void()> Undo;
    };
    TField* numField = Data->FieldByName(QStringLiteral("NUM"));
    TField* keyField = Data->FieldByName(QStringLiteral("TYPEID"));
    // In the "no updates" case inserting is still allowed, but that doesn't help, since the record
    // being edited already exists.
    const Case cases[] = {
        {"grid read-only", [&] { Grid->SetReadOnly(true); }, [&] { Grid->SetReadOnly(false); }},
        {"link read-only", [&] { Grid->DataLink()->SetReadOnly(true); },
         [&] { Grid->DataLink()->SetReadOnly(false); }},
        {"column read-only", [&] { num->SetReadOnly(true); }, [&] { num->SetReadOnly(false); }},
        {"field read-only", [&] { numField->SetReadOnly(true); },
         [&] { numField->SetReadOnly(false); }},
        {"no updates", [&] { Grid->SetAllowedOperations({alopInsertEh}); },
         [&] { Grid->SetAllowedOperations(AllDBGridEhOperations); }},
        {"dataset closed", [&] { Data->Close(); }, [&] { Data->Open(); }},
    };
    for (const Case& c : cases) {
        c.Change();
        EXPECT_FALSE(num->CanModifyField(false)) << c.Name;
        c.Undo();
        EXPECT_TRUE(num->CanModifyField(false)) << c.Name << " undone";
    }
    // A lookup column writes to its key field, so the key being read-only blocks it although
    // TYPENAME itself was not touched.
    keyField->SetReadOnly(true);
    EXPECT_FALSE(type->CanModifyField(false)) << "a lookup whose key is read-only";
}

// The argument turns a question into an action. With false the call just answers and the dataset
// stays in browse state. With true it also starts the edit and marks the cell as modified, so it
// must not be used merely to ask.
TEST_F(ColumnValuesTest, TryEditPutsTheDatasetIntoEditAndMarksTheCell)
{
    TColumnEh* num = AddColumn(QStringLiteral("NUM"));
    EXPECT_TRUE(num->CanModifyField(false));
    EXPECT_EQ(Data->GetState(), dsBrowse);
    EXPECT_FALSE(Grid->DataLink()->GetCellModified());
    EXPECT_TRUE(num->CanModifyField(true));
    EXPECT_EQ(Data->GetState(), dsEdit);
    EXPECT_TRUE(Grid->DataLink()->GetCellModified());
}

TEST_F(ColumnValuesTest, WriteGoesThroughOnUpdateDataToTheFieldOrItsKeys)
{
    TColumnEh* num = AddColumn(QStringLiteral("NUM"));
    TColumnEh* type = AddColumn(QStringLiteral("TYPENAME"));
    Data->Edit();
    // The last argument chooses the source: true writes the text, false writes the value. The
    // source not chosen is ignored, as the empty text beside 7 shows.
    num->WriteCellValue(QStringLiteral("12"), Variant::Null(), true);
    EXPECT_EQ(Get(QStringLiteral("NUM")).AsInteger(), 12);
    num->WriteCellValue(QString(), Variant(7), false);
    EXPECT_EQ(Get(QStringLiteral("NUM")).AsInteger(), 7);

    // For a lookup the value is a key. It goes into TYPEID, and the text shown then follows from
    // the type table.
    type->WriteCellValue(QString(), Variant(3), false);
    EXPECT_EQ(Get(QStringLiteral("TYPEID")).AsInteger(), 3);
    EXPECT_EQ(type->CellDisplayText(), QStringLiteral("Меркурий"));
    type->WriteCellValue(QString(), Variant::Null(), false);
    EXPECT_TRUE(Get(QStringLiteral("TYPEID")).IsNull());

    bool handle = false;
    // The handler may replace the text and the mode before anything is written. Here "4" becomes
    // "40" and UseText becomes true, so the value 99 passed by the caller is dropped. It holds the
    // flag by reference, so changing the flag below changes what the same handler does.
    num->FOnUpdateData = [&](TObject* Sender, QString& Text, Variant&, bool& UseText,
                             bool& Handled) {
        EXPECT_EQ(Sender, num);
        Text = Text + QStringLiteral("0");
        UseText = true;
        Handled = handle;
    };
    num->WriteCellValue(QStringLiteral("4"), Variant(99), false);
    EXPECT_EQ(Get(QStringLiteral("NUM")).AsInteger(), 40) << "the handler's text and mode count";
    // Handled tells the column that the handler has dealt with the write. The text does become
    // "50", but the field keeps 40.
    handle = true;
    num->WriteCellValue(QStringLiteral("5"), Variant(5), false);
    EXPECT_EQ(Get(QStringLiteral("NUM")).AsInteger(), 40) << "a handled write leaves the field";
}

TEST_F(ColumnValuesTest, RefusedValueRaisesTheFieldMessageAndChangesNothing)
{
    TColumnEh* num = AddColumn(QStringLiteral("NUM"));
    // The recent-values list is on so that the check below means something: a refused text must
    // not be remembered in it.
    num->GetMRUList()->SetActive(true);
    Put(QStringLiteral("NUM"), Variant(3));
    EXPECT_EQ(ErrorMessageOf<Exception>(
                  [&] { num->WriteCellValue(QStringLiteral("abc"), Variant::Null(), true); }),
              "«abc» не является целым числом");
    EXPECT_EQ(Get(QStringLiteral("NUM")).AsInteger(), 3);
    EXPECT_EQ(Data->GetState(), dsEdit);
    EXPECT_EQ(num->GetMRUList()->GetItems()->Count(), 0);

    TColumnEh* plc = AddColumn(QStringLiteral("PLC"));
    Put(QStringLiteral("PLC"), Variant(1));
    // The value route refuses bad input just as the text route does. A word field can't hold -1,
    // so the error reaches the caller and the 1 stays.
    EXPECT_FALSE(ErrorMessageOf<EDatabaseError>([&] {
                     plc->WriteCellValue(QString(), Variant(-1), false);
                 }).isEmpty());
    EXPECT_EQ(Get(QStringLiteral("PLC")).AsInteger(), 1);
}

TEST_F(ColumnValuesTest, ColumnOutsideAGridFollowsItsFieldAndWritesNothing)
{
    // The collection has no owner, so its column has no grid. The field must therefore be handed
    // over directly, as there is no grid dataset in which to look up a name.
    TCollection columns(nullptr, TDBGridColumnEh::StaticClass(),
                        CollectionItemFactory<TDBGridColumnEh>());
    auto* column = static_cast<TColumnEh*>(columns.Add());
    column->SetField(Data->FieldByName(QStringLiteral("NUM")));
    column->GetMRUList()->SetActive(true);
    // True is the answer although no edit was started. Without a grid, the answer follows the
    // field alone.
    EXPECT_TRUE(column->CanModifyField(true));
    EXPECT_EQ(Data->GetState(), dsBrowse) << "no grid link to start an edit";
    Data->FieldByName(QStringLiteral("NUM"))->SetReadOnly(true);
    EXPECT_FALSE(column->CanModifyField(false));
    Data->FieldByName(QStringLiteral("NUM"))->SetReadOnly(false);

    // This puts the dataset into edit state, so it can't be the state that stops the write and the
    // step below. They do nothing because the column has no grid.
    Put(QStringLiteral("NUM"), Variant(3));
    column->WriteCellValue(QStringLiteral("8"), Variant(8), true);
    column->StepFieldValue(1);
    EXPECT_EQ(Get(QStringLiteral("NUM")).AsInteger(), 3);
    EXPECT_EQ(column->GetMRUList()->GetItems()->Count(), 0);
}

TEST_F(ColumnValuesTest, ShownEditorGivesTheCurrentTextAndFillsTheMruList)
{
    TColumnEh* plc = AddPLC();
    plc->GetMRUList()->SetActive(true);
    QStringList texts;
    plc->FOnUpdateData = [&](TObject*, QString& Text, Variant&, bool&, bool&) { texts << Text; };
    Put(QStringLiteral("PLC"), Variant(0));
    // This first step runs with no editor shown, so the handler gets the field's text, "0", and
    // not the "*" that the column displays. Nothing is added to the recent-values list.
    plc->StepFieldValue(1);
    Grid->SetOptions(Grid->GetOptions() | TDBGridOptions{dgEditing});
    // The editor needs the editing option, a form on screen and the focus in the grid, so all
    // three come before ShowEditor. The assertion then ends the test before a missing editor could
    // be used.
    Form->Show();
    Grid->SetFocus();
    Grid->ShowEditor();
    ASSERT_TRUE(Grid->EditorVisible());
    // With the editor open, its text is what the handler and the recent-values list get, even
    // though it matches no entry. The step itself still starts from the field's key, 1, and moves
    // on to 2.
    Grid->InplaceEditor()->SetText(QStringLiteral("L?"));
    plc->StepFieldValue(1);
    EXPECT_EQ(texts, QStringList({"0", "L?"}));
    EXPECT_EQ(Get(QStringLiteral("PLC")).AsInteger(), 2);
    EXPECT_EQ(plc->GetMRUList()->GetItems()->Count(), 1);
    EXPECT_EQ(plc->GetMRUList()->GetItems()->Strings(0), QStringLiteral("L?"));
}

TEST_F(ColumnValuesTest, CellParamsCarryTheColumnsView)
{
    TImageList images(&Owner);
    TColumnEh* plc = AddPLC();
    plc->SetColor(clYellow);
    plc->SetReadOnly(true);
    TColumnEh* icons = AddColumn(QStringLiteral("PMode"));
    SetLines(icons->GetKeyList(), {"0", "1", "2", "5"});
    icons->SetImageList(&images);
    icons->SetNotInKeyListIndex(3);
    TColumnEh* flag = AddColumn(QStringLiteral("FLAG"));
    Put(QStringLiteral("PLC"), Variant(2));
    Put(QStringLiteral("PMode"), Variant(5));
    Put(QStringLiteral("FLAG"), Variant(true));

    TColCellParamsEh params;
    // Filled with a cell's position and state beforehand, to prove that the call resets them: the
    // column describes its view of the current record and not one particular cell.
    params.Row = 4;
    params.Col = 2;
    params.State = TGridDrawState{gdFocused};
    plc->FillCellParams(params);
    EXPECT_EQ(params.Row, -1);
    EXPECT_EQ(params.Col, -1);
    EXPECT_TRUE(params.State.IsEmpty());
    EXPECT_EQ(params.Text, "C");
    EXPECT_EQ(params.Background, clYellow);
    EXPECT_EQ(params.Font, plc->GetFont());
    // The alignment follows the numeric field, although the column displays a letter.
    EXPECT_EQ(params.Alignment, taRightJustify);
    EXPECT_EQ(params.ImageIndex, -1);
    EXPECT_TRUE(params.ReadOnly);

    // The same object is used again, so the empty text and the cleared read-only flag show that
    // what the PLC column left is overwritten.
    icons->FillCellParams(params);
    // Key 5 is on the line with index 3, and that index picks the image. The index for unknown
    // keys is 3 as well, so the next check repeats it with 4, which is not a key, and then turns
    // it off to get -1.
    EXPECT_EQ(params.ImageIndex, 3);
    EXPECT_EQ(params.Text, QString());
    EXPECT_FALSE(params.ReadOnly);
    Put(QStringLiteral("PMode"), Variant(4));
    EXPECT_EQ(icons->KeyImageIndex(), 3) << "not in the key list";
    icons->SetNotInKeyListIndex(-1);
    EXPECT_EQ(icons->KeyImageIndex(), -1);

    flag->FillCellParams(params);
    EXPECT_EQ(params.CheckboxState, cbChecked);
}

TEST_F(ColumnValuesTest, DefaultEditButtonByStyleAndField)
{
    TImageList images(&Owner);
    // A style other than cbsAuto decides alone, so cbsNone hides the button even with a pick list.
    // With cbsAuto the button comes from the column and its field: a pick list, a date or a
    // lookup. It is dropped when the field is missing, the column is read-only, or images are used
    // in place of the pick list's texts.
    struct Case {
        const char* Field;
        TColumnButtonStyleEh Style;
        std::function<void(TColumnEh*)> Setup;
        TEditButtonKindEh Kind;
    };
    auto pickList = [](TColumnEh* c) { c->GetPickList()->Add(QStringLiteral("a")); };
    const Case cases[] = {
        {"NAME", cbsEllipsis, nullptr, ebkEllipsis},
        {"NAME", cbsUpDown, nullptr, ebkUpDown},
        {"NAME", cbsDropDown, nullptr, ebkDropDown},
        {"NAME", cbsNone, pickList, ebkNone},
        {"NAME", cbsAuto, nullptr, ebkNone},
        {"NOPE", cbsAuto, pickList, ebkNone},
        {"NAME", cbsAuto, pickList, ebkPickList},
        {"NAME", cbsAuto, [&](TColumnEh* c) { pickList(c), c->SetReadOnly(true); }, ebkNone},
        {"NAME", cbsAuto, [&](TColumnEh* c) { pickList(c), c->SetImageList(&images); }, ebkNone},
        {"PDate", cbsAuto, nullptr, ebkDate},
        {"PDate", cbsAuto, [](TColumnEh* c) { c->SetReadOnly(true); }, ebkNone},
        {"TYPENAME", cbsAuto, nullptr, ebkLookup},
        {"TYPENAME", cbsAuto, [](TColumnEh* c) { c->SetReadOnly(true); }, ebkNone},
        {"TYPENAME", cbsAuto, [](TColumnEh* c) { c->SetReadOnly(false); }, ebkLookup},
    };
    for (const Case& c : cases) {
        // Each case gets its own column because Setup changes are not undone.
        TColumnEh* column = AddColumn(QString::fromLatin1(c.Field));
        column->SetButtonStyle(c.Style);
        // Calling an empty std::function throws, and several cases have no setup.
        if (c.Setup)
            c.Setup(column);
        EXPECT_EQ(column->DefaultEditButtonKind(), c.Kind) << c.Field << " style " << c.Style;
    }
    TColumnEh* type = AddColumn(QStringLiteral("TYPENAME"));
    // The column itself stays writable. The grid being read-only is enough to take the button
    // away.
    Grid->SetReadOnly(true);
    EXPECT_EQ(type->DefaultEditButtonKind(), ebkNone) << "in a read-only grid";
}

TEST_F(ColumnValuesTest, EditButtonsTakeTheirWidthsAtTheRight)
{
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    const int flat = FlatButtonWidth();
    TColumnEh* column = AddColumn(QStringLiteral("NAME"));
    EXPECT_EQ(column->EditButtonsWidth(), 0);
    column->SetButtonStyle(cbsEllipsis);
    EXPECT_EQ(column->EditButtonsWidth(), scroll);
    TEditButtonEh* own = column->GetEditButtons()->Add();
    own->SetWidth(20);
    // No width is given, so this button takes the scroll bar's width, or the flat button's width
    // once the grid is flat.
    TEditButtonEh* standard = column->GetEditButtons()->Add();
    TEditButtonEh* hidden = column->GetEditButtons()->Add();
    hidden->SetVisible(false);
    (void)standard;
    // The style's button, the one of 20 and the standard one add up, and the hidden one counts for
    // nothing. With a scroll bar of 17 that makes 17 + 20 + 17 = 54.
    EXPECT_EQ(column->EditButtonsWidth(), scroll + 20 + scroll);
    Grid->SetFlat(true);
    // In a flat grid each visible button takes one more pixel. The width of 20 set by hand is kept
    // and becomes 21.
    EXPECT_EQ(column->EditButtonsWidth(), (flat + 1) + (20 + 1) + (flat + 1));
}

} // namespace
