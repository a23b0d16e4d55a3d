#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "MapStatRecord.h"

namespace fennick {

// One row of a statistics window's list.
struct MapStatListRow {
    std::string name;
    std::int32_t count = 0;
};

// The list a statistics window shows and the delimited export of the same entries.
class MapStatList {
  public:
    // The entries of the record's view (views 7 and 8 list nothing) whose quantity is not 0, or
    // all of them with showZeros; counts rounded to whole numbers, halves to even. More than three
    // rows are sorted by name in the files' character codes (capitals before small letters);
    // three or fewer keep the file's order.
    static std::vector<MapStatListRow> Build(const MapStatRecord& record, bool showZeros);

    // The delimited export: one line per entry of the view, in file order, the name in double
    // quotes (inner quotes doubled), a comma and the rounded count; without showZeros an entry
    // whose rounded count is 0 is left out. Windows-1252 with CR LF; an empty view writes an
    // empty file. Raises error 75 when the file cannot be written, leaving an existing one as it
    // was.
    static void WriteDelimited(const MapStatRecord& record, bool showZeros,
                               const std::filesystem::path& file, const std::string& source);

    // A quantity as a whole count, halves to even; error 6 beyond 32 bits.
    static std::int32_t Count(float quantity);
};

}  // namespace fennick
