#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zemtra {

// Numbers in text that is stored or handed to another program: files, settings values, formulas,
// command lines, drawings, the bus. They are written and read with "." as the decimal mark and no
// grouping in every locale. The C library's number locale never decides here: Qt sets it from the
// environment at start, so printf, strtod and their kin write and read "," under German.
// What a designer reads and types in a window follows the running locale instead (QLocale,
// TypedNumber); the two never mix.
class PlainNumber {
  public:
    // printf's "%.<n>f", "%.<n>e" and "%.<n>g" as they write in the "C" locale ("2.50", "2.5e+00",
    // "2.5"); infinities and NaN as "inf", "-inf" and "nan".
    static std::string Fixed(double value, int decimals);
    static std::string Scientific(double value, int decimals);
    static std::string General(double value, int significantDigits);
    // The shortest text that reads back as the same double ("0.1", "1e+20", "4.543").
    static std::string Shortest(double value);
    // The shortest text that reads back as the same single: a value kept in single precision
    // written as it was given ("88.1", where the double it widens to is 88.0999984741211).
    static std::string ShortestSingle(float value);

    // The number at the start of a text, as strtod reads one in the "C" locale: leading white
    // space, a sign, digits with at most one ".", an exponent, or "inf", "infinity", "nan" (no
    // hexadecimal form).
    // `length` counts the characters it took, blanks included; 0 when the text starts with no
    // number, whose value is then 0. A magnitude beyond a double's range reads as an infinity,
    // one below its smallest as 0.
    struct Leading {
        double value = 0;
        std::size_t length = 0;
    };
    static Leading ReadLeading(std::string_view text);

    // The whole text as one number in that form, white space around it allowed; nothing when
    // anything else is left over or no number is there.
    static std::optional<double> Read(std::string_view text);
};

}  // namespace zemtra
