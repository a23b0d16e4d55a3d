#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zemtra {

// What a designer types into a number box, read one way by every box of the suite. The text must
// be exactly one number written the way the running locale writes it: blanks around it, a sign,
// digits with at most one decimal mark (`decimalMark`, the locale's), and an exponent ("e" or "E",
// a sign, digits) that is read whole. Anything else - a second number, a group separator, the
// other convention's mark, "nan", "inf", an empty box - is not a number, so a box never stores a
// part of what was typed.
class TypedNumber {
  public:
    // The number in the plain form that ZemtraUtil's conversions read exactly ("-41.5", "1e3").
    static std::optional<std::string> Plain(std::string_view text, char decimalMark);
    // The number's value, when it is finite and lies within `minimum`..`maximum`.
    static std::optional<double> Read(std::string_view text, char decimalMark, double minimum,
                                      double maximum);
    // The same for a whole-number box: the value rounded as the converters round (halves to
    // even), within `minimum`..`maximum` after rounding.
    static std::optional<long long> ReadWhole(std::string_view text, char decimalMark,
                                              long long minimum, long long maximum);
};

}  // namespace zemtra
