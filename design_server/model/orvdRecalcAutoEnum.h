#pragma once

#include <cstdint>

namespace brannoc {

// The project's automatic-design switches, as RecalcAutoChange names them.
enum orvdRecalcAutoEnum : std::int32_t {
    orvdRecalcAutoCalc = 1,
    orvdRecalcAutoDesign = 2,
    orvdRecalcAutoEqualize = 3,
    orvdRecalcAutoPower = 4,
    orvdRecalcAutoTap = 5,
};

}  // namespace brannoc
