#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <automation/Currency.h>

namespace zemtra {

// Conversions and small helpers shared by every program of the suite. Text that is not a number
// raises error 13 "Type mismatch"; a value outside the target's range raises error 6 "Overflow";
// whole-number targets round halves to even. Text numbers take "." or "," as the decimal mark, so
// that a number typed under either convention reads the same.
class ZemtraUtil {
  public:
    static std::int32_t ToLong(std::string_view text);
    static std::int32_t ToLong(double value);
    static std::int32_t ToLong(automation::Currency value);

    static std::int16_t ToInteger(std::string_view text);
    static std::int16_t ToInteger(double value);
    static std::int16_t ToInteger(automation::Currency value);

    static float ToSingle(std::string_view text);
    static float ToSingle(double value);
    static float ToSingle(automation::Currency value);

    static double ToDouble(std::string_view text);
    static double ToDouble(automation::Currency value) { return value.ToDouble(); }

    // Text converts exactly, without passing through floating point.
    static automation::Currency ToCurrency(std::string_view text);
    static automation::Currency ToCurrency(double value);

    // Up to 15 significant digits, exponent form only for very large or small magnitudes ("1E+20").
    static std::string ToText(double value);
    static std::string ToText(automation::Currency value) { return value.ToString(); }
    static std::string ToText(std::int64_t value) { return std::to_string(value); }
    static std::string ToText(std::string_view text) { return std::string(text); }

    static std::int32_t MinLong(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
    // The 16-bit number of two bytes of a little-endian file, the byte at the higher offset first.
    static std::int16_t MakeWord(std::uint8_t high, std::uint8_t low) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>((high << 8) | low));
    }
    static std::uint16_t HiWord(std::int32_t value) {
        return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) >> 16);
    }
    static std::uint16_t LoWord(std::int32_t value) {
        return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
    }
};

}  // namespace zemtra
