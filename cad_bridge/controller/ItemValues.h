#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <automation/Currency.h>
#include <automation/Variant.h>

namespace welmar {

// The values of one design item that command macros read, one call per value, so that a value
// can come from wherever the project lives. A value that cannot be read raises.
class ItemValues {
  public:
    virtual ~ItemValues() = default;

    virtual std::string BranchName() const = 0;
    virtual std::int16_t CableLength() const = 0;
    virtual std::string Comment() const = 0;
    virtual automation::Currency Cost() const = 0;
    virtual automation::Currency Current() const = 0;
    // Raises when the item has no device.
    virtual std::string DeviceName() const = 0;
    virtual std::int16_t DropCount() const = 0;
    // 0 through, 1 input, 2 output.
    virtual std::int32_t PowerMode() const = 0;
    virtual std::string Name() const = 0;
    virtual automation::Variant Tag() const = 0;
    virtual automation::Currency Voltage() const = 0;
    // The power supply that feeds the item; null when none does.
    virtual std::unique_ptr<ItemValues> PowerSupply() const = 0;
};

}  // namespace welmar
