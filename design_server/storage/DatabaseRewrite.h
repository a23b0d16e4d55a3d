#pragma once

#include <filesystem>

namespace brannoc {

// Puts the database `made` into the database file `file` itself, for a file with other names
// (hard links) that a new file renamed over one of them would leave with the old contents.
//
// The write is one transaction of SQLite's: its journal beside the file holds the pages it
// replaces until the new ones are all on the disk, so the file is at every moment either the
// whole old database or, once the transaction commits, the whole new one; a write cut short is
// rolled back from the journal by the next program that opens the file by that name.
//
// Before it writes a page, the write records beside the file which file it writes, what it
// begins from and what it puts there (SaveRecord), and removes the record once it is committed
// or rolled back: a journal beside a design is played back only where such a record proves it the
// file's own (RestoreInterruptedSave).
//
// Only a program opening the file by the name the journal sits beside finds it, so the write is
// never left cut short where it can be helped. It runs in a short-lived child process in a
// session of its own that ignores the signals a user or a desktop sends to end a program, so a
// kill of the program does not stop it half way. Should the child itself be killed, the program
// opens the file at once, SQLite rolls the journal back, and the failure says what the file then
// holds: the previous design whole, or (if the child was stopped after its commit) the new one,
// which is no failure. Should the file be found damaged all the same, the new contents are kept
// beside it and the failure names that copy.
//
// False, having written nothing, when either file is no SQLite database: a file that is not one
// has no journal to keep it whole, and is rewritten as any other file. Raises FileError with
// `shown`, the name the caller gave the file, when the write fails.
bool RewriteDatabaseInPlace(const std::filesystem::path& made, const std::filesystem::path& file,
                            const std::filesystem::path& shown);

}  // namespace brannoc
