#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "UnitTable.h"

namespace fennick {

// One row of the "Convert units:" frame: the target's name and the button beside it.
struct ConversionRow {
    std::string label;
    bool buttonVisible = false;
    std::string caption;  // the value in the display form of width 9
    std::string tag;      // the value in the general form: what a click applies
};

// The unit conversion: the list of source units, the targets of the chosen one, and the buttons
// that follow the calculator's value.
class UnitConversion {
  public:
    static constexpr int MaxTargets = 8;

    UnitConversion() = default;

    // The list entries in screen order: name and conversion code.
    static std::vector<std::pair<std::string, int>> ListEntries();

    // Chooses the source unit with this conversion code and updates the buttons from `entry`.
    // An unknown code leaves no target. Returns false when nothing could be chosen.
    bool Choose(int code, const std::string& entry);
    std::optional<int> ChosenCode() const { return chosen_; }

    // Recomputes every button in use from the calculator's entry.
    void UpdateConversions(const std::string& entry);

    int Count() const { return count_; }
    // Row 0 to 7; rows at or above Count() are hidden.
    const ConversionRow& Row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
    bool RowVisible(int index) const { return index >= 0 && index < count_; }

    // The value of one target for x; raises error 6 when it overflows.
    static double Convert(double x, double factor);

  private:
    void SetData(const std::string& label, double factor);

    std::optional<int> chosen_;
    int count_ = 0;
    std::array<std::string, MaxTargets> names_;
    std::array<double, MaxTargets> factors_{};
    std::array<ConversionRow, MaxTargets> rows_;
};

}  // namespace fennick
