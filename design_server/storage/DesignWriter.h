#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "RecordWriter.h"

namespace brannoc {

class Branch;
class BranchItem;
class CadItem;
class Device;
class Project;

// The record writers of a save: one record of the project's model into the design file's tables,
// each through an insert prepared once for the whole save. A value that cannot be written fails
// its record, and with it the save, rather than leaving the file silently without it.
class DesignWriter {
  public:
    DesignWriter(sqlite::Database& db, const Project& project);

    void WriteCadItemRecord(const CadItem& symbol);
    void WriteDeviceRecord(const Device& device);
    // The Design record, then the Settings record. `nextBranchKey` and `nextItemKey` are the keys
    // the project hands out next, taken for the file.
    void WriteProjectRecord(const std::string& nextBranchKey, const std::string& nextItemKey);
    void WriteBranchRecord(const Branch& branch);
    // `itemNum` is the item's position in its branch, counted from 1.
    void WriteBranchItemRecord(const BranchItem& item, std::int32_t itemNum);

  private:
    void writeDesign(const std::string& nextBranchKey, const std::string& nextItemKey);
    void writeSettings();

    const Project& project_;
    std::int32_t frequencyCount_;
    RecordWriter design_;
    RecordWriter settings_;
    RecordWriter cadItem_;
    RecordWriter device_;
    RecordWriter branch_;
    RecordWriter item_;
    // The BranchItem table's family column names, made once per save instead of once per row.
    struct ItemColumns {
        std::array<std::string, 5> thruLoss;
        std::array<std::string, 5> thruLevel;
        std::array<std::string, 5> active;
        std::array<std::string, 9> branchTo;
        std::array<std::string, 9> powerBlockLeg;
    };
    ItemColumns itemColumns_;
};

}  // namespace brannoc
