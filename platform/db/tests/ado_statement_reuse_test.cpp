// A dataset runs its statement again on every move of its master and every requery, and takes
// it from the connection's cache when it opens: what the rows look like after many runs, with
// two datasets on one text, after a change of the schema, and what the connection keeps.
#include "ado_fixture.h"

#include <QFile>
#include <cstring>
#include <tuple>
#include <utility>

namespace {

// The condition a places' dataset adds to its statement to follow the run.
constexpr const char* PlacesCondition = "[PSecIndex] = ?";

class AdoStatementReuseTest : public AdoTest {
protected:
    // Runs 4 to 12 beside the fixture's three, each with (run % 4) places; 5 and 9 have none.
    void AddRuns()
    {
        for (int run = 4; run <= 12; ++run) {
            Connection->Execute(QStringLiteral("INSERT INTO TMeasure (PDate, PPointerTip, "
                                               "PPointerTest) VALUES (%1, 1, 1)")
                                    .arg(37680 + run));
            for (int place = 1; place <= run % 4; ++place)
                Connection->Execute(
                    QStringLiteral("INSERT INTO TPositionCH (PSecIndex, "
                                   "PPositionCh, PNumber) VALUES (%1, %2, 'N%1.%2')")
                        .arg(run)
                        .arg(place));
        }
    }

    // The runs with AddRuns' and their places following them, both open.
    std::pair<TADODataSet*, TADODataSet*> OpenRunsAndPlaces()
    {
        AddRuns();
        TADODataSet* runs = DataSet(QStringLiteral("select * from TMeasure"));
        TADODataSet* places = PlacesOf(runs);
        runs->Open();
        places->Open();
        return {runs, places};
    }

    // The places of the run the master stands on, as a query of their own finds them.
    QStringList FreshPlaces(TDataSet* Runs)
    {
        return Rows(QStringLiteral("SELECT PIndex, PNumber FROM TPositionCH WHERE PSecIndex = %1 "
                                   "ORDER BY PIndex")
                        .arg(Runs->FieldByName(QStringLiteral("PIndex"))->GetAsInteger()));
    }

    static QStringList Places(TDataSet* Places)
    {
        QStringList rows;
        for (Places->First(); !Places->GetEof(); Places->Next())
            rows << Places->FieldByName(QStringLiteral("PIndex"))->GetAsString() + u'|' +
                        Places->FieldByName(QStringLiteral("PNumber"))->GetAsString();
        return rows;
    }

