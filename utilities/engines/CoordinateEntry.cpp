#include "CoordinateEntry.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include <automation/Error.h>
#include <zemtra/ZemtraUtil.h>

#include "NumberFormat.h"

namespace fennick {
namespace {

using zemtra::ZemtraUtil;

constexpr const char* kUnreadable = "???";

[[noreturn]] void invalidProperty(const char* property) {
    throw automation::Error(380, std::string("Fennicks.uorvCoordinate.") + property,
                            "Invalid property value");
}

// What a box holds while the user starts a number ("-" and "-," on the way to "-0,5", or a box
// emptied to type anew) is no number yet, and no mistake either: it reads as 0, so typing
// never shows "???" or logs an error on the way.
bool isStartedBoxNumber(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return true;
    }
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (text[0] == '-' || text[0] == '+') {
        text.remove_prefix(1);
    }
    return text.empty() || text == "." || text == ",";
}

double readDouble(const std::string& text) {
    return isStartedBoxNumber(text) ? 0 : ZemtraUtil::ToDouble(text);
}

float readSingle(const std::string& text) {
    return isStartedBoxNumber(text) ? 0 : ZemtraUtil::ToSingle(text);
}

std::int16_t readWhole(const std::string& text) {
    return isStartedBoxNumber(text) ? 0 : ZemtraUtil::ToInteger(text);
}

[[noreturn]] void overflow() {
    automation::platform_error::Raise(automation::platform_error::Overflow,
                                      "Fennicks.uorvCoordinate.UpdateFromDecimal");
}

}  // namespace

CoordinateEntry::CoordinateEntry() : decimal_(NumberFormat::Fixed(0, 1)) {}

void CoordinateEntry::SetDegreeText(const std::string& text) {
    if (text != degree_) {
        degree_ = text;
        dmsChanged();
    }
}

void CoordinateEntry::SetMinuteText(const std::string& text) {
    if (text != minute_) {
        minute_ = text;
        dmsChanged();
    }
}

void CoordinateEntry::SetSecondText(const std::string& text) {
    if (text != second_) {
        second_ = text;
        dmsChanged();
    }
}

void CoordinateEntry::SetDecimalText(const std::string& text) {
    if (text != decimal_) {
        decimal_ = text;
        decimalChanged();
    }
}

std::int16_t CoordinateEntry::Degree() const {
    return readWhole(degree_);
}

void CoordinateEntry::SetDegree(int value) {
    if (value < -180 || value > 180) {
        invalidProperty("Degree");
    }
    SetDegreeText(std::to_string(value));
}

std::int16_t CoordinateEntry::Minute() const {
    return readWhole(minute_);
}

void CoordinateEntry::SetMinute(int value) {
    if (value < 0 || value > 59) {
        invalidProperty("Minute");
    }
    SetMinuteText(std::to_string(value));
}

std::int16_t CoordinateEntry::Second() const {
    return readWhole(second_);
}

void CoordinateEntry::SetSecond(int value) {
    if (value < 0 || value > 59) {
        invalidProperty("Second");
    }
    SetSecondText(std::to_string(value));
}

double CoordinateEntry::Value() const {
    return readDouble(decimal_);
}

void CoordinateEntry::SetValue(double value) {
    if (!(value > -180 && value <= 180)) {
        invalidProperty("Value");
    }
    // Shown with the user's decimal mark, as the user types it; either mark reads back.
    SetDecimalText(NumberFormat::Fixed(value, 6));
}

void CoordinateEntry::SetMeridian(int value) {
    meridian_ = value;
    updateHemisphere();
}

void CoordinateEntry::dmsChanged() {
    updateFromDMS();
}

void CoordinateEntry::decimalChanged() {
    updateHemisphere();
    updateFromDecimal();
    if (onChange) {
        onChange();
    }
}

void CoordinateEntry::updateFromDMS() {
    if (updating_) {
        return;
    }
    updating_ = true;
    try {
        const int m = readWhole(minute_);
        const int s = readWhole(second_);
        const int d = readWhole(degree_);
        // The sign comes from the degree box alone.
        double x = m / 60.0 + std::abs(d) + s / 3600.0;
        if (d < 0) {
            x = -x;
        }
        SetValue(x);
    } catch (const automation::Error&) {
        SetDecimalText(kUnreadable);
    }
    updating_ = false;
}

void CoordinateEntry::updateFromDecimal() {
    if (updating_) {
        return;
    }
    try {
        const float x = readSingle(decimal_);
        const float truncated = std::trunc(x);
        if (truncated < -32768.0f || truncated > 32767.0f) {
            overflow();
        }
        const int d = static_cast<int>(truncated);
        const float rest = std::fabs(x - static_cast<float>(d));
        int m = static_cast<int>(std::trunc(rest * 60.0f));
        long long s = std::llround((rest - m / 60.0) * 3600);
        // Seconds rounded up to a whole minute carry into the minutes, and a whole hour of
        // minutes into the degrees, so 151.2 shows 151 12 0 and never 151 11 60. The carried
        // degree goes away from zero: -0.9999999 is one degree south or west, not north.
        int degrees = std::abs(d);
        if (s >= 60) {
            s -= 60;
            ++m;
        }
        if (m >= 60) {
            m -= 60;
            ++degrees;
        }
        if (degrees > (x < 0 ? 32768 : 32767)) {
            overflow();
        }
        updating_ = true;
        degree_ = std::to_string(x < 0 ? -degrees : degrees);
        minute_ = std::to_string(m);
        second_ = std::to_string(s);
        updating_ = false;
    } catch (const automation::Error&) {
        updating_ = true;
        degree_ = kUnreadable;
        minute_ = kUnreadable;
        second_ = kUnreadable;
        updating_ = false;
    }
}

void CoordinateEntry::updateHemisphere() {
    // Text that is no number (while being typed, or "???") counts as 0 for the letter.
    float v = 0;
    try {
        v = readSingle(decimal_);
    } catch (const automation::Error&) {
        v = 0;
    }
    if (meridian_ == Latitude) {
        hemisphere_ = v >= 0 ? "N" : "S";
    } else {
        hemisphere_ = v >= 0 ? "E" : "W";
    }
}

}  // namespace fennick
