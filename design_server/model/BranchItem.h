#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <automation/Currency.h>
#include <automation/Variant.h>

#include "KeyinCode.h"
#include "ModelIndex.h"
#include "orvdLegEnum.h"
#include "orvdMarkEnum.h"
#include "orvdPowerModeEnum.h"
#include "orvdStateEnum.h"

namespace brannoc {

class Branch;
class Device;
class DesignRecord;
class Project;

// One placed piece of equipment at a position of a branch: the designer's choices for that place
// and what the library derives or calculates for it. Setters announce changes through the
// project's events and start the automatic recalculations when the project asks for them.
//
// Where a library-internal operation and a public property setter would share a name, the
// internal one carries the suffix I (`SetLockedI` stores without an event).
//
// An item gets its device, and the values that come with it, in one place: every road (a code
// typed or pasted, a script's AddItem, KeyinCode or Device, a copy, the design file's open and
// insert, the older programs' files, the other vendor's import, automatic tap choice, equipment
// applied from another project) ends in `takeDevice`, the only writer of the item's device
// besides `keepWithoutDevice`. A file that names a device the catalogue lacks leaves the item
// without one, keeping what the file named (KeptDeviceName, KeptKeyinCode), its stored cost and
// values, its lock and the legs that feed its sub-branches, so that nothing of it is lost at the
// next save; equipment applied without the device does the same.
class BranchItem : public std::enable_shared_from_this<BranchItem> {
  public:
    using Currency = automation::Currency;
    using BranchPtr = std::shared_ptr<brannoc::Branch>;
    using DevicePtr = std::shared_ptr<brannoc::Device>;

    // Only a branch makes items (adding one, or reading a design file).
    static std::shared_ptr<BranchItem> Create();

  private:
    struct Token {};

  public:
    // Only Create can name the token; it lets make_shared place the item beside its count.
    explicit BranchItem(Token) {}

    // Free for the client; the library never reads it.
    const automation::Variant& Tag() const;
    void SetTag(automation::Variant tag);

