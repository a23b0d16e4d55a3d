/*
 * Builds one of eight tabular reports from a project and lays it out in a report document. Compose
 * asks Composer for the chosen report as a Listing, which holds plain texts, and then turns it
 * into a table in the same way for all reports: a title row, a heading row, then the data. The
 * columns are measured from their texts, so the whole Listing has to exist before the widths are
 * set. Items whose device is missing are told apart by typeOf and isCable, and each report's
 * choice between the two decides how it counts them.
 */
#include "ShortReports.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include <automation/Error.h>

#include "shell/SheetCells.h"

namespace orvdesk::ShortReports {

using automation::Currency;
using brannoc::orvdDeviceTypeEnum;

namespace {

// This is 0xC0C0C0: the three colour bytes are equal, so their order does not matter here.
constexpr std::uint32_t kTitleColour = 12632256;  // light grey, as the project report

// Indexed by the report number less one, so the order must match the cases in Composer::Make.
const char* const kTitles[Count] = {"Design Summary", "Materials", "Costs",
                                    "Actives",        "Taps",      "Power Supplies",
                                    "End of Lines",   "Connectors"};

using Row = std::vector<std::string>;

// What a report is made of before it becomes a table: headings, rows, and which columns hold
// figures (placed right).
struct Listing {
    // Each row must have as many texts as there are headings, and figures as many flags, since
    // Compose reads all three by the same column index.
    Row headings;
    std::vector<Row> rows;
    std::vector<bool> figures;
};

const char* typeName(orvdDeviceTypeEnum type) {
    switch (type) {
        case brannoc::orvdDeviceTypeActive:
            return "Active";
        case brannoc::orvdDeviceTypeCable:
            return "Cable";
        case brannoc::orvdDeviceTypeCoupler:
            return "Coupler";
        case brannoc::orvdDeviceTypeTap:
            return "Tap";
        case brannoc::orvdDeviceTypePowerSupply:
            return "Power Supply";
        default:
            return "Other";
    }
}

// An item whose device was lost when its design was read is of no type: it counts in the
// totals but in no list of one kind of device.
orvdDeviceTypeEnum typeOf(const brannoc::BranchItem& item) {
    const auto& device = item.Device();
    return device ? device->DeviceType() : orvdDeviceTypeEnum{};
}

// A kept cable is still so many feet of cable: its code says it is one.
bool isCable(const brannoc::BranchItem& item) {
    // Without a device the type kept with the item decides, where typeOf would give none. So the
    // summary and the materials count the feet of a kept cable, while the connectors, which ask
    // typeOf, do not count its span.
    const auto& device = item.Device();
    return (device ? device->DeviceType() : item.KeptDeviceType()) == brannoc::orvdDeviceTypeCable;
}

template <typename Visit>
void forEachItem(const brannoc::Project& project, Visit&& visit) {
    // Items are numbered from 1, and that number is what the reports print under "#". Reports that
    // add a row for each visit get their rows in this order, branch by branch.
    for (const auto& branch : *project.Branches()) {
        for (std::int32_t i = 1; i <= branch->ItemCount(); ++i)
            visit(*branch, i, *branch->Item(i));
    }
}

class Composer {
  public:
    // Holds references to the project and the format, so both must outlive the composer. The
    // frequencies marked for display are gathered once, so that the headings and the level cells
    // run over the same list and stay in step.
    Composer(const brannoc::Project& project, const Format& format)
        : project_(project), format_(format) {
        const auto frequencies = project.Frequencies();
        for (std::int16_t f = 0; f < frequencies->Count(); ++f) {
            if (frequencies->Item(f)->Display())
                shown_.push_back(f);
        }
    }

    Listing Make(std::int32_t report) {
        switch (report) {
            case 1:
                return summary();
            case 2:
                return materials();
            case 3:
                return costs();
            case 4:
                return itemLevels(brannoc::orvdDeviceTypeActive, false);
            case 5:
                return itemLevels(brannoc::orvdDeviceTypeTap, true);
            case 6:
                return supplies();
            case 7:
                return endOfLines();
            case 8:
                return connectors();
        }
        automation::platform_error::Raise(automation::platform_error::InvalidProcedureCall,
                                          "Orvdesk.ShortReports.Compose");
    }

