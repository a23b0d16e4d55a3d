/*
 * Checks the figures behind a branch's level graph and the place of its picture on a printed page.
 * One test writes known through levels over twelve items and compares the series that LevelGraph
 * makes of them; the other gives FitCentred page and picture sizes and compares the rectangle it
 * returns.
 */
#include <gtest/gtest.h>

#include <brannoc/Brannoc.h>

#include "TrunkFixture.h"
#include "presenters/LevelSeries.h"

#include <zemtra/ZemtraUtil.h>

namespace orvdesk {
namespace {

using automation::Currency;
using namespace brannoc;

class LevelSeriesTest : public ::testing::Test, protected testing::EquippedTrunk {};

TEST_F(LevelSeriesTest, OneSeriesPerDisplayedFrequencyWithAWholeNumberPointPerItem) {
    ASSERT_GE(project->Frequencies()->Count(), 5);
    auto& settings = *project->Settings();
    // Frequencies 0, 2 and 4 are shown, 1 and 3 hidden, so a series' place in the result differs
    // from its frequency: series[1] belongs to frequency 2.
    for (std::int16_t f = 0; f < 5; ++f)
        settings.SetDisplayFrequency(f, f == 0 || f == 2 || f == 4);
    for (int i = 0; i < 12; ++i)
        branch->AddItem(i % 2 ? "-4" : "90.5");
    // Levels written by hand, so the rounding is the test's and not the calculation's.
    for (std::int32_t r = 1; r <= 12; ++r)
        for (std::int16_t f = 0; f < 5; ++f)
            branch->Item(r)->SetThruLevel(f, Currency::FromDouble(30.0 - r - f * 0.25 + 0.5));

    const auto series = LevelGraph::Points(*branch, settings, project->Frequencies()->Count());
    ASSERT_EQ(series.size(), 3u) << "the hidden frequency between two shown makes none";
    EXPECT_EQ(series[0].frequency, 0);
    EXPECT_EQ(series[1].frequency, 2);
    EXPECT_EQ(series[2].frequency, 4);
    for (const auto& s : series) {
        EXPECT_EQ(s.label, settings.FrequencyLabel(s.frequency));
        ASSERT_EQ(s.points.size(), 12u);
    }
    // 30 - 1 + 0.5 = 29.5 and 30 - 3 - 0.5 + 0.5 = 27: the shared conversion's rounding.
    EXPECT_EQ(series[0].points[0], 30) << "29.5 rounds to even";
    EXPECT_EQ(series[1].points[2], 27);
    // 30 - 12 - 1 + 0.5 = 17.5, another half, so the expected point comes from the shared
    // conversion itself.
    EXPECT_EQ(series[2].points[11], zemtra::ZemtraUtil::ToInteger(branch->Item(12)->ThruLevel(4)));
    EXPECT_EQ(LevelGraph::PointLabels(12).front(), "1");
    EXPECT_EQ(LevelGraph::PointLabels(12).back(), "12");
    EXPECT_EQ(LevelGraph::Caption("Trunk"), "Level Graph - [Trunk]");
}

TEST_F(LevelSeriesTest, PictureFillsThePageAsFarAsItsProportionsAllowAndIsCentred) {
    // The smaller of the two page-to-picture ratios is the scale: for 300 x 100 on 600 x 800 that
    // is 2, not 8, giving 600 x 200 with (800 - 200) / 2 = 300 above it. A picture without width
    // has no ratio and yields an empty place.
    struct Case {
        double pageW, pageH, picW, picH;
        PrintPlace expected;
    } cases[] = {
        // A wide graph on a portrait page: full width, centred vertically.
        {600, 800, 300, 100, {0, 300, 600, 200}},
        // A tall one: full height, centred across.
        {600, 800, 100, 400, {200, 0, 200, 800}},
        {600, 800, 0, 100, {}},
    };
    for (const auto& c : cases) {
        const PrintPlace place = LevelGraph::FitCentred(c.pageW, c.pageH, c.picW, c.picH);
        EXPECT_DOUBLE_EQ(place.left, c.expected.left) << c.picW << "x" << c.picH;
        EXPECT_DOUBLE_EQ(place.top, c.expected.top) << c.picW << "x" << c.picH;
        EXPECT_DOUBLE_EQ(place.width, c.expected.width) << c.picW << "x" << c.picH;
        EXPECT_DOUBLE_EQ(place.height, c.expected.height) << c.picW << "x" << c.picH;
    }
}

}  // namespace
}  // namespace orvdesk
