/*
 * Turns a branch's levels into plain series for a chart, and works out its labels, caption and
 * place on a printed page. Points starts from the empty series that Series makes and adds one
 * entry per item, so an entry's position matches the item's place in the branch and its text from
 * PointLabels.
 */
#include "presenters/LevelSeries.h"

#include <algorithm>

#include <zemtra/ZemtraUtil.h>

#include "shell/ShownText.h"
#include "shell/StringTable.h"

namespace orvdesk::LevelGraph {

std::vector<LevelSeries> Series(const brannoc::Settings& settings, std::int32_t frequencyCount) {
    std::vector<LevelSeries> series;
    for (std::int32_t f = 0; f < frequencyCount; ++f) {
        const auto index = static_cast<std::int16_t>(f);
        // Hidden frequencies leave no gap: with only 0 and 2 displayed, the second series has
        // frequency 2, so go by the stored frequency and not by the position.
        if (!settings.DisplayFrequency(index))
            continue;
        series.push_back({index, ShownText(settings.FrequencyLabel(index)), {}});
    }
    return series;
}

std::vector<LevelSeries> Points(const brannoc::Branch& branch, const brannoc::Settings& settings,
                                std::int32_t frequencyCount) {
    std::vector<LevelSeries> series = Series(settings, frequencyCount);
    const std::int32_t count = branch.ItemCount();
    for (LevelSeries& s : series) {
        if (s.frequency >= kDrawnFrequencies)
            continue;
        s.points.reserve(static_cast<std::size_t>(count));
        for (std::int32_t r = 1; r <= count; ++r) {
            const auto& item = *branch.Item(r);
            s.points.push_back(item.LevelKnown() ? std::optional(zemtra::ZemtraUtil::ToInteger(
                                                       item.ThruLevel(s.frequency)))
                                                 : std::nullopt);
        }
    }
    return series;
}

std::vector<std::string> PointLabels(std::int32_t count) {
    std::vector<std::string> labels;
    // A negative count cast to size_t would ask for a huge reserve and throw.
    labels.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t r = 1; r <= count; ++r)
        labels.push_back(std::to_string(r));
    return labels;
}

std::string Caption(const std::string& branchName) {
    return StringTable::Text(307) + " - [" + ShownText(branchName) + "]";
}

PrintPlace FitCentred(double pageWidth, double pageHeight, double pictureWidth,
                      double pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return {};
    // The tighter side decides: a 100 x 100 picture on a 200 x 100 page gets min(2, 1) = 1, so
    // left is 50 and top 0.
    const double scale = std::min(pageWidth / pictureWidth, pageHeight / pictureHeight);
    PrintPlace place;
    place.width = pictureWidth * scale;
    place.height = pictureHeight * scale;
    place.left = std::max(0.0, (pageWidth - place.width) / 2);
    place.top = std::max(0.0, (pageHeight - place.height) / 2);
    return place;
}

}  // namespace orvdesk::LevelGraph
