/*
 * Adapts a design item of the in-process model to the ItemValues interface, so that code using the
 * interface needs no knowledge of the model.
 */
#pragma once

#include <memory>

#include "ItemValues.h"

namespace brannoc {
class BranchItem;
}

namespace welmar {

// The values of an item of a design project held in this process.
class BrannocItemValues : public ItemValues {
  public:
    // The item must not be null: the getters dereference it without a check.
    explicit BrannocItemValues(std::shared_ptr<const brannoc::BranchItem> item);

    std::string BranchName() const override;
    std::int16_t CableLength() const override;
    std::string Comment() const override;
    automation::Currency Cost() const override;
    automation::Currency Current() const override;
    std::string DeviceName() const override;
    std::int16_t DropCount() const override;
    std::int32_t PowerMode() const override;
    std::string Name() const override;
    automation::Variant Tag() const override;
    automation::Currency Voltage() const override;
    std::unique_ptr<ItemValues> PowerSupply() const override;

  private:
    // Shared ownership keeps the item alive for as long as its values may be asked for.
    std::shared_ptr<const brannoc::BranchItem> item_;
};

}  // namespace welmar
