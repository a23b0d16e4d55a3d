#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include <zemtra/ReplaceTarget.h>

namespace brannoc {

// The new version of a file, built under a unique temporary name in the target's own folder so
// that it can take the target's place in one atomic rename. Until Replace succeeds the target is
// untouched; a replacement that never completes removes its temporary file when it ends.
//
// What is replaced, and what the new file keeps, is the rule every writer of the programs
// shares (zemtra::ReplaceTarget): through a symbolic link the file it leads to is replaced and
// the link stays, the mode, the group and (where the system lets us) the owner are kept, and a
// loop of links or anything else that is no plain file is refused. A database file with other
// names (hard links) gets the new database in place through SQLite's own transaction, so that
// every name reads it and none ever reads half of it (RewriteDatabaseInPlace); any other file
// with other names is rewritten in place as the shared file writer does it.
//
// A process killed while it builds one leaves its temporary file behind, under a name no other
// program makes. Each replacement holds a lock on its own temporary file while it lives, and
// removes the temporary files that killed replacements of the same target left, and only those
// that are recognisably such (see removeStaleTemporaries), but for a whole design that its save
// finished and never put in the target's place (KeepUnfinished); anything else beside the target
// stays.
class ReplacementFile {
  public:
    // What the replacement builds: any file, or a design, whose whole new copy that a killed save
    // of it left is the only one there is, and is kept from the clean-up (KeepUnfinished).
    enum class Builds { AnyFile, Design };

    explicit ReplacementFile(const std::filesystem::path& target, Builds builds = Builds::AnyFile);
    // A new file with the mode, owner and group of `like` rather than of the file it replaces:
    // a design's backup copy is open to whoever may open the design, and to no one else.
    ReplacementFile(const std::filesystem::path& target, zemtra::ReplaceTarget like);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The application id a database built in the temporary file carries in its header from its
    // first page until its last record is in, when its builder clears it: a temporary that SQLite
    // reads whole but that still carries it was cut short (a schema without its records, or some
    // of them), and holds no whole design.
    static constexpr std::uint32_t kBeingBuilt = 0x4f52424c;

    // The temporary file: created empty, private to this process's user.
    const std::filesystem::path& Path() const { return temporary_; }

    // Fills the temporary file with the bytes of `source`. Raises FileError with the system's
    // reason when it cannot be read or the copy cannot be written.
    void CopyFrom(const std::filesystem::path& source);

    // Flushes the finished temporary file to disk and renames it onto the target. A target
    // without write permission is refused as a read-only file, even where the folder would allow
    // the rename. Fails with FileError (error 75) and leaves the target as it was, but for a
    // rewrite in place cut short, which the error says, naming the copy of the new contents
    // kept beside it.
    void Replace();

    // Removes the temporary files and journals that killed replacements of `target` left, as a
    // new replacement of a design does, and those of saves through its other names in its
    // folder: for a program that opens the file before it saves it again.
    static void RemoveLeftovers(const std::filesystem::path& target);

    // What tells that a save of the target was cut short.
    enum class Journal {
        DealtWith,  // its journal, now played back, removed or put aside
        None,       // nothing: a save by rename killed before its rename, or one in place killed
                    // before SQLite made its journal (or after its commit, the target then
                    // holding what it was writing)
    };

    // For a save into `target` that was killed: the temporary file it left, which holds the whole
    // new design, the only copy of it there is, is kept under a name the designer sees,
    // "<target>.unsaved" (or "…unsaved-2" and on, never over a file that is there), out of reach
    // of any clean-up of a later save. Only the recognisable temporaries of killed saves that
    // SQLite finds whole and that their save finished (kBeingBuilt) are kept, and with no journal
    // to tell of the save, only those the target does not already hold; one that cannot be
    // renamed stays where it lies. The names they now have.
    static std::vector<std::filesystem::path> KeepUnfinished(const std::filesystem::path& target,
                                                             Journal journal);

  private:

    std::filesystem::path requested_;  // as the caller named it, a link perhaps
    std::filesystem::path target_;     // the file that is replaced
    std::filesystem::path temporary_;
    std::optional<zemtra::ReplaceTarget> like_;
    bool replaced_ = false;
    int lockFd_ = -1;  // open on the temporary file, holding its lock
};

}  // namespace brannoc
