#pragma once

#include <string>
#include <string_view>

namespace fennick {

// The text forms of numbers that the calculators show, and the lenient reading of the texts they
// keep. The separators are fixed to "," for groups and "." for decimals: the calculators' texts
// (readout, memory labels, tape) must read back the way they were written.
class NumberFormat {
  public:
    // Up to 15 significant digits, exponent form for large and small magnitudes ("1E+16").
    static std::string GeneralForm(double value);
    // The same digits with one leading blank before a value that is not negative (" 3.14").
    static std::string SignedBlankForm(double value);
    // The calculator's display form: grouped digits, the point always shown, at most `width`
    // significant digits, and the exponent form beyond 10^width or below 10^(1-width).
    static std::string NumToFixLenString(double value, int width);
    // A fixed number of decimals without grouping ("##0.00" for 2, "#00.0" with minWhole 2);
    // a value that rounds to zero never shows a minus sign.
    static std::string Fixed(double value, int decimals, int minWholeDigits = 1);

    // A calculator text as a number: blanks and grouping commas are ignored, and the texts of a
    // number being started ("", "-", ".", "-.") read as 0. Anything else that is no number
    // raises error 13.
    static double ReadDouble(std::string_view text);
    static float ReadSingle(std::string_view text);
};

}  // namespace fennick
