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
#include <string_view>
#include <vector>

#include <automation/Error.h>
#include <zemtra/ReplaceTarget.h>
#include <zemtra/WholeFile.h>

#include "../model/ErrorHandler.h"
#include "DesignFileKind.h"
#include "JournalPlayback.h"
#include "ReplacementFile.h"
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

// SQLite plays a journal only when its first byte is not zero; one whose header it has cleared
// (or never finished) it leaves alone, and so does this.
bool journalIsHot(const std::filesystem::path& journal) {
    const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    char first = 0;
    const bool hot = ::pread(fd, &first, 1, 0) == 1 && first != 0;
    ::close(fd);
    return hot;
}

// The names of the file that have a journal beside them.
std::vector<std::filesystem::path> namesWithJournal(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> names;
    for (const auto& name : NamesInItsFolder(file)) {
        if (journalHoldsPages(name.string() + kJournalEnding)) {
            names.push_back(name);
        }
    }
    return names;
}

[[noreturn]] void refuse(const std::filesystem::path& name, int rc, const std::string& why) {
    throw automation::Error(
        sqlite::kErrorBase + static_cast<std::uint32_t>(rc & 0xFF), "SQLite",
        "a save to it was cut short, and SQLite can put back the design it held before only "
        "where it may write the file, its journal " +
            name.string() + kJournalEnding + " and their folder (" + why + ")");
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
    refuse(name, rc, why);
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

void syncFolderOf(const std::filesystem::path& name) {
    const std::filesystem::path folder =
        name.has_parent_path() ? name.parent_path() : std::filesystem::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Removes the journal once the file holds what it puts back, as SQLite does after a playback.
void removeJournal(const std::filesystem::path& name) {
    const std::filesystem::path journal = name.string() + kJournalEnding;
    if (::unlink(journal.c_str()) != 0 && errno != ENOENT) {
        refuse(name, SQLITE_IOERR, zemtra::SystemReason(errno));
    }
    syncFolderOf(name);
}

// Puts `played` into the file, which holds `now`, through SQLite's own file of it under its
// exclusive lock, the pages that differ alone; on the disk before the journal goes. SQLite's own
// playback of the journal on the file would be the same, but for the file it may name.
void putBack(const std::filesystem::path& name, sqlite3_file* handle, std::string_view now,
             std::string_view played) {
    constexpr std::size_t kPart = 1 << 16;
    const auto failed = [&](int rc) {
        const int error = errno;
        refuse(name, rc, error != 0 ? zemtra::SystemReason(error) : sqlite3_errstr(rc));
    };
    for (std::size_t at = 0; at < played.size(); at += kPart) {
        const std::string_view part = played.substr(at, kPart);
        if (at < now.size() && now.substr(at, kPart) == part) {
            continue;
        }
        errno = 0;
        if (const int rc = handle->pMethods->xWrite(
                handle, part.data(), static_cast<int>(part.size()), static_cast<sqlite3_int64>(at));
            rc != SQLITE_OK) {
            failed(rc);
        }
    }
    errno = 0;
    if (played.size() < now.size()) {
        if (const int rc =
                handle->pMethods->xTruncate(handle, static_cast<sqlite3_int64>(played.size()));
            rc != SQLITE_OK) {
            failed(rc);
        }
    }
    if (const int rc = handle->pMethods->xSync(handle, SQLITE_SYNC_FULL); rc != SQLITE_OK) {
        failed(rc);
    }
    removeJournal(name);
}

// Keeps `bytes`, the file as it lay, beside it as "<name>.damaged" (or "…damaged-2" and on, never
// over a file that is there), open to no one the file itself is not; the name it took.
std::filesystem::path keepAsItLay(const std::filesystem::path& name, std::string_view bytes) {
    int fd = -1;
    std::string kept;
    for (int number = 1; number < 100 && fd < 0; ++number) {
        kept = name.string() + ".damaged";
        if (number > 1) {
            kept += "-" + std::to_string(number);
        }
        fd = ::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        refuse(name, SQLITE_CANTOPEN, zemtra::SystemReason(errno));
    }
    const std::optional<int> carried = zemtra::ReplaceTarget::Of(name).Carry(fd);
    if (carried || !zemtra::WholeFile::WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = carried ? *carried : errno;
        ::close(fd);
        ::unlink(kept.c_str());
        refuse(name, SQLITE_IOERR, zemtra::SystemReason(error));
    }
    ::close(fd);
    syncFolderOf(name);
    return kept;
}


enum class Verdict {
    Settled,    // none left to deal with: one SQLite leaves alone, or nobody's to deal with now
    Undone,     // a save cut short, undone: its own journal played back, or one that puts back
                // nothing removed; the file holds the design as it was before that save
    Told,       // not proven the file's own: put aside, left, or played as SQLite plays it
    Busy,       // another program holds the file past the wait: left as it is for now
    Unchecked,  // one that could not be checked: neither played nor put aside
};

struct Judged {
    Verdict verdict;
    SetAsideJournal told;
};

// Puts the journal aside while the caller holds the file's lock, so that another program opening
// the file meanwhile finds either the journal or nothing, never a journal going as it reads it.
Judged putAside(const std::filesystem::path& journal, SetAsideJournal::Found found) {
    // Where SQLite never looks for a journal.
    const MovedAside moved = MoveAside(journal, journal.string() + ".set-aside");
    SetAsideJournal told;
    told.journal = journal;
    told.aside = moved.aside;
    told.why = moved.error != 0 ? zemtra::SystemReason(moved.error) : "";
    told.found = found;
    return {Verdict::Told, told};
}

Judged undone(const std::filesystem::path& journal, SetAsideJournal::Found found) {
    SetAsideJournal told;
    told.journal = journal;
    told.found = found;
    return {Verdict::Undone, told};
}

// Whether the record of an interrupted save of this file, by the journal's owner, proves the
// journal the file's own: by what the file and the journal hold, not by where they lie, so that
// the proof stands after the disk is mounted again under another number or the folder copied.
bool provenOwn(const std::vector<FoundSaveRecord>& records, uid_t journalOwner,
               std::string_view now, std::string_view played) {
    return std::any_of(records.begin(), records.end(), [&](const FoundSaveRecord& record) {
        return record.owner == journalOwner && record.contents.Proves(now, played);
    });
}

// Whether `played` is `now` with no page of a journal put back: the same bytes as far as both go,
// the file at most cut short or grown with zeros to the size a journal's header gives.
bool putsBackNoPage(std::string_view now, std::string_view played) {
    const std::size_t common = std::min(now.size(), played.size());
    return now.substr(0, common) == played.substr(0, common) &&
           played.find_first_not_of('\0', common) == std::string_view::npos;
}

// Deals with the journal beside `name`, holding the file's lock throughout so that nobody writes,
// plays or reads the file meanwhile, and nobody meets the journal half dealt with. Only this
// process writes the file: SQLite plays the journal on a private copy (PlayedOnCopy), never on the
// file, where a journal could name another file for it to delete.
//
// The file's own journal, proven by its record, is played. Where a record of a save lies beside
// the file, it tells what the file held before that save: a journal that would give anything else
// is not that save's (or no longer what it wrote), and playing it would put a design nobody saved
// in the file's place, so it is put aside. Only a journal found with no record at all is played
// as any program of SQLite's would play it, where the file as it lies is damaged and the journal
// makes it whole: the file is no design without it (another program's write cut short, or a save
// of this program whose record was lost). SQLite's integrity check judges that, not its quick
// check: a write cut short can leave every tree whole and an index that no longer matches its
// table. Where the file as it lies is whole, the journal may have come from anywhere (a backup
// copied over the file, a colleague's save through another of its names, a journal made by hand):
// the file is left as it is.
Judged judge(const std::filesystem::path& name) {
    int rc = SQLITE_OK;
    const auto db = openForWriting(name, rc);
    // A lock held past the wait is another program's to let go, and a file that is no database
    // has no design to put back: the reader that comes next meets either and says so.
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_NOTADB) {
        return {Verdict::Settled, {}};
    }
    if (rc != SQLITE_OK) {
        refuseRollback(name, db.get(), rc);
    }
    sqlite3_file* handle = SqliteFileLock::FileOf(db.get());
    if (handle == nullptr) {
        return {Verdict::Settled, {}};
    }
    SqliteFileLock lock(handle);
    if (!lock.Take(SQLITE_LOCK_SHARED)) {
        return {Verdict::Busy, {}};
    }
    const std::filesystem::path journal = name.string() + kJournalEnding;
    // A program that holds the reserved lock is writing the file, and its journal is its own.
    if (lock.Written() || !journalHoldsPages(journal)) {
        return {Verdict::Settled, {}};
    }
    // On a read-only disk (or a file only its owner may write) nothing can be put back, but a
    // journal that is not the design's own can still be left out of the read: the file is then
    // read as it lies. Only where the journal may be the one way back to the design is the read
    // refused, and why said.
    const bool writable = sqlite3_db_readonly(db.get(), "main") == 0;
    const bool hot = journalIsHot(journal);
    if (!hot && !writable) {
        // SQLite reads the file past a journal it would never play.
        return {Verdict::Settled, {}};
    }
    // The exclusive lock tells that no one else is writing the file; a connection that may not
    // write it cannot take it, and its shared lock keeps writers out as well.
    if (writable && !lock.Take(SQLITE_LOCK_EXCLUSIVE)) {
        return {Verdict::Busy, {}};
    }
    struct stat journalInfo {};
    if (::stat(journal.c_str(), &journalInfo) != 0) {
        return {Verdict::Settled, {}};
    }
    const std::optional<std::string> now = lock.Whole();
    if (!now) {
        return {Verdict::Unchecked, {}};
    }
    const std::vector<FoundSaveRecord> records = SaveRecord::Beside(name);
    // A save of this program that changed pages of the file and did not finish: its journal is
    // the only way back to the design it began from, so one that cannot be played is kept.
    const bool saveUnfinished = std::any_of(
        records.begin(), records.end(),
        [&](const FoundSaveRecord& record) { return record.contents.LeftUnfinished(*now); });
    if (!hot) {
        if (saveUnfinished) {
            return putAside(journal, SetAsideJournal::Found::SaveDidNotFinish);
        }
        // A write killed before its journal was on the disk whole changed no page of the file, and
        // SQLite never plays what it left; left there, it would keep that save's record beside the
        // file through every later open, and the new design the record names out of its reach.
        if (!journalIsHot(journal) && ::unlink(journal.c_str()) == 0) {
            syncFolderOf(name);
            return undone(journal, SetAsideJournal::Found::SaveNotBegun);
        }
        return {Verdict::Settled, {}};
    }
    const Playback playback = PlayedOnCopy(*now, journal);
    if (!playback.tried) {
        return {Verdict::Unchecked, {}};
    }
    if (playback.oversized) {
        return putAside(journal, SetAsideJournal::Found::ClaimsMoreThanItHolds);
    }
    const auto notOwn = records.empty() ? SetAsideJournal::Found::NotItsOwn
                                        : SetAsideJournal::Found::NotWhatTheSaveBeganFrom;
    const std::optional<std::string>& played = playback.played;
    // A journal SQLite refuses, or one that puts back no page (its header's checksum start or
    // counts changed, so that SQLite reads no page of it, and at most sets the file to the size
    // the header claims), beside a save left half way.
    if ((!played || putsBackNoPage(*now, *played)) && saveUnfinished) {
        return putAside(journal, SetAsideJournal::Found::SaveDidNotFinish);
    }
    if (!played) {
        return putAside(journal, notOwn);
    }
    if (*played == *now) {
        if (!writable) {
            return putAside(journal, notOwn);
        }
        // It puts back nothing; SQLite would remove it.
        removeJournal(name);
        return undone(journal, SetAsideJournal::Found::SaveNotBegun);
    }
    if (provenOwn(records, journalInfo.st_uid, *now, *played)) {
        if (!writable) {
            refuseRollback(name, db.get(), SQLITE_READONLY);
        }
        putBack(name, handle, *now, *played);
        return undone(journal, SetAsideJournal::Found::SaveUndone);
    }
    if (!records.empty()) {
        return putAside(journal, notOwn);
    }
    const std::optional<std::string> asItLies = IntegrityOf(*now);
    if (!asItLies) {
        return {Verdict::Unchecked, {}};
    }
    if (asItLies->empty()) {
        return putAside(journal, notOwn);
    }
    const std::optional<std::string> mended = IntegrityOf(*played);
    if (!mended) {
        return {Verdict::Unchecked, {}};
    }
    if (!mended->empty()) {
        return putAside(journal, SetAsideJournal::Found::MendsNothing);
    }
    if (!writable) {
        refuseRollback(name, db.get(), SQLITE_READONLY);
    }
    SetAsideJournal told;
    told.journal = journal;
    told.kept = keepAsItLay(name, *now);
    told.found = SetAsideJournal::Found::Played;
    putBack(name, handle, *now, *played);
    return {Verdict::Told, told};
}

// One thread at a time: a reader of the file in one thread would otherwise meet the lock of a
// rollback in another and be refused ("database is locked").
std::mutex restoring;

// Where the new designs of the unfinished save lie whole, for the words of its journal.
std::string unsavedWords(const SetAsideJournal& journal) {
    std::string names;
    for (std::size_t i = 0; i < journal.unsaved.size(); ++i) {
        names += (i == 0 ? "" : i + 1 == journal.unsaved.size() ? " and " : ", ") +
                 journal.unsaved[i].string();
    }
    if (names.empty()) {
        return {};
    }
    return " The new design that the unfinished save was writing is kept, whole, as " + names +
           ".";
}

}  // namespace

