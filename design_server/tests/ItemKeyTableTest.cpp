#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <model/ItemKeyTable.h>

namespace brannoc::testing {
namespace {

std::string itemKey(unsigned number) {
    char key[16];
    std::snprintf(key, sizeof key, "IT%010u", number);
    return key;
}

// Removal shifts later entries of a probe run back, and numbers move from the hashed table to
// the directly indexed one as the keys fill in; every key left must still be found, every removed
// one gone, whatever the mix of made keys and other texts, their spacing and their order.
TEST(ItemKeyTableTest, KeysLeftAfterRemovalsAreAllFoundAndRemovedOnesAreNot) {
    struct Case {
        const char* name;
        unsigned count;
        unsigned removeEvery;
        unsigned spacing;  // between made numbers
        bool lastFirst;
    };
    const Case cases[] = {{"few", 10, 2, 7, false},
                          {"grown", 5000, 3, 7, false},
                          {"most removed", 3000, 1, 7, false},
                          {"counted", 5000, 3, 1, false},
                          {"counted, made last first", 5000, 4, 1, true},
                          {"a few apart, made last first", 5000, 5, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemKeyTable table;
        std::vector<std::string> keys;
        for (unsigned n = 1; n <= c.count; ++n) {
            const unsigned at = c.lastFirst ? c.count + 1 - n : n;
            // Made keys in runs with gaps, and a few texts of other shapes.
            keys.push_back(at % 97 == 0 ? "Key " + std::to_string(at)
                                        : itemKey(at * c.spacing + at / 13));
        }
        for (unsigned i = 0; i < keys.size(); ++i) {
            ASSERT_TRUE(table.Insert(keys[i], i));
        }
        for (unsigned i = 0; i < keys.size(); ++i) {
            ASSERT_FALSE(table.Insert(keys[i], 0)) << keys[i];
        }
        for (unsigned i = 0; i < keys.size(); i += c.removeEvery) {
            table.Erase(keys[i]);
        }
        for (unsigned i = 0; i < keys.size(); ++i) {
            const bool removed = i % c.removeEvery == 0;
            EXPECT_EQ(table.Find(keys[i]), removed ? ItemKeyTable::kNone : i) << keys[i];
        }
    }
}

TEST(ItemKeyTableTest, KeysMatchRegardlessOfCaseAndShape) {
    ItemKeyTable table;
    ASSERT_TRUE(table.Insert("IT0000000042", 1));
    ASSERT_TRUE(table.Insert("IT42", 2));          // not a made key: a text of its own
    ASSERT_TRUE(table.Insert("IT9999999999", 3));  // beyond 32 bits
    ASSERT_TRUE(table.Insert("Pole 7", 4));
    EXPECT_FALSE(table.Insert("it0000000042", 9));  // taken, in another case
    EXPECT_FALSE(table.Insert("pole 7", 9));
    EXPECT_EQ(table.Find("iT0000000042"), 1u);
    EXPECT_EQ(table.Find("it42"), 2u);
    EXPECT_EQ(table.Find("it9999999999"), 3u);
    EXPECT_EQ(table.Find("POLE 7"), 4u);
    EXPECT_EQ(table.Find("IT0000000043"), ItemKeyTable::kNone);
    EXPECT_EQ(table.Find(""), ItemKeyTable::kNone);
    table.Update("it0000000042", 5);
    EXPECT_EQ(table.Find("IT0000000042"), 5u);
}

}  // namespace
}  // namespace brannoc::testing
