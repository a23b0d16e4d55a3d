#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace zemtra {
class ZemtraSettings;
}

// Window searches, waiting for a program's window, and typing into the CAD program: the helpers
// both drivers share. They keep no state.
namespace welmar::DriverWindows {

// The first window under `parent` (0: the desktop) whose title, or class name when `byClass` is
// non-zero, begins with `text` regardless of case; 0 when none. With `recursive`, each window's
// descendants are searched before its next sibling. A failure is logged and finds nothing.
WindowHandle FindWindowSpecial(Platform& platform, WindowHandle parent, std::string_view text,
                               std::int32_t byClass, bool recursive);

// Polls the top-level windows every 100 ms until one matches or "Startup Timeout" seconds
// (settings section 3, default 20) have passed; 0 after the time-out.
WindowHandle WaitForWindow(Platform& platform, const zemtra::ZemtraSettings& settings,
                           std::string_view text, std::int32_t byClass);

// The window's title, at most 254 characters.
std::string GetWindowTitle(Platform& platform, WindowHandle window);

// Sends a command line through WM_COPYDATA: ";" becomes Enter and "^" Escape; the record holds
// the text in the ANSI code page and two zero bytes. An empty text sends nothing.
void SendCopyData(Platform& platform, std::string_view text, WindowHandle target);

// Brings `target` to the front and types the text into it, ";" as Enter and "^" as Escape.
// The keys go to `target` itself, so a user who clicks elsewhere meanwhile diverts nothing.
// Raises when the window is gone.
void SendKeys(Platform& platform, WindowHandle target, std::string_view text);

// Types the first character of `character` into `target`, with Shift around it when the
// keyboard layout needs it. A character the layout has no plain key for is sent as itself.
void SendKey(Platform& platform, WindowHandle target, std::string_view character);

}  // namespace welmar::DriverWindows
