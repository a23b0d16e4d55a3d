#pragma once

#include <cstdint>
#include <string>

namespace welmar::CadBridge {

// The drawing block of a CAD symbol id (CadItem.Symbol): "ORV_TAmp" for an amplifier; empty
// for the ids that have no block of their own.
std::string CodeForItem(std::int32_t symbol);

}  // namespace welmar::CadBridge
