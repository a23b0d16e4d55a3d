#pragma once

#include <cstdint>
#include <optional>

namespace welmar::UsKeyboard {

// The keyboard layout the bridge types with: a United States keyboard, the layout the CAD
// programs' command lines were written for. It stands in for the system's layout queries, so
// typing gives the same keys on every desktop.

// The key that types a character, and whether Shift is held for it. Characters without a key
// of their own on the layout (accented letters, most control characters) have none.
struct Key {
    std::uint8_t virtualKey = 0;
    std::uint8_t scanCode = 0;
    bool shift = false;
};
std::optional<Key> KeyFor(char32_t character);

// The scan code of a virtual key (0 for a key the table does not hold).
std::uint8_t ScanCode(std::uint8_t virtualKey);

// The character a virtual key types without Shift: letters in capitals, as the system's own
// translation gives them; 0 for a key that types none.
char32_t CharacterOf(std::uint32_t virtualKey);

inline constexpr std::uint8_t VK_BACK = 0x08;
inline constexpr std::uint8_t VK_TAB = 0x09;
inline constexpr std::uint8_t VK_RETURN = 0x0D;
inline constexpr std::uint8_t VK_SHIFT = 0x10;
inline constexpr std::uint8_t VK_ESCAPE = 0x1B;
inline constexpr std::uint8_t VK_SPACE = 0x20;

}  // namespace welmar::UsKeyboard