    bool Active(std::int16_t f) const {
        return active_[FrequencySlot(f, "Brannoc.BranchItem.Active")];
    }
    BranchPtr Branch() const { return branch_.lock(); }
    // The branch fed by an output leg 1 to 8.
    const BranchPtr& BranchTo(std::int32_t leg) const {
        const std::size_t slot = OutputLegSlot(leg, "Brannoc.BranchItem.BranchTo");
        return rare_ ? rare_->branchTo[slot] : noBranch();
    }
    void SetBranchTo(std::int32_t leg, const BranchPtr& branch);
    std::int16_t CableLength() const { return cableLength_; }
    const std::string& Comment() const { return rare_ ? rare_->comment : noText(); }
    void SetComment(const std::string& comment);
    Currency Cost() const { return cost_; }
    Currency Current() const { return current_; }
    const DevicePtr& Device() const { return device_; }
    // An item not yet in its branch takes its device silently (the branch announces the item);
    // otherwise the device raises ItemChange and recalculates; none removes the item from its
    // branch.
    void SetDevice(const DevicePtr& device);
    // The device's name; for an item that keeps what its file named, that name.
    const std::string& DeviceName() const;
    // What a file named for an item whose device the catalogue lacks, as read: the device's name
    // and the item as a key-in code. Such an item has no device and the calculation passes over
    // it; its row shows both, KeyinCode gives the code, a save writes both back, and the item
    // takes the device once the catalogue has it (TakeDeviceAgain). Empty for every other item.
    // A walk passes such an item the level entering it: InputLevel is that level, ThruLevel the
    // same level passed on, State orvdStateUndetermined (judged at no design frequency), and the
    // findings name it (orvdResultDeviceMissing). Until a walk reaches it, its levels and states
    // are as read. Nothing after it in its branch, nor in any branch fed from there, has a level
    // the program knows (LevelKnown).
    // A row that named neither a device nor a code is kept the same way, keeping both empty.
    const std::string& KeptDeviceName() const { return rare_ ? rare_->keptDeviceName : noText(); }
    const std::string& KeptKeyinCode() const { return rare_ ? rare_->keptKeyinCode : noText(); }
    bool KeepsMissingDevice() const { return !device_ && rare_ && rare_->kept; }
    // The type of the device a kept item stands for: what its key-in code says, or the type of
    // the device it let go; 0 where neither says (a code that is no code, no code at all). Only a
    // device of this type is ever given to it again.
    orvdDeviceTypeEnum KeptDeviceType() const {
        return rare_ ? static_cast<orvdDeviceTypeEnum>(rare_->keptType) : orvdDeviceTypeEnum{};
    }
    std::int16_t DropCount() const { return dropCount_; }
    Currency InputLevel(std::int16_t f) const;
    std::int32_t ItemIndex() const;
    const std::string& Key() const { return key_; }
    // The item written as a key-in code; a kept item gives the code it keeps (empty where it
    // keeps none), and an item without a device that keeps nothing fails.
    std::string KeyinCode() const;
    void SetKeyinCode(const std::string& text);
    bool Locked() const { return locked_; }
    void SetLocked(bool locked);
    // Whether the item's levels, states, voltage and current are the program's own: false for an
    // item without a device, and for every item the last walk found past one (after it in its
    // branch, or in a branch fed from there), whose values are left as they were. Every view asks
    // this one question before it shows any of them.
    bool LevelKnown() const { return device_ && !levelUnknown_; }
    double MapX() const { return rare_ ? rare_->mapX : 0.0; }
    void SetMapX(double x);
    double MapY() const { return rare_ ? rare_->mapY : 0.0; }
    void SetMapY(double y);
    orvdMarkEnum Mark() const { return static_cast<orvdMarkEnum>(mark_); }
    void SetMark(orvdMarkEnum mark);
    const std::string& Name() const { return rare_ ? rare_->name : noText(); }
    void SetName(const std::string& name);
    // Legs 1 to 8 that feed a branch.
    std::int16_t NumberOfLegs() const;
    // The outputs the item has: its device's, or for a kept item those its file gave it.
    std::int32_t NumberOfOutputs() const;
    Currency OutputLevel(std::int32_t leg, std::int16_t f) const;
    Currency PortLevel(std::int16_t f) const;
    orvdPowerModeEnum PowerMode() const { return static_cast<orvdPowerModeEnum>(powerMode_); }
    void SetPowerMode(orvdPowerModeEnum mode);
    // The supply that feeds the item; none when none or more than one does.
    std::shared_ptr<BranchItem> PowerSupply() const;
    bool PowerBlockLeg(std::int32_t leg) const;
    void SetPowerBlockLeg(std::int32_t leg, bool blocked);
    std::shared_ptr<brannoc::Project> Project() const;
    orvdStateEnum State(std::int16_t f) const {
        return static_cast<orvdStateEnum>(state_[FrequencySlot(f, "Brannoc.BranchItem.State")]);
    }
    std::int32_t ThruLeg() const { return thruLeg_; }
    void SetThruLeg(std::int32_t leg);
    Currency ThruLevel(std::int16_t f) const {
        return thruLevel_[FrequencySlot(f, "Brannoc.BranchItem.ThruLevel")];
    }
    Currency ThruLoss(std::int16_t f) const {
        return thruLoss_[FrequencySlot(f, "Brannoc.BranchItem.ThruLoss")];
    }
    Currency Voltage() const { return voltage_; }
    void BumpDown();
    void BumpUp();

    // Library-internal.
    // Also notes the branch's project, which an item removed from its branch still belongs to.
    void SetBranch(const BranchPtr& branch);
    void SetKey(const std::string& key) { key_ = key; }
    void SetCurrent(Currency current) { current_ = current; }
    void SetVoltage(Currency voltage) { voltage_ = voltage; }
    Currency Resistance() const { return resistance_; }
    // The device change itself: thru values, cost and branch cost, without event or
    // recalculation.
    void DeviceSet(const DevicePtr& device) { takeDevice(device, Values::FromDevice); }

