/*
 * Copies a project's model into the design file, one record at a time. The constructor prepares
 * one writer per table for the project's frequency count and links the writers by the schema's
 * relations. The record methods then set column values, by name or, for branch items, through
 * columns looked up beforehand, and finish each row with Store. They do this inside a shared guard
 * that turns any exception into a logged write error. The project is held by reference and its
 * frequency count is read once, so the project must outlive the writer and keep that count
 * meanwhile.
 */
#include "DesignWriter.h"

#include <string>
#include <variant>

#include <zemtra/ZemtraUtil.h>

#include "../catalogue/CadItem.h"
#include "../catalogue/Device.h"
#include "../model/Branch.h"
#include "../model/BranchItem.h"
#include "../model/ErrorHandler.h"
#include "../model/Frequencies.h"
#include "../model/Project.h"
#include "../model/Settings.h"
#include "../model/orvdErrorEnum.h"

namespace brannoc {
namespace {

using DesignSchema::FrequencyColumn;

// Returns a reference into the given list, so the result is valid only while that list lives. An
// unknown name throws instead of yielding an empty table.
const DesignSchema::Table& tableNamed(const std::vector<DesignSchema::Table>& tables,
                                      const std::string& name) {
    for (const auto& table : tables) {
        if (table.name == name) {
            return table;
        }
    }
    throw automation::Error(3265, "Brannoc.DesignDB", "Item not found in this collection: " + name);
}

// Runs one writer; any failure is logged under the writer's source and fails the save.
template <typename Write>
void writeRecord(const char* source, Write&& write) {
    // The callback reads the model as well as storing the row, so an exception from a getter, a
    // column lookup or a bounds check ends up here too.
    try {
        write();
    } catch (...) {
        ErrorHandler::LogError(source);
        ErrorHandler::Raise(orvdErrorWritingDatabase, source, true);
    }
}

// The text of a client's tag; an empty text, like an empty tag, is not stored.
std::string tagText(const automation::Variant& tag) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(double value) const { return zemtra::ZemtraUtil::ToText(value); }
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(automation::Currency value) const { return value.ToString(); }
        std::string operator()(bool flag) const { return flag ? "True" : "False"; }
        // An object lives only as long as the process that holds it.
        std::string operator()(const std::shared_ptr<automation::Object>&) const { return {}; }
    };
    // std::visit needs an overload that accepts each alternative of the variant, so a new kind of
    // tag value must be given its text form above before this compiles.
    return std::visit(Visitor{}, tag.Data());
}

}  // namespace

// Members are initialised in the order the class declares them: frequencyCount_ must stay ahead of
// the writers, and item_ ahead of itemColumns_, which looks its columns up in it. Each temporary
// table list lives until its initialiser is done, so the reference from tableNamed is good during
// RecordWriter's constructor but not after it.
DesignWriter::DesignWriter(sqlite::Database& db, const Project& project)
    : project_(project),
      frequencyCount_(project.Frequencies()->Count()),
      design_(db, tableNamed(DesignSchema::Tables(frequencyCount_), "Design")),
      settings_(db, tableNamed(DesignSchema::Tables(frequencyCount_), "Settings")),
      cadItem_(db, tableNamed(DesignSchema::Tables(frequencyCount_), "CadItem")),
      device_(db, tableNamed(DesignSchema::Tables(frequencyCount_), "Device")),
      branch_(db, tableNamed(DesignSchema::Tables(frequencyCount_), "Branch")),
      item_(db, tableNamed(DesignSchema::Tables(frequencyCount_), "BranchItem")),
      itemColumns_(item_) {
    // The file's relations, checked as the records are written (see RecordWriter::KeepKeys).
    RecordWriter* const related[] = {&cadItem_, &device_, &branch_, &item_};
    // Looks among the four tables that can take part in relations. Design and Settings are left
    // out, so a relation naming either of them throws here and the writer is not constructed.
    const auto writerOf = [&related](const std::string& table) -> RecordWriter& {
        for (RecordWriter* writer : related) {
            if (writer->TableName() == table) {
                return *writer;
            }
        }
        throw automation::Error(3265, "Brannoc.DesignDB",
                                "Item not found in this collection: " + table);
    };
    for (const DesignSchema::Relation& relation : DesignSchema::Relations()) {
        // Both ends of a relation use the same column name: the primary writer is told to keep the
        // keys of that column, and the foreign writer to hold its own column of that name against
        // them.
        RecordWriter& primary = writerOf(relation.primaryTable);
        primary.KeepKeys(relation.column);
        writerOf(relation.foreignTable).RequireKnown(relation.column, primary);
    }
}

