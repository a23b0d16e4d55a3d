#pragma once

#include <compare>
#include <cstdint>
#include <ostream>
#include <string>

namespace automation {

// Fixed-point money and level value: a 64-bit count of ten-thousandths. Sums and differences are
// exact; conversions from floating point round half to even, like the automation currency type.
// Results outside the 64-bit range raise error 6 "Overflow".
class Currency {
  public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;

    static constexpr Currency FromRaw(std::int64_t tenThousandths) {
        Currency c;
        c.raw_ = tenThousandths;
        return c;
    }
    static Currency FromDouble(double value);
    static Currency FromInteger(std::int64_t whole);

    constexpr std::int64_t Raw() const { return raw_; }
    double ToDouble() const { return static_cast<double>(raw_) / Scale; }
    // Shortest plain decimal text: "3", "-1.5", "0.0001".
    std::string ToString(char decimalMark = '.') const;

    // Inline: the level calculation adds and subtracts at every item and frequency.
    Currency operator+(Currency other) const {
        std::int64_t raw = 0;
        if (__builtin_add_overflow(raw_, other.raw_, &raw)) {
            Overflow();
        }
        return FromRaw(raw);
    }
    Currency operator-(Currency other) const {
        std::int64_t raw = 0;
        if (__builtin_sub_overflow(raw_, other.raw_, &raw)) {
            Overflow();
        }
        return FromRaw(raw);
    }
    Currency operator-() const { return Currency{} - *this; }
    Currency& operator+=(Currency other) { return *this = *this + other; }
    Currency& operator-=(Currency other) { return *this = *this - other; }

    constexpr auto operator<=>(const Currency&) const = default;

    // Raises error 6 "Overflow".
    [[noreturn]] static void Overflow();

  private:
    std::int64_t raw_ = 0;
};

inline std::ostream& operator<<(std::ostream& out, Currency value) {
    return out << value.ToString();
}

}  // namespace automation
