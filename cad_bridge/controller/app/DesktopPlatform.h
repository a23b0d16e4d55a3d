#pragma once

#include <memory>

#include "platform/Platform.h"

namespace welmar {

// The desktop the program drives: the stand-in CAD hosts on the session bus. Null in a build
// without the bus desktop.
std::unique_ptr<Platform> MakeDesktopPlatform();

}  // namespace welmar
