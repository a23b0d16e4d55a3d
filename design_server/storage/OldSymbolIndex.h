#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "../catalogue/orvdDeviceTypeEnum.h"

namespace brannoc {

// The CAD symbols of the older equipment files, which name a device's symbol by its position in a
// fixed list of its device type, and for cables also the way the cable is laid.
namespace OldSymbolIndex {

// The name of the symbol at a 0-based index of the type's list. An index outside the list fails
// with error 9 "Subscript out of range"; a type without a list (5 and 6) gives none.
std::optional<std::string> SymbolName(std::int32_t deviceType, std::int32_t index);

// The cable type (aerial 0, underground 1, in conduit 2, guy 3, strand 4, reference 5) of the
// cable symbols 0 to 5; the user symbols 6 to 15 name no way of laying the cable, which keeps its
// own.
std::optional<std::int32_t> CableType(std::int32_t index);

}  // namespace OldSymbolIndex
}  // namespace brannoc
