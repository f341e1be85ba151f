// Objects, the pointer lists, the linked list, the growable array and the sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/base/growablearray.h"
#include "engine/base/list.h"
#include "engine/base/object.h"

namespace {

// An object that records, in a shared log, the order in which objects die.
class Tracked : public Object {
public:
    Tracked(int id, std::vector<int>* log) : id_(id), log_(log) {}
    ~Tracked() override {
        if (log_) log_->push_back(id_);
    }
    int id() const { return id_; }

private:
    int id_;
    std::vector<int>* log_;
};

TEST(EngineCoreObject, SerialsAndCountersFollowCreationAndDeletion) {
    const int64_t created = Object::CreatedCount();
    const int64_t live = Object::LiveCount();
    auto* a = new Object();
    auto* b = new qorObject();
    EXPECT_EQ(a->Serial(), created + 1);
    EXPECT_EQ(b->Serial(), created + 2);
    EXPECT_EQ(Object::LiveCount(), live + 2);
    delete a;
    EXPECT_EQ(Object::LiveCount(), live + 1);
    EXPECT_EQ(Object::CreatedCount(), created + 2);  // never goes down
    delete b;
    EXPECT_EQ(Object::LiveCount(), live);
    Object c;
    EXPECT_EQ(c.Serial(), created + 3);
}

TEST(EngineCoreListBase, GrowsByTenAndInsertsPastTheEnd) {
    RefList<Object> list;
    EXPECT_EQ(list.Capacity(), 10);
    Object items[11];
    for (int i = 0; i < 10; ++i) list.Add(&items[i]);
    EXPECT_EQ(list.Capacity(), 10);
    EXPECT_EQ(list.Add(&items[10]), 11);
    EXPECT_EQ(list.Capacity(), 20);

    RefList<Object> sparse;
    Object one;
    sparse.InsertAt(&one, 25);
    EXPECT_EQ(sparse.Count(), 26);
    EXPECT_EQ(sparse.Capacity(), 35);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(sparse.At(i), nullptr) << i;
    EXPECT_EQ(sparse.At(25), &one);

    // Inserting inside moves the rest up; a negative index counts as 0.
    Object two, three;
    sparse.InsertAt(&two, 25);
    EXPECT_EQ(sparse.At(25), &two);
    EXPECT_EQ(sparse.At(26), &one);
    sparse.InsertAt(&three, -4);
    EXPECT_EQ(sparse.At(0), &three);
    EXPECT_EQ(sparse.Count(), 28);
}

TEST(EngineCoreListBase, RemoveAndRemoveAtEdges) {
    RefList<Object> list;
    Object a, b, c;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    EXPECT_EQ(list.RemoveAt(-1), 3);
    EXPECT_EQ(list.RemoveAt(3), 3);
    EXPECT_EQ(list.Remove(nullptr), 0);  // no null slot: nothing removed
    EXPECT_EQ(list.Count(), 3);
    Object absent;
    EXPECT_EQ(list.Remove(&absent), 0);
    EXPECT_EQ(list.Remove(&b), 2);
    EXPECT_EQ(list.At(0), &a);
    EXPECT_EQ(list.At(1), &c);
    EXPECT_EQ(list.At(2), nullptr);  // the freed slot is cleared
    list.InsertAfter(&a, &b);
    EXPECT_EQ(list.IndexOf(&b), 1);
    list.InsertAfter(&absent, &b);  // nothing when the existing item is absent
    EXPECT_EQ(list.Count(), 3);
    list.AddFirst(&c);
    EXPECT_EQ(list.At(0), &c);

    RefList<Object> empty;
    EXPECT_EQ(empty.RemoveAt(0), 0);
    // A null argument removes the first null slot.
    RefList<Object> holes;
    holes.InsertAt(&a, 2);
    EXPECT_EQ(holes.Remove(nullptr), 2);
    EXPECT_EQ(holes.At(1), &a);
}

TEST(EngineCoreListBase, WalksForwardAndBackward) {
    RefList<Object> list;
    Object items[5];
    for (auto& o : items) list.Add(&o);

    std::vector<Object*> back;
    for (Object* o = list.Last(); o; o = list.Prev()) back.push_back(o);
    ASSERT_EQ(back.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(back[i], &items[4 - i]);

    EXPECT_EQ(list.First(), &items[0]);
    EXPECT_EQ(list.Prev(), nullptr);

    // First returns item 0 and Next goes on from item 1.
    std::vector<Object*> forward;
    forward.push_back(list.First());
    for (Object* o = list.Next(); o; o = list.Next()) forward.push_back(o);
    EXPECT_EQ(forward.size(), 5u);
    EXPECT_EQ(forward[4], &items[4]);

    RefList<Object> empty;
    EXPECT_EQ(empty.First(), nullptr);
    EXPECT_EQ(empty.Last(), nullptr);
    EXPECT_EQ(empty.Next(), nullptr);
    EXPECT_EQ(empty.Prev(), nullptr);
}

TEST(EngineCoreListBase, ForwardWalkRemovingEveryItemVisitsEachOnce) {
    // Both ways of removing: by index and through Remove (which walks on its own).
    for (bool byValue : {false, true}) {
        RefList<Object> list;
        Object items[7];
        for (auto& o : items) list.Add(&o);
        std::vector<Object*> seen;
        Object* o = list.First();
        // First leaves the forward cursor on item 1; the removal of item 0 moves it back.
        while (o) {
            seen.push_back(o);
            if (byValue)
                list.Remove(o);
            else
                list.RemoveAt(list.IndexOf(o));
            o = list.Next();
        }
        EXPECT_EQ(list.Count(), 0) << byValue;
        ASSERT_EQ(seen.size(), 7u) << byValue;
        for (int i = 0; i < 7; ++i) EXPECT_EQ(seen[i], &items[i]);
    }
}

TEST(EngineCoreListBase, OwningListsDeleteTheLastFirstAndReferenceListsNever) {
    std::vector<int> log;
    {
        List<Object> owning;
        for (int i = 0; i < 4; ++i) owning.Add(new Tracked(i, &log));
        Tracked* taken = new Tracked(9, &log);
        owning.Add(taken);
        owning.Remove(taken);  // taking one off never deletes it
        EXPECT_TRUE(log.empty());
        delete taken;
        log.clear();
    }
    EXPECT_EQ(log, (std::vector<int>{3, 2, 1, 0}));

    log.clear();
    std::vector<Tracked*> kept;
    {
        RefList<Object> refs;
        qorList linked;
        for (int i = 0; i < 3; ++i) {
            kept.push_back(new Tracked(i, &log));
            refs.Add(kept.back());
            linked.AddToEnd(kept.back());
        }
        refs.DeleteAll();  // a reference list's DeleteAll deletes nothing either
        EXPECT_EQ(refs.Count(), 0);
        refs.Add(kept[0]);
    }
    EXPECT_TRUE(log.empty());
    for (Tracked* t : kept) delete t;

    log.clear();
    List<Object> emptied;
    emptied.Add(new Tracked(1, &log));
    emptied.Add(new Tracked(2, &log));
    emptied.DeleteAll();
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
    EXPECT_EQ(emptied.Count(), 0);
}

TEST(EngineCoreQorList, LinksWithoutDeletingObjects) {
    qorList list;
    Object a, b, c, d;
    list.AddToEnd(&b);
    list.AddToFront(&a);
    list.AddToEnd(&c);
    list.AddAfter(&a, &d);  // a d b c
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.At(0), &a);
    EXPECT_EQ(list.At(1), &d);
    EXPECT_EQ(list.At(3), &c);
    EXPECT_EQ(list.LastNode()->object, &c);
    EXPECT_EQ(list.LastNode()->prev->object, &b);
    Object absent;
    list.AddAfter(&absent, &d);
    EXPECT_EQ(list.Count(), 4);

    EXPECT_EQ(list.Delete(&d), &d);
    EXPECT_EQ(list.Delete(&absent), nullptr);
    EXPECT_FALSE(list.Contains(&d));
    EXPECT_TRUE(list.Contains(&b));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.At(5), nullptr);

