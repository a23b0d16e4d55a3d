#pragma once

#include <string>

#include <brannoc/Brannoc.h>

namespace orvdesk {

// What the designer hears once after an open, insert or import that brought items naming devices
// the design's equipment lacks; empty when it brought none. `file` is the file just read.
std::string MissingDevicesWords(const brannoc::Project& project, const std::string& file);

}  // namespace orvdesk
