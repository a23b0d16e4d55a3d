#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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
// The boxes by index, as their labels name them.
inline constexpr const char* kMapOptionsBoxNames[8] = {
    "Map Scale",     "Distribution Width", "Main Width",    "Fiber Width",
    "Conduit Width", "Road Width",         "Strand Offset", "Power Limit Width"};

// The boxes show and take numbers as the designer writes them, with `decimalMark`, the running
// locale's; the options keep them with a point whatever the locale.

// What OK refused: the first box whose text its option cannot hold, and what to tell the
// designer about it.
struct MapOptionsRefusal {
    std::size_t box = 0;
    std::string message;
};

// The dialog's values from the options. A unit outside the list is logged and none is chosen.
MapOptionsValues LoadMapOptions(const CadOptions& options, char decimalMark = '.');
// OK: every box into its option, or none. A box must hold one number of 0 or more in the locale's
// form, the power limit width a whole one; anything else (the other convention's mark, grouping
// marks, a minus sign, a fraction of a whole number) is refused with a message naming the box and
// the value its option keeps, and no option changes.
std::optional<MapOptionsRefusal> StoreMapOptions(const MapOptionsValues& values,
                                                 CadOptions& options, char decimalMark = '.');

}  // namespace welmar
