#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace brannoc {

// What SQLite's rollback journal beside a database file says of the file it was written for:
// read the way SQLite reads it when it plays the journal back, so that only what SQLite would
// put back counts.
struct RollbackJournal {
    // False when SQLite would put nothing back from it: no journal header that SQLite marks as
    // one to play (a journal whose writer was stopped before it was on the disk whole).
    bool plays = false;
    std::uint32_t pageSize = 0;
    // The file's size in pages when the journal's transaction began.
    std::uint32_t pagesBefore = 0;
    // The file's first page as it was then, when the transaction changed it.
    std::optional<std::string> pageOne;

    // Nothing when the journal cannot be read.
    static std::optional<RollbackJournal> Read(const std::filesystem::path& journal);

    // Whether the journal is the one an interrupted write of the file left, given the file's
    // first page as it is now (`pageSize` bytes, or fewer where the file is shorter).
    bool BelongsTo(const std::string& filePageOne) const;
};

// Starts the change counter of a database file just written, and closed, at a random value.
// Files written alike (the same tables, as many pages) would otherwise share their first page
// byte for byte, and the journal of one would pass for the other's (BelongsTo). False when the
// file cannot be written.
bool StartChangeCounterAtRandom(const std::filesystem::path& database);

}  // namespace brannoc
