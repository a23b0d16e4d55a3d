#pragma once

#include <memory>

#include "platform/Platform.h"

namespace welmar {

// The desktop the program drives: the stand-in CAD hosts on the session bus. Null in a build
// without the bus desktop. It keeps note of the CAD programs it starts.
std::unique_ptr<Platform> MakeDesktopPlatform();

// Ends the CAD programs that `platform` (made by MakeDesktopPlatform) started and that still
// run, as a log-out ends a program. A CAD program that ran before the bridge came is the
// designer's and stays, as it stays when the bridge ends by its window's close.
void EndStartedCadPrograms(Platform& platform);

}  // namespace welmar
