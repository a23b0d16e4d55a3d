#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brannoc {

// A journal found beside a design file that no save of this program proves its own. Most are put
// aside, renamed so that SQLite never plays them over the file; one found with no record of a save
// beside a damaged file that it alone makes whole is played back, as any program of SQLite's would
// play it, with the file as it lay kept beside it.
struct SetAsideJournal {
    // What was found of it.
    enum class Found {
        // No save of this program left it, and the file is whole as it lies.
        NotItsOwn,
        // A record of a save of this program lies beside the file, and playing the journal would
        // not give back the design that save began from.
        NotWhatTheSaveBeganFrom,
        // Its header claims a larger file than the journal and the file hold together.
        ClaimsMoreThanItHolds,
        // No save of this program left it, the file is damaged, and the journal does not make it
        // whole either.
        MendsNothing,
        // No save of this program left it, the file was damaged, and it was played back as SQLite
        // plays it: the file as it lay is in `kept`.
        Played,
        // A record of a save of this program lies beside the file, which that save left half
        // written, and the journal cannot be played back (its header damaged): the save did not
        // finish, and the journal is kept aside, never deleted, as the only trace of the design
        // the save began from.
        SaveDidNotFinish,
        // A save of this program was cut short, and the journal was played back as the file's
        // own (proven by the save's record): the file holds the design that save began from.
        // Told only where the new design the save was writing is kept (`unsaved`).
        SaveUndone,
        // A save of this program was cut short before it changed a page of the file: its journal
        // puts nothing back and is removed, as SQLite removes it, and the file is as it was.
        // Told only where the new design the save was writing is kept (`unsaved`).
        SaveNotBegun,
        // A save of this program was cut short before it changed the file, and left no journal:
        // a save by rename killed before its rename, or one in place killed before SQLite made
        // its journal. `journal` is where its journal would have lain. Told only where the new
        // design the save was writing is kept (`unsaved`).
        SaveLeftNoJournal,
    };

    std::filesystem::path journal;  // where it lay
    std::filesystem::path aside;    // where it lies now; empty when it was played or left
    std::string why;                // the system's reason it could not be moved
    std::filesystem::path kept;     // where the file as it lay is kept, for one that was played
    // Where the whole new designs that killed saves of the file were writing are kept: a save in
    // place cut short leaves the only whole copy of what it saved in its temporary file.
    std::vector<std::filesystem::path> unsaved;
    Found found = Found::NotItsOwn;

    // A journal dealt with as SQLite deals with it, played back or removed, or none to deal
    // with: the file holds the design as it was before the save it tells of.
    bool Undone() const {
        return found == Found::SaveUndone || found == Found::SaveNotBegun ||
               found == Found::SaveLeftNoJournal;
    }
    // Left where it is, the file then read only as it is on disk.
    bool Left() const { return aside.empty() && kept.empty() && !Undone(); }
};

// Whether a journal beside the file could not be moved out of SQLite's way (another user's, in a
// folder where only its owner may move it): the file is then read only as it is on disk, with
// SQLite told that nothing changes it, so that the journal is never played.
bool LeftInPlace(const std::vector<SetAsideJournal>& setAside);

// What the designer is told of the journals found beside `file`: empty for none. `opened` says
// whether the design is open, so that the words say where it was read from; a failed open has its
// own words for that.
std::string SetAsideWords(const std::filesystem::path& file,
                          const std::vector<SetAsideJournal>& setAside, bool opened);

// What became of the journals beside a design file that a command or a script's call is about to
// read. Every path that reads a design file meets its journals first, through MeetJournals, and
// hands what it met to whoever it answers: the designer (a box) or a script (its call's failure).
// A reader of the storage that finds a journal dealt with unmet refuses the read with the same
// words (OpenOutsideDatabase), so a path that skips the meeting is never silent either.
struct JournalsMet {
    std::filesystem::path file;
    std::vector<SetAsideJournal> journals;

    bool Empty() const { return journals.empty(); }
    // Journals a read found on its own (one it could not move is found again), told once.
    void Add(const std::vector<SetAsideJournal>& found);
    // What the designer and a script are told; empty for none. `opened` as for SetAsideWords.
    std::string Words(bool opened) const { return SetAsideWords(file, journals, opened); }
};

// Deals with the journals beside `file` as RestoreInterruptedSave does and says what became of
// them. A file that is no design database has none; a journal that cannot be dealt with is left
// for the read itself to meet, which says why.
[[nodiscard]] JournalsMet MeetJournals(const std::filesystem::path& file);

