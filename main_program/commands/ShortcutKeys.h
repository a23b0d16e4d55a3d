#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvdesk {

// A key with its modifiers, free of any toolkit: the windows turn it into their own key
// sequence. The modifier bits are those of the preferences' hot key.
struct KeyDescription {
    static constexpr std::uint8_t kShift = 1;
    static constexpr std::uint8_t kCtrl = 2;
    static constexpr std::uint8_t kAlt = 4;

    std::uint8_t modifiers = 0;
    std::string key;  // "A", "F5", "3", "Insert", "Delete"

    // The modifiers in the order Ctrl, Alt, Shift, then the key, joined by "+": "Ctrl+A",
    // "F5", "Alt+Shift+3".
    std::string Text() const;
    bool operator==(const KeyDescription&) const = default;
};

namespace ShortcutKeys {

// The key behind a command's shortcut code; none for 0 and for the codes no command uses.
std::optional<KeyDescription> ForCode(std::int16_t code);

}  // namespace ShortcutKeys
}  // namespace orvdesk
