/*
 * Checks the channel tables that FrequencyChart builds for a plan number. ShowSys(plan) has to
 * come first; it fills the caption, header and rows that the tests then read. Rows are either band
 * titles or channels, and channel() finds a channel by name. Plans 0 to 3 fill the colour column,
 * 4 to 8 leave it empty, and 9 packs two channels into a row.
 */
#include <gtest/gtest.h>

#include <automation/Error.h>

#include "engines/FrequencyChart.h"

namespace fennick {
namespace {

// Title rows are skipped because their text is no channel name. A missing channel throws, which
// fails a test or serves as its expected result. The reference points into the chart's rows, so
// take it again after each ShowSys.
const ChartRow& channel(const FrequencyChart& chart, const std::string& name) {
    for (const ChartRow& row : chart.Rows()) {
        if (!row.title && row.cells[0] == name) {
            return row;
        }
    }
    throw std::runtime_error("no channel " + name);
}

struct ChannelCase {
    int plan;
    const char* name;
    const char* band;
    const char* video;
    const char* sound;
    const char* colour;
};

TEST(FrequencyChart, ChannelRowsOfEveryPlan) {
    // In plan 0 the video carrier lies 1.25 above the lower edge, with sound 4.5 and colour 3.58
    // above video: 54 gives 55.25, 59.75 and 58.83. Plan 7 holds both orders: channel 2 has video
    // 1.25 below the upper edge (57 - 1.25 = 55.75) and sound 6.5 below that, while channel 5 has
    // sound above video.
    const ChannelCase cases[] = {
        {0, "2", " 54-60", "55.25", "59.75", "58.83"},
        {0, "T-7", " 5.75-11.75", "7.00", "11.50", "10.58"},
        {0, "158", " 996-1002", "997.25", "1001.75", "1000.83"},
        {0, "95 (A-5)", " 90-96", "91.25", "95.75", "94.83"},
        {0, "98 (A-2)", " 108-114", "109.25", "113.75", "112.83"},
        {0, "14 (A)", " 120-126", "121.25", "125.75", "124.83"},
        {0, "37 (AA)", " 300-306", "301.25", "305.75", "304.83"},
        {0, "63 (AAA)", " 456-462", "457.25", "461.75", "460.83"},
        {0, "79", " 552-558", "553.25", "557.75", "556.83"},
        {0, "100", " 648-654", "649.25", "653.75", "652.83"},
        {1, "1 (A-8)", " 72-78", "73.25", "77.75", "76.83"},
        {2, "2", " 52.75-58.75", "54.00", "58.50", "57.58"},
        {2, "158", " 994.75-1000.75", "996.00", "1000.50", "999.58"},
        {3, "69", " 800-806", "801.25", "805.75", "804.83"},
        {4, "S21", " 302-310", "303.25", "308.75", ""},
        {4, "69", " 854-862", "855.25", "860.75", ""},
        {4, "5", " 174-181", "175.25", "180.75", ""},
        {5, "A", " 52.5-59.5", "53.75", "59.25", ""},
        {5, "H2", " 223-230", "224.25", "229.75", ""},
        {6, "VIII", " 190-198", "191.25", "197.75", ""},
        {7, "2", " 49-57", "55.75", "49.25", ""},
        {7, "5", " 174.75-182.75", "176.00", "182.50", ""},
        {7, "69", " 854-862", "855.25", "861.75", ""},
        {8, "13", " 246-254", "247.43", "253.43", ""},
    };
    // One chart serves all cases, so ShowSys must replace the rows of the plan before.
    FrequencyChart chart;
    for (const ChannelCase& c : cases) {
        chart.ShowSys(c.plan);
        const ChartRow& row = channel(chart, c.name);
        EXPECT_EQ(row.cells[1], c.band) << c.plan << " " << c.name;
        EXPECT_EQ(row.cells[2], c.video) << c.plan << " " << c.name;
        EXPECT_EQ(row.cells[3], c.sound) << c.plan << " " << c.name;
        EXPECT_EQ(row.cells[4], c.colour) << c.plan << " " << c.name;
    }
}

TEST(FrequencyChart, StandardPlanHas165ChannelsAnd7Titles) {
    FrequencyChart chart;
    chart.ShowSys(0);
    EXPECT_EQ(chart.Caption(), "CATV Frequency Chart - Standard (USA)");
    EXPECT_EQ(chart.Header()[4], "COLOR");
    ASSERT_EQ(chart.Rows().size(), 172u);
    int titles = 0;
    for (const ChartRow& row : chart.Rows()) {
        if (row.title) {
            ++titles;
            EXPECT_EQ(row.background, ChartRow::TitleBackground);
            EXPECT_EQ(row.foreground, ChartRow::TitleText);
            EXPECT_TRUE(row.bold[2]);
        }
        EXPECT_TRUE(row.bold[0]);
    }
    EXPECT_EQ(titles, 7);
    EXPECT_EQ(chart.Rows()[0].cells[2], "SUB BAND");
    const ChartRow& two = channel(chart, "2");
    EXPECT_FLOAT_EQ(*two.lower, 54);
    EXPECT_FLOAT_EQ(*two.upper, 60);
    // The numbers run beside the cells: index 4 is the colour carrier as a number, where cells[4]
    // holds its text.
    EXPECT_DOUBLE_EQ(*two.numbers[4], 58.83);
}

TEST(FrequencyChart, HrcLiesBelowIrcByOneAndAQuarter) {
    FrequencyChart irc;
    irc.ShowSys(1);
    FrequencyChart hrc;
    hrc.ShowSys(2);
    // Rows are compared index by index, so both plans must list the same rows in the same order. A
    // whole channel moves down: 54-60 becomes 52.75-58.75, and the width stays 6.
    ASSERT_EQ(irc.Rows().size(), hrc.Rows().size());
    for (std::size_t i = 0; i < irc.Rows().size(); ++i) {
        const ChartRow& a = irc.Rows()[i];
        const ChartRow& b = hrc.Rows()[i];
        EXPECT_EQ(a.cells[0], b.cells[0]);
        if (!a.title) {
            EXPECT_FLOAT_EQ(*a.lower - 1.25f, *b.lower);
            EXPECT_FLOAT_EQ(*b.upper - *b.lower, 6);
            EXPECT_NEAR(*a.numbers[2] - 1.25, *b.numbers[2], 1e-9);
        }
    }
}

TEST(FrequencyChart, EuropeanPlansHaveNoColourColumn) {
    FrequencyChart chart;
    chart.ShowSys(4);
    EXPECT_EQ(chart.Header()[4], "");
    EXPECT_EQ(chart.Caption(), "CATV Frequency Chart - Standard B + G (Europe)");
    chart.ShowSys(8);
    // No channel 12 and no title of its own for 13.
    EXPECT_THROW(channel(chart, "12"), std::runtime_error);
    EXPECT_EQ(chart.Rows().size(), 10u);
}

TEST(FrequencyChart, FmPlanInTwoColumns) {
    FrequencyChart chart;
    chart.ShowSys(9);
    // Row n pairs channel n with n + 50, and carriers step by 0.2: channel 50 lies at 88.1 + 49 *
    // 0.2 = 97.9 and channel 51 at 98.1. The third cell only separates the halves.
    ASSERT_EQ(chart.Rows().size(), 50u);
    EXPECT_EQ(chart.Header(),
              (std::array<std::string, 5>{"CHANNEL", "CARRIER", "", "CHANNEL", "CARRIER"}));
    const ChartRow& first = chart.Rows().front();
    EXPECT_EQ(first.cells, (std::array<std::string, 5>{"1", "88.1", "", "51", "98.1"}));
    EXPECT_EQ(first.background, ChartRow::FmOddBackground);
    const ChartRow& last = chart.Rows().back();
    EXPECT_EQ(last.cells, (std::array<std::string, 5>{"50", "97.9", "", "100", "107.9"}));
    EXPECT_EQ(last.background, ChartRow::White);
    EXPECT_TRUE(last.bold[3]);
}

TEST(FrequencyChart, RebuildingGivesTheSameChartAndABadPlanIsRefused) {
    FrequencyChart chart;
    chart.ShowSys(3);
    const auto before = chart.Rows().size();
    chart.ShowSys(3);
    EXPECT_EQ(chart.Rows().size(), before);
    EXPECT_THROW(chart.ShowSys(10), automation::Error);
    // A refused plan leaves no rows of plan 3 behind, so the old chart can't pass for the new one.
    EXPECT_TRUE(chart.Rows().empty());
}

}  // namespace
}  // namespace fennick
