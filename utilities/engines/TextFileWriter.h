#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace fennick {

// Writes a text file of the old programs' kind (Windows-1252, CR LF) whole or not at all: the
// lines are kept until Commit, which replaces the target in one go, keeping its mode, its links
// and every file beside it. A failure raises error 75, saying why in the user's words, and
// leaves the target as it was.
class TextFileWriter {
  public:
    TextFileWriter(std::filesystem::path target, std::string source);
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // One line in UTF-8; the line end is added.
    void Line(std::string_view text);
    // Replaces the target with what was written.
    void Commit();

    // Why a file in `folder` could not be written, from the system's error number ("the disk is
    // full", "the folder /srv/maps does not exist", "a file stands where the folder /srv/maps
    // should be"), in English whatever the user's locale.
    static std::string Reason(int error, const std::filesystem::path& folder);

  private:
    [[noreturn]] void fail(const std::string& what, const std::string& reason) const;

    std::filesystem::path target_;
    std::string source_;
    std::string bytes_;
};

}  // namespace fennick
