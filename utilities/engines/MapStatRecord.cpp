/*
 * Finds the quantity for a chart slot through a 1-based entry index, answering 0 when slot or
 * index is out of range.
 */
#include "MapStatRecord.h"

namespace fennick {

float MapStatRecord::GraphValue(int slot) const {
    if (slot < 0 || slot >= ItemCodeTable::GraphSlotCount) {
        return 0;
    }
    const int entry = graphItem[static_cast<std::size_t>(slot)];
    return entry >= 1 && entry <= EntryCount()
               ? entries[static_cast<std::size_t>(entry - 1)].quantity
               : 0.0f;
}

}  // namespace fennick
