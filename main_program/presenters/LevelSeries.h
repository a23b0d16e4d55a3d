#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

namespace orvdesk {

// One line of the level graph: a displayed frequency and the thru level of every item of the
// branch at it, as whole numbers; none for an item that has no level (one without a device).
struct LevelSeries {
    std::int16_t frequency = 0;
    std::string label;
    std::vector<std::optional<std::int16_t>> points;
};

// Where a picture of `pictureWidth` x `pictureHeight` goes on a page: as large as its
// proportions allow, centred.
struct PrintPlace {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// What the level graph draws, plain of any chart.
namespace LevelGraph {

// Only the first five frequencies can be drawn: the sheet and the chart have room for no more.
inline constexpr std::int16_t kDrawnFrequencies = 5;

// One empty series per displayed frequency among all `frequencyCount`, labelled.
std::vector<LevelSeries> Series(const brannoc::Settings& settings, std::int32_t frequencyCount);

// The series of `branch`: the thru level of every item in order, converted to a whole number;
// none at an item without a device, which the calculation passes over, so that the line runs
// from its neighbours' levels rather than down to whatever the item holds. A displayed
// frequency beyond the first five keeps its series, without points.
std::vector<LevelSeries> Points(const brannoc::Branch& branch, const brannoc::Settings& settings,
                                std::int32_t frequencyCount);

// The point labels 1 to `count`.
std::vector<std::string> PointLabels(std::int32_t count);

// "Level Graph - [<branch>]".
std::string Caption(const std::string& branchName);

PrintPlace FitCentred(double pageWidth, double pageHeight, double pictureWidth,
                      double pictureHeight);

}  // namespace LevelGraph

}  // namespace orvdesk
