#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace brannoc {

class OldFormatFields;
class Project;

// Reads an older equipment and settings file ("spe") into a project: its five frequencies with
// their design settings, and its whole equipment catalogue device by device.
class OldSpecReader {
  public:
    static constexpr const char* kHeaderPrefix = "Orvane Design Spec ";

    explicit OldSpecReader(std::shared_ptr<Project> project) : project_(std::move(project)) {}

    // Applies the file's settings when `applySettings`, replaces the catalogue with its devices
    // when `loadEquipment`. Any failure is logged and ends in 0x80041C17; what was applied
    // before it stays.
    void LoadOldFormatDevices(const std::string& file, bool applySettings, bool loadEquipment);

  private:
    void read(const std::string& file, bool applySettings, bool loadEquipment);
    void readFrequencies(OldFormatFields& fields, std::int16_t version, bool apply);
    void readDesignSettings(OldFormatFields& fields, std::int16_t version, bool apply);
    void clearCatalogue();
    void readDevices(OldFormatFields& fields, std::int16_t version);

    std::shared_ptr<Project> project_;
};

}  // namespace brannoc
