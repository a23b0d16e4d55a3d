#include "SaveRecord.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

#include <zemtra/ReplaceTarget.h>
#include <zemtra/WholeFile.h>

#include "SaveFailure.h"

namespace brannoc {
namespace {

constexpr std::string_view kRecordMark = ".orvane-record-";
constexpr std::size_t kRecordDigits = 16;
constexpr std::string_view kRecordFirstLine = "orvane design save record 1";
constexpr std::string_view kRecordLastLine = "end";

// BLAKE2b of each piece, its first 64 bits kept: each piece is only ever compared with the piece
// at the same place, and a chance match of 64 bits is out of reach. BLAKE2b rather than SHA-256:
// as strong, and twice as fast where the processor has no SHA instructions, for a save in place
// hashes the whole design twice.
std::vector<std::uint64_t> recordPieceHashes(std::string_view bytes, std::uint32_t piece) {
    std::vector<std::uint64_t> hashes;
    hashes.reserve(bytes.size() / piece + 1);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const std::string_view part = bytes.substr(at, piece);
        unsigned char digest[EVP_MAX_MD_SIZE] = {};
        unsigned int length = 0;
        if (context) {
            EVP_DigestInit_ex(context.get(), EVP_blake2b512(), nullptr);
            EVP_DigestUpdate(context.get(), part.data(), part.size());
            EVP_DigestFinal_ex(context.get(), digest, &length);
        }
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            value = (value << 8) | digest[i];
        }
        hashes.push_back(value);
    }
    return hashes;
}

// The page size SQLite's header gives, or 0 for no database.
std::uint32_t recordPageSizeOf(std::string_view bytes) {
    if (bytes.size() < 100 ||
        bytes.compare(0, 16, std::string_view("SQLite format 3\0", 16)) != 0) {
        return 0;
    }
    const std::uint32_t size =
        (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    return size == 1 ? 65536 : size;
}

std::string recordHexOf(const std::vector<std::uint64_t>& hashes) {
    std::string text;
    text.reserve(hashes.size() * 16);
    char digits[17];
    for (const auto value : hashes) {
        std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
        text += digits;
    }
    return text;
}

bool recordParseHex(const std::string& text, std::vector<std::uint64_t>& hashes) {
    if (text.size() % 16 != 0) {
        return false;
    }
    for (std::size_t at = 0; at < text.size(); at += 16) {
        std::uint64_t value = 0;
        for (std::size_t i = at; i < at + 16; ++i) {
            const char c = text[i];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : -1;
            if (digit < 0) {
                return false;
            }
            value = (value << 4) | static_cast<std::uint64_t>(digit);
        }
        hashes.push_back(value);
    }
    return true;
}

std::string recordText(const SaveRecordContents& c) {
    std::ostringstream out;
    out << kRecordFirstLine << "\nfile " << c.device << ' ' << c.inode << "\npiece " << c.piece
        << "\nheader " << c.header << "\nleaves " << c.leaves << "\nstart " << c.startSize << ' '
        << recordHexOf(c.start) << "\nmade " << c.madeSize << ' ' << recordHexOf(c.made) << '\n'
        << kRecordLastLine << '\n';
    return out.str();
}

// Nothing unless the record was written whole.
std::optional<SaveRecordContents> recordParse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    SaveRecordContents c;
    std::string word;
    std::string hex;
    if (!std::getline(in, line) || line != kRecordFirstLine) {
        return std::nullopt;
    }
    const auto field = [&](const char* name) {
        return std::getline(in, line) && line.rfind(std::string(name) + " ", 0) == 0;
    };
    if (!field("file") || !(std::istringstream(line) >> word >> c.device >> c.inode) ||
        !field("piece") || !(std::istringstream(line) >> word >> c.piece) || !field("header") ||
        !(std::istringstream(line) >> word >> c.header) || !field("leaves")) {
        return std::nullopt;
    }
    c.leaves = line.substr(std::strlen("leaves "));
    if (!field("start") || !(std::istringstream(line) >> word >> c.startSize >> hex) ||
        !recordParseHex(hex, c.start)) {
        return std::nullopt;
    }
    hex.clear();
    if (!field("made") || !(std::istringstream(line) >> word >> c.madeSize >> hex) ||
        !recordParseHex(hex, c.made)) {
        return std::nullopt;
    }
    if (!std::getline(in, line) || line != kRecordLastLine || c.piece == 0 ||
        c.start.size() != (c.startSize + c.piece - 1) / c.piece ||
        c.made.size() != (c.madeSize + c.piece - 1) / c.piece) {
        return std::nullopt;
    }
    return c;
}

bool isSaveRecordName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kRecordDigits || name.compare(0, prefix.size(), prefix)) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::filesystem::path recordFolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

}  // namespace

bool SaveRecordContents::Proves(std::string_view now, std::string_view played) const {
    if (played.size() != startSize || recordPieceHashes(played, piece) != start ||
        now.size() > std::max(startSize, madeSize)) {
        return false;
    }
    return holdsOnlyStartOrMade(now);
}

