/*
 * Follows the window under the pointer and turns it into text for the picker. Each tick asks the
 * platform seam for the window at a screen point and rebuilds the stored description only when
 * that window differs from the last one shown. Describe keeps no state and reads everything
 * through the seam.
 */
#include "WindowSpy.h"

#include <cstdio>

namespace welmar {
namespace {

// Sixteen digits and the terminating null are the most a 64-bit value needs, so the buffer cannot
// truncate.
std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
    return text;
}

// Titles and class names are read into 100-byte buffers.
std::string capped(std::string text) {
    // The hundredth byte of such a buffer holds the terminating null, which leaves 99 for text.
    if (text.size() > 99)
        text.resize(99);
    return text;
}

}  // namespace

bool WindowSpy::Tick(std::int32_t x, std::int32_t y) {
    selected_ = platform_.WindowFromPoint(x, y);
    // Both handles start at 0, so a first tick that yields handle 0 returns false and leaves the
    // description empty.
    if (selected_ == lastShown_)
        return false;
    lastShown_ = selected_;
    description_ = Describe(platform_, selected_);
    return true;
}

std::string WindowSpy::Describe(Platform& platform, WindowHandle window) {
    const std::string crlf = "\r\n";
    std::string text = "Window Handle:  " + hex(static_cast<std::uint64_t>(window)) + crlf;
    text += "Window Text:  " + capped(platform.WindowText(window)) + crlf;
    text += "Window Class Name:  " + capped(platform.ClassName(window)) + crlf;
    text += "Window Style:  " + hex(platform.WindowStyle(window)) + crlf;
    const WindowHandle parent = platform.Parent(window);
    if (parent != 0) {
        // The identifier is a 16-bit value widened with its sign, as the old API hands it out.
        const auto id =
            static_cast<std::int32_t>(static_cast<std::int16_t>(platform.ChildId(window)));
        // An identifier of 0xFFFF becomes -1 and prints as FFFFFFFF, while 0x0064 prints as 64.
        text += "Window ID Number:  " + hex(static_cast<std::uint32_t>(id)) + crlf;
        text += "Parent Window Handle:  " + hex(static_cast<std::uint64_t>(parent)) + crlf;
        text += "Parent Window Text:  " + capped(platform.WindowText(parent)) + crlf;
        text += "Parent Window Class Name:  " + capped(platform.ClassName(parent)) + crlf;
    } else {
        text += "Window ID Number:  N/A" + crlf;
        text += "Parent Window Handle:  N/A" + crlf;
        text += "Parent Window Text:  N/A" + crlf;
        text += "Parent Window Class Name:  N/A" + crlf;
    }
    return text;
}

}  // namespace welmar
