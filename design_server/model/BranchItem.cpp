#include "BranchItem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <zemtra/ZemtraUtil.h>

#include "../catalogue/Device.h"
#include "../catalogue/Devices.h"
#include "Bookmarks.h"
#include "Branch.h"
#include "ErrorHandler.h"
#include "Frequencies.h"
#include "Frequency.h"
#include "Globals.h"
#include "KeyinCode.h"
#include "ModelIndex.h"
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

// A map place that the design file could not give back (NaN is stored as no value) is refused
// rather than kept until the next save quietly loses it.
void requirePlace(double place, const char* source) {
    if (!std::isfinite(place)) {
        automation::platform_error::Raise(automation::platform_error::Overflow, source);
    }
}

orvdDeviceTypeEnum typeOf(const Device& device) {
    return device.DeviceType();
}

// The active's amplifying threshold: at or below it the device only passes the signal.
const Currency kNotAmplifying = Currency::FromInteger(-90);

}  // namespace

std::shared_ptr<BranchItem> BranchItem::Create() {
    return std::make_shared<BranchItem>(Token{});
}

const BranchItem::BranchPtr& BranchItem::noBranch() {
    static const BranchPtr none;
    return none;
}

const std::string& BranchItem::noText() {
    static const std::string none;
    return none;
}

BranchItem::Rare& BranchItem::rare() {
    if (!rare_) {
        rare_ = std::make_unique<Rare>();
    }
    return *rare_;
}

const automation::Variant& BranchItem::Tag() const {
    static const automation::Variant none;
    return rare_ ? rare_->tag : none;
}

// Storing nothing where nothing was held keeps a plain item without its rare part.
void BranchItem::SetTag(automation::Variant tag) {
    if (tag == Tag()) {
        return;
    }
    rare().tag = std::move(tag);
    markChanged();
}

void BranchItem::SetComment(const std::string& comment) {
    if (comment == Comment()) {
        return;
    }
    rare().comment = comment;
    markChanged();
}

void BranchItem::SetMapX(double x) {
    requirePlace(x, "Brannoc.BranchItem.MapX");
    if (x == MapX()) {
        return;
    }
    rare().mapX = x;
    markChanged();
}

void BranchItem::SetMapY(double y) {
    requirePlace(y, "Brannoc.BranchItem.MapY");
    if (y == MapY()) {
        return;
    }
    rare().mapY = y;
    markChanged();
}

// Everything an item holds goes into the design file, so every change of it is one to save. The
// branch carries the news to the project; an item outside any branch is saved nowhere.
void BranchItem::markChanged() const {
    if (const auto branch = branch_.lock()) {
        branch->SetDirty(true);
    }
}

BranchItem::BranchPtr BranchItem::requireBranch(const char* source) const {
    auto branch = branch_.lock();
    if (!branch) {
        ErrorHandler::Raise(orvdErrorInvalidUseOfMethod, source);
    }
    return branch;
}

std::shared_ptr<Project> BranchItem::requireProject(const char* source) const {
    auto project = project_.lock();
    if (!project) {
        ErrorHandler::Raise(orvdErrorInvalidUseOfMethod, source);
    }
    return project;
}

void BranchItem::SetBranch(const BranchPtr& branch) {
    branch_ = branch;
    project_ = branch ? branch->Project() : nullptr;
}

// A bookmarked item outlives its branch when both were removed; it still reaches the project's
// bookmarks through this link, so that it can be unmarked.
std::shared_ptr<Project> BranchItem::Project() const {
    return project_.lock();
}

bool BranchItem::forward(std::int16_t f) const {
    return requireProject("Brannoc.BranchItem")->Settings()->FrequencyForward(f);
}

bool BranchItem::PowerBlockLeg(std::int32_t leg) const {
    const std::size_t slot = OutputLegSlot(leg, "Brannoc.BranchItem.PowerBlockLeg");
    return rare_ && rare_->powerBlockLeg[slot];
}

