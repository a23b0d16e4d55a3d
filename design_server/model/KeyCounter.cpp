#include "KeyCounter.h"

#include <cstdio>

#include <zemtra/ZemtraUtil.h>

namespace brannoc::KeyCounter {

std::string MakeKey(std::string_view prefix, std::int32_t number) {
    char digits[16];
    if (number < 0) {
        std::snprintf(digits, sizeof digits, "%010d", number);
        return std::string(prefix) + digits;
    }
    // Every item added takes a key: formatted by hand, as the general formatter costs more than
    // the rest of making the key.
    std::string key(prefix);
    key.resize(prefix.size() + 10, '0');
    for (std::size_t at = key.size(); number > 0 && at > prefix.size(); number /= 10) {
        key[--at] = static_cast<char>('0' + number % 10);
    }
    return key;
}

std::int32_t NumberOfKey(std::string_view key) {
    std::string_view text = key.size() > 10 ? key.substr(key.size() - 10) : key;
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return 0;
    }
    text = text.substr(first);
    // Only the leading number counts: "0000000042" is 42, "12AB" is 12, "AB12" is 0.
    std::size_t end = 0;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) {
        ++end;
    }
    const std::size_t digitsStart = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    if (end < text.size() && (text[end] == '.' || text[end] == ',')) {
        ++end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            ++end;
        }
    }
    const std::string_view number = text.substr(0, end);
    if (number.find_first_of("0123456789", digitsStart) == std::string_view::npos) {
        return 0;
    }
    return zemtra::ZemtraUtil::ToLong(number);
}

}  // namespace brannoc::KeyCounter
