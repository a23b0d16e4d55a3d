#pragma once

#include <span>

namespace fennick {

// A factor at or below -1000 is no multiplier: it names one of the conversion rules.
enum ConversionRule : int {
    RuleFahrenheitToCelsius = -1001,
    RuleCelsiusToFahrenheit = -1002,
    RuleDbmvToDbm75 = -1003,
    RuleDbmToDbmv75 = -1004,
    RuleDbmvToDbm50 = -1005,
    RuleDbmToDbmv50 = -1006,
    RuleDbmToMilliwatt = -1007,
    RuleMilliwattToDbm = -1008,
};

struct UnitTarget {
    const char* name;
    double factor;
};

// One source unit of the list, with its conversion code and up to eight targets in row order.
struct SourceUnit {
    const char* name;
    int code;
    std::span<const UnitTarget> targets;
};

// The 87 source units in the order of the list on screen.
std::span<const SourceUnit> SourceUnits();

}  // namespace fennick
