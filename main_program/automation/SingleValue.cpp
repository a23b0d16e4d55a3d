/*
 * Converts by a round trip through decimal text, widening directly for infinities, NaN and text
 * that does not read back.
 */
#include "SingleValue.h"

#include <cmath>

#include <zemtra/PlainNumber.h>

namespace orvdesk {

double SingleValue(float value) {
    if (!std::isfinite(value))
        return static_cast<double>(value);
    return zemtra::PlainNumber::Read(zemtra::PlainNumber::ShortestSingle(value))
        .value_or(static_cast<double>(value));
}

}  // namespace orvdesk
