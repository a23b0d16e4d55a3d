/*
 * Checks CodeForItem against a table that pairs symbol numbers with block names and expects an
 * empty string for a number that has no block.
 */
#include <gtest/gtest.h>

#include "controller/CodeForItem.h"

namespace welmar {
namespace {

TEST(CodeForItemTest, GivesTheBlockOfEachSymbolAndNoneForTheGaps) {
    // Different numbers may share a block, as 103 and 142 do. The user symbols run from 125 to
    // 134, and their neighbours 124 and 135 must give nothing.
    const std::pair<int, const char*> cases[] = {
        {101, "ORV_DSplit"},
        {103, "ORV_DDC1"},
        {142, "ORV_DDC1"},
        {105, "ORV_DSSpice"},
        {114, "ORV_TAmp"},
        {123, "ORV_DLE22"},
        {125, "ORV_UserSym0"},
        {134, "ORV_UserSym9"},
        {136, "ORV_FFusSplc"},
        {141, "ORV_PPBlock"},
        {150, "ORV_SFeed1"},
        {157, "ORV_SFeed1"},
        {160, "ORV_STrk1"},
        {177, "ORV_SFiber"},
        {124, ""},
        {135, ""},
        {143, ""},
        {158, ""},
        {183, ""},
        {100, ""},
        {188, ""},
        {0, ""},
    };
    for (const auto& [symbol, block] : cases)
        EXPECT_EQ(CadBridge::CodeForItem(symbol), block) << symbol;
}

}  // namespace
}  // namespace welmar
