#pragma once

#include <cstdint>

namespace brannoc {

// The project's information texts, as PropertyChange names them.
enum orvdPropertyEnum : std::int32_t {
    orvdPropertyAuthor = 1,
    orvdPropertyComment = 2,
    orvdPropertyCompany = 3,
    orvdPropertyLocation = 4,
    orvdPropertyManager = 5,
    orvdPropertyName = 6,
    orvdPropertyProjectCode = 7,
    orvdPropertySystem = 8,
};

}  // namespace brannoc
