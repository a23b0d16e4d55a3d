/*
 * Pins the text that a key code and a set of modifier bits are turned into, and the codes that
 * give an empty text.
 */
#include <gtest/gtest.h>

#include "shell/HotKey.h"

namespace orvdesk {
namespace {

TEST(HotKeyTest, KeyCodeAndModifierBitsBecomeOnePortableDescription) {
    struct Case {
        std::int32_t key, modifier;
        const char* text;
    };
    // Bit 1 is Shift, 2 Ctrl and 4 Alt, named in the order Ctrl, Alt, Shift: 6 gives Ctrl+Alt.
    const Case cases[] = {
        {67, 6, "Ctrl+Alt+C"},
        {'A', 1, "Shift+A"},
        {'1', 7, "Ctrl+Alt+Shift+1"},
        {0x70, 0, "F1"},
        {0x87, 4, "Alt+F24"},
        {0x2E, 2, "Ctrl+Del"},
        {0x65, 2, "Ctrl+Num+5"},
        {0x6B, 6, "Ctrl+Alt+Num++"},
        {0xBD, 3, "Ctrl+Shift+-"},
        {0x20, 4, "Alt+Space"},
        {67, 8 | 2, "Ctrl+C"},  // the extended-key bit is no modifier
        {0, 6, ""},
        {0xFF, 6, ""},
        {0x10, 2, ""},  // Shift alone is no key
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotKeyDescription(c.key, c.modifier), c.text) << c.key << " " << c.modifier;
}

}  // namespace
}  // namespace orvdesk
