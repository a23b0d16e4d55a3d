#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace brannoc {

class DesignRecord;
class Device;
class Project;

// Fills a project's equipment catalogue from the Device table of a design file used as an
// equipment database: the catalogue's Load and AddFromFile.
namespace EquipmentLoader {

// Flags 0 empties the catalogue and reads every row as a new device (a design file's own
// load); 1 adds every row; 2 refills the device of the same name (letter case ignored) and adds
// the others; 3 refills the device of the same type and key-in code and adds the others. Then
// the tap families are rebuilt and DevicesLoad raised. An older equipment file ("spe") has a
// reader of its own.
void Load(Project& project, const std::string& file, std::int32_t flags);

// Adds the one device of that exact name from another design file.
void AddFromFile(Project& project, const std::string& file, const std::string& name);

}  // namespace EquipmentLoader
}  // namespace brannoc
