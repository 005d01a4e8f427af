// A record the static cursor shows while browsing answers each field from the rows it read;
// an edit, a copy of the record and a filter handler see the same values. Every kind of column
// the files hold, Nulls and values of another kind than the column's, a calculated field beside
// them, and a window of several records as a grid keeps it.
#include "ado_fixture.h"

#include "platform/db/data_link.h"

#include <map>

namespace {

class AdoBrowsedValuesTest : public AdoTest {
protected:
    void SetUp() override
    {
        AdoTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Exec(R"(
            CREATE TABLE TKinds (PIndex INTEGER PRIMARY KEY AUTOINCREMENT, PInt INTEGER,
                PSmall SMALLINT, PWord WORD, PFloat FLOAT, PFlag BOOLEAN, PDate DATETIME,
                PText VARCHAR(20));
            INSERT INTO TKinds (PInt, PSmall, PWord, PFloat, PFlag, PDate, PText) VALUES
                (1, -2, 3, 0.5, -1, 37681.5, 'Сатурн'),
                (1099511627776, 7, 65535, 220, 0, 46000, 'Альфа'),
                (NULL, NULL, NULL, NULL, NULL, NULL, NULL),
                ('x', 1.5, 'y', 'z', 'yes', 'когда', 12),
                (-5, 0, 0, -0.25, 1, 0, 'Сатурн'),
                (6, 6, 6, 6, 0, 6, 'f');
        )"));
    }

    void Exec(const char* Sql)
    {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(Connection->Handle(), Sql, nullptr, nullptr, &error), SQLITE_OK)
            << error;
    }

    // The rows of TKinds and an expression column, with persistent fields for every column and
    // a calculated LABEL made of PText and PInt, shown in a window of three records.
    TADODataSet* Kinds()
    {
        TADODataSet* kinds = DataSet(QStringLiteral("select *, PWord * 2 AS Twice from TKinds"));
        kinds->Open();
        kinds->Close();
        for (int i = 0; i < kinds->GetFieldDefs()->Count(); ++i)
            kinds->GetFieldDefs()->Items(i)->CreateField(&Owner);
        auto* label = new TWideStringField(&Owner);
        label->SetFieldName(QStringLiteral("LABEL"));
        label->SetFieldKind(fkCalculated);
        label->SetSize(60);
        label->SetDataSet(kinds);
        kinds->SetOnCalcFields([](TDataSet* d) {
            d->FieldByName("LABEL")->SetAsString(VarToStr(d->FieldByName("PText")->GetValue()) +
                                                 u'/' +
                                                 VarToStr(d->FieldByName("PInt")->GetValue()));
        });
        auto* source = new TDataSource(&Owner);
        source->SetDataSet(kinds);
        Window.SetBufferCount(3);
        Window.SetDataSource(source);
        kinds->Open();
        return kinds;
    }

    // Every field's value of the current record, "kind:value" each, '|' between them.
    static QString Values(TDataSet* DataSet)
    {
        QStringList values;
        for (int i = 0; i < DataSet->GetFieldCount(); ++i) {
            const Variant value = DataSet->GetFields()->Fields(i)->GetValue();
            values << QStringLiteral("%1:%2").arg(value.VarType()).arg(VarToStr(value));
        }
        return values.join(u'|');
    }

    // Every record's values by its key, as the window shows them while the cursor walks.
    std::map<QString, QString> WindowValues(TDataSet* DataSet)
    {
        std::map<QString, QString> records;
        for (DataSet->First(); !DataSet->GetEof(); DataSet->Next()) {
            const int active = Window.GetActiveRecord();
            for (int i = 0; i < Window.GetRecordCount(); ++i) {
                Window.SetActiveRecord(i);
                records[DataSet->FieldByName("PIndex")->GetAsString()] = Values(DataSet);
            }
            Window.SetActiveRecord(active);
        }
        return records;
    }

    // Every record's values by its key, read one record at a time; Order gets the keys.
    static std::map<QString, QString> WalkValues(TDataSet* DataSet, QStringList* Order = nullptr)
    {
        std::map<QString, QString> records;
        for (DataSet->First(); !DataSet->GetEof(); DataSet->Next()) {
            const QString key = DataSet->FieldByName("PIndex")->GetAsString();
            records[key] = Values(DataSet);
            if (Order)
                *Order << key;
        }
        return records;
    }

    TDataLink Window;
};

