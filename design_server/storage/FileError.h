#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include <automation/Error.h>

namespace brannoc {

// A file that could not be written or read, with the system's error number kept beside the
// words: whoever tells the designer needs to know a full disk (make room) from a file in the
// way (choose another name), and whether the file itself was changed after all.
class FileError : public automation::Error {
  public:
    FileError(std::uint32_t number, std::string source, std::string description, int systemError,
              bool fileChanged = false)
        : automation::Error(number, std::move(source), description),
          words_(std::move(description)),
          systemError_(systemError),
          fileChanged_(fileChanged) {}

    // The platform's path/file access error (75): its own message, then `words`.
    static FileError Access(std::string source, const std::string& words, int systemError,
                            bool fileChanged = false) {
        using namespace automation::platform_error;
        FileError error(PathFileAccess, std::move(source),
                        std::string(Message(PathFileAccess)) + ": " + words, systemError,
                        fileChanged);
        error.words_ = words;
        return error;
    }

    // What went wrong, without the number's own message: "the file /d/plan.dsgn is a folder,
    // not a file".
    const std::string& Words() const { return words_; }

    // The system's error number; 0 when the system reported none.
    int SystemError() const { return systemError_; }
    bool DiskFull() const {
        return systemError_ == ENOSPC || systemError_ == EDQUOT || systemError_ == EFBIG;
    }
    // The file was left other than it was before the attempt; the description says how.
    bool FileChanged() const { return fileChanged_; }

  private:
    std::string words_;
    int systemError_;
    bool fileChanged_;
};

}  // namespace brannoc