std::string SetAsideWords(const std::filesystem::path& file,
                          const std::vector<SetAsideJournal>& setAside, bool opened) {
    std::string words;
    for (const auto& each : setAside) {
        words += words.empty() ? "" : "\n\n";
        const std::string named = "The design file " + file.string();
        switch (each.found) {
            case SetAsideJournal::Found::Played:
                words += named + " was damaged, and beside it lay the journal " +
                         each.journal.string() +
                         " of a write to it that was cut short, which no save of this program "
                         "proves its own (another program's write, or a save whose record is "
                         "lost). The journal was played back over the file as SQLite plays it, "
                         "so the file may now hold another design, or an earlier one, than was "
                         "last saved there: check it. The file as it lay is kept as " +
                         each.kept.string() + ".";
                words += unsavedWords(each);
                continue;
            case SetAsideJournal::Found::SaveUndone:
                words += named +
                         " was being saved when the save was cut short: the save did not "
                         "finish. Its journal " +
                         each.journal.string() +
                         ", which held the design as it was before that save, was played back "
                         "over the file" +
                         (opened ? ", and the file is open as it was before that save."
                                 : ", so the file holds the design as it was before that save.");
                words += unsavedWords(each);
                continue;
            case SetAsideJournal::Found::SaveNotBegun:
                words += named +
                         " was being saved when the save was cut short, before it changed the "
                         "file: the save did not finish. Its journal " +
                         each.journal.string() + " puts nothing back and is removed" +
                         (opened ? ", and the file is open as it was before that save."
                                 : ", and the file holds the design as it was before that save.");
                words += unsavedWords(each);
                continue;
            case SetAsideJournal::Found::SaveLeftNoJournal:
                words += named +
                         " was being saved when the save was cut short, before it changed the "
                         "file: the save did not finish" +
                         (opened ? ", and the file is open as it was before that save."
                                 : ", and the file holds the design as it was before that save.");
                words += unsavedWords(each);
                continue;
            case SetAsideJournal::Found::NotWhatTheSaveBeganFrom:
                words += named + " had beside it the journal " + each.journal.string() +
                         ", which does not give back the design that the save cut short there "
                         "began from (the record of that save beside the file says what it was), "
                         "so it was not played back over the design. ";
                break;
            case SetAsideJournal::Found::ClaimsMoreThanItHolds:
                words += named + " had beside it the journal " + each.journal.string() +
                         ", whose header claims a larger design than the journal and the file "
                         "hold, so it was not played back over the design. ";
                break;
            case SetAsideJournal::Found::MendsNothing:
                words += named + " is damaged, and the journal " + each.journal.string() +
                         " beside it, of a write that was cut short, does not make it whole, so "
                         "it was not played back over the design. ";
                break;
            case SetAsideJournal::Found::SaveDidNotFinish:
                words += named +
                         " was being saved when the save was cut short: the save did not "
                         "finish, and the file holds part of the new design among the "
                         "old. Its journal " +
                         each.journal.string() +
                         ", which holds the design as it was before that save, is damaged and "
                         "cannot be played back over the file. ";
                break;
            case SetAsideJournal::Found::NotItsOwn:
                words += named + " had beside it the journal " + each.journal.string() +
                         ", and no record of a save lies beside the file to show whose journal "
                         "it is, so it was not played back over the design. The design as it "
                         "lies on disk may hold a save that did not finish. ";
                break;
        }
        if (each.aside.empty()) {
            words += "The journal cannot be put aside (" + each.why + "), so it stays where it is" +
                     (opened ? ", and the file is open as it is on disk, read-only." : ".");
        } else {
            words += "The journal is put aside as " + each.aside.string() +
                     (opened ? ", and the file is open as it is on disk." : ".");
        }
        words += unsavedWords(each);
    }
    return words;
}

