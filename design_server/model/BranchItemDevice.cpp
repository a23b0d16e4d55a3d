// Where an item gets its device and the values that come with it: by the device the designer or
// a client gives, by the key-in code typed, by what a file names. Every road ends in takeDevice,
// the only writer of the item's device.

#include <algorithm>
#include <limits>
#include <optional>

#include <zemtra/ZemtraUtil.h>

#include "../catalogue/Device.h"
#include "../catalogue/Devices.h"
#include "Branch.h"
#include "BranchItem.h"
#include "ErrorHandler.h"
#include "Frequencies.h"
#include "Frequency.h"
#include "Globals.h"
#include "KeyinCode.h"
#include "Project.h"
#include "Settings.h"
#include "orvdErrorEnum.h"

namespace brannoc {
namespace {

using automation::Currency;

// A per-unit device value times a cable length: exact, as the stored values are.
Currency times(Currency value, std::int32_t factor) {
    std::int64_t raw = 0;
    if (__builtin_mul_overflow(value.Raw(), static_cast<std::int64_t>(factor), &raw)) {
        automation::platform_error::Raise(automation::platform_error::Overflow,
                                          "Brannoc.BranchItem.DeviceSet");
    }
    return Currency::FromRaw(raw);
}

// The active's amplifying threshold: at or below it the device only passes the signal.
const Currency kNotAmplifying = Currency::FromInteger(-90);

}  // namespace

void BranchItem::takeDevice(const DevicePtr& newDevice, Values values) {
    constexpr const char* kSource = "Brannoc.BranchItem.DeviceSet";
    try {
        if (!newDevice) {
            ErrorHandler::Raise(orvdErrorInvalidPropertyValue, kSource);
        }
        const auto branch = requireBranch(kSource);
        const auto project = requireProject(kSource);
        const std::int32_t newOutputs = newDevice->NumberOfOutputs();
        if (device_) {
            if (device_->NumberOfOutputs() > 1 && thruLeg_ > newOutputs) {
                SetThruLeg(newOutputs);
            }
            if (newOutputs < device_->NumberOfOutputs()) {
                for (std::int32_t leg = std::max(newOutputs + 1, 1); leg <= 8; ++leg) {
                    if (BranchTo(leg)) {
                        SetBranchTo(leg, nullptr);
                    }
                }
            }
        } else if (KeepsMissingDevice()) {
            // A kept item held the legs its file gave; the device now says which it has.
            thruLeg_ = std::clamp(thruLeg_, 1, std::max(newOutputs, 1));
            for (std::int32_t leg = 1; leg <= 8; ++leg) {
                if (BranchTo(leg) && (leg > newOutputs || leg == thruLeg_)) {
                    SetBranchTo(leg, nullptr);
                }
            }
        }
        // What the file named is now this device.
        if (rare_) {
            rare_->keptDeviceName.clear();
            rare_->keptKeyinCode.clear();
            rare_->keptOutputs = 0;
            rare_->keptType = 0;
            rare_->kept = false;
        }
        device_ = newDevice;
        if (values == Values::AsStored) {
            return;
        }
        const Currency oldCost = cost_;
        const auto settings = project->Settings();
        const auto frequencies = project->Frequencies();
        const std::int32_t count = std::min<std::int32_t>(frequencies->Count(), 5);
        // Read once: the level calculation gives every tap of a plant its device through here.
        std::array<bool, 5> forward{};
        std::size_t slot = 0;
        for (const auto& frequency : *frequencies) {
            if (slot == forward.size()) {
                break;
            }
            forward[slot++] = frequency->Forward();
        }
        const auto signed_ = [&](std::int16_t f, Currency value) {
            return forward[static_cast<std::size_t>(f)] ? -value : value;
        };
        const brannoc::Device& device = *newDevice;
        switch (device.DeviceType()) {
            case orvdDeviceTypeActive:
                for (std::int16_t f = 0; f < count; ++f) {
                    active_[f] = device.MinInputLevel(f) > kNotAmplifying;
                    const Currency leg = device.LegData(thruLeg_, f);
                    thruLoss_[f] = active_[f] ? leg : signed_(f, leg);
                }
                cost_ = device.Cost();
                break;
            case orvdDeviceTypeCable:
                for (std::int16_t f = 0; f < count; ++f) {
                    active_[f] = false;
                    thruLoss_[f] = signed_(f, times(device.ThruLoss(f), cableLength_));
                }
                resistance_ = times(device.LoopResistance(), cableLength_);
                cost_ = times(device.Cost(), cableLength_);
                break;
            case orvdDeviceTypeCoupler:
                for (std::int16_t f = 0; f < count; ++f) {
                    active_[f] = false;
                    thruLoss_[f] = signed_(f, device.LegData(thruLeg_, f));
                }
                cost_ = device.Cost();
                break;
            case orvdDeviceTypeTap: {
                const bool selfTerminating = device.SelfTermTap();
                for (std::int16_t f = 0; f < count; ++f) {
                    active_[f] = false;
                    thruLoss_[f] = selfTerminating ? Currency() : signed_(f, device.ThruLoss(f));
                }
                cost_ = device.Cost();
                break;
            }
            case orvdDeviceTypePowerSupply: {
                const auto inserter = settings->PowerInserterDevice();
                for (std::int16_t f = 0; f < count; ++f) {
                    active_[f] = false;
                    thruLoss_[f] = inserter ? signed_(f, inserter->ThruLoss(f)) : Currency();
                }
                voltage_ = device.PSVoltageOut();
                cost_ = device.Cost();
                break;
            }
            default:
                break;
        }
        branch->AddCost(cost_ - oldCost);
        branch->SetDirty(true);
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

bool BranchItem::HoldsTap(const brannoc::Device& tap, const std::array<bool, 5>& forward,
                          std::int16_t frequencyCount, std::int16_t optimizeFrequency) const {
    if (device_.get() != &tap || cost_ != tap.Cost()) {
        return false;
    }
    // A catalogue edit of the tap since it was given leaves the item's copies stale; giving it
    // again brings them up to date.
    const bool selfTerminating = tap.SelfTermTapAt(optimizeFrequency);
    for (std::int16_t f = 0; f < frequencyCount; ++f) {
        const auto i = static_cast<std::size_t>(f);
        const Currency loss = selfTerminating ? Currency() : tap.ThruLoss(f);
        if (active_[i] || thruLoss_[i] != (forward[i] ? -loss : loss)) {
            return false;
        }
    }
    return true;
}

void BranchItem::announceDevice() {
    constexpr const char* kSource = "Brannoc.BranchItem.Device.Set";
    const auto branch = requireBranch(kSource);
    const auto project = requireProject(kSource);
    const std::int32_t index = ItemIndex();
    project->RaiseItemChange(branch, index);
    if (project->AutoCalc()) {
        branch->Recalc(index);
    }
    branch->RecalcPowerFrom(*project, shared_from_this(), index);
}

void BranchItem::SetDevice(const DevicePtr& device) {
    constexpr const char* kSource = "Brannoc.BranchItem.Device.Set";
    try {
        if (!device_ && ItemIndex() == 0) {
            DeviceSet(device);
            return;
        }
        const auto branch = requireBranch(kSource);
        if (!device) {
            branch->RemoveItem(ItemIndex(), false);
            return;
        }
        DeviceSet(device);
        announceDevice();
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

const std::string& BranchItem::DeviceName() const {
    return device_ ? device_->Name() : KeptDeviceName();
}

std::string BranchItem::KeyinCode() const {
    if (!device_) {
        if (KeepsMissingDevice()) {
            // Written with the decimal mark codes are shown with here, as the other items'.
            std::string code = KeptKeyinCode();
            if (const auto mark = code.find_first_of(".,"); mark != std::string::npos) {
                code.replace(mark, 1, Globals::DecimalSeparator());
            }
            return code;
        }
        ErrorHandler::Raise(orvdErrorInvalidUseOfProperty, "Brannoc.BranchItem.KeyinCode", false);
    }
    const auto project = project_.lock();
    return KeyinCode::Format(device_->DeviceType(), device_->KeyinCode(), thruLeg_, cableLength_,
                             dropCount_, Globals::DecimalSeparator(),
                             project ? project->TapCutoff() : 0);
}

BranchItem::CodeChoice BranchItem::chooseByCode(const KeyinCode::Parsed& code,
                                                bool typeDefault) const {
    const auto devices = requireProject(KeyinCode::kLetSource)->Devices();
    const orvdDeviceTypeEnum type = code.deviceType;
    const auto firstTap = [&]() -> DevicePtr {
        try {
            const auto family = devices->TapFamily(code.dropCount);
            return family && family->Count() > 0 ? family->Item(1) : nullptr;
        } catch (...) {
            return nullptr;  // no taps at all: no device
        }
    };

    CodeChoice choice;
    if (code.code > 0) {
        // Device codes are 16-bit: a larger one names no device rather than another one.
        try {
            if (code.code <= std::numeric_limits<std::int16_t>::max()) {
                choice.device = devices->ItemType(type, static_cast<std::int16_t>(code.code));
            }
        } catch (...) {
            choice.device = nullptr;
        }
        choice.named = choice.device != nullptr;
        if (!choice.device && typeDefault) {
            choice.device = type == orvdDeviceTypeTap ? firstTap() : devices->DefaultDevice(type);
        }
        // A cable is locked whatever gave it.
        choice.named = choice.named || type == orvdDeviceTypeCable;
    } else if (type == orvdDeviceTypeTap) {
        choice.device = firstTap();
    } else if (type == orvdDeviceTypeCable) {
        choice.device = device_ && device_->DeviceType() == orvdDeviceTypeCable
                            ? device_
                            : devices->DefaultDevice(type);
        choice.named = true;
    } else {
        choice.device = devices->DefaultDevice(type);
    }
    return choice;
}

void BranchItem::applyCode(const KeyinCode::Parsed& code, const CodeChoice& choice) {
    const orvdDeviceTypeEnum type = code.deviceType;
    // The cable typed last becomes the one a plain length uses next.
    if (type == orvdDeviceTypeCable && code.code > 0) {
        requireProject(KeyinCode::kLetSource)->Devices()->SetDefaultDevice(type, choice.device);
    }
    locked_ = choice.named;
    if (type == orvdDeviceTypeTap) {
        dropCount_ = zemtra::ZemtraUtil::ToInteger(static_cast<double>(code.dropCount));
    } else if (type == orvdDeviceTypeCable) {
        cableLength_ = zemtra::ZemtraUtil::ToInteger(static_cast<double>(code.cableLength));
    }

    std::int32_t leg = 1;
    const std::int32_t outputs = choice.device->NumberOfOutputs();
    if (outputs > 1) {
        if (code.leg >= 1 && code.leg <= outputs) {
            leg = code.leg;
        } else if (thruLeg_ >= 1 && thruLeg_ <= outputs) {
            leg = thruLeg_;
        }
    }
    // The thru leg never feeds a branch; one hanging on the new thru leg is let go, as the
    // thru leg setter does.
    if (BranchTo(leg)) {
        SetBranchTo(leg, nullptr);
    }
    thruLeg_ = leg;
}

void BranchItem::SetKeyinCode(const std::string& text) {
    try {
        const auto project = requireProject(KeyinCode::kLetSource);
        const KeyinCode::Parsed code = KeyinCode::Parse(text, project->TapCutoff());
        const CodeChoice choice = chooseByCode(code, true);
        if (!choice.device) {
            ErrorHandler::Raise(orvdErrorInvalidPropertyValue, KeyinCode::kLetSource);
        }
        applyCode(code, choice);
        SetDevice(choice.device);
    } catch (...) {
        ErrorHandler::PassUpError(KeyinCode::kLetSource);
    }
}

namespace {

// The device of that name, where it is of the type the item stands for (any type where nothing
// says which).
BranchItem::DevicePtr deviceByName(const Project& project, const std::string& name,
                                   std::optional<orvdDeviceTypeEnum> type) {
    if (name.empty()) {
        return nullptr;
    }
    BranchItem::DevicePtr found;
    try {
        found = project.Devices()->Item(name);
    } catch (...) {
        return nullptr;
    }
    return found && (!type || found->DeviceType() == *type) ? found : nullptr;
}

std::optional<orvdDeviceTypeEnum> typeOf(const std::optional<KeyinCode::Parsed>& code) {
    return code ? std::optional(code->deviceType) : std::nullopt;
}

}  // namespace

BranchItem::DeviceFound BranchItem::TakeNamedDevice(const NamedDevice& named) {
    const auto project = requireProject("Brannoc.BranchItem.LoadFromDB");
    const bool hasName = !named.deviceName.empty();
    // Read once, quietly: a text that is no key-in code is kept as read, not refused.
    const auto code = KeyinCode::TryParse(named.keyinCode, project->TapCutoff());
    if (const auto byName = deviceByName(*project, named.deviceName, typeOf(code))) {
        takeDevice(byName, named.valuesStored ? Values::AsStored : Values::FromDevice);
        return DeviceFound::ByName;
    }
    if (code && (!hasName || !named.nameOnly)) {
        // A code that names a device the catalogue lacks keeps the item rather than giving it
        // the type's default; only a code that names none ("250", "-4") takes that.
        const CodeChoice choice = chooseByCode(*code, false);
        if (choice.device) {
            applyCode(*code, choice);
            takeDevice(choice.device, Values::FromDevice);
            return DeviceFound::ByCode;
        }
    }
    keep(named.deviceName, named.keyinCode, code ? code->deviceType : orvdDeviceTypeEnum{});
    return DeviceFound::None;
}

BranchItem::DevicePtr BranchItem::FindNamedDevice(const brannoc::Project& project,
                                                  const NamedDevice& named) {
    const auto code = KeyinCode::TryParse(named.keyinCode, project.TapCutoff());
    if (auto byName = deviceByName(project, named.deviceName, typeOf(code))) {
        return byName;
    }
    if (!code || code->code <= 0 || code->code > std::numeric_limits<std::int16_t>::max() ||
        (!named.deviceName.empty() && named.nameOnly)) {
        return nullptr;
    }
    try {
        return project.Devices()->ItemType(code->deviceType, static_cast<std::int16_t>(code->code));
    } catch (...) {
        return nullptr;
    }
}

BranchItem::KeptValues BranchItem::Kept() const {
    return {cost_,     locked_, cableLength_, dropCount_, thruLeg_, KeptOutputs(), KeptDeviceType(),
            thruLoss_, active_, resistance_,  voltage_};
}

BranchItem::DeviceFound BranchItem::TakeCopiedDevice(const NamedDevice& named,
                                                     const KeptValues* values) {
    if (values) {
        // Before the device: a cable found is priced by its length.
        cableLength_ = values->cableLength;
        dropCount_ = values->dropCount;
        thruLeg_ = values->thruLeg;
    }
    const DeviceFound found = TakeNamedDevice(named);
    if (found == DeviceFound::ByName) {
        // The very device the copy named: the designer's choice, which holds.
        locked_ = true;
    }
    if (found != DeviceFound::None) {
        return found;
    }
    if (!values) {
        // A source that gives only the code: it says the length, drops and leg.
        if (const auto code = KeyinCode::TryParse(
                named.keyinCode, requireProject(KeyinCode::kLetSource)->TapCutoff())) {
            if (code->deviceType == orvdDeviceTypeCable) {
                cableLength_ =
                    zemtra::ZemtraUtil::ToInteger(static_cast<double>(code->cableLength));
            } else if (code->deviceType == orvdDeviceTypeTap) {
                dropCount_ = zemtra::ZemtraUtil::ToInteger(static_cast<double>(code->dropCount));
            } else if (code->leg >= 1 && code->leg <= 8) {
                thruLeg_ = code->leg;
            }
        }
        return found;
    }
    cost_ = values->cost;
    locked_ = values->locked;
    thruLoss_ = values->thruLoss;
    active_ = values->active;
    resistance_ = values->resistance;
    voltage_ = values->voltage;
    SetKeptOutputs(values->outputs);
    if (values->type != orvdDeviceTypeEnum{}) {
        rare().keptType = static_cast<std::int8_t>(values->type);
    }
    requireBranch("Brannoc.Branch.AddItem")->AddCost(cost_);
    return found;
}

void BranchItem::keep(const std::string& deviceName, const std::string& keyinCode,
                      orvdDeviceTypeEnum type) {
    auto& kept = rare();
    kept.keptDeviceName = deviceName;
    kept.keptKeyinCode = keyinCode;
    kept.keptType = static_cast<std::int8_t>(type);
    kept.kept = true;
}

void BranchItem::TakeDeviceAgain() {
    constexpr const char* kSource = "Brannoc.BranchItem.TakeDeviceAgain";
    try {
        if (!device_ && !KeepsMissingDevice()) {
            ErrorHandler::Raise(orvdErrorInvalidUseOfProperty, kSource);
        }
        if (TakeDeviceAgainI()) {
            announceDevice();
        }
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

bool BranchItem::TakeDeviceAgainI() {
    const auto project = requireProject("Brannoc.BranchItem.TakeDeviceAgain");
    if (!device_) {
        if (!KeepsMissingDevice()) {
            return false;
        }
        // Never the type's default for a code that names nothing: that is not the device the
        // item named.
        const DeviceFound found =
            TakeNamedDevice({KeptDeviceName(), KeptKeyinCode(), false, false});
        if (found == DeviceFound::ByName) {
            // Found by its name, it is the very device the designer placed; a code that names a
            // device has locked the item already.
            locked_ = true;
        }
        return found != DeviceFound::None;
    }
    const DevicePtr before = device_;
    const auto thruLoss = thruLoss_;
    const Currency cost = cost_;
    const bool locked = locked_;
    const std::int32_t thruLeg = thruLeg_;
    const KeyinCode::Parsed code = KeyinCode::Parse(KeyinCode(), project->TapCutoff());
    const CodeChoice choice = chooseByCode(code, false);
    if (choice.device) {
        applyCode(code, choice);
        takeDevice(choice.device, Values::FromDevice);
    } else {
        // The code names no device of the catalogue now: the item keeps its own while the
        // catalogue still has it by name, as the same type, else it keeps what it names, without
        // a device.
        const DevicePtr byName = deviceByName(*project, device_->Name(), device_->DeviceType());
        if (byName == device_) {
            return false;
        }
        if (byName) {
            takeDevice(byName, Values::FromDevice);
        } else {
            keepWithoutDevice();
            return true;
        }
    }
    return device_ != before || thruLoss_ != thruLoss || cost_ != cost || locked_ != locked ||
           thruLeg_ != thruLeg;
}

void BranchItem::keepWithoutDevice() {
    keepWithoutDevice(device_->DeviceType(), device_->KeyinCode());
}

void BranchItem::keepWithoutDevice(orvdDeviceTypeEnum type, std::int16_t keyinCode) {
    const auto project = project_.lock();
    // Written as a file holds a code, with the point, whatever the locale's mark.
    std::string code = KeyinCode::Format(type, keyinCode, thruLeg_, cableLength_, dropCount_, ".",
                                         project ? project->TapCutoff() : 0);
    keep(device_->Name(), code, type);
    // Its cost, legs and lock stay as they were, as a read keeps them for such an item.
    device_.reset();
}

void BranchItem::KeepFormerDevice(orvdDeviceTypeEnum type, std::int16_t keyinCode) {
    if (device_ && device_->DeviceType() != type) {
        keepWithoutDevice(type, keyinCode);
    }
}

void BranchItem::CopyFrom(const BranchItem& source) {
    if (source.rare_) {
        SetComment(source.rare_->comment);
        if (!source.rare_->name.empty()) {
            rare().name = source.rare_->name;
        }
        for (std::size_t leg = 1; leg < kLegCount; ++leg) {
            SetPowerBlockLeg(static_cast<std::int32_t>(leg), source.rare_->powerBlockLeg[leg]);
        }
    }
    locked_ = source.locked_;
    cableLength_ = source.cableLength_;
    dropCount_ = source.dropCount_;
    powerMode_ = source.powerMode_;
    thruLeg_ = source.thruLeg_;
    SetMarkI(source.Mark());
    // A copy of an item that keeps a device it lacks keeps the same, at the same price: there is
    // no device to price it. The branch adds the cost as it lists the copy.
    if (!source.device_ && source.KeepsMissingDevice()) {
        keep(source.KeptDeviceName(), source.KeptKeyinCode(), source.KeptDeviceType());
        rare().keptOutputs = source.rare_->keptOutputs;
        cost_ = source.cost_;
        thruLoss_ = source.thruLoss_;
        active_ = source.active_;
        resistance_ = source.resistance_;
        voltage_ = source.voltage_;
        requireBranch("Brannoc.Branch.AddItem")->AddCost(cost_);
        return;
    }
    SetDevice(source.device_);
}

}  // namespace brannoc
