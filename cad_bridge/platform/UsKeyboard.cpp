/*
 * Answers key questions from two fixed tables, one for printable characters and one for keys that
 * type a control character or a blank. Characters map to a key plus Shift state, and virtual keys
 * map back to a scan code or to a character. The lookups are linear scans that keep no state, so
 * they can be called in any order.
 */
#include "UsKeyboard.h"

#include <array>

namespace welmar::UsKeyboard {
namespace {

// One physical key. A shifted character of 0 means that Shift gives the key no character of its
// own.
struct Row {
    char plain;
    char shifted;
    std::uint8_t virtualKey;
    std::uint8_t scanCode;
};

// Scan codes of set 1, as the keyboard sends them.
constexpr std::array<Row, 47> kRows{{
    {'`', '~', 0xC0, 0x29},  {'1', '!', '1', 0x02},   {'2', '@', '2', 0x03},
    {'3', '#', '3', 0x04},   {'4', '$', '4', 0x05},   {'5', '%', '5', 0x06},
    {'6', '^', '6', 0x07},   {'7', '&', '7', 0x08},   {'8', '*', '8', 0x09},
    {'9', '(', '9', 0x0A},   {'0', ')', '0', 0x0B},   {'-', '_', 0xBD, 0x0C},
    {'=', '+', 0xBB, 0x0D},  {'q', 'Q', 'Q', 0x10},   {'w', 'W', 'W', 0x11},
    {'e', 'E', 'E', 0x12},   {'r', 'R', 'R', 0x13},   {'t', 'T', 'T', 0x14},
    {'y', 'Y', 'Y', 0x15},   {'u', 'U', 'U', 0x16},   {'i', 'I', 'I', 0x17},
    {'o', 'O', 'O', 0x18},   {'p', 'P', 'P', 0x19},   {'[', '{', 0xDB, 0x1A},
    {']', '}', 0xDD, 0x1B},  {'\\', '|', 0xDC, 0x2B}, {'a', 'A', 'A', 0x1E},
    {'s', 'S', 'S', 0x1F},   {'d', 'D', 'D', 0x20},   {'f', 'F', 'F', 0x21},
    {'g', 'G', 'G', 0x22},   {'h', 'H', 'H', 0x23},   {'j', 'J', 'J', 0x24},
    {'k', 'K', 'K', 0x25},   {'l', 'L', 'L', 0x26},   {';', ':', 0xBA, 0x27},
    {'\'', '"', 0xDE, 0x28}, {'z', 'Z', 'Z', 0x2C},   {'x', 'X', 'X', 0x2D},
    {'c', 'C', 'C', 0x2E},   {'v', 'V', 'V', 0x2F},   {'b', 'B', 'B', 0x30},
    {'n', 'N', 'N', 0x31},   {'m', 'M', 'M', 0x32},   {',', '<', 0xBC, 0x33},
    {'.', '>', 0xBE, 0x34},  {'/', '?', 0xBF, 0x35},
}};

// Keys that type a control character or a blank.
constexpr std::array<Row, 5> kSpecial{{
    {'\b', 0, VK_BACK, 0x0E},
    {'\t', 0, VK_TAB, 0x0F},
    {'\r', 0, VK_RETURN, 0x1C},
    {'\x1b', 0, VK_ESCAPE, 0x01},
    {' ', 0, VK_SPACE, 0x39},
}};

}  // namespace

std::optional<Key> KeyFor(char32_t character) {
    // Must come before the narrowing to char, which would otherwise cut a larger code down to some
    // unrelated ASCII character.
    if (character > 0x7F)
        return std::nullopt;
    const char c = static_cast<char>(character);
    // The shifted column isn't compared here: its 0 would make character 0 match Backspace with
    // Shift.
    for (const Row& row : kSpecial) {
        if (row.plain == c)
            return Key{row.virtualKey, row.scanCode, false};
    }
    for (const Row& row : kRows) {
        if (row.plain == c)
            return Key{row.virtualKey, row.scanCode, false};
        // For example 'A' matches the row of 'a' and gives virtual key 0x41, scan code 0x1E, with
        // Shift.
        if (row.shifted == c)
            return Key{row.virtualKey, row.scanCode, true};
    }
    return std::nullopt;
}

std::uint8_t ScanCode(std::uint8_t virtualKey) {
    // Shift types no character and so has no row in either table.
    if (virtualKey == VK_SHIFT)
        return 0x2A;
    for (const Row& row : kSpecial) {
        if (row.virtualKey == virtualKey)
            return row.scanCode;
    }
    for (const Row& row : kRows) {
        if (row.virtualKey == virtualKey)
            return row.scanCode;
    }
    return 0;
}

char32_t CharacterOf(std::uint32_t virtualKey) {
    for (const Row& row : kSpecial) {
        if (row.virtualKey == virtualKey)
            return static_cast<unsigned char>(row.plain);
    }
    for (const Row& row : kRows) {
        if (row.virtualKey == virtualKey) {
            const char c = row.plain;
            // Letter rows hold small letters: for 'm', 'm' - 'a' is 12, and 'A' + 12 gives 'M'.
            // Other keys keep their unshifted character, such as ';' for 0xBA.
            return static_cast<char32_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
    }
    return 0;
}

}  // namespace welmar::UsKeyboard
