// The record readers of the branch tree: rows of a design file's Branch and BranchItem tables
// into branches and items. They store the values as the file holds them (but for an item that
// names no device and finds one by its code, which takes that device's values), without events
// or recalculation, and never raise: what cannot be read is logged and skipped.

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "../catalogue/Device.h"
#include "../catalogue/Devices.h"
#include "../storage/DesignSchema.h"
#include "Branch.h"
#include "BranchItem.h"
#include "BranchItems.h"
#include "Branches.h"
#include "DesignRecord.h"
#include "ErrorHandler.h"
#include "Frequencies.h"
#include "Globals.h"
#include "Project.h"
#include "orvdErrorEnum.h"

namespace brannoc {
namespace {

using DesignSchema::FrequencyColumn;

bool isDuplicateKey(const automation::Error& error) {
    return error.Number() == automation::platform_error::KeyAlreadyAssociated;
}

// Remembers which key a stored key became, so that the rows still to come follow it.
void remember(const std::string& fileKey, const std::string& newKey) {
    if (auto* map = Globals::LoadKeyMap()) {
        map->emplace(fileKey, newKey);
    }
}

// A stored value that indexes one of the model's fixed stores is checked before it is kept.
std::int32_t inRange(std::int32_t value, std::int32_t low, std::int32_t high, const char* source) {
    if (value < low || value > high) {
        ErrorHandler::Raise(orvdErrorInvalidPropertyValue, source, false);
    }
    return value;
}

// The per-frequency and per-leg columns of an item row, named once: every item of a load reads
// them.
struct ItemColumns {
    std::array<std::string, 5> thruLoss, thruLevel, active;
    std::array<std::string, kLegCount> branchTo, powerBlockLeg;
};

const ItemColumns& itemColumns() {
    static const ItemColumns columns = [] {
        ItemColumns named;
        for (int f = 0; f < 5; ++f) {
            const auto slot = static_cast<std::size_t>(f);
            named.thruLoss[slot] = FrequencyColumn("ThruLoss", f);
            named.thruLevel[slot] = FrequencyColumn("ThruLevel", f);
            named.active[slot] = FrequencyColumn("Active", f);
        }
        for (int leg = 1; leg < kLegCount; ++leg) {
            const auto slot = static_cast<std::size_t>(leg);
            named.branchTo[slot] = FrequencyColumn("BranchTo", leg);
            named.powerBlockLeg[slot] = FrequencyColumn("PowerBlockLeg", leg);
        }
        return named;
    }();
    return columns;
}

std::int32_t frequencyCount(const std::shared_ptr<Project>& project) {
    return project && project->Frequencies() ? project->Frequencies()->Count() : 0;
}

}  // namespace

void Branches::AddByLoad(const DesignRecord& record) {
    constexpr const char* kSource = "Brannoc.Branches.AddByLoad";
    try {
        const auto project = project_.lock();
        const BranchPtr branch = Branch::Create();
        branch->SetProject(project);
        std::string key;
        try {
            key = record.HasValue("BranchKey") ? record.Text("BranchKey") : std::string();
            if (key.empty()) {
                // Without a key the branch could be neither found by its items nor saved again.
                key = NextBranchKey();
                remember({}, key);
                ErrorHandler::WriteError(orvdErrorInvalidPropertyValue, kSource,
                                         "A branch without a key was loaded as " + key);
            }
            branches_.Add(branch, key);
            branch->SetKey(key);
        } catch (const automation::Error& error) {
            if (!isDuplicateKey(error)) {
                throw;
            }
            const std::string fileKey = key;
            key = NextBranchKey();
            branches_.Add(branch, key);
            branch->SetKey(key);
            remember(fileKey, key);
        }
        branch->LoadFromDB(record);
    } catch (...) {
        ErrorHandler::LogError(kSource);
    }
}

void Branch::LoadFromDB(const DesignRecord& record) {
    constexpr const char* kSource = "Brannoc.Branch.LoadFromDB";
    if (record.HasValue("Comment")) {
        ReadSilent([&] { comment_ = record.Text("Comment"); });
    }
    if (record.HasValue("Reference")) {
        ReadSilent([&] { reference_ = record.Text("Reference"); });
    }
    ReadLogged(kSource, [&] { name_ = record.Text("DisplayName"); });
    ReadLogged(kSource, [&] { tag_ = record.AsStored("Tag"); });
    ReadLogged(kSource,
               [&] { legNumberOfParent_ = inRange(record.Long("LegNum"), 0, 8, kSource); });
    const std::int32_t count = frequencyCount(project_.lock());
    for (std::int32_t f = 0; f < count; ++f) {
        const auto slot = static_cast<std::size_t>(f);
        ReadLogged(kSource,
                   [&] { branchInput_[slot] = record.FixedPoint(FrequencyColumn("Input", f)); });
        ReadLogged(kSource,
                   [&] { branchOutput_[slot] = record.FixedPoint(FrequencyColumn("Output", f)); });
    }
}

Branch::ItemPtr Branch::AddByLoad(const DesignRecord& record) {
    constexpr const char* kSource = "Brannoc.Branch.AddByLoad";
    try {
        const auto project = requireProject(kSource);
        const ItemPtr item = BranchItem::Create();
        std::string key;
        ReadLogged(kSource, [&] { key = record.Text("ItemKey"); });
        item->SetKey(key);
        const auto index = project->BranchItems();
        try {
            index->Register(item);
        } catch (const automation::Error& error) {
            if (!isDuplicateKey(error)) {
                ErrorHandler::LogError(kSource);
            } else {
                const std::string fileKey = key;
                key = index->NextItemKey();
                item->SetKey(key);
                index->Register(item);
                remember(fileKey, key);
            }
        }
        items_.Add(item);
        item->SetBranch(shared_from_this());
        item->LoadFromDB(record);
        return item;
    } catch (...) {
        ErrorHandler::LogError(kSource);
    }
    return nullptr;
}

void BranchItem::LoadFromDB(const DesignRecord& record) {
    constexpr const char* kSource = "Brannoc.BranchItem.LoadFromDB";
    const auto project = project_.lock();
    ReadLogged(kSource, [&] { SetTag(record.AsStored("Tag")); });
    ReadLogged(kSource, [&] { cost_ = record.FixedPoint("Cost"); });
    NamedDevice named;
    named.valuesStored = true;
    ReadSilent([&] { named.deviceName = record.Text("DeviceName"); });
    ReadSilent([&] { named.keyinCode = record.Text("KeyInCode"); });
    if (record.HasValue("Comment")) {
        ReadSilent([&] { SetComment(record.Text("Comment")); });
    }
    if (record.HasValue("ItemName")) {
        ReadSilent([&] {
            if (auto name = record.Text("ItemName"); !name.empty() || rare_) {
                rare().name = std::move(name);
            }
        });
    }
    ReadSilent([&] { SetMapX(record.Double("MapX")); });
    ReadSilent([&] { SetMapY(record.Double("MapY")); });
    ReadLogged(kSource, [&] { SetMark(static_cast<orvdMarkEnum>(record.Long("Mark"))); });
    ReadLogged(kSource, [&] { cableLength_ = record.Integer("CableLength"); });
    ReadLogged(kSource, [&] {
        dropCount_ = static_cast<std::int16_t>(inRange(
            record.Integer("DropCount"), 0, std::numeric_limits<std::int16_t>::max(), kSource));
    });
    ReadLogged(kSource, [&] { resistance_ = record.FixedPoint("Resistance"); });
    ReadLogged(kSource, [&] { thruLeg_ = inRange(record.Long("ThruLeg"), 1, 8, kSource); });
    ReadLogged(kSource, [&] { powerMode_ = record.Long("PowerMode"); });
    ReadLogged(kSource, [&] { current_ = record.FixedPoint("Current"); });
    ReadLogged(kSource, [&] { voltage_ = record.FixedPoint("Voltage"); });
    const ItemColumns& names = itemColumns();
    const std::int32_t count = std::min(frequencyCount(project), 5);
    for (std::int32_t f = 0; f < count; ++f) {
        const auto slot = static_cast<std::size_t>(f);
        ReadLogged(kSource, [&] { thruLoss_[slot] = record.FixedPoint(names.thruLoss[slot]); });
        ReadLogged(kSource, [&] { thruLevel_[slot] = record.FixedPoint(names.thruLevel[slot]); });
        ReadLogged(kSource, [&] { active_[slot] = record.Boolean(names.active[slot]); });
    }
    // The device last, so that one found by its code rather than by the name the file gives
    // replaces the values stored for the named one: they are another device's.
    ReadLogged(kSource, [&] {
        if (TakeNamedDevice(named) != DeviceFound::None) {
            return;
        }
        ErrorHandler::WriteError(orvdErrorInvalidPropertyValue, kSource,
                                 named.deviceName.empty() && named.keyinCode.empty()
                                     ? "An item names neither a device nor a key-in code; it "
                                       "keeps its stored values, without a device"
                                     : "An item names a device the catalogue lacks; it keeps the "
                                       "device's name and its key-in code, without a device");
    });
    // The lock is the designer's, whatever found the device.
    ReadLogged(kSource, [&] { locked_ = record.Boolean("Locked"); });
    if (!device_ && !KeepsMissingDevice()) {
        return;
    }
    // A kept item has no device to say which legs it has: the file's BranchTo columns do, one
    // beside the thru leg for every output, so that the branches it feeds stay hung from it.
    std::int32_t outputs = 0;
    if (device_) {
        outputs = device_->NumberOfOutputs();
    } else {
        for (std::int32_t leg = 1; leg < kLegCount; ++leg) {
            if (leg != thruLeg_ && record.HasValue(names.branchTo[static_cast<std::size_t>(leg)])) {
                outputs = leg;
            }
        }
        SetKeptOutputs(std::max(outputs, thruLeg_ > 1 ? thruLeg_ : 0));
    }
    // The device's output count is checked when it is read, so every leg here has a slot.
    for (std::int32_t leg = 1; leg <= outputs; ++leg) {
        const auto slot = static_cast<std::size_t>(leg);
        if (leg == thruLeg_ || (!device_ && !record.HasValue(names.branchTo[slot]))) {
            continue;
        }
        ReadLogged(kSource, [&] {
            const std::string key = record.Text(names.branchTo[slot]);
            if (key != "0") {
                // The setter refuses a branch that would hang below itself.
                SetBranchTo(leg, project->Branches()->Item(Globals::MappedLoadKey(key)));
            }
        });
        ReadLogged(kSource,
                   [&] { SetPowerBlockLeg(leg, record.Boolean(names.powerBlockLeg[slot])); });
    }
}

}  // namespace brannoc
