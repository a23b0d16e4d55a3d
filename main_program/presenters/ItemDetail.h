#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <automation/Currency.h>
#include <brannoc/Brannoc.h>

namespace orvdesk {

class Options;

// What the item detail window shows for one item, plain of any widget. Colours are
// blue-green-red values; none means the system's button face.
struct ItemDetailTexts {
    static constexpr int kColumns = 5;

    // No item, no device, or a device without a name. An item kept without its device is not
    // empty: it shows its row, kept name and cost, and blanks for every figure.
    bool empty = true;
    std::string row;
    std::string name;
    std::shared_ptr<brannoc::CadItem> symbol;
    // The power-mode picture in front: 0 through, 1 input, 2 output, 3 the empty square.
    int powerMode = 3;
    // Which frequency columns this fill wrote; the others keep what they showed.
    std::array<bool, kColumns> written{};
    std::array<std::string, kColumns> input;
    std::array<std::optional<std::uint32_t>, kColumns> inputBack;
    // The thru loss, or the output level where the item amplifies (then pale green).
    std::array<std::string, kColumns> thru;
    std::array<std::optional<std::uint32_t>, kColumns> thruBack;
    std::array<std::string, kColumns> output;
    std::array<std::string, kColumns> cableLoss;
    std::array<std::string, kColumns> totalLoss;
    std::string toBranch;
    std::string toActive;
    std::string voltage;
    std::string cost;
    std::string deviceText;
};

namespace ItemDetail {

inline constexpr std::uint32_t kInSpecBack = 0x00FF00;
inline constexpr std::uint32_t kAmplifiesBack = 0xA0BFA0;  // RGB(160, 191, 160)

// How a currency amount reads in the user's region.
using CurrencyText = std::function<std::string(automation::Currency)>;

// A number's general text: no grouping, only the decimals it has, the separator given whatever
// the C library's locale.
std::string Plain(double value, const std::string& decimalSeparator = ".");
std::string Plain(automation::Currency value, const std::string& decimalSeparator = ".");

// The back colour of the input level of a design state.
std::uint32_t StateBack(brannoc::orvdStateEnum state, const Options& options);

// The window's texts for `item` (null for none). Columns are the displayed frequencies among
// the first five.
ItemDetailTexts Fill(const std::shared_ptr<brannoc::BranchItem>& item,
                     const brannoc::Settings& settings, std::int16_t frequencyCount,
                     const Options& options, const std::string& numberFormat,
                     const CurrencyText& currency, const std::string& decimalSeparator = ".");

// The device's data lines, each ending in CR LF, and the name label's caption.
std::string DeviceText(const brannoc::BranchItem& item, const brannoc::CableTotals& totals,
                       const brannoc::Settings& settings, std::int16_t frequencyCount,
                       const std::string& numberFormat, const std::string& legWord,
                       std::string& nameCaption, const std::string& decimalSeparator = ".");

}  // namespace ItemDetail

}  // namespace orvdesk
