/*
 * Finds windows by the start of their title or class name and passes text to them, as key events
 * or as one copy-data record. Searches and typing both read text through nextCharacter, so lengths
 * and cuts are in characters, not bytes. SendKeys and SendKey turn characters into key events and
 * hand them to sendEvents, which raises when the platform reports failure. SendCopyData takes a
 * separate route and applies the same meaning of ";" and "^" itself.
 */
#include "DriverWindows.h"

#include <vector>

#include <automation/Error.h>
#include <automation/TextCompare.h>
#include <zemtra/AnsiText.h>
#include <zemtra/ZemtraSettings.h>

#include "platform/BridgeErrors.h"
#include "platform/UsKeyboard.h"

namespace welmar::DriverWindows {
namespace {

constexpr std::int32_t kSettingsSection = 3;
constexpr std::size_t kMaxTitle = 254;
constexpr std::uint32_t kInvalidWindow = 0x80070578;

// Reads one UTF-8 character at `at` and moves past it; a malformed byte reads as itself.
char32_t nextCharacter(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The high bits of the first byte give the sequence length; 0 marks a byte that cannot start a
    // character, such as a stray continuation byte.
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    // Also catches a sequence cut off by the end of the text. Moving on by one byte guarantees
    // that callers looping over the text reach its end.
    if (length == 0 || at + length > text.size()) {
        ++at;
        return lead;
    }
    // The mask strips the length bits from the first byte. For "é" (C3 A9) C3 & 1F gives 3, and
    // the loop makes (3 << 6) | 29 = E9, all in hexadecimal.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        // Only the first byte is used up here, so the byte that broke the sequence is read afresh
        // as a possible start.
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return lead;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return c;
}

// The first `count` characters of a UTF-8 text (all of it when shorter).
std::string_view leadingCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n)
        nextCharacter(text, at);
    // `at` stands on a character boundary, so the cut never splits a sequence that nextCharacter
    // read as one character.
    return text.substr(0, at);
}

// Counts with nextCharacter so that the result agrees with leadingCharacters on malformed text
// too, where each bad byte is one character.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count)
        nextCharacter(text, at);
    return count;
}

[[noreturn]] void windowGone(WindowHandle window, const char* source) {
    throw automation::Error(kInvalidWindow, source,
                            "The window " + std::to_string(window) +
                                " to type into no longer exists; the rest of the text was not "
                                "typed.");
}

// The key events that type one character, in order.
void characterEvents(char32_t c, std::vector<KeyEvent>& events) {
    using KeyEventKind = KeyEvent::Kind;
    std::uint8_t virtualKey = 0;
    bool shift = false;
    // Tested before the keyboard lookup, so these two characters act as Enter and Escape and
    // cannot be typed as themselves.
    if (c == U';' || c == U'^') {
        virtualKey = c == U';' ? UsKeyboard::VK_RETURN : UsKeyboard::VK_ESCAPE;
    } else if (const auto key = UsKeyboard::KeyFor(c)) {
        virtualKey = key->virtualKey;
        shift = key->shift;
    } else {
        // No key produces this character, so the event carries the character itself, with zero key
        // and scan codes.
        events.push_back({KeyEventKind::Character, 0, 0, c});
        return;
    }
    const std::uint8_t scan = UsKeyboard::ScanCode(virtualKey);
    const std::uint8_t shiftScan = UsKeyboard::ScanCode(UsKeyboard::VK_SHIFT);
    // Shift encloses the key: Shift down, key down, key up, Shift up. Without the final release,
    // Shift would stay down for the characters after it.
    if (shift)
        events.push_back({KeyEventKind::Down, UsKeyboard::VK_SHIFT, shiftScan, 0});
    events.push_back({KeyEventKind::Down, virtualKey, scan, 0});
    events.push_back({KeyEventKind::Up, virtualKey, scan, 0});
    if (shift)
        events.push_back({KeyEventKind::Up, UsKeyboard::VK_SHIFT, shiftScan, 0});
}

// An empty list is not sent; a refused one is reported as a vanished window.
void sendEvents(Platform& platform, WindowHandle target, const std::vector<KeyEvent>& events) {
    if (!events.empty() && !platform.SendKeyEvents(target, events))
        windowGone(target, "modCADCommon.SendKey");
}

