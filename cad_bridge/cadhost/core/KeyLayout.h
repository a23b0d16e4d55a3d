#pragma once

#include <cstdint>
#include <optional>

namespace welmar::cadhost {

// Virtual keys of the platform's keyboard that the host reads.
namespace vk {
inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Menu = 0x12;
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int LeftShift = 0xA0;
inline constexpr int RightShift = 0xA1;
}  // namespace vk

// A key event as the bus carries it: a virtual key going down or up, or a bare character
// for a character that has no key of its own.
struct KeyEvent {
    int virtualKey = 0;
    bool up = false;
    char32_t character = 0;  // set for a bare character; the virtual key is then unused

    // Packed as one 32-bit number on the bus: bit 31 key up, bit 30 bare character, the low
    // 21 bits the virtual key or the character.
    static KeyEvent Unpack(std::uint32_t packed);
    std::uint32_t Pack() const;
};

// Rebuilds typed characters from key events with the United States layout, keeping the
// state of Shift and Ctrl between events.
class KeyboardState {
  public:
    // The character a key-down makes (Enter 13, Escape 27, Tab 9, Backspace 8), if any.
    std::optional<char32_t> Apply(const KeyEvent& event);

  private:
    bool shift_ = false;
    bool control_ = false;
    bool alt_ = false;
};

// The character of a virtual key on the United States layout.
std::optional<char32_t> UsLayoutCharacter(int virtualKey, bool shift);

}  // namespace welmar::cadhost
