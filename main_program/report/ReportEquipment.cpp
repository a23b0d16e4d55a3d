/*
 * Prints the equipment section: a summary with the device total, then for each ticked group a
 * heading and one table per device of that type. printEquipment picks the devices and printDevice
 * writes each table row by row, advancing the shared row_. The table is sized before its rows are
 * written, so the row count and the rows printed must agree. The work runs in steps of a
 * StepRunner, which printDevice shares with its caller.
 */
#include <algorithm>

#include "ReportComposer.h"
#include "shell/StepRunner.h"

namespace orvdesk {

using automation::Currency;
using brannoc::orvdDeviceTypeEnum;

namespace {

// A minimum input at or below this is a passive's, not a limit.
const Currency kPassive = Currency::FromInteger(-90);

// Ties a device type to its caption, which is both the options entry to look up and the heading
// printed. Changing a caption therefore changes which tick controls the group.
struct Group {
    orvdDeviceTypeEnum type;
    const char* caption;
    int rows;  // the fixed rows of a device table, its closing empty row included
};

// Eight rows are common to the device types: the name and seven figures down to MTBF. A cable adds
// 3 and the empty row, 8 + 3 + 1 = 12; an active adds 5 figures, 2 input and output rows, one leg
// and the empty row, 17. A new row printed below needs its count raised here, or Cell raises error
// 9 once the table is full.
constexpr Group kGroups[] = {
    {brannoc::orvdDeviceTypeActive, "Actives", 17},    {brannoc::orvdDeviceTypeCable, "Cables", 12},
    {brannoc::orvdDeviceTypeCoupler, "Couplers", 15},  {brannoc::orvdDeviceTypeTap, "Taps", 16},
    {brannoc::orvdDeviceTypePowerSupply, "Power", 14},
};

}  // namespace

void ReportComposer::printEquipment(ReportDocument& doc) {
    StepRunner step = stepsOf("PrintEquipment");
    const auto devices = project_->Devices();
    step([&] {
        // The second row is left empty and separates the summary from what follows.
        ReportTable& summary = doc.StartTable(2, 2);
        summary.SetWidth(1, widths_.label);
        summary.SetWidth(2, widths_.page - widths_.label);
        summary.Block(1, 1, 1, 2, [](ReportCell& cell) { cell.backColour = TitleColour; });
        summary.Cell(1, 1).bold = true;
        summary.Cell(1, 1).text = "Equipment";
        summary.Cell(1, 2).text = std::to_string(devices->Count()) + " total";
        doc.EndTable();
    });
    for (const Group& group : kGroups) {
        if (!checked(group.caption))
            continue;
        step([&] {
            ReportTable& heading = doc.StartTable(2, 1);
            heading.SetWidth(1, widths_.label);
            heading.SetWidth(2, widths_.level);
            heading.Block(1, 1, 1, 2, [](ReportCell& cell) { cell.backColour = TitleColour; });
            heading.Cell(1, 1).bold = true;
            heading.Cell(1, 1).text = group.caption;
            heading.Cell(1, 2).text = std::to_string(devices->TypeCount(group.type)) + " total";
            // Works because the first device table is the next block placed. The heading appears
            // even when the group has no devices, with a total of 0.
            heading.SetKeepWithNext(true);
            doc.EndTable();
        });
        for (const auto& device : *devices) {
            if (device->DeviceType() == group.type)
                printDevice(doc, *device, group.rows, step);
        }
    }
}

void ReportComposer::printDevice(ReportDocument& doc, const brannoc::Device& device, int rowsBefore,
                                 StepRunner& step) {
    const auto type = device.DeviceType();
    const bool active = type == brannoc::orvdDeviceTypeActive;
    const bool hasComment = !blank(device.Comment());
    // The order must match the labels used near the end of the active branch, which reads this
    // array by the same index.
    const std::string* formulas[] = {&device.PadFwdFormula(), &device.EQFwdFormula(),
                                     &device.PadRevFormula(), &device.EQRevFormula()};
    // The fixed count already holds one leg, so only further outputs add rows. An active with 2
    // outputs, a comment and one formula gets 17 + 1 + 1 + 1 = 20 rows.
    int rows = rowsBefore + (hasComment ? 1 : 0) +
               (device.NumberOfOutputs() > 1 ? device.NumberOfOutputs() - 1 : 0);
    if (active)
        rows += static_cast<int>(
            std::count_if(std::begin(formulas), std::end(formulas),
                          [](const std::string* formula) { return !formula->empty(); }));
    const int columns = freqColumns();
    const auto frequencies = project_->Frequencies();

    step([&] {
        // A device's rows mean nothing without its name above them: the table moves to the next
        // page whole when it would split, and one longer than a page goes on under its name.
        ReportTable& table = startLevelTable(doc, columns, rows);
        table.SetKeepTogether(rows);
        table.SetRepeatRows(1);
        row_ = 0;
    });
    step([&] {
        printStdRow(doc, device.Name(), device.StockCode());
        doc.Table().Cell(row_, 1).bold = true;
    });
    if (hasComment) {
        step([&] {
            ++row_;
            // The comment covers the whole table width, so a long one wraps there and makes its
            // row taller instead of needing more rows.
            doc.Table().Cell(row_, 1).span = columns;
            doc.Table().Cell(row_, 1).text = device.Comment();
        });
    }
    // Takes a function rather than a finished value, so that the device is read inside the row's
    // own step. An error while reading, such as a missing CAD item, then arises in that step and
    // not between steps.
    const auto stdRow = [&](const char* label, const auto& value) {
        step([&] { printStdRow(doc, label, value()); });
    };
    const auto freqRow = [&](const char* label,
                             const std::function<std::string(std::int16_t)>& value) {
        step([&] {
            ++row_;
            perFrequencyRow(doc.Table(), row_, label, value);
        });
    };
    stdRow("Key-in code", [&] { return std::to_string(device.KeyinCode()); });
    stdRow("Cad Symbol", [&] {
        if (!device.CadItem())
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                              "Orvdesk.frmPreview.PrintEquipment");
        return device.CadItem()->Name();
    });
    // Calling an empty std::function throws, so without a currency formatter the amount is printed
    // as a plain number.
    const auto money = [&](Currency amount) {
        return choices_.currency ? choices_.currency(amount) : Plain(amount);
    };
    stdRow("Unit Cost", [&] { return money(device.Cost()); });
    stdRow("Labor (aerial)", [&] { return money(device.LaborAerial()); });
    stdRow("Labor (ug)", [&] { return money(device.LaborUG()); });
    stdRow("Operating Cost", [&] { return money(device.OperatingCost()); });
    stdRow("MTBF (hours)", [&] { return Plain(device.MeanTimeBetweenFailure()); });

