#include "GreatCircle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <automation/Error.h>

#include "NumberFormat.h"

namespace fennick {
namespace {

constexpr std::array<DistanceUnit, 3> kUnits{{
    {"Kilometers", 6378, "km"},
    {"Nautical Miles", 3444, "Nm"},
    {"Statute Miles", 3963, "mi"},
}};

const DistanceUnit* unitAt(int index) {
    if (index < 0 || index >= static_cast<int>(kUnits.size())) {
        return nullptr;
    }
    return &kUnits[static_cast<std::size_t>(index)];
}

}  // namespace

std::span<const DistanceUnit> GreatCircle::Units() {
    return kUnits;
}

double GreatCircle::Distance(double lat1, double lon1, double lat2, double lon2, int unitIndex) {
    const DistanceUnit* unit = unitAt(unitIndex);
    const double radius = unit != nullptr ? unit->radius : 0;
    constexpr double toRadians = std::numbers::pi / 180;
    const double phi1 = lat1 * toRadians;
    const double lambda1 = lon1 * toRadians;
    const double phi2 = lat2 * toRadians;
    const double lambda2 = lon2 * toRadians;
    const double c = std::sin(phi1) * std::sin(phi2) +
                     std::cos(phi2) * std::cos(phi1) * std::cos(lambda2 - lambda1);
    // Rounding can take the cosine of two (nearly) identical or opposite points just past 1 or
    // -1, where the arc cosine has no value; those points are 0 or half a circle apart.
    const double theta = std::acos(std::clamp(c, -1.0, 1.0));
    return radius * theta;
}

std::string GreatCircle::DistanceText(double distance, int unitIndex) {
    const DistanceUnit* unit = unitAt(unitIndex);
    // A shown text: the user's decimal mark, as in the coordinate boxes above it.
    return NumberFormat::Fixed(distance, 4) + " " + (unit != nullptr ? unit->abbreviation : "") +
           " ";
}

std::string GreatCircle::UnknownDistanceText(int unitIndex) {
    const DistanceUnit* unit = unitAt(unitIndex);
    return std::string("??? ") + (unit != nullptr ? unit->abbreviation : "") + " ";
}

namespace {

// Brings a value into 0..period the way repeated adding or subtracting of the period would.
double wrapInto(double value, double period, const char* source) {
    if (!std::isfinite(value)) {
        automation::platform_error::Raise(automation::platform_error::Overflow, source);
    }
    if (std::fabs(value) > 4 * period) {
        value = std::fmod(value, period);  // the same result as the loops, without counting to it
    }
    while (value < 0) {
        value += period;
    }
    while (value > period) {
        value -= period;
    }
    return value;
}

}  // namespace

double GreatCircle::Fix360(double angle) {
    return wrapInto(angle, 360, "Fennicks.frmGIS.Fix360");
}

double GreatCircle::Fix24(double hours) {
    return wrapInto(hours, 24, "Fennicks.frmGIS.Fix24");
}

}  // namespace fennick
