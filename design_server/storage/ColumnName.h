#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace brannoc {

// Whether two column names are spelled byte for byte alike. Readers and writers look a column up
// for every value of every row, and names are short: compared in two overlapping words rather
// than through a library call.
inline bool SameColumnName(std::string_view a, std::string_view b) {
    const std::size_t size = a.size();
    if (size != b.size()) {
        return false;
    }
    if (size >= 8 && size <= 16) {
        std::uint64_t a0, a1, b0, b1;
        std::memcpy(&a0, a.data(), 8);
        std::memcpy(&b0, b.data(), 8);
        std::memcpy(&a1, a.data() + size - 8, 8);
        std::memcpy(&b1, b.data() + size - 8, 8);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace brannoc
