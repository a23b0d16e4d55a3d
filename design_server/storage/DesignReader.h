#pragma once

#include <cstdint>

namespace brannoc {

class DesignRecord;
class Project;

namespace sqlite {
class Database;
}

// The readers of a design file's project record, CAD symbols and settings. They are forgiving:
// a value that cannot be read is logged under the reader's source and skipped. Only the reads on
// which the rest depends end a load, with 0x80041C16.
class DesignReader {
  public:
    DesignReader(sqlite::Database& db, Project& project);

    // The Design record: the file's version text, next keys and the descriptive texts.
    void LoadMain();
    // Rebuilds the CAD symbol catalogue and applies the file's changes to it, one progress step
    // per row.
    void LoadCadItems(std::int32_t version);
    // The single Settings record into the project's settings and frequencies.
    void LoadSettings(std::int32_t version);

  private:
    void loadCadItem(const DesignRecord& row, std::int32_t version);
    void loadFrequency(const DesignRecord& row, std::int32_t f, std::int32_t version);

    sqlite::Database& db_;
    Project& project_;
};

}  // namespace brannoc
