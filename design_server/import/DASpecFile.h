#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <automation/Error.h>

#include "DAFields.h"

namespace brannoc {

// What the six readers of a spec set share: the file they read, the set's name, and the load
// steps. A load that fails keeps the reader exactly as it was, so a half-read file is never taken
// for a read one.
class DASpecFile {
  public:
    // The path given to the last load that succeeded; empty before.
    const std::string& Filename() const { return filename_; }
    std::string Name() const { return DASetName(filename_); }

  protected:
    enum class Trap { PassUp, None };

    DASpecFile() = default;
    ~DASpecFile() = default;
    DASpecFile(const DASpecFile&) = default;
    DASpecFile& operator=(const DASpecFile&) = default;

    // Checks the file's kind (those errors always reach the caller as raised), reads it whole and
    // hands the bytes to `decode`. With Trap::PassUp a failure of the read or the decoding is
    // logged and passed up under `source`; with Trap::None it reaches the caller untouched.
    void loadSpec(const std::string& path, const char* kind, const char* kindName, Trap trap,
                  const char* source, const std::function<void(DABytes)>& decode);

  private:
    std::string filename_;
};

// A 1-based (or `first`-based) item of a reader's table; an index outside it raises error 9
// instead of reading outside the table.
template <class Table>
const auto& daItem(const Table& table, std::int32_t index, std::int32_t first = 1) {
    if (index < first ||
        static_cast<std::int64_t>(index) - first >= static_cast<std::int64_t>(std::size(table))) {
        automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange,
                                          "Brannoc");
    }
    return table[static_cast<std::size_t>(index - first)];
}

}  // namespace brannoc
