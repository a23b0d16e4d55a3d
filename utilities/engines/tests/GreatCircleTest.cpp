/*
 * Checks GreatCircle's distance between two points given in degrees, its text form with the unit,
 * and the helpers that wrap angles and hours. Distance returns a number in the chosen unit, and
 * DistanceText needs the same unit again for the label.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engines/GreatCircle.h"

namespace fennick {
namespace {

struct DistanceCase {
    double lat1, lon1, lat2, lon2;
    int unit;
    const char* text;
};

TEST(GreatCircle, DistancesOfTheWorkedExamples) {
    // Half the globe is pi times the radius: 6378 gives 20037.0779 km, 3444 gives 10819.6451 Nm
    // and 3963 gives 12450.1317 mi. An unknown unit gives 0 and no unit name.
    const DistanceCase cases[] = {
        {0, 0, 0, 0, orvGISUnitsKilometers, "0.0000 km "},
        {0, 0, 0, 180, orvGISUnitsKilometers, "20037.0779 km "},
        {0, 0, 0, 180, orvGISUnitsNauticalMiles, "10819.6451 Nm "},
        {0, 0, 0, 180, orvGISUnitsStatuteMiles, "12450.1317 mi "},
        {0, 0, 0, 90, orvGISUnitsKilometers, "10018.5390 km "},
        {40, -75, 51.5, 0, orvGISUnitsKilometers, "5700.4907 km "},
        {40, -75, 51.5, 0, -1, "0.0000  "},
    };
    for (const DistanceCase& c : cases) {
        const double d = GreatCircle::Distance(c.lat1, c.lon1, c.lat2, c.lon2, c.unit);
        EXPECT_EQ(GreatCircle::DistanceText(d, c.unit), c.text);
    }
}

TEST(GreatCircle, IdenticalOrNearlyIdenticalPointsGiveZero) {
    // Rounding takes the cosine of these pairs past 1, where the arc cosine has no value.
    const double points[][2] = {{51.5, -0.1275}, {45.51, 12.3}, {-33.8688, 151.2093}, {0.5, 0.5}};
    for (const auto& p : points) {
        const double d = GreatCircle::Distance(p[0], p[1], p[0], p[1], orvGISUnitsKilometers);
        EXPECT_FALSE(std::isnan(d));
        EXPECT_EQ(GreatCircle::DistanceText(d, orvGISUnitsKilometers), "0.0000 km ");
    }
    const double near = GreatCircle::Distance(45, 45, 45, 45 + 1e-12, orvGISUnitsKilometers);
    EXPECT_FALSE(std::isnan(near));
    // Near 1 a single rounding step of the cosine already moves the angle by about 1.5e-8 radians,
    // some 0.0001 km, so the test allows a small distance rather than asking for 0.
    EXPECT_LT(near, 1e-3);
}

TEST(GreatCircle, UnitChangeRescalesByTheRadii) {
    const double km = GreatCircle::Distance(10, 20, 30, 40, orvGISUnitsKilometers);
    const double nm = GreatCircle::Distance(10, 20, 30, 40, orvGISUnitsNauticalMiles);
    EXPECT_DOUBLE_EQ(nm, km * 3444 / 6378);
}

TEST(GreatCircle, FixHelpersBringValuesIntoRange) {
    EXPECT_EQ(GreatCircle::Fix360(-30), 330);
    // 360 itself stays as it is; only values beyond it wrap, so 370 becomes 10.
    EXPECT_EQ(GreatCircle::Fix360(360), 360);
    EXPECT_EQ(GreatCircle::Fix360(370), 10);
    EXPECT_EQ(GreatCircle::Fix24(-1), 23);
    EXPECT_EQ(GreatCircle::Fix24(25), 1);
}

}  // namespace
}  // namespace fennick