WindowHandle search(Platform& platform, WindowHandle parent, std::string_view text,
                    std::size_t textLength, bool byClass, bool recursive) {
    for (WindowHandle window = platform.FirstChild(parent); window != 0;
         window = platform.NextSibling(window)) {
        const std::string read = byClass ? platform.ClassName(window) : platform.WindowText(window);
        // Names are cut to 254 characters before comparing, so a longer search text matches
        // nothing.
        const std::string_view name = leadingCharacters(read, kMaxTitle);
        // The length test comes first because a shorter name has no complete beginning to compare.
        if (characterCount(name) >= textLength &&
            automation::EqualsNoCase(leadingCharacters(name, textLength), text))
            return window;
        if (recursive) {
            if (const WindowHandle found =
                    search(platform, window, text, textLength, byClass, true))
                return found;
        }
    }
    return 0;
}

}  // namespace

WindowHandle FindWindowSpecial(Platform& platform, WindowHandle parent, std::string_view text,
                               std::int32_t byClass, bool recursive) {
    try {
        if (parent == 0)
            parent = platform.DesktopWindow();
        // The text is counted once here and the length is passed down through the recursion.
        return search(platform, parent, text, characterCount(text), byClass != 0, recursive);
    } catch (...) {
        CadBridge::LogError("modCADCommon.FindWindowSpecial");
        return 0;
    }
}

WindowHandle WaitForWindow(Platform& platform, const zemtra::ZemtraSettings& settings,
                           std::string_view text, std::int32_t byClass) {
    const std::int32_t timeout = settings.ReadNumber(kSettingsSection, "Startup Timeout", 20);
    // Whole-second boundaries passed, as a difference of clock times in seconds counts them.
    const auto seconds = [](std::int64_t ms) { return ms >= 0 ? ms / 1000 : (ms - 999) / 1000; };
    // Both times are rounded down to whole seconds and the loop runs while the difference is at
    // most the time-out, so a time-out of 20 lasts between 20 and 21 seconds.
    const std::int64_t start = seconds(platform.NowMilliseconds());
    WindowHandle found = 0;
    // Once the session ends a pause returns at once; waiting on would spin until the timeout and
    // hold the bridge's end at a log-out.
    while (found == 0 && !platform.SessionEnding() &&
           seconds(platform.NowMilliseconds()) - start <= timeout) {
        // The pause comes before the search, so a window that is already open is also found only
        // after one pause.
        platform.Pause(100);
        found = FindWindowSpecial(platform, 0, text, byClass, false);
    }
    return found;
}

std::string GetWindowTitle(Platform& platform, WindowHandle window) {
    return std::string(leadingCharacters(platform.WindowText(window), kMaxTitle));
}

void SendCopyData(Platform& platform, std::string_view text, WindowHandle target) {
    if (text.empty())
        return;
    // The replacement is done before the conversion to ANSI: in UTF-8 these two bytes stand only
    // for themselves, while in some double-byte code pages the byte of "^" can be the second half
    // of another character.
    std::string translated(text);
    for (char& c : translated) {
        if (c == ';')
            c = '\r';
        else if (c == '^')
            c = '\x1b';
    }
    const std::string ansi = zemtra::Utf8ToAnsi(translated);
    std::vector<std::uint8_t> record(ansi.begin(), ansi.end());
    // "LINE;" therefore becomes a record of 7 bytes: four letters, the Enter and two zeros.
    record.push_back(0);
    record.push_back(0);
    platform.SendCopyData(target, 1, record);
}

void SendKeys(Platform& platform, WindowHandle target, std::string_view text) {
    // Checked before activating, so a vanished window raises even when the text is empty.
    if (!platform.IsWindow(target))
        windowGone(target, "modCADCommon.SendKeys");
    platform.ActivateWindow(target);
    // The whole text as one burst: the CAD program takes typed keys as fast as they come.
    std::vector<KeyEvent> events;
    // nextCharacter advances `at`, which is why the loop has no step of its own.
    for (std::size_t at = 0; at < text.size();)
        characterEvents(nextCharacter(text, at), events);
    sendEvents(platform, target, events);
}

// Does not bring the window to the front as SendKeys does; a missing window shows only when
// sending fails.
void SendKey(Platform& platform, WindowHandle target, std::string_view character) {
    if (character.empty())
        return;
    std::size_t at = 0;
    std::vector<KeyEvent> events;
    characterEvents(nextCharacter(character, at), events);
    sendEvents(platform, target, events);
}

}  // namespace welmar::DriverWindows
