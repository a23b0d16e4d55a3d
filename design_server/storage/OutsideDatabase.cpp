#include "OutsideDatabase.h"

#include <sqlite3.h>

#include "InterruptedSave.h"

namespace brannoc {

std::unique_ptr<sqlite::Database> OpenOutsideDatabase(const std::filesystem::path& file) {
    const bool asOnDisk = LeftInPlace(RestoreInterruptedSave(file));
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
