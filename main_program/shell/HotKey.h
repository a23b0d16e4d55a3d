#pragma once

#include <cstdint>
#include <string>

namespace orvdesk {

// The stored hot key is a Windows virtual-key code; its modifier is a set of bits.
enum HotKeyModifierBits : std::int32_t {
    HotKeyShift = 1,
    HotKeyCtrl = 2,
    HotKeyAlt = 4,
};

// The key as portable text, modifiers first in the order Ctrl, Alt, Shift: 67 with 6 is
// "Ctrl+Alt+C". Empty when the key code names no key this program can bind.
std::string HotKeyDescription(std::int32_t key, std::int32_t modifier);

}  // namespace orvdesk
