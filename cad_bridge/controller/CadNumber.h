#pragma once

#include <string>
#include <string_view>

#include <automation/Currency.h>

// Numbers as the bridge writes them into CAD commands and its files for other programs. The CAD
// command line takes "," between the coordinates of a point, so the decimal mark is "." in
// every locale.
namespace welmar::CadNumber {

// At least one and at most four decimals ("100.0", "12.3457"), the pattern "0.0###".
std::string Format(double value);
// The shortest text with at most four decimals ("3", "-1.5", "0.0001").
std::string Format(automation::Currency value);
// The shortest text of up to 15 significant digits, never in exponent form ("4", "2.5").
std::string Shortest(double value);

// The leading number of a text, read the way the old programs read one: blanks and tabs are
// passed over anywhere in it, then a sign, digits with one "." as the decimal point and an
// exponent after "E" or "D"; reading stops at anything else, and no number reads as 0.
double Val(std::string_view text);

}  // namespace welmar::CadNumber