    // The statements prepared on the connection (open, kept or lent) whose text contains Part,
    // with the number of times each has run.
    std::vector<int> RunsOfStatements(const char* Part)
    {
        std::vector<int> runs;
        sqlite3* db = Connection->Handle();
        for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
            if (std::strstr(sqlite3_sql(s), Part))
                runs.push_back(sqlite3_stmt_status(s, SQLITE_STMTSTATUS_RUN, 0));
        return runs;
    }
};

// The master is walked forwards, backwards and by jumps; at each stop the detail holds what a
// fresh query finds, and the detail's one statement has run at each move.
TEST_F(AdoStatementReuseTest, ADetailFollowingItsMasterShowsTheRowsOfAFreshQueryAtEveryMove)
{
    TADODataSet* runs = nullptr;
    TADODataSet* places = nullptr;
    std::tie(runs, places) = OpenRunsAndPlaces();
    int moves = 0;
    const auto check = [&] {
        ++moves;
        SCOPED_TRACE(runs->FieldByName(QStringLiteral("PIndex"))->GetAsInteger());
        EXPECT_EQ(Places(places), FreshPlaces(runs));
    };
    for (runs->First(); !runs->GetEof(); runs->Next())
        check();
    for (runs->Last(); !runs->GetBof(); runs->Prior())
        check();
    for (const int recNo : {7, 2, 12, 5, 9, 1, 6}) {
        runs->SetRecNo(recNo);
        check();
    }
    // A run appended and posted has no places, then gets one through the detail.
    runs->Append();
    EXPECT_TRUE(places->IsEmpty());
    runs->FieldByName(QStringLiteral("PPointerTip"))->SetAsInteger(1);
    runs->Post();
    places->Append();
    places->FieldByName(QStringLiteral("PNumber"))->SetAsString(QStringLiteral("Новый"));
    places->Post();
    places->Requery();
    check();

    const std::vector<int> statements = RunsOfStatements(PlacesCondition);
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_GE(statements[0], moves);

    // Linked by another column, the detail runs another statement.
    places->SetIndexFieldNames(QStringLiteral("PPositionCh"));
    for (runs->First(); !runs->GetEof(); runs->Next()) {
        SCOPED_TRACE(runs->GetRecNo());
        EXPECT_EQ(Places(places),
                  Rows(QStringLiteral("SELECT PIndex, PNumber FROM TPositionCH WHERE "
                                      "PPositionCh = %1 ORDER BY PIndex")
                           .arg(runs->FieldByName(QStringLiteral("PIndex"))->GetAsInteger())));
    }
}

// Two datasets open on one text at once each have a statement of their own; closed, the
// connection keeps one of them for the next opening.
TEST_F(AdoStatementReuseTest, TheSameTextOpenTwiceGivesIndependentCursors)
{
    AddRuns();
    TADODataSet* runsA = DataSet(QStringLiteral("select * from TMeasure"));
    TADODataSet* runsB = DataSet(QStringLiteral("select * from TMeasure order by PIndex desc"));
    TADODataSet* placesA = PlacesOf(runsA);
    TADODataSet* placesB = PlacesOf(runsB);
    runsA->Open();
    runsB->Open();
    placesA->Open();
    placesB->Open();
    EXPECT_EQ(RunsOfStatements(PlacesCondition).size(), 2u);
    for (int step = 0; step < 12; ++step) {
        SCOPED_TRACE(step);
        // Each places' cursor is walked partway while the other's master moves.
        placesA->First();
        placesA->Next();
        runsB->Next();
        EXPECT_EQ(Places(placesA), FreshPlaces(runsA));
        EXPECT_EQ(Places(placesB), FreshPlaces(runsB));
        runsA->Next();
    }
    placesA->Close();
    runsB->First();
    EXPECT_EQ(Places(placesB), FreshPlaces(runsB));
    placesB->Close();
    EXPECT_EQ(RunsOfStatements(PlacesCondition).size(), 1u);
    placesA->Open();
    EXPECT_EQ(Places(placesA), FreshPlaces(runsA));
}

// A statement kept over a change of the schema is prepared again by its first run: a reopened
// dataset shows a column added since, and a detail still finds its rows after the index it
// used is replaced by another.
TEST_F(AdoStatementReuseTest, AReusedStatementSeesTheSchemaAsItIsNow)
{
    TADODataSet* runs = nullptr;
    TADODataSet* places = nullptr;
    std::tie(runs, places) = OpenRunsAndPlaces();
    places->Close();
    Connection->Execute(
        QStringLiteral("ALTER TABLE TPositionCH ADD COLUMN PNote VARCHAR(10) DEFAULT 'прим'"));
    places->Open();
    TField* note = places->FindField(QStringLiteral("PNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetAsString(), QStringLiteral("прим"));
    EXPECT_EQ(places->GetFieldCount(), 5);

    Connection->Execute(QStringLiteral("CREATE INDEX TPositionCH_Run ON TPositionCH "
                                       "(PSecIndex, PPositionCh)"));
    Connection->Execute(QStringLiteral("DROP INDEX TPositionCH_PSecIndex"));
    for (runs->First(); !runs->GetEof(); runs->Next()) {
        SCOPED_TRACE(runs->GetRecNo());
        EXPECT_EQ(Places(places), FreshPlaces(runs));
    }
}

// A statement given back in the middle of its rows and with a value bound comes out of the
// cache at its start with no value bound.
TEST_F(AdoStatementReuseTest, TheCacheGivesBackAResetStatementWithoutBindings)
{
    const QString sql = QStringLiteral("SELECT PIndex, ?1 FROM TTip ORDER BY PIndex");
    std::unique_ptr<SqliteStatement> statement = Connection->TakeStatement(sql);
    statement->Bind(1, Variant(5));
    ASSERT_TRUE(statement->Step());
    ASSERT_TRUE(statement->Step());
    EXPECT_EQ(statement->ColumnInt64(0), 2);
    SqliteStatement* const kept = statement.get();
    Connection->KeepStatement(sql, std::move(statement));

    statement = Connection->TakeStatement(sql);
    EXPECT_EQ(statement.get(), kept);
    ASSERT_TRUE(statement->Step());
    EXPECT_EQ(statement->ColumnInt64(0), 1);
    EXPECT_EQ(statement->ColumnStorage(1), SQLITE_NULL);
    // Taken out, it is not lent twice.
    EXPECT_NE(Connection->TakeStatement(sql).get(), kept);
}

// Closing the connection, with its datasets open or closed before, finalizes every statement
// it kept: only then does SQLite close the file and remove its write-ahead log.
TEST_F(AdoStatementReuseTest, ClosingTheConnectionFinalizesTheStatementsItKept)
{
    for (const bool closeDataSetsFirst : {true, false}) {
        SCOPED_TRACE(closeDataSetsFirst);
        TADODataSet* runs = DataSet(QStringLiteral("select * from TMeasure"));
        TADODataSet* places = PlacesOf(runs);
        runs->Open();
        places->Open();
        runs->Next();
        EXPECT_TRUE(QFile::exists(FPath + QStringLiteral("-wal")));
        if (closeDataSetsFirst) {
            places->Close();
            runs->Close();
        }
        Connection->Close();
        EXPECT_FALSE(places->GetActive());
        EXPECT_FALSE(QFile::exists(FPath + QStringLiteral("-wal")));
    }
}

} // namespace
