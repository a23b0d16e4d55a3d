/*
 * Ties the object tree together: the project owns its parts through shared pointers, stores plain
 * switches and passes news of the tree on to listeners. Each event raiser hands a ProjectEvents
 * member and its arguments to one private template, which calls the advised clients in turn.
 * Calculation requests take a separate path to a single observer, and nothing is calculated here.
 * Switches and events are independent: a setter raises no event, and raising one doesn't itself
 * mark the project dirty.
 */
#pragma once

// Test stand-in for the project root: the switches, owned collections, event raisers and
// calculation entry points that the branch tree uses, with the real event interface.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <catalogue/orvdDeviceTypeEnum.h>
#include <model/ProjectEvents.h>

namespace brannoc {

// Declarations are enough because this header uses these classes only through shared pointers;
// code that calls into a part includes that part's own header.
class Branch;
class Branches;
class BranchItems;
class Bookmarks;
class Devices;
class Frequencies;
class Settings;

// shared_from_this needs an existing shared owner, which Create provides.
class Project : public std::enable_shared_from_this<Project> {
  public:
    using BranchPtr = std::shared_ptr<Branch>;
    using CalculationRequestObserver =
        std::function<void(const std::string& entry, const BranchPtr& branch, std::int32_t)>;

    static std::shared_ptr<Project> Create();
    ~Project();

    // Clients are kept as raw pointers with no way to remove one, so each must stay alive for as
    // long as events are raised. A client advised twice is called twice per event.
    void Advise(ProjectEvents* client) { clients_.push_back(client); }

    bool AutoCalc() const { return autoCalc_; }
    void SetAutoCalc(bool value) { autoCalc_ = value; }
    bool AutoPower() const { return autoPower_; }
    void SetAutoPower(bool value) { autoPower_ = value; }
    std::int16_t TapCutoff() const { return tapCutoff_; }
    void SetTapCutoff(std::int16_t value) { tapCutoff_ = value; }
    const std::string& BranchDefaultName() const { return branchDefaultName_; }
    void SetBranchDefaultName(const std::string& value) { branchDefaultName_ = value; }
    bool Dirty() const { return dirty_; }
    void SetDirty(bool value) { dirty_ = value; }

    // The brannoc:: prefix is needed in these accessors and in the fields below, because inside
    // this class the plain name means the method, not the type.
    std::shared_ptr<brannoc::Frequencies> Frequencies() const { return frequencies_; }
    std::shared_ptr<brannoc::Settings> Settings() const { return settings_; }
    std::shared_ptr<brannoc::Branches> Branches() const { return branches_; }
    std::shared_ptr<brannoc::BranchItems> BranchItems() const { return branchItems_; }
    std::shared_ptr<brannoc::Bookmarks> Bookmarks() const { return bookmarks_; }
    std::shared_ptr<brannoc::Devices> Devices() const { return devices_; }

