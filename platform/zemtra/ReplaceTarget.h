#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace zemtra {

// Why a file could not be replaced: the system's error number, and words that follow "the file
// <name>" ("is read-only", "cannot be written (No space left on device)").
struct ReplaceFailure {
    ReplaceFailure() = default;
    ReplaceFailure(int error, std::string what) : error(error), what(std::move(what)) {}

    int error = 0;
    std::string what;
    // The file was changed although the write did not finish (a rewrite in place whose writer
    // was stopped half way): it is not left as it was. The new contents are then kept whole in
    // `kept`, a file beside it.
    bool changed = false;
    std::string kept;
};

// The file that a write over a path replaces, and what the new file must keep of it. Every
// writer of the programs (the design save, the settings, each text file) goes through this one
// rule, so that none of them turns a link into a plain file, splits a file's names or hands the
// file to the writer's own group while the others do not.
struct ReplaceTarget {
    // The file itself: the end of the chain when the path is a symbolic link, so that the link
    // stays and its target gets the new contents.
    std::filesystem::path path;
    bool exists = false;
    mode_t mode = 0;  // permission bits, set-id and sticky bits of the existing file
    uid_t owner = 0;
    gid_t group = 0;
    nlink_t links = 0;  // more than one: the file has other names (hard links)

    // Follows the links of `file` and looks at what stands at the end. A loop of links, a
    // folder, or a pipe, device or socket in the file's place is refused: a plain file renamed
    // over it would take the place of something that is not the user's file.
    static ReplaceTarget Of(const std::filesystem::path& file);

    // Why the file may not be replaced at all; nothing when it may.
    std::optional<ReplaceFailure> refused;

    // A rename ignores the file's own mode, so a file the user made read-only, or one on a disk
    // that can only be read, is refused here: nothing when it may be written.
    std::optional<ReplaceFailure> Writable() const;

    // Gives the new file open at `fd` the mode of the one it replaces, its owner where the system
    // lets us and its group (anyone may give a file a group of their own, so a design shared
    // through its group stays open to that group); a new file gets the usual mode under the
    // process's umask. Nothing when done, else the system's error number.
    std::optional<int> Carry(int fd) const;

    // Gives `file` (made empty when there is none) this file's mode, owner where the system lets
    // us and group, so that what is later written over it keeps them: a copy of the file kept
    // elsewhere is open to no one the file itself is not. Does nothing when this file does not
    // exist. Nothing when done, else the system's error number.
    std::optional<int> CarryTo(const std::filesystem::path& file) const;
};

// The system's words for an error number in English, whatever the user's locale: the programs
// speak English only, and a German reason inside an English sentence reads as neither.
std::string SystemReason(int error);

}  // namespace zemtra