    // What a file names for the item, and how the item takes it.
    struct NamedDevice {
        std::string deviceName;  // empty: the file names none (an older program's file)
        std::string keyinCode;
        // The item already holds the values the file stored with the device it names: found by
        // that name, the device keeps them. A device found otherwise is not the one those values
        // belong to; the item takes that device's own, as when its code is typed.
        bool valuesStored = false;
        // A name is the device the source means, so a read never takes another one in its place.
        // Only once other equipment is applied is a name the catalogue lacks looked for by the
        // item's code as well (false).
        bool nameOnly = true;
    };
    enum class DeviceFound : std::uint8_t { ByName, ByCode, None };
    // One rule for every reader. A name takes the device of that name, else the item keeps the
    // name, code and every stored value without a device. Without a name the code decides: a
    // code above 0 takes the device it names (its thru leg, length and drop count with it), else
    // the item keeps the code; a code of 0 or less ("250", "-4") takes the type's default or the
    // tap family as typed, and keeps the code where the type has no device. A name finds only a
    // device of the type the code gives (a cable row never becomes a tap of the same name). A
    // row with neither name nor code is kept too. The file's lock is the caller's to apply. No
    // event, no recalculation; never raises for a device the catalogue lacks.
    DeviceFound TakeNamedDevice(const NamedDevice& named);
    // The device `named` would give an item of `project` now by that rule, without the type's
    // default: none where the item would be kept.
    static DevicePtr FindNamedDevice(const brannoc::Project& project, const NamedDevice& named);

    // What a kept item holds beside the name and code it keeps, for a copy of it that goes
    // through the readers' rule (a paste): its stored price, lock, legs, length, drop count and
    // values.
    struct KeptValues {
        Currency cost;
        bool locked = false;
        std::int16_t cableLength = 0;
        std::int16_t dropCount = 0;
        std::int32_t thruLeg = 1;
        std::int32_t outputs = 0;
        orvdDeviceTypeEnum type{};
        std::array<Currency, 5> thruLoss{};
        std::array<bool, 5> active{};
        Currency resistance;
        Currency voltage;
    };
    KeptValues Kept() const;
    // TakeNamedDevice for a copy of an item (no stored values): the item first holds `values`
    // where given. Kept, it keeps them and its branch gains their cost; a device found takes its
    // own values, locked as the catalogue's device the copy named. Without `values`, a kept item
    // takes the length, drop count and thru leg its code gives.
    DeviceFound TakeCopiedDevice(const NamedDevice& named, const KeptValues* values);
    // The output count the file showed for a kept item (its BranchTo columns): a save writes the
    // same columns back. 0 where the file showed none.
    std::int32_t KeptOutputs() const { return rare_ ? rare_->keptOutputs : 0; }
    // For the readers: the legs a kept item's file gives it, up to 8. A kept item's legs feed
    // branches only up to that count.
    void SetKeptOutputs(std::int32_t outputs) {
        rare().keptOutputs = static_cast<std::int8_t>(std::clamp(outputs, 0, 8));
    }
    // After the catalogue changed: an item that keeps a device it lacked takes it by its name,
    // else by its code, locked; any other takes the device its own key-in code now names. A code
    // that names no device never gives the type's default: the item keeps its device while the
    // catalogue has it by name, else keeps its name and code without a device. A change is
    // announced and recalculated as any new device.
    void TakeDeviceAgain();
    // After equipment was loaded: an item whose device is now of another type than `type` (the
    // loaded equipment refilled its name with a device of another type) lets it go and keeps the
    // name and the code it had as a device of `type` with `keyinCode`, its values as they were.
    void KeepFormerDevice(orvdDeviceTypeEnum type, std::int16_t keyinCode);
    // TakeDeviceAgain without event or recalculation: true when the item's device, lock, thru
    // leg or the values that come with the device changed.
    bool TakeDeviceAgainI();
    // Whether the item already holds `tap` with the thru losses and cost DeviceSet would give it
    // under these frequency directions: choosing it again then changes nothing.
    bool HoldsTap(const brannoc::Device& tap, const std::array<bool, 5>& forward,
                  std::int16_t frequencyCount, std::int16_t optimizeFrequency) const;
    void SetLockedI(bool locked) { locked_ = locked; }
    // Stores the thru leg without event or device values: for a kept item, whose device would
    // say which legs it has, as a file's branch moves it off the leg it hangs from.
    void SetThruLegI(std::int32_t leg) { thruLeg_ = leg; }
    // The item's 0-based place in its branch's list, kept by that list.
    std::int32_t ListSlot() const { return listSlot_; }
    void SetListSlot(std::int32_t slot) { listSlot_ = slot; }
    // Stores the mark and keeps the project's bookmarks equal to the marked items.
    void SetMarkI(orvdMarkEnum mark);
    void SetState(std::int16_t f, orvdStateEnum state) {
        state_[FrequencySlot(f, "Brannoc.BranchItem.State")] = static_cast<std::int8_t>(state);
    }
    void SetThruLevel(std::int16_t f, Currency level) {
        thruLevel_[FrequencySlot(f, "Brannoc.BranchItem.ThruLevel")] = level;
    }
    // Set by the walk only; never stored in a file, so a read design's levels count as known
    // until a walk reaches them.
    void SetLevelKnownI(bool known) { levelUnknown_ = !known; }
    // Fills a new item, not yet in its branch, from another one.
    void CopyFrom(const BranchItem& source);
    // Fills the item from a row of the BranchItem table and connects its output legs to the
    // branches they name. Forgiving: a value it cannot read is logged and skipped.
    void LoadFromDB(const DesignRecord& record);
    void ReleaseLinks();

