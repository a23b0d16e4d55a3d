/*
 * Answers each value by asking the wrapped design item at the time of the call, so nothing is
 * copied ahead or cached here. Plain values pass straight through. Branch and device names go
 * through a linked object, and a missing link raises an error instead of giving an empty name.
 */
#include "BrannocItemValues.h"

#include <brannoc/Brannoc.h>

namespace welmar {
namespace {

// `what` names the property in the error source and also picks the wording: "Device" gives "The
// item has no device.", any other value says "branch".
[[noreturn]] void notSet(const char* what) {
    throw automation::Error(automation::platform_error::ObjectNotSet,
                            std::string("Welmar.ItemValues.") + what,
                            std::string("The item has no ") +
                                (std::string(what) == "Device" ? "device" : "branch") + ".");
}

}  // namespace

BrannocItemValues::BrannocItemValues(std::shared_ptr<const brannoc::BranchItem> item)
    : item_(std::move(item)) {}

std::string BrannocItemValues::BranchName() const {
    const auto branch = item_->Branch();
    if (!branch)
        notSet("Branch");
    return branch->Name();
}

std::int16_t BrannocItemValues::CableLength() const {
    return item_->CableLength();
}

std::string BrannocItemValues::Comment() const {
    return item_->Comment();
}

automation::Currency BrannocItemValues::Cost() const {
    return item_->Cost();
}

automation::Currency BrannocItemValues::Current() const {
    return item_->Current();
}

std::string BrannocItemValues::DeviceName() const {
    const auto& device = item_->Device();
    if (!device)
        notSet("Device");
    return device->Name();
}

std::int16_t BrannocItemValues::DropCount() const {
    return item_->DropCount();
}

std::int32_t BrannocItemValues::PowerMode() const {
    return item_->PowerMode();
}

std::string BrannocItemValues::Name() const {
    return item_->Name();
}

automation::Variant BrannocItemValues::Tag() const {
    return item_->Tag();
}

automation::Currency BrannocItemValues::Voltage() const {
    return item_->Voltage();
}

// A missing supply is an ordinary answer here, null rather than an error. A present one is wrapped
// in the same class, so its own values, and a supply of its own, can be read the same way.
std::unique_ptr<ItemValues> BrannocItemValues::PowerSupply() const {
    auto supply = item_->PowerSupply();
    if (!supply)
        return nullptr;
    return std::make_unique<BrannocItemValues>(std::move(supply));
}

}  // namespace welmar
