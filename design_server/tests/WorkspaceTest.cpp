/*
 * Checks the Workspace and the process-wide Globals beside it: the single project, version texts,
 * branch keys, the decimal separator and the key map used during a load. Making a Workspace sets
 * the shared error log and separator anew, so it matters when a test makes one.
 */
#include <model/Globals.h>
#include <model/Version.h>

#include <brannoc/Brannoc.h>
#include <gtest/gtest.h>
#include <quorva/QuorvaManager.h>

#include <clocale>
#include <cstdlib>
#include <locale>

namespace brannoc {
namespace {

TEST(WorkspaceTest, HoldsExactlyOneProject) {
    Workspace workspace;
    EXPECT_EQ(workspace.Projects(1), workspace.ActiveProject());
    for (const std::int32_t index : {0, 2, -1}) {
        try {
            workspace.Projects(index);
            ADD_FAILURE() << "index " << index;
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.Number(), 9u) << index;
        }
    }
}

TEST(WorkspaceTest, ASecondWorkspaceHasItsOwnProjectAndSetsTheSharedState) {
    Workspace first;
    const auto firstLog = Globals::ErrorLog();
    // A mark that stands out from a usual separator, so the last check shows that the second
    // Workspace replaced it.
    Globals::SetDecimalSeparator("#");
    Workspace second;
    EXPECT_NE(first.ActiveProject(), second.ActiveProject());
    EXPECT_NE(Globals::ErrorLog(), firstLog);
    EXPECT_EQ(Globals::DecimalSeparator(), Globals::LocaleDecimalSeparator());
}

TEST(WorkspaceTest, VersionTexts) {
    Workspace workspace;
    EXPECT_EQ(workspace.Version(), "2.5.2.7");
    EXPECT_EQ(workspace.ActiveProject()->Version(), "2.5.2.7");
    // The revision is split by 100 into the last two parts: 1234 gives 12 and 34, and 5 gives 0
    // and 5.
    const struct {
        int revision;
        const char* text;
    } cases[] = {{5, "2.5.0.5"}, {100, "2.5.1.0"}, {1234, "2.5.12.34"}, {207, "2.5.2.7"}};
    for (const auto& tc : cases) {
        EXPECT_EQ(FormatVersion(2, 5, tc.revision), tc.text);
    }
}

TEST(WorkspaceTest, BranchKeysBothWays) {
    EXPECT_EQ(Globals::MakeBranchKey(0), "BR0000000000");
    EXPECT_EQ(Globals::MakeBranchKey(12), "BR0000000012");
    EXPECT_EQ(Globals::MakeBranchKey(2147483647), "BR2147483647");
    // The sign comes before the ten padded digits.
    EXPECT_EQ(Globals::MakeBranchKey(-5), "BR-0000000005");
    EXPECT_EQ(Globals::MakeBranchKey(-2147483647 - 1), "BR-2147483648");
    EXPECT_EQ(Globals::BranchKeyNumber("BR0000000012"), 12);
    EXPECT_EQ(Globals::BranchKeyNumber(Globals::MakeBranchKey(987654)), 987654);
    for (const char* bad : {"B", "", "BRx"}) {
        try {
            Globals::BranchKeyNumber(bad);
            ADD_FAILURE() << bad;
        } catch (const automation::Error& e) {
            // A text shorter than the prefix raises 5; one with the prefix but no number after it
            // raises 13.
            EXPECT_EQ(e.Number(), std::string(bad).size() < 2 ? 5u : 13u) << bad;
        }
    }
}

TEST(WorkspaceTest, DecimalSeparatorFollowsTheUserLocale) {
    try {
        std::locale probe("de_DE.UTF-8");
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no comma locale installed";
    }
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    // The locale is read while the Workspace is made, so the variable can be removed straight
    // afterwards.
    Workspace workspace;
    ::unsetenv("LC_ALL");
    EXPECT_EQ(Globals::DecimalSeparator(), ",");
    Workspace plain;
    EXPECT_EQ(Globals::DecimalSeparator(), Globals::LocaleDecimalSeparator());
}

TEST(WorkspaceTest, LoadKeyMapLivesOnlyWhileItsScopeDoes) {
    EXPECT_EQ(Globals::LoadKeyMap(), nullptr);
    // Leaving by an exception must clear the map just as a normal exit would.
    try {
        Globals::LoadKeyMapScope load;
        ASSERT_NE(Globals::LoadKeyMap(), nullptr);
        (*Globals::LoadKeyMap())["BR0000000001"] = "BR0000000007";
        throw std::runtime_error("load failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Globals::LoadKeyMap(), nullptr);
}

}  // namespace
}  // namespace brannoc