    switch (type) {
        case brannoc::orvdDeviceTypeActive:
        case brannoc::orvdDeviceTypeCoupler: {
            stdRow("Power (watts)", [&] { return Plain(device.Wattage()); });
            stdRow("Min. Voltage", [&] { return Plain(device.MinVoltage()); });
            stdRow("Max. Current In", [&] { return Plain(device.MaxCurrentInput()); });
            stdRow("Max. Current Out", [&] { return Plain(device.MaxCurrentOutput()); });
            stdRow("Max. Cascade", [&] { return std::to_string(device.MaxCascade()); });
            if (active) {
                const auto minInput = [&](bool forward) {
                    // forward is copied because minInput's parameter is gone by the time the
                    // returned function runs. The other captures are references to things that
                    // live as long as printDevice.
                    return [&, forward](std::int16_t f) -> std::string {
                        // Both rows read MinInputLevel and differ only in direction: a reverse
                        // frequency stays empty in the "(fwd)" row and shows its level in the
                        // "(rev)" row. A level of exactly -90 already prints as "Passive".
                        if (frequencies->Item(f)->Forward() != forward)
                            return {};
                        const Currency level = device.MinInputLevel(f);
                        return level <= kPassive ? "Passive" : Level(level);
                    };
                };
                freqRow("Min. Input (fwd)", minInput(true));
                freqRow("Max. Output (rev)", minInput(false));
            }
            // Legs are numbered from 1. The label and leg are captured by reference and last for
            // one pass, so the row has to be written before the pass ends.
            for (int leg = 1; leg <= device.NumberOfOutputs(); ++leg) {
                const std::string label = "Leg " + std::to_string(leg);
                freqRow(label.c_str(),
                        [&](std::int16_t f) { return Level(device.LegData(leg, f)); });
            }
            if (active) {
                const char* labels[] = {"Fwd. Pad Formula", "Fwd. EQ Formula", "Rev. Pad Formula",
                                        "Rev. EQ Formula"};
                for (int i = 0; i < 4; ++i) {
                    // The same test as in the row count above. A formula of blanks passes both and
                    // gets its row; changing one test alone would put the count out.
                    if (!formulas[i]->empty())
                        stdRow(labels[i], [&] { return *formulas[i]; });
                }
            }
            break;
        }
        case brannoc::orvdDeviceTypeCable:
            stdRow("Ohms/1000 units", [&] { return Level(device.LoopResistance()); });
            stdRow("Active Key-in", [&] { return std::to_string(device.AutoActiveKeyIn()); });
            freqRow("Loss/100 units", [&](std::int16_t f) {
                // Scales the loss of one unit to 100 units in the raw figure, before formatting,
                // so no decimals are lost: 0.015 becomes 1.5 and prints as "1.50" in the default
                // format.
                return Level(Currency::FromRaw(device.ThruLoss(f).Raw() * 100));
            });
            break;
        case brannoc::orvdDeviceTypeTap:
            stdRow("Number of ports", [&] { return std::to_string(device.NumberOfPorts()); });
            stdRow("Power ports", [&] { return device.PowerPorts() ? choices_.yes : choices_.no; });
            // Taps show these figures in the level format of the preferences, while actives and
            // couplers show the same ones with as many decimals as they have.
            stdRow("Power (watts)", [&] { return Level(device.Wattage()); });
            stdRow("Min. Voltage", [&] { return Level(device.MinVoltage()); });
            stdRow("Max. Current", [&] { return Level(device.MaxCurrentInput()); });
            freqRow("Port Loss", [&](std::int16_t f) { return Level(device.PortLoss(f)); });
            freqRow("Thru Loss", [&](std::int16_t f) {
                // A self-terminating tap shows "term" in its frequency columns, and its through
                // loss is not read.
                return device.SelfTermTap() ? std::string("term") : Level(device.ThruLoss(f));
            });
            break;
        case brannoc::orvdDeviceTypePowerSupply:
            stdRow("Voltage in", [&] { return Level(device.PSVoltageIn()); });
            stdRow("Efficiency", [&] { return Level(device.PSEfficiency()); });
            stdRow("Voltage out", [&] { return Level(device.PSVoltageOut()); });
            stdRow("Current out", [&] { return Level(device.PSAmperage()); });
            stdRow("Max. Load (%)", [&] { return Level(device.PSMaxPercentLoad()); });
            break;
        // kGroups lists just the five types handled above; another type would get the common rows
        // alone.
        default:
            break;
    }
    // Pages are worked out here, once the rows are filled. The unused last row stays as the gap
    // before the next device.
    step([&] { doc.EndTable(); });
}

}  // namespace orvdesk
