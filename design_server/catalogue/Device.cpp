/*
 * Keeps the values of one equipment device, checks changes against the device's type and reports
 * them to the project. Setters typically check the type, compare with the stored value, store and
 * then announce; getters of type-bound values return zero or false for other types instead of
 * failing. Many type-specific values have no field of their own but live in fixed cells of the leg
 * data matrix. Name and key-in code are also keys in the project's catalogue, so their setters
 * refile the device. The project is held weakly, and without it a device still works but skips
 * catalogue checks and events.
 */
#include "Device.h"

#include <algorithm>
#include <vector>

#include <automation/Error.h>
#include <zemtra/ZemtraUtil.h>

#include "../model/BranchItem.h"
#include "../model/BranchItems.h"
#include "../model/ErrorHandler.h"
#include "../model/Frequencies.h"
#include "../model/Project.h"
#include "../model/Settings.h"
#include "../model/orvdErrorEnum.h"
#include "../model/orvdStatusEnum.h"
#include "CadItem.h"
#include "DeviceTypeKey.h"
#include "DeviceTypeMask.h"
#include "Devices.h"

namespace brannoc {

namespace {

using automation::Currency;

// Bit t stands for device type t, so this covers the types 0 to 7. The masks made from it by
// exclusion therefore still admit type 0.
constexpr std::uint8_t kAnyType = 0xFF;
constexpr std::uint8_t kActiveCoupler = kActiveMask | kCouplerMask;
constexpr std::uint8_t kActiveCouplerTap = kActiveMask | kCouplerMask | kTapMask;
// The older tap types 5 and 6 and power supplies accept the automatic-pick flag.
constexpr std::uint8_t kTapAndAbove =
    kTapMask | DeviceTypeBit(5) | DeviceTypeBit(6) | kPowerSupplyMask;
constexpr std::uint8_t kNotPowerSupply = kAnyType & ~kPowerSupplyMask;
constexpr std::uint8_t kNotCableOrPowerSupply = kAnyType & ~(kCableMask | kPowerSupplyMask);

// Fixed cells of the type-specific values: {leg, frequency index}.
struct Cell {
    std::int32_t leg;
    std::int32_t freq;
};
// One cell can mean different things for different types: {0, 0} is a cable's loop resistance, but
// the minimum input level at the first frequency for an amplifier, coupler or tap. The type checks
// in the getters and setters keep these meanings apart.
constexpr Cell kLoopResistance{0, 0};
constexpr Cell kAutoActiveKeyIn{0, 1};
constexpr Cell kCableType{0, 2};
constexpr Cell kAutoPick{5, 0};
constexpr Cell kPowerPorts{5, 1};
constexpr Cell kPSVoltageIn{2, 0};
constexpr Cell kPSEfficiency{2, 1};
constexpr Cell kPSVoltageOut{2, 2};
constexpr Cell kPSAmperage{2, 3};
constexpr Cell kPSMaxPercentLoad{2, 4};
// These values take a whole leg, one cell per frequency, so the caller supplies the frequency
// index and the setter must check its range.
constexpr std::int32_t kMinInputLevelLeg = 0;
constexpr std::int32_t kThruLossLeg = 1;
constexpr std::int32_t kPortLossLeg = 2;

// A thru loss from this value up marks a self-terminating tap; marking one stores 99.
const Currency kSelfTermThreshold = Currency::FromInteger(90);
const Currency kSelfTermThruLoss = Currency::FromInteger(99);

constexpr const char* kKeyInCodeSource = "Brannoc.Device.KeyInCode.Let)";
constexpr const char* kNameSource = "Brannoc.Name";

// Flags share the matrix with amounts, so they are stored as 1 or 0. Reading takes any nonzero
// value as set.
Currency flagValue(bool value) {
    return Currency::FromInteger(value ? 1 : 0);
}

// Whether a name reads as a number as a whole, with either decimal mark.
bool isNumeric(const std::string& text) {
    try {
        zemtra::ZemtraUtil::ToDouble(text);
        return true;
    } catch (const automation::Error& error) {
        // An overflow means that the text is a number, only one too large to hold, so it still
        // counts as numeric. Any other failure means that it is not a number.
        return error.Number() == automation::platform_error::Overflow;
    }
}

}  // namespace

// The device has to be owned by a shared_ptr from the start, because announcing a change and
// refiling under a new key both call shared_from_this.
std::shared_ptr<Device> Device::Create(std::weak_ptr<brannoc::Project> project) {
    std::shared_ptr<Device> device(new Device());
    device->project_ = std::move(project);
    return device;
}

// --- Helpers -------------------------------------------------------------------------------

std::shared_ptr<Devices> Device::catalogue() const {
    // Null when the project is gone or was never set. Callers then skip the uniqueness checks and
    // the refiling.
    const auto project = project_.lock();
    return project ? project->Devices() : nullptr;
}

// 0 once the project has released its settings, so a device held past its project still reads.
std::int32_t Device::optimizeFrequency() const {
    const auto project = project_.lock();
    const auto settings = project ? project->Settings() : nullptr;
    return settings ? settings->OptimizeFrequency() : 0;
}

// Tests the range before forming the bit, so a type outside 0 to 7 belongs to no mask. Getters use
// this to fall back to a neutral value, while setters go through checkType and raise.
bool Device::isType(std::uint8_t types) const {
    const auto type = static_cast<std::int32_t>(deviceType_);
    return type >= 0 && type <= 7 && (types & DeviceTypeBit(type)) != 0;
}

void Device::checkType(std::uint8_t types, const char* source) const {
    if (!isType(types)) {
        ErrorHandler::Raise(orvdErrorInvalidUseOfProperty, source);
    }
}

// Reads without a range check, so callers must pass fixed cells or loop limits that lie inside the
// matrix. The cells of one frequency are adjacent: with 9 legs, leg 2 at frequency 4 is cell 4 * 9
// + 2 = 38.
Currency Device::cell(std::int32_t leg, std::int32_t freqIndex) const {
    return legData_[static_cast<std::size_t>(freqIndex * kLegCount + leg)];
}

// The matrix has 45 cells; indexes outside it must never reach memory.
void Device::checkCell(std::int32_t leg, std::int32_t freqIndex, const char* source) {
    // Each index is checked on its own, as the combined position could look valid: leg 9 at
    // frequency 0 would land on cell 9, which is leg 0 at frequency 1.
    if (leg < 0 || leg >= kLegCount || freqIndex < 0 || freqIndex >= kFrequencyCount) {
        cellOutOfBounds(source);
    }
}

void Device::cellOutOfBounds(const char* source) {
    ErrorHandler::Raise(orvdErrorParameterOutOfBounds, source);
}

Currency& Device::cellRef(std::int32_t leg, std::int32_t freqIndex, const char* source) {
    checkCell(leg, freqIndex, source);
    return legData_[static_cast<std::size_t>(freqIndex * kLegCount + leg)];
}

void Device::announce(orvdDevicePropertyEnum id) {
    // MakeUnique sets loading_ while it tries names and codes, so listeners hear nothing of those
    // trials.
    if (loading_) {
        return;
    }
    if (const auto project = project_.lock()) {
        project->RaiseDevicePropertyChange(id, shared_from_this());
    }
}

// An equal value ends here without an event. The field is written before the announcement, so a
// listener that reads the device sees the new value.
void Device::setCurrency(Currency& field, Currency value, orvdDevicePropertyEnum id) {
    if (field == value) {
        return;
    }
    field = value;
    announce(id);
}

void Device::setText(std::string& field, const std::string& value, orvdDevicePropertyEnum id) {
    if (field == value) {
        return;
    }
    field = value;
    announce(id);
}

// The cell is resolved first, so a bad index raises before anything is stored or announced.
void Device::setCell(std::int32_t leg, std::int32_t freqIndex, Currency value,
                     orvdDevicePropertyEnum id, const char* source) {
    setCurrency(cellRef(leg, freqIndex, source), value, id);
}

// Goes to the cell without a range check, which suits the fixed cells it is called with.
void Device::setCellFlag(std::int32_t leg, std::int32_t freqIndex, bool value,
                         orvdDevicePropertyEnum id) {
    setCurrency(legData_[static_cast<std::size_t>(freqIndex * kLegCount + leg)], flagValue(value),
                id);
}

// Some values are written through the public leg data setter, so their change is announced twice:
// first as leg data, then as the value itself.
void Device::setCellThroughLegData(std::int32_t leg, std::int32_t freqIndex, Currency value,
                                   orvdDevicePropertyEnum id) {
    // Without this comparison the second event would be raised even for an unchanged value, since
    // SetLegData drops equal values silently.
    if (cell(leg, freqIndex) == value) {
        return;
    }
    SetLegData(leg, freqIndex, value);
    announce(id);
}

// --- Leg data and the values kept in its cells ---------------------------------------------

void Device::SetLegData(std::int32_t legIndex, std::int32_t freqIndex, Currency value) {
    // There is no type check here: any device accepts any cell inside the matrix. A value written
    // this way is the same one that the type-specific getters read, so writing leg 0, frequency 2
    // of a cable changes its cable type.
    setCell(legIndex, freqIndex, value, orvdDevicePropertyLegData, "Brannoc.Device.LegData.Let");
}

std::int32_t Device::AutoActiveKeyIn() const {
    return isType(kCableMask)
               ? zemtra::ZemtraUtil::ToLong(cell(kAutoActiveKeyIn.leg, kAutoActiveKeyIn.freq))
               : 0;
}

// Writes the cell directly, so the change is announced once, as this property and not also as leg
// data.
void Device::SetAutoActiveKeyIn(std::int32_t value) {
    checkType(kCableMask, "Brannoc.Device.AutoActiveKeyIn.Let");
    setCurrency(legData_[kAutoActiveKeyIn.freq * kLegCount + kAutoActiveKeyIn.leg],
                Currency::FromInteger(value), orvdDevicePropertyAutoActiveKeyIn);
}

bool Device::AutoPick() const {
    return isType(kTapMask) && cell(kAutoPick.leg, kAutoPick.freq) != Currency();
}

void Device::SetAutoPick(bool value) {
    checkType(kTapAndAbove, "Brannoc.Device.AutoPick.Let");
    setCellFlag(kAutoPick.leg, kAutoPick.freq, value, orvdDevicePropertyAutoPick);
}

orvdCableTypeEnum Device::CableType() const {
    if (!isType(kCableMask)) {
        return static_cast<orvdCableTypeEnum>(0);
    }
    // Rounds halves to even, as the conversion of the stored fixed-point value does.
    return static_cast<orvdCableTypeEnum>(
        zemtra::ZemtraUtil::ToLong(cell(kCableType.leg, kCableType.freq)));
}

// Listeners receive two events for one change, the leg data event first.
void Device::SetCableType(orvdCableTypeEnum value) {
    checkType(kCableMask, "Brannoc.Device.CableType.Let");
    setCellThroughLegData(kCableType.leg, kCableType.freq, Currency::FromInteger(value),
                          orvdDevicePropertyCableType);
}

Currency Device::LoopResistance() const {
    return isType(kCableMask) ? cell(kLoopResistance.leg, kLoopResistance.freq) : Currency();
}

void Device::SetLoopResistance(Currency value) {
    checkType(kCableMask, "Brannoc.Device.LoopResistance.Let");
    setCell(kLoopResistance.leg, kLoopResistance.freq, value, orvdDevicePropertyLoopResistance,
            "Brannoc.Device.LoopResistance.Let");
}

// The type is checked before the index, so a device of the wrong type reports the misuse even when
// the frequency index is bad as well.
void Device::SetMinInputLevel(std::int32_t freqIndex, Currency value) {
    constexpr const char* kSource = "Brannoc.Device.MinInputLevel.Let";
    checkType(kActiveCouplerTap, kSource);
    setCell(kMinInputLevelLeg, freqIndex, value, orvdDevicePropertyMinInputLevel, kSource);
}

void Device::SetPortLoss(std::int32_t freqIndex, Currency value) {
    constexpr const char* kSource = "Brannoc.Device.PortLoss.Let";
    checkType(kTapMask, kSource);
    setCell(kPortLossLeg, freqIndex, value, orvdDevicePropertyPortLoss, kSource);
}

bool Device::PowerPorts() const {
    return isType(kTapMask) && cell(kPowerPorts.leg, kPowerPorts.freq) != Currency();
}

void Device::SetPowerPorts(bool value) {
    checkType(kTapMask, "Brannoc.Device.PowerPorts.Let");
    setCellFlag(kPowerPorts.leg, kPowerPorts.freq, value, orvdDevicePropertyPowerPorts);
}

Currency Device::PSAmperage() const {
    return isType(kPowerSupplyMask) ? cell(kPSAmperage.leg, kPSAmperage.freq) : Currency();
}

// The amperage and the efficiency go through the leg data setter and raise two events. The two
// voltages and the maximum load are written directly and raise one.
void Device::SetPSAmperage(Currency value) {
    checkType(kPowerSupplyMask, "Brannoc.Device.PSAmperage.Let");
    setCellThroughLegData(kPSAmperage.leg, kPSAmperage.freq, value, orvdDevicePropertyPSAmperage);
}

Currency Device::PSEfficiency() const {
    return isType(kPowerSupplyMask) ? cell(kPSEfficiency.leg, kPSEfficiency.freq) : Currency();
}

void Device::SetPSEfficiency(Currency value) {
    checkType(kPowerSupplyMask, "Brannoc.Device.PSEfficiency.Let");
    setCellThroughLegData(kPSEfficiency.leg, kPSEfficiency.freq, value,
                          orvdDevicePropertyPSEfficiency);
}

Currency Device::PSMaxPercentLoad() const {
    return isType(kPowerSupplyMask) ? cell(kPSMaxPercentLoad.leg, kPSMaxPercentLoad.freq)
                                    : Currency();
}

void Device::SetPSMaxPercentLoad(Currency value) {
    // The established source text of this setter lacks the "t".
    constexpr const char* kSource = "Brannoc.Device.PSMaxPercenLoad.Let";
    checkType(kPowerSupplyMask, kSource);
    setCell(kPSMaxPercentLoad.leg, kPSMaxPercentLoad.freq, value,
            orvdDevicePropertyPSMaxPercentLoad, kSource);
}

Currency Device::PSVoltageIn() const {
    return isType(kPowerSupplyMask) ? cell(kPSVoltageIn.leg, kPSVoltageIn.freq) : Currency();
}

void Device::SetPSVoltageIn(Currency value) {
    constexpr const char* kSource = "Brannoc.Device.PSVoltageIn.Let";
    checkType(kPowerSupplyMask, kSource);
    setCell(kPSVoltageIn.leg, kPSVoltageIn.freq, value, orvdDevicePropertyPSVoltageIn, kSource);
}

Currency Device::PSVoltageOut() const {
    return isType(kPowerSupplyMask) ? cell(kPSVoltageOut.leg, kPSVoltageOut.freq) : Currency();
}

void Device::SetPSVoltageOut(Currency value) {
    constexpr const char* kSource = "Brannoc.Device.PSVoltageOut.Let";
    checkType(kPowerSupplyMask, kSource);
    setCell(kPSVoltageOut.leg, kPSVoltageOut.freq, value, orvdDevicePropertyPSVoltageOut, kSource);
}

// Cables have a thru loss as well. Their own fixed cells all lie in leg 0, so leg 1 does not
// collide with them. Power supplies are refused.
void Device::SetThruLoss(std::int32_t freqIndex, Currency value) {
    constexpr const char* kSource = "Brannoc.Device.ThruLoss.Let";
    checkType(kNotPowerSupply, kSource);
    setCell(kThruLossLeg, freqIndex, value, orvdDevicePropertyThruLoss, kSource);
}

// Derived on each call from the thru loss at the project's optimize frequency, not stored, so the
// answer can change when that setting does.
bool Device::SelfTermTap() const {
    return isType(kTapMask) && SelfTermTapAt(optimizeFrequency());
}

bool Device::SelfTermTapAt(std::int32_t optimizeFrequency) const {
    return isType(kTapMask) && ThruLoss(optimizeFrequency) >= kSelfTermThreshold;
}

void Device::SetSelfTermTap(bool value) {
    checkType(kTapMask, "Brannoc.Device.SelfTermTap");
    // Clearing changes nothing: the thru loss that was there before marking is not kept, so there
    // is no value to put back.
    if (!value) {
        return;
    }
    const std::int32_t f = optimizeFrequency();
    // Compares with the stored mark and not with the threshold. A tap with a thru loss of 95
    // already reads as self-terminating, yet marking it still raises the value to 99.
    if (ThruLoss(f) == kSelfTermThruLoss) {
        return;
    }
    // Raises the thru loss event first; the announcement below adds the event for the mark itself.
    SetThruLoss(f, kSelfTermThruLoss);
    announce(orvdDevicePropertySelfTermTap);
}

// --- Field properties ----------------------------------------------------------------------

void Device::SetCadItem(const std::shared_ptr<brannoc::CadItem>& symbol) {
    constexpr const char* kSource = "Brannoc.Device.CadItem.Set";
    // The null test must come first, as the second test calls the symbol. A symbol that does not
    // allow this device's type is refused in the same way as none at all.
    if (!symbol || !symbol->UseWithType(deviceType_)) {
        ErrorHandler::Raise(orvdErrorInvalidPropertyValue, kSource);
    }
    // Compares objects, not names. After a catalogue reset the symbol of the same name is a new
    // object, so assigning it counts as a change and is announced.
    if (symbol == cadItem_) {
        return;
    }
    cadItem_ = symbol;
    announce(orvdDevicePropertyCadItem);
}

void Device::SetComment(const std::string& value) {
    setText(comment_, value, orvdDevicePropertyComment);
}

void Device::SetCost(Currency value) {
    setCurrency(cost_, value, orvdDevicePropertyCost);
}

void Device::SetLaborAerial(Currency value) {
    setCurrency(laborAerial_, value, orvdDevicePropertyLaborAerial);
}

void Device::SetLaborUG(Currency value) {
    setCurrency(laborUG_, value, orvdDevicePropertyLaborUG);
}

// Another type reads 0 here, but the stored field is not cleared.
std::int16_t Device::MaxCascade() const {
    return isType(kActiveCoupler) ? maxCascade_ : std::int16_t{0};
}

void Device::SetMaxCascade(std::int16_t value) {
    checkType(kActiveCoupler, "Brannoc.Device.MaxCascade.Let");
    if (value == maxCascade_) {
        return;
    }
    maxCascade_ = value;
    announce(orvdDevicePropertyMaxCascade);
}

Currency Device::MaxCurrentInput() const {
    return isType(kNotCableOrPowerSupply) ? maxCurrentInput_ : Currency();
}

void Device::SetMaxCurrentInput(Currency value) {
    checkType(kNotCableOrPowerSupply, "Brannoc.Device.MaxCurrentInput.Let");
    setCurrency(maxCurrentInput_, value, orvdDevicePropertyMaxCurrentInput);
}

Currency Device::MaxCurrentOutput() const {
    return isType(kActiveCouplerTap) ? maxCurrentOutput_ : Currency();
}

void Device::SetMaxCurrentOutput(Currency value) {
    checkType(kActiveCouplerTap, "Brannoc.Device.MaxCurrentOutput.Let");
    setCurrency(maxCurrentOutput_, value, orvdDevicePropertyMaxCurrentOutput);
}

void Device::SetMeanTimeBetweenFailure(Currency value) {
    setCurrency(meanTimeBetweenFailure_, value, orvdDevicePropertyMTBF);
}

Currency Device::MinVoltage() const {
    return isType(kActiveCouplerTap) ? minVoltage_ : Currency();
}

void Device::SetMinVoltage(Currency value) {
    checkType(kActiveCouplerTap, "Brannoc.Device.MinVoltage.Let");
    setCurrency(minVoltage_, value, orvdDevicePropertyMinVoltage);
}

void Device::SetOperatingCost(Currency value) {
    setCurrency(operatingCost_, value, orvdDevicePropertyOperatingCost);
}

void Device::SetStockCode(const std::string& value) {
    setText(stockCode_, value, orvdDevicePropertyStockCode);
}

void Device::SetInToolbox(bool value) {
    if (value == inToolbox_) {
        return;
    }
    inToolbox_ = value;
    announce(orvdDevicePropertyInToolbox);
}

Currency Device::Wattage() const {
    return isType(kActiveCouplerTap) ? wattage_ : Currency();
}

void Device::SetWattage(Currency value) {
    checkType(kActiveCouplerTap, "Brannoc.Device.Wattage.Let");
    setCurrency(wattage_, value, orvdDevicePropertyWattage);
}

// --- Key-in code ---------------------------------------------------------------------------

void Device::SetKeyinCode(std::int16_t value) {
    // The range is checked before the comparison with the stored code, so 0 is refused even for a
    // device whose code is still 0.
    if (value < 1 || value > kMaxKeyinCode) {
        ErrorHandler::Raise(orvdErrorInvalidPropertyValue, kKeyInCodeSource);
    }
    if (value == keyinCode_) {
        return;
    }
    const auto devices = catalogue();
    // Without a catalogue or a type there is no collection to search, so the code is stored
    // without a uniqueness check.
    if (devices && deviceType_ != 0) {
        // Every device of the catalogue is filed under its code in its type's collection, so the
        // key tells whether another device of the type has the code; other types may share it.
        auto& byType = devices->TypeCollection(deviceType_);
        const auto* holder = byType.Find(DeviceTypeKey(value));
        if (holder && holder->get() != this) {
            ErrorHandler::Raise(orvdErrorDeviceKeyInNotUnique, kKeyInCodeSource, false);
        }
        // A filed device moves to the end of its type's order under its new key. A device the
        // catalogue has let go may have left its key to another device, which stays untouched.
        if (keyinCode_ != 0) {
            const auto* filed = byType.Find(DeviceTypeKey(keyinCode_));
            if (filed && filed->get() == this) {
                // Keeps the device alive between Remove and Add, when the collection may have held
                // the last reference to it.
                const auto self = shared_from_this();
                byType.Remove(DeviceTypeKey(keyinCode_));
                byType.Add(self, DeviceTypeKey(value));
            }
        }
    }
    // Stored only after the refiling, which needs the old code to find the present entry. A
    // refused code leaves the device and its filing as they were.
    keyinCode_ = value;
    announce(orvdDevicePropertyKeyInCode);
}

// --- Name ----------------------------------------------------------------------------------

// Another device's name in other letter case counts as taken too: the catalogue files names
// regardless of case, so such a name could never be filed.
void Device::checkName(const std::string& name) const {
    // The tests run in a fixed order, so an empty name reports its zero length and a numeric one
    // its form, before the catalogue is searched.
    if (name.empty()) {
        ErrorHandler::Raise(orvdErrorDeviceNameZeroLength, kNameSource, false);
    }
    if (isNumeric(name)) {
        ErrorHandler::Raise(orvdErrorDeviceNameNumeric, kNameSource, false);
    }
    if (const auto devices = catalogue()) {
        const auto* holder = devices->NameCollection().Find(name);
        // Finding the device itself is no conflict. This lets a rename change only the letter
        // case: "Tap a" to "TAP A" finds the device's own entry.
        if (holder && holder->get() != this) {
            ErrorHandler::Raise(orvdErrorDeviceNameDuplicate, kNameSource, false);
        }
    }
}

// Checks and stores, but neither refiles the device nor announces the change. SetName does both,
// so it is the one to use for a device already in the catalogue.
void Device::StoreName(const std::string& name) {
    checkName(name);
    name_ = name;
}

void Device::SetName(const std::string& value) {
    if (value == name_) {
        return;
    }
    checkName(value);
    // Kept because the catalogue still files the device under this name, while refileName takes
    // the new key from name_.
    const std::string oldName = name_;
    name_ = value;
    refileName(oldName);
    announce(orvdDevicePropertyName);
}

// Files the device under its new name at the place it held under the old one. A device that
// the catalogue has let go is not filed again.
void Device::refileName(const std::string& oldName) {
    const auto devices = catalogue();
    if (!devices) {
        return;
    }
    auto& names = devices->NameCollection();
    const auto* filed = names.Find(oldName);
    // The old name may now belong to another device, whose entry must not be moved.
    if (!filed || filed->get() != this) {
        return;
    }
    // The place has to be read before the removal. Of five names with this one third, four remain
    // and adding before position 3 makes it third again; had it been fifth, 5 is above the
    // remaining 4 and it goes to the end.
    const long position = names.IndexOf(oldName);
    const auto self = shared_from_this();
    names.Remove(oldName);
    if (position > names.Count()) {
        names.Add(self, name_);
    } else {
        names.AddBefore(self, name_, position);
    }
}

// --- Outputs and ports ---------------------------------------------------------------------

void Device::SetNumberOfOutputs(std::int16_t value) {
    constexpr const char* kSource = "Brannoc.Device.NumberOfOutputs";
    checkType(kActiveCoupler, kSource);
    if (value < 1 || value > kMaxOutputs) {
        ErrorHandler::Raise(orvdErrorInvalidPropertyValue, kSource);
    }
    if (value == numberOfOutputs_) {
        return;
    }
    // Only a lower count can strand branches on legs that no longer exist. A higher one needs no
    // change to the items.
    if (value < numberOfOutputs_) {
        // The stored count stays the old one meanwhile, so the items still accept the legs
        // above the new count while they give them up.
        updateBranchConnections(value, numberOfOutputs_);
    }
    numberOfOutputs_ = value;
    // A device with several outputs cannot go on serving as the project's line equalizer for
    // automatic equalizing, so that option is switched off when this device is the one chosen in
    // the settings.
    if (value > 1) {
        if (const auto project = project_.lock()) {
            if (const auto settings = project->Settings();
                settings && settings->LineEQDevice().get() == this) {
                project->SetAutoEqualize(false);
            }
        }
    }
    announce(orvdDevicePropertyNumberOfOutputs);
}

// Frees the legs that disappear when the output count drops. Going from 4 outputs to 2, an item
// with thru leg 4 is set to thru leg 2, and then its branches on legs 3 and 4 are removed.
void Device::updateBranchConnections(std::int16_t newCount, std::int16_t oldCount) {
    const auto project = project_.lock();
    if (!project) {
        return;
    }
    project->SetStatus(orvdStatusUpdatingBranchConnections);
    // Every item using this device first moves a thru leg above newCount to newCount, then gives
    // up the branches on the legs newCount + 1 to oldCount, in increasing order, through its own
    // setters. The users are listed first, as the setters may start recalculations that change
    // the index.
    std::vector<std::shared_ptr<BranchItem>> users;
    if (const auto index = project->BranchItems()) {
        for (const auto& item : *index) {
            if (item->Device().get() == this) {
                users.push_back(item);
            }
        }
    }
    for (const auto& item : users) {
        // The thru leg moves first, so it no longer points at a leg whose branch is about to be
        // removed.
        if (item->ThruLeg() > newCount) {
            item->SetThruLeg(newCount);
        }
        for (std::int32_t leg = newCount + 1; leg <= oldCount && leg <= kMaxOutputs; ++leg) {
            // Legs without a branch are skipped, so the setter runs only where there is something
            // to give up.
            if (item->BranchTo(leg)) {
                item->SetBranchTo(leg, nullptr);
            }
        }
    }
    project->SetStatus(orvdStatusIdle);
}

void Device::SetNumberOfPorts(std::int16_t value) {
    constexpr const char* kSource = "Brannoc.Device.NumberOfPorts";
    checkType(kTapMask, kSource);
    if (value < 1 || value > kMaxPorts) {
        ErrorHandler::Raise(orvdErrorInvalidPropertyValue, kSource);
    }
    // Stored without a comparison, so the taps are sorted again after each accepted value, even an
    // unchanged one.
    numberOfPorts_ = value;
    if (const auto devices = catalogue()) {
        devices->SortTaps();
    }
}

// Checks only the range. Branch items, the equalizing option and listeners are not touched, unlike
// with SetNumberOfOutputs.
void Device::StoreNumberOfOutputs(std::int16_t count) {
    if (count < 1 || count > kMaxOutputs) {
        ErrorHandler::Raise(orvdErrorInvalidPropertyValue, "Brannoc.Device.NumberOfOutputs");
    }
    numberOfOutputs_ = count;
}

void Device::StoreNumberOfPorts(std::int16_t count) {
    // A tap has 1 to 128 ports; every other device is written with the 1 that a new one reads.
    const bool possible = deviceType_ == orvdDeviceTypeTap ? count >= 1 && count <= kMaxPorts
                                                           : count == 0 || count == 1;
    // The test depends on deviceType_, so the type has to be set before the port count: 4 ports
    // pass for a tap and fail for a device that has no type yet.
    if (!possible) {
        ErrorHandler::Raise(orvdErrorInvalidPropertyValue, "Brannoc.Device.NumberOfPorts");
    }
    numberOfPorts_ = count;
}

// Sets the type alone. It does not move the device between the catalogue's type collections or
// convert its leg data, so it belongs before the device is filed and filled.
void Device::SetDeviceType(orvdDeviceTypeEnum type) {
    if (type < orvdDeviceTypeActive || type > orvdDeviceTypePowerSupply) {
        ErrorHandler::Raise(orvdErrorInvalidPropertyValue, "Brannoc.Device.SetDeviceType");
    }
    deviceType_ = type;
}

// --- Copies and derived values -------------------------------------------------------------

void Device::Clone(const std::shared_ptr<const Device>& source) {
    constexpr const char* kSource = "Brannoc.Device.Clone";
    if (!source) {
        ErrorHandler::Raise(orvdErrorInvalidPropertyValue, kSource);
    }
    try {
        deviceType_ = source->DeviceType();
        eqFwdFormula_ = source->EQFwdFormula();
        eqRevFormula_ = source->EQRevFormula();
        inToolbox_ = source->InToolbox();
        cost_ = source->Cost();
        stockCode_ = source->StockCode();
        comment_ = source->Comment();
        // Both devices now share one symbol object, so an edit to the symbol shows in both.
        cadItem_ = source->CadItem();
        laborAerial_ = source->LaborAerial();
        laborUG_ = source->LaborUG();
        // This and the other type-bound getters judge by the source's type, so a value that the
        // source hides arrives as zero.
        maxCascade_ = source->MaxCascade();
        maxCurrentInput_ = source->MaxCurrentInput();
        maxCurrentOutput_ = source->MaxCurrentOutput();
        meanTimeBetweenFailure_ = source->MeanTimeBetweenFailure();
        numberOfPorts_ = source->NumberOfPorts();
        operatingCost_ = source->OperatingCost();
        padFwdFormula_ = source->PadFwdFormula();
        padRevFormula_ = source->PadRevFormula();
        minVoltage_ = source->MinVoltage();
        // A project never has more frequencies than the matrix holds; the bound keeps it so.
        const auto project = project_.lock();
        const auto projectFrequencies = project ? project->Frequencies() : nullptr;
        // With no project to ask, the whole matrix is copied. With one, frequencies beyond its
        // count keep what this device held.
        std::int32_t frequencies =
            projectFrequencies ? projectFrequencies->Count() : kFrequencyCount;
        frequencies = std::min(frequencies, kFrequencyCount);
        for (std::int32_t f = 0; f < frequencies; ++f) {
            for (std::int32_t leg = 0; leg < kLegCount; ++leg) {
                legData_[static_cast<std::size_t>(f * kLegCount + leg)] = source->LegData(leg, f);
            }
        }
        numberOfOutputs_ = source->NumberOfOutputs();
        wattage_ = source->Wattage();
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

// Derives the output count from the leg data: the highest leg from 2 to 5 with a positive value at
// any frequency. With values on legs 2 and 4 the result is 4, although leg 3 is empty.
void Device::CalcNumOutputs() {
    try {
        // Set first, so types without several outputs, and devices with no positive value on those
        // legs, end up with 1.
        numberOfOutputs_ = 1;
        if (!isType(kActiveCoupler)) {
            return;
        }
        // Legs 6 to 8 were never used by the equipment files this reads.
        for (std::int32_t leg = 2; leg <= 5; ++leg) {
            for (std::int32_t f = 0; f < kFrequencyCount; ++f) {
                if (cell(leg, f) > Currency()) {
                    numberOfOutputs_ = static_cast<std::int16_t>(leg);
                    // Leaves only the frequency loop. The leg loop goes on, so a higher leg can
                    // still raise the count.
                    break;
                }
            }
        }
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Device.CalcNumOutputs");
    }
}

// Gives the device a name and a key-in code that pass the checks, without raising events. If "Amp"
// is taken, "Amp[1]" is tried, then "Amp[2]" and so on. Neither step files the device in the
// catalogue.
void Device::MakeUnique() {
    loading_ = true;
    const std::string base = name_;
    name_.clear();
    bool named = false;
    try {
        StoreName(base);
        named = true;
    } catch (...) {
    }
    // Any refusal leads to the next suffix, not just a duplicate. The suffix also cures a numeric
    // or empty base: "12" becomes "12[1]" and an empty name becomes "[1]".
    for (long k = 1; !named; ++k) {
        try {
            StoreName(base + "[" + std::to_string(k) + "]");
            named = true;
        } catch (...) {
        }
    }

    // With the stored code 0 the setter checks range and uniqueness without re-filing.
    const std::int16_t code = keyinCode_;
    keyinCode_ = 0;
    try {
        SetKeyinCode(code);
    } catch (...) {
        try {
            if (const auto devices = catalogue()) {
                // Reached when the old code is out of range or taken by another device of the
                // type. If this fails as well, or there is no catalogue, the code stays 0.
                SetKeyinCode(devices->FreeKeyIn(deviceType_));
            }
        } catch (...) {
        }
    }
    loading_ = false;
}

}  // namespace brannoc
