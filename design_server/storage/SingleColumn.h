#pragma once

#include <automation/Currency.h>

namespace brannoc {

// A design file keeps levels, tap limits and the equalizer's tilt in single-precision columns.
// Their 24 binary digits hold every value of four decimals only below 1024; above it some come back
// one ten-thousandth off (1234.5678 as 1234.5677), and near 10000 the nearest single may be a
// different value altogether (9999.9999 as 10000).

// The number a single-precision column stores for `value`.
double SingleColumnNumber(automation::Currency value);
// The value that column gives back when the design is read again.
automation::Currency SingleColumnValue(automation::Currency value);
// Whether the column gives `value` back unchanged.
bool SingleColumnHolds(automation::Currency value);

}  // namespace brannoc
