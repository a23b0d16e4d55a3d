#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <automation/Currency.h>
#include <brannoc/Brannoc.h>

#include "ReportDocument.h"

namespace orvdesk::ShortReports {

// The eight short reports that the report module offers: 1 design summary, 2 materials,
// 3 costs, 4 actives, 5 taps, 6 power supplies, 7 end-of-line levels, 8 connectors. Each is one
// titled table drawn from the model.
inline constexpr std::int32_t Count = 8;

struct Format {
    std::string numberFormat = "#0.00";
    std::string decimalSeparator = ".";
    std::function<std::string(automation::Currency)> currency;
    std::function<std::string()> now;
};

// "Design Summary" and the others; empty outside 1 to 8.
std::string Title(std::int32_t report);

// Composes report `report` of `project` into a new document; error 5 outside 1 to 8.
void Compose(std::int32_t report, const brannoc::Project& project, const Format& format,
             ReportDocument& document);

}  // namespace orvdesk::ShortReports
