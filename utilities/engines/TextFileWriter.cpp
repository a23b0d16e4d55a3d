/*
 * Collects the lines of a text file in memory and puts them in place of the target in a single
 * step. Line converts and appends, and nothing reaches the disk before Commit, so a writer dropped
 * without it leaves the target alone. When the replacement fails, Commit turns the system's error
 * number into a sentence and raises it through fail.
 */
#include "TextFileWriter.h"

#include <cerrno>
#include <system_error>

#include <automation/Error.h>
#include <zemtra/AnsiText.h>
#include <zemtra/ReplaceTarget.h>
#include <zemtra/WholeFile.h>

namespace fennick {

TextFileWriter::TextFileWriter(std::filesystem::path target, std::string source)
    : target_(std::move(target)), source_(std::move(source)) {}

void TextFileWriter::Line(std::string_view text) {
    bytes_ += zemtra::Utf8ToAnsi(text);
    bytes_ += "\r\n";
}

void TextFileWriter::Commit() {
    // Named with a closing "/", a folder would be taken for a missing one; whatever the spelling,
    // the user hears what is there.
    std::error_code notThere;
    if (std::filesystem::is_directory(target_, notThere)) {
        fail("cannot be written", Reason(EISDIR, target_.parent_path()));
    }
    std::error_code ignored;
    // Asked before the attempt; it decides only whether the message says "created" or "written".
    const bool existed = std::filesystem::exists(target_, ignored);
    if (const auto failure = zemtra::WholeFile::Replace(target_, bytes_)) {
        // Told apart from other refusals with the same error number, which Reason would explain as
        // a missing permission in the folder.
        if (failure->error == EACCES && failure->what == "is read-only") {
            fail("cannot be replaced", "the file is read-only");
        }
        fail(!existed ? "cannot be created" : "cannot be written",
             failure->error == EINVAL ? "it is not a plain file"
                                      : Reason(failure->error, target_.parent_path()));
    }
}

namespace {

// The file that stands in the way of a folder of the path: the system says only that some part
// of it is no folder.
std::filesystem::path fileInTheWay(const std::filesystem::path& folder) {
    // Climbs from the folder towards the root until something exists. For /srv/maps/north with a
    // plain file at /srv/maps, the first step finds nothing and the second returns /srv/maps.
    // Stopping at the root matters, since the root is its own parent.
    for (std::filesystem::path part = folder; !part.empty() && part != part.root_path();
         part = part.parent_path()) {
        std::error_code error;
        // Looks at a link itself, so one that leads nowhere still counts as existing; the status
        // below follows it, finds no folder, and the link is named.
        const auto status = std::filesystem::symlink_status(part, error);
        if (!error && std::filesystem::exists(status)) {
            return std::filesystem::is_directory(std::filesystem::status(part, error)) ? folder
                                                                                       : part;
        }
    }
    return folder;
}

}  // namespace

std::string TextFileWriter::Reason(int error, const std::filesystem::path& folder) {
    // A bare file name has no parent path, which means the current folder.
    const std::string where =
        folder.empty() ? std::string("the current folder") : "the folder " + folder.string();
    switch (error) {
        case EACCES:
        case EPERM:
            return "you do not have permission to write in " + where;
        case EROFS:
            return where + " is on a disk that can only be read";
        case ENOENT:
            return where + " does not exist";
        case ENOTDIR:
            return "a file stands where the folder " + fileInTheWay(folder).string() + " should be";
        case ENOSPC:
        case EDQUOT:
            return "the disk is full";
        case EISDIR:
            return "a folder stands where the file should be";
        case ENAMETOOLONG:
            return "the name is too long";
        default:
            return "the system reports \"" + zemtra::SystemReason(error) + "\"";
    }
}

// Raises under the source name given to the constructor, so the error names the caller's action
// and not this class.
void TextFileWriter::fail(const std::string& what, const std::string& reason) const {
    throw automation::Error(
        automation::platform_error::PathFileAccess, source_,
        "The file " + target_.string() + " " + what + ": " + reason + ". Nothing was changed.");
}

}  // namespace fennick