// These columns come from one particular RecordWriter and are meant for use with that same writer,
// which is why the constructor passes item_ and WriteBranchItemRecord uses them on nothing else.
DesignWriter::ItemColumns::ItemColumns(const RecordWriter& w)
    : itemKey(w.ColumnOf("ItemKey")),
      branchKey(w.ColumnOf("BranchKey")),
      itemNum(w.ColumnOf("ItemNum")),
      tag(w.ColumnOf("Tag")),
      comment(w.ColumnOf("Comment")),
      cost(w.ColumnOf("Cost")),
      deviceName(w.ColumnOf("DeviceName")),
      keyInCode(w.ColumnOf("KeyInCode")),
      locked(w.ColumnOf("Locked")),
      mapX(w.ColumnOf("MapX")),
      mapY(w.ColumnOf("MapY")),
      mark(w.ColumnOf("Mark")),
      itemName(w.ColumnOf("ItemName")),
      cableLength(w.ColumnOf("CableLength")),
      dropCount(w.ColumnOf("DropCount")),
      resistance(w.ColumnOf("Resistance")),
      thruLeg(w.ColumnOf("ThruLeg")),
      powerMode(w.ColumnOf("PowerMode")),
      current(w.ColumnOf("Current")),
      voltage(w.ColumnOf("Voltage")) {
    // The table has a column of each family for every frequency the project has, up to five.
    for (int f = 0; f < 5; ++f) {
        // The first missing ThruLoss column ends all three lists, so they stay equally long. With
        // two frequencies the columns 00 and 01 are found, 02 is not, and each list holds two
        // entries.
        if (!w.Has(FrequencyColumn("ThruLoss", f))) {
            break;
        }
        thruLoss.push_back(w.ColumnOf(FrequencyColumn("ThruLoss", f)));
        thruLevel.push_back(w.ColumnOf(FrequencyColumn("ThruLevel", f)));
        active.push_back(w.ColumnOf(FrequencyColumn("Active", f)));
    }
    for (int leg = 1; leg <= 8; ++leg) {
        // The leg number is the index itself, so slot 0 of the nine stays unused and leg 3 sits at
        // index 3, found under "BranchTo03".
        const auto i = static_cast<std::size_t>(leg);
        branchTo[i] = w.ColumnOf(FrequencyColumn("BranchTo", leg));
        powerBlockLeg[i] = w.ColumnOf(FrequencyColumn("PowerBlockLeg", leg));
    }
}

void DesignWriter::WriteCadItemRecord(const CadItem& symbol) {
    writeRecord("Brannoc.DesignDB.WriteCadItemRecord", [&] {
        cadItem_.SetText("CadItemName", symbol.Name());
        cadItem_.SetText("ToSend", symbol.ToSend());
        cadItem_.SetText("ToScript", symbol.ToScript());
        cadItem_.SetBoolean("Native", symbol.Native());
        // Type 0 has a column but no symbol is ever meant for it.
        for (int type = 1; type <= 7; ++type) {
            // FrequencyColumn serves here just to add a two-digit suffix: type 3 goes to
            // "UseWithType03".
            cadItem_.SetBoolean(FrequencyColumn("UseWithType", type),
                                symbol.UseWithType(static_cast<orvdDeviceTypeEnum>(type)));
        }
        cadItem_.Store();
    });
}

