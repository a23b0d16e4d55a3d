#pragma once

#include <cstdint>

namespace brannoc {

// The unit of lengths; the library converts nothing by it.
enum orvdMeasureUnitsEnum : std::int32_t {
    orvdMeasureUnitsFeet = 0,
    orvdMeasureUnitsInches = 1,
    orvdMeasureUnitsMeters = 2,
    orvdMeasureUnitsDecimeters = 3,
    orvdMeasureUnitsCentimeters = 4,
};

}  // namespace brannoc
