#pragma once

#include <engines/ReportDocument.h>

class QPrinter;

namespace fennick {

// Prints a composed report: each line in a fixed-pitch font at the document's size, each span at
// its character column, a new page where the document starts one or where lines run out.
class ReportPrinter {
  public:
    // Raises error 482 when the printer cannot be opened or a page cannot be started; a job
    // that was started is cancelled first.
    static void Print(const ReportDocument& document, QPrinter& printer);
};

}  // namespace fennick
