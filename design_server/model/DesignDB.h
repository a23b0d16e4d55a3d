#pragma once

#include <memory>
#include <string>

namespace brannoc {

class Branch;

// The project's design file storage: the design file database and the older text project files.
// The project hands it the file work of Load, LoadSettings and Save; the storage reports status
// and progress and raises ProjectSave through the project's library-internal operations.
class DesignDB {
  public:
    virtual ~DesignDB() = default;

    // Reads a design file into the project; clears it first unless appending.
    virtual void LoadDB(const std::string& file, bool append) = 0;
    // Reads an older text project file ("des").
    virtual void LoadOldFormat(const std::string& file, bool append) = 0;
    // Reads only the settings of a design file.
    virtual void LoadSettingsDB(const std::string& file) = 0;
    // Writes a new design file: the whole project, or one branch when `branch` is set.
    virtual void SaveNewDB(const std::string& file, const std::shared_ptr<Branch>& branch) = 0;
};

}  // namespace brannoc
