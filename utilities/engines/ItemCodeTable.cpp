/*
 * Turns one item line of a map statistics file into a display name, a category and a chart slot by
 * searching constant tables. Match tries the whole-line entries first, then compares the first
 * three characters with the code table; the row found there decides whether its own name, the line
 * itself or a further lookup among the measure lines gives the result. A line that fits nothing is
 * still accepted, under its own text and the category Other. No state is kept, so calls do not
 * depend on one another.
 */
#include "ItemCodeTable.h"

#include <array>

namespace fennick {
namespace {

// Where Match finds the name: Fixed takes it from the row, ByLine uses the whole line, so that
// lines differing after the code stay apart, and Measure looks the whole line up in kMeasures.
enum class Naming { Fixed, ByLine, Measure };

// One layout serves all three tables. The code is exactly three characters in kItemCodes, trailing
// blanks included, and a whole line in the other two.
struct CodeRow {
    const char* code;
    // Empty in the ByLine and Measure rows, where Match does not read it.
    const char* name;
    ItemCategory category;
    // An index below ItemCodeTable::GraphSlotCount, or -1 for none. Slots 0 to 13 each belong to
    // one row, and a length in metres sits three above the same length in feet: the aerial measure
    // has 2 and 5, trunk has 8 and 11.
    int slot;
    // Match reads this for kItemCodes rows only; the rows of the other two tables leave it at the
    // default.
    Naming naming = Naming::Fixed;
};

using C = ItemCategory;

// Tried in this order: the first code equal to the line's first three characters decides.
// "AHSP" and "UHSP" (homes passed) would match "AHS" and "UHS" by their first three characters;
// they are matched whole first (kWholeLines).
constexpr std::array kItemCodes{
    CodeRow{"AIR", "Airport", C::Base, -1},
    CodeRow{"AM1", "System amp-1", C::Electronics, -1},
    CodeRow{"AM2", "System amp-2", C::Electronics, -1},
    CodeRow{"AM3", "System amp-3", C::Electronics, -1},
    CodeRow{"AMP", "Amplifier", C::Electronics, -1},
    CodeRow{"ANC", "Anchor-3", C::Strand, -1},
    CodeRow{"ANH", "Anchor-2", C::Strand, -1},
    CodeRow{"ANK", "Anchor-1", C::Strand, -1},
    CodeRow{"ANN", "Prop. anchor-1", C::Strand, -1},
    CodeRow{"APT", "Apartment", C::Base, -1},
    CodeRow{"BSP", "Block splice", C::Passives, -1},
    CodeRow{"BUA", "Building anchor", C::Strand, -1},
    CodeRow{"BUI", "Building", C::Base, -1},
    CodeRow{"CON", "Concrete pole", C::Strand, -1},
    CodeRow{"CEM", "Cemetery", C::Base, -1},
    CodeRow{"CHC", "Church", C::Base, -1},
    CodeRow{"DCR", "Direct. Coupler-2", C::Passives, -1},
    CodeRow{"DIR", "Direct. Coupler-1", C::Passives, -1},
    CodeRow{"DL1", "LE-type 1,2 cas.", C::Electronics, -1},
    CodeRow{"DL2", "LE-type 2,2 cas.", C::Electronics, -1},
    CodeRow{"EQ1", "Inline EQ-1", C::Passives, -1},
    CodeRow{"EQ2", "Inline EQ-2", C::Passives, -1},
    CodeRow{"EXT", "Extension arm", C::Strand, -1},
    CodeRow{"FIG", "Fiber figure 8", C::Electronics, -1},
    CodeRow{"FUS", "Fusion splice", C::Passives, -1},
    CodeRow{"GRO", "Ground", C::Passives, -1},
    CodeRow{"HEA", "Headend", C::Base, -1},
    CodeRow{"HOS", "Hospital", C::Base, -1},
    CodeRow{"HTT", "Hot tap", C::Passives, -1},
    CodeRow{"HUB", "Hub site", C::Base, -1},
    CodeRow{"JOI", "Joint-use pole", C::Strand, -1},
    CodeRow{"LE1", "LE-type 1, 1 cas.", C::Electronics, -1},
    CodeRow{"LE2", "LE-type 2, 1 cas.", C::Electronics, -1},
    CodeRow{"LIG", "Light pole", C::Strand, -1},
    CodeRow{"LOC", "Lockbox", C::Strand, -1},
    CodeRow{"MAN", "Manhole", C::Strand, -1},
    CodeRow{"NOD", "Optical receiver", C::Electronics, -1},
    CodeRow{"OHG", "Overhead guy", C::Strand, -1},
    CodeRow{"PAN", "Prop. anchor-2", C::Strand, -1},
    CodeRow{"PEA", "Pedestal - /\\", C::Strand, -1},
    CodeRow{"PED", "Pedestal", C::Strand, -1},
    CodeRow{"PIN", "Power inserter", C::Passives, -1},
    CodeRow{"POL", "Telephone pole", C::Strand, -1},
    CodeRow{"POW", "Power pole", C::Strand, -1},
    CodeRow{"PPG", "Pole-to-pole guy", C::Strand, -1},
    CodeRow{"PSN", "Non-standby PS", C::Electronics, -1},
    CodeRow{"PSP", "Power supply", C::Electronics, -1},
    CodeRow{"PSS", "Standby PS", C::Electronics, -1},
    CodeRow{"PUS", "Push pole", C::Strand, -1},
    CodeRow{"REC", "Oprtical Rcvr-2", C::Electronics, -1},
    CodeRow{"RIS", "Riser", C::Strand, -1},
    CodeRow{"ROA", "Rock anchor", C::Strand, -1},
    CodeRow{"ROC", "Rock", C::Strand, -1},
    CodeRow{"SCL", "School", C::Base, -1},
    CodeRow{"SP2", "Splitter 2-way", C::Passives, -1},
    CodeRow{"SP3", "Splitter 3-way", C::Passives, -1},
    CodeRow{"SPL", "Splice", C::Passives, -1},
    CodeRow{"SPM", "Mechanical splice", C::Passives, -1},
    CodeRow{"STE", "Steel pole", C::Strand, -1},
    CodeRow{"SWA", "Sidewalk guy", C::Strand, -1},
    CodeRow{"SWN", "Prop. sidewalk guy", C::Strand, -1},
    CodeRow{"TER", "Terminator", C::Passives, -1},
    CodeRow{"TOW", "Tower site", C::Base, -1},
    CodeRow{"TRA", "Tree anchor", C::Strand, -1},
    CodeRow{"TRE", "Tree", C::Strand, -1},
    CodeRow{"TRF", "Transformer", C::Strand, -1},
    CodeRow{"TVP", "Cable pole", C::Strand, -1},
    CodeRow{"US0", "User - 0", C::Other, -1},
    CodeRow{"US1", "User - 1", C::Other, -1},
    CodeRow{"US2", "User - 2", C::Other, -1},
    CodeRow{"US3", "User - 3", C::Other, -1},
    CodeRow{"US4", "User - 4", C::Other, -1},
    CodeRow{"US5", "User - 5", C::Other, -1},
    CodeRow{"US6", "User - 6", C::Other, -1},
    CodeRow{"US7", "User - 7", C::Other, -1},
    CodeRow{"US8", "User - 8", C::Other, -1},
    CodeRow{"US9", "User - 9", C::Other, -1},
    CodeRow{"VLT", "Vault", C::Strand, -1},
    CodeRow{"AHS", "Aerial homes", C::Other, 0},
    CodeRow{"UHS", "Underground homes", C::Other, 1},
    CodeRow{"COM", "Commercial units", C::Other, -1},
    CodeRow{"INS", "Institutional units", C::Other, -1},
    CodeRow{"DFT", "Distribution (ft)", C::Other, 9},
    CodeRow{"DLE", "Distribution (m)", C::Other, 12},
    CodeRow{"TFT", "Trunk (ft)", C::Other, 8},
    CodeRow{"TLE", "Trunk (m)", C::Other, 11},
    CodeRow{"LFT", "Fiber (ft)", C::Other, 10},
    CodeRow{"LLE", "Fiber (m)", C::Other, 13},
    CodeRow{"FM-", "", C::Other, -1, Naming::Measure},
    CodeRow{"MM-", "", C::Other, -1, Naming::Measure},
    CodeRow{"DCV", "", C::Passives, -1, Naming::ByLine},
    CodeRow{"PAD", "", C::Electronics, -1, Naming::ByLine},
    CodeRow{"EQ ", "", C::Electronics, -1, Naming::ByLine},
    CodeRow{"T2 ", "", C::Passives, -1, Naming::ByLine},
    CodeRow{"T4 ", "", C::Passives, -1, Naming::ByLine},
    CodeRow{"T8 ", "", C::Passives, -1, Naming::ByLine},
};

// Lines matched whole before the three-character codes: the homes passed, which share their
// first three letters with the homes proper. Names of their own keep a designer from counting
// the same homes twice, and the homes chart and the title block's homes from taking them.
constexpr std::array kWholeLines{
    CodeRow{"AHSP", "Aerial homes passed", C::Other, -1},
    CodeRow{"UHSP", "Underground homes passed", C::Other, -1},
};

// The measure lines, matched whole.
constexpr std::array kMeasures{
    CodeRow{"FM-AR", "Aerial meas. (ft)", C::Other, 2},
    CodeRow{"FM-CO", "Conduit meas. (ft)", C::Other, 4},
    CodeRow{"FM-UG", "UG measure (ft)", C::Other, 3},
    CodeRow{"FM-GU", "Guy measure (ft)", C::Other, -1},
    CodeRow{"FM-ST", "Strand meas. (ft)", C::Other, -1},
    CodeRow{"FM-RE", "Ref. measure (ft)", C::Other, -1},
    CodeRow{"MM-AR", "Aerial meas. (m)", C::Other, 5},
    CodeRow{"MM-CO", "Conduit meas. (m)", C::Other, 7},
    CodeRow{"MM-UG", "UG measure (m)", C::Other, 6},
    CodeRow{"MM-GU", "Guy measure (m)", C::Other, -1},
    CodeRow{"MM-ST", "Strand meas. (m)", C::Other, -1},
    CodeRow{"MM-RE", "Ref. measure (m)", C::Other, -1},
};

}  // namespace

ItemMatch ItemCodeTable::Match(std::string_view line) {
    for (const CodeRow& whole : kWholeLines) {
        // The full text is compared, so "AHSP" followed by a blank misses here and goes on to the
        // code "AHS" with slot 0. Callers have to pass the line without added blanks.
        if (line == whole.code) {
            return {whole.name, whole.category, whole.slot};
        }
    }
    // Starting at 0, substr accepts a line of any length. An empty or short line gives a head of
    // fewer than three characters, which equals no code: "T2" without its blank does not match "T2
    // ".
    const std::string_view head = line.substr(0, 3);
    // The first hit ends the search, so a second row with a code already in the table would never
    // be reached.
    for (const CodeRow& row : kItemCodes) {
        if (head != row.code) {
            continue;
        }
        switch (row.naming) {
            case Naming::Fixed:
                // Text after the code is dropped: "AMP" and "AMP 3" both come back as "Amplifier".
                return {row.name, row.category, row.slot};
            case Naming::ByLine:
                // "PAD 10" and "PAD 12" become two names in the same category, and neither feeds a
                // chart value.
                return {std::string(line), row.category, -1};
            case Naming::Measure:
                // The first three characters only show that the line is a measure; kind and slot
                // need the rest. "FM-UG" gives "UG measure (ft)" with slot 3.
                for (const CodeRow& measure : kMeasures) {
                    if (line == measure.code) {
                        return {measure.name, measure.category, measure.slot};
                    }
                }
                // A measure missing from the table, such as "FM-XX", keeps its own text and feeds
                // no chart value.
                return {std::string(line), C::Other, -1};
        }
    }
    // The line is copied into the name, so the result does not depend on the text behind the view.
    return {std::string(line), C::Other, -1};
}

}  // namespace fennick
