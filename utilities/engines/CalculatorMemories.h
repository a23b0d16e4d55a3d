#pragma once

#include <array>
#include <string>

namespace fennick {

// The calculator's eight memories with their labels. A label shows its memory in the display
// form followed by one blank; the label text is what the settings store keeps, so a memory comes
// back as it was shown and its value is read again from that text. That text is in the separators
// of whoever closed the calculator last, and the display form always shows the decimal mark, so
// it is read with either mark ("1,234.5 " and "1.234,5 " alike) and comes back whole when the
// user's locale has changed in between.
class CalculatorMemories {
  public:
    static constexpr int Count = 8;

    CalculatorMemories();

    int Selected() const { return selected_; }
    void Select(int index);  // 0 to 7; any other index raises error 9

    double Value(int index) const { return values_.at(static_cast<std::size_t>(index)); }
    const std::string& Label(int index) const {
        return labels_.at(static_cast<std::size_t>(index));
    }

    // M+, M- and MC on the selected memory. An overflow raises error 6 and keeps the old value.
    void Add(double amount);
    void Subtract(double amount);
    void Clear();

    // The settings key of memory i: "Memory 0" to "Memory 7".
    static std::string SettingKey(int index);
    // A label text from the store, shown as stored; a text that is no number gives the value 0.
    void Restore(int index, const std::string& storedText);

  private:
    void store(double value);

    std::array<double, Count> values_{};
    std::array<std::string, Count> labels_;
    int selected_ = 0;
};

}  // namespace fennick
