#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvdPropertyEnum.h"
#include "orvdRecalcAutoEnum.h"
#include "orvdSettingsEnum.h"
#include "orvdStatusEnum.h"

namespace brannoc {

class Branch;
class Device;

// Defined with the catalogue and the design results; declared here with their fixed underlying
// type so that clients of the events need not see those classes.
enum orvdDevicePropertyEnum : std::int32_t;
enum orvdDeviceTypeEnum : std::int32_t;
enum orvdResultEnum : std::int32_t;

// The one event interface of the design model. A client derives from it, overrides the events it
// cares about and connects with Project::Advise; every change of the model, whichever object
// made it, arrives here synchronously from inside the call that made it. Item indexes are the
// 1-based positions of items in their branch; frequencies are 0-based frequency indexes.
//
// The order of the members is the order of the model's event table; ItemRecalc and
// ItemStateChange are declared for completeness but never raised.
class ProjectEvents {
  public:
    virtual ~ProjectEvents() = default;

    using BranchPtr = std::shared_ptr<Branch>;
    using DevicePtr = std::shared_ptr<Device>;

    virtual void BranchAdd(const BranchPtr& /*branchObj*/) {}
    virtual void BranchCommentChange(const BranchPtr& /*branchObj*/) {}
    virtual void BranchCostChange(const BranchPtr& /*branchObj*/) {}
    virtual void BranchInputChange(const BranchPtr& /*branchObj*/, std::int16_t /*frequency*/) {}
    virtual void BranchNameChange(const BranchPtr& /*branchObj*/) {}
    virtual void BranchParentChange(const BranchPtr& /*branchObj*/) {}
    virtual void BranchRecalc(const BranchPtr& /*branchObj*/, std::int32_t /*startIndex*/) {}
    virtual void BranchReferenceChange(const BranchPtr& /*branchObj*/) {}
    virtual void BranchRemove(const BranchPtr& /*branchObj*/) {}
    virtual void BranchSwap(const BranchPtr& /*branchObj1*/, const BranchPtr& /*branchObj2*/) {}
    virtual void DevicePropertyChange(orvdDevicePropertyEnum /*property*/,
                                      const DevicePtr& /*deviceObj*/) {}
    virtual void DeviceDefaultChange(orvdDeviceTypeEnum /*deviceType*/) {}
    virtual void DeviceAdd(const DevicePtr& /*deviceObj*/) {}
    virtual void DevicesLoad() {}
    virtual void DevicesReposition(orvdDeviceTypeEnum /*deviceType*/) {}
    virtual void DeviceRemove(const DevicePtr& /*deviceObj*/) {}
    virtual void ItemAdd(const BranchPtr& /*branchObj*/, std::int32_t /*index*/) {}
    virtual void ItemAutoAdd(const BranchPtr& /*branchObj*/, std::int32_t /*index*/) {}
    virtual void ItemAutoRemove(const BranchPtr& /*branchObj*/, std::int32_t /*index*/) {}
    virtual void ItemChange(const BranchPtr& /*branchObj*/, std::int32_t /*index*/) {}
    virtual void ItemLockChange(const BranchPtr& /*branchObj*/, std::int32_t /*index*/) {}
    virtual void ItemMarkChange(const BranchPtr& /*branchObj*/, std::int32_t /*index*/) {}
    virtual void ItemMove(const BranchPtr& /*branchObj*/, std::int32_t /*fromIndex*/,
                          std::int32_t /*toIndex*/) {}
    virtual void ItemNameChange(const BranchPtr& /*branch*/, std::int32_t /*index*/) {}
    virtual void ItemPowerModeChange(const BranchPtr& /*branchObj*/, std::int32_t /*index*/) {}
    virtual void ItemRecalc(const BranchPtr& /*branchObj*/, std::int32_t /*index*/,
                            bool /*updateState*/) {}
    virtual void ItemRemove(const BranchPtr& /*branchObj*/, std::int32_t /*index*/) {}
    virtual void ItemStateChange(const BranchPtr& /*branchObj*/, std::int32_t /*index*/,
                                 std::int16_t /*freqIndex*/) {}
    virtual void ItemSwap(const BranchPtr& /*branchObj*/, std::int32_t /*index1*/,
                          std::int32_t /*index2*/) {}
    virtual void ItemThruLegChange(const BranchPtr& /*branchObj*/, std::int32_t /*index*/) {}
    virtual void PowerSupplyRecalc(const BranchPtr& /*branchObj*/, std::int32_t /*index*/,
                                   orvdResultEnum /*result*/) {}
    virtual void ProjectClear() {}
    virtual void ProjectAppend(const std::string& /*file*/) {}
    virtual void ProjectLoad(const std::string& /*file*/) {}
    virtual void ProjectLoadAbort() {}
    virtual void ProjectPreLoad(const std::string& /*file*/) {}
    virtual void ProjectPreSave(const std::string& /*file*/) {}
    virtual void ProjectSave(const std::string& /*file*/) {}
    virtual void ProjectSaveAbort() {}
    virtual void PropertyChange(orvdPropertyEnum /*property*/) {}
    virtual void RecalcAutoChange(orvdRecalcAutoEnum /*setting*/) {}
    virtual void SettingChange(orvdSettingsEnum /*setting*/) {}
    virtual void StatusBar(bool /*setting*/) {}
    virtual void StatusProgressUpdate(std::int32_t /*percentage*/) {}
    virtual void StatusUpdate(orvdStatusEnum /*statusText*/) {}
};

}  // namespace brannoc
