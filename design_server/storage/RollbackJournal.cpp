#include "RollbackJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <random>

namespace brannoc {
namespace {

constexpr unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
// SQLite never puts a page into the file at the byte it locks, nor plays one back there.
constexpr std::uint64_t kLockByte = 0x40000000;

std::uint32_t bigEndian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    return bigEndian(reinterpret_cast<const unsigned char*>(bytes.data()) + at);
}

bool isPowerOfTwoIn(std::uint32_t value, std::uint32_t low, std::uint32_t high) {
    return value >= low && value <= high && (value & (value - 1)) == 0;
}

// Fields of the database header in the first page.
constexpr std::size_t kPageSizeAt = 16;
constexpr std::size_t kChangeCounterAt = 24;
constexpr std::size_t kPageCountAt = 28;
constexpr std::size_t kValidForAt = 92;
constexpr std::size_t kHeaderSize = 100;

std::uint32_t pageSizeOf(const std::string& pageOne) {
    const std::uint32_t size = (static_cast<unsigned char>(pageOne[kPageSizeAt]) << 8) |
                               static_cast<unsigned char>(pageOne[kPageSizeAt + 1]);
    return size == 1 ? 65536 : size;
}

class Reader {
  public:
    explicit Reader(const std::filesystem::path& file)
        : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~Reader() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool Open() const { return fd_ >= 0; }
    std::uint64_t Size() const {
        const off_t end = ::lseek(fd_, 0, SEEK_END);
        return end < 0 ? 0 : static_cast<std::uint64_t>(end);
    }
    bool ReadAt(std::uint64_t offset, void* into, std::size_t length) const {
        auto* bytes = static_cast<char*>(into);
        for (std::size_t done = 0; done < length;) {
            const ssize_t got =
                ::pread(fd_, bytes + done, length - done, static_cast<off_t>(offset + done));
            if (got <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

  private:
    int fd_;
};

}  // namespace

std::optional<RollbackJournal> RollbackJournal::Read(const std::filesystem::path& journal) {
    const Reader in(journal);
    if (!in.Open()) {
        return std::nullopt;
    }
    const std::uint64_t size = in.Size();
    RollbackJournal found;
    unsigned char header[28];
    if (size < sizeof header || !in.ReadAt(0, header, sizeof header) ||
        std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        return found;
    }
    found.plays = true;
    const std::uint32_t sectorSize = bigEndian(header + 20);
    found.pageSize = bigEndian(header + 24);
    found.pagesBefore = bigEndian(header + 16);
    if (!isPowerOfTwoIn(found.pageSize, 512, 65536) || !isPowerOfTwoIn(sectorSize, 32, 65536)) {
        // SQLite refuses to play it; it fits no file.
        return found;
    }
    // Each part of the journal starts on a sector with a header of its own, which counts the
    // records after it that were on the disk when it was written: page number, page, checksum.
    const std::uint64_t recordSize = std::uint64_t{found.pageSize} + 8;
    std::string page(found.pageSize, '\0');
    std::uint64_t offset = 0;
    for (bool first = true;; first = false) {
        offset = (offset + sectorSize - 1) / sectorSize * sectorSize;
        unsigned char part[20];
        if (offset + sectorSize > size || !in.ReadAt(offset, part, sizeof part) ||
            std::memcmp(part, kMagic, sizeof kMagic) != 0) {
            return found;
        }
        std::uint64_t records = bigEndian(part + 8);
        const std::uint32_t nonce = bigEndian(part + 12);
        const std::uint32_t pagesThen = bigEndian(part + 16);
        offset += sectorSize;
        if (first && records == 0xFFFFFFFF) {
            records = (size - offset) / recordSize;
        }
        for (std::uint64_t i = 0; i < records; ++i, offset += recordSize) {
            unsigned char number[4];
            unsigned char sum[4];
            if (offset + recordSize > size || !in.ReadAt(offset, number, 4) ||
                !in.ReadAt(offset + 4, page.data(), page.size()) ||
                !in.ReadAt(offset + 4 + found.pageSize, sum, 4)) {
                return found;
            }
            const std::uint32_t pageNumber = bigEndian(number);
            if (pageNumber == 0 || pageNumber == kLockByte / found.pageSize + 1) {
                return found;
            }
            std::uint32_t checksum = nonce;
            for (std::int64_t at = found.pageSize - 200; at >= 0; at -= 200) {
                checksum += static_cast<unsigned char>(page[static_cast<std::size_t>(at)]);
            }
            // SQLite stops playing at the first record whose checksum fails: it was never
            // on the disk whole.
            if (checksum != bigEndian(sum)) {
                return found;
            }
            if (pageNumber == 1 && pagesThen >= 1) {
                found.pageOne = page;
                return found;
            }
        }
    }
}

// The journal is played over the file only where it is the file's own. What ties the two is the
// first page, which holds the change counter that every write of SQLite's raises by one, taken
// from the file as the write began, and put into the first page whenever that page goes into the
// file: so the first page is never written without the raised counter.
//
// - The journal holds the first page as it was: the file's first page is that page unchanged
//   (the counter not raised, so that page not yet written), or it carries the counter raised by
//   exactly one (written by this very write). A file with any other first page was written
//   again since, or is another file. Every new design file starts its counter at a random value
//   (StartChangeCounterAtRandom), so that two designs never share a first page; and the
//   program's save in place commits twice, so that a later save never lands on the counter of a
//   journal that the one before left beside another name of the file.
// - The journal holds no first page: SQLite writes spilled pages of a long transaction that
//   changes nothing of the first page into the file before its commit journals it. The file's
//   first page is then as it was when the write began, and the page count it records (valid
//   where it was written with the same counter) is the journal's count of the pages before.
bool RollbackJournal::BelongsTo(const std::string& filePageOne) const {
    if (!plays) {
        return true;
    }
    if (filePageOne.size() < kHeaderSize || pageSizeOf(filePageOne) != pageSize ||
        !isPowerOfTwoIn(pageSize, 512, 65536)) {
        return false;
    }
    const std::uint32_t counter = bigEndian(filePageOne, kChangeCounterAt);
    const bool countValid = bigEndian(filePageOne, kValidForAt) == counter;
    if (pageOne) {
        return filePageOne == *pageOne ||
               (countValid && counter == bigEndian(*pageOne, kChangeCounterAt) + 1);
    }
    return countValid && bigEndian(filePageOne, kPageCountAt) == pagesBefore;
}

bool StartChangeCounterAtRandom(const std::filesystem::path& database) {
    std::random_device source;
    const std::uint32_t counter = source();
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(counter >> 24), static_cast<unsigned char>(counter >> 16),
        static_cast<unsigned char>(counter >> 8), static_cast<unsigned char>(counter)};
    const int fd = ::open(database.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // The page count the header records stays valid only while the two agree.
    const bool written = ::pwrite(fd, bytes, 4, kChangeCounterAt) == 4 &&
                         ::pwrite(fd, bytes, 4, kValidForAt) == 4;
    ::close(fd);
    return written;
}

}  // namespace brannoc