  private:
    std::string level(Currency value) const {
        return SheetCells::FormatLevel(value, format_.numberFormat, format_.decimalSeparator);
    }
    std::string money(Currency value) const {
        // The caller's formatter is optional; without one the amount's own text is used.
        return format_.currency ? format_.currency(value) : value.ToString();
    }
    std::string cableLength(const brannoc::BranchItem& item) const {
        return typeOf(item) == brannoc::orvdDeviceTypeCable ? std::to_string(item.CableLength())
                                                            : std::string();
    }
    // Adds one figure column for each displayed frequency, headed by its label or, where that is
    // empty, by its MHz. A report that calls this must also add one text for each entry of shown_
    // to every row.
    void levelHeadings(Listing& listing) const {
        for (const std::int16_t f : shown_) {
            const std::string label = project_.Frequencies()->Item(f)->Label();
            listing.headings.push_back(
                label.empty() ? std::to_string(project_.Frequencies()->Item(f)->MHz()) : label);
            listing.figures.push_back(true);
        }
    }

    Listing summary() {
        Listing listing{{"Branch", "Items", "Cable", "Cost"}, {}, {false, true, true, true}};
        long items = 0;
        long cable = 0;
        Currency cost;
        // The item count and the cost come from the branch itself; only the cable length is summed
        // from its items. The totals are added up as numbers and formatted last, so rounding in
        // the printed rows does not build up in them.
        for (const auto& branch : *project_.Branches()) {
            long length = 0;
            for (std::int32_t i = 1; i <= branch->ItemCount(); ++i) {
                if (isCable(*branch->Item(i)))
                    length += branch->Item(i)->CableLength();
            }
            listing.rows.push_back({branch->Name(), std::to_string(branch->ItemCount()),
                                    std::to_string(length), money(branch->Cost())});
            items += branch->ItemCount();
            cable += length;
            cost += branch->Cost();
        }
        listing.rows.push_back(
            {"Total", std::to_string(items), std::to_string(cable), money(cost)});
        return listing;
    }

    Listing materials() {
        struct Use {
            long count = 0;
            long length = 0;
            Currency cost;
        };
        // Items with a device are summed by the device's address. The order of addresses means
        // nothing, so this map is only looked up, and the rows are made by walking the catalogue
        // further down.
        std::map<const brannoc::Device*, Use> used;
        // Items kept without their devices, by the name they keep and their type, in the order
        // met; each at the cost its file stored for it, as every total prices it. A kept cable
        // counts its feet, as a cable with its device does, and its unit is the cost of a foot.
        struct KeptUse {
            std::string name;
            orvdDeviceTypeEnum type;
            long count = 0;
            Currency cost;
            std::optional<Currency> unitCost;  // none where their units differ
        };
        std::vector<KeptUse> kept;
        forEachItem(project_, [&](const brannoc::Branch&, std::int32_t,
                                  const brannoc::BranchItem& item) {
            if (!item.Device()) {
                const std::string name = SheetCells::DeviceNameText(item);
                const orvdDeviceTypeEnum type = item.KeptDeviceType();
                // For cable the unit is worked out in the currency's raw whole units: a raw cost
                // of 1200 over 100 feet gives 12, while 1250 leaves a remainder and gives no unit.
                // The length is tested first, which keeps the remainder from dividing by zero. For
                // other items the unit is the item's whole cost.
                const bool cable = isCable(item);
                // The cost of one foot where the stored cost is a whole number of them.
                const std::optional<Currency> unit =
                    !cable ? std::optional(item.Cost())
                    : item.CableLength() > 0 && item.Cost().Raw() % item.CableLength() == 0
                        ? std::optional(Currency::FromRaw(item.Cost().Raw() / item.CableLength()))
                        : std::nullopt;
                // A plain search through a vector keeps the entries in the order met, which a map
                // sorted by name would lose.
                auto found = std::find_if(kept.begin(), kept.end(), [&](const KeptUse& k) {
                    return k.name == name && k.type == type;
                });
                // The new entry starts with a count and cost of zero, because the lines below add
                // this item to it as to one already there. The iterator is taken from insert, as
                // growing the vector makes the old one invalid.
                if (found == kept.end())
                    found = kept.insert(kept.end(), KeptUse{name, type, 0, {}, unit});
                found->count += cable ? item.CableLength() : 1;
                found->cost += item.Cost();
                // One differing unit empties the entry's unit for good, since nothing fills it
                // again: with units of 12, 12 and 15 it ends up empty and the report leaves the
                // unit cost blank. Count and cost go on being summed.
                if (found->unitCost != unit)
                    found->unitCost.reset();
                return;
            }
            // Both the number of items and the feet are kept; which of them is the quantity is
            // settled below by the device's type. A device met for the first time starts from
            // zeros.
            Use& use = used[item.Device().get()];
            ++use.count;
            use.length += typeOf(item) == brannoc::orvdDeviceTypeCable ? item.CableLength() : 0;
            use.cost += item.Cost();
        });
        Listing listing{{"Device", "Stock Code", "Type", "Quantity", "Unit Cost", "Cost"},
                        {},
                        {false, false, false, true, true, true}};
        // In catalogue order, so the list reads like the catalogue.
        for (const auto& device : *project_.Devices()) {
            // A device that no item uses gets no row.
            const auto found = used.find(device.get());
            if (found == used.end())
                continue;
            // The unit cost is the catalogue's, while the last column sums what the items
            // themselves cost, so it need not equal quantity times unit cost.
            const bool cable = device->DeviceType() == brannoc::orvdDeviceTypeCable;
            listing.rows.push_back(
                {device->Name(), device->StockCode(), typeName(device->DeviceType()),
                 std::to_string(cable ? found->second.length : found->second.count),
                 money(device->Cost()), money(found->second.cost)});
        }
        // Kept items follow the catalogue's devices, with no stock code. Their count already holds
        // feet for cable, so it is printed as it is.
        for (const KeptUse& k : kept)
            listing.rows.push_back(
                {k.name, "", k.type ? typeName(k.type) : "", std::to_string(k.count),
                 k.unitCost ? money(*k.unitCost) : std::string(), money(k.cost)});
        return listing;
    }