bool SaveRecordContents::LeftUnfinished(std::string_view now) const {
    const std::vector<std::uint64_t> pieces = recordPieceHashes(now, piece);
    // The leading bytes that the write changes beyond the new design's own tell nothing of it.
    const auto sameBeyondHeader = [&](std::uint64_t size, const std::vector<std::uint64_t>& of) {
        if (now.size() != size || pieces.size() != of.size()) {
            return false;
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (std::uint64_t{i} * piece >= header && pieces[i] != of[i]) {
                return false;
            }
        }
        return true;
    };
    if (sameBeyondHeader(startSize, start) || sameBeyondHeader(madeSize, made)) {
        return false;
    }
    return now.size() <= std::max(startSize, madeSize) && holdsOnlyStartOrMade(now);
}

bool SaveRecordContents::holdsOnlyStartOrMade(std::string_view now) const {
    const std::vector<std::uint64_t> pieces = recordPieceHashes(now, piece);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (std::uint64_t{i} * piece < header) {
            continue;
        }
        const bool started = i < start.size() && pieces[i] == start[i];
        const bool written = i < made.size() && pieces[i] == made[i];
        if (!started && !written) {
            return false;
        }
    }
    return true;
}

std::string SaveRecord::NamePrefix(const std::filesystem::path& file) {
    const std::size_t room = NAME_MAX - 1 - kRecordMark.size() - kRecordDigits;
    return "." + file.filename().string().substr(0, room) + std::string(kRecordMark);
}

SaveRecord::SaveRecord(const std::filesystem::path& file, const std::filesystem::path& made,
                       std::string_view fileBytes, std::string_view madeBytes,
                       const std::filesystem::path& shown) {
    const auto fail = [&](int error) {
        if (fd_ >= 0) {
            ::unlink(path_.c_str());
            ::close(fd_);
        }
        RaiseSaveFailure("the file " + shown.string() +
                             " cannot be written: no record of the save can be made beside it (" +
                             zemtra::SystemReason(error) + ")",
                         error);
    };
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        fail(errno);
    }
    SaveRecordContents c;
    c.device = info.st_dev;
    c.inode = info.st_ino;
    const std::uint32_t filePage = recordPageSizeOf(fileBytes);
    const std::uint32_t madePage = recordPageSizeOf(madeBytes);
    c.piece = std::max<std::uint32_t>(512, std::min(filePage, madePage));
    // SQLite gives the first page of the file a header of its own (the change counter, the
    // schema cookie), so that page is the new design's only outside the header.
    c.header = std::max(filePage, madePage);
    c.leaves = made.filename().string();
    c.startSize = fileBytes.size();
    c.start = recordPieceHashes(fileBytes, c.piece);
    c.madeSize = madeBytes.size();
    c.made = recordPieceHashes(madeBytes, c.piece);

    std::random_device random;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        char unique[kRecordDigits + 1];
        std::snprintf(unique, sizeof unique, "%08x%08x", static_cast<unsigned>(random()),
                      static_cast<unsigned>(random()));
        path_ = recordFolderOf(file) / (NamePrefix(file) + unique);
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0 && errno != EEXIST) {
            fail(errno);
        }
    }
    if (fd_ < 0) {
        fail(EEXIST);
    }
    // Its hashes tell of the design's contents: it is open to whom the design is, its group's
    // included where the design's group may be given, and to no one else.
    mode_t mode = info.st_mode & 0666;
    if (::fchown(fd_, static_cast<uid_t>(-1), info.st_gid) != 0) {
        mode &= ~static_cast<mode_t>(S_IRWXG);
    }
    if (::fchmod(fd_, mode) != 0) {
        fail(errno);
    }
    // Held for the whole save, and by its writing process, which shares the descriptor: a
    // running save's record is never taken for a settled one.
    if (::flock(fd_, LOCK_EX) != 0 || !zemtra::WholeFile::WriteAll(fd_, recordText(c)) ||
        ::fsync(fd_) != 0) {
        fail(errno);
    }
    // The record's name must be on the disk before any page of the file changes.
    const int folder = ::open(recordFolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

SaveRecord::~SaveRecord() {
    ::unlink(path_.c_str());
    ::close(fd_);
}

namespace {

// Calls `each` with every record of a save of `file` lying beside it, open for reading (no link
// followed, no wait on a fifo); the descriptor is closed after the call.
void forEachRecord(const std::filesystem::path& file,
                   const std::function<void(const std::filesystem::path&, int)>& each) {
    const std::string prefix = SaveRecord::NamePrefix(file);
    std::error_code error;
    for (std::filesystem::directory_iterator it(recordFolderOf(file), error), end;
         !error && it != end; it.increment(error)) {
        if (!isSaveRecordName(it->path().filename().string(), prefix)) {
            continue;
        }
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        each(it->path(), fd);
        ::close(fd);
    }
}

}  // namespace

std::vector<FoundSaveRecord> SaveRecord::Beside(const std::filesystem::path& file) {
    std::vector<FoundSaveRecord> found;
    forEachRecord(file, [&](const std::filesystem::path& path, int fd) {
        struct stat info {};
        std::string text;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < (64 << 20)) {
            text.resize(static_cast<std::size_t>(info.st_size));
            if (::pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
                text.clear();
            }
        }
        // A save that still runs holds its record's lock; a shared lock is refused then.
        const bool live = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
        if (auto contents = recordParse(text)) {
            found.push_back({path, info.st_uid, live, std::move(*contents)});
        }
    });
    return found;
}

void SaveRecord::RemoveSettled(const std::filesystem::path& file) {
    forEachRecord(file, [](const std::filesystem::path& path, int fd) {
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            info.st_nlink == 1 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(path.c_str());
        }
    });
}

}  // namespace brannoc