// Whether a journal SQLite would play lies beside `file` or another of its names: one that
// nobody has dealt with yet, or one that could not be moved.
bool JournalBeside(const std::filesystem::path& file);

// For a caller with no designer to tell (a script's call) that is about to read `file`: meets the
// journals beside it (MeetJournals) and, where any was put aside, left where it lies or played,
// raises `number` from `source` with what became of it and `unread` (what the call therefore did
// not do), so that no call reads a file the program changed on its own, or reads it beside a
// journal it did not play, as if nothing had happened.
void RaiseForJournalsBeside(const std::filesystem::path& file, std::uint32_t number,
                            const char* source, const std::string& unread);

// Renames `from` to `name`, or to `name` with "-2", "-3" … after it, taking no name that is
// already there: the name it took, or the system's reason why it could not be moved.
struct MovedAside {
    std::filesystem::path aside;
    int error = 0;
};
MovedAside MoveAside(const std::filesystem::path& from, const std::string& name);

// The names of `file` in its folder: the file a symbolic link leads to, and every other name
// (hard link) of it there.
std::vector<std::filesystem::path> NamesInItsFolder(const std::filesystem::path& file);

// A save that writes a design file in place (one with other names, DatabaseRewrite) and is
// killed together with its program leaves SQLite's journal of the pages it replaced beside the
// file: the file may hold some new pages among the old ones, and only the journal makes it
// whole. SQLite puts those pages back on the first connection that may write the file; a
// read-only connection refuses such a file ("attempt to write a readonly database").
//
// This puts the previous design back before a reader opens the file read-only. A file without
// such a journal is not opened at all. The journal sits beside the name the save used, so it is
// looked for beside `file` and beside its other names in the same folder.
//
// The file's own journal is played: one that a save of this program left, proven by what the file
// and the journal hold against the record that save wrote beside the file before it changed a
// page (SaveRecord), with the file written by no one since: played back, the file holds exactly
// what that save began from. What they hold proves it wherever the file lies, after its disk is
// mounted again or its folder copied. Where such a record lies beside the file, no other journal
// is played: one that would give anything else (another file's, one of an older save, one that
// changed on the disk) is put aside and the file left as it lies. Only where no record lies
// beside the file at all (another program's write cut short, or a save whose record was lost) is
// a journal played as any program of SQLite's would play it, and then only where the file as it
// lies is damaged and the journal makes it whole: the file as it lay is kept as "<file>.damaged"
// (or "…damaged-2" and on), and the caller tells whoever opened it. A journal whose header
// claims a larger file than it and the file hold is never played. Any other is renamed to
// "<journal>.set-aside" (or "…set-aside-2" and on, never over a file that is there) while the
// file's lock is held, the file is left as it is, and the journals played so or put aside are
// returned and logged. One that may not be renamed stays where it is and is returned with an
// empty `aside`: readers then read the file as it is on disk (LeftInPlace). A journal SQLite
// would never play (its header cleared, or never finished by a write killed before it changed a
// page) is removed, and the records of saves that are settled with it; but beside a file that a
// recorded save left half written, a journal that cannot be played is put aside, never removed,
// and told as a save that did not finish. Wherever a journal is played back, removed or put
// aside, the whole new design that a killed save left in its temporary file is kept beside the
// file (ReplacementFile::KeepUnfinished) and returned with the journal, to be told; a journal
// played back or removed with nothing so kept is not returned. A save killed before it changed
// the file leaves no journal beside that name of it; where it left its whole new design, and the
// file does not already hold that design, the design is kept so too and returned
// (SaveLeftNoJournal). On a disk that may not be written,
// a journal that is not the design's own is left where it lies and the file read as it lies.
//
// Nothing else is touched: SQLite plays the journal on a private copy alone, where no file the
// journal names can be reached, and the design is put back from that copy.
//
// Raises an automation error numbered as SQLite's own (sqlite::kErrorBase plus its result code)
// when SQLite cannot put the design back, for the file, its journal or their folder may not be
// written; the words say so and name the journal, which stays beside the file for an open where
// it may be written.
//
// Callers in several threads take turns, so that none reads the file while another puts it back.
std::vector<SetAsideJournal> RestoreInterruptedSave(const std::filesystem::path& file);

}  // namespace brannoc
