/*
 * Checks the lookup from a numeric code to a key in two ways. The table compares the text of each
 * result and includes codes in the gaps between the used ranges; the second test compares the
 * modifier bits and the key name separately.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/ShortcutKeys.h"

namespace orvdesk {
namespace {

struct CodeCase {
    int code;
    std::string key;  // "" for a code no command uses
};

TEST(ShortcutKeys, EachCodeStandsForItsKey) {
    const CodeCase cases[] = {
        {1, "Ctrl+A"},
        {3, "Ctrl+C"},
        {26, "Ctrl+Z"},
        {27, "F1"},
        {28, "F2"},
        {38, "F12"},
        {42, "Ctrl+Shift+H"},
        {49, "Alt+1"},
        {57, "Alt+9"},
        {58, "Alt+F8"},
        {59, "Alt+F11"},
        {60, "Alt+Shift+1"},
        {68, "Alt+Shift+9"},
        {71, "Insert"},
        {72, "Shift+Insert"},
        {73, "Delete"},
        {74, "Ctrl+Delete"},
        {0, ""},
        {-1, ""},
        {39, ""},
        {41, ""},
        {43, ""},
        {48, ""},
        {69, ""},
        {70, ""},
        {75, ""},
    };
    for (const CodeCase& c : cases) {
        // A code without a key gives an empty result, turned into "" here so that one comparison
        // serves both kinds of row.
        const auto key = ShortcutKeys::ForCode(static_cast<std::int16_t>(c.code));
        EXPECT_EQ(key ? key->Text() : std::string(), c.key) << "code " << c.code;
    }
}

TEST(ShortcutKeys, KeepsModifiersApartFromTheKey) {
    // Alt+Shift+1 is code 60, so 65 is five digits on, the 6.
    EXPECT_EQ(ShortcutKeys::ForCode(65),
              (KeyDescription{KeyDescription::kAlt | KeyDescription::kShift, "6"}));
    EXPECT_EQ(ShortcutKeys::ForCode(33), (KeyDescription{0, "F7"}));
    EXPECT_EQ(ShortcutKeys::ForCode(74), (KeyDescription{KeyDescription::kCtrl, "Delete"}));
}

}  // namespace
}  // namespace orvdesk
