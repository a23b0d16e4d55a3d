#include "OutsideDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include <automation/Error.h>

#include "../model/orvdErrorEnum.h"
#include "InterruptedSave.h"

namespace brannoc {

std::unique_ptr<sqlite::Database> OpenOutsideDatabase(const std::filesystem::path& file) {
    const std::vector<SetAsideJournal> dealt = RestoreInterruptedSave(file);
    // A journal put aside or played here was met by no caller, which would read the file as if
    // nothing had happened: the read is refused with what became of it, and the next one reads
    // the file as it now lies. One that could not be moved is found again at every read; the
    // file is then read as it is on disk.
    if (!std::all_of(dealt.begin(), dealt.end(),
                     [](const SetAsideJournal& each) { return each.Left(); })) {
        throw automation::Error(orvdErrorReadingDatabase, "Brannoc.DesignDB.OpenOutsideDatabase",
                                SetAsideWords(file, dealt, false) +
                                    " Nothing was read from it; read it again to read it as it "
                                    "now lies.");
    }
    const bool asOnDisk = LeftInPlace(dealt);
    auto db = std::make_unique<sqlite::Database>(
        file, asOnDisk ? sqlite::Database::Mode::AsOnDisk : sqlite::Database::Mode::ReadOnly);
    // Another program may be putting the file back from its journal, holding its lock meanwhile.
    sqlite3_busy_timeout(db->Handle(), 10'000);
    sqlite3_db_config(db->Handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db->Handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    db->Execute("PRAGMA trusted_schema = OFF");
    return db;
}

}  // namespace brannoc
