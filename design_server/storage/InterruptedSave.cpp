#include "InterruptedSave.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <automation/Error.h>
#include <zemtra/ReplaceTarget.h>

#include "../model/ErrorHandler.h"
#include "JournalPlayback.h"
#include "SaveRecord.h"
#include "SqliteDatabase.h"
#include "SqliteFileLock.h"

namespace brannoc {
namespace {

constexpr const char* kJournalEnding = "-journal";

// Another reader or a live writer of the file may hold its lock for a moment; a journal that a
// live writer holds is no interrupted save, and SQLite leaves it alone once the lock is free.
constexpr int kRollbackWaitMilliseconds = SqliteFileLock::kWaitMilliseconds;

bool journalHoldsPages(const std::filesystem::path& journal) {
    struct stat info {};
    return ::stat(journal.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// The names of the file whose journal is beside them: the file itself, and for a file with other
// names each of those in its folder that has one.
std::vector<std::filesystem::path> namesWithJournal(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> names;
    // SQLite names the journal after the file a symbolic link leads to.
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(file, error);
    if (error) {
        real = file;
    }
    if (journalHoldsPages(real.string() + kJournalEnding)) {
        names.push_back(real);
    }
    struct stat self {};
    if (::stat(real.c_str(), &self) != 0 || self.st_nlink < 2) {
        return names;
    }
    const std::filesystem::path folder =
        real.has_parent_path() ? real.parent_path() : std::filesystem::path(".");
    const std::string suffix = kJournalEnding;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string journal = it->path().string();
        if (journal.size() <= suffix.size() ||
            journal.compare(journal.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const std::filesystem::path name = journal.substr(0, journal.size() - suffix.size());
        struct stat other {};
        if (name != real && ::stat(name.c_str(), &other) == 0 && other.st_dev == self.st_dev &&
            other.st_ino == self.st_ino && journalHoldsPages(journal)) {
            names.push_back(name);
        }
    }
    return names;
}

[[noreturn]] void refuseRollback(const std::filesystem::path& name, sqlite3* db, int rc) {
    const int system = db != nullptr ? sqlite3_system_errno(db) : 0;
    std::string why;
    if (db != nullptr && sqlite3_db_readonly(db, "main") == 1) {
        why = "the file is read-only";
    } else if (system != 0) {
        why = zemtra::SystemReason(system);
    } else if (rc == SQLITE_CANTOPEN) {
        // The file opened for writing, so what SQLite could not open so is the journal.
        why = "the journal is read-only";
    } else {
        why = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    throw automation::Error(
        sqlite::kErrorBase + static_cast<std::uint32_t>(rc & 0xFF), "SQLite",
        "a save to it was cut short, and SQLite can put back the design it held before only "
        "where it may write the file, its journal " +
            name.string() + kJournalEnding + " and their folder (" + why + ")");
}

// Opens `name` on a read-write connection; the caller checks that it opened.
std::unique_ptr<sqlite3, decltype(&sqlite3_close)> openForWriting(const std::filesystem::path& name,
                                                                  int& rc) {
    sqlite3* opened = nullptr;
    rc = sqlite3_open_v2(name.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                         nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, &sqlite3_close);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db.get(), 0);
        sqlite3_busy_timeout(db.get(), kRollbackWaitMilliseconds);
    }
    return db;
}

// Has SQLite roll back the journal beside `name`, if it is one of an interrupted save: the
// first read of a connection that may write the file does so.
void rollBack(const std::filesystem::path& name) {
    int rc = SQLITE_OK;
    const auto db = openForWriting(name, rc);
    if (rc == SQLITE_OK) {
        // Reads the header alone: no schema of the file is parsed, no view or trigger of it run.
        rc = sqlite3_exec(db.get(), "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    // A lock held past the wait is another program's to let go, and a file that is no database
    // has no design to put back: the reader that comes next meets either and says so.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED && rc != SQLITE_NOTADB) {
        refuseRollback(name, db.get(), rc);
    }
}

enum class Verdict {
    Own,      // an interrupted save of the file proven by its record: played back
    Foreign,  // put aside
    Sqlites,    // a live writer's, one that changes nothing, or one of a file only SQLite may read
    Busy,       // another program holds the file past the wait: left as it is for now
    Unchecked,  // one that could not be checked: neither played nor put aside
};

// Whether the journal beside `name` is the file's own. A journal is the file's own only where
// the record of an interrupted save of this very file, by the journal's owner, proves it
// (SaveRecord); guessing from what the journal holds has failed more than once: a backup copied
// over the file, a colleague's save through another of its names, a crafted journal.
Verdict judge(const std::filesystem::path& name) {
    int rc = SQLITE_OK;
    const auto db = openForWriting(name, rc);
    // A file only SQLite may read can have no journal put back or aside: rollBack says why.
    if (rc != SQLITE_OK || sqlite3_db_readonly(db.get(), "main") != 0) {
        return Verdict::Sqlites;
    }
    sqlite3_file* handle = SqliteFileLock::FileOf(db.get());
    if (handle == nullptr) {
        return Verdict::Sqlites;
    }
    // Held until the verdict, so that nobody writes, plays or reads the file meanwhile.
    SqliteFileLock lock(handle);
    if (!lock.Take(SQLITE_LOCK_SHARED)) {
        return Verdict::Busy;
    }
    if (lock.Written()) {
        return Verdict::Sqlites;
    }
    if (!lock.Take(SQLITE_LOCK_EXCLUSIVE)) {
        return Verdict::Busy;
    }
    const std::filesystem::path journal = name.string() + kJournalEnding;
    struct stat journalInfo {};
    struct stat fileInfo {};
    if (!journalHoldsPages(journal) || ::stat(journal.c_str(), &journalInfo) != 0 ||
        ::stat(name.c_str(), &fileInfo) != 0) {
        return Verdict::Sqlites;
    }
    const std::optional<std::string> now = lock.Whole();
    if (!now) {
        return Verdict::Unchecked;
    }
    const Playback playback = PlayedOnCopy(*now, journal);
    if (!playback.tried) {
        return Verdict::Unchecked;
    }
    const std::optional<std::string>& played = playback.played;
    if (played && *played == *now) {
        // SQLite would not play it (never marked as one to play), or it puts back nothing.
        return Verdict::Sqlites;
    }
    for (const auto& record : SaveRecord::Beside(name)) {
        const SaveRecordContents& c = record.contents;
        if (played && record.owner == journalInfo.st_uid && c.device == fileInfo.st_dev &&
            c.inode == fileInfo.st_ino && c.Proves(*now, *played)) {
            return Verdict::Own;
        }
    }
    return Verdict::Foreign;
}

// Renames the journal beside the file where SQLite never looks for one, taking no name that is
// already there. The new name, or the system's reason why it may not be moved.
struct Moved {
    std::filesystem::path aside;
    int error = 0;
};
Moved setAside(const std::filesystem::path& journal) {
    for (int number = 1; number < 100; ++number) {
        std::string aside = journal.string() + ".set-aside";
        if (number > 1) {
            aside += "-" + std::to_string(number);
        }
        int rc = ::renameat2(AT_FDCWD, journal.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && errno == EINVAL) {
            // A file system that cannot rename without replacing: a second name, then the first
            // one gone, and the second taken back where the first may not go.
            rc = ::link(journal.c_str(), aside.c_str());
            if (rc == 0 && ::unlink(journal.c_str()) != 0) {
                const int error = errno;
                ::unlink(aside.c_str());
                return {{}, error};
            }
        }
        if (rc == 0) {
            return {aside, 0};
        }
        if (errno != EEXIST) {
            return {{}, errno};
        }
    }
    return {{}, EEXIST};
}

// One thread at a time: a reader of the file in one thread would otherwise meet the lock of a
// rollback in another and be refused ("database is locked").
std::mutex restoring;

}  // namespace

std::string SetAsideWords(const std::filesystem::path& file,
                          const std::vector<SetAsideJournal>& setAside) {
    std::string words;
    for (const auto& each : setAside) {
        words += (words.empty() ? "" : "\n\n") + std::string("The design file ") +
                 file.string() + " had beside it the journal " + each.journal.string() +
                 " of a save that was not its own (of another file, or of this one before it "
                 "was saved or copied over again), so it was not played back over the design. " +
                 (each.aside.empty()
                      ? "The journal cannot be put aside (" + each.why +
                            "), so it stays where it is, and the file is open as it is on disk, "
                            "read-only."
                      : "The journal is put aside as " + each.aside.string() +
                            ", and the file is open as it is on disk.");
    }
    return words;
}

bool LeftInPlace(const std::vector<SetAsideJournal>& setAside) {
    return std::any_of(setAside.begin(), setAside.end(),
                       [](const SetAsideJournal& each) { return each.aside.empty(); });
}

std::vector<SetAsideJournal> RestoreInterruptedSave(const std::filesystem::path& file) {
    const std::lock_guard<std::mutex> turn(restoring);
    std::vector<SetAsideJournal> setAsideJournals;
    const std::vector<std::filesystem::path> names = namesWithJournal(file);
    for (const auto& name : names) {
        const std::filesystem::path journal = name.string() + kJournalEnding;
        const Verdict verdict = judge(name);
        if (verdict == Verdict::Unchecked) {
            // Unproven, it may not be played; and it may be the design's own, the only way back
            // to a whole design, so it is not put aside either.
            throw automation::Error(
                sqlite::kErrorBase + SQLITE_CANTOPEN, "SQLite",
                "a save to it was cut short, and whether its journal " + journal.string() +
                    " is its own cannot be checked: the two cannot be read, or no private copy "
                    "of them can be made in the system's temporary folder");
        }
        if (verdict == Verdict::Busy) {
            // Played by nobody meanwhile: a reader that comes next meets the lock, and says so.
            continue;
        }
        if (verdict == Verdict::Foreign) {
            const Moved moved = setAside(journal);
            setAsideJournals.push_back(
                {journal, moved.aside, moved.error != 0 ? zemtra::SystemReason(moved.error) : ""});
            ErrorHandler::WriteError(sqlite::kErrorBase + SQLITE_NOTICE,
                                     "Brannoc.DesignDB.RestoreInterruptedSave",
                                     SetAsideWords(file, {setAsideJournals.back()}));
            continue;
        }
        rollBack(name);
    }
    // Records of saves whose journal is dealt with, played back or put aside, and of saves killed
    // before they wrote a page or after they committed, tell nothing any more.
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(file, error);
    if (error) {
        real = file;
    }
    std::vector<std::filesystem::path> settled = names;
    settled.push_back(real);
    for (const auto& name : settled) {
        if (!journalHoldsPages(name.string() + kJournalEnding)) {
            SaveRecord::RemoveSettled(name);
        }
    }
    return setAsideJournals;
}

}  // namespace brannoc
