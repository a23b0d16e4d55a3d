#include "SingleValue.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace orvdesk {

double SingleValue(float value) {
    if (!std::isfinite(value))
        return static_cast<double>(value);
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    double widened = static_cast<double>(value);
    if (written.ec == std::errc())
        std::from_chars(digits, written.ptr, widened);
    return widened;
}

}  // namespace orvdesk
