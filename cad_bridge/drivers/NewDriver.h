#pragma once

#include <cstdint>
#include <memory>

#include "DriverServices.h"
#include "ICADProgram.h"

namespace welmar {

// The driver of a stored CAD interface value: 1 AutoCAD and 3 IntelliCAD 98 (the automation
// driver), 2 AutoCAD LT; null for every value without a driver. The new driver has found its
// program, so its name, path and version can be read.
std::unique_ptr<ICADProgram> NewDriver(std::int32_t cadInterface, const DriverServices& services);

}  // namespace welmar
