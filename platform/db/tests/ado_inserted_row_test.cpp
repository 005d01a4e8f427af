// A row posted by an insert, with every column read back ("Update Resync" adResyncAll): it holds
// what the file holds, whether the dataset knew it from what it wrote or had to read it.
#include "ado_fixture.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

// The same value to the bit: its kind, and for a float the sign of a zero.
bool IdenticalValues(const Variant& A, const Variant& B)
{
    if (A.VarType() != B.VarType())
        return false;
    if (A.VarType() == varDouble || A.VarType() == varDate)
        return std::bit_cast<quint64>(A.AsDouble()) == std::bit_cast<quint64>(B.AsDouble());
    return VarIsClear(A) || A == B;
}

class AdoInsertedRowTest : public AdoTest {
protected:
    void SetUp() override
    {
        AdoTest::SetUp();
        // Columns of every kind the dataset writes, and columns the table fills itself.
        Connection->Execute(QStringLiteral(
            "CREATE TABLE TWritten (PIndex INTEGER PRIMARY KEY AUTOINCREMENT, PName VARCHAR(5), "
            "PNote MEMO, PCount INTEGER, PLevel FLOAT, PWhen DATETIME, PFlag BOOLEAN, PKind WORD, "
            "PRaw, PDefaulted INTEGER DEFAULT 7, PStamp DATETIME DEFAULT 37681.5, "
            "PTwice INTEGER AS (PCount * 2))"));
    }

    TADODataSet* OpenWritten()
    {
        TADODataSet* rows = DataSet(QStringLiteral("select * from TWritten"));
        rows->Open();
        rows->GetRecordset()->SetProperty(QStringLiteral("Update Resync"), adResyncAll);
        return rows;
    }

    // Appends a row with the given field values and posts it.
    static void AppendRow(TDataSet* Rows,
                          const std::vector<std::pair<const char*, Variant>>& Values)
    {
        Rows->Append();
        for (const auto& [name, value] : Values)
            Rows->FieldByName(QString::fromLatin1(name))->SetValue(value);
        Rows->Post();
    }

    // Every field of the current row against the row with its key as a new dataset reads it.
    void ExpectRowAsTheFileHoldsIt(TDataSet* Rows)
    {
        const Variant key = Rows->FieldByName(QStringLiteral("PIndex"))->GetValue();
        ASSERT_FALSE(VarIsClear(key));
        TADODataSet* fresh = DataSet(
            QStringLiteral("select * from TWritten where PIndex = %1").arg(key.AsInteger()));
        fresh->Open();
        ASSERT_EQ(fresh->GetRecordCount(), 1);
        for (int i = 0; i < fresh->GetFields()->Count(); ++i) {
            TField* stored = fresh->GetFields()->Fields(i);
            const Variant posted = Rows->FieldByName(stored->GetFieldName())->GetValue();
            EXPECT_TRUE(IdenticalValues(posted, stored->GetValue()))
                << stored->GetFieldName().toStdString() << ": posted "
                << VarToStr(posted).toStdString() << " (kind " << posted.VarType()
                << "), the file holds " << VarToStr(stored->GetValue()).toStdString() << " (kind "
                << stored->GetValue().VarType() << ")";
        }
        fresh->Close();
    }
};

// Each case writes one column (none for the first); the columns left out keep Null or take what
// the table fills in.
TEST_F(AdoInsertedRowTest, APostedRowHoldsItsKeyDefaultsAndEachValueAsTheFileKeepsIt)
{
    struct Case {
        const char* Field;
        Variant Value;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {nullptr, Variant()},
        {"PName", QStringLiteral("Длинный текст")}, // cut to the declared length
        {"PName", QString(QChar(0xD800)) + u'a'},   // not valid UTF-16: the file keeps U+FFFD
        {"PNote", QStringLiteral("1.50")},          // a number-like text in a column of numbers
        {"PNote", QStringLiteral("текст")},
        {"PCount", 42},
        {"PCount", -5},
        {"PLevel", -0.0}, // kept as the integer 0
        {"PLevel", 2.0},
        {"PLevel", 0.1},
        {"PLevel", nan}, // kept as Null
        {"PWhen", Variant::FromDateTime(46000.25)},
        {"PWhen", Variant::FromDateTime(46000)},
        {"PFlag", true},
        {"PFlag", false},
        {"PKind", 3},
        {"PRaw", QStringLiteral("12")},
        {"PDefaulted", 8},
    };
    TADODataSet* rows = OpenWritten();
    int previousKey = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Field ? c.Field : "nothing") + " = " +
                     VarToStr(c.Value).toStdString());
        if (c.Field)
            AppendRow(rows, {{c.Field, c.Value}});
        else
            AppendRow(rows, {});
        const int key = rows->FieldByName(QStringLiteral("PIndex"))->GetAsInteger();
        EXPECT_GT(key, previousKey);
        previousKey = key;
        ExpectRowAsTheFileHoldsIt(rows);
    }
    rows->First();
    EXPECT_EQ(rows->FieldByName(QStringLiteral("PDefaulted"))->GetAsInteger(), 7);
    EXPECT_EQ(rows->FieldByName(QStringLiteral("PStamp"))->GetAsFloat(), 37681.5);
}

