#pragma once

#include <span>
#include <string>

namespace fennick {

// A unit of the distance tool: the list entry, the earth radius in that unit, its abbreviation.
struct DistanceUnit {
    const char* entry;
    double radius;
    const char* abbreviation;
};

// The published names of the unit list indexes and the tool's tabs.
enum orvGISUnitsEnum {
    orvGISUnitsKilometers = 0,
    orvGISUnitsNauticalMiles = 1,
    orvGISUnitsStatuteMiles = 2,
};
enum orvGISModeEnum {
    orvGISModeGreatCircle = 1,
    orvGISModeSunriseSunset = 2,
    orvGISModeTimeCalc = 3,
};

// The great-circle distance between two points on a sphere, by the spherical law of cosines.
class GreatCircle {
  public:
    // The unit list in screen order.
    static std::span<const DistanceUnit> Units();

    // The distance between two points in decimal degrees; unitIndex outside the list (none
    // selected) gives a radius of 0.
    static double Distance(double lat1, double lon1, double lat2, double lon2, int unitIndex);
    // The distance label's text: "0.0000" with the user's decimal mark, a blank, the
    // abbreviation and a trailing blank.
    static std::string DistanceText(double distance, int unitIndex);
    // The label's text while a point cannot be read: "???" in place of the number, as the
    // coordinate boxes show it, with the unit kept.
    static std::string UnknownDistanceText(int unitIndex);

    // Helpers that bring an angle into 0 to 360 and hours into 0 to 24.
    static double Fix360(double angle);
    static double Fix24(double hours);
};

}  // namespace fennick
