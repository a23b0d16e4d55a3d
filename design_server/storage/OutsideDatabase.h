#pragma once

#include <filesystem>
#include <memory>

#include "SqliteDatabase.h"

namespace brannoc {

// Opens a design file that came from outside, read-only and with the engine's defensive
// settings: a crafted file can neither corrupt itself through its schema nor run functions from
// its views or triggers. A file that is not a database fails at its first read, not here. A
// save to the file that was cut short is first rolled back by SQLite (RestoreInterruptedSave),
// which raises when it cannot be; a journal beside it that is not its own and may not be moved
// leaves the file read as it is on disk. A journal put aside or played here, which its caller
// did not meet first (MeetJournals), refuses the read with what became of it.
std::unique_ptr<sqlite::Database> OpenOutsideDatabase(const std::filesystem::path& file);

}  // namespace brannoc
