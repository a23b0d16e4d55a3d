/*
 * Gives tests an ItemValues whose getters return plain fields that the test fills in. Two getters
 * do more: DeviceName throws while the device is empty, and PowerSupply hands out a copy of
 * another ItemDouble.
 */
#pragma once

#include <automation/Error.h>

#include "controller/ItemValues.h"

namespace welmar::testing_support {

// An item whose values a test sets directly; an unset device reads as an error, as an item
// without a device does.
struct ItemDouble : ItemValues {
    std::string branch = "Main";
    std::int16_t cableLength = 0;
    std::string comment;
    automation::Currency cost, current, voltage;
    std::string device;
    std::int16_t dropCount = 0;
    std::int32_t powerMode = 0;
    std::string name;
    automation::Variant tag;
    // Borrowed, not owned: the supply has to outlive each call of PowerSupply. Null means that the
    // item has no supply.
    const ItemDouble* supply = nullptr;

    std::string BranchName() const override { return branch; }
    std::int16_t CableLength() const override { return cableLength; }
    std::string Comment() const override { return comment; }
    automation::Currency Cost() const override { return cost; }
    automation::Currency Current() const override { return current; }
    std::string DeviceName() const override {
        if (device.empty())
            throw automation::Error(91, "ItemDouble.Device", "The item has no device.");
        return device;
    }
    std::int16_t DropCount() const override { return dropCount; }
    std::int32_t PowerMode() const override { return powerMode; }
    std::string Name() const override { return name; }
    automation::Variant Tag() const override { return tag; }
    automation::Currency Voltage() const override { return voltage; }
    std::unique_ptr<ItemValues> PowerSupply() const override {
        // The caller owns the copy, so later changes to the original supply do not show in it. The
        // copy's own supply pointer still refers to the same object.
        return supply ? std::make_unique<ItemDouble>(*supply) : nullptr;
    }
};

}  // namespace welmar::testing_support
