/*
 * Turns key events into typed characters. An event travels over the bus as one packed number,
 * which KeyEvent splits and rebuilds; KeyboardState::Apply then takes events one at a time in the
 * order they happened, since the modifiers left by earlier events decide what a later key-down
 * yields. Ordinary keys end in UsLayoutCharacter, which keeps no state.
 */
#include "KeyLayout.h"

namespace welmar::cadhost {

KeyEvent KeyEvent::Unpack(std::uint32_t packed) {
    KeyEvent event;
    event.up = (packed & 0x80000000u) != 0;
    const std::uint32_t value = packed & 0x1FFFFFu;
    if (packed & 0x40000000u)
        event.character = value;
    else
        event.virtualKey = static_cast<int>(value);
    return event;
}

std::uint32_t KeyEvent::Pack() const {
    // A nonzero character wins and the virtual key is not packed. Releasing Enter (0x0D) packs as
    // 0x8000000D, a bare 'z' going down as 0x4000007A.
    std::uint32_t packed = up ? 0x80000000u : 0;
    if (character)
        return packed | 0x40000000u | (static_cast<std::uint32_t>(character) & 0x1FFFFFu);
    return packed | (static_cast<std::uint32_t>(virtualKey) & 0x1FFFFFu);
}

std::optional<char32_t> UsLayoutCharacter(int key, bool shift) {
    // Letter and digit keys have the ASCII codes of 'A' to 'Z' and '0' to '9'. Shifted digits
    // index the string: '2' picks entry 2, '@'.
    if (key >= 'A' && key <= 'Z')
        return static_cast<char32_t>(shift ? key : key - 'A' + 'a');
    if (key >= '0' && key <= '9')
        return static_cast<char32_t>(shift ? U")!@#$%^&*("[key - '0'] : key);
    struct Oem {
        int key;
        char32_t plain;
        char32_t shifted;
    };
    static const Oem oem[] = {{0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'},
                              {0xBD, '-', '_'}, {0xBE, '.', '>'}, {0xBF, '/', '?'},
                              {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'},
                              {0xDD, ']', '}'}, {0xDE, '\'', '"'}};
    for (const Oem& entry : oem)
        if (entry.key == key)
            return shift ? entry.shifted : entry.plain;
    switch (key) {
        case vk::Space:
            return U' ';
        case vk::Return:
            return U'\r';
        case vk::Escape:
            return char32_t(27);
        case vk::Tab:
            return U'\t';
        case vk::Back:
            return char32_t(8);
        default:
            return std::nullopt;
    }
}

std::optional<char32_t> KeyboardState::Apply(const KeyEvent& event) {
    // A bare character passes whatever modifiers are held, and only on its down event.
    if (event.character)
        return event.up ? std::nullopt : std::optional<char32_t>(event.character);
    switch (event.virtualKey) {
        case vk::Shift:
        case vk::LeftShift:
        case vk::RightShift:
            shift_ = !event.up;
            return std::nullopt;
        case vk::Control:
            control_ = !event.up;
            return std::nullopt;
        case vk::Menu:
            alt_ = !event.up;
            return std::nullopt;
        default:
            break;
    }
    // Keys pressed with Ctrl or Alt held yield no character.
    if (event.up || control_ || alt_)
        return std::nullopt;
    return UsLayoutCharacter(event.virtualKey, shift_);
}

}  // namespace welmar::cadhost
