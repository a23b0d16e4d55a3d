#pragma once

#include <string>
#include <string_view>

namespace fennick {

// A displayed number in English words, the readout's tooltip and "Copy As Text". A text that
// cannot be written gets one of three short messages instead of the words.
class NumberWords {
  public:
    static constexpr const char* ImproperlyFormed = "Improperly formed";
    static constexpr const char* ImproperCommas = "Improper use of commas";
    static constexpr const char* TooLarge = "Too large";

    // Style 3, the plain style, is the only one the calculator uses.
    static std::string NumberToText(std::string_view value, int style = 3);
    // The words of one group of three digits (0 to 999), each word followed by one blank.
    static std::string HundredsTensUnits(int value);
};

}  // namespace fennick
