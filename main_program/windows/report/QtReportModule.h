#pragma once

#include <memory>

#include "shell/OutsideTools.h"

namespace orvdesk {

// The report module: the design's eight short reports, each shown in a window of its own kind
// that previews and prints it.
std::unique_ptr<ReportModule> NewQtReportModule();

}  // namespace orvdesk
