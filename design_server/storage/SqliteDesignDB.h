#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "../model/DesignDB.h"

namespace brannoc {

class Project;

namespace sqlite {
class Database;
}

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

    // The version number of an open design database (2050201 for "2.05.0201"); 0 without one.
    static std::int32_t DBVersion(sqlite::Database* db);

  private:
    std::shared_ptr<brannoc::Project> requireProject(const char* source) const;
    void writeDesign(brannoc::Project& project, const std::shared_ptr<Branch>& branch);

    std::weak_ptr<brannoc::Project> project_;
    // The database of the last load or save, open until the next one or CloseDB.
    std::unique_ptr<sqlite::Database> db_;
};

}  // namespace brannoc
