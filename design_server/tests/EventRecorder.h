#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

namespace brannoc::testing {

// One event as a client received it.
struct RecordedEvent {
    std::string name;
    // The arguments as text, in order: numbers and enums as numbers, Booleans as True/False,
    // texts as they are, branches and devices through the recorder's describers.
    std::vector<std::string> args;
    std::vector<std::shared_ptr<Branch>> branches;
    std::shared_ptr<Device> device;

    // "SettingChange(5)", "ItemMove(branch,1,3)", "DevicesLoad".
    std::string Text() const;
};

// A client of a project's events that records each event with its arguments, connected for as
// long as it lives. Tests compare Texts() with the exact sequence they expect.
class EventRecorder : public ProjectEvents {
  public:
    explicit EventRecorder(const std::shared_ptr<Project>& project);
    ~EventRecorder() override;
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    const std::vector<RecordedEvent>& Events() const { return events_; }
    std::vector<std::string> Texts() const;
    void Reset() { events_.clear(); }

    // How branch and device arguments are written in the texts; "branch" and "device" unless a
    // test names them (for example by key).
    std::function<std::string(const std::shared_ptr<Branch>&)> DescribeBranch;
    std::function<std::string(const std::shared_ptr<Device>&)> DescribeDevice;
    // Called after each event is recorded, from inside the handler: to act on the model there.
    std::function<void(const RecordedEvent&)> OnEvent;

    void BranchAdd(const BranchPtr& branchObj) override;
    void BranchCommentChange(const BranchPtr& branchObj) override;
    void BranchCostChange(const BranchPtr& branchObj) override;
    void BranchInputChange(const BranchPtr& branchObj, std::int16_t frequency) override;
    void BranchNameChange(const BranchPtr& branchObj) override;
    void BranchParentChange(const BranchPtr& branchObj) override;
    void BranchRecalc(const BranchPtr& branchObj, std::int32_t startIndex) override;
    void BranchReferenceChange(const BranchPtr& branchObj) override;
    void BranchRemove(const BranchPtr& branchObj) override;
    void BranchSwap(const BranchPtr& branchObj1, const BranchPtr& branchObj2) override;
    void DevicePropertyChange(orvdDevicePropertyEnum property, const DevicePtr& deviceObj) override;
    void DeviceDefaultChange(orvdDeviceTypeEnum deviceType) override;
    void DeviceAdd(const DevicePtr& deviceObj) override;
    void DevicesLoad() override;
    void DevicesReposition(orvdDeviceTypeEnum deviceType) override;
    void DeviceRemove(const DevicePtr& deviceObj) override;
    void ItemAdd(const BranchPtr& branchObj, std::int32_t index) override;
    void ItemAutoAdd(const BranchPtr& branchObj, std::int32_t index) override;
    void ItemAutoRemove(const BranchPtr& branchObj, std::int32_t index) override;
    void ItemChange(const BranchPtr& branchObj, std::int32_t index) override;
    void ItemLockChange(const BranchPtr& branchObj, std::int32_t index) override;
    void ItemMarkChange(const BranchPtr& branchObj, std::int32_t index) override;
    void ItemMove(const BranchPtr& branchObj, std::int32_t fromIndex,
                  std::int32_t toIndex) override;
    void ItemNameChange(const BranchPtr& branch, std::int32_t index) override;
    void ItemPowerModeChange(const BranchPtr& branchObj, std::int32_t index) override;
    void ItemRecalc(const BranchPtr& branchObj, std::int32_t index, bool updateState) override;
    void ItemRemove(const BranchPtr& branchObj, std::int32_t index) override;
    void ItemStateChange(const BranchPtr& branchObj, std::int32_t index,
                         std::int16_t freqIndex) override;
    void ItemSwap(const BranchPtr& branchObj, std::int32_t index1, std::int32_t index2) override;
    void ItemThruLegChange(const BranchPtr& branchObj, std::int32_t index) override;
    void PowerSupplyRecalc(const BranchPtr& branchObj, std::int32_t index,
                           orvdResultEnum result) override;
    void ProjectClear() override;
    void ProjectAppend(const std::string& file) override;
    void ProjectLoad(const std::string& file) override;
    void ProjectLoadAbort() override;
    void ProjectPreLoad(const std::string& file) override;
    void ProjectPreSave(const std::string& file) override;
    void ProjectSave(const std::string& file) override;
    void ProjectSaveAbort() override;
    void PropertyChange(orvdPropertyEnum property) override;
    void RecalcAutoChange(orvdRecalcAutoEnum setting) override;
    void SettingChange(orvdSettingsEnum setting) override;
    void StatusBar(bool setting) override;
    void StatusProgressUpdate(std::int32_t percentage) override;
    void StatusUpdate(orvdStatusEnum statusText) override;

  private:
    // Builds an event from its name and arguments (branches, a device, numbers, texts, Booleans
    // in the order given) and records it.
    template <typename... Args>
    void record(const char* name, const Args&... args);
    void addArg(RecordedEvent& event, const BranchPtr& branch) const;
    void addArg(RecordedEvent& event, const DevicePtr& device) const;
    void addArg(RecordedEvent& event, const std::string& text) const;
    void addArg(RecordedEvent& event, bool flag) const;
    void addArg(RecordedEvent& event, std::int64_t number) const;

    std::weak_ptr<Project> project_;
    std::vector<RecordedEvent> events_;
};

}  // namespace brannoc::testing
