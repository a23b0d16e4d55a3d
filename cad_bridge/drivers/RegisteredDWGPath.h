#pragma once

#include <string>

#include "platform/Platform.h"

namespace welmar::CadBridge {

// The program registered for opening drawing (".dwg") files: the first quoted piece of its
// open command, or the whole command line when it holds no quote; empty when none is
// registered. Failing reads are logged.
std::string RegisteredDWGPath(Platform& platform);

}  // namespace welmar::CadBridge
