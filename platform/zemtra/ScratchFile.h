#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "WholeFile.h"

namespace zemtra {

// A file of the program's own in a private folder of the system's temporary place, for a library
// that writes only to a path it opens itself (dxflib, libxlsxwriter, Qt's PDF printer). What the
// library wrote then replaces the real file through WholeFile::Replace, so that file keeps its
// mode, links and neighbours as any other file the programs write over. The folder and the file
// are removed with this object, whichever way the write ended.
class ScratchFile {
  public:
    // `name` is the file's name inside the private folder: some libraries go by its suffix.
    explicit ScratchFile(const std::string& name);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Where the library writes; empty when no private folder could be made.
    const std::filesystem::path& Path() const { return path_; }

    // Puts what was written at Path() in place of `target`. Nothing when done, else what went
    // wrong, in the words WholeFile::Replace uses.
    std::optional<WholeFile::ReplaceFailure> ReplaceInto(const std::filesystem::path& target) const;

  private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
    int error_ = 0;
};

}  // namespace zemtra
