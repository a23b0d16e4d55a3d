#pragma once

#include <cstdint>

namespace brannoc {

// How a cable is laid; kept in a cable's leg data.
enum orvdCableTypeEnum : std::int32_t {
    orvdCableTypeAerial = 0,
    orvdCableTypeUnderground = 1,
    orvdCableTypeInConduit = 2,
    orvdCableTypeGuy = 3,
    orvdCableTypeStrand = 4,
    orvdCableTypeReference = 5,
};

}  // namespace brannoc