void JournalsMet::Add(const std::vector<SetAsideJournal>& found) {
    for (const auto& each : found) {
        if (std::none_of(journals.begin(), journals.end(), [&](const SetAsideJournal& told) {
                return told.journal == each.journal;
            })) {
            journals.push_back(each);
        }
    }
}

JournalsMet MeetJournals(const std::filesystem::path& file) {
    JournalsMet met;
    met.file = file;
    if (!IsDesignDatabase(file)) {
        return met;
    }
    try {
        met.journals = RestoreInterruptedSave(file);
    } catch (const automation::Error&) {
        // The read meets it again, and says why.
    }
    return met;
}

bool JournalBeside(const std::filesystem::path& file) {
    const auto names = namesWithJournal(file);
    return std::any_of(names.begin(), names.end(), [](const std::filesystem::path& name) {
        return journalIsHot(name.string() + kJournalEnding);
    });
}

void RaiseForJournalsBeside(const std::filesystem::path& file, std::uint32_t number,
                            const char* source, const std::string& unread) {
    const JournalsMet met = MeetJournals(file);
    if (!met.Empty()) {
        throw automation::Error(number, source, met.Words(false) + " " + unread);
    }
}

bool LeftInPlace(const std::vector<SetAsideJournal>& setAside) {
    return std::any_of(setAside.begin(), setAside.end(),
                       [](const SetAsideJournal& each) { return each.Left(); });
}

