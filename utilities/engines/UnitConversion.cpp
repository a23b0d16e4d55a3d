/*
 * Turns the calculator's value into up to eight target units of one chosen source unit. Choose
 * copies that unit's targets into names_ and factors_, then passes the entry to UpdateConversions,
 * which runs Convert once per target and fills the row's tag and caption. A button turns visible
 * only after its value was computed and formatted, so an unreadable entry or an overflow hides
 * buttons instead of raising an error.
 */
#include "UnitConversion.h"

#include <cmath>

#include <automation/Error.h>

#include "NumberFormat.h"

namespace fennick {
namespace {

namespace platform_error = automation::platform_error;

// Zero gives 0 here, since its logarithm would be minus infinity.
double log10OrZero(double x) {
    return x == 0 ? 0 : std::log(x) / std::log(10.0);
}

double applyRule(double x, int rule) {
    switch (rule) {
        case RuleFahrenheitToCelsius:
            return (x - 32) * (5.0 / 9.0);
        case RuleCelsiusToFahrenheit:
            return (9.0 / 5.0) * x + 32;
        case RuleDbmvToDbm75:
            return x - 30 - 10 * log10OrZero(75);
        case RuleDbmToDbmv75:
            return x + 30 + 10 * log10OrZero(75);
        case RuleDbmvToDbm50:
            return x - 30 - 10 * log10OrZero(50);
        case RuleDbmToDbmv50:
            return x + 30 + 10 * log10OrZero(50);
        case RuleDbmToMilliwatt:
            return std::pow(10.0, x / 10);
        case RuleMilliwattToDbm:
            return x > 0 ? 10 * log10OrZero(x) : 0;
        default:
            return 0;
    }
}

}  // namespace

std::vector<std::pair<std::string, int>> UnitConversion::ListEntries() {
    std::vector<std::pair<std::string, int>> entries;
    for (const SourceUnit& unit : SourceUnits()) {
        entries.emplace_back(unit.name, unit.code);
    }
    return entries;
}

double UnitConversion::Convert(double x, double factor) {
    // Factors above -1000 multiply; any factor of -1000 or below is cut to an int and taken as a
    // rule code, so a plain multiplier must stay above -1000.
    const double value = factor > -1000 ? x * factor : applyRule(x, static_cast<int>(factor));
    // Catches infinity and NaN alike: 4000 dBm to milliwatts is 10^400, past the range of a
    // double.
    if (!std::isfinite(value)) {
        platform_error::Raise(platform_error::Overflow, "Fennicks.Calculator.UpdateConversions");
    }
    return value;
}

bool UnitConversion::Choose(int code, const std::string& entry) {
    // Clearing first means an unknown code leaves no targets and no chosen unit from the previous
    // choice.
    count_ = 0;
    chosen_.reset();
    bool found = false;
    for (const SourceUnit& unit : SourceUnits()) {
        if (unit.code == code) {
            for (const UnitTarget& target : unit.targets) {
                SetData(target.name, target.factor);
            }
            chosen_ = code;
            found = true;
            break;
        }
    }
    for (int i = 0; i < MaxTargets; ++i) {
        ConversionRow& row = rows_[static_cast<std::size_t>(i)];
        if (i < count_) {
            row.label = names_[static_cast<std::size_t>(i)];
        }
        row.buttonVisible = false;
    }
    UpdateConversions(entry);
    return found;
}

void UnitConversion::SetData(const std::string& label, double factor) {
    if (count_ >= MaxTargets) {
        platform_error::Raise(platform_error::SubscriptOutOfRange, "Fennicks.Calculator.SetData");
    }
    names_[static_cast<std::size_t>(count_)] = label;
    factors_[static_cast<std::size_t>(count_)] = factor;
    ++count_;
}

void UnitConversion::UpdateConversions(const std::string& entry) {
    double x = 0;
    try {
        x = NumberFormat::ReadDouble(entry);
    } catch (const automation::Error&) {
        // Only the buttons are hidden; captions and tags keep their last values.
        for (int i = 0; i < count_; ++i) {
            rows_[static_cast<std::size_t>(i)].buttonVisible = false;
        }
        return;
    }
    for (int i = 0; i < count_; ++i) {
        ConversionRow& row = rows_[static_cast<std::size_t>(i)];
        // Each target has its own try, so one overflow hides one button and the rest still update.
        try {
            const double value = Convert(x, factors_[static_cast<std::size_t>(i)]);
            row.tag = NumberFormat::GeneralForm(value);
            row.caption = NumberFormat::NumToFixLenString(value, 9);
            row.buttonVisible = true;
        } catch (const automation::Error&) {
            row.buttonVisible = false;
        }
    }
}

}  // namespace fennick
