#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

namespace orvdesk {

// What the Modify Branches dialog offers and decides for one multi-output item, without the
// widgets: the choices filled from the item, their check against everything the model would
// refuse, and the model calls that apply them in their order.
class ModifyBranchesPlan {
  public:
    static constexpr std::int32_t kLegs = 8;
    // The item values of a leg's list besides branch numbers (which are 1 or more).
    static constexpr std::int32_t kNotConnected = -2;
    static constexpr std::int32_t kCreateNew = -1;

    struct Entry {
        std::string text;
        std::int32_t value = kNotConnected;
    };
    // One leg's row: the list entry chosen and the two boxes ("Rename:", "Reference as:").
    struct Leg {
        std::int32_t value = kNotConnected;
        std::string name;
        std::string reference;
    };
    // Why the choices cannot be applied; nothing has changed.
    struct Refusal {
        std::string title;
        std::string text;
    };

    // The choices as the item has them: its device and thru leg, every leg on its own branch or
    // else on "Create New Branch" (createByDefault) or "Not Connected".
    static ModifyBranchesPlan FromItem(const brannoc::BranchItem& item, bool createByDefault);
    // The catalogue's devices with more than one output, in catalogue order.
    static std::vector<std::shared_ptr<brannoc::Device>> Devices(const brannoc::Project& project);

    // The entries every leg's list holds: the two fixed ones, the branches on the item's legs in
    // leg order, then the root branches of the other networks.
    const std::vector<Entry>& Entries() const { return entries_; }
    // The entry position of an item value; 0 ("Not Connected") when it is not listed.
    int EntryIndex(std::int32_t value) const;

    const std::string& DeviceName() const { return device_; }
    std::int32_t ThruLeg() const { return thruLeg_; }
    const Leg& LegAt(std::int32_t leg) const { return legs_.at(static_cast<std::size_t>(leg - 1)); }

    // A device chosen: a thru leg beyond its outputs moves to its last output, since the model
    // would refuse it and then refuse the branch chosen for the leg that became the thru leg.
    void ChooseDevice(const brannoc::Device& device);
    void ChooseThruLeg(std::int32_t leg) { thruLeg_ = leg; }
    // A list entry chosen for a leg: its boxes are filled afresh from the entry.
    void ChooseConnection(const brannoc::Project& project, std::int32_t leg, std::int32_t value);
    // What the designer typed into a leg's boxes.
    void SetTexts(std::int32_t leg, std::string name, std::string reference);

    // Everything the model would refuse, checked before anything changes.
    std::optional<Refusal> Check(const brannoc::BranchItem& item) const;
    // Sets the device, the thru leg, then every leg in ascending order. Check first: a failure
    // half way leaves what was applied until then and passes the model's error on.
    void Apply(brannoc::BranchItem& item) const;

  private:
    std::vector<Entry> entries_;
    std::string device_;
    std::int32_t thruLeg_ = 1;
    std::array<Leg, kLegs> legs_{};
};

}  // namespace orvdesk