    list.SetAt(5, &d);  // a b c - - d
    EXPECT_EQ(list.Count(), 6);
    EXPECT_EQ(list.At(3), nullptr);
    EXPECT_EQ(list.At(4), nullptr);
    EXPECT_EQ(list.At(5), &d);
    list.SetAt(1, &absent);
    EXPECT_EQ(list.At(1), &absent);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.FirstNode(), nullptr);
    EXPECT_EQ(list.LastNode(), nullptr);
    // The objects on the stack are still whole (ASan would report a double delete).
    EXPECT_NE(a.Serial(), 0);
}

TEST(EngineCoreGrowableArray, GrowsInStepsFreesWhenEmptyAndSorts) {
    GrowableArray<int32_t> players;  // grow step 5
    EXPECT_EQ(players.Capacity(), 0);
    for (int32_t v : {7, 3, 5, 11, 2}) EXPECT_TRUE(players.Add(v));
    EXPECT_EQ(players.Capacity(), 5);
    players.Add(9);
    EXPECT_EQ(players.Capacity(), 10);
    EXPECT_EQ(players.Count(), 6);

    players.Sort([](const void* a, const void* b) {
        const int32_t x = *static_cast<const int32_t*>(a), y = *static_cast<const int32_t*>(b);
        return (x > y) - (x < y);
    });
    EXPECT_EQ(std::vector<int32_t>(players.Items(), players.Items() + players.Count()),
              (std::vector<int32_t>{2, 3, 5, 7, 9, 11}));
    EXPECT_EQ(players.IndexOf(7), 3);
    EXPECT_TRUE(players.Remove(2));
    EXPECT_FALSE(players.Remove(2));
    EXPECT_EQ(players.At(0), 3);
    EXPECT_EQ(players.At(99, -1), -1);
    EXPECT_TRUE(players.InsertAt(0, 1));
    EXPECT_FALSE(players.InsertAt(99, 1));

    GrowableArray<int32_t> copy(players);
    EXPECT_EQ(copy.Count(), players.Count());
    EXPECT_EQ(copy[0], 1);
    EXPECT_NE(copy.Items(), players.Items());

    while (players.Count() > 0) players.RemoveAt(0);
    EXPECT_EQ(players.Capacity(), 0);  // freed below a size of 1
    EXPECT_EQ(players.Items(), nullptr);
    EXPECT_TRUE(players.SetSize(3));
    EXPECT_EQ(players.At(2, -1), 0);  // new elements are zeroed
    EXPECT_EQ(players.Capacity(), 5);
    players.SetSize(0);
    EXPECT_EQ(players.Count(), 0);
    EXPECT_EQ(players.Capacity(), 0);
}

