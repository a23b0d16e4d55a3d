#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <automation/Currency.h>
#include <automation/Variant.h>

#include "../model/orvdLegEnum.h"
#include "orvdCableTypeEnum.h"
#include "orvdDevicePropertyEnum.h"
#include "orvdDeviceTypeEnum.h"

namespace brannoc {

class CadItem;
class DesignRecord;
class Devices;
class OldFormatFields;
class Project;

// One model of equipment in a project's catalogue: an active, cable, coupler, tap or power
// supply. Most type-specific values live in fixed cells of the leg data matrix, which the design
// file stores whole, so the cell of each value is a storage format as well as a data model.
//
// Every accepted change is announced through the project as DevicePropertyChange, except while
// the loading flag is set (a device being built or read): then the setters still check and
// store, but stay quiet. A property that does not apply to the device's type reads 0 (False)
// and refuses every assignment with 0x80041C0C, even of the value it holds.
class Device : public std::enable_shared_from_this<Device> {
  public:
    using Currency = automation::Currency;

    static constexpr std::int32_t kLegCount = 9;        // legs 0 (thru) to 8
    static constexpr std::int32_t kFrequencyCount = 5;  // frequency indexes 0 to 4
    static constexpr std::int16_t kMaxKeyinCode = 9999;
    static constexpr std::int16_t kMaxOutputs = 8;
    static constexpr std::int16_t kMaxPorts = 128;

    // Library-internal: only the catalogue and the file readers make devices, owned by a project.
    static std::shared_ptr<Device> Create(std::weak_ptr<brannoc::Project> project);

    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // --- Public properties ---------------------------------------------------------------
    // A free slot for clients; the library never reads it.
    const automation::Variant& Tag() const { return tag_; }
    void SetTag(automation::Variant value) { tag_ = std::move(value); }

