/*
 * Makes a private temporary folder, hands out a path in it, and later copies the finished file's
 * bytes over the target through WholeFile. A failure in the constructor is kept in error_ and
 * reported only by ReplaceInto, so callers should look for an empty Path() before they write.
 */
#include "ScratchFile.h"

#include "ReplaceTarget.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace zemtra {

ScratchFile::ScratchFile(const std::string& name) {
    std::error_code error;
    const std::filesystem::path place = std::filesystem::temp_directory_path(error);
    // Made by mkdtemp, so readable by no other user: a PDF of the user's network is nobody
    // else's business while it is being written.
    std::string folder =
        ((error ? std::filesystem::path("/tmp") : place) / "orvane-XXXXXX").string();
    // mkdtemp fills in the X's inside the string itself, so `folder` holds the real name
    // afterwards.
    if (::mkdtemp(folder.data()) == nullptr) {
        error_ = errno;
        return;
    }
    // Set only after success, so the destructor removes nothing that this object did not make.
    folder_ = folder;
    path_ = folder_ / name;
}

ScratchFile::~ScratchFile() {
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::optional<WholeFile::ReplaceFailure> ScratchFile::ReplaceInto(
    const std::filesystem::path& target) const {
    if (path_.empty()) {
        return WholeFile::ReplaceFailure{
            error_,
            "cannot be written: no temporary folder can be made (" + SystemReason(error_) + ")"};
    }
    const WholeFile written = WholeFile::Read(path_);
    if (!written.Ok()) {
        const int error = written.problem == WholeFile::Problem::Missing ? ENOENT : EIO;
        return WholeFile::ReplaceFailure{
            error, "cannot be written: " +
                       (written.reason.empty() ? SystemReason(error) : written.reason)};
    }
    return WholeFile::Replace(target, written.bytes);
}

}  // namespace zemtra
