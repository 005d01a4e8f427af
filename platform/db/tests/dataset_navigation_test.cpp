/*
 * Checks how the cursor of a dataset moves: single steps, jumps by a distance or to a bookmark,
 * the flags at both ends and the events around a move. The IDs in the people tables run from 1 in
 * row order, so the ID of the current record is also its number as long as nothing has been
 * deleted. After opening, Bof and Eof are set by a move that tries to pass an end, not by merely
 * reaching the first or last record. The last tests call StepCursor directly on a position of
 * their own, which counts from 0 and uses -1 and the record count for the places just outside.
 */
#include "testing/dataset_fixture.h"

namespace {

using NavigationTest = DataSetTest;

TEST_F(NavigationTest, EmptyDatasetIsBofAndEofWithNoRecords)
{
    TVectorDataSet* people = MakePeople(0);
    people->Open();
    EXPECT_TRUE(people->GetBof());
    EXPECT_TRUE(people->GetEof());
    EXPECT_TRUE(people->IsEmpty());
    EXPECT_EQ(people->GetRecordCount(), 0);
    EXPECT_EQ(people->GetRecNo(), 0);
    EXPECT_EQ(people->MoveBy(1), 0);
    // The fields exist even with no record to read from, and they answer null instead of failing.
    EXPECT_TRUE(people->FieldByName("NAME")->IsNull());
}

TEST_F(NavigationTest, WalkingForwardAndBackSetsBofAndEofAtTheEnds)
{
    TVectorDataSet* people = MakePeople(3);
    people->Open();
    EXPECT_TRUE(people->GetBof());
    EXPECT_FALSE(people->GetEof());
    QList<int> forward;
    // Reaching record 3 does not set Eof yet. The next step fails to move and sets it, so the loop
    // visits all three records and the cursor stays on the last.
    for (; !people->GetEof(); people->Next())
        forward.append(CurrentId(people));
    EXPECT_EQ(forward, (QList<int>{1, 2, 3}));
    EXPECT_EQ(CurrentId(people), 3);

    QList<int> backward;
    for (people->Last(); !people->GetBof(); people->Prior())
        backward.append(CurrentId(people));
    EXPECT_EQ(backward, (QList<int>{3, 2, 1}));
    EXPECT_EQ(CurrentId(people), 1);
}

TEST_F(NavigationTest, MoveByAnswersTheDistanceMovedAndStopsAtTheEnds)
{
    struct Case {
        int from;
        int distance;
        int moved;
        int landsOn;
        bool bof;
        bool eof;
    };
    // From 8 by 5 only records 9 and 10 are left, so the answer is 2 and Eof is set. From 5 by -3
    // there are records enough, the whole distance is answered and neither flag is set.
    const Case cases[] = {
        {1, 2, 2, 3, false, false},  {5, -3, -3, 2, false, false}, {8, 5, 2, 10, false, true},
        {3, -5, -2, 1, true, false}, {1, 50, 9, 10, false, true},  {10, -50, -9, 1, true, false},
        {2, 0, 0, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("from %1 by %2").arg(c.from).arg(c.distance).toStdString());
        TVectorDataSet* people = MakePeople(10);
        people->Open();
        people->SetRecNo(c.from);
        EXPECT_EQ(people->MoveBy(c.distance), c.moved);
        EXPECT_EQ(CurrentId(people), c.landsOn);
        EXPECT_EQ(people->GetRecNo(), c.landsOn);
        EXPECT_EQ(people->GetBof(), c.bof);
        EXPECT_EQ(people->GetEof(), c.eof);
        people->Free();
    }
}

TEST_F(NavigationTest, LongMovesOnASequencedDatasetJumpInsteadOfReadingEveryRecord)
{
    TVectorDataSet* people = MakePeople(20000);
    people->Open();
    // Starts the count again, so that the reads made by opening are not charged to the move.
    people->ResetGetRecordCalls();
    EXPECT_EQ(people->MoveBy(18000), 18000);
    EXPECT_EQ(CurrentId(people), 18001);
    // A move of 18000 records has to be done in fewer than ten reads, which stepping through them
    // could not meet.
    EXPECT_LT(people->GetRecordCalls(), 10);

    people->ResetGetRecordCalls();
    // Only 18000 records lie before number 18001, so the jump stops at the first one, answers
    // -18000 and sets Bof.
    EXPECT_EQ(people->MoveBy(-19000), -18000);
    EXPECT_TRUE(people->GetBof());
    EXPECT_EQ(CurrentId(people), 1);
    EXPECT_LT(people->GetRecordCalls(), 10);
}

TEST_F(NavigationTest, BookmarksReturnToTheirRecord)
{
    TVectorDataSet* people = MakePeople(20);
    people->Open();
    people->MoveBy(6);
    TBookmark seventh = people->GetBookmark();
    people->Last();
    people->GotoBookmark(seventh);
    EXPECT_EQ(CurrentId(people), 7);
    EXPECT_EQ(people->GetRecNo(), 7);

    // The comma operator moves to the last record first and then takes the bookmark there.
    TBookmark last = (people->Last(), people->GetBookmark());
    EXPECT_LT(people->CompareBookmarks(seventh, last), 0);
    EXPECT_GT(people->CompareBookmarks(last, seventh), 0);
    EXPECT_EQ(people->CompareBookmarks(seventh, seventh), 0);
    // An empty bookmark sorts before one that has a record, whichever side it is on.
    EXPECT_EQ(people->CompareBookmarks(TBookmark(), seventh), -1);
    EXPECT_EQ(people->CompareBookmarks(seventh, TBookmark()), 1);
}

TEST_F(NavigationTest, GoingToAMissingBookmarkKeepsTheActiveRecord)
{
    TVectorDataSet* people = MakePeople(10);
    auto* source = new TDataSource(&Owner);
    source->SetDataSet(people);
    TDataLink grid;
    grid.SetBufferCount(5);
    grid.SetDataSource(source);
    people->Open();
    people->Next();
    TBookmark second = people->GetBookmark();
    // The bookmark now refers to a record that is gone, and record 3 has become the current one.
    people->Delete();
    // The window reads ahead of the active record; the failed jump must not land there.
    EXPECT_EQ(CurrentId(people), 3);
    people->GotoBookmark(second);
    EXPECT_EQ(CurrentId(people), 3);
}

TEST_F(NavigationTest, EventsOfAMoveComeBeforeAndAfterIt)
{
    TVectorDataSet* people = MakePeople(3);
    QStringList log;
    // Both scroll handlers read the ID at the moment they are called, so the log shows that the
    // first still sees the old record and the second already the new one.
    people->SetBeforeScroll([&](TDataSet* d) {
        log << QStringLiteral("before %1").arg(d->FieldByName("ID")->GetAsInteger());
    });
    people->SetAfterScroll([&](TDataSet* d) {
        log << QStringLiteral("after %1").arg(d->FieldByName("ID")->GetAsInteger());
    });
    people->SetAfterOpen([&](TDataSet*) { log << QStringLiteral("open"); });
    people->Open();
    people->Next();
    people->Last();
    // The cursor is already on the last record. The move is announced with "before 3", but nothing
    // follows, because no other record became current.
    people->Next();
    EXPECT_EQ(log, (QStringList{"open", "after 1", "before 1", "after 2", "before 2", "after 3",
                                "before 3"}));
}

TEST_F(NavigationTest, ClosedDatasetRefusesNavigation)
{
    TVectorDataSet* people = MakePeople(3);
    EXPECT_EQ(DatabaseErrorOf([&] { people->First(); }),
              "Cannot perform this operation on a closed dataset");
    // Once the dataset has a name, its error messages start with it.
    people->SetName(QStringLiteral("People"));
    EXPECT_EQ(DatabaseErrorOf([&] { people->Next(); }),
              "People: Cannot perform this operation on a closed dataset");
}

// The cursor stepping every descendant's GetRecord shares, over five records of which the ones
// named in Refused are filtered out.
class TSteppingDataSet : public TVectorDataSet {
public:
    using TDataSet::StepCursor;
    using TVectorDataSet::TVectorDataSet;
};

TEST_F(NavigationTest, StepCursorMovesOverAcceptedRecordsAndStopsPastTheEnds)
{
    TSteppingDataSet dataSet(&Owner);
    // Refused records are stepped over: gmNext from 1 with 2 and 3 refused stops at 4, and with 4
    // refused too it ends at 5 with grEOF. In gmCurrent mode the position stays as it is, even
    // when the record is refused or out of range.
    const struct {
        TGetMode Mode;
        int From;
        QList<int> Refused;
        TGetResult Result;
        int To;
    } Cases[] = {
        {gmCurrent, 2, {}, grOK, 2},
        {gmCurrent, 0, {}, grOK, 0},
        {gmCurrent, 4, {}, grOK, 4},
        {gmCurrent, -1, {}, grError, -1},
        {gmCurrent, 5, {}, grError, 5},
        {gmCurrent, 2, {2}, grError, 2},
        {gmNext, -1, {}, grOK, 0},
        {gmNext, 3, {}, grOK, 4},
        {gmNext, 4, {}, grEOF, 5},
        {gmNext, 5, {}, grEOF, 5},
        {gmNext, 1, {2, 3}, grOK, 4},
        {gmNext, 1, {2, 3, 4}, grEOF, 5},
        {gmNext, -1, {0, 1}, grOK, 2},
        {gmPrior, 5, {}, grOK, 4},
        {gmPrior, 1, {}, grOK, 0},
        {gmPrior, 0, {}, grBOF, -1},
        {gmPrior, -1, {}, grBOF, -1},
        {gmPrior, 4, {1, 2, 3}, grOK, 0},
        {gmPrior, 4, {0, 1, 2, 3}, grBOF, -1},
        {gmPrior, 5, {4}, grOK, 3},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << "mode " << Case.Mode << " from " << Case.From);
        int current = Case.From;
        // Reads the position by reference, so it sees where StepCursor has just moved it. It must
        // be asked only about positions 0 to 4, so that a filter can fetch the record without
        // checking the range.
        const auto accept = [&] {
            EXPECT_GE(current, 0);
            EXPECT_LT(current, 5);
            return !Case.Refused.contains(current);
        };
        EXPECT_EQ(dataSet.StepCursor(current, 5, Case.Mode, false, accept), Case.Result);
        EXPECT_EQ(current, Case.To);
    }
}

TEST_F(NavigationTest, StepCursorReportsAMissingCurrentRecordOnlyWhenAsked)
{
    TSteppingDataSet dataSet(&Owner);
    int current = 3;
    // With three records, position 3 is one past the last, so there is no current record. The last
    // argument decides whether that is thrown or answered with grError.
    EXPECT_EQ(DatabaseErrorOf([&] { dataSet.StepCursor(current, 3, gmCurrent, true); }),
              "No data found");
    EXPECT_EQ(DatabaseErrorOf(
                  [&] { EXPECT_EQ(dataSet.StepCursor(current, 3, gmCurrent, false), grError); }),
              "");
    // Running off either end is no error.
    EXPECT_EQ(DatabaseErrorOf([&] {
                  // With no records at all, both ends lie next to each other: going forward puts
                  // the position at the count, 0, and going back from there puts it at -1.
                  EXPECT_EQ(dataSet.StepCursor(current, 0, gmNext, true), grEOF);
                  EXPECT_EQ(current, 0);
                  EXPECT_EQ(dataSet.StepCursor(current, 0, gmPrior, true), grBOF);
                  EXPECT_EQ(current, -1);
              }),
              "");
}

} // namespace
