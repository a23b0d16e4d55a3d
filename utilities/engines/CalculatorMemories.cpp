/*
 * Keeps each memory as a number with a matching label text and updates the two together. Sums and
 * differences pass through one checked store on the selected slot, so a result that is not finite
 * leaves both as they were. Restoring works the other way round: the text is taken first and the
 * number is read from it.
 */
#include "CalculatorMemories.h"

#include <cmath>

#include <automation/Error.h>

#include "NumberFormat.h"

namespace fennick {
namespace {
constexpr const char* kSource = "Fennicks.Calculator.DoMemory";
}

CalculatorMemories::CalculatorMemories() {
    labels_.fill("0 ");
}

void CalculatorMemories::Select(int index) {
    if (index < 0 || index >= Count) {
        automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange,
                                          "Fennicks.Calculator.MemSelect_Click");
    }
    selected_ = index;
}

void CalculatorMemories::Add(double amount) {
    // selected_ starts at 0 and changes only after the range check in Select, so the subscript
    // here needs no check.
    store(values_[static_cast<std::size_t>(selected_)] + amount);
}

void CalculatorMemories::Subtract(double amount) {
    store(values_[static_cast<std::size_t>(selected_)] - amount);
}

void CalculatorMemories::Clear() {
    values_[static_cast<std::size_t>(selected_)] = 0;
    labels_[static_cast<std::size_t>(selected_)] = "0 ";
}

std::string CalculatorMemories::SettingKey(int index) {
    return "Memory " + std::to_string(index);
}

void CalculatorMemories::Restore(int index, const std::string& storedText) {
    // at() throws for an index outside 0 to 7 before anything changes; the plain subscripts below
    // rely on that.
    auto& label = labels_.at(static_cast<std::size_t>(index));
    label = storedText;
    try {
        values_[static_cast<std::size_t>(index)] = NumberFormat::ReadEitherMark(storedText);
    } catch (const automation::Error&) {
        values_[static_cast<std::size_t>(index)] = 0;
    }
}

void CalculatorMemories::store(double value) {
    if (!std::isfinite(value)) {
        automation::platform_error::Raise(automation::platform_error::Overflow, kSource);
    }
    values_[static_cast<std::size_t>(selected_)] = value;
    labels_[static_cast<std::size_t>(selected_)] = NumberFormat::NumToFixLenString(value, 16) + " ";
}

}  // namespace fennick
