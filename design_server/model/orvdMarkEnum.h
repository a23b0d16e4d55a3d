#pragma once

#include <cstdint>

namespace brannoc {

// Why an item is bookmarked: by the designer, or by the automatic design that inserted it.
enum orvdMarkEnum : std::int32_t {
    orvdMarkNone = 0,
    orvdMarkUser = 1,
    orvdMarkDesign = 2,
};

}  // namespace brannoc
