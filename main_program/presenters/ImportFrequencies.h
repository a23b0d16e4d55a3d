#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zemtra {
class ZemtraSettings;
}

namespace orvdesk {

// The four design frequencies an import asks for, remembered from one import to the next.
namespace import_frequencies {

struct Key {
    const char* label;
    const char* key;
    std::int32_t fallback;
};
inline constexpr std::array<Key, 4> kKeys{{{"High", "DA Freq0", 750},
                                           {"Low", "DA Freq1", 54},
                                           {"RHigh", "DA Freq2", 40},
                                           {"RLow", "DA Freq3", 5}}};

// The leading number of a box's text as a whole number: blanks anywhere are ignored, reading
// stops at the first character that cannot continue a number, no number gives 0, and halves
// go to the even number. The decimal mark is the designer's, `decimalMark`: "42,5" is 42.5 under
// German, and 42 under English, where the comma ends the number. A number beyond the 32-bit
// range raises error 6.
std::int32_t LeadingNumber(const std::string& text, char decimalMark);

// The stored values as the boxes show them at load.
std::array<std::string, 4> Read(const zemtra::ZemtraSettings& settings);
// Stores the boxes' values, read with the designer's decimal mark; a failing write is logged and
// the next one still made.
void Write(zemtra::ZemtraSettings& settings, const std::array<std::string, 4>& texts,
           char decimalMark);

}  // namespace import_frequencies

}  // namespace orvdesk