// Fills one Device row: a fixed set of single values, then a grid of leg data whose width follows
// the project's frequency count.
void DesignWriter::WriteDeviceRecord(const Device& device) {
    writeRecord("Brannoc.DesignDB.WriteDeviceRecord", [&] {
        RecordWriter& w = device_;
        w.SetText("DeviceName", device.Name());
        w.SetNumber("DeviceType", device.DeviceType());
        w.SetNumber("KeyCode", device.KeyinCode());
        w.SetBoolean("Tool", device.InToolbox());
        w.SetFixedPoint("Cost", device.Cost());
        w.SetText("Stock", device.StockCode());
        w.SetText("Comment", device.Comment());
        // A device may have no symbol. The empty text then takes the place of the name, so that a
        // null pointer is not followed.
        w.SetText("CadItemName", device.CadItem() ? device.CadItem()->Name() : std::string());
        w.SetFixedPoint("LaborAerial", device.LaborAerial());
        w.SetFixedPoint("LaborUG", device.LaborUG());
        w.SetFixedPoint("OperatingCost", device.OperatingCost());
        w.SetNumber("MaxCascade", device.MaxCascade());
        w.SetFixedPoint("MaxCurrentInput", device.MaxCurrentInput());
        w.SetFixedPoint("MaxCurrentOutput", device.MaxCurrentOutput());
        w.SetFixedPoint("MTBF", device.MeanTimeBetweenFailure());
        w.SetNumber("NumberOfOutputs", device.NumberOfOutputs());
        w.SetNumber("NumberOfPorts", device.NumberOfPorts());
        w.SetFixedPoint("Wattage", device.Wattage());
        w.SetText("FwdPadFormula", device.PadFwdFormula());
        w.SetText("FwdEQFormula", device.EQFwdFormula());
        w.SetText("RevPadFormula", device.PadRevFormula());
        w.SetText("RevEQFormula", device.EQRevFormula());
        w.SetFixedPoint("MinVoltage", device.MinVoltage());
        // Legs and frequencies both count from 0 here, unlike the legs of a branch item, which
        // count from 1. With two frequencies, leg 0 fills "DeviceData0000" and "DeviceData0001",
        // and leg 1 fills "DeviceData0100" and "DeviceData0101".
        for (std::int32_t leg = 0; leg < Device::kLegCount; ++leg) {
            for (std::int32_t f = 0; f < frequencyCount_; ++f) {
                w.SetFixedPoint(DesignSchema::DeviceDataColumn(leg, f), device.LegData(leg, f));
            }
        }
        w.Store();
    });
}

// The branch's place in the tree is stored as the key of its parent item together with the leg
// number on that item. The item's own row names the branch from the other side, in its BranchTo
// columns, so the two records have to agree.
void DesignWriter::WriteBranchRecord(const Branch& branch) {
    writeRecord("Brannoc.DesignDB.WriteBranchRecord", [&] {
        RecordWriter& w = branch_;
        w.SetText("BranchKey", branch.Key());
        w.SetText("DisplayName", branch.Name());
        w.SetText("Tag", tagText(branch.Tag()));
        w.SetText("Comment", branch.Comment());
        // Held in a local so that the null test and the call to Key use the same parent.
        const auto parent = branch.ParentItem();
        w.SetText("ParentItem", parent ? parent->Key() : std::string("000000000000"));
        w.SetText("Reference", branch.Reference());
        w.SetNumber("LegNum", branch.LegNumberOfParent());
        // Each frequency adds a pair of columns: frequency 0 writes "Input00" and "Output00",
        // frequency 1 writes "Input01" and "Output01".
        for (std::int32_t f = 0; f < frequencyCount_; ++f) {
            const auto index = static_cast<std::int16_t>(f);
            w.SetFixedPoint(FrequencyColumn("Input", f), branch.BranchInput(index));
            w.SetFixedPoint(FrequencyColumn("Output", f), branch.BranchOutput(index));
        }
        w.Store();
    });
}

