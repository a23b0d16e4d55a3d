#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <zemtra/FileStamp.h>

#include "../model/DesignDB.h"
#include "InterruptedSave.h"

namespace brannoc {

class Project;

namespace sqlite {
class Database;
}

// The design file as the project last read it or saved it whole: which file, and what it was
// then, so that a later save over it can tell whether another program has written it since.
struct DesignOnDisk {
    std::string file;  // as the load or save was given it
    std::optional<zemtra::FileStamp> stamp;
    // What SQLite's quick check found of the file as it was read (CheckDesignFile): empty for a
    // whole file, else its first finding, and the project holds only what could be read of it.
    // A file this storage wrote is whole; one it read is unchecked until its check is noted,
    // for the check reads every page and is not part of the load.
    std::optional<std::string> damage;
};

// SQLite's quick check of a design file on a read-only connection of its own: empty when the
// file is whole, else SQLite's first finding or why the file could not be checked.
std::string CheckDesignFile(const std::filesystem::path& file);

// The project's design file storage in SQLite. A save builds the new design in a temporary
// database beside the target and puts it in the target's place only when it is whole; a load
// opens the file read-only with the engine's defensive settings and refills the project through
// the model's own setters, forgiving values it cannot read.
class SqliteDesignDB : public DesignDB {
  public:
    explicit SqliteDesignDB(std::weak_ptr<brannoc::Project> project);
    ~SqliteDesignDB() override;
    SqliteDesignDB(const SqliteDesignDB&) = delete;
    SqliteDesignDB& operator=(const SqliteDesignDB&) = delete;

    void LoadDB(const std::string& file, bool append) override;
    void LoadOldFormat(const std::string& file, bool append) override;
    void LoadSettingsDB(const std::string& file) override;
    void SaveNewDB(const std::string& file, const std::shared_ptr<Branch>& branch) override;

    // Closes the database of the last load or save, if one is open; never fails.
    void CloseDB();
    bool IsOpen() const { return db_ != nullptr; }
    std::shared_ptr<brannoc::Project> Project() const { return project_.lock(); }

    // The design file last read or saved whole; nothing before the first, or after a whole load
    // of another format.
    const std::optional<DesignOnDisk>& OnDisk() const { return onDisk_; }
    // Notes the quick check of the file last read, made by its reader (CheckDesignFile).
    void NoteCheck(std::string damage) {
        if (onDisk_) {
            onDisk_->damage = std::move(damage);
        }
    }

    // The journals the last load found beside the file and put aside, not being its own.
    const std::vector<SetAsideJournal>& JournalsSetAside() const { return journalsSetAside_; }

    // The version number of an open design database (2050201 for "2.05.0201"); 0 without one.
    static std::int32_t DBVersion(sqlite::Database* db);

  private:
    std::shared_ptr<brannoc::Project> requireProject(const char* source) const;
    void writeDesign(brannoc::Project& project, const std::shared_ptr<Branch>& branch);

    std::weak_ptr<brannoc::Project> project_;
    // The database of the last load or save, open until the next one or CloseDB.
    std::unique_ptr<sqlite::Database> db_;
    std::optional<DesignOnDisk> onDisk_;
    std::vector<SetAsideJournal> journalsSetAside_;
};

}  // namespace brannoc
