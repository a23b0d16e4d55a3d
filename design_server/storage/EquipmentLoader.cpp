/*
 * Brings devices from an equipment file into a project's catalogue. Load takes a whole file: one
 * ending in .spe goes to the old-format reader, any other is opened as a database whose rows
 * replace the catalogue, refill matching devices or are added, depending on the flags. AddFromFile
 * takes a single device by name from a database. Both share the opening check and the step that
 * turns a row into a new device.
 */
#include "EquipmentLoader.h"

#include <filesystem>

#include <automation/TextCompare.h>

#include "../catalogue/Device.h"
#include "../catalogue/Devices.h"
#include "../model/ErrorHandler.h"
#include "../model/Project.h"
#include "../model/orvdErrorEnum.h"
#include "DesignRow.h"
#include "OldSpecReader.h"
#include "OutsideDatabase.h"
#include "SqliteDesignDB.h"

namespace brannoc::EquipmentLoader {
namespace {

using DevicePtr = std::shared_ptr<Device>;

// A failed opening and a missing table leave by the same handler, so the caller sees one kind of
// error, logged under the source it passed in.
std::unique_ptr<sqlite::Database> openEquipment(const std::string& file, const char* source) {
    try {
        auto db = OpenOutsideDatabase(file);
        // A file without the table is no equipment database: refused here, not row by row.
        if (!db->TableExists("Device")) {
            throw automation::Error(sqlite::kErrorBase + 1, "SQLite", "no such table: Device");
        }
        return db;
    } catch (...) {
        ErrorHandler::LogError(source);
        ErrorHandler::Raise(orvdErrorReadingDatabase, source, true);
    }
}

// A new device from the current row, its name and code made unique, filed at the end.
void addFromRecord(Project& project, const DesignRecord& row, std::int32_t version) {
    const DevicePtr device = Device::Create(project.weak_from_this());
    device->CreateFromRSet(row, version, false);
    // The catalogue has seven type slots; a row of any other type has no place in it.
    if (device->DeviceType() == 0) {
        ErrorHandler::WriteError(orvdErrorInvalidPropertyValue, "Brannoc.Devices.AddFromRecord",
                                 "A device of an unknown type was skipped: " + device->Name());
        return;
    }
    // Done before filing, so that the collections receive the device under its final name and
    // code.
    device->MakeUnique();
    project.Devices()->AddDeviceToCollections(device);
}

// Refills a device of the catalogue in place; it keeps its name, code and position.
void refill(Devices& devices, const DevicePtr& device, const DesignRecord& row,
            std::int32_t version) {
    // Remembered before the refill, which can change the type: Refile is given the old type along
    // with the device, and is called only when the two differ.
    const orvdDeviceTypeEnum type = device->DeviceType();
    device->CreateFromRSet(row, version, true);
    if (device->DeviceType() != type) {
        devices.Refile(device, type);
    }
}

DevicePtr matchByKeyin(Devices& devices, const DesignRecord& row) {
    const std::int32_t type = row.Long("DeviceType");
    // Codes of types outside the catalogue's slots match nothing.
    if (type < orvdDeviceTypeActive || type > orvdDeviceTypePowerSupply) {
        return nullptr;
    }
    // Codes are matched within one type: a row with code 12 looks for "DV12" among the devices of
    // its own type only.
    const auto* found = devices.TypeCollection(static_cast<orvdDeviceTypeEnum>(type))
                            .Find("DV" + std::to_string(row.Integer("KeyCode")));
    return found ? *found : nullptr;
}

void pLoadFromDB(Project& project, const std::string& file, std::int32_t flags) {
    constexpr const char* kSource = "Brannoc.Devices.pLoadFromDB";
    project.SetStatus(orvdStatusLoadingEquipment);
    // Opened before the catalogue is cleared, so a file that cannot be opened or has no Device
    // table leaves the existing devices in place.
    const auto db = openEquipment(file, kSource);
    try {
        const std::int32_t version = SqliteDesignDB::DBVersion(db.get());
        Devices& devices = *project.Devices();
        if (flags == 0) {
            devices.Clear();
        }
        if (flags != 0) {
            auto count = db->Prepare("SELECT COUNT(*) FROM Device");
            count.Step();
            project.SetProgressTotal(static_cast<float>(count.Int(0)));
        }
        auto query = db->Prepare("SELECT * FROM Device");
        // Built once over the query and reused: after each Step it serves as the current row.
        const DesignRow row(query);
        while (query.Step()) {
            DevicePtr match;
            if (flags == orvdLoadEquipmentMatchNames) {
                const auto* found = devices.NameCollection().Find(row.Text("DeviceName"));
                match = found ? *found : nullptr;
            } else if (flags == orvdLoadEquipmentMatchKeyIns) {
                match = matchByKeyin(devices, row);
            }
            // With flags 0 no match is sought, so each row is added. In the two matching modes a
            // row without a match is added as well. Flags outside the range add nothing, and the
            // rows only advance the progress.
            if (match) {
                refill(devices, match, row, version);
            } else if (flags >= 0 && flags <= orvdLoadEquipmentMatchKeyIns) {
                addFromRecord(project, row, version);
            }
            project.StatusProgressIncrement();
        }
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

bool isOlderEquipmentFile(const std::string& file) {
    const std::string name = std::filesystem::path(file).filename().string();
    // The length is tested first, because for a shorter name the subtraction would wrap around and
    // substr would throw. "OLD.SPE" passes too.
    return name.size() >= 4 && automation::EqualsNoCase(name.substr(name.size() - 4), ".spe");
}

}  // namespace

void Load(Project& project, const std::string& file, std::int32_t flags) {
    constexpr const char* kSource = "Brannoc.Devices.Load";
    std::error_code ignored;
    // The overload with an error code does not throw for a path that cannot be examined; it
    // returns false, and the file is reported as missing.
    if (!std::filesystem::is_regular_file(file, ignored)) {
        ErrorHandler::Raise(orvdErrorFileDoesNotExist, kSource, false);
    }
    try {
        if (isOlderEquipmentFile(file)) {
            // Both the settings and the devices of the file; the flags do not apply.
            OldSpecReader(project.shared_from_this()).LoadOldFormatDevices(file, true, true);
        } else {
            pLoadFromDB(project, file, flags);
        }
        // Runs after either reader and before the load is announced, so listeners find the taps
        // already sorted.
        project.Devices()->SortTaps();
        project.RaiseDevicesLoad();
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

void AddFromFile(Project& project, const std::string& file, const std::string& name) {
    constexpr const char* kSource = "Brannoc.Devices.AddFromFile";
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored)) {
        ErrorHandler::Raise(orvdErrorFileDoesNotExist, kSource, false);
    }
    bool found = false;
    try {
        const auto db = openEquipment(file, kSource);
        const std::int32_t version = SqliteDesignDB::DBVersion(db.get());
        // The name is a bound value: a name from the client never becomes SQL.
        auto query =
            db->Prepare("SELECT * FROM Device WHERE DeviceName = ?1 ORDER BY rowid LIMIT 1");
        query.Bind(1, name);
        if (query.Step()) {
            // Set before the device is added, so a row that addFromRecord skips for its type still
            // counts as found and raises no error below.
            found = true;
            addFromRecord(project, DesignRow(query), version);
        }
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
    // Stands after the try block, so this error goes straight to the caller and not through
    // PassUpError.
    if (!found) {
        ErrorHandler::Raise(orvdErrorReadingDatabase, kSource, true);
    }
}

}  // namespace brannoc::EquipmentLoader