    void RaiseBranchAdd(const BranchPtr& b) { raise(&ProjectEvents::BranchAdd, b); }
    void RaiseBranchCommentChange(const BranchPtr& b) {
        raise(&ProjectEvents::BranchCommentChange, b);
    }
    void RaiseBranchCostChange(const BranchPtr& b) { raise(&ProjectEvents::BranchCostChange, b); }
    void RaiseBranchInputChange(const BranchPtr& b, std::int16_t f) {
        raise(&ProjectEvents::BranchInputChange, b, f);
    }
    void RaiseBranchNameChange(const BranchPtr& b) { raise(&ProjectEvents::BranchNameChange, b); }
    void RaiseBranchParentChange(const BranchPtr& b) {
        raise(&ProjectEvents::BranchParentChange, b);
    }
    void RaiseBranchReferenceChange(const BranchPtr& b) {
        raise(&ProjectEvents::BranchReferenceChange, b);
    }
    void RaiseBranchRemove(const BranchPtr& b) { raise(&ProjectEvents::BranchRemove, b); }
    void RaiseBranchSwap(const BranchPtr& b1, const BranchPtr& b2) {
        raise(&ProjectEvents::BranchSwap, b1, b2);
    }
    void RaiseDeviceDefaultChange(orvdDeviceTypeEnum type) {
        raise(&ProjectEvents::DeviceDefaultChange, type);
    }
    void RaiseItemAdd(const BranchPtr& b, std::int32_t i) { raise(&ProjectEvents::ItemAdd, b, i); }
    void RaiseItemChange(const BranchPtr& b, std::int32_t i) {
        raise(&ProjectEvents::ItemChange, b, i);
    }
    void RaiseItemLockChange(const BranchPtr& b, std::int32_t i) {
        raise(&ProjectEvents::ItemLockChange, b, i);
    }
    void RaiseItemMarkChange(const BranchPtr& b, std::int32_t i) {
        raise(&ProjectEvents::ItemMarkChange, b, i);
    }
    void RaiseItemMove(const BranchPtr& b, std::int32_t from, std::int32_t to) {
        raise(&ProjectEvents::ItemMove, b, from, to);
    }
    void RaiseItemNameChange(const BranchPtr& b, std::int32_t i) {
        raise(&ProjectEvents::ItemNameChange, b, i);
    }
    void RaiseItemPowerModeChange(const BranchPtr& b, std::int32_t i) {
        raise(&ProjectEvents::ItemPowerModeChange, b, i);
    }
    void RaiseItemRemove(const BranchPtr& b, std::int32_t i) {
        raise(&ProjectEvents::ItemRemove, b, i);
    }
    void RaiseItemSwap(const BranchPtr& b, std::int32_t i1, std::int32_t i2) {
        raise(&ProjectEvents::ItemSwap, b, i1, i2);
    }
    void RaiseItemThruLegChange(const BranchPtr& b, std::int32_t i) {
        raise(&ProjectEvents::ItemThruLegChange, b, i);
    }

    // Reports the request under the method's own name, so an observer can tell which entry point
    // was called and for which branch and index.
    void RecalcPowerI(const BranchPtr& b, std::int32_t index) {
        NoteCalculationRequest("RecalcPowerI", b, index);
    }
    // Replaces the observer set before; an empty function turns reporting off.
    void SetCalculationRequestObserver(CalculationRequestObserver observer) {
        observer_ = std::move(observer);
    }
    // A request made while no observer is set is dropped, not kept for a later one.
    void NoteCalculationRequest(const std::string& entry, const BranchPtr& b, std::int32_t i) {
        if (observer_) {
            observer_(entry, b, i);
        }
    }

  private:
    // Private so that a project comes only from Create, with its parts in place.
    Project() = default;
    // The event's parameters and the passed arguments are deduced as two packs, so a handler may
    // take a value or a reference without the two deductions clashing.
    template <typename... Params, typename... Args>
    void raise(void (ProjectEvents::*event)(Params...), const Args&... args) {
        // Clients are called synchronously, in the order they were advised. A handler must not
        // call Advise, since growing the vector would invalidate this loop's iterators.
        for (auto* client : clients_) {
            (client->*event)(args...);
        }
    }

    bool autoCalc_ = false;
    bool autoPower_ = false;
    std::int16_t tapCutoff_ = 8;
    std::string branchDefaultName_;
    bool dirty_ = false;
    std::vector<ProjectEvents*> clients_;
    CalculationRequestObserver observer_;
    std::shared_ptr<brannoc::Frequencies> frequencies_;
    std::shared_ptr<brannoc::Settings> settings_;
    std::shared_ptr<brannoc::Branches> branches_;
    std::shared_ptr<brannoc::BranchItems> branchItems_;
    std::shared_ptr<brannoc::Bookmarks> bookmarks_;
    std::shared_ptr<brannoc::Devices> devices_;
};

}  // namespace brannoc