// Uses the columns found at construction rather than names, as this runs once for each item of the
// design. A column added to the table needs a member in ItemColumns as well as a line here.
void DesignWriter::WriteBranchItemRecord(const BranchItem& item, std::int32_t itemNum) {
    writeRecord("Brannoc.DesignDB.WriteBranchItemRecord", [&] {
        RecordWriter& w = item_;
        const ItemColumns& c = itemColumns_;
        const auto device = item.Device();
        w.SetText(c.itemKey, item.Key());
        // Needs an item that is attached to a branch, since this key is what ties the row to its
        // Branch record.
        w.SetText(c.branchKey, item.Branch()->Key());
        w.SetNumber(c.itemNum, itemNum);
        w.SetText(c.tag, tagText(item.Tag()));
        w.SetText(c.comment, item.Comment());
        w.SetFixedPoint(c.cost, item.Cost());
        // With a device at hand its name is read from the catalogue at the time of saving, so a
        // device renamed since the item was placed is stored under its present name.
        if (device) {
            w.SetText(c.deviceName, device->Name());
            w.SetText(c.keyInCode, item.KeyinCode());
        } else {
            // An item whose device the catalogue lacks gives back what its file named.
            w.SetUnresolvedText(c.deviceName, item.KeptDeviceName());
            w.SetText(c.keyInCode, item.KeptKeyinCode());
        }
        w.SetBoolean(c.locked, item.Locked());
        w.SetDouble(c.mapX, item.MapX());
        w.SetDouble(c.mapY, item.MapY());
        w.SetNumber(c.mark, item.Mark());
        w.SetText(c.itemName, item.Name());
        w.SetNumber(c.cableLength, item.CableLength());
        w.SetNumber(c.dropCount, item.DropCount());
        w.SetFixedPoint(c.resistance, item.Resistance());
        w.SetNumber(c.thruLeg, item.ThruLeg());
        w.SetNumber(c.powerMode, item.PowerMode());
        w.SetFixedPoint(c.current, item.Current());
        w.SetFixedPoint(c.voltage, item.Voltage());
        for (std::int32_t f = 0; f < frequencyCount_; ++f) {
            const auto index = static_cast<std::int16_t>(f);
            const auto i = static_cast<std::size_t>(f);
            // at() checks the index against the columns that were found, so a frequency without a
            // column throws and fails the record instead of dropping a value.
            w.SetFixedPoint(c.thruLoss.at(i), item.ThruLoss(index));
            w.SetFixedPoint(c.thruLevel.at(i), item.ThruLevel(index));
            w.SetBoolean(c.active.at(i), item.Active(index));
        }
        // Only the output legs besides the thru leg can feed a branch; the rest stay Null. A kept
        // item has the legs its file gave it.
        const std::int32_t outputs = item.NumberOfOutputs();
        // An item with one output or none has no leg to spare for a branch and skips this block.
        // With three outputs and thru leg 1, legs 2 and 3 are written, while the columns of leg 1
        // and of legs 4 to 8 are not touched.
        if (outputs > 1) {
            for (std::int32_t leg = 1; leg <= outputs; ++leg) {
                if (leg == item.ThruLeg()) {
                    continue;
                }
                const auto fed = item.BranchTo(leg);
                const auto i = static_cast<std::size_t>(leg);
                // An output leg that feeds nothing gets "0", which keeps it apart from the Null of
                // a leg that was not written. A leg above 8 lies outside the array, so at() throws
                // and the record fails.
                w.SetText(c.branchTo.at(i), fed ? fed->Key() : std::string("0"));
                w.SetBoolean(c.powerBlockLeg.at(i), item.PowerBlockLeg(leg));
            }
        }
        w.Store();
    });
}

void DesignWriter::WriteProjectRecord(const std::string& nextBranchKey,
                                      const std::string& nextItemKey) {
    // One guard covers both records, because writeDesign and writeSettings have no handler of
    // their own. If the Design record throws, the Settings record is not attempted.
    writeRecord("Brannoc.DesignDB.WriteProjectRecord", [&] {
        writeDesign(nextBranchKey, nextItemKey);
        writeSettings();
    });
}