void BranchItem::SetPowerBlockLeg(std::int32_t leg, bool blocked) {
    const std::size_t slot = OutputLegSlot(leg, "Brannoc.BranchItem.PowerBlockLeg");
    if (blocked == PowerBlockLeg(leg)) {
        return;
    }
    rare().powerBlockLeg[slot] = blocked;
    markChanged();
}

std::int16_t BranchItem::NumberOfLegs() const {
    std::int16_t legs = 0;
    if (!rare_) {
        return legs;
    }
    for (std::size_t leg = 1; leg < rare_->branchTo.size(); ++leg) {
        legs += rare_->branchTo[leg] ? 1 : 0;
    }
    return legs;
}

std::int32_t BranchItem::ItemIndex() const {
    const auto branch = branch_.lock();
    return branch ? branch->IndexOfItem(*this) : 0;
}

automation::Currency BranchItem::InputLevel(std::int16_t f) const {
    const std::size_t slot = FrequencySlot(f, "Brannoc.BranchItem.InputLevel");
    const auto branch = branch_.lock();
    const std::int32_t index = branch ? branch->IndexOfItem(*this) : 0;
    if (index == 0) {
        return Currency();
    }
    if (index == 1) {
        return branch->BranchInput(f);
    }
    return branch->Item(index - 1)->thruLevel_[slot];
}

automation::Currency BranchItem::OutputLevel(std::int32_t leg, std::int16_t f) const {
    constexpr const char* kSource = "Brannoc.BranchItem.OutputLevel";
    const std::size_t legSlot = OutputLegSlot(leg, kSource);
    const std::size_t slot = FrequencySlot(f, kSource);
    if (leg == thruLeg_) {
        return thruLevel_[slot];
    }
    if (!device_) {
        ErrorHandler::Raise(orvdErrorInvalidUseOfProperty, kSource);
    }
    const Currency legValue = device_->LegData(static_cast<std::int32_t>(legSlot), f);
    if (active_[slot]) {
        return legValue;
    }
    return forward(f) ? InputLevel(f) - legValue : InputLevel(f) + legValue;
}

automation::Currency BranchItem::PortLevel(std::int16_t f) const {
    FrequencySlot(f, "Brannoc.BranchItem.PortLevel");
    if (!device_ || typeOf(*device_) != orvdDeviceTypeTap) {
        return Currency();
    }
    const Currency loss = device_->PortLoss(f);
    return forward(f) ? InputLevel(f) - loss : InputLevel(f) + loss;
}

