#pragma once

#include <functional>
#include <string>

#include <zemtra/ZemtraSettings.h>

#include "platform/Platform.h"

namespace welmar {

// What a driver is made with: the desktop it drives, the settings store (start-up time-out, the
// data folder), and a way to tell the designer about a failure that the CAD program's command
// line cannot show (a message box titled "Orvane CAD" in the program; null: only logged).
struct DriverServices {
    Platform* platform = nullptr;
    zemtra::ZemtraSettings settings;
    std::function<void(const std::string& title, const std::string& text)> tell;
};

}  // namespace welmar