  private:
    enum class Values : bool { FromDevice, AsStored };
    // The only writer of the item's device. `FromDevice` gives the item the device's thru
    // losses, active flags, cost, loop resistance and supply voltage and moves the branch cost.
    void takeDevice(const DevicePtr& device, Values values);
    // The device a key-in code finds, as typed; none where the catalogue has none for it. `named`:
    // chosen by its code rather than by default, which locks the item.
    struct CodeChoice {
        DevicePtr device;
        bool named = false;
    };
    CodeChoice chooseByCode(const KeyinCode::Parsed& code, bool typeDefault) const;
    // What a code sets beside the device: lock, drop count or cable length, thru leg.
    void applyCode(const KeyinCode::Parsed& code, const CodeChoice& choice);
    // The item lets its device go and keeps the device's name and its code, as a file's item
    // whose device the catalogue lacks.
    void keepWithoutDevice();
    // The same, with the type and code the device had.
    void keepWithoutDevice(orvdDeviceTypeEnum type, std::int16_t keyinCode);
    // Marks the item kept without a device, keeping what its source named.
    void keep(const std::string& deviceName, const std::string& keyinCode, orvdDeviceTypeEnum type);
    // ItemChange, the recalculation and the powering a device change starts.
    void announceDevice();
    BranchPtr requireBranch(const char* source) const;
    std::shared_ptr<brannoc::Project> requireProject(const char* source) const;
    bool feedsOwnLineage(const brannoc::Branch& branch) const;
    // Marks the item's branch, and with it the project, changed.
    void markChanged() const;
    bool forward(std::int16_t f) const;

    // What the level calculation reads and writes at every item first, together, so that a walk
    // touches as few cache lines per item as it can; rarely used fields follow. The states are
    // kept in a byte each: with the shared count beside it, a plant item then takes one
    // allocation size class less. Mark and power mode are whole 32-bit enumerations, which a
    // client may set to any value and gets back as set; they fill what was padding.
    DevicePtr device_;
    std::array<Currency, 5> thruLoss_{};
    std::array<Currency, 5> thruLevel_{};
    Currency cost_;
    std::array<std::int8_t, 5> state_{};
    std::array<bool, 5> active_{};
    bool locked_ = false;
    bool levelUnknown_ = false;
    std::int32_t mark_ = orvdMarkNone;
    std::int32_t powerMode_ = orvdPowerModeThrough;
    std::int32_t thruLeg_ = 1;
    std::int16_t cableLength_ = 0;
    std::int16_t dropCount_ = 0;
    std::int32_t listSlot_ = -1;

    std::weak_ptr<brannoc::Branch> branch_;
    std::weak_ptr<brannoc::Project> project_;
    std::string key_;
    Currency current_;
    Currency voltage_;
    Currency resistance_;

    // What few items of a plant ever hold (the legs that feed sub-branches, the designer's own
    // texts, map places) lives apart and only once an item needs it: a large plant is mostly
    // cables and taps without any of it, and the walk never reads it except at splitting items.
    struct Rare {
        std::array<BranchPtr, kLegCount> branchTo{};
        std::array<bool, kLegCount> powerBlockLeg{};
        double mapX = 0;
        double mapY = 0;
        std::string name;
        std::string comment;
        automation::Variant tag;
        std::string keptDeviceName;
        std::string keptKeyinCode;
        std::int8_t keptOutputs = 0;
        std::int8_t keptType = 0;
        bool kept = false;
    };
    static const BranchPtr& noBranch();
    static const std::string& noText();
    Rare& rare();
    std::unique_ptr<Rare> rare_;
};

}  // namespace brannoc
