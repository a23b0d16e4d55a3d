#pragma once

#include <cstdint>
#include <string>

namespace brannoc {

// The key a device is filed under in the collection of its type: its key-in code, as "DV12".
inline std::string DeviceTypeKey(std::int16_t keyinCode) {
    return "DV" + std::to_string(keyinCode);
}

}  // namespace brannoc
