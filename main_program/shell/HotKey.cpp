#include "HotKey.h"

#include <array>
#include <string_view>

namespace orvdesk {

namespace {

struct NamedKey {
    std::int32_t code;
    std::string_view name;
};

// Virtual-key codes without a letter, digit or function-key number of their own. The names are
// the portable names toolkits parse; the punctuation keys are those of a US keyboard, where the
// codes were defined.
constexpr std::array<NamedKey, 39> kNamedKeys{{
    {0x03, "Cancel"}, {0x08, "Backspace"}, {0x09, "Tab"},        {0x0C, "Clear"}, {0x0D, "Return"},
    {0x13, "Pause"},  {0x14, "CapsLock"},  {0x1B, "Esc"},        {0x20, "Space"}, {0x21, "PgUp"},
    {0x22, "PgDown"}, {0x23, "End"},       {0x24, "Home"},       {0x25, "Left"},  {0x26, "Up"},
    {0x27, "Right"},  {0x28, "Down"},      {0x2C, "Print"},      {0x2D, "Ins"},   {0x2E, "Del"},
    {0x5D, "Menu"},   {0x6A, "Num+*"},     {0x6B, "Num++"},      {0x6D, "Num+-"}, {0x6E, "Num+."},
    {0x6F, "Num+/"},  {0x90, "NumLock"},   {0x91, "ScrollLock"}, {0xBA, ";"},     {0xBB, "="},
    {0xBC, ","},      {0xBD, "-"},         {0xBE, "."},          {0xBF, "/"},     {0xC0, "`"},
    {0xDB, "["},      {0xDC, "\\"},        {0xDD, "]"},          {0xDE, "'"},
}};

std::string keyName(std::int32_t key) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key));
    if (key >= 0x60 && key <= 0x69)  // the keypad's digits
        return "Num+" + std::string(1, static_cast<char>('0' + key - 0x60));
    if (key >= 0x70 && key <= 0x87)  // F1 to F24
        return "F" + std::to_string(key - 0x70 + 1);
    for (const auto& named : kNamedKeys)
        if (named.code == key)
            return std::string(named.name);
    return {};
}

}  // namespace

std::string HotKeyDescription(std::int32_t key, std::int32_t modifier) {
    std::string name = keyName(key);
    if (name.empty())
        return {};
    std::string text;
    if (modifier & HotKeyCtrl)
        text += "Ctrl+";
    if (modifier & HotKeyAlt)
        text += "Alt+";
    if (modifier & HotKeyShift)
        text += "Shift+";
    return text + name;
}

}  // namespace orvdesk
