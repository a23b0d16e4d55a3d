/*
 * Checks that the bin is a last-in, first-out stack holding at most 25 strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/RecycleBin.h"

namespace orvdesk {
namespace {

TEST(RecycleBinTest, TwentySixPushesKeepTheNewestTwentyFiveNewestFirst) {
    RecycleBin bin;
    for (int i = 1; i <= 26; ++i)
        bin.Push("code" + std::to_string(i));
    EXPECT_EQ(bin.Count(), 25u);
    // Reading does not remove: code26 is still there for the first Pull.
    EXPECT_EQ(bin.PasteData(), "code26");
    // The 26th push dropped code1, so the pulls end at code2.
    for (int i = 26; i >= 2; --i)
        EXPECT_EQ(bin.Pull(), "code" + std::to_string(i));
    EXPECT_FALSE(bin.EnablePaste());
}

TEST(RecycleBinTest, EmptyBinAnswersEmptyTextAndStaysEmpty) {
    RecycleBin bin;
    EXPECT_EQ(bin.Pull(), "");
    EXPECT_EQ(bin.PasteData(), "");
    EXPECT_FALSE(bin.EnablePaste());
    bin.Clear();
    EXPECT_EQ(bin.Count(), 0u);
}

TEST(RecycleBinTest, DuplicatesAndEmptyCodesStandLikeAnyOther) {
    RecycleBin bin;
    bin.Push("*11");
    bin.Push("*11");
    bin.Push("");
    EXPECT_TRUE(bin.EnablePaste());
    // This empty text is a stored entry; EnablePaste or Count, not the text, tells it from an
    // empty bin.
    EXPECT_EQ(bin.Pull(), "");
    EXPECT_EQ(bin.Pull(), "*11");
    EXPECT_EQ(bin.Pull(), "*11");
    bin.Push("x");
    bin.Clear();
    EXPECT_FALSE(bin.EnablePaste());
}

}  // namespace
}  // namespace orvdesk
