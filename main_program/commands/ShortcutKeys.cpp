#include "ShortcutKeys.h"

#include <array>
#include <string_view>

namespace orvdesk {
namespace {

// Runs of consecutive codes whose keys follow one another: the key of code `first + k` is the
// run's first key advanced by k (the letter or digit after it, or the function key after it).
struct CodeRun {
    std::int16_t first;
    std::int16_t last;
    std::uint8_t modifiers;
    std::string_view firstKey;
};

constexpr std::uint8_t kNone = 0;
constexpr std::uint8_t kCtrl = KeyDescription::kCtrl;
constexpr std::uint8_t kAlt = KeyDescription::kAlt;
constexpr std::uint8_t kShift = KeyDescription::kShift;

constexpr std::array kRuns = {
    CodeRun{1, 26, kCtrl, "A"},            // Ctrl+A .. Ctrl+Z
    CodeRun{27, 38, kNone, "F1"},          // F1 .. F12
    CodeRun{42, 42, kCtrl | kShift, "H"},  // hide all branch windows
    CodeRun{49, 57, kAlt, "1"},            // macros of set 1
    CodeRun{58, 58, kAlt, "F8"},           // choose a macro
    CodeRun{59, 59, kAlt, "F11"},          // macro editor
    CodeRun{60, 68, kAlt | kShift, "1"},   // macros of set 2
    CodeRun{71, 71, kNone, "Insert"},     CodeRun{72, 72, kShift, "Insert"},
    CodeRun{73, 73, kNone, "Delete"},     CodeRun{74, 74, kCtrl, "Delete"},
};

std::string advance(std::string_view key, int steps) {
    if (steps == 0)
        return std::string(key);
    if (key.size() > 1 && key.front() == 'F')  // a function key: F1 + 4 is F5
        return "F" + std::to_string(std::stoi(std::string(key.substr(1))) + steps);
    return std::string(1, static_cast<char>(key.front() + steps));
}

}  // namespace

std::string KeyDescription::Text() const {
    std::string text;
    if (modifiers & kCtrl)
        text += "Ctrl+";
    if (modifiers & kAlt)
        text += "Alt+";
    if (modifiers & kShift)
        text += "Shift+";
    return text + key;
}

namespace ShortcutKeys {

std::optional<KeyDescription> ForCode(std::int16_t code) {
    for (const CodeRun& run : kRuns) {
        if (code >= run.first && code <= run.last)
            return KeyDescription{run.modifiers, advance(run.firstKey, code - run.first)};
    }
    return std::nullopt;
}

}  // namespace ShortcutKeys
}  // namespace orvdesk