    // Cables: the key-in code of the active that automatic design puts after this cable.
    std::int32_t AutoActiveKeyIn() const;
    void SetAutoActiveKeyIn(std::int32_t value);
    // Taps: whether automatic tap choice may pick the tap. Power supplies accept the flag too
    // but never read it back.
    bool AutoPick() const;
    void SetAutoPick(bool value);
    orvdCableTypeEnum CableType() const;
    void SetCableType(orvdCableTypeEnum value);
    std::shared_ptr<brannoc::CadItem> CadItem() const { return cadItem_; }
    // The symbol must exist and be usable with the device's type.
    void SetCadItem(const std::shared_ptr<brannoc::CadItem>& symbol);
    const std::string& Comment() const { return comment_; }
    void SetComment(const std::string& value);
    // A cable's cost is per unit of the project's length unit.
    Currency Cost() const { return cost_; }
    void SetCost(Currency value);
    orvdDeviceTypeEnum DeviceType() const { return deviceType_; }
    // Formulas are kept as written; they are worked out by the formula evaluator.
    const std::string& EQFwdFormula() const { return eqFwdFormula_; }
    void SetEQFwdFormula(const std::string& value) { eqFwdFormula_ = value; }
    const std::string& EQRevFormula() const { return eqRevFormula_; }
    void SetEQRevFormula(const std::string& value) { eqRevFormula_ = value; }
    // 1 to 9999, unique among the devices of the type; 0 only before the device is filed.
    std::int16_t KeyinCode() const { return keyinCode_; }
    void SetKeyinCode(std::int16_t value);
    Currency LaborAerial() const { return laborAerial_; }
    void SetLaborAerial(Currency value);
    Currency LaborUG() const { return laborUG_; }
    void SetLaborUG(Currency value);
    // Any cell of any type; a leg outside 0 to 8 or a frequency index outside 0 to 4 fails.
    Currency LegData(std::int32_t legIndex, std::int32_t freqIndex) const {
        if (legIndex < 0 || legIndex >= kLegCount || freqIndex < 0 ||
            freqIndex >= kFrequencyCount) {
            cellOutOfBounds("Brannoc.Device.LegData");
        }
        return legData_[static_cast<std::size_t>(freqIndex * kLegCount + legIndex)];
    }
    void SetLegData(std::int32_t legIndex, std::int32_t freqIndex, Currency value);
    Currency LoopResistance() const;
    void SetLoopResistance(Currency value);
    std::int16_t MaxCascade() const;
    void SetMaxCascade(std::int16_t value);
    Currency MaxCurrentInput() const;
    void SetMaxCurrentInput(Currency value);
    Currency MaxCurrentOutput() const;
    void SetMaxCurrentOutput(Currency value);
    Currency MeanTimeBetweenFailure() const { return meanTimeBetweenFailure_; }
    void SetMeanTimeBetweenFailure(Currency value);
    // For an active at least -90 here means it does not amplify at that frequency.
    Currency MinInputLevel(std::int32_t freqIndex) const {
        const bool applies = deviceType_ == orvdDeviceTypeActive ||
                             deviceType_ == orvdDeviceTypeCoupler ||
                             deviceType_ == orvdDeviceTypeTap;
        return applies ? LegData(0, freqIndex) : Currency();
    }
    void SetMinInputLevel(std::int32_t freqIndex, Currency value);
    Currency MinVoltage() const;
    void SetMinVoltage(Currency value);
    const std::string& Name() const { return name_; }
    // Renames the device in place: it keeps its position in the catalogue order.
    void SetName(const std::string& value);
    std::int16_t NumberOfOutputs() const { return numberOfOutputs_; }
    // Fewer outputs detach the branches of the items on the legs that go away.
    void SetNumberOfOutputs(std::int16_t value);
    // A new device's stored 0 reads as 1.
    std::int16_t NumberOfPorts() const { return numberOfPorts_ > 0 ? numberOfPorts_ : 1; }
    // Rebuilds the catalogue's tap families, even for the value already held.
    void SetNumberOfPorts(std::int16_t value);
    Currency OperatingCost() const { return operatingCost_; }
    void SetOperatingCost(Currency value);
    const std::string& PadFwdFormula() const { return padFwdFormula_; }
    void SetPadFwdFormula(const std::string& value) { padFwdFormula_ = value; }
    const std::string& PadRevFormula() const { return padRevFormula_; }
    void SetPadRevFormula(const std::string& value) { padRevFormula_ = value; }
    Currency PortLoss(std::int32_t freqIndex) const {
        return deviceType_ == orvdDeviceTypeTap ? LegData(2, freqIndex) : Currency();
    }
    void SetPortLoss(std::int32_t freqIndex, Currency value);
    bool PowerPorts() const;
    void SetPowerPorts(bool value);
    // None once the project has gone.
    std::shared_ptr<brannoc::Project> Project() const { return project_.lock(); }
    Currency PSAmperage() const;
    void SetPSAmperage(Currency value);
    Currency PSEfficiency() const;
    void SetPSEfficiency(Currency value);
    Currency PSMaxPercentLoad() const;
    void SetPSMaxPercentLoad(Currency value);
    Currency PSVoltageIn() const;
    void SetPSVoltageIn(Currency value);
    Currency PSVoltageOut() const;
    void SetPSVoltageOut(Currency value);
    // Taps: a thru loss of 90 or more at the optimize frequency marks a self-terminating tap.
    bool SelfTermTap() const;
    // The same test at an optimize frequency the caller already holds (library-internal: the
    // level calculation asks it for every tap of the plant).
    bool SelfTermTapAt(std::int32_t optimizeFrequency) const;
    // True sets that thru loss to 99; False changes nothing, as no other thru loss is known.
    void SetSelfTermTap(bool value);
    const std::string& StockCode() const { return stockCode_; }
    void SetStockCode(const std::string& value);
    // A cable's thru loss is per unit of length.
    // Every type from 0 to 7 but the power supply.
    Currency ThruLoss(std::int32_t freqIndex) const {
        const auto type = static_cast<std::int32_t>(deviceType_);
        const bool applies = type >= 0 && type <= 7 && deviceType_ != orvdDeviceTypePowerSupply;
        return applies ? LegData(1, freqIndex) : Currency();
    }
    void SetThruLoss(std::int32_t freqIndex, Currency value);
    bool InToolbox() const { return inToolbox_; }
    void SetInToolbox(bool value);
    Currency Wattage() const;
    void SetWattage(Currency value);

