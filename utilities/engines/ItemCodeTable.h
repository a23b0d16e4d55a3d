#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fennick {

// The categories of map statistics entries, in the numbering the views use (1 to 5).
enum class ItemCategory : std::int16_t {
    Base = 1,
    Strand = 2,
    Electronics = 3,
    Passives = 4,
    Other = 5
};

// What one item line of a map statistics file stands for.
struct ItemMatch {
    std::string name;  // the display name; the line itself for lines without a fixed name
    ItemCategory category = ItemCategory::Other;
    int graphSlot = -1;  // the chart value the entry feeds, -1 for none
};

// The item code table of the map statistics files: each item line is classified by its first
// three characters (upper and lower case distinguished), the measure lines by the whole line.
// The display names are fixed texts: the title block finds its quantities by them.
class ItemCodeTable {
  public:
    // Graph slots: homes (aerial, underground), plant and cable lengths in feet, then in metres.
    static constexpr int GraphSlotCount = 14;

    static ItemMatch Match(std::string_view line);
};

}  // namespace fennick
