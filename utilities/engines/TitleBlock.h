#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "MapStatRecord.h"

namespace zemtra {
class ZemtraSettings;
}

namespace fennick {

// The texts of a map's title block that stay the same from map to map, kept in the Map Stats
// window's settings section under the "Titlteblock" keys as they have always been spelt.
struct TitleBlockSettings {
    static constexpr std::int32_t Section = 4;
    static constexpr const char* DefaultDialogTitle = "Edit Attributes";

    std::string system, city, state, drawnBy, date;
    std::string mapScale = "0";  // as typed; a whole number when stored
    std::string dCable1, dCable2, tCable1, tCable2;
    // Offsets to the eight neighbouring maps: top row 0-2, middle 3 and 4, bottom 5-7.
    std::array<std::string, 8> adjacent;
    std::string dialogTitle = DefaultDialogTitle;  // the CAD program's attribute-edit dialog

    // "Titlteblock Adjacent" for 0, then "Titlteblock Adjacent1" to "Titlteblock Adjacent7".
    static std::string AdjacentKey(int index);

    static TitleBlockSettings Load(const zemtra::ZemtraSettings& settings);
    // Checks the map scale, typed in the designer's form of numbers (NumberFormat's decimal mark,
    // no grouping), before anything is written: a scale that is no number raises and stores
    // nothing. Halves round to the even number (12.5 is stored as 12).
    void Save(zemtra::ZemtraSettings& settings) const;
};

// The 24 totals of a map's statistics that its title block shows: measures, cables, homes and
// units, anchors to risers. Lengths are added in the record's unit; a record that holds both
// feet and metres has its metres turned into feet first.
struct TitleBlockTotals {
    std::array<std::int32_t, 24> totals{};
    bool metres = false;  // every length of the record was in metres

    static TitleBlockTotals Of(const MapStatRecord& record);
    // Homes per mile of aerial, underground and conduit measure, one decimal; "0.0" without.
    std::string HomesPerMile() const;
};

// The 51 values typed into the title block's attribute dialog, in its order, for the map named
// `mapName` (its number) with the statistics `record`. Every failure (a name or offset that is
// no number, an overflowing total) raises before any value is given out.
std::vector<std::string> TitleBlockValues(const zemtra::ZemtraSettings& settings,
                                          const std::string& mapName, const MapStatRecord& record);

}  // namespace fennick
