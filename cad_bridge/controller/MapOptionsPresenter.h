#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace welmar {

class CadOptions;

// What the Map Options dialog shows: the eight number boxes (Text(0) map scale, 1 distribution,
// 2 main, 3 fiber, 4 conduit, 5 road width, 6 strand offset, 7 power limit width) and the
// chosen unit (-1 none).
struct MapOptionsValues {
    std::array<std::string, 8> texts{"0", "0", "0", "0", "0", "0", "0", "0"};
    std::int32_t unit = -1;
};

inline constexpr const char* kMeasureUnitNames[] = {"Feet", "Inches", "Meters", "Centimeters"};

// The boxes show and take numbers as the designer writes them, with `decimalMark`, the running
// locale's; the options keep them with a point whatever the locale.

// The dialog's values from the options. A unit outside the list is logged and none is chosen.
MapOptionsValues LoadMapOptions(const CadOptions& options, char decimalMark = '.');
// OK: each box into its option; a box that does not hold one number in the locale's form (the
// other convention's mark, a group separator, a minus sign) is logged and the others are still
// stored.
void StoreMapOptions(const MapOptionsValues& values, CadOptions& options,
                     char decimalMark = '.');

}  // namespace welmar
