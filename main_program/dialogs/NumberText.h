#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <automation/Currency.h>

namespace orvdesk::dialogs {

// The number a box holds the way a plain numeric reading of text takes it: the leading number
// after any blanks (sign, digits, one decimal mark "." or ","), 0 when the text starts with none.
// Never fails, so an emptied box reads as 0. The same in every locale: "54,7" is 54.7 under German
// too.
double LeadingNumber(std::string_view text);

// The user's decimal mark, the one number boxes read and show.
char DecimalMark();

// The largest level a level box takes, either sign: far beyond any signal level, and a value the
// design file keeps exactly (its single-precision columns keep 10000, but 9999.9999 as 10000).
constexpr double kLevelLimit = 10000;

// A number typed into a box, read exactly, when the text is one number in the user's form from
// `minimum` to `maximum` with at most the four decimals a fixed-point value holds; nothing
// otherwise, so that no part of a text is ever stored and no digit typed is rounded away.
std::optional<automation::Currency> TypedCurrency(std::string_view text, double minimum,
                                                  double maximum);
// Whether `text` is one number in the user's form with digits beyond the fourth decimal, which
// a fixed-point value cannot hold: a refusal of it says so.
bool BeyondFourDecimals(std::string_view text);
// Why a level read from a box cannot be stored as it is, when the design file's single-precision
// columns would give it back changed: "cannot be kept exactly: the design file would keep
// 1234.5678 as 1234.5677. The nearest levels it keeps are 1234.5677 and 1234.5679", in the user's
// form. Nothing when the file keeps `level`.
std::optional<std::string> NotKeptExactly(automation::Currency level);
// Why a level that a script sets cannot be stored, in the words the level boxes use: "must be one
// number from -10000 to 10000", or NotKeptExactly's reason. Nothing when it can. The value has
// already been taken to four decimals, as every fixed-point argument is.
std::optional<std::string> LevelRefusal(automation::Currency level);
// The same for a whole-number box: a fraction is refused, never rounded into a different number
// ("1,5" stored as 2 under German, while English refused it).
std::optional<long long> TypedWhole(std::string_view text, long long minimum, long long maximum);

// What a box's refusal of `text` adds to its reason: a sentence, with a blank before it, saying
// that grouping marks are not read, when the text has them ("1.234,5", "1,234.5"); nothing
// otherwise.
std::string GroupingNote(std::string_view text);

// A number rounded half away from zero to at most `maxDecimals` places and shown with at least
// `minDecimals` ("0.0000" is 4/4, "#0.0#" 1/2, "#0.0" 1/1, "###0" 0/0); the decimal mark is
// the user's.
std::string FormatNumber(double value, int minDecimals, int maxDecimals);
// The same from a fixed-point value, exactly: no pass through floating point.
std::string FormatNumber(automation::Currency value, int minDecimals, int maxDecimals);

}  // namespace orvdesk::dialogs
