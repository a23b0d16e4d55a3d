#pragma once

#include <filesystem>

namespace brannoc {

// A save that writes a design file in place (one with other names, DatabaseRewrite) and is
// killed together with its program leaves SQLite's journal of the pages it replaced beside the
// file: the file may hold some new pages among the old ones, and only the journal makes it
// whole. SQLite puts those pages back on the first connection that may write the file; a
// read-only connection refuses such a file ("attempt to write a readonly database").
//
// This has SQLite put the previous design back, on a read-write connection that reads nothing
// but the file's header, before a reader opens the file read-only. A file without such a
// journal is not opened at all. The journal sits beside the name the save used, so it is
// looked for beside `file` and beside its other names in the same folder.
//
// Raises an automation error numbered as SQLite's own (sqlite::kErrorBase plus its result code)
// when SQLite cannot put the design back, for the file, its journal or their folder may not be
// written; the words say so and name the journal, which stays beside the file for an open where
// it may be written.
void RestoreInterruptedSave(const std::filesystem::path& file);

}  // namespace brannoc