int CompareInts(const void* a, const void* b) {
    const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return (x > y) - (x < y);
}

// Sorts that meet: two threads sort one list, again and again. The comparison notes how
// many sorts are inside it at once; with the program-wide lock that is never more than
// one, and the list stays whole.
std::atomic<int> g_sortsInside{0};
std::atomic<int> g_mostInside{0};

int CountingCompare(const void* a, const void* b) {
    const int inside = ++g_sortsInside;
    int most = g_mostInside.load();
    while (inside > most && !g_mostInside.compare_exchange_weak(most, inside)) {
    }
    std::this_thread::yield();  // widen the window another sort could enter through
    const int r = CompareInts(a, b);
    --g_sortsInside;
    return r;
}

TEST(EngineCoreLockedSort, TwoThreadsSortingOneListTakeTurns) {
    std::vector<int> list(600);
    std::vector<int> expected;
    for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<int>((i * 7919) % 601);
    expected = list;
    std::sort(expected.begin(), expected.end());
    g_mostInside = 0;
    std::atomic<bool> go{false};
    auto sorter = [&] {
        while (!go) std::this_thread::yield();
        for (int round = 0; round < 20; ++round)
            LockedSort(list.data(), list.size(), sizeof(int), CountingCompare);
    };
    std::thread a(sorter), b(sorter);
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(g_mostInside.load(), 1) << "two sorts ran at once";
    EXPECT_EQ(list, expected);
    LockedSort(nullptr, 0, sizeof(int), CompareInts);  // nothing to sort is fine
}

}  // namespace
