#pragma once

#include <array>
#include <string>

#include "ReportDocument.h"
#include "SNDCalculator.h"

namespace fennick {

// The noise and distortion calculator's printed report: a header, every slot that takes part
// (two side by side) with its spec-sheet and operating values, and the system totals. Levels
// follow the display unit; ratios and totals print as the window shows them.
class DistortionReport {
  public:
    // `printed` is the date and time text after "Printed: ".
    static ReportDocument Compose(const SNDCalculator& calculator, const std::string& printed);
};

}  // namespace fennick
