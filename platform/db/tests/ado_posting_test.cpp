// A post writes its row and reads it back as one transaction of its own, with statements the
// connection prepares once: what other writers see, and what is left behind.
#include "ado_fixture.h"
#include "testing/scoped_format_settings.h"

namespace {

class AdoPostingTest : public AdoTest {
protected:
    // Another program's connection to the same file.
    struct OtherWriter {
        explicit OtherWriter(const QString& Path)
        {
            sqlite3_open(Path.toUtf8().constData(), &Db);
            sqlite3_busy_timeout(Db, 1000);
        }
        ~OtherWriter() { sqlite3_close(Db); }
        int Exec(const char* Sql) { return sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr); }
        // The first column of the first row; -1 without one.
        double Value(const char* Sql)
        {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(Db, Sql, -1, &statement, nullptr);
            double value = -1;
            if (sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_double(statement, 0);
            sqlite3_finalize(statement);
            return value;
        }
        sqlite3* Db = nullptr;
    };

    TADODataSet* OpenTypes()
    {
        TADODataSet* types = DataSet(QStringLiteral("select * from TTip"));
        types->Open();
        types->GetRecordset()->SetProperty(QStringLiteral("Update Resync"), adResyncAll);
        return types;
    }
    static void SetUnom(TDataSet* Types, double Value)
    {
        Types->Edit();
        Types->FieldByName(QStringLiteral("PUnom"))->SetAsFloat(Value);
        Types->Post();
    }
};

TEST_F(AdoPostingTest, EveryPostIsCommittedAndLeavesNoReadOfTheFileOpen)
{
    TADODataSet* types = OpenTypes();
    OtherWriter other(FPath);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SetUnom(types, 230 + round);
        EXPECT_EQ(other.Value("SELECT PUnom FROM TTip WHERE PIndex = 1"), 230 + round);
        types->Append();
        types->FieldByName(QStringLiteral("PTip"))->SetAsString(QStringLiteral("Новый"));
        types->Post();
        EXPECT_EQ(other.Value("SELECT count(*) FROM TTip WHERE PTip = 'Новый'"), round + 1);

        // The other program writes, and a requery sees it: no statement of the posts holds an
        // older view of the file.
        ASSERT_EQ(other.Exec("UPDATE TTip SET PUnom = 99 WHERE PIndex = 1"), SQLITE_OK);
        types->Requery();
        EXPECT_EQ(types->FieldByName(QStringLiteral("PUnom"))->GetAsFloat(), 99);
    }
}

TEST_F(AdoPostingTest, APostInsideATransactionGoesWithItsRollback)
{
    TADODataSet* types = OpenTypes();
    Connection->BeginTrans();
    SetUnom(types, 380);
    Connection->RollbackTrans();
    OtherWriter other(FPath);
    EXPECT_EQ(other.Value("SELECT PUnom FROM TTip WHERE PIndex = 1"), 220);
}

TEST_F(AdoPostingTest, ARefusedPostChangesNothingAndTheNextPostIsCommitted)
{
    TADODataSet* types = OpenTypes();
    Connection->Execute(QStringLiteral("CREATE TRIGGER Refuse BEFORE UPDATE ON TTip WHEN "
                                       "NEW.PUnom < 0 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    types->Edit();
    types->FieldByName(QStringLiteral("PUnom"))->SetAsFloat(-1);
    EXPECT_EQ(ErrorOf([&] { types->Post(); }), QStringLiteral("refused"));
    types->Cancel();
    EXPECT_EQ(types->FieldByName(QStringLiteral("PUnom"))->GetAsFloat(), 220);

    SetUnom(types, 240);
    OtherWriter other(FPath);
    EXPECT_EQ(other.Value("SELECT PUnom FROM TTip WHERE PIndex = 1"), 240);
    EXPECT_EQ(other.Exec("UPDATE TTip SET PUnom = 1 WHERE PIndex = 2"), SQLITE_OK)
        << "no write lock is left behind";
}

TEST_F(AdoPostingTest, PreparedStatementsGoWithTheConnectionAndComeBackAfterItReopens)
{
    TADODataSet* types = OpenTypes();
    SetUnom(types, 231);
    Connection->Close();
    types = OpenTypes();
    SetUnom(types, 232);
    EXPECT_EQ(Rows(QStringLiteral("SELECT PUnom FROM TTip WHERE PIndex = 1")),
              QStringList{QStringLiteral("232")});
}

// Closing gives the statements of the posts back to the connection and opening again takes
// them; a table made anew in between, its columns in another order and one more, is still
// written and read back by the columns' names.
TEST_F(AdoPostingTest, StatementsKeptOverAReopenFollowATableMadeAnew)
{
    TADODataSet* types = DataSet(QStringLiteral("select PIndex, PTip, PUnom from TTip"));
    const auto open = [&] {
        types->Open();
        types->GetRecordset()->SetProperty(QStringLiteral("Update Resync"), adResyncAll);
    };
    const auto append = [&](const QString& Tip) {
        types->Append();
        types->FieldByName(QStringLiteral("PTip"))->SetAsString(Tip);
        types->FieldByName(QStringLiteral("PUnom"))->SetAsFloat(240);
        types->Post();
    };
    open();
    SetUnom(types, 231);
    append(QStringLiteral("Первый"));
    types->Delete();
    types->Close();
    for (const char* sql :
         {"CREATE TABLE TNew (PUnom FLOAT, PExtra INTEGER DEFAULT 7, PTip VARCHAR(20), "
          "PIndex INTEGER PRIMARY KEY AUTOINCREMENT)",
          "INSERT INTO TNew (PIndex, PTip, PUnom) SELECT PIndex, PTip, PUnom FROM TTip",
          "DROP TABLE TTip", "ALTER TABLE TNew RENAME TO TTip"})
        SqliteStatement(Connection->Handle(), QString::fromUtf8(sql)).Execute();

    open();
    SetUnom(types, 232);
    EXPECT_EQ(types->FieldByName(QStringLiteral("PTip"))->GetAsString(), QStringLiteral("Сатурн"));
    EXPECT_EQ(types->FieldByName(QStringLiteral("PUnom"))->GetAsFloat(), 232);
    append(QStringLiteral("Второй"));
    EXPECT_EQ(types->FieldByName(QStringLiteral("PTip"))->GetAsString(), QStringLiteral("Второй"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PTip, PUnom, PExtra FROM TTip WHERE PIndex = 1 "
                                  "OR PTip = 'Второй' ORDER BY PIndex")),
              (QStringList{QStringLiteral("Сатурн|232|7"), QStringLiteral("Второй|240|7")}));
    types->Delete();
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM TTip WHERE PTip = 'Второй'")),
              QStringList{QStringLiteral("0")});
}