void BranchItem::DeviceSet(const DevicePtr& newDevice) {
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
        }
        const Currency oldCost = cost_;
        device_ = newDevice;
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
        switch (typeOf(device)) {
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

void BranchItem::SetDevice(const DevicePtr& device) {
    constexpr const char* kSource = "Brannoc.BranchItem.Device.Set";
    try {
        if (!device_) {
            DeviceSet(device);
            return;
        }
        const auto branch = requireBranch(kSource);
        if (!device) {
            branch->RemoveItem(ItemIndex(), false);
            return;
        }
        const auto project = requireProject(kSource);
        DeviceSet(device);
        const std::int32_t index = ItemIndex();
        project->RaiseItemChange(branch, index);
        if (project->AutoCalc()) {
            branch->Recalc(index);
        }
        branch->RecalcPowerFrom(*project, shared_from_this(), index);
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

bool BranchItem::feedsOwnLineage(const brannoc::Branch& candidate) const {
    for (auto branch = branch_.lock(); branch;) {
        if (branch.get() == &candidate) {
            return true;
        }
        const auto parent = branch->ParentItem();
        branch = parent ? parent->Branch() : nullptr;
    }
    return false;
}

void BranchItem::SetBranchTo(std::int32_t leg, const BranchPtr& value) {
    constexpr const char* kSource = "Brannoc.BranchItem.BranchTo";
    try {
        const std::size_t slot = OutputLegSlot(leg, kSource);
        if (value && leg == thruLeg_) {
            ErrorHandler::Raise(orvdErrorCannotSetBranchToOfThruLeg, kSource);
        }
        if (!device_ || leg > device_->NumberOfOutputs()) {
            ErrorHandler::Raise(orvdErrorInvalidPropertyValue, kSource);
        }
        // A branch hung below itself would make every walk of the tree endless.
        if (value && feedsOwnLineage(*value)) {
            ErrorHandler::Raise(orvdErrorInvalidPropertyValue, kSource);
        }
        if (BranchTo(leg) == value) {
            return;
        }
        if (value) {
            if (const auto oldParent = value->ParentItem()) {
                oldParent->SetBranchTo(value->LegNumberOfParent(), nullptr);
            }
        }
        if (const auto old = BranchTo(leg)) {
            old->SetParentItem(nullptr);
        }
        if (rare_ || value) {
            rare().branchTo[slot] = value;
        }
        if (value) {
            value->SetLegNumberOfParent(leg);
            value->SetParentItem(shared_from_this());
        }
        markChanged();
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

void BranchItem::SetThruLeg(std::int32_t leg) {
    constexpr const char* kSource = "Brannoc.BranchItem.ThruLeg.Let";
    if (leg < 1 || leg > 8 || !device_ || leg > device_->NumberOfOutputs()) {
        ErrorHandler::Raise(orvdErrorInvalidPropertyValue, kSource);
    }
    // The thru leg continues this branch and never feeds another.
    if (BranchTo(leg)) {
        SetBranchTo(leg, nullptr);
    }
    thruLeg_ = leg;
    DeviceSet(device_);
    const auto branch = requireBranch(kSource);
    const auto project = requireProject(kSource);
    project->RaiseItemThruLegChange(branch, ItemIndex());
    if (project->AutoCalc()) {
        branch->Recalc(ItemIndex());
    }
}

void BranchItem::SetPowerMode(orvdPowerModeEnum mode) {
    constexpr const char* kSource = "Brannoc.BranchItem.PowerMode";
    if (mode == PowerMode()) {
        return;
    }
    // A let that fails keeps the old mode.
    const auto branch = requireBranch(kSource);
    const auto project = requireProject(kSource);
    powerMode_ = mode;
    markChanged();
    const std::int32_t index = ItemIndex();
    project->RaiseItemPowerModeChange(branch, index);
    if (!project->AutoPower()) {
        return;
    }
    project->RecalcPowerI(branch, index);
    // The new split leaves a second area on its other side.
    if (mode == orvdPowerModeInput) {
        if (index + 1 <= branch->ItemCount()) {
            project->RecalcPowerI(branch, index + 1);
        }
    } else if (mode == orvdPowerModeOutput) {
        if (index > 1) {
            project->RecalcPowerI(branch, index - 1);
        } else if (const auto parent = branch->ParentItem()) {
            project->RecalcPowerI(parent->Branch(), parent->ItemIndex());
        }
    }
}

void BranchItem::SetLocked(bool locked) {
    if (locked == locked_) {
        return;
    }
    // A cable is always locked: automatic design never replaces a cable.
    const bool was = locked_;
    locked_ = (device_ && typeOf(*device_) == orvdDeviceTypeCable) ? true : locked;
    if (locked_ != was) {
        markChanged();
    }
    const auto project = requireProject("Brannoc.BranchItem.Locked");
    project->RaiseItemLockChange(Branch(), ItemIndex());
}

void BranchItem::SetMark(orvdMarkEnum mark) {
    if (mark == Mark()) {
        return;
    }
    SetMarkI(mark);
    markChanged();
    requireProject("Brannoc.BranchItem.Mark")->RaiseItemMarkChange(Branch(), ItemIndex());
}

void BranchItem::SetMarkI(orvdMarkEnum mark) {
    // Only a change between marked and unmarked touches the list; an unmarked item is never
    // listed, so unmarking it again must not look for it there. The list changes first: when it
    // refuses, the item keeps its old mark and the list still matches the marks.
    if ((Mark() == orvdMarkNone) != (mark == orvdMarkNone)) {
        const auto bookmarks = requireProject("Brannoc.BranchItem.Mark")->Bookmarks();
        if (mark == orvdMarkNone) {
            bookmarks->RemoveMarked(*this);
        } else {
            bookmarks->AddMarked(shared_from_this());
        }
    }
    mark_ = mark;
}

void BranchItem::SetName(const std::string& name) {
    if (name == Name()) {
        return;
    }
    rare().name = name;
    markChanged();
    requireProject("Brannoc.BranchItem.Name")->RaiseItemNameChange(Branch(), ItemIndex());
}

void BranchItem::BumpDown() {
    try {
        const auto branch = branch_.lock();
        const std::int32_t index = ItemIndex();
        if (branch && index >= 1 && index < branch->ItemCount()) {
            branch->SwapItems(index, index + 1);
        }
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.BranchItem.BumpDown");
    }
}

void BranchItem::BumpUp() {
    try {
        const auto branch = branch_.lock();
        const std::int32_t index = ItemIndex();
        if (branch && index > 1) {
            branch->SwapItems(index, index - 1);
        }
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.BranchItem.BumpUp");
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
    SetDevice(source.device_);
}

std::string BranchItem::KeyinCode() const {
    if (!device_) {
        ErrorHandler::Raise(orvdErrorInvalidUseOfProperty, "Brannoc.BranchItem.KeyinCode", false);
    }
    const auto project = project_.lock();
    return KeyinCode::Format(typeOf(*device_), device_->KeyinCode(), thruLeg_, cableLength_,
                             dropCount_, Globals::DecimalSeparator(),
                             project ? project->TapCutoff() : 0);
}

void BranchItem::SetKeyinCode(const std::string& text) {
    try {
        const auto project = requireProject(KeyinCode::kLetSource);
        const KeyinCode::Parsed code = KeyinCode::Parse(text, project->TapCutoff());
        const auto devices = project->Devices();
        const orvdDeviceTypeEnum type = code.deviceType;
        const auto firstTap = [&]() -> DevicePtr {
            try {
                const auto family = devices->TapFamily(code.dropCount);
                return family && family->Count() > 0 ? family->Item(1) : nullptr;
            } catch (...) {
                return nullptr;  // no taps at all: no device
            }
        };

        DevicePtr chosen;
        bool named = false;  // chosen by its code rather than by default
        if (code.code > 0) {
            // Device codes are 16-bit: a larger one names no device rather than another one.
            try {
                if (code.code <= std::numeric_limits<std::int16_t>::max()) {
                    chosen = devices->ItemType(type, static_cast<std::int16_t>(code.code));
                }
                named = chosen != nullptr;
            } catch (...) {
                chosen = nullptr;
            }
            if (!chosen) {
                chosen = type == orvdDeviceTypeTap ? firstTap() : devices->DefaultDevice(type);
            }
            // The cable typed last becomes the one a plain length uses next.
            if (type == orvdDeviceTypeCable) {
                if (chosen) {
                    devices->SetDefaultDevice(type, chosen);
                }
                named = true;
            }
        } else if (type == orvdDeviceTypeTap) {
            chosen = firstTap();
        } else if (type == orvdDeviceTypeCable) {
            chosen = device_ && typeOf(*device_) == orvdDeviceTypeCable
                         ? device_
                         : devices->DefaultDevice(type);
            named = true;
        } else {
            chosen = devices->DefaultDevice(type);
        }

        locked_ = named;
        if (!chosen) {
            ErrorHandler::Raise(orvdErrorInvalidPropertyValue, KeyinCode::kLetSource);
        }
        if (type == orvdDeviceTypeTap) {
            dropCount_ = zemtra::ZemtraUtil::ToInteger(static_cast<double>(code.dropCount));
        } else if (type == orvdDeviceTypeCable) {
            cableLength_ = zemtra::ZemtraUtil::ToInteger(static_cast<double>(code.cableLength));
        }

        std::int32_t leg = 1;
        const std::int32_t outputs = chosen->NumberOfOutputs();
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
        SetDevice(chosen);
    } catch (...) {
        ErrorHandler::PassUpError(KeyinCode::kLetSource);
    }
}

void BranchItem::ReleaseLinks() {
    if (rare_) {
        for (auto& branch : rare_->branchTo) {
            branch.reset();
        }
    }
    branch_.reset();
    device_.reset();
}

}  // namespace brannoc
