#pragma once

#include <filesystem>

namespace brannoc {

// Whether the file's bytes are a design database, whatever its name says. A design saved under
// an older text project's name (".des") by an earlier release is a database all the same, and
// opens as one.
bool IsDesignDatabase(const std::filesystem::path& file);

}  // namespace brannoc
