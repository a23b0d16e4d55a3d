#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "orvdCadItemSymbolEnum.h"

namespace brannoc {

// One built-in CAD symbol: its name, id, send code, CAD command macro and the device types that
// may use it (bit t set for device type t).
struct BuiltinCadItem {
    std::string_view name;
    orvdCadItemSymbolEnum symbol;
    std::uint8_t types;
    std::string_view toSend;
    std::string_view toScript;
};

// The built-in symbols in the order in which a catalogue is rebuilt.
std::span<const BuiltinCadItem> BuiltinCadItems();

// The row whose name equals `name` exactly, letter case included; none when no row matches.
const BuiltinCadItem* FindBuiltinCadItem(std::string_view name);

}  // namespace brannoc
