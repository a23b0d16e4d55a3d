#include "BranchItem.h"

#include <algorithm>
#include <cmath>

#include "../catalogue/Device.h"
#include "../catalogue/Devices.h"
#include "Bookmarks.h"
#include "Branch.h"
#include "ErrorHandler.h"
#include "Frequencies.h"
#include "Frequency.h"
#include "Globals.h"
#include "ModelIndex.h"
#include "Project.h"
#include "Settings.h"
#include "orvdErrorEnum.h"

namespace brannoc {
namespace {

using automation::Currency;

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

std::int32_t BranchItem::NumberOfOutputs() const {
    return device_ ? device_->NumberOfOutputs() : KeptOutputs();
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
        // A kept item has no device to say which legs it has: it holds those its file gave, and
        // feeds no branch beyond them.
        if (device_ ? leg > device_->NumberOfOutputs()
                    : !KeepsMissingDevice() || (value && leg > KeptOutputs())) {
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
