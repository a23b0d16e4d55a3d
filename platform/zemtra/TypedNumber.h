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
    // The same for a whole-number box: a fraction is refused, never rounded into a number that was
    // not typed ("1,5" would have become 2 under German, where English refused it).
    static std::optional<long long> ReadWhole(std::string_view text, char decimalMark,
                                              long long minimum, long long maximum);
    // Whether `text` is a number with grouping marks between its thousands, in any convention:
    // "1.234,5" or "1.234" as a comma-decimal locale writes it, "1,234.5" or "1,234" as a point
    // one does, "1 234,5" with the no-break space or the narrow one (U+00A0, U+202F) as French
    // does, or with an ordinary space as a designer types them. No box reads grouping marks, so a
    // refusal of such a text can say why.
    static bool Grouped(std::string_view text);
    // What a refusal of `text` adds when it is grouped (" Grouping marks are not read: ..."), else
    // nothing: one sentence for every box that refuses.
    static std::string GroupingNote(std::string_view text);
};

}  // namespace zemtra
