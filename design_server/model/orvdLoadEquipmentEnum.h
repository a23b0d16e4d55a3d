#pragma once

#include <cstdint>

namespace brannoc {

// How an equipment load matches the devices of the file with those of the catalogue.
enum orvdLoadEquipmentEnum : std::int32_t {
    orvdLoadEquipmentNoMatch = 1,
    orvdLoadEquipmentMatchNames = 2,
    orvdLoadEquipmentMatchKeyIns = 3,
};

}  // namespace brannoc