// A trigger that changes the row an insert wrote shows in the dataset, however it came after the
// dataset's first post: on this connection (before an insert through a statement already used,
// or through a new one), as a temporary trigger, or made by another program.
TEST_F(AdoInsertedRowTest, ARowChangedByATriggerShowsTheChange)
{
    enum class Maker { ThisConnection, Temporary, OtherProgram };
    struct Case {
        const char* Name;
        Maker By;
        bool OtherColumns; // the insert after the trigger writes other columns than the first
    };
    const Case cases[] = {
        {"same columns", Maker::ThisConnection, false},
        {"other columns", Maker::ThisConnection, true},
        {"temporary", Maker::Temporary, false},
        {"other program", Maker::OtherProgram, false},
        {"other program, other columns", Maker::OtherProgram, true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TADODataSet* rows = OpenWritten();
        AppendRow(rows, {{"PCount", 1}});
        const QString trigger =
            QStringLiteral("CREATE %1 TRIGGER Raise%2 AFTER INSERT ON TWritten BEGIN UPDATE "
                           "TWritten SET PCount = NEW.PCount + 100 WHERE PIndex = NEW.PIndex; END")
                .arg(c.By == Maker::Temporary ? QStringLiteral("TEMP") : QString())
                .arg(round);
        const QString drop = QStringLiteral("DROP TRIGGER Raise%1").arg(round++);
        if (c.By == Maker::OtherProgram) {
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(FPath.toUtf8().constData(), &other), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(other, trigger.toUtf8().constData(), nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(other);
        } else {
            Connection->Execute(trigger);
        }
        if (c.OtherColumns)
            AppendRow(rows, {{"PCount", 2}, {"PFlag", true}});
        else
            AppendRow(rows, {{"PCount", 2}});
        EXPECT_EQ(rows->FieldByName(QStringLiteral("PCount"))->GetAsInteger(), 102);
        EXPECT_EQ(rows->FieldByName(QStringLiteral("PTwice"))->GetAsInteger(), 204);
        ExpectRowAsTheFileHoldsIt(rows);
        rows->Close();
        Connection->Execute(drop);
    }
}

// After an insert the dataset reads from the file only the columns the write does not tell:
// none when it wrote every column or left out only columns the table does not fill.
TEST_F(AdoInsertedRowTest, AnInsertReadsBackOnlyWhatItsWriteDoesNotTell)
{
    struct Case {
        const char* Command;
        std::vector<std::pair<const char*, Variant>> Values;
        int Reads; // statements that read the table during the post
    };
    const Case cases[] = {
        {"select * from TTip",
         {{"PTip", QStringLiteral("Новый")}, {"PUnom", 57.7}, {"PInstrument", 1}, {"PPhase", 3}},
         0},
        {"select * from TTip", {{"PTip", QStringLiteral("Новый")}}, 0},
        {"select PIndex, PName, PCount from TWritten", {{"PCount", 4}}, 0},
        {"select * from TWritten", {{"PCount", 4}}, 1},
        {"select PIndex, PNote from TWritten", {{"PNote", QStringLiteral("1.50")}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Command) + ", " + std::to_string(c.Values.size()) + " values");
        TADODataSet* rows = DataSet(QString::fromLatin1(c.Command));
        rows->Open();
        rows->GetRecordset()->SetProperty(QStringLiteral("Update Resync"), adResyncAll);
        // The first post also learns the table.
        AppendRow(rows, c.Values);
        int reads = 0;
        sqlite3_trace_v2(
            Connection->Handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* Context, void* Statement, void*) {
                const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(Statement));
                if (sql && QByteArray(sql).startsWith("SELECT"))
                    ++*static_cast<int*>(Context);
                return 0;
            },
            &reads);
        AppendRow(rows, c.Values);
        sqlite3_trace_v2(Connection->Handle(), 0, nullptr, nullptr);
        EXPECT_EQ(reads, c.Reads);
        rows->Close();
    }
}

} // namespace
