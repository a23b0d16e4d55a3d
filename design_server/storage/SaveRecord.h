#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brannoc {

// What a save that writes a design file in place (DatabaseRewrite) records beside the file before
// it writes a page, and removes once its write is committed or undone: which file it writes
// (device and inode), what the file held when it began and what it puts there (the length of each
// and a BLAKE2b hash of every piece of it), and the new design it leaves beside the file meanwhile.
// It is open to whom the design is, and to no one else.
//
// SQLite's journal carries nothing that ties it to the file it came from, so a journal beside a
// design is played back as its own only when such a record proves it so by what the two hold
// (Proves): nothing else that lies beside a file (a backup copied over it, a colleague's later
// save through another name, a journal made by hand) can pass for it. The device and inode prove
// nothing, for a disk mounted again or a copy of the folder changes them; they tell a reader of
// the record which file it was.
struct SaveRecordContents {
    dev_t device = 0;
    ino_t inode = 0;
    std::uint32_t piece = 0;   // bytes in each hashed piece: the smaller page size of the two
    std::uint32_t header = 0;  // leading bytes the write may change beyond the new design's own
    std::string leaves;        // the name (in the same folder) of the new design's file
    std::uint64_t startSize = 0;
    std::vector<std::uint64_t> start;  // the pieces of the file as the write began
    std::uint64_t madeSize = 0;
    std::vector<std::uint64_t> made;  // the pieces of the new design

    // True when `played` (the file with the journal played back over it, on a copy) is exactly
    // what the file held as the write began, and `now` (the file as it lies) holds, piece by
    // piece, only what the write began from or what it was writing: so the journal is this
    // write's, and the file was not written by anyone else since.
    bool Proves(std::string_view now, std::string_view played) const;

    // True when `now` (the file as it lies) is not what the write began from but holds, piece by
    // piece, only what it began from or what it was writing: the write changed pages of the file
    // and did not finish, so the file is neither design whole.
    bool LeftUnfinished(std::string_view now) const;

  private:
    bool holdsOnlyStartOrMade(std::string_view now) const;
};

// A record found beside a design file.
struct FoundSaveRecord {
    std::filesystem::path path;
    uid_t owner = 0;
    bool live = false;  // the save that wrote it is still running
    SaveRecordContents contents;
};

class SaveRecord {
  public:
    // Records, beside `file`, a write of the design `made` into it, and syncs the record to disk.
    // `fileBytes` and `madeBytes` are what the two hold now. Raises a save failure (FileError)
    // naming `shown` when the record cannot be written.
    SaveRecord(const std::filesystem::path& file, const std::filesystem::path& made,
               std::string_view fileBytes, std::string_view madeBytes,
               const std::filesystem::path& shown);
    // Removes the record: the write it tells of is committed, or undone.
    ~SaveRecord();
    SaveRecord(const SaveRecord&) = delete;
    SaveRecord& operator=(const SaveRecord&) = delete;

    // The whole records lying beside `file` under the name a save of it gives them.
    static std::vector<FoundSaveRecord> Beside(const std::filesystem::path& file);

    // Removes the records of this user's saves of `file` that no running save holds: for a
    // caller that has dealt with any journal such a save left.
    static void RemoveSettled(const std::filesystem::path& file);

    // The first bytes of a record's name beside `file`, which no other program gives a file.
    static std::string NamePrefix(const std::filesystem::path& file);

  private:
    std::filesystem::path path_;
    int fd_ = -1;  // open on the record while the save lives, holding its lock
};

}  // namespace brannoc