TEST_F(AdoBrowsedValuesTest, AnEditAndACopyOfTheRecordHoldTheValuesBrowsingShows)
{
    TADODataSet* kinds = Kinds();
    QStringList keys;
    const std::map<QString, QString> browsed = WalkValues(kinds, &keys);
    ASSERT_EQ(keys, (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_TRUE(browsed.at("1").endsWith(u"|256:Сатурн/1")) << browsed.at("1").toStdString();
    int record = 0;
    for (kinds->First(); !kinds->GetEof(); kinds->Next(), ++record) {
        SCOPED_TRACE(record);
        TRecordBuffer copy;
        ASSERT_TRUE(kinds->GetCurrentRecord(&copy));
        ASSERT_EQ(int(copy.Slots.size()), kinds->GetFieldCount() - 1);
        for (int i = 0; i < int(copy.Slots.size()); ++i) {
            TField* field = kinds->GetFields()->Fields(i);
            const Variant value = field->GetValue();
            EXPECT_EQ(VarIsClear(copy.Slots[i]) ? varNull : copy.Slots[i].VarType(),
                      value.VarType())
                << field->GetFieldName().toStdString();
            EXPECT_EQ(VarToStr(copy.Slots[i]), VarToStr(value))
                << field->GetFieldName().toStdString();
        }
        kinds->Edit();
        EXPECT_EQ(Values(kinds), browsed.at(keys[record]));
        kinds->Cancel();
        EXPECT_EQ(Values(kinds), browsed.at(keys[record]));
    }
    // The window shows each record's own values, calculated ones included.
    EXPECT_EQ(WindowValues(kinds), browsed);
}

TEST_F(AdoBrowsedValuesTest, EditsInsertsAndDeletesShowTheirValuesInEveryWay)
{
    TADODataSet* kinds = Kinds();
    // A new record starts empty, though its buffer showed another record during the walk.
    while (!kinds->GetEof())
        kinds->Next();
    kinds->Insert();
    for (const char* name : {"PIndex", "PInt", "PSmall", "PFloat", "PFlag", "PDate", "PText"})
        EXPECT_TRUE(kinds->FieldByName(name)->IsNull()) << name;
    kinds->FieldByName("PText")->SetAsString(QStringLiteral("новая"));
    kinds->FieldByName("PFlag")->SetAsBoolean(true);
    kinds->Post();
    kinds->First();
    kinds->MoveBy(2);
    kinds->Edit();
    kinds->FieldByName("PText")->SetAsString(QStringLiteral("правка"));
    kinds->FieldByName("PInt")->SetAsInteger(42);
    EXPECT_EQ(kinds->FieldByName("LABEL")->GetAsString(), QStringLiteral("правка/42"));
    kinds->Post();
    kinds->Next();
    kinds->Edit();
    kinds->FieldByName("PText")->SetAsString(QStringLiteral("брошено"));
    kinds->Cancel();
    EXPECT_EQ(kinds->FieldByName("PText")->GetAsString(), QStringLiteral("12"));
    kinds->First();
    kinds->Delete();

    QStringList keys;
    const std::map<QString, QString> walked = WalkValues(kinds, &keys);
    EXPECT_EQ(keys, (QStringList{"2", "3", "4", "5", "7", "6"}));
    EXPECT_EQ(WindowValues(kinds), walked);
    // The same rows as another dataset reads them from the file, each in an edit.
    TADODataSet* fresh = DataSet(QStringLiteral("select *, PWord * 2 AS Twice from TKinds"));
    fresh->Open();
    int records = 0;
    for (fresh->First(); !fresh->GetEof(); fresh->Next(), ++records) {
        fresh->Edit();
        const QString key = fresh->FieldByName("PIndex")->GetAsString();
        ASSERT_TRUE(walked.contains(key)) << key.toStdString();
        EXPECT_TRUE(walked.at(key).startsWith(Values(fresh) + u'|'))
            << walked.at(key).toStdString() << " " << Values(fresh).toStdString();
        fresh->Cancel();
    }
    EXPECT_EQ(records, int(walked.size()));
    EXPECT_TRUE(walked.at("3").endsWith(u"|256:правка/42")) << walked.at("3").toStdString();
    EXPECT_TRUE(walked.at("7").endsWith(u"|256:новая/")) << walked.at("7").toStdString();
}

TEST_F(AdoBrowsedValuesTest, AFilterHandlerReadsTheRecordItIsAskedAbout)
{
    TADODataSet* kinds = Kinds();
    // Walked to the end first, so that every buffer of the window has shown a record.
    kinds->Last();
    QStringList asked;
    kinds->SetOnFilterRecord([&](TDataSet* d, bool& Accept) {
        asked << d->FieldByName("PText")->GetAsString();
        Accept = VarToStr(d->FieldByName("PFlag")->GetValue()) == VarToStr(Variant(true));
    });
    kinds->SetFiltered(true);
    EXPECT_EQ(asked, (QStringList{"Сатурн", "Альфа", "", "12", "Сатурн", "f"}));
    EXPECT_EQ(Column(kinds, QStringLiteral("PInt")), (QStringList{"1", "-5"}));
    EXPECT_EQ(kinds->FieldByName("LABEL")->GetAsString(), QStringLiteral("Сатурн/1"));
}

} // namespace
