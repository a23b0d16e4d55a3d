#pragma once

#include <cstdint>
#include <string>

namespace orvdesk::dialogs {

struct HotKeyCode {
    std::int32_t key = 0;
    std::int32_t modifier = 0;
};

// The stored key code and modifier bits of a key written as portable text ("Ctrl+Alt+C"); the
// reverse of HotKeyDescription. A key this program cannot bind gives key 0.
HotKeyCode HotKeyFromText(const std::string& text);

}  // namespace orvdesk::dialogs
