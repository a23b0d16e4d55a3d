#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ReplaceTarget.h"

namespace zemtra {

// Reads files whole, and says in words a user understands why one could not be read: a folder
// standing where the file should be, a file the user may not read, or a read that failed half way
// no longer surface as a bare stream exception without the file's name.
struct WholeFile {
    enum class Problem {
        None,
        Missing,     // nothing at the path
        Folder,      // a folder stands where the file should be
        Denied,      // the user may not read it
        Unreadable,  // a named pipe or device in its place, or any other failure to read it
    };

    Problem problem = Problem::None;
    std::string bytes;
    // The reason for Unreadable ("Input/output error", "it is a named pipe, not a file"); empty
    // otherwise.
    std::string reason;

    bool Ok() const { return problem == Problem::None; }
    // "the file "<path>" does not exist", "... is a folder, not a file", "... cannot be read:
    // permission denied", "... cannot be read: <reason>"; empty when it was read.
    std::string Describe(const std::filesystem::path& file) const;

    static WholeFile Read(const std::filesystem::path& file);

    // Writes every byte to the open file, again after an interruption; false on an error, whose
    // number errno keeps. Async-signal-safe, for forked writers.
    static bool WriteAll(int fd, std::string_view bytes);

    // Why a Replace failed; shared with every other road that replaces a file.
    using ReplaceFailure = zemtra::ReplaceFailure;

    // Replaces the file's contents; every program writes over its files through here. Written
    // beside it and renamed over it, so that no reader ever sees half a file and a failed write
    // keeps the old one. What is replaced and what the new file keeps (mode, owner where the
    // system lets us, group; the symbolic link, whose target is replaced) follow ReplaceTarget,
    // the rule every writer shares. The new file takes a hidden name of its own, so no file of
    // the user's beside it is touched, and the hidden files of earlier writes that were killed
    // are removed. A file with other names (hard links) is rewritten in place instead, so that
    // every name keeps reading the same contents; a kill of the program during that write still
    // leaves every name whole, old or new, and should the writing process itself be killed half
    // way, the failure says the file changed and names the copy of the new contents kept beside
    // it. A file the user may not change, a loop of links, or something other than a plain file
    // in its place, is refused. Nothing when written, else what went wrong.
    static std::optional<ReplaceFailure> Replace(const std::filesystem::path& file,
                                                 std::string_view bytes);
};

}  // namespace zemtra
