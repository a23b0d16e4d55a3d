#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
    // The BranchItem table's columns, found once per save instead of by name for every value of
    // every row; the frequency families as far as the project's frequencies go.
    struct ItemColumns {
        using Column = RecordWriter::Column;
        explicit ItemColumns(const RecordWriter& w);
        Column itemKey, branchKey, itemNum, tag, comment, cost, deviceName, keyInCode, locked, mapX,
            mapY, mark, itemName, cableLength, dropCount, resistance, thruLeg, powerMode, current,
            voltage;
        std::vector<Column> thruLoss;
        std::vector<Column> thruLevel;
        std::vector<Column> active;
        std::array<Column, 9> branchTo{};
        std::array<Column, 9> powerBlockLeg{};
    };
    ItemColumns itemColumns_;
};

}  // namespace brannoc
