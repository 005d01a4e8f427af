/*
 * Exercises the pointer list with addresses inside one static array, so an item can be recognised
 * by identity and also read back as a number. A recording subclass captures notifications, while
 * the other tests compare the whole contents after refused calls, moves, packing and sorting, or
 * follow the capacity. Each test builds its own list and none writes to the array, so they can run
 * in any order.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int Values[8] = {0, 1, 2, 3, 4, 5, 6, 7};
void* P(int I)
{
    return &Values[I];
}

struct TNotice {
    void* Ptr;
    TListNotification Action;
    bool operator==(const TNotice&) const = default;
};

// Check the notices while the object is alive: once ~TList runs, virtual calls no longer reach
// this override.
class TRecordingList : public TList {
public:
    std::vector<TNotice> Notices;

protected:
    void Notify(void* Ptr, TListNotification Action) override { Notices.push_back({Ptr, Action}); }
};

std::vector<void*> ItemsOf(const TList& List)
{
    std::vector<void*> Result;
    for (int I = 0; I < List.Count(); ++I)
        Result.push_back(List.Items(I));
    return Result;
}

} // namespace

TEST(List, NotifiesAddedDeletedAndExtractedButNeverForNil)
{
    TRecordingList List;
    List.Add(P(1));
    // The nil moves P(1) to index 1, so P(2) lands at index 2, where SetItems replaces it.
    List.Insert(0, nullptr);
    List.Add(P(2));
    List.SetItems(2, P(3)); // replaces 2 by 3
    List.Remove(P(1));
    EXPECT_EQ(List.Extract(P(3)), P(3));
    EXPECT_EQ(List.Extract(P(4)), nullptr);
    List.Add(P(5));
    // The list holds nil and P(5) here, so a single deletion is recorded.
    List.Clear();

    const std::vector<TNotice> Expected = {
        {P(1), lnAdded},   {P(2), lnAdded},     {P(2), lnDeleted}, {P(3), lnAdded},
        {P(1), lnDeleted}, {P(3), lnExtracted}, {P(5), lnAdded},   {P(5), lnDeleted},
    };
    EXPECT_EQ(List.Notices, Expected);
    EXPECT_EQ(List.Count(), 0);
}

TEST(List, BadIndexesRaiseAndChangeNothing)
{
    TList List;
    List.Add(P(0));
    List.Add(P(1));
    const struct {
        const char* Name;
        std::function<void()> Call;
        const char* Message;
    } Cases[] = {
        {"Items(-1)", [&] { List.Items(-1); }, "List index out of bounds (-1)"},
        {"Items(Count)", [&] { List.Items(2); }, "List index out of bounds (2)"},
        {"Insert past end", [&] { List.Insert(3, P(2)); }, "List index out of bounds (3)"},
        {"Delete", [&] { List.Delete(2); }, "List index out of bounds (2)"},
        {"Move to", [&] { List.Move(0, 5); }, "List index out of bounds (5)"},
        {"Exchange", [&] { List.Exchange(-1, 0); }, "List index out of bounds (-1)"},
        {"SetItems", [&] { List.SetItems(7, P(2)); }, "List index out of bounds (7)"},
        {"SetCount", [&] { List.SetCount(-1); }, "List count out of bounds (-1)"},
        {"SetCapacity", [&] { List.SetCapacity(1); }, "List capacity out of bounds (1)"},
        {"Last of empty", [] { TList().Last(); }, "List index out of bounds (-1)"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        try {
            Case.Call();
            ADD_FAILURE() << "no error";
        } catch (const EListError& E) {
            EXPECT_EQ(E.Message(), QString::fromLatin1(Case.Message));
        }
        // One list serves all cases, so this also runs after a call that failed to raise.
        EXPECT_EQ(ItemsOf(List), (std::vector<void*>{P(0), P(1)}));
    }
}

TEST(List, ReordersPacksAndSortsStably)
{
    TList List;
    for (int I : {3, 1, 4, 1, 5})
        List.Add(P(I));
    List.Add(nullptr);
    List.Insert(2, nullptr);
    // Before packing the list is 3, 1, nil, 4, 1, 5, nil.
    List.Pack();
    EXPECT_EQ(ItemsOf(List), (std::vector<void*>{P(3), P(1), P(4), P(1), P(5)}));

    List.Move(0, 4);
    List.Exchange(0, 1);
    EXPECT_EQ(ItemsOf(List), (std::vector<void*>{P(4), P(1), P(1), P(5), P(3)}));
    EXPECT_EQ(List.First(), P(4));
    EXPECT_EQ(List.Last(), P(3));
    EXPECT_EQ(List.IndexOf(P(1)), 1);

    // Odd before even, otherwise equal: the order within each group must stay.
    List.Sort([](void* A, void* B) {
        // Odd gives 0 and even 1, so 4 against 5 yields 1 and sorts after it, while 5 against 3
        // yields 0.
        return (*static_cast<int*>(A) % 2 == 0) - (*static_cast<int*>(B) % 2 == 0);
    });
    EXPECT_EQ(ItemsOf(List), (std::vector<void*>{P(1), P(1), P(5), P(3), P(4)}));
}

TEST(List, CapacityGrowsAheadOfCount)
{
    TList List;
    EXPECT_EQ(List.Capacity(), 0);
    List.Add(P(0));
    EXPECT_EQ(List.Capacity(), 4);
    for (int I = 0; I < 4; ++I)
        List.Add(P(I));
    EXPECT_EQ(List.Capacity(), 8);
    List.Expand();
    EXPECT_EQ(List.Capacity(), 8); // not full yet
    // Twelve exceeds the capacity of 8, so the storage has to grow, and the new slots read as nil.
    List.SetCount(12);
    EXPECT_EQ(List.Count(), 12);
    EXPECT_EQ(List.Items(11), nullptr);
    List.Clear();
    EXPECT_EQ(List.Capacity(), 0);
}

TEST(TypedList, ReadsItemsAsTheirType)
{
    TTypedList<int> List;
    List.Add(&Values[2]);
    List.Add(&Values[6]);
    EXPECT_EQ(*List.Items(1), 6);
    EXPECT_EQ(*List.First() + *List.Last(), 8);
}
