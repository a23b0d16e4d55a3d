/*
 * Checks how the text of four frequency boxes becomes whole numbers and goes through the settings:
 * text is read up to where its number ends, rounded, written, and read back as strings.
 */
#include <gtest/gtest.h>

#include <zemtra/ZemtraSettings.h>

#include "ShellFixture.h"
#include "presenters/ImportFrequencies.h"

namespace orvdesk {
namespace {

using namespace import_frequencies;

TEST(ImportFrequencies, LeadingNumberRoundsHalvesToEven) {
    // A half goes to the even neighbour, so 5.5 gives 6 but 4.5 gives 4 and .5 gives 0; blanks are
    // skipped and an unfinished exponent is dropped.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {{"", 0},        {"12abc", 12}, {"5.5", 6}, {"4.5", 4}, {"abc", 0},
                 {" 7 50", 750}, {"1e3", 1000}, {"2e", 2},  {"-3", -3}, {".5", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LeadingNumber(c.text, '.'), c.value) << '"' << c.text << '"';
}

// The decimal mark is the designer's: the other convention's mark ends the number, and no digit
// typed after a mark ever moves before it.
TEST(ImportFrequencies, LeadingNumberReadsTheDesignersDecimalMark) {
    // With a comma as the mark, "5,5" is 5.5 and rounds to 6, while "42.5" stops at 42.
    const struct {
        const char* text;
        char mark;
        std::int32_t value;
    } cases[] = {{"42,5", ',', 42}, {"5,5", ',', 6},   {"42.5", ',', 42},
                 {"42,5", '.', 42}, {"1.000", ',', 1}, {"1,000", '.', 1}};
    for (const auto& c : cases)
        EXPECT_EQ(LeadingNumber(c.text, c.mark), c.value) << '"' << c.text << "\" " << c.mark;
}

class ImportFrequenciesStore : public doubles::ShellFixture {};

TEST_F(ImportFrequenciesStore, FirstImportShowsTheDefaultsAndTheBoxesAreStoredAsRead) {
    EXPECT_EQ(Read(*settings), (std::array<std::string, 4>{"750", "54", "40", "5"}));
    Write(*settings, {"", "12abc", "5.5", "4.5"}, '.');
    EXPECT_EQ(Read(*settings), (std::array<std::string, 4>{"0", "12", "6", "4"}));
}

TEST_F(ImportFrequenciesStore, AnOverflowingBoxIsLoggedAndTheOthersAreStillWritten) {
    // 99999999999 does not fit in 32 bits, so the first box keeps the default 750.
    Write(*settings, {"99999999999", "60", "42", "6"}, '.');
    EXPECT_EQ(Read(*settings), (std::array<std::string, 4>{"750", "60", "42", "6"}));
}

}  // namespace
}  // namespace orvdesk
