#pragma once

#include <functional>
#include <string>

namespace welmar {

// How the drivers tell the designer what the CAD program's command line cannot show: a warning
// message box through the prompt service, so tests script it like every other prompt.
std::function<void(const std::string& title, const std::string& text)> TellThroughPrompts();

}  // namespace welmar
