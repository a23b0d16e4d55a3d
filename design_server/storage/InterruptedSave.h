#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brannoc {

// A journal found beside a design file that no save of this program proves its own. Most are put
// aside, renamed so that SQLite never plays them over the file; one that alone makes a damaged
// file whole is played back, as any program of SQLite's would play it, with the file as it lay
// kept beside it.
struct SetAsideJournal {
    std::filesystem::path journal;  // where it lay
    std::filesystem::path aside;    // where it lies now; empty when it was played or left
    std::string why;                // the system's reason it could not be moved
    std::filesystem::path kept;     // where the file as it lay is kept, for one that was played
    // The file as it lay was damaged, and the journal does not make it whole either.
    bool mendsNothing = false;

    // Left where it is, the file then read only as it is on disk.
    bool Left() const { return aside.empty() && kept.empty(); }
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
// page (SaveRecord), with the file written by no one since. What they hold proves it wherever the
// file lies, after its disk is mounted again or its folder copied. A journal no record proves
// (another file's, one from before the file was written again or replaced by a copy, one another
// program left or a person made) is played only where the file as it lies is damaged and the
// journal makes it whole, as any program of SQLite's would play it: the file as it lay is kept
// as "<file>.damaged" (or "…damaged-2" and on). Any other is renamed to "<journal>.set-aside"
// (or "…set-aside-2" and on, never over a file that is there), the file is left as it is, and the
// journals played so or put aside are returned and logged. One that may not be renamed stays
// where it is and is returned with an empty `aside`: readers then read the file as it is on disk
// (LeftInPlace). The records of saves that are settled are removed.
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
