#pragma once

// Test stand-in for the project root: the switches, owned collections and event raisers that the
// branch tree uses. Every raised event and every power recalculation request is written to
// `events` as text ("ItemAdd(Main,2)"), and so is every request that reaches a calculation entry
// point ("Recalc(Main,1)", "RecalcPowerI(Main,2)"), so tests compare one list.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brannoc {

class Branch;
class Branches;
class BranchItems;
class Bookmarks;
class Devices;
class Frequencies;
class Settings;

class Project : public std::enable_shared_from_this<Project> {
  public:
    using BranchPtr = std::shared_ptr<Branch>;

    static std::shared_ptr<Project> Create();
    ~Project();

    bool AutoCalc() const { return autoCalc; }
    bool AutoPower() const { return autoPower; }
    std::int16_t TapCutoff() const { return tapCutoff; }
    const std::string& BranchDefaultName() const { return branchDefaultName; }
    bool Dirty() const { return dirty; }
    void SetDirty(bool value) { dirty = value; }

    std::shared_ptr<brannoc::Frequencies> Frequencies() const { return frequencies_; }
    std::shared_ptr<brannoc::Settings> Settings() const { return settings_; }
    std::shared_ptr<brannoc::Branches> Branches() const { return branches_; }
    std::shared_ptr<brannoc::BranchItems> BranchItems() const { return branchItems_; }
    std::shared_ptr<brannoc::Bookmarks> Bookmarks() const { return bookmarks_; }
    std::shared_ptr<brannoc::Devices> Devices() const { return devices_; }

    void RaiseBranchAdd(const BranchPtr& b);
    void RaiseBranchCommentChange(const BranchPtr& b);
    void RaiseBranchCostChange(const BranchPtr& b);
    void RaiseBranchInputChange(const BranchPtr& b, std::int16_t f);
    void RaiseBranchNameChange(const BranchPtr& b);
    void RaiseBranchParentChange(const BranchPtr& b);
    void RaiseBranchReferenceChange(const BranchPtr& b);
    void RaiseBranchRemove(const BranchPtr& b);
    void RaiseBranchSwap(const BranchPtr& b1, const BranchPtr& b2);
    void RaiseDeviceDefaultChange(std::int32_t type);
    void RaiseItemAdd(const BranchPtr& b, std::int32_t index);
    void RaiseItemChange(const BranchPtr& b, std::int32_t index);
    void RaiseItemLockChange(const BranchPtr& b, std::int32_t index);
    void RaiseItemMarkChange(const BranchPtr& b, std::int32_t index);
    void RaiseItemMove(const BranchPtr& b, std::int32_t from, std::int32_t to);
    void RaiseItemNameChange(const BranchPtr& b, std::int32_t index);
    void RaiseItemPowerModeChange(const BranchPtr& b, std::int32_t index);
    void RaiseItemRemove(const BranchPtr& b, std::int32_t index);
    void RaiseItemSwap(const BranchPtr& b, std::int32_t index1, std::int32_t index2);
    void RaiseItemThruLegChange(const BranchPtr& b, std::int32_t index);

    void RecalcPowerI(const BranchPtr& b, std::int32_t index);
    void NoteCalculationRequest(const std::string& entry, const BranchPtr& b, std::int32_t index);

    bool autoCalc = false;
    bool autoPower = false;
    std::int16_t tapCutoff = 8;
    std::string branchDefaultName = "Branch";
    bool dirty = false;
    std::vector<std::string> events;

  private:
    Project() = default;
    void record(const std::string& name, const BranchPtr& b, const std::string& args = {});

    std::shared_ptr<brannoc::Frequencies> frequencies_;
    std::shared_ptr<brannoc::Settings> settings_;
    std::shared_ptr<brannoc::Branches> branches_;
    std::shared_ptr<brannoc::BranchItems> branchItems_;
    std::shared_ptr<brannoc::Bookmarks> bookmarks_;
    std::shared_ptr<brannoc::Devices> devices_;
};

}  // namespace brannoc
