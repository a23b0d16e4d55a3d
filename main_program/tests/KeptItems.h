#pragma once

// A design whose file lost some of its equipment: the items of that equipment are read back
// keeping their device names, codes and stored costs, without a device.

#include <filesystem>
#include <string>

#include <unistd.h>

#include <brannoc/Brannoc.h>
#include <storage/SqliteDatabase.h>

namespace orvdesk::testing {

// Saves `project`, deletes the devices `where` names (an SQL condition on the Device table) from
// the file's equipment and opens the file again in `project`: their items are then kept without
// a device. The file is gone afterwards.
inline void ReadBackWithoutDevices(brannoc::Project& project, const std::string& where) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("orvdesk-kept-" + std::to_string(::getpid()) + ".dsgn");
    project.Save(file.string());
    {
        brannoc::sqlite::Database db(file.string(), brannoc::sqlite::Database::Mode::ReadWrite);
        db.Execute("PRAGMA foreign_keys = OFF; DELETE FROM Device WHERE " + where);
    }
    project.Load(file.string());
    std::filesystem::remove(file);
}

// The same for every device of `type`.
inline void ReadBackWithout(brannoc::Project& project, brannoc::orvdDeviceTypeEnum type) {
    ReadBackWithoutDevices(project, "DeviceType = " + std::to_string(static_cast<int>(type)));
}

}  // namespace orvdesk::testing
