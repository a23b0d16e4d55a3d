#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "../catalogue/orvdDeviceTypeEnum.h"

namespace brannoc {

// The designer's quick-entry text of an item ("*12.2", "-4.21", "100+50-20.3"): its grammar,
// read into what it asks for and written back from an item's values. Resolving the device that a
// text names is the item's job; this class only knows the text.
class KeyinCode {
  public:
    // What a text asks for. `code` 0 or below means no device code was written.
    struct Parsed {
        orvdDeviceTypeEnum deviceType = orvdDeviceTypeActive;
        std::int32_t code = 0;
        std::int32_t leg = 0;          // thru leg wanted by an active or coupler (0: none)
        std::int32_t dropCount = 0;    // taps
        std::int32_t cableLength = 0;  // cables
    };

    // Reads a text; a number above `tapCutoff` (or a sum) is a cable length, else a drop count.
    // An empty text, one that starts with none of "*/+-" or a digit, or a negative drop count
    // fails with 0x80041C0D "Invalid property value", logged; a number that cannot be read fails
    // with the conversion's own error.
    static Parsed Parse(std::string_view text, std::int32_t tapCutoff);
    // Parse without a word: none for a text that is no key-in code. For what a file holds, where
    // a text that is no code is kept as read rather than refused.
    static std::optional<Parsed> TryParse(std::string_view text, std::int32_t tapCutoff);

    // The text of an item: by device type, with `separator` as the decimal mark; empty for a type
    // that has no key-in form. A cable that `Parse` with `tapCutoff` would read as a tap (length
    // at or below it, or negative) is written as the sum "0+5" or "0-10".
    static std::string Format(orvdDeviceTypeEnum deviceType, std::int32_t code,
                              std::int32_t thruLeg, std::int32_t cableLength,
                              std::int32_t dropCount, std::string_view separator,
                              std::int32_t tapCutoff);

    // The signed sum of the numbers of a cable head: "100+50-20" gives 130. Characters other
    // than digits and signs are skipped.
    static std::int32_t SumLengths(std::string_view text);

    static constexpr const char* kLetSource = "Brannoc.BranchItem.KeyInCode.Let";

  private:
    static Parsed parse(std::string_view text, std::int32_t tapCutoff, bool log);
};

}  // namespace brannoc