    Listing costs() {
        // Keyed by the number of the type, which sets the order of the rows; a type with no items
        // gets no row. Items without a device share one entry, so their cost still reaches the
        // total.
        std::map<int, std::pair<long, Currency>> byType;
        forEachItem(project_,
                    [&](const brannoc::Branch&, std::int32_t, const brannoc::BranchItem& item) {
                        auto& entry = byType[static_cast<int>(typeOf(item))];
                        ++entry.first;
                        entry.second += item.Cost();
                    });
        Listing listing{{"Type", "Items", "Material Cost"}, {}, {false, true, true}};
        Currency total;
        for (const auto& [type, entry] : byType) {
            listing.rows.push_back({typeName(static_cast<orvdDeviceTypeEnum>(type)),
                                    std::to_string(entry.first), money(entry.second)});
            total += entry.second;
        }
        listing.rows.push_back({"Total", "", money(total)});
        return listing;
    }

    // Serves both actives and taps, which differ in the type wanted and in whether port or through
    // levels are read.
    Listing itemLevels(orvdDeviceTypeEnum type, bool ports) {
        Listing listing{{"Branch", "#", "Device"}, {}, {false, true, false}};
        levelHeadings(listing);
        forEachItem(project_, [&](const brannoc::Branch& branch, std::int32_t i,
                                  const brannoc::BranchItem& item) {
            // An item without a device has no type and is dropped here, which is why the device
            // can be used below without a test.
            if (typeOf(item) != type)
                return;
            Row row{branch.Name(), std::to_string(i), item.Device()->Name()};
            // Unknown levels still add an empty text for each frequency: a shorter row would make
            // Compose read past its end.
            for (const std::int16_t f : shown_)
                row.push_back(item.LevelKnown()
                                  ? level(ports ? item.PortLevel(f) : item.ThruLevel(f))
                                  : std::string());
            listing.rows.push_back(std::move(row));
        });
        return listing;
    }

    Listing supplies() {
        Listing listing{
            {"Branch", "#", "Device", "Voltage", "Current"}, {}, {false, true, false, true, true}};
        forEachItem(project_, [&](const brannoc::Branch& branch, std::int32_t i,
                                  const brannoc::BranchItem& item) {
            // Voltage and current go through the same number format as levels, and are blank under
            // the same condition.
            if (typeOf(item) == brannoc::orvdDeviceTypePowerSupply)
                listing.rows.push_back(
                    {branch.Name(), std::to_string(i), item.Device()->Name(),
                     item.LevelKnown() ? level(item.Voltage()) : std::string(),
                     item.LevelKnown() ? level(item.Current()) : std::string()});
        });
        return listing;
    }

