#include "KeyinCode.h"

#include <zemtra/ZemtraUtil.h>

#include "AsciiClass.h"
#include "ErrorHandler.h"
#include "orvdErrorEnum.h"

namespace brannoc {
namespace {

using zemtra::ZemtraUtil;

[[noreturn]] void invalid(bool log) {
    ErrorHandler::Raise(orvdErrorInvalidPropertyValue, KeyinCode::kLetSource, log);
}

// A number as the platform's conversion reads it. Plain digits, as nearly every code is typed,
// are read here: the conversion's general path, through floating point, was a fifth of the time
// of building a plant from codes.
std::int32_t toLong(std::string_view text) {
    if (text.empty() || text.size() > 9) {
        return ZemtraUtil::ToLong(text);
    }
    std::int32_t value = 0;
    for (const char c : text) {
        if (!IsDigit(c)) {
            return ZemtraUtil::ToLong(text);
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// The whole number written after the first character of a head; 0 for the character alone.
std::int32_t numberAfterFirst(std::string_view head) {
    return head.size() > 1 ? toLong(head.substr(1)) : 0;
}

// "####": no digits at all for 0.
std::string optionalNumber(std::int32_t value) {
    return value == 0 ? std::string() : std::to_string(value);
}

}  // namespace

KeyinCode::Parsed KeyinCode::Parse(std::string_view text, std::int32_t tapCutoff) {
    return parse(text, tapCutoff, true);
}

std::optional<KeyinCode::Parsed> KeyinCode::TryParse(std::string_view text,
                                                     std::int32_t tapCutoff) {
    try {
        return parse(text, tapCutoff, false);
    } catch (...) {
        return std::nullopt;
    }
}

KeyinCode::Parsed KeyinCode::parse(std::string_view input, std::int32_t tapCutoff, bool log) {
    if (input.empty()) {
        invalid(log);
    }
    std::string text(input);
    auto separator = text.find('.');
    if (separator == std::string::npos) {
        separator = text.find(',');
    }
    // A leading separator reads as a zero head: ".5" is "0.5" and "." alone is "0.0".
    if (separator == 0) {
        text = text.size() == 1 ? "0" + text + "0" : "0" + text;
        separator = 1;
    }
    const bool hasTail = separator != std::string::npos && separator + 1 < text.size();
    const std::int32_t tail = hasTail ? toLong(std::string_view(text).substr(separator + 1)) : 0;
    const std::string_view head = std::string_view(text).substr(0, separator);

    Parsed parsed;
    const char first = head.front();
    switch (first) {
        case '*':
        case '/':
        case '+':
            parsed.deviceType = first == '*'   ? orvdDeviceTypeActive
                                : first == '/' ? orvdDeviceTypeCoupler
                                               : orvdDeviceTypePowerSupply;
            parsed.code = numberAfterFirst(head);
            parsed.leg = tail;
            break;
        case '-':
            parsed.deviceType = orvdDeviceTypeTap;
            parsed.code = tail;
            parsed.dropCount = numberAfterFirst(head);
            if (parsed.dropCount < 0) {
                invalid(log);  // "--5": no tap has fewer than no drops
            }
            break;
        default: {
            if (!IsDigit(first)) {
                invalid(log);
            }
            parsed.code = tail;
            // A head with signs in it is a sum of lengths, and only a plain number can be a drop
            // count; reading the sum as one number would fail.
            if (head.find_first_of("+-") != std::string_view::npos) {
                parsed.deviceType = orvdDeviceTypeCable;
                parsed.cableLength = SumLengths(head);
                break;
            }
            const std::int32_t value = toLong(head);
            if (value > tapCutoff) {
                parsed.deviceType = orvdDeviceTypeCable;
                parsed.cableLength = value;
            } else {
                parsed.deviceType = orvdDeviceTypeTap;
                parsed.dropCount = value;
            }
            break;
        }
    }
    return parsed;
}

std::string KeyinCode::Format(orvdDeviceTypeEnum deviceType, std::int32_t code,
                              std::int32_t thruLeg, std::int32_t cableLength,
                              std::int32_t dropCount, std::string_view separator,
                              std::int32_t tapCutoff) {
    const std::string sep(separator);
    switch (deviceType) {
        case orvdDeviceTypeActive:
            return "*" + optionalNumber(code) + sep + std::to_string(thruLeg);
        case orvdDeviceTypeCable: {
            // A plain number at or below the cutoff, or one with a sign, reads back as a tap; a
            // sum always reads back as a cable.
            if (cableLength < 0 || cableLength <= tapCutoff) {
                const auto length = static_cast<std::int64_t>(cableLength);
                return (length < 0 ? "0-" + std::to_string(-length)
                                   : "0+" + std::to_string(length)) +
                       sep + optionalNumber(code);
            }
            return std::to_string(cableLength) + sep + optionalNumber(code);
        }
        case orvdDeviceTypeCoupler:
            return "/" + optionalNumber(code) + sep + std::to_string(thruLeg);
        case orvdDeviceTypeTap:
            return "-" + std::to_string(dropCount) + sep + optionalNumber(code);
        case orvdDeviceTypePowerSupply:
            return "+" + optionalNumber(code);
        default:
            return {};
    }
}

std::int32_t KeyinCode::SumLengths(std::string_view text) {
    float sum = 0;
    char pending = 0;
    std::string digits;
    const auto apply = [&] {
        const float value = ZemtraUtil::ToSingle(digits);
        if (pending == '+') {
            sum = value + sum;
        } else if (pending == '-') {
            sum = sum - value;
        } else {
            sum = value;
        }
    };
    for (const char c : text) {
        if (IsDigit(c)) {
            digits += c;
        } else if (c == '+' || c == '-') {
            apply();
            pending = c;
            digits.clear();
        }
    }
    apply();
    return ZemtraUtil::ToLong(static_cast<double>(sum));
}

}  // namespace brannoc