    // --- Library-internal ----------------------------------------------------------------
    // A type outside 1 to 7 is refused: the catalogue has seven type slots. No event.
    void SetDeviceType(orvdDeviceTypeEnum type);
    bool Loading() const { return loading_; }
    void SetLoading(bool flag) { loading_ = flag; }
    // The catalogue's name check and store: not empty, not a number, no other device's name.
    // No event and no re-filing.
    void StoreName(const std::string& name);
    void SetProject(std::weak_ptr<brannoc::Project> project) { project_ = std::move(project); }
    // Copies everything but name and key-in code from another device, quietly.
    void Clone(const std::shared_ptr<const Device>& source);
    // Stores counts read from files, refusing values the catalogue cannot index. No event, no
    // tap family rebuild.
    void StoreNumberOfOutputs(std::int16_t count);
    void StoreNumberOfPorts(std::int16_t count);
    // Derives the output count from the leg data just read: the highest of legs 2 to 5 that
    // holds a positive value at any frequency.
    void CalcNumOutputs();
    // Fills the device from the current row of a Device table (a design file or an equipment
    // database) of the given version number. With keepName the device keeps its name and key-in
    // code. Forgiving: a value it cannot read is logged and the reader goes on; nothing is
    // raised.
    void CreateFromRSet(const DesignRecord& record, std::int32_t version, bool keepName);
    // Makes the name and key-in code of a device just read unique in the catalogue: "Amp"
    // becomes "Amp[1]", a taken or invalid code the type's smallest free code.
    void MakeUnique();
    // Fills this new device from one device record of an older equipment file of the given
    // version and device type. A name already in the catalogue gets "Duplicate" appended.
    void CreateFromFile(OldFormatFields& fields, std::int16_t version, std::int16_t deviceType);
    // Sets the CAD symbol (and a cable's type) from its position in the older files' symbol list
    // of the device's type.
    void ApplyOldSymbolIndex(std::int32_t index);

  private:
    Device() = default;

    std::shared_ptr<brannoc::Devices> catalogue() const;
    std::int32_t optimizeFrequency() const;
    bool isType(std::uint8_t types) const;
    void checkType(std::uint8_t types, const char* source) const;
    static void checkCell(std::int32_t leg, std::int32_t freqIndex, const char* source);
    [[noreturn]] static void cellOutOfBounds(const char* source);
    Currency cell(std::int32_t leg, std::int32_t freqIndex) const;
    Currency& cellRef(std::int32_t leg, std::int32_t freqIndex, const char* source);
    void setCurrency(Currency& field, Currency value, orvdDevicePropertyEnum id);
    void setCell(std::int32_t leg, std::int32_t freqIndex, Currency value,
                 orvdDevicePropertyEnum id, const char* source);
    void setCellFlag(std::int32_t leg, std::int32_t freqIndex, bool value,
                     orvdDevicePropertyEnum id);
    void setCellThroughLegData(std::int32_t leg, std::int32_t freqIndex, Currency value,
                               orvdDevicePropertyEnum id);
    void setText(std::string& field, const std::string& value, orvdDevicePropertyEnum id);
    void checkName(const std::string& name) const;
    void refileName(const std::string& oldName);
    void updateBranchConnections(std::int16_t newCount, std::int16_t oldCount);
    void announce(orvdDevicePropertyEnum id);

    automation::Variant tag_;
    std::shared_ptr<brannoc::CadItem> cadItem_;
    std::string comment_;
    Currency cost_;
    orvdDeviceTypeEnum deviceType_ = static_cast<orvdDeviceTypeEnum>(0);
    std::string eqFwdFormula_;
    std::string eqRevFormula_;
    std::int16_t keyinCode_ = 0;
    Currency laborAerial_;
    Currency laborUG_;
    std::int16_t maxCascade_ = 0;
    Currency maxCurrentInput_;
    Currency maxCurrentOutput_;
    Currency meanTimeBetweenFailure_;
    std::string name_;
    std::int16_t numberOfOutputs_ = 1;
    std::int16_t numberOfPorts_ = 0;
    Currency operatingCost_;
    std::string padFwdFormula_;
    std::string padRevFormula_;
    std::string stockCode_;
    bool inToolbox_ = false;
    Currency minVoltage_;
    Currency wattage_;
    // Cell (leg L, frequency f) is element f * 9 + L, the order the design file stores.
    std::array<Currency, kLegCount * kFrequencyCount> legData_{};
    bool loading_ = false;
    std::weak_ptr<brannoc::Project> project_;
};

}  // namespace brannoc
