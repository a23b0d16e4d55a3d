/*
 * Keeps a project's catalogue of devices filed twice: in names_, keyed and ordered by name, and in
 * byType_, one collection per type keyed by key-in code. Both adding paths and their rollbacks aim
 * at a device being in both or in neither, so a code or type must not change behind the
 * collections; Refile is the way to move a device between types. Beside these lie the explicit
 * defaults per type and the tap families, a table that SortTaps derives from the tap collection
 * and TapFamily reads. Changes are announced through the project, which is held weakly and may be
 * gone. Removal also hands the design's items over to a replacement device.
 */
#include "Devices.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <utility>
#include <vector>

#include <automation/Error.h>

#include "../model/Branch.h"
#include "../model/BranchItem.h"
#include "../model/BranchItems.h"
#include "../model/ErrorHandler.h"
#include "../model/KeyinCode.h"
#include "../model/Project.h"
#include "../model/Settings.h"
#include "../model/orvdErrorEnum.h"
#include "../model/orvdStatusEnum.h"
#include "../storage/EquipmentLoader.h"
#include "../storage/OutsideDatabase.h"
#include "../storage/SqliteDatabase.h"
#include "CadItems.h"
#include "DeviceTypeKey.h"

namespace brannoc {

namespace {

// The number a " [k]" suffix starts with, read the way a leading number is read from text:
// optional blanks and sign, then digits. 0 when there is none.
long long suffixNumber(std::string_view text) {
    // "3" gives 3, "  -3x" gives -3 because reading stops at the first non-digit, and "x3" gives
    // 0. A written 0 therefore looks the same as no number at all.
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) {
        return 0;
    }
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Beyond this no name could still be taken by every candidate.
        if (value > 1'000'000'000'000LL) {
            break;
        }
        // The check above lets value reach 10^12 before this step, so the result stays below about
        // 10^13. That keeps long digit strings from overflowing, and leaves room for the caller to
        // add one.
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

Devices::Devices(std::weak_ptr<brannoc::Project> project) : project_(std::move(project)) {}

// Types count from 1 and slots from 0, so type 1 lands in slot 0. A type outside 1 to kTypeSlots
// raises an error instead of indexing past byType_ or defaults_.
std::size_t Devices::typeSlot(orvdDeviceTypeEnum deviceType) {
    if (deviceType < 1 || deviceType > kTypeSlots) {
        automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange,
                                          "Brannoc.Devices");
    }
    return static_cast<std::size_t>(deviceType - 1);
}

// None once the project has gone or released its settings.
std::shared_ptr<Settings> Devices::projectSettings() const {
    const auto project = project_.lock();
    return project ? project->Settings() : nullptr;
}

Devices::DeviceCollection& Devices::TypeCollection(orvdDeviceTypeEnum deviceType) {
    return byType_[typeSlot(deviceType)];
}

const Devices::DeviceCollection& Devices::TypeCollection(orvdDeviceTypeEnum deviceType) const {
    return byType_[typeSlot(deviceType)];
}

// --- Look-ups and defaults -----------------------------------------------------------------

Devices::DevicePtr Devices::DefaultDevice(orvdDeviceTypeEnum deviceType) const {
    // An explicitly set default wins; otherwise the first device in the type's order serves, Item
    // counting from 1. The result is null for a type that has no devices, and callers must expect
    // that.
    const std::size_t slot = typeSlot(deviceType);
    if (defaults_[slot]) {
        return defaults_[slot];
    }
    return byType_[slot].Count() > 0 ? byType_[slot].Item(1) : nullptr;
}

void Devices::SetDefaultDevice(orvdDeviceTypeEnum deviceType, const DevicePtr& device) {
    constexpr const char* kSource = "Brannoc.Devices.DefaultDevice";
    // Nothing has no type to match; clients clear a default by removing the device.
    if (!device) {
        ErrorHandler::Raise(orvdErrorInvalidPropertyValue, kSource);
    }
    // Keeps each slot of defaults_ to devices of its own type. Refile upholds the same rule by
    // clearing the old type's default when that device changes type.
    if (device->DeviceType() != deviceType) {
        ErrorHandler::Raise(orvdErrorInvalidUseOfProperty, kSource);
    }
    // Stored before the change is announced, so a listener that asks for the default already gets
    // the new device.
    defaults_[typeSlot(deviceType)] = device;
    if (const auto project = project_.lock()) {
        project->RaiseDeviceDefaultChange(deviceType);
    }
}

// Looks the code up by its key, code 12 as "DV12". A miss is left to the collection's Item,
// whereas NamedByKeyinCode uses Find and answers a miss with null.
Devices::DevicePtr Devices::ItemType(orvdDeviceTypeEnum specType, std::int16_t keyCode) const {
    return TypeCollection(specType).Item(DeviceTypeKey(keyCode));
}

Devices::DevicePtr Devices::NamedByKeyinCode(const std::string& text,
                                             std::int32_t tapCutoff) const {
    try {
        // A text that cannot be parsed, a type without a slot and an unused code all end as null,
        // so callers can try any text without handling errors.
        const KeyinCode::Parsed parsed = KeyinCode::Parse(text, tapCutoff);
        // Tested before the cast below: narrowed to 16 bits, 65537 would become 1 and wrongly find
        // the device filed as "DV1".
        if (parsed.code < 1 || parsed.code > std::numeric_limits<std::int16_t>::max()) {
            return nullptr;
        }
        const auto* found = TypeCollection(parsed.deviceType)
                                .Find(DeviceTypeKey(static_cast<std::int16_t>(parsed.code)));
        return found ? *found : nullptr;
    } catch (...) {
        return nullptr;
    }
}

long Devices::TypeCount(orvdDeviceTypeEnum specType) const {
    return TypeCollection(specType).Count();
}

// --- Adding --------------------------------------------------------------------------------

Devices::DevicePtr Devices::Add(const std::string& name, orvdDeviceTypeEnum typeOfDevice,
                                const std::string& before, const std::string& after,
                                const DevicePtr& copyOf) {
    constexpr const char* kSource = "Brannoc.Devices.Add";
    // A position is relative to one neighbour, so naming two is refused. Naming none is allowed
    // and puts the device at the end.
    if (!before.empty() && !after.empty()) {
        ErrorHandler::Raise(orvdErrorInvalidUseOfMethod, kSource);
    }
    if (copyOf && copyOf->DeviceType() != typeOfDevice) {
        ErrorHandler::Raise(orvdErrorInvalidUseOfMethod, kSource);
    }
    try {
        const auto project = project_.lock();
        auto device = Device::Create(project_);
        // The name is taken as given; unlike AddFromImport, this path does not look for a free
        // variant of it.
        device->StoreName(name);
        device->SetDeviceType(typeOfDevice);
        if (copyOf) {
            device->Clone(copyOf);
        } else {
            // A type without a default symbol gets none, which the setter refuses.
            device->SetCadItem(project ? project->CadItems()->DefaultItem(typeOfDevice) : nullptr);
        }
        // Chosen after cloning, so the device ends with a code that is free in its type whatever
        // the copy brought along. It must come before filing, because the key in the type's
        // collection is built from it.
        device->SetKeyinCode(FreeKeyIn(typeOfDevice));
        fileRelativeTo(device, before, after);
        // Raised once the device stands in both orders, so a listener can already find it by name
        // and by code.
        if (project) {
            project->RaiseDeviceAdd(device);
        }
        return device;
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

// Files a new device in both orders, or in neither. Its type's order follows a neighbour of the
// same type; a neighbour of another type says nothing about it, so the device then goes to the
// end of its type.
void Devices::fileRelativeTo(const DevicePtr& device, const std::string& before,
                             const std::string& after) {
    // Add has refused the case where both names are given, so at most one is filled here; with
    // neither, the neighbour stays null.
    const std::string& neighbourName = before.empty() ? after : before;
    DevicePtr neighbour;
    if (!neighbourName.empty()) {
        neighbour = names_.Item(neighbourName);
    }
    // The neighbour and the type's collection are both resolved before anything is stored, so a
    // failure in either look-up leaves the orders untouched.
    auto& byType = TypeCollection(device->DeviceType());
    const std::string key = DeviceTypeKey(device->KeyinCode());

    if (!neighbour) {
        names_.Add(device, device->Name());
    } else if (!before.empty()) {
        names_.AddBefore(device, device->Name(), neighbourName);
    } else {
        names_.AddAfter(device, device->Name(), neighbourName);
    }
    try {
        // A tap added before a cable comes directly before that cable in names_, but last among
        // the taps.
        if (!neighbour || neighbour->DeviceType() != device->DeviceType()) {
            byType.Add(device, key);
        } else if (!before.empty()) {
            byType.AddBefore(device, key, DeviceTypeKey(neighbour->KeyinCode()));
        } else {
            byType.AddAfter(device, key, DeviceTypeKey(neighbour->KeyinCode()));
        }
    } catch (...) {
        // Filing by type failed after filing by name succeeded. The name is taken out again, or
        // the device would be found by name and missing from its type.
        names_.Remove(device->Name());
        throw;
    }
}

// Finds the lowest unused code, so gaps are filled first: with DV1, DV2 and DV4 taken the answer
// is 3. Nothing is reserved; the code counts as taken only when a device is filed under it.
std::int16_t Devices::FreeKeyIn(orvdDeviceTypeEnum deviceType) const {
    constexpr const char* kSource = "Brannoc.Devices.Add";
    std::int16_t code = 0;
    try {
        const auto& byType = TypeCollection(deviceType);
        for (std::int16_t k = 1; k <= Device::kMaxKeyinCode; ++k) {
            if (!byType.Exists(DeviceTypeKey(k))) {
                code = k;
                break;
            }
        }
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
    // Codes start at 1, so 0 can only mean that the loop found every code up to
    // Device::kMaxKeyinCode in use.
    if (code == 0) {
        ErrorHandler::Raise(orvdErrorDeviceKeyInNotUnique, kSource);
    }
    return code;
}

Devices::DevicePtr Devices::AddFromImport(const std::string& name, orvdDeviceTypeEnum deviceType,
                                          std::int16_t keyinCode, const std::string& cadItemName) {
    try {
        const auto project = project_.lock();
        auto device = Device::Create(project_);
        // Loading is switched on before the first setter and is still on when the device is
        // returned. This path raises no DeviceAdd event and does not rebuild the tap families.
        device->SetLoading(true);
        // The type comes first because FreeKeyIn, the symbol and the final filing all go by it.
        device->SetDeviceType(deviceType);
        device->StoreName(MakeNameUnique(name));
        try {
            // A code the setter refuses is replaced by the lowest free one of the type. If that
            // fails too, the error is dropped and the device goes on to be filed under the code it
            // holds.
            device->SetKeyinCode(keyinCode);
        } catch (...) {
            try {
                device->SetKeyinCode(FreeKeyIn(deviceType));
            } catch (...) {
            }
        }
        device->SetCadItem(project ? project->CadItems()->Item(cadItemName) : nullptr);
        AddDeviceToCollections(device);
        return device;
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Devices.AddFromImport");
    }
}

void Devices::AddDeviceToCollections(const DevicePtr& device) {
    try {
        // Fetched before the name is added, so a type without a slot fails while both collections
        // are still unchanged.
        auto& byType = TypeCollection(device->DeviceType());
        names_.Add(device, device->Name());
        try {
            byType.Add(device, DeviceTypeKey(device->KeyinCode()));
        } catch (...) {
            // Undoes the first half when the type's collection refuses the device, for instance
            // over its key; the error then travels on to the outer handler.
            names_.Remove(device->Name());
            throw;
        }
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Devices.AddDeviceToCollections");
    }
}

// A free plain name comes back unchanged; a taken "Tap" becomes "Tap [1]", or "Tap [2]" if that is
// taken as well. "Tap [3]" continues its own count and is tried from "Tap [4]" on, while "Tap [x]"
// has no number and counts as a plain name. The name is not reserved, so the caller must file it
// before asking for another.
std::string Devices::MakeNameUnique(const std::string& name) const {
    try {
        std::string base = name;
        long long next = 0;  // 0: try the name itself first
        const auto open = name.rfind(" [");
        if (name.size() >= 2 && name.back() == ']' && open != std::string::npos) {
            // Cuts out what stands between " [" and the closing bracket: for "Tap [3]" open is 3
            // and the size 7, so one character is taken from position 5. The last character being
            // "]" ensures that the length cannot go below zero.
            const std::string_view inside =
                std::string_view(name).substr(open + 2, name.size() - open - 3);
            if (const long long k = suffixNumber(inside); k != 0) {
                base = name.substr(0, open);
                next = k + 1;
            }
        }
        if (next == 0) {
            if (!names_.Exists(name)) {
                return name;
            }
            next = 1;
        }
        // Ends because names_ holds finitely many names, so some number is still free.
        for (;; ++next) {
            std::string candidate = base + " [" + std::to_string(next) + "]";
            if (!names_.Exists(candidate)) {
                return candidate;
            }
        }
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Devices.MakeNameUnique");
    }
}

// --- Removing and moving -------------------------------------------------------------------

void Devices::Remove(const std::string& name) {
    try {
        const auto project = project_.lock();
        if (project) {
            project->SetStatus(orvdStatusRemovingDevice);
        }
        const DevicePtr removed = names_.Item(name);
        const std::size_t slot = typeSlot(removed->DeviceType());
        // The default is cleared and both entries are removed before DefaultDevice is asked for a
        // replacement below; otherwise it could answer with the very device being removed.
        if (defaults_[slot] == removed) {
            defaults_[slot].reset();
        }
        byType_[slot].Remove(DeviceTypeKey(removed->KeyinCode()));
        names_.Remove(removed->Name());
        // The families hold their own pointers to taps, so they are rebuilt before the items
        // change device, and TapFamily no longer offers the removed one.
        if (removed->DeviceType() == orvdDeviceTypeTap) {
            SortTaps();
        }
        // The replacement is the type's default or its first remaining device. When the last
        // device of a type goes, it is null and the items leave their branches.
        reassignItems(removed, DefaultDevice(removed->DeviceType()));
        if (project) {
            project->RaiseDeviceRemove(removed);
            project->SetStatus(orvdStatusIdle);
        }
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Devices.Remove");
    }
}

// Every item whose device is `removed` gets `replacement` through the item's own Device setter
// (which raises ItemChange and recalculates, or with none takes the item out of its branch).
void Devices::reassignItems(const DevicePtr& removed, const DevicePtr& replacement) {
    const auto project = project_.lock();
    const auto index = project ? project->BranchItems() : nullptr;
    if (!index) {
        return;
    }
    // Listed first: an item that leaves its branch leaves the index being walked.
    std::vector<std::shared_ptr<BranchItem>> users;
    for (const auto& item : *index) {
        if (item->Device() == removed) {
            users.push_back(item);
        }
    }
    // The list shares ownership, so an item dropped from its branch during the loop still exists
    // when its turn comes. An index of 0 below means the branch no longer holds it.
    for (const auto& item : users) {
        // Taking one item out takes the branches it feeds with it: an item of those is gone
        // from the index by the time the loop reaches it, and has nothing left to change.
        const auto branch = item->Branch();
        if (!branch || branch->IndexOfItem(*item) == 0) {
            continue;
        }
        item->SetDevice(replacement);
    }
}

void Devices::Reposition(const std::string& name, const std::string& before,
                         const std::string& after) {
    // Exactly one neighbour must be named. Both or neither ends quietly here, whereas Add raises
    // an error when given both.
    if (name.empty() || before.empty() == after.empty()) {
        return;
    }
    try {
        const DevicePtr device = names_.Item(name);
        const std::string& targetName = before.empty() ? after : before;
        // The neighbour is looked up before the device leaves the order, so a missing neighbour
        // loses nothing; moving a device next to itself leaves it where it is.
        const DevicePtr target = names_.Item(targetName);
        if (target == device) {
            return;
        }
        // Only names_ is reordered. The order within the type stays, and with it the device
        // DefaultDevice falls back on when no default is set.
        names_.Remove(device->Name());
        if (!before.empty()) {
            names_.AddBefore(device, device->Name(), target->Name());
        } else {
            names_.AddAfter(device, device->Name(), target->Name());
        }
        if (const auto project = project_.lock()) {
            project->RaiseDevicesReposition(device->DeviceType());
        }
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Devices.Reposition");
    }
}

void Devices::Refile(const DevicePtr& device, orvdDeviceTypeEnum oldType) {
    try {
        // Expects the device to carry its new type already, the old one being passed in. Both
        // collections are resolved before any change, so an invalid type fails with the device
        // still filed where it was.
        auto& oldOrder = TypeCollection(oldType);
        auto& newOrder = TypeCollection(device->DeviceType());
        const std::string oldKey = DeviceTypeKey(device->KeyinCode());
        // The old key may belong to another device, so the entry is removed only if it is this
        // very one.
        if (const auto* filed = oldOrder.Find(oldKey); filed && *filed == device) {
            oldOrder.Remove(oldKey);
        }
        auto& oldDefault = defaults_[typeSlot(oldType)];
        if (oldDefault == device) {
            oldDefault = nullptr;
        }
        // The code is kept if the new type has it free. A cable with code 3 turned into a tap
        // while DV1 to DV3 are taken gets 4. The old entry had to go first, since its key is built
        // from the old code.
        if (newOrder.Exists(DeviceTypeKey(device->KeyinCode()))) {
            device->SetKeyinCode(FreeKeyIn(device->DeviceType()));
        }
        newOrder.Add(device, DeviceTypeKey(device->KeyinCode()));
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Devices.Refile");
    }
}

void Devices::Clear() {
    try {
        // Defaults and tap families hold devices as well, so they are emptied along with the two
        // orders; otherwise look-ups would still return devices of the cleared catalogue. No event
        // is raised and no item is reassigned.
        names_.Clear();
        for (auto& collection : byType_) {
            collection.Clear();
        }
        defaults_.fill(nullptr);
        tapFamilies_.fill(nullptr);
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Devices.Clear");
    }
}

// --- Tap families --------------------------------------------------------------------------

void Devices::SortTaps() {
    // The families are a snapshot: a later change to a tap's loss, port count or AutoPick shows in
    // TapFamily only after this has run again.
    try {
        const auto settings = projectSettings();
        const std::int32_t f = settings ? settings->OptimizeFrequency() : 0;
        // Port counts for which no tap qualifies stay null, and TapFamily reads null as "no such
        // family".
        tapFamilies_.fill(nullptr);

        // Per port count, in the tap type's order; a stable sort keeps that order among equal
        // thru losses, so a self-terminating tap follows every tap with a smaller loss.
        std::array<std::vector<DevicePtr>, kTapFamilies> members;
        for (const auto& tap : TypeCollection(orvdDeviceTypeTap)) {
            if (!tap->AutoPick()) {
                continue;
            }
            const std::int16_t ports = tap->NumberOfPorts();
            if (ports < 1 || ports > kTapFamilies) {
                continue;  // cannot be stored; kept out of the table all the same
            }
            // Family index is port count less one, so four-port taps gather at index 3.
            members[static_cast<std::size_t>(ports - 1)].push_back(tap);
        }
        for (std::size_t p = 0; p < members.size(); ++p) {
            auto& family = members[p];
            if (family.empty()) {
                continue;
            }
            std::stable_sort(family.begin(), family.end(),
                             [f](const DevicePtr& a, const DevicePtr& b) {
                                 return a->ThruLoss(f) < b->ThruLoss(f);
                             });
            auto collection = std::make_shared<DeviceCollection>();
            for (const auto& tap : family) {
                collection->Add(tap, tap->Name());
            }
            tapFamilies_[p] = std::move(collection);
        }
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Devices.SortTaps");
    }
}

std::shared_ptr<const Devices::DeviceCollection> Devices::TapFamily(std::int32_t dropCount) const {
    // A drop count below 1 is treated as 1 and one above the largest family as that largest, so
    // TapSelect is asked only about counts in range.
    const std::int16_t drops =
        static_cast<std::int16_t>(std::clamp<std::int32_t>(dropCount, 1, kTapFamilies));
    const auto settings = projectSettings();
    std::int32_t p = settings ? settings->TapSelect(drops) : drops;
    // The setting's answer is limited again because it becomes an array index below.
    p = std::clamp<std::int32_t>(p, 1, kTapFamilies);
    auto family = [this](std::int32_t ports) {
        return tapFamilies_[static_cast<std::size_t>(ports - 1)];
    };
    // Larger families are tried first, so every drop still finds a port; smaller ones follow only
    // when nothing larger exists. Starting at 3 with families for 2 and 4 ports gives the 4-port
    // one, and with only the 2-port family gives that.
    while (!family(p) && p < kTapFamilies) {
        ++p;
    }
    while (!family(p) && p > 1) {
        --p;
    }
    if (!family(p)) {
        throw automation::Error(library_error::TapsOrImportFile, "Taps", "No Taps available");
    }
    return family(p);
}

// --- Other design files --------------------------------------------------------------------

void Devices::AddFromFile(const std::string& file, const std::string& name) {
    const auto project = project_.lock();
    if (!project) {
        ErrorHandler::Raise(orvdErrorInvalidProject, "Brannoc.Devices.AddFromFile");
    }
    // The loader works on the project itself; the pointer locked above keeps it alive for the
    // whole call.
    EquipmentLoader::AddFromFile(*project, file, name);
}

automation::Collection<Devices::DeviceListing> Devices::ListDevices(const std::string& file) const {
    constexpr const char* kSource = "Brannoc.Devices.ListDevices";
    std::error_code ignored;
    // The error_code form does not throw on a path that cannot be examined but returns false, so
    // such a path is reported as a missing file too.
    if (!std::filesystem::exists(file, ignored)) {
        ErrorHandler::Raise(orvdErrorFileDoesNotExist, kSource, false);
    }
    try {
        // A save into the file that was cut short is put back first: a read-only open refuses
        // the file while the journal of its old pages lies beside it.
        const auto database = OpenOutsideDatabase(file);
        // Reads just the two names, without creating devices or touching this catalogue. The
        // column numbers used below follow the order of this SELECT.
        auto records =
            database->Prepare("SELECT DeviceName, CadItemName FROM Device ORDER BY rowid");
        automation::Collection<DeviceListing> listing;
        while (records.Step()) {
            // A Null in either column is listed as an empty string, so a device stored without a
            // symbol still appears.
            listing.Add(DeviceListing{records.IsNull(0) ? std::string() : records.Text(0),
                                      records.IsNull(1) ? std::string() : records.Text(1)});
        }
        return listing;
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

}  // namespace brannoc