// The dataset keeps the statements of its posts; what the file does with a row after they were
// prepared (a trigger made later) still shows in the dataset after the next post.
TEST_F(AdoPostingTest, APostShowsWhatATriggerMadeAfterTheFirstPostWrote)
{
    TADODataSet* types = OpenTypes();
    SetUnom(types, 230);
    types->Append();
    types->FieldByName(QStringLiteral("PTip"))->SetAsString(QStringLiteral("Первый"));
    types->Post();
    Connection->Execute(
        QStringLiteral("CREATE TRIGGER Phases AFTER UPDATE OF PUnom ON TTip BEGIN "
                       "UPDATE TTip SET PPhase = NEW.PUnom / 10 WHERE PIndex = NEW.PIndex; END"));
    Connection->Execute(
        QStringLiteral("CREATE TRIGGER Kind AFTER INSERT ON TTip BEGIN "
                       "UPDATE TTip SET PInstrument = 2 WHERE PIndex = NEW.PIndex; END"));

    types->First();
    SetUnom(types, 240);
    EXPECT_EQ(types->FieldByName(QStringLiteral("PPhase"))->GetAsInteger(), 24);
    types->Append();
    types->FieldByName(QStringLiteral("PTip"))->SetAsString(QStringLiteral("Второй"));
    types->Post();
    EXPECT_EQ(types->FieldByName(QStringLiteral("PInstrument"))->GetAsInteger(), 2);
}

// Each set of changed columns has its statement: posts that change other columns in turn write
// exactly what was changed.
TEST_F(AdoPostingTest, PostsOfOtherColumnsInTurnWriteWhatEachChanged)
{
    struct Case {
        const char* Tip; // nullptr: left as it is
        double Unom;     // < 0: left as it is
        const char* Row; // PTip|PUnom in the file afterwards
    };
    const Case cases[] = {
        {nullptr, 221, "Сатурн|221"}, {"Юпитер", -1, "Юпитер|221"}, {"Марс", 222, "Марс|222"},
        {nullptr, 223, "Марс|223"},   {"Марс", 223, "Марс|223"},
    };
    TADODataSet* types = OpenTypes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Row);
        types->Edit();
        if (c.Tip)
            types->FieldByName(QStringLiteral("PTip"))->SetAsString(QString::fromUtf8(c.Tip));
        if (c.Unom >= 0)
            types->FieldByName(QStringLiteral("PUnom"))->SetAsFloat(c.Unom);
        types->Post();
        EXPECT_EQ(Rows(QStringLiteral("SELECT PTip, PUnom FROM TTip WHERE PIndex = 1")),
                  QStringList{QString::fromUtf8(c.Row)});
    }
}

// A row read back after a post shows its values as reading the rows did: a number in a text
// column keeps the file's form, whatever the decimal separator.
TEST_F(AdoPostingTest, ARowReadBackShowsItsValuesAsTheFetchDid)
{
    Connection->Execute(QStringLiteral("CREATE TABLE TNote (PIndex INTEGER PRIMARY KEY "
                                       "AUTOINCREMENT, PNote MEMO, PCount INTEGER)"));
    Connection->Execute(QStringLiteral("INSERT INTO TNote (PNote, PCount) VALUES ('1.5', 1)"));
    TFormatSettings comma;
    comma.DecimalSeparator = u',';
    ScopedFormatSettings settings(comma);
    TADODataSet* notes = DataSet(QStringLiteral("select * from TNote"));
    notes->Open();
    notes->GetRecordset()->SetProperty(QStringLiteral("Update Resync"), adResyncAll);
    const QString fetched = notes->FieldByName(QStringLiteral("PNote"))->GetAsString();
    EXPECT_EQ(fetched, QStringLiteral("1.5"));
    notes->Edit();
    notes->FieldByName(QStringLiteral("PCount"))->SetAsInteger(2);
    notes->Post();
    EXPECT_EQ(notes->FieldByName(QStringLiteral("PNote"))->GetAsString(), fetched);
}

} // namespace
