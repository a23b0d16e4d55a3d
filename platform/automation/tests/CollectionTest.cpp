/*
 * Exercises the keyed collection with plain ints whose values tell the expected order. The tests
 * mix positional and keyed calls on purpose: a removal can leave a hole, iteration skips it, and
 * the next positional access closes it and renumbers the keys. Order is read back through
 * `contents`, errors through `errorNumberOf`.
 */
#include <automation/Collection.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace automation {
namespace {

// Reads through the iterators, which step over holes without closing them, so checking the order
// does not itself compact the collection.
std::vector<int> contents(const Collection<int>& c) {
    return {c.begin(), c.end()};
}

// Returns 0 when nothing was thrown, a number none of the platform errors uses. Other exception
// types pass through and fail the test.
template <typename F>
std::uint32_t errorNumberOf(F&& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.Number();
    }
    return 0;
}

TEST(CollectionTest, ItemsAreReachedByOneBasedPositionAndByKeyInAnyCase) {
    Collection<int> c;
    c.Add(10, "BR0000000001");
    // Has no key, yet takes position 2 and pushes "Tap" to 3.
    c.Add(20);
    c.Add(30, "Tap");
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Item(1), 10);
    EXPECT_EQ(c.Item(3), 30);
    EXPECT_EQ(c.Item("TAP"), 30);
    EXPECT_EQ(c.Item("br0000000001"), 10);
}

TEST(CollectionTest, BinaryKeysMatchOnlyTheExactSpelling) {
    Collection<int> c(KeyCompare::Binary);
    c.Add(1, "Tap");
    c.Add(2, "TAP");
    EXPECT_EQ(c.Item("TAP"), 2);
    EXPECT_FALSE(c.Exists("tap"));
}

TEST(CollectionTest, InsertsBeforeAndAfterByPositionAndByKey) {
    Collection<int> c;
    c.Add(1, "a");
    c.Add(4, "d");
    c.AddBefore(2, "b", 2);
    c.AddAfter(3, "c", "b");
    c.AddBefore(0, "", "a");
    // Position 5 is the last of five members here, so the insertion point equals the size and the
    // call takes the appending path.
    c.AddAfter(5, "", 5);
    EXPECT_EQ(contents(c), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(c.Item("d"), 4);
    EXPECT_EQ(c.Item("c"), 3);
}

TEST(CollectionTest, PlatformErrorsForBadKeysAndPositions) {
    Collection<int> c;
    c.Add(1, "a");
    const struct {
        const char* what;
        std::uint32_t expected;
        std::function<void()> call;
    } cases[] = {
        {"duplicate key", 457, [&] { c.Add(2, "A"); }},
        {"unknown key", 5, [&] { c.Item("b"); }},
        {"remove unknown key", 5, [&] { c.Remove("b"); }},
        {"position 0", 9, [&] { c.Item(0); }},
        {"position past the end", 9, [&] { c.Item(2); }},
        {"remove past the end", 9, [&] { c.Remove(2); }},
        {"insert before missing position", 9, [&] { c.AddBefore(2, "", 5); }},
        {"insert after unknown key", 5, [&] { c.AddAfter(2, "", "zz"); }},
    };
    // The rows share one collection, so a call that wrongly changed it would show in the contents
    // check after the loop.
    for (const auto& tc : cases) {
        EXPECT_EQ(errorNumberOf(tc.call), tc.expected) << tc.what;
    }
    EXPECT_EQ(contents(c), std::vector<int>{1}) << "a failed call changes nothing";
    try {
        c.Add(3, "a");
    } catch (const Error& e) {
        EXPECT_EQ(e.Description(),
                  "This key is already associated with an element of this collection");
    }
}

TEST(CollectionTest, RemovalKeepsOrderPositionsAndKeysConsistent) {
    Collection<int> c;
    for (int i = 1; i <= 6; ++i) {
        c.Add(i, std::to_string(i));
    }
    c.Remove("2");
    c.Remove(3);  // the member 4, third after the first removal
    // The last slot is dropped at once, while the hole left by 4 stays: the slots are now 1, 3,
    // hole, 5.
    c.Remove("6");
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(contents(c), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(c.Item(3), 5);
    // Finding "5" closes the hole first, moving it from slot 3 to slot 2, where 4 is then
    // inserted.
    c.AddBefore(4, "4", "5");
    EXPECT_EQ(contents(c), (std::vector<int>{1, 3, 4, 5}));
    EXPECT_EQ(c.Item("5"), 5);
    EXPECT_FALSE(c.Exists("2"));
    c.Add(2, "2");  // a removed key is free again
    EXPECT_EQ(c.Item(5), 2);
}

TEST(CollectionTest, IndexOfFollowsRemovalsAndInsertions) {
    Collection<int> c;
    for (int i = 1; i <= 4; ++i) {
        c.Add(i, "k" + std::to_string(i));
    }
    c.Remove("K1");
    // Closing the hole of k1 makes k2, k3, k4 positions 1 to 3; inserting at 2 then moves k3 and
    // k4 to 3 and 4.
    c.AddBefore(9, "k9", 2);
    EXPECT_EQ(c.IndexOf("k2"), 1);
    EXPECT_EQ(c.IndexOf("K9"), 2);
    EXPECT_EQ(c.IndexOf("k4"), 4);
    EXPECT_EQ(c.IndexOf("k1"), 0);
}

TEST(CollectionTest, RemovingWhileIteratingVisitsEveryRemainingMemberOnce) {
    Collection<int> c;
    for (int i = 1; i <= 5; ++i) {
        c.Add(i, std::to_string(i));
    }
    std::vector<int> seen;
    for (int value : c) {
        seen.push_back(value);
        if (value == 2) {
            // Removal by key does not compact, so the slot the running iterator stands on keeps
            // its number and the hole is skipped later.
            c.Remove("4");
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 5}));
}

}  // namespace
}  // namespace automation
