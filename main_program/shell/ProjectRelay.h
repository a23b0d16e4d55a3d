#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <brannoc/Brannoc.h>

#include "Forms.h"

namespace orvdesk {

class AppClass;

// The controller's handlers of the project's change events: each forwards the change to the
// windows that show it, behind the loading, visibility and open-window gates of its row in
// `Gates()`.
class ProjectRelay : public brannoc::ProjectEvents {
  public:
    // What a handler tests before its work, in this order.
    enum class VisibleGate : std::uint8_t {
        None,    // no test (or the handler tests it for single steps of its own)
        Return,  // hidden controller: the handler returns at once
    };
    // How a handler deals with a failing step.
    enum class Failure : std::uint8_t {
        Prompt,    // the error prompt: Retry runs the step again, Ignore goes on, else leave
        LogEnd,    // logged, the handler ends
        LogGoOn,   // logged, the next step runs
        PassOn,    // no trap of its own (what it calls reports its failures itself)
        Unhandled  // the event has no handler
    };
    struct Gate {
        std::int32_t number;  // the event's dispatch id
        const char* event;
        bool loading;  // returns while a load runs
        VisibleGate visible;
        bool window;  // calls the branch window only when the branch has one
        Failure failure;
        const char* source;  // the error source of its failures
    };

    // One row per event, by dispatch id 1..45.
    static std::span<const Gate> Gates();
    static const Gate& GateOf(std::int32_t number);

    explicit ProjectRelay(AppClass& app) : app_(app) {}

    void BranchAdd(const BranchPtr& branchObj) override;
    void BranchCommentChange(const BranchPtr& branchObj) override;
    void BranchCostChange(const BranchPtr& branchObj) override;
    void BranchInputChange(const BranchPtr& branchObj, std::int16_t frequency) override;
    void BranchNameChange(const BranchPtr& branchObj) override;
    void BranchParentChange(const BranchPtr& branchObj) override;
    void BranchRecalc(const BranchPtr& branchObj, std::int32_t startIndex) override;
    void BranchReferenceChange(const BranchPtr& branchObj) override;
    void BranchRemove(const BranchPtr& branchObj) override;
    void DevicePropertyChange(brannoc::orvdDevicePropertyEnum property,
                              const DevicePtr& deviceObj) override;
    void DeviceDefaultChange(brannoc::orvdDeviceTypeEnum deviceType) override;
    void DeviceAdd(const DevicePtr& deviceObj) override;
    void DevicesLoad() override;
    void DevicesReposition(brannoc::orvdDeviceTypeEnum deviceType) override;
    void DeviceRemove(const DevicePtr& deviceObj) override;
    void ItemAdd(const BranchPtr& branchObj, std::int32_t index) override;
    void ItemAutoAdd(const BranchPtr& branchObj, std::int32_t index) override;
    void ItemAutoRemove(const BranchPtr& branchObj, std::int32_t index) override;
    void ItemChange(const BranchPtr& branchObj, std::int32_t index) override;
    void ItemLockChange(const BranchPtr& branchObj, std::int32_t index) override;
    void ItemMarkChange(const BranchPtr& branchObj, std::int32_t index) override;
    void ItemMove(const BranchPtr& branchObj, std::int32_t fromIndex,
                  std::int32_t toIndex) override;
    void ItemPowerModeChange(const BranchPtr& branchObj, std::int32_t index) override;
    void ItemRemove(const BranchPtr& branchObj, std::int32_t index) override;
    void ItemStateChange(const BranchPtr& branchObj, std::int32_t index,
                         std::int16_t freqIndex) override;
    void ItemSwap(const BranchPtr& branchObj, std::int32_t index1, std::int32_t index2) override;
    void ItemThruLegChange(const BranchPtr& branchObj, std::int32_t index) override;
    void PowerSupplyRecalc(const BranchPtr& branchObj, std::int32_t index,
                           brannoc::orvdResultEnum result) override;
    void ProjectClear() override;
    void ProjectAppend(const std::string& file) override;
    void ProjectLoad(const std::string& file) override;
    void ProjectLoadAbort() override;
    void ProjectPreLoad(const std::string& file) override;
    void ProjectPreSave(const std::string& file) override;
    void ProjectSave(const std::string& file) override;
    void ProjectSaveAbort() override;
    void RecalcAutoChange(brannoc::orvdRecalcAutoEnum setting) override;
    void SettingChange(brannoc::orvdSettingsEnum setting) override;
    void StatusBar(bool setting) override;
    void StatusProgressUpdate(std::int32_t percentage) override;
    void StatusUpdate(brannoc::orvdStatusEnum statusText) override;

    // Shows the powering finding that a read file left (held while it was read), if any.
    void ReleasePoweringNotice();
    // A design opened as it was saved is not the user's edit: its finding stays in the results
    // list, and no box comes up over it.
    void DropPoweringNotice() { heldPowering_.reset(); }

    // The status bar's text for a status code; empty for a code without one.
    static std::string StatusText(brannoc::orvdStatusEnum status);

  private:
    class Run;
    template <typename Body>
    void handle(std::int32_t number, const BranchPtr& branch, Body&& body);

    // Re-enables the auto-save timer after a load, save or clear when the preference is on.
    void restartAutoSave();
    void tellPowering(brannoc::orvdResultEnum result);

    AppClass& app_;
    // The last powering result raised while a file was read.
    std::optional<brannoc::orvdResultEnum> heldPowering_;
};

}  // namespace orvdesk
