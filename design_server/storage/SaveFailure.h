#pragma once

#include <string>

#include "FileError.h"

namespace brannoc {

// Every step of writing a design file, from the temporary file to the rewrite in place, reports
// its failure under the save's own name.
inline constexpr const char* kSaveNewDBSource = "Brannoc.DesignDB.SaveNewDB";

// A file of the save that could not be written or replaced: `words` say which and why,
// `fileChanged` whether the file was left other than it was.
[[noreturn]] inline void RaiseSaveFailure(const std::string& words, int systemError,
                                          bool fileChanged = false) {
    throw FileError::Access(kSaveNewDBSource, words, systemError, fileChanged);
}

}  // namespace brannoc
