#include "TextFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <unistd.h>

#include <automation/Error.h>
#include <zemtra/AnsiText.h>

namespace fennick {

TextFileWriter::TextFileWriter(std::filesystem::path target, std::string source)
    : target_(std::move(target)), source_(std::move(source)) {
    temporary_ = target_;
    temporary_ += ".tmp";
}

TextFileWriter::~TextFileWriter() {
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
}

void TextFileWriter::Line(std::string_view text) {
    bytes_ += zemtra::Utf8ToAnsi(text);
    bytes_ += "\r\n";
}

void TextFileWriter::Commit() {
    // Named with a closing "/", a folder would take the temporary file inside it and then refuse
    // the rename as if it were missing; whatever the spelling, the user hears what is there.
    std::error_code notThere;
    if (std::filesystem::is_directory(target_, notThere)) {
        fail("cannot be written", Reason(EISDIR, target_.parent_path()));
    }
    // A file the user may not change is not replaced behind its back.
    if (::access(target_.c_str(), F_OK) == 0 && ::access(target_.c_str(), W_OK) != 0) {
        fail("cannot be replaced", "the file is read-only");
    }
    {
        std::FILE* out = std::fopen(temporary_.c_str(), "wb");
        if (out == nullptr) {
            fail("cannot be created", Reason(errno, target_.parent_path()));
        }
        const bool written = std::fwrite(bytes_.data(), 1, bytes_.size(), out) == bytes_.size() &&
                             std::fflush(out) == 0;
        const int writeError = errno;
        if (std::fclose(out) != 0 || !written) {
            fail("cannot be written", Reason(written ? errno : writeError, target_.parent_path()));
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary_, target_, error);
    if (error) {
        fail("cannot be replaced", Reason(error.value(), target_.parent_path()));
    }
    committed_ = true;
}

std::string TextFileWriter::Reason(int error, const std::filesystem::path& folder) {
    const std::string where =
        folder.empty() ? std::string("the current folder") : "the folder " + folder.string();
    switch (error) {
        case EACCES:
        case EPERM:
            return "you do not have permission to write in " + where;
        case EROFS:
            return where + " is on a disk that can only be read";
        case ENOENT:
        case ENOTDIR:
            return where + " does not exist";
        case ENOSPC:
        case EDQUOT:
            return "the disk is full";
        case EISDIR:
            return "a folder stands where the file should be";
        case ENAMETOOLONG:
            return "the name is too long";
        default:
            return "the system reports \"" + std::string(std::strerror(error)) + "\"";
    }
}

void TextFileWriter::fail(const std::string& what, const std::string& reason) const {
    throw automation::Error(
        automation::platform_error::PathFileAccess, source_,
        "The file " + target_.string() + " " + what + ": " + reason + ". Nothing was changed.");
}

}  // namespace fennick
