/*
 * Turns key text back into numbers by stripping modifier prefixes, then searching for the code
 * whose description equals what is left.
 */
#include "HotKeyText.h"

#include <string_view>

#include "shell/HotKey.h"

namespace orvdesk::dialogs {

HotKeyCode HotKeyFromText(const std::string& text) {
    HotKeyCode code;
    std::string_view rest = text;
    static constexpr std::pair<std::string_view, std::int32_t> kModifiers[] = {
        {"Ctrl+", HotKeyCtrl}, {"Alt+", HotKeyAlt}, {"Shift+", HotKeyShift}};
    // Passes repeat until nothing is stripped, so "Shift+Ctrl+C" works too, in two passes.
    for (bool found = true; found;) {
        found = false;
        for (const auto& [prefix, bit] : kModifiers) {
            // The strict comparison leaves at least one character for the key.
            if (rest.size() > prefix.size() && rest.substr(0, prefix.size()) == prefix) {
                code.modifier |= bit;
                rest.remove_prefix(prefix.size());
                found = true;
            }
        }
    }
    if (rest.empty())
        return {};
    // The key names live with HotKeyDescription; walking the codes keeps one table of them.
    for (std::int32_t key = 1; key < 256; ++key) {
        if (HotKeyDescription(key, 0) == rest) {
            code.key = key;
            return code;
        }
    }
    // An unknown key drops the modifiers as well.
    return {};
}

}  // namespace orvdesk::dialogs
