#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <automation/Collection.h>

#include "Device.h"
#include "orvdDeviceTypeEnum.h"

namespace brannoc {

class Project;
class Settings;

// A project's equipment catalogue: every device its items can use, in one catalogue order, with
// an index by name (letter case ignored), an index per device type by key-in code ("DV" and the
// code), a default device per type and the tap families that automatic tap choice works from.
//
// Loading equipment from design files and equipment databases belongs to the storage; it fills
// the catalogue through Clear, AddDeviceToCollections, Device::MakeUnique and SortTaps, and
// announces the load with Project::RaiseDevicesLoad.
class Devices {
  public:
    using DevicePtr = std::shared_ptr<Device>;
    using DeviceCollection = automation::Collection<DevicePtr>;
    // One entry of ListDevices: the device's name and the name of its CAD symbol.
    using DeviceListing = std::array<std::string, 2>;

    static constexpr std::int32_t kTypeSlots = 7;      // device types 1 to 7
    static constexpr std::int32_t kTapFamilies = 128;  // tap port counts 1 to 128

    explicit Devices(std::weak_ptr<brannoc::Project> project = {});
    Devices(const Devices&) = delete;
    Devices& operator=(const Devices&) = delete;

    // --- Public interface ----------------------------------------------------------------
    long Count() const { return names_.Count(); }
    // The type's explicit default; without one the first device of the type's order; else none.
    DevicePtr DefaultDevice(orvdDeviceTypeEnum deviceType) const;
    // The device must be of that type. Raises DeviceDefaultChange, also for the same device.
    void SetDefaultDevice(orvdDeviceTypeEnum deviceType, const DevicePtr& device);
    // By 1-based position in the catalogue order, or by name regardless of letter case.
    DevicePtr Item(long index) const { return names_.Item(index); }
    DevicePtr Item(std::string_view name) const { return names_.Item(name); }
    DevicePtr ItemType(orvdDeviceTypeEnum specType, std::int16_t keyCode) const;
    // The device whose code a key-in text writes, or none: a text that does not read, writes no
    // code, or writes one that no device of its type has names none.
    DevicePtr NamedByKeyinCode(const std::string& text, std::int32_t tapCutoff) const;
    std::shared_ptr<brannoc::Project> Project() const { return project_.lock(); }
    long TypeCount(orvdDeviceTypeEnum specType) const;
    DeviceCollection::const_iterator begin() const { return names_.begin(); }
    DeviceCollection::const_iterator end() const { return names_.end(); }

    // A new device with the type's default CAD symbol, or a copy of CopyOf (same type), under
    // the smallest free key-in code; filed before the device named Before, after the one named
    // After, or at the end. Raises DeviceAdd; the tap families are not rebuilt.
    DevicePtr Add(const std::string& name, orvdDeviceTypeEnum typeOfDevice,
                  const std::string& before = {}, const std::string& after = {},
                  const DevicePtr& copyOf = nullptr);
    // Adds the device of exactly that name (letter case included) from another design file, as
    // a new device with a unique name and key-in code. No event.
    void AddFromFile(const std::string& file, const std::string& name);
    // The smallest key-in code from 1 up that no device of the type has.
    std::int16_t FreeKeyIn(orvdDeviceTypeEnum deviceType) const;
    // The name and CAD symbol name of every device in another design file, in table order. The
    // catalogue does not change.
    automation::Collection<DeviceListing> ListDevices(const std::string& file) const;
    // "Amp" while it is free, else "Amp [1]", "Amp [2]" ...; "Amp [3]" gives "Amp [4]" onwards.
    std::string MakeNameUnique(const std::string& name) const;
    // Items that used the device get the type's default device, or leave their branch when the
    // type has none left. Raises DeviceRemove.
    void Remove(const std::string& name);
    // Moves a device in the catalogue order only; does nothing unless exactly one of Before and
    // After is given. Raises DevicesReposition.
    void Reposition(const std::string& name, const std::string& before = {},
                    const std::string& after = {});

    // --- Library-internal ----------------------------------------------------------------
    DeviceCollection& NameCollection() { return names_; }
    const DeviceCollection& NameCollection() const { return names_; }
    void SetProject(std::weak_ptr<brannoc::Project> project) { project_ = std::move(project); }
    // The collection of a type 1 to 7; any other type fails with error 9.
    DeviceCollection& TypeCollection(orvdDeviceTypeEnum deviceType);
    const DeviceCollection& TypeCollection(orvdDeviceTypeEnum deviceType) const;
    // The automatic-pick taps for a drop count, smallest thru loss at the optimize frequency
    // first: the family of the port count the settings give for the drop count, else the next
    // larger non-empty one, else the next smaller one. Fails with 0x800403E8 "No Taps available".
    // The family stays valid for its holder even when the families are rebuilt meanwhile.
    std::shared_ptr<const DeviceCollection> TapFamily(std::int32_t dropCount) const;
    // A device of the other vendor's import: quiet (its loading flag stays set), not announced,
    // the tap families not rebuilt. A taken name gets a number; a taken code the free one.
    DevicePtr AddFromImport(const std::string& name, orvdDeviceTypeEnum deviceType,
                            std::int16_t keyinCode, const std::string& cadItemName);
    // Files a device read from a file at the end of the catalogue and of its type's order.
    void AddDeviceToCollections(const DevicePtr& device);
    // Files a device again after a file refilled it with another type: it leaves the old type's
    // order (and its default), and joins the end of the new one under its code, or under the
    // type's free code when its own is taken there.
    void Refile(const DevicePtr& device, orvdDeviceTypeEnum oldType);
    // Empties the catalogue without any event.
    void Clear();
    // Rebuilds every tap family from the automatic-pick taps, ordered at the optimize frequency.
    void SortTaps();

  private:
    static std::size_t typeSlot(orvdDeviceTypeEnum deviceType);
    std::shared_ptr<Settings> projectSettings() const;
    void fileRelativeTo(const DevicePtr& device, const std::string& before,
                        const std::string& after);
    void reassignItems(const DevicePtr& removed, const DevicePtr& replacement);

    DeviceCollection names_;
    std::array<DeviceCollection, kTypeSlots> byType_;
    std::array<DevicePtr, kTypeSlots> defaults_;
    std::array<std::shared_ptr<DeviceCollection>, kTapFamilies> tapFamilies_;
    std::weak_ptr<brannoc::Project> project_;
};

}  // namespace brannoc
