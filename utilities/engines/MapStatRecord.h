#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ItemCodeTable.h"

namespace fennick {

// One entry of a map statistics file: the item's display name, its quantity as read and its
// category.
struct MapStatEntry {
    std::string name;
    float quantity = 0;
    ItemCategory category = ItemCategory::Other;
};

// The views of a statistics window: one category (1 to 5), all of them, or the charts.
enum MapStatView : std::int16_t {
    ViewAll = 6,
    ViewGraphFeet = 7,
    ViewGraphMetres = 8,
};

// The contents of one slot of the map statistics tool: a file's entries in file order and the
// entries that feed the charts, with the view its window shows.
struct MapStatRecord {
    // The most entries a file may hold; the CAD bridge writes no more and the totals compiler
    // totals no more, so every file they write can be opened.
    static constexpr int MaxEntries = 10000;

    std::string compiled;  // "Data was last compiled: " and the file's date line
    std::vector<MapStatEntry> entries;
    // The 1-based entry of each graph slot; 0 while the file had no entry for it.
    std::array<int, ItemCodeTable::GraphSlotCount> graphItem{};
    // Values that could not be taken, each naming its line ("Line 8: ..."); the entry reads 0.
    std::vector<std::string> notes;
    int view = ViewAll;
    bool showZeros = false;

    int EntryCount() const { return static_cast<int>(entries.size()); }
    // The quantity that feeds a graph slot: 0 when the file had no entry for it.
    float GraphValue(int slot) const;
};

}  // namespace fennick
