#pragma once

#include <cstddef>
#include <vector>

#include <quorva/QuorvaManager.h>

namespace brannoc::testing {

// The entries that reach the shared log from the moment this object is made: every test binary
// of the library logs to its own temporary file (set up in main).
class LogTail {
  public:
    LogTail();
    std::vector<quorva::LogEntry> NewEntries() const;

  private:
    std::size_t start_;
};

}  // namespace brannoc::testing
