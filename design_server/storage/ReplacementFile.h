#pragma once

#include <filesystem>

namespace brannoc {

// The new version of a file, built under a unique temporary name in the target's own folder so
// that it can take the target's place in one atomic rename. Until Replace succeeds the target is
// untouched; a replacement that never completes removes its temporary file when it ends.
//
// What is replaced, and what the new file keeps, is the rule every writer of the programs
// shares (zemtra::ReplaceTarget): through a symbolic link the file it leads to is replaced and
// the link stays, the mode, the group and (where the system lets us) the owner are kept, and a
// loop of links or anything else that is no plain file is refused. A file with other names (hard
// links) gets the new contents in place, so that every name reads them.
//
// A process killed while it builds one leaves its temporary file behind. Each replacement holds
// a lock on its own temporary file while it lives, and removes the unlocked temporary files
// that earlier replacements of the same target left; files of other targets stay.
class ReplacementFile {
  public:
    explicit ReplacementFile(const std::filesystem::path& target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The temporary file: created empty, private to this process's user.
    const std::filesystem::path& Path() const { return temporary_; }

    // Flushes the finished temporary file to disk and renames it onto the target. A target
    // without write permission is refused as a read-only file, even where the folder would allow
    // the rename. Fails with error 75 and leaves the target as it was, but for a rewrite in place
    // cut short, which the error says, naming the copy of the new contents kept beside it.
    void Replace();

  private:
    void removeStaleTemporaries() const;

    std::filesystem::path requested_;  // as the caller named it, a link perhaps
    std::filesystem::path target_;     // the file that is replaced
    std::filesystem::path temporary_;
    bool replaced_ = false;
    int lockFd_ = -1;  // open on the temporary file, holding its lock
};

}  // namespace brannoc
