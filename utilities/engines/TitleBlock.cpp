/*
 * Keeps the fixed texts of a map's title block in the settings, adds up the map's statistics, and
 * joins both into the list of values for the attribute dialog. Load and Save move the texts
 * between the settings and the struct. TitleBlockValues reads the settings directly, works out the
 * neighbouring map numbers, takes the totals from TitleBlockTotals::Of and lays everything out by
 * position. The order of that list is its meaning: a value added or left out shifts all that
 * follow.
 */
#include "TitleBlock.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include <automation/Error.h>
#include <zemtra/PlainNumber.h>
#include <zemtra/TypedNumber.h>
#include <zemtra/ZemtraSettings.h>

#include "NumberFormat.h"

namespace fennick {

namespace {

constexpr std::int32_t kSection = TitleBlockSettings::Section;
constexpr double kFeetPerMetre = 1 / 0.3048;

// A whole text read as a number: blanks around it, a sign, "." or "," as the decimal mark. An
// infinity or NaN is no map number, offset or scale.
std::optional<double> number(std::string_view text) {
    std::string plain(text);
    // "1,5" and "1.5" both read as 1.5. A text with both marks, such as "1,000.5", becomes
    // "1.000.5" before it is read.
    for (char& c : plain)
        c = c == ',' ? '.' : c;
    const auto value = zemtra::PlainNumber::Read(plain);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

[[noreturn]] void notANumber(const std::string& what, const std::string& text, const char* source) {
    throw automation::Error(automation::platform_error::TypeMismatch, source,
                            "The " + what + " \"" + text + "\" is not a number.");
}

// A total is fed by exact item names, so one that differs in a single character or in case adds to
// nothing.
struct TotalNames {
    int total;
    std::vector<const char*> names;
};

// Which item names feed which total. Totals 0 to 6 are lengths, kept per unit.
const std::vector<TotalNames>& totalNames() {
    // Built once, at the first call. Each number is an index into the 24 totals, and
    // TitleBlockValues places the totals by these numbers, so renumbering here moves figures in
    // the title block.
    static const std::vector<TotalNames> table = {
        {0, {"Aerial meas. (m)", "Aerial meas. (ft)", "Strand meas. (m)", "Strand meas. (ft)"}},
        {1, {"Guy measure (m)", "Guy measure (ft)"}},
        {2, {"UG measure (m)", "UG measure (ft)"}},
        {3, {"Conduit meas. (m)", "Conduit meas. (ft)"}},
        {4, {"Distribution (m)", "Distribution (ft)"}},
        {5, {"Trunk (m)", "Trunk (ft)"}},
        {6, {"Fiber (m)", "Fiber (ft)"}},
        {7, {"Aerial homes"}},
        {8, {"Underground homes"}},
        {9, {"Commercial units"}},
        {10, {"Institutional units"}},
        {11,
         {"Anchor-3", "Anchor-2", "Anchor-1", "Prop. anchor-1", "Building anchor", "Prop. anchor-2",
          "Rock anchor", "Tree anchor"}},
        {12, {"Pole-to-pole guy"}},
        {13, {"Overhead guy"}},
        {14, {"Joint-use pole"}},
        {15, {"Telephone pole"}},
        {16, {"Power pole"}},
        {17, {"Cable pole"}},
        {18, {"Steel pole"}},
        {19, {"Concrete pole"}},
        {20, {"Pedestal - /\\", "Pedestal"}},
        {21, {"Vault"}},
        {22, {"Lockbox"}},
        {23, {"Riser"}},
    };
    return table;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// "####": no digit at all for 0.
std::string sparse(std::int64_t value) {
    return value == 0 ? std::string() : std::to_string(value);
}

}  // namespace

// The first key bears no number and the second ends in 1. Load, Save and TitleBlockValues all take
// the spelling from here; a changed one would no longer find stored offsets.
std::string TitleBlockSettings::AdjacentKey(int index) {
    return "Titlteblock Adjacent" + (index == 0 ? std::string() : std::to_string(index));
}

TitleBlockSettings TitleBlockSettings::Load(const zemtra::ZemtraSettings& settings) {
    TitleBlockSettings s;
    const auto text = [&](const char* key) { return settings.ReadText(kSection, key, ""); };
    s.system = text("Titlteblock System");
    s.city = text("Titlteblock City");
    s.state = text("Titlteblock State");
    s.drawnBy = text("Titlteblock DrawnBy");
    s.date = text("Titlteblock Date");
    // Held as text because the field takes what the user types; Save turns it back into a number.
    s.mapScale = std::to_string(settings.ReadNumber(kSection, "Titlteblock Map Scale", 0));
    s.dCable1 = text("Titlteblock D-Cable1");
    s.dCable2 = text("Titlteblock D-Cable2");
    s.tCable1 = text("Titlteblock T-Cable1");
    s.tCable2 = text("Titlteblock T-Cable2");
    for (int i = 0; i < 8; ++i)
        s.adjacent[static_cast<std::size_t>(i)] = settings.ReadText(kSection, AdjacentKey(i), "");
    s.dialogTitle = settings.ReadText(kSection, "DDATTE Window Title", DefaultDialogTitle);
    return s;
}

void TitleBlockSettings::Save(zemtra::ZemtraSettings& settings) const {
    // Typed in the designer's form of numbers, as every number box reads: "2.500" under German is
    // 2500 grouped, which no box reads, and was stored as 2 when both marks were decimal marks.
    constexpr double kLargest = std::numeric_limits<std::int32_t>::max();
    // Read before the first write, so a refused scale leaves every stored text as it was. The
    // bounds also keep the rounded value within the 32-bit number it is cast to.
    const auto scale =
        zemtra::TypedNumber::Read(mapScale, NumberFormat::DecimalSeparator(), -kLargest, kLargest);
    if (!scale)
        throw automation::Error(automation::platform_error::TypeMismatch,
                                "Fennicks.frmTBlock.cmdOK_Click",
                                "The map scale \"" + mapScale + "\" is not a number." +
                                    zemtra::TypedNumber::GroupingNote(mapScale));
    settings.WriteText(kSection, "Titlteblock System", system);
    settings.WriteText(kSection, "Titlteblock City", city);
    settings.WriteText(kSection, "Titlteblock State", state);
    settings.WriteText(kSection, "Titlteblock DrawnBy", drawnBy);
    settings.WriteText(kSection, "Titlteblock Date", date);
    settings.WriteNumber(kSection, "Titlteblock Map Scale",
                         static_cast<std::int32_t>(std::nearbyint(*scale)));
    settings.WriteText(kSection, "Titlteblock D-Cable1", dCable1);
    settings.WriteText(kSection, "Titlteblock D-Cable2", dCable2);
    settings.WriteText(kSection, "Titlteblock T-Cable1", tCable1);
    settings.WriteText(kSection, "Titlteblock T-Cable2", tCable2);
    for (int i = 0; i < 8; ++i)
        settings.WriteText(kSection, AdjacentKey(i), adjacent[static_cast<std::size_t>(i)]);
    settings.WriteText(kSection, "DDATTE Window Title", dialogTitle);
}

TitleBlockTotals TitleBlockTotals::Of(const MapStatRecord& record) {
    TitleBlockTotals result;
    bool feet = false;
    bool metres = false;
    // The units are looked up over the whole record first, because whether a metre entry is
    // converted depends on feet found anywhere, even further down.
    for (const MapStatEntry& entry : record.entries) {
        feet = feet || endsWith(entry.name, "(ft)");
        metres = metres || endsWith(entry.name, "(m)");
    }
    // True only when metres were found and no feet. A record with no lengths at all therefore
    // counts as feet.
    result.metres = metres && !feet;
    std::array<double, 24> sums{};
    for (const MapStatEntry& entry : record.entries) {
        for (const TotalNames& total : totalNames()) {
            for (const char* name : total.names) {
                if (entry.name != name)
                    continue;
                double count = entry.quantity;
                // With feet present, 10 metres become 32.8084 feet, which rounds to 33 when added
                // to an empty total. Without feet the metres are added as they are.
                if (feet && endsWith(entry.name, "(m)"))
                    count *= kFeetPerMetre;
                // Rounding at each step can differ from rounding the end sum: 10.4 twice gives 10
                // and then 20, where 20.8 would give 21.
                double& sum = sums[static_cast<std::size_t>(total.total)];
                // Rounded at once, after each addition, as the totals were always kept.
                sum = std::nearbyint(sum + count);
                // Checked after every addition, so a total that leaves the 32-bit range on the way
                // raises even if later entries would bring it back.
                if (std::fabs(sum) > std::numeric_limits<std::int32_t>::max())
                    automation::platform_error::Raise(automation::platform_error::Overflow,
                                                      "Fennicks.frmAcad.cmdContinue_Click");
            }
        }
    }
    for (std::size_t i = 0; i < sums.size(); ++i)
        result.totals[i] = static_cast<std::int32_t>(sums[i]);
    return result;
}

std::string TitleBlockTotals::HomesPerMile() const {
    // Added in 64 bits, since three 32-bit totals may not fit in 32.
    const std::int64_t measure =
        std::int64_t{totals[0]} + std::int64_t{totals[2]} + std::int64_t{totals[3]};
    // Without any measure there is no length to divide by.
    if (measure == 0)
        return "0.0";
    // The length of a mile in the record's own unit. With 10560 feet of measure and 60 homes,
    // 10560 / 5280 is 2 miles, which gives "30.0".
    const double mile = metres ? 1609.344 : 5280.0;
    const double homes = static_cast<double>(std::int64_t{totals[7]} + std::int64_t{totals[8]});
    return zemtra::PlainNumber::Fixed(homes / (static_cast<double>(measure) / mile), 1);
}

std::vector<std::string> TitleBlockValues(const zemtra::ZemtraSettings& settings,
                                          const std::string& mapName, const MapStatRecord& record) {
    // Errors raised here bear the name of the action that fills the dialog, not that of the
    // settings window.
    constexpr const char* source = "Fennicks.frmAcad.cmdContinue_Click";
    const auto text = [&](const char* key) { return settings.ReadText(kSection, key, ""); };

    std::array<std::string, 8> neighbours;
    std::optional<double> map;
    for (int i = 0; i < 8; ++i) {
        const std::string offsetText =
            settings.ReadText(kSection, TitleBlockSettings::AdjacentKey(i), "");
        // An empty offset leaves its neighbour empty and asks nothing of the map name, so a map
        // named "A12" passes as long as no offset is set.
        if (offsetText.empty())
            continue;
        // The map's own name is needed only once a neighbour is set.
        if (!map) {
            map = number(mapName);
            if (!map)
                notANumber("map name", mapName, source);
        }
        const auto offset = number(offsetText);
        if (!offset)
            notANumber("map offset", offsetText, source);
        // Both numbers are rounded down before they are added: map 101.7 with offset -1 gives 101
        // - 1 = 100, and an offset of -1.5 counts as -2. Map 5 with offset -5 gives 0 and so an
        // empty field.
        neighbours[static_cast<std::size_t>(i)] =
            sparse(static_cast<std::int64_t>(std::floor(*map)) +
                   static_cast<std::int64_t>(std::floor(*offset)));
    }
    // Worked out before the list is begun, so an overflowing total raises with nothing laid out.
    const TitleBlockTotals totals = TitleBlockTotals::Of(record);
    const auto total = [&](int i) {
        return std::to_string(totals.totals[static_cast<std::size_t>(i)]);
    };

    // The map's name stands here once as the map's own field and again below among its neighbours.
    std::vector<std::string> values = {text("Titlteblock System"), text("Titlteblock City"),
                                       text("Titlteblock State"), mapName, ""};
    for (int i = 0; i < 4; ++i)
        values.push_back(neighbours[static_cast<std::size_t>(i)]);
    // The name goes between neighbours 3 and 4, so the nine values read row by row as a three by
    // three grid with this map in the middle.
    values.push_back(mapName);
    for (int i = 4; i < 8; ++i)
        values.push_back(neighbours[static_cast<std::size_t>(i)]);
    values.push_back(text("Titlteblock DrawnBy"));
    values.push_back(text("Titlteblock Date"));
    // A scale that was never stored gives 100 here, while Load shows 0 for it.
    values.push_back(std::to_string(settings.ReadNumber(kSection, "Titlteblock Map Scale", 100)));
    values.push_back(text("Titlteblock D-Cable1"));
    values.push_back(text("Titlteblock D-Cable2"));
    values.push_back(text("Titlteblock T-Cable1"));
    values.push_back(text("Titlteblock T-Cable2"));
    for (int i = 0; i <= 4; ++i)
        values.push_back(total(i));
    // The literal zeros hold the places of fields that no total feeds; without them the following
    // values would land in the wrong fields.
    values.insert(values.end(), {"0", total(5), "0", total(6), "0", total(7), total(8), "0", "0",
                                 total(9), total(10), totals.HomesPerMile()});
    // The last 13 values, anchors to risers, which bring the list to 51.
    for (int i = 11; i <= 23; ++i)
        values.push_back(total(i));
    return values;
}

}  // namespace fennick