    Listing endOfLines() {
        Listing listing{{"Branch", "Items"}, {}, {false, true}};
        levelHeadings(listing);
        for (const auto& branch : *project_.Branches()) {
            Row row{branch->Name(), std::to_string(branch->ItemCount())};
            // These are the levels at the output of the branch, blank while that output is not
            // known. A branch without items is still listed.
            for (const std::int16_t f : shown_)
                row.push_back(branch->OutputKnown() ? level(branch->BranchOutput(f))
                                                    : std::string());
            listing.rows.push_back(std::move(row));
        }
        return listing;
    }

    Listing connectors() {
        // Every cable span ends in a connector at each end.
        std::map<const brannoc::Device*, long> spans;
        forEachItem(project_,
                    [&](const brannoc::Branch&, std::int32_t, const brannoc::BranchItem& item) {
                        if (typeOf(item) == brannoc::orvdDeviceTypeCable)
                            ++spans[item.Device().get()];
                    });
        Listing listing{{"Cable", "Spans", "Connectors"}, {}, {false, true, true}};
        long total = 0;
        // Walking the catalogue gives the rows its order and leaves out cables that are not used.
        // Each span counts two connectors, so 3 spans give 6.
        for (const auto& device : *project_.Devices()) {
            const auto found = spans.find(device.get());
            if (found == spans.end())
                continue;
            listing.rows.push_back(
                {device->Name(), std::to_string(found->second), std::to_string(2 * found->second)});
            total += 2 * found->second;
        }
        listing.rows.push_back({"Total", "", std::to_string(total)});
        return listing;
    }

    const brannoc::Project& project_;
    const Format& format_;
    // Indexes into the project's frequencies, counted from 0 and in ascending order.
    std::vector<std::int16_t> shown_;
};

}  // namespace

std::string Title(std::int32_t report) {
    return report >= 1 && report <= Count ? kTitles[report - 1] : "";
}

void Compose(std::int32_t report, const brannoc::Project& project, const Format& format,
             ReportDocument& document) {
    // Runs before the document is touched, so a report number out of range raises its error and
    // leaves the document as it was.
    const Listing listing = Composer(project, format).Make(report);
    document.StartDoc();
    document.name = project.Name() + " - " + Title(report);
    // The bars divide the header into its three parts; without a clock callback the last one is
    // empty.
    document.SetHeader(project.Name() + "|" + Title(report) + "|" +
                       (format.now ? format.now() : ""));
    document.SetFooter("Orvane| |Page %d");

    const int columns = static_cast<int>(listing.headings.size());
    // The two extra rows are the title and the headings, so a report with no data is still a
    // titled table.
    ReportTable& table = document.StartTable(columns, static_cast<int>(listing.rows.size()) + 2);
    // The first column takes what the figures leave.
    double figures = 0;
    for (int c = 2; c <= columns; ++c) {
        // Table columns count from 1 and the listing's vectors from 0, hence c - 1. The X on
        // either side of the text adds some room, and the widest text sets the width.
        double width = document.TextWidth("X" + listing.headings[c - 1] + "X", true);
        for (const Row& row : listing.rows)
            width = std::max(width, document.TextWidth("X" + row[c - 1] + "X"));
        table.SetWidth(c, width);
        figures += width;
    }
    // Column 1 was left out of the loop because it depends on the sum of the others. It never
    // falls below the width of twelve X's, so a report with many frequencies can come out wider
    // than the body.
    table.SetWidth(1, std::max(document.BodyWidth() - figures, document.TextWidth("XXXXXXXXXXXX")));
    ReportCell& title = table.Cell(1, 1);
    title.text = Title(report);
    title.span = columns;
    title.bold = true;
    title.backColour = kTitleColour;
    for (int c = 1; c <= columns; ++c) {
        ReportCell& heading = table.Cell(2, c);
        heading.text = listing.headings[c - 1];
        heading.heading = true;
        heading.align = listing.figures[c - 1] ? ReportAlign::Heading : ReportAlign::Left;
    }
    for (std::size_t r = 0; r < listing.rows.size(); ++r) {
        for (int c = 1; c <= columns; ++c) {
            // Rows 1 and 2 are taken, so listing row 0 goes to table row 3.
            ReportCell& cell = table.Cell(static_cast<int>(r) + 3, c);
            cell.text = listing.rows[r][c - 1];
            cell.align = listing.figures[c - 1] ? ReportAlign::Value : ReportAlign::Left;
        }
    }
    document.EndTable();
    document.EndDoc();
}

}  // namespace orvdesk::ShortReports
