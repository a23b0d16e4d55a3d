#pragma once

#include <filesystem>
#include <string>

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
};

}  // namespace zemtra
