#include "DesignFileKind.h"

#include <cstring>
#include <fstream>

namespace brannoc {

bool IsDesignDatabase(const std::filesystem::path& file) {
    // Every database file of the engine starts with this header, its terminating zero included.
    static constexpr char kHeader[] = "SQLite format 3";
    char start[sizeof kHeader] = {};
    std::ifstream in(file, std::ios::binary);
    return in.read(start, sizeof start) && std::memcmp(start, kHeader, sizeof kHeader) == 0;
}

}  // namespace brannoc