void DesignWriter::writeDesign(const std::string& nextBranchKey, const std::string& nextItemKey) {
    design_.SetText("Comment", project_.Comment());
    design_.SetText("DesignName", project_.Name());
    design_.SetText("NextBranchKey", nextBranchKey);
    design_.SetText("NextItemKey", nextItemKey);
    // Asked of the Project class and not of this project object, unlike the descriptive texts
    // around it.
    design_.SetText("DesignVersion", Project::LibraryFileVersion());
    design_.SetText("Author", project_.Author());
    design_.SetText("Company", project_.Company());
    design_.SetText("Location", project_.Location());
    design_.SetText("Manager", project_.Manager());
    design_.SetText("ProjectCode", project_.ProjectCode());
    design_.SetText("System", project_.System());
    design_.Store();
}

// Everything goes into a single row: project-wide values first, then a group of columns for each
// frequency, then the tap selections, with one Store at the end.
void DesignWriter::writeSettings() {
    const Settings& settings = *project_.Settings();
    const Frequencies& frequencies = *project_.Frequencies();
    RecordWriter& w = settings_;
    w.SetBoolean("DisplayPowering", settings.DisplayPowering());
    w.SetNumber("LineEQForwardFreqHigh", settings.LineEQForwardFreqHigh());
    w.SetNumber("LineEQForwardFreqLow", settings.LineEQForwardFreqLow());
    w.SetNumber("LineEQKeyinCode", settings.LineEQKeyinCode());
    w.SetFixedPoint("LineEQTriggerTilt", settings.LineEQTriggerTilt());
    w.SetNumber("OptimizeFrequency", settings.OptimizeFrequency());
    w.SetNumber("PowerInserterKeyinCode", settings.PowerInserterKeyinCode());
    w.SetNumber("MeasureUnit", settings.MeasureUnits());
    w.SetNumber("LevelUnit", settings.LevelUnits());
    // Each pass draws on two objects: the Frequency gives its own value, label and flags, and
    // Settings gives the tap and start levels under the same index. Both must therefore number the
    // frequencies alike, from 0; index 1 fills "Frequency01" and "TapMaxLevel01".
    for (std::int32_t f = 0; f < frequencyCount_; ++f) {
        const Frequency& frequency = *frequencies.Item(f);
        const auto index = static_cast<std::int16_t>(f);
        w.SetNumber(FrequencyColumn("Frequency", f), frequency.MHz());
        // Files have always kept this flag as text.
        w.SetText(FrequencyColumn("CalculateFrequency", f),
                  frequency.Calculate() ? "True" : "False");
        w.SetText(FrequencyColumn("FrequencyLabel", f), frequency.Label());
        w.SetBoolean(FrequencyColumn("DesignWithFrequency", f), frequency.Design());
        w.SetBoolean(FrequencyColumn("DisplayFrequency", f), frequency.Display());
        w.SetBoolean(FrequencyColumn("FrequencyForward", f), frequency.Forward());
        w.SetFixedPoint(FrequencyColumn("TapMaxLevel", f), settings.TapMaxLevel(index));
        w.SetFixedPoint(FrequencyColumn("TapMinLevel", f), settings.TapMinLevel(index));
        w.SetFixedPoint(FrequencyColumn("StartLevelDefault", f), settings.StartLevelDefault(index));
        w.SetFixedPoint(FrequencyColumn("TapAllow", f), settings.TapAllowance(index));
        w.SetFixedPoint(FrequencyColumn("TapMargin", f), settings.TapMargin(index));
    }
    // These columns count from 1, include the last entry and carry no leading zero: the first is
    // "TapSelect1", not "TapSelect01", so FrequencyColumn cannot build their names.
    for (std::int16_t drops = 1; drops <= Settings::kTapSelectEntries; ++drops) {
        w.SetNumber("TapSelect" + std::to_string(drops), settings.TapSelect(drops));
    }
    w.Store();
}

}  // namespace brannoc
