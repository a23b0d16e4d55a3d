/*
 * Holds the conversion table as compile-time data. Each source unit has an array of targets that
 * pairs a name with the amount equal to one source unit or, for decibel, milliwatt and temperature
 * conversions, with a rule code in the same place. kSourceUnits ties the arrays to unit names and
 * codes, and SourceUnits hands out a view of it. UnitConversion finds a unit by code and copies
 * its targets into eight slots, so an array here may have at most eight rows. Many factors are
 * rounded separately, so converting there and back can miss the starting value slightly.
 */
#include "UnitTable.h"

#include <array>

namespace fennick {
namespace {
// Divisions and squares are written as such, so each factor is computed as the table gives it.
constexpr UnitTarget k0[] = {{"Feet sq.", 43560},
                             {"Kilometers sq.", 0.004046872},
                             {"Meters sq.", 4046.82},
                             {"Miles sq.", 0.0015625},
                             {"Yards sq.", 4840}};
// Rounded apart from its inverse in k21: 26.8 x 0.037307 is 0.9998276, so a round trip through
// Faradays does not return exactly 1.
constexpr UnitTarget k1[] = {{"Coulombs", 3600}, {"Faradays", 0.037307}};
// Inches follow from the centimeter row: 1e-8 x 0.3937, the inches per centimeter in k11, is
// 3.937e-9.
constexpr UnitTarget k2[] = {{"Centimeters", 1e-8}, {"Inches", 3.937e-9}, {"Microns", 0.0001}};
constexpr UnitTarget k3[] = {{"Pounds/sq.in.", 14.696}};
constexpr UnitTarget k4[] = {{"Gallons", 31.5}};
constexpr UnitTarget k5[] = {
    {"Calories", 252}, {"Ergs", 10550800000}, {"Foot-pounds", 778.184}, {"Joules", 1055}};
constexpr UnitTarget k6[] = {{"Horsepower", 0.000393022}, {"Kilowatts", 0.000293018}};
// The cubic rows agree with each other: 1.244456019 cubic feet x 1728 is 2150.42 cubic inches.
constexpr UnitTarget k7[] = {{"Centimeter cu.", 35239.3},
                             {"Feet cu.", 1.244456019},
                             {"Gallons (dry)", 8},
                             {"Inches cu.", 2150.42},
                             {"Liters", 35.23832915}};
constexpr UnitTarget k8[] = {
    {"B.T.U.", 0.00396832}, {"Ergs", 41868900}, {"Foot-pounds", 3.08808}, {"Joules", 4.18689}};
// The inverse of the Candles/sq.in. row in k51: 1 / 2.053604167 is about 0.48695.
constexpr UnitTarget k9[] = {{"Lamberts", 0.48695}};
constexpr UnitTarget k10[] = {{"Miligrams", 200}};
// All the inch-based rows rest on 0.3937 inches per centimeter: divided by 12 it gives the feet,
// times 1000 the mils.
constexpr UnitTarget k11[] = {{"Angstroms", 100000000}, {"Feet", 0.032808333333},
                              {"Inches", 0.3937},       {"Kilometers", 1e-5},
                              {"Meters", 0.01},         {"Mils", 393.7}};
// Area factors are the squares of the linear ones: 0.3937 x 0.3937 is 0.15499969.
constexpr UnitTarget k12[] = {
    {"Feet sq.", 0.001076386755}, {"Inches sq.", 0.15499969}, {"Meters sq.", 0.0001}};
constexpr UnitTarget k13[] = {{"Ampere-hours", 0.000277777777777778}, {"Faradays", 1.0365e-5}};
// The 30.4 in the label is rounded; the factor uses 30.4375 days, which is 365.25 / 12. This array
// fills all eight target slots, so another row would make SetData raise an error.
constexpr UnitTarget k14[] = {{"Seconds", 86400},
                              {"Minutes", 1440},
                              {"Hours", 24},
                              {"Weeks", 1.0 / 7},
                              {"Months (30)", 1.0 / 30},
                              {"Months (30.4)", 1.0 / 30.4375},
                              {"Years (365.25)", 1.0 / 365.25},
                              {"Years (365)", 1.0 / 365}};
// These are rule codes, cast to double to fit the factor field; Convert must see them at or below
// -1000 to hand them to applyRule. For 0 dBm the rules give about 46.99 dBmV at 50 ohm, 48.75 dBmV
// at 75 ohm, and 1 milliwatt.
constexpr UnitTarget k15[] = {{"dBmV 50ohm", static_cast<double>(RuleDbmToDbmv50)},
                              {"dBmV 75ohm", static_cast<double>(RuleDbmToDbmv75)},
                              {"Milliwatt", static_cast<double>(RuleDbmToMilliwatt)}};
// The inverse rules of k15, so the impedance must match on the way back: 48.75 dBmV is about 0 dBm
// at 75 ohm but 1.76 dBm at 50 ohm.
constexpr UnitTarget k16[] = {{"dBm 50ohm", static_cast<double>(RuleDbmvToDbm50)},
                              {"dBm 75ohm", static_cast<double>(RuleDbmvToDbm75)}};
// A rule, because the offset of 32 cannot be expressed as a factor: 100 becomes 9/5 x 100 + 32 =
// 212.
constexpr UnitTarget k18[] = {{"Degrees (F)", static_cast<double>(RuleCelsiusToFahrenheit)}};
// The inverse of k18's rule: (212 - 32) x 5/9 = 100.
constexpr UnitTarget k17[] = {{"Degrees (C)", static_cast<double>(RuleFahrenheitToCelsius)}};
// The energy rows are those of k44 scaled by 1e-7, the joules in one erg: 0.000947798 B.T.U.
// becomes 9.47798e-11. A change to either array needs the same change in the other.
constexpr UnitTarget k19[] = {{"B.T.U.", 9.47798e-11},
                              {"Calories", 2.38841e-8},
                              {"Foot-pounds", 7.3756e-8},
                              {"Joules", 1e-7}};
// k48's 1.34102 horsepower per kilowatt divided by its 10000000000 ergs per second.
constexpr UnitTarget k20[] = {{"Horsepower", 1.34102e-10}};
// The two rows agree: 26.8 ampere-hours x 3600 seconds is 96480 coulombs.
constexpr UnitTarget k21[] = {{"Ampere-hours", 26.8}, {"Coulombs", 96480}};
constexpr UnitTarget k22[] = {
    {"Feet", 6}, {"Inches", 72}, {"Meters", 1.828803658}, {"Miles", 0.001136363636363}};
// The foot is twelve of k41's inches: 12 x 2.54000508 is 30.48006096 centimeters. The square and
// fathom factors build on this same value, so they must change together.
constexpr UnitTarget k23[] = {{"Centimeters", 30.48006096},    {"Inches", 12},
                              {"Kilometers", 0.0003048006096}, {"Meters", 0.3048006096},
                              {"Miles", 1.0 / 5280},           {"Yards", 1.0 / 3}};
// Knots come from k60's 6080.2 feet per nautical mile: 1 / 6080.2 is about 0.000164468.
constexpr UnitTarget k24[] = {
    {"Feet/sec.", 1.0 / 3600}, {"Knots", 0.000164468}, {"Miles/hr.", 1.0 / 5280}};
// Feet per second times 3600 seconds, over 5280 feet per mile: 88 feet per second is 60 miles per
// hour.
constexpr UnitTarget k25[] = {{"Miles/hr.", 3600.0 / 5280}};
// The metric rows square k23's linear factors, and 27878400 is 5280 squared.
constexpr UnitTarget k29[] = {{"Centimeters sq.", 30.48006096 * 30.48006096},
                              {"Inches sq.", 144},
                              {"Kilometers sq.", 0.0003048006096 * 0.0003048006096},
                              {"Meters sq.", 0.3048006096 * 0.3048006096},
                              {"Miles sq.", 1.0 / 27878400},
                              {"Yards sq.", 1.0 / 9}};
// The whole-number rows are cubes of lengths: 12 inches cubed is 1728, 3 feet cubed is 27.
constexpr UnitTarget k26[] = {{"Bushels", 0.80356},
                              {"Inches cu.", 1728},
                              {"Liters", 28.31625},
                              {"Meters cu.", 0.028317016},
                              {"Yards cu.", 1.0 / 27}};
// Joules: the row's own Ergs factor (13558200 = 1.35582 x 10^7) fixes it at 1.35582.
constexpr UnitTarget k27[] = {{"B.T.U.", 0.00128504},
                              {"Calories", 0.323826},
                              {"Ergs", 13558200},
                              {"Joules", 1.35582},
                              {"Kilowatt-hr.", 3.76617e-7}};
// One over 33000, the foot-pounds per minute in a horsepower: k39's 550 per second x 60.
constexpr UnitTarget k28[] = {{"Horsepower", 3.030303030303e-5}};
constexpr UnitTarget k30[] = {
    {"Feet", 660}, {"Kilometers", 0.201172}, {"Meters", 201.172}, {"Miles", 0.125}, {"Yards", 220}};
// The dry gallon of 268.8 cubic inches, not the liquid one of 231: 268.8 / 231 is 1.16364 liquid
// gallons, and 268.8 / 1728 is 0.15555 cubic feet.
constexpr UnitTarget k31[] = {
    {"Bushels", 0.125},    {"Centimeters cu.", 4404.9}, {"Feet cu.", 0.155555555555555},
    {"Inches cu.", 268.8}, {"Gallons (liq.)", 1.16364}, {"Liters", 4.404763728}};
// Barrels are the inverse of k4's 31.5 gallons: 1 / 31.5 is 0.03174603. The 231 cubic inches recur
// in k71, k72 and k76 as fractions of a gallon.
constexpr UnitTarget k32[] = {{"Barrels", 0.03174603},
                              {"Centimeters cu.", 3785.434},
                              {"Inches cu.", 231},
                              {"Liters", 3.785332},
                              {"Ounces", 128},
                              {"Pints", 8},
                              {"Quarts", 4}};
// 1440 minutes a day over a million gallons gives 0.00144.
constexpr UnitTarget k33[] = {{"Million gal./day", 0.00144}};
constexpr UnitTarget k34[] = {{"Carats (metric)", 0.32399}};
// Five metric carats follow from k10's 200 milligrams each: 1000 / 200.
constexpr UnitTarget k35[] = {{"Carats (metric)", 5}, {"Grains", 15.432356},
                              {"Kilograms", 0.001},   {"Miligrams", 1000},
                              {"Ounce", 0.03527},     {"Pounds", 0.002204375}};
// One gram per liter is 1000 milligrams per liter, which equals parts per million when a liter
// weighs one kilogram, as water does.
constexpr UnitTarget k36[] = {{"Parts/million", 1000}};
constexpr UnitTarget k37[] = {{"Pounds/sq.ft.", 2.04816}};
// Here the gram is a weight: 980.665 ergs is one gram under standard gravity moved one centimeter.
constexpr UnitTarget k38[] = {
    {"B.T.U.", 9.29472e-8}, {"Calories", 2.34223e-5}, {"Ergs", 980.665}, {"Foot-pounds", 7.233e-5}};
// Power rows use different time bases, so read the label: foot-pounds are per second here, per
// hour in k48 and per minute in k80.
constexpr UnitTarget k39[] = {{"B.T.U./hr.", 2544.39},
                              {"Ergs/sec.", 7457020000},
                              {"Foot-lbs./sec.", 550},
                              {"Kilowatts", 0.745702}};
// The hour counts follow from the days: 30.4375 x 24 is 730.5, 365.25 x 24 is 8766 and 365 x 24 is
// 8760.
constexpr UnitTarget k40[] = {{"Seconds", 3600},
                              {"Minutes", 60},
                              {"Days", 1.0 / 24},
                              {"Weeks", 1.0 / 168},
                              {"Months (30)", 1.0 / 720},
                              {"Months (30.4)", 1.0 / 730.5},
                              {"Years (365.25)", 1.0 / 8766},
                              {"Years (365)", 1.0 / 8760}};
// The inch is 100 / 39.37 centimeters, about 2.54000508, rather than exactly 2.54; k42 and k43 use
// its square and cube.
constexpr UnitTarget k41[] = {{"Angstroms", 254000508}, {"Centimeters", 2.54000508},
                              {"Feet", 1.0 / 12},       {"Meters", 0.0254000508},
                              {"Mils", 1000},           {"Yards", 1.0 / 36}};
constexpr UnitTarget k42[] = {{"Centimeters sq.", 6.4516258},
                              {"Feet sq.", 1.0 / 144},
                              {"Meters sq.", 0.00064516258},
                              {"Yards sq.", 1.0 / 1296}};
constexpr UnitTarget k43[] = {
    {"Centimeters cu.", 16.387162}, {"Feet cu.", 1.0 / 1728}, {"Yards cu.", 1.0 / 46656}};
// Gram-centimeters invert k38's erg row: 10000000 / 980.665 is 10197.16.
constexpr UnitTarget k44[] = {{"B.T.U.", 0.000947798},
                              {"Calories", 0.238841},
                              {"Ergs", 10000000},
                              {"Foot-pounds", 0.73756},
                              {"Gram-cm.", 10197.16}};
// Ounces and tons both derive from the 2.2046 pounds: x 16 is 35.2736, and / 2000 is 0.0011023, so
// the ton is the short one.
constexpr UnitTarget k45[] = {{"Ounces", 35.2736}, {"Pounds", 2.2046}, {"Tons", 0.0011023}};
constexpr UnitTarget k46[] = {
    {"Feet", 3280.833}, {"Meters", 1000}, {"Miles", 0.6213699}, {"Yards", 1093.611}};
// Acres follow from the square miles: 0.3861006 x 640 is 247.1044.
constexpr UnitTarget k47[] = {
    {"Acres", 247.1044}, {"Feet sq.", 10763865}, {"Meters sq.", 1000000}, {"Miles sq.", 0.3861006}};
constexpr UnitTarget k48[] = {{"B.T.U./hr.", 3412.08},
                              {"Ergs/sec.", 10000000000},
                              {"Foot-lbs./hr.", 2655220},
                              {"Horsepower", 1.34102},
                              {"Kg-meters/hr.", 367098}};
// 1000 watts over 3600 seconds.
constexpr UnitTarget k49[] = {{"Joules", 3600000}};
constexpr UnitTarget k50[] = {
    {"Feet/sec.", 1.688939999}, {"Kilometers/hr.", 1.8532486}, {"Miles/hr.", 1.15155}};
// The square-foot rows are 144 times the square-inch rows: 2.053604167 x 144 is 295.719, and
// 6.451625 x 144 is 929.034.
constexpr UnitTarget k51[] = {{"Candles/sq.ft.", 295.719},
                              {"Candles/sq.in.", 2.053604167},
                              {"Lumens/sq.ft.", 929.034},
                              {"Lumens/sq.in.", 6.451625}};
// The miles here and the Light Years row in k61 are inverses: 1 / 5878120000000 is about
// 1.7012242e-13.
constexpr UnitTarget k52[] = {{"Kilometers", 9459940000000}, {"Miles", 5878120000000}};
constexpr UnitTarget k53[] = {{"Bushels", 0.02837819}, {"Feet cu.", 0.03531539},
                              {"Gallons", 0.264178},   {"Ounces", 33.8147},
                              {"Pints", 2.11342},      {"Quarts", 1.05671}};
constexpr UnitTarget k54[] = {{"Lamberts", 0.00107639}};
constexpr UnitTarget k55[] = {{"Angstroms", 10000000000}, {"Feet", 3.280833},
                              {"Inches", 39.37},          {"Kilometers", 0.001},
                              {"Miles", 0.000621369},     {"Yards", 1.093611}};
// Square inches are taken from the rounded square feet: 10.76387 x 144 is 1549.99728.
constexpr UnitTarget k56[] = {{"Feet sq.", 10.76387},
                              {"Inches sq.", 1549.99728},
                              {"Kilometers sq.", 1e-6},
                              {"Miles sq.", 3.861007e-7},
                              {"Yards sq.", 1.195985}};
// Inches and yards derive from the cubic feet: 35.314445 x 1728 is 61023.36, and / 27 is
// 1.3079424.
constexpr UnitTarget k57[] = {{"Centimeters cu.", 1000000},
                              {"Feet cu.", 35.314445},
                              {"Inches cu.", 61023.36},
                              {"Yards cu.", 1.3079424}};
constexpr UnitTarget k58[] = {{"Mils", 0.03937}};
// Based on a nautical mile of 6080.2 feet; 6080.2 / 5280 gives the 1.151553 miles.
constexpr UnitTarget k60[] = {{"Feet", 6080.2}, {"Kilometers", 1.8532487}, {"Miles", 1.151553}};
// Eight rows, the most that UnitConversion takes. The nautical row is 5280 / 6080.2, or 0.8683925.
constexpr UnitTarget k61[] = {{"Feet", 5280},
                              {"Furlongs", 8},
                              {"Inches", 63360},
                              {"Light Years", 1.7012242e-13},
                              {"Kilometers", 1.6093472},
                              {"Meters", 1609.3472},
                              {"Miles(nautical)", 0.8683925},
                              {"Yards", 1760}};
constexpr UnitTarget k62[] = {{"Feet/sec.", 5280.0 / 3600}, {"Kilometers/hr.", 1.6093427}};
constexpr UnitTarget k63[] = {{"Acres", 640},
                              {"Feet sq.", 27878400},
                              {"Kilometers sq.", 2.58999},
                              {"Meters sq.", 1609.3472 * 1609.3472},
                              {"Yards sq.", 3097600}};
constexpr UnitTarget k64[] = {
    {"Centimeters", 0.1}, {"Inches", 0.03937}, {"Feet", 0.03937 / 12}, {"Meters", 0.001}};
// A million gallons x 231 cubic inches / 1728 / 86400 seconds is 1.54723 cubic feet per second.
constexpr UnitTarget k65[] = {{"Feet cu./sec.", 1.54723}};
// A rule code, as the result is logarithmic: 100 milliwatts is 20 dBm. Zero and negative input
// give 0, the same result as 1 milliwatt.
constexpr UnitTarget k66[] = {{"dBm", static_cast<double>(RuleMilliwattToDbm)}};
constexpr UnitTarget k59[] = {
    {"Centimeters", 0.00254000508}, {"Inches", 0.001}, {"Feet", 1.0 / 12000}};
// Minutes per period, inverted: 30.4375 days x 1440 is 43830, and 365.25 x 1440 is 525960.
constexpr UnitTarget k67[] = {{"Seconds", 60},
                              {"Hours", 1.0 / 60},
                              {"Days", 1.0 / 1440},
                              {"Weeks", 1.0 / 10080},
                              {"Months (30)", 1.0 / 43200},
                              {"Months (30.4)", 1.0 / 43830},
                              {"Years (365.25)", 1.0 / 525960},
                              {"Years (365)", 1.0 / 525600}};
// The 30-day month is not a twelfth of either year: 30 / 365 is about 0.0822, against 0.0833 for 1
// / 12.
constexpr UnitTarget k69[] = {{"Seconds", 2592000},
                              {"Minutes", 43200},
                              {"Hours", 720},
                              {"Days", 30},
                              {"Weeks", 30.0 / 7},
                              {"Years (365.25)", 30.0 / 365.25},
                              {"Years (365)", 30.0 / 365}};
// The mean month of 30.4375 days is exactly a twelfth of the 365.25-day year, so that row is 1 /
// 12 while the 365-day row must be divided out.
constexpr UnitTarget k68[] = {{"Seconds", 2629800},
                              {"Minutes", 43830},
                              {"Hours", 730.5},
                              {"Days", 30.4375},
                              {"Weeks", 30.4375 / 7},
                              {"Years (365.25)", 1.0 / 12},
                              {"Years (365)", 30.4375 / 365}};
constexpr UnitTarget k70[] = {{"Grams", 28.35}, {"Pounds", 1.0 / 16}};
// Fractions of k32's liquid gallon: 1 / 128 is 0.0078125, and 231 / 128 is 1.80469 cubic inches.
constexpr UnitTarget k71[] = {{"Centimeter cu.", 29.5737},
                              {"Inches cu.", 1.80469},
                              {"Gallons", 0.0078125},
                              {"Quarts", 0.03125},
                              {"Pints", 0.0625}};
// An eighth of the liquid gallon: 231 / 8 is 28.875 cubic inches.
constexpr UnitTarget k72[] = {{"Inches cu.", 28.875},
                              {"Gallons", 0.125},
                              {"Liters", 0.473167},
                              {"Ounces", 16},
                              {"Quarts", 0.5}};
constexpr UnitTarget k73[] = {{"Grains", 7000},
                              {"Grams", 453.5924277},
                              {"Kilograms", 0.4535924277},
                              {"Ounces", 16},
                              {"Tons", 0.0005}};
constexpr UnitTarget k74[] = {
    {"Atmospheres", 0.000472543}, {"Bars", 0.000478803}, {"Grams/sq.cm.", 0.488241}};
constexpr UnitTarget k75[] = {{"Bushels", 0.03125},
                              {"Inches cu.", 67.2000625},
                              {"Gallons(liq.)", 0.290912},
                              {"Quarts(liq.)", 1.16365}};
constexpr UnitTarget k76[] = {{"Inches cu.", 57.75},
                              {"Gallons(dry)", 0.214842},
                              {"Gallons(liq.)", 0.25},
                              {"Liters", 0.946333333333},
                              {"Ounces", 32}};
// Minutes are minutes of arc, not time: 57.29577951 x 60 is 3437.74677.
constexpr UnitTarget k77[] = {{"Degrees", 57.29577951}, {"Minutes", 3437.74677}};
constexpr UnitTarget k78[] = {{"Minutes", 1.0 / 60},
                              {"Hours", 1.0 / 3600},
                              {"Days", 1.0 / 86400},
                              {"Weeks", 1.0 / 604800},
                              {"Months (30)", 1.0 / 2592000},
                              {"Months (30.4)", 1.0 / 2629800},
                              {"Years (365.25)", 1.0 / 31557600},
                              {"Years (365)", 1.0 / 31536000}};
// The source is the short ton of 2000 pounds; the long-ton row is 2000 / 2240.
constexpr UnitTarget k79[] = {{"Kilograms", 907.18486},
                              {"Pounds", 2000},
                              {"Tons(long)", 0.8928571},
                              {"Tons(metric)", 0.90718486}};
// The Calories label names no time, but the figure is per hour like the B.T.U. row: 3.413 x 252 is
// about 860.
constexpr UnitTarget k80[] = {{"B.T.U./hr.", 3.413},
                              {"Calories", 860},
                              {"Ergs/sec.", 10000000},
                              {"Foot-lbs./min.", 44.25},
                              {"Horsepower", 0.001341}};
constexpr UnitTarget k81[] = {{"Foot-pounds", 2655.75}};
constexpr UnitTarget k82[] = {{"Seconds", 604800},
                              {"Minutes", 10080},
                              {"Hours", 168},
                              {"Days", 7},
                              {"Months (30)", 7.0 / 30},
                              {"Months (30.4)", 7.0 / 30.4375},
                              {"Years (365.25)", 7.0 / 365.25},
                              {"Years (365)", 7.0 / 365}};
constexpr UnitTarget k83[] = {
    {"Feet", 3}, {"Inches", 36}, {"Meters", 0.9144018}, {"Miles", 1.0 / 1760}};
constexpr UnitTarget k84[] = {
    {"Feet sq.", 9}, {"Meters sq.", 0.9144018 * 0.9144018}, {"Miles sq.", 1.0 / 3097600}};
// Month lengths matter here: 365.25 / 30 is 12.175 months, while 365.25 / 30.4375 is exactly 12.
constexpr UnitTarget k85[] = {{"Seconds", 31557600}, {"Minutes", 525960},   {"Hours", 8766},
                              {"Days", 365.25},      {"Weeks", 365.25 / 7}, {"Months (30)", 12.175},
                              {"Months (30.4)", 12}};
constexpr UnitTarget k86[] = {{"Seconds", 31536000},
                              {"Minutes", 525600},
                              {"Hours", 8760},
                              {"Days", 365},
                              {"Weeks", 365.0 / 7},
                              {"Months (30)", 365.0 / 30},
                              {"Months (30.4)", 365.0 / 30.4375}};

// The order is the one ListEntries shows, and it is not the order of the codes: 18 comes before
// 17, 29 before 26, 59 after 66 and 69 before 68. Look a unit up by code, never by position. Codes
// must stay unique, because Choose stops at the first match. A new unit also needs the array size
// raised from 87.
constexpr std::array<SourceUnit, 87> kSourceUnits{{
    SourceUnit{"Acres", 0, k0},
    SourceUnit{"Amperes-hours", 1, k1},
    SourceUnit{"Angstrom units", 2, k2},
    SourceUnit{"Atmospheres", 3, k3},
    SourceUnit{"Barrels (U.S.)", 4, k4},
    SourceUnit{"B.T.U.", 5, k5},
    SourceUnit{"B.T.U./hour", 6, k6},
    SourceUnit{"Bushels", 7, k7},
    SourceUnit{"Calories", 8, k8},
    SourceUnit{"Candles/sq. inch", 9, k9},
    SourceUnit{"Carats (metric)", 10, k10},
    SourceUnit{"Centimeters", 11, k11},
    SourceUnit{"Centimeters sq.", 12, k12},
    SourceUnit{"Coulombs", 13, k13},
    SourceUnit{"Days", 14, k14},
    SourceUnit{"Decibel-milliwatt", 15, k15},
    SourceUnit{"Decibel-millivolt", 16, k16},
    SourceUnit{"Degrees (C)", 18, k18},
    SourceUnit{"Degrees (F)", 17, k17},
    SourceUnit{"Ergs", 19, k19},
    SourceUnit{"Ergs/sec.", 20, k20},
    SourceUnit{"Faradays", 21, k21},
    SourceUnit{"Fathoms", 22, k22},
    SourceUnit{"Feet", 23, k23},
    SourceUnit{"Feet/hr.", 24, k24},
    SourceUnit{"Feet/sec.", 25, k25},
    SourceUnit{"Feet sq.", 29, k29},
    SourceUnit{"Feet cubic", 26, k26},
    SourceUnit{"Foot-pounds", 27, k27},
    SourceUnit{"Foot-pounds/minute", 28, k28},
    SourceUnit{"Furlongs", 30, k30},
    SourceUnit{"Gallons (dry)", 31, k31},
    SourceUnit{"Gallons (liquid)", 32, k32},
    SourceUnit{"Gallons/minute", 33, k33},
    SourceUnit{"Grains", 34, k34},
    SourceUnit{"Grams", 35, k35},
    SourceUnit{"Grams/Liter", 36, k36},
    SourceUnit{"Grams/sq. cm.", 37, k37},
    SourceUnit{"Gram-cm.", 38, k38},
    SourceUnit{"Horsepower", 39, k39},
    SourceUnit{"Hours", 40, k40},
    SourceUnit{"Inches", 41, k41},
    SourceUnit{"Inches sq.", 42, k42},
    SourceUnit{"Inches cu.", 43, k43},
    SourceUnit{"Joules", 44, k44},
    SourceUnit{"Kilograms", 45, k45},
    SourceUnit{"Kilometers", 46, k46},
    SourceUnit{"Kilometers sq.", 47, k47},
    SourceUnit{"Kilowatts", 48, k48},
    SourceUnit{"Kilowatt-hours", 49, k49},
    SourceUnit{"Knots", 50, k50},
    SourceUnit{"Lamberts", 51, k51},
    SourceUnit{"Light-years", 52, k52},
    SourceUnit{"Liters", 53, k53},
    SourceUnit{"Lumens/sq. ft.", 54, k54},
    SourceUnit{"Meters", 55, k55},
    SourceUnit{"Meters sq.", 56, k56},
    SourceUnit{"Meters cubic", 57, k57},
    SourceUnit{"Microns", 58, k58},
    SourceUnit{"Miles (nautical)", 60, k60},
    SourceUnit{"Miles", 61, k61},
    SourceUnit{"Miles/hour", 62, k62},
    SourceUnit{"Miles sq.", 63, k63},
    SourceUnit{"Millimeters", 64, k64},
    SourceUnit{"Million gal./day", 65, k65},
    SourceUnit{"Milliwatts", 66, k66},
    SourceUnit{"Mils", 59, k59},
    SourceUnit{"Minutes", 67, k67},
    SourceUnit{"Months (30 days)", 69, k69},
    SourceUnit{"Months (30.4 days)", 68, k68},
    SourceUnit{"Ounces (dry)", 70, k70},
    SourceUnit{"Ounces (liquid)", 71, k71},
    SourceUnit{"Pints", 72, k72},
    SourceUnit{"Pounds", 73, k73},
    SourceUnit{"Pounds/sq.ft.", 74, k74},
    SourceUnit{"Quarts (dry)", 75, k75},
    SourceUnit{"Quarts (liquid)", 76, k76},
    SourceUnit{"Radians", 77, k77},
    SourceUnit{"Seconds", 78, k78},
    SourceUnit{"Tons", 79, k79},
    SourceUnit{"Watts", 80, k80},
    SourceUnit{"Watt-hours", 81, k81},
    SourceUnit{"Weeks", 82, k82},
    SourceUnit{"Yards", 83, k83},
    SourceUnit{"Yards sq.", 84, k84},
    SourceUnit{"Years (365.25 days)", 85, k85},
    SourceUnit{"Years (365 days)", 86, k86},
}};

}  // namespace

// The view points at static data, so it stays valid for the whole run and nothing is copied.
std::span<const SourceUnit> SourceUnits() {
    return kSourceUnits;
}

}  // namespace fennick