std::vector<std::filesystem::path> NamesInItsFolder(const std::filesystem::path& file) {
    // SQLite names the journal after the file a symbolic link leads to.
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(file, error);
    if (error) {
        real = file;
    }
    std::vector<std::filesystem::path> names{real};
    struct stat self {};
    if (::stat(real.c_str(), &self) != 0 || self.st_nlink < 2) {
        return names;
    }
    const std::filesystem::path folder =
        real.has_parent_path() ? real.parent_path() : std::filesystem::path(".");
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        struct stat other {};
        if (it->path() != real && ::lstat(it->path().c_str(), &other) == 0 &&
            S_ISREG(other.st_mode) && other.st_dev == self.st_dev && other.st_ino == self.st_ino) {
            names.push_back(it->path());
        }
    }
    return names;
}

std::vector<SetAsideJournal> RestoreInterruptedSave(const std::filesystem::path& file) {
    const std::lock_guard<std::mutex> turn(restoring);
    std::vector<SetAsideJournal> setAsideJournals;
    for (const auto& name : namesWithJournal(file)) {
        const std::filesystem::path journal = name.string() + kJournalEnding;
        Judged judged = judge(name);
        if (judged.verdict == Verdict::Unchecked) {
            // Unproven, it may not be played; and it may be the design's own, the only way back
            // to a whole design, so it is not put aside either.
            throw automation::Error(
                sqlite::kErrorBase + SQLITE_CANTOPEN, "SQLite",
                "a save to it was cut short, and whether its journal " + journal.string() +
                    " is its own cannot be checked: the two cannot be read, or no private copy "
                    "of them can be made in the system's temporary folder");
        }
        if (judged.verdict == Verdict::Busy || judged.verdict == Verdict::Settled) {
            // A busy one is played by nobody meanwhile: a reader that comes next meets the lock,
            // and says so.
            continue;
        }
        // Played back, removed or put aside, the journal tells of a write that did not finish. A
        // save of this program killed so leaves the only whole copy of its new design in the
        // temporary file it built it in, for the file holds the design before that save, or
        // neither design whole: a save still running holds its own, which stays its own.
        judged.told.unsaved =
            ReplacementFile::KeepUnfinished(name, ReplacementFile::Journal::DealtWith);
        if (judged.verdict == Verdict::Undone && judged.told.unsaved.empty()) {
            // The design opens as it was before a save that left nothing else to keep, as SQLite
            // would open it.
            continue;
        }
        setAsideJournals.push_back(std::move(judged.told));
        ErrorHandler::WriteError(sqlite::kErrorBase + SQLITE_NOTICE,
                                 "Brannoc.DesignDB.RestoreInterruptedSave",
                                 SetAsideWords(file, {setAsideJournals.back()}, false));
    }
    // A save killed before it changed the file leaves no journal to deal with, but may leave the
    // only whole copy of its new design all the same: a save by rename killed before its rename,
    // or one in place killed before SQLite made its journal.
    for (const auto& name : NamesInItsFolder(file)) {
        const std::filesystem::path journal = name.string() + kJournalEnding;
        if (journalHoldsPages(journal)) {
            continue;  // one left where it lies, or a live writer's
        }
        SetAsideJournal told;
        told.journal = journal;
        told.found = SetAsideJournal::Found::SaveLeftNoJournal;
        told.unsaved = ReplacementFile::KeepUnfinished(name, ReplacementFile::Journal::None);
        if (told.unsaved.empty()) {
            continue;
        }
        setAsideJournals.push_back(std::move(told));
        ErrorHandler::WriteError(sqlite::kErrorBase + SQLITE_NOTICE,
                                 "Brannoc.DesignDB.RestoreInterruptedSave",
                                 SetAsideWords(file, {setAsideJournals.back()}, false));
    }
    // Records of saves whose journal is dealt with, played back or put aside, and of saves killed
    // before they wrote a page or after they committed, tell nothing any more: beside any name of
    // the file, whichever name a save went through.
    for (const auto& name : NamesInItsFolder(file)) {
        if (!journalHoldsPages(name.string() + kJournalEnding)) {
            SaveRecord::RemoveSettled(name);
        }
    }
    return setAsideJournals;
}

MovedAside MoveAside(const std::filesystem::path& from, const std::string& name) {
    for (int number = 1; number < 100; ++number) {
        std::string aside = name;
        if (number > 1) {
            aside += "-" + std::to_string(number);
        }
        int rc = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && errno == EINVAL) {
            // A file system that cannot rename without replacing: a second name, then the first
            // one gone, and the second taken back where the first may not go.
            rc = ::link(from.c_str(), aside.c_str());
            if (rc == 0 && ::unlink(from.c_str()) != 0) {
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

}  // namespace brannoc
