#include "ReplacementFile.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <automation/Error.h>

namespace brannoc {
namespace {

constexpr const char* kSource = "Brannoc.DesignDB.SaveNewDB";

[[noreturn]] void fail(const std::string& what, int error) {
    throw automation::Error(automation::platform_error::PathFileAccess, kSource,
                            std::string(automation::platform_error::Message(
                                automation::platform_error::PathFileAccess)) +
                                ": " + what + ": " + std::strerror(error));
}

void syncPath(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        fail(path.string(), errno);
    }
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (rc != 0) {
        fail(path.string(), error);
    }
}

}  // namespace

ReplacementFile::ReplacementFile(const std::filesystem::path& target) : target_(target) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        fail(pattern, errno);
    }
    ::close(fd);
    temporary_ = pattern;
}

ReplacementFile::~ReplacementFile() {
    if (!replaced_) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
        // The engine's journal of an interrupted write, if one was left.
        std::filesystem::remove(temporary_.string() + "-journal", ignored);
    }
}

void ReplacementFile::Replace() {
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode) || (existing.st_mode & S_IWUSR) == 0) {
            fail(target_.string(), EACCES);
        }
        // The new design keeps the permissions its predecessor had.
        ::chmod(temporary_.c_str(), existing.st_mode & 07777);
    } else {
        // mkstemp made the file private; a new design gets the usual permissions.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(temporary_.c_str(), 0666 & ~mask);
    }
    syncPath(temporary_, O_RDONLY);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(target_.string(), errno);
    }
    replaced_ = true;
    // Makes the rename itself durable; the design is complete either way.
    try {
        syncPath(target_.has_parent_path() ? target_.parent_path() : ".", O_RDONLY | O_DIRECTORY);
    } catch (const automation::Error&) {
    }
}

}  // namespace brannoc
