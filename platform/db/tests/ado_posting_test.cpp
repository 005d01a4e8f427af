// A post writes its row and reads it back as one transaction of its own, with statements the
// connection prepares once: what other writers see, and what is left behind.
#include "ado_fixture.h"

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

} // namespace
