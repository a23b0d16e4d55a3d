#include <gtest/gtest.h>

#include "engines/ItemCodeTable.h"

namespace fennick {
namespace {

struct MatchCase {
    const char* line;
    const char* name;
    ItemCategory category;
    int slot;
};

TEST(ItemCodeTableTest, ItemLinesAreClassifiedByTheirFirstThreeCharactersOrWholeMeasureCodes) {
    using C = ItemCategory;
    const MatchCase cases[] = {
        {"AIR", "Airport", C::Base, -1},
        {"PEA", "Pedestal - /\\", C::Strand, -1},
        {"REC", "Oprtical Rcvr-2", C::Electronics, -1},
        {"VLT", "Vault", C::Strand, -1},
        {"COMM", "Commercial units", C::Other, -1},  // longer words match by their first three
        {"DFTG", "Distribution (ft)", C::Other, 9},
        {"TLEN", "Trunk (m)", C::Other, 11},
        {"LLEN", "Fiber (m)", C::Other, 13},
        {"AHS", "Aerial homes", C::Other, 0},
        {"UHS", "Underground homes", C::Other, 1},
        // Homes passed have names of their own and leave the homes chart to the homes.
        {"AHSP", "Aerial homes passed", C::Other, -1},
        {"UHSP", "Underground homes passed", C::Other, -1},
        {"AHSPX", "Aerial homes", C::Other, 0},
        {"FM-AR", "Aerial meas. (ft)", C::Other, 2},
        {"FM-UG", "UG measure (ft)", C::Other, 3},
        {"FM-CO", "Conduit meas. (ft)", C::Other, 4},
        {"MM-AR", "Aerial meas. (m)", C::Other, 5},
        {"MM-CO", "Conduit meas. (m)", C::Other, 7},
        {"MM-RE", "Ref. measure (m)", C::Other, -1},
        {"FM-ARX", "FM-ARX", C::Other, -1},  // a measure code with more after it is no measure
        {"MM-", "MM-", C::Other, -1},
        {"DCVAL 12", "DCVAL 12", C::Passives, -1},
        {"PAD 3", "PAD 3", C::Electronics, -1},
        {"EQ 10", "EQ 10", C::Electronics, -1},
        {"T2 17", "T2 17", C::Passives, -1},
        {"T8 4", "T8 4", C::Passives, -1},
        {"PD 20", "PD 20", C::Other, -1},  // no code of its own
        {"air", "air", C::Other, -1},      // case counts
        {"EQ", "EQ", C::Other, -1},        // shorter than three: compared whole
        {"", "", C::Other, -1},
        {"Zebra crossing", "Zebra crossing", C::Other, -1},
    };
    for (const MatchCase& c : cases) {
        const ItemMatch match = ItemCodeTable::Match(c.line);
        EXPECT_EQ(match.name, c.name) << c.line;
        EXPECT_EQ(match.category, c.category) << c.line;
        EXPECT_EQ(match.graphSlot, c.slot) << c.line;
    }
}

}  // namespace
}  // namespace fennick
