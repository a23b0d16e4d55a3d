#pragma once

#include <string>

#include <engines/ReportDocument.h>

class QDateTime;
class QPrinter;

namespace fennick {

// Prints a composed report: each line in a fixed-pitch font at the document's size, each span at
// its character column, a new page where the document starts one or where lines run out.
class ReportPrinter {
  public:
    // Raises error 482 when the printer cannot be opened or a page cannot be started; a job
    // that was started is cancelled first.
    static void Print(const ReportDocument& document, QPrinter& printer);

    // The date and time a printout is headed with: the system's short date, a blank and its
    // time, the same on every list and report the program prints.
    static std::string PrintedAt(const QDateTime& when);
};

}  // namespace fennick
