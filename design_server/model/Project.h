#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <automation/Collection.h>
#include <automation/Currency.h>
#include <automation/Variant.h>

#include "ProjectEvents.h"
#include "orvdLoadEquipmentEnum.h"
#include "orvdPropertyEnum.h"
#include "orvdRecalcAutoEnum.h"
#include "orvdSettingsEnum.h"
#include "orvdStatusEnum.h"

namespace brannoc {

class Bookmarks;
class Branch;
class BranchItem;
class BranchItems;
class Branches;
class CEval;
class CadItems;
class DAImport;
class DesignDB;
class Devices;
class Frequencies;
class Results;
class Settings;
class Workspace;

// The root of the design model and the only source of its change events. Only a workspace
// creates one; clearing and loading refill the same object, so every holder keeps seeing the
// current design.
class Project : public std::enable_shared_from_this<Project> {
  public:
    using DAImportFactory = std::function<std::unique_ptr<DAImport>()>;

    ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // --- Change events -------------------------------------------------------------------
    // Connects a client; it receives every event raised from now on until it disconnects.
    // Connecting a connected client again changes nothing. A client connected from inside a
    // handler receives the next event, not the one being raised; a client disconnected from
    // inside a handler receives nothing more, so it may be destroyed right after Unadvise.
    // The project does not own its clients: each disconnects before it is destroyed. An
    // exception thrown by a handler ends the raise and reaches the operation that raised it.
    void Advise(ProjectEvents* client);
    void Unadvise(ProjectEvents* client);

    // --- Properties ----------------------------------------------------------------------
    const automation::Variant& Tag() const { return tag_; }
    void SetTag(automation::Variant value) { tag_ = std::move(value); }
    std::string Version() const;

    // The information texts: a text that differs (letter case counts) is stored, marks the
    // project dirty and raises PropertyChange.
    const std::string& Author() const { return text(orvdPropertyAuthor); }
    void SetAuthor(const std::string& value) { setText(orvdPropertyAuthor, value); }
    const std::string& Comment() const { return text(orvdPropertyComment); }
    void SetComment(const std::string& value) { setText(orvdPropertyComment, value); }
    const std::string& Company() const { return text(orvdPropertyCompany); }
    void SetCompany(const std::string& value) { setText(orvdPropertyCompany, value); }
    const std::string& Location() const { return text(orvdPropertyLocation); }
    void SetLocation(const std::string& value) { setText(orvdPropertyLocation, value); }
    const std::string& Manager() const { return text(orvdPropertyManager); }
    void SetManager(const std::string& value) { setText(orvdPropertyManager, value); }
    const std::string& Name() const { return text(orvdPropertyName); }
    void SetName(const std::string& value) { setText(orvdPropertyName, value); }
    const std::string& ProjectCode() const { return text(orvdPropertyProjectCode); }
    void SetProjectCode(const std::string& value) { setText(orvdPropertyProjectCode, value); }
    const std::string& System() const { return text(orvdPropertySystem); }
    void SetSystem(const std::string& value) { setText(orvdPropertySystem, value); }

    // The automatic-design switches: a new value raises RecalcAutoChange; nothing is
    // recalculated and Dirty is left alone.
    bool AutoCalc() const { return autoSwitch(orvdRecalcAutoCalc); }
    void SetAutoCalc(bool value) { setAutoSwitch(orvdRecalcAutoCalc, value); }
    bool AutoDesign() const { return autoSwitch(orvdRecalcAutoDesign); }
    void SetAutoDesign(bool value) { setAutoSwitch(orvdRecalcAutoDesign, value); }
    bool AutoEqualize() const { return autoSwitch(orvdRecalcAutoEqualize); }
    // Stays off while no line equalizer is chosen, yet still announces the attempt.
    void SetAutoEqualize(bool value);
    bool AutoPower() const { return autoSwitch(orvdRecalcAutoPower); }
    void SetAutoPower(bool value) { setAutoSwitch(orvdRecalcAutoPower, value); }
    bool AutoTap() const { return autoSwitch(orvdRecalcAutoTap); }
    void SetAutoTap(bool value) { setAutoSwitch(orvdRecalcAutoTap, value); }

    const std::string& BranchDefaultName() const { return branchDefaultName_; }
    void SetBranchDefaultName(const std::string& value) { branchDefaultName_ = value; }
    // The sum of the costs of all branches.
    automation::Currency Cost() const;
    bool Dirty() const { return dirty_; }
    void SetDirty(bool value) { dirty_ = value; }
    // Kept for the client; an object is kept by reference.
    const automation::Variant& ExData() const { return exData_; }
    void SetExData(automation::Variant value) { exData_ = std::move(value); }
    const std::string& File() const { return file_; }
    const std::string& FileVersion() const { return fileVersion_; }
    // None after ReleaseAll.
    std::shared_ptr<brannoc::Frequencies> Frequencies() const { return frequencies_; }
    std::shared_ptr<brannoc::Settings> Settings() const { return settings_; }
    // The plant: every branch, the index of every item by key, and the marked items; none after
    // ReleaseAll.
    std::shared_ptr<brannoc::Branches> Branches() const { return branches_; }
    std::shared_ptr<brannoc::BranchItems> BranchItems() const { return branchItems_; }
    std::shared_ptr<brannoc::Bookmarks> Bookmarks() const { return bookmarks_; }
    // A new list at each call of the branches without a parent item, in the branches' order.
    automation::Collection<std::shared_ptr<Branch>> RootBranches() const;
    // The equipment catalogue; none after ReleaseAll.
    std::shared_ptr<brannoc::Devices> Devices() const { return devices_; }
    std::shared_ptr<brannoc::CadItems> CadItems() const { return cadItems_; }
    // The formula evaluator of the pad and equalizer formulas, made with the project.
    std::shared_ptr<CEval> Evaluator() const { return evaluator_; }
    // The findings of the last calculation; none after ReleaseAll.
    std::shared_ptr<brannoc::Results> Results() const { return results_; }
    orvdStatusEnum Status() const { return status_; }
    // Progress of the running load or save as a fraction (not capped); 0 without a total.
    float IOProgress() const;
    std::int16_t TapCutoff() const { return tapCutoff_; }
    void SetTapCutoff(std::int16_t value) { tapCutoff_ = value; }

    // --- Methods -------------------------------------------------------------------------
    // Refills the project with a fresh, empty design of five frequencies and no information
    // texts: they belong to the design, and a file without them must not show, nor be saved
    // with, the texts of the design before. The switches, TapCutoff, Tag, ExData and status
    // stay.
    void Clear();
    // Reads a file into the project, chosen by its extension: an older project file ("des"),
    // another vendor's project or clip file (extension beginning "9" or "@"), or a design file.
    void Load(const std::string& file, bool append = false);
    // How many items the last Load (open, insert or import) brought that name a device the
    // catalogue lacks: they keep the name and their key-in codes, without a device
    // (BranchItem::KeptDeviceName). Known from the load's ProjectLoad or ProjectAppend on. After
    // equipment is applied (TakeDevicesAgain), how many items of the design are still without.
    std::int32_t ItemsWithoutDevice() const { return itemsWithoutDevice_; }
    // Loads the devices of a file into the catalogue; the items that kept a device it lacked
    // then take theirs (TakeDevicesAgain).
    void LoadEquipment(const std::string& file, orvdLoadEquipmentEnum flags);
    // After the catalogue changed: every item (`everyItem`), else every item that keeps a device
    // the catalogue lacked, takes its device again (BranchItem::TakeDeviceAgainI). Each item that
    // changed raises ItemChange; with AutoCalc each tree that holds one is then walked once from
    // its root, choosing no tap and putting nothing in, and the powering follows, once per power
    // area. ItemsWithoutDevice counts the items left without a device. Answers how many items failed (each logged); they keep what they had.
    std::int32_t TakeDevicesAgain(bool everyItem);
    // The designer's Apply Equipment: LoadEquipment, after which every item takes its device
    // again (TakeDevicesAgain(true)); answers how many items failed to.
    std::int32_t ApplyEquipment(const std::string& file, orvdLoadEquipmentEnum flags);
    // Reads the settings of an older equipment file ("spe", any letter case) or a design file.
    void LoadSettings(const std::string& file);
    // Recalculates the levels of every root branch and its sub-branches; not the powering.
    void Recalc();
    // Recalculates the power area around one item.
    void RecalcPower(const std::shared_ptr<BranchItem>& item);
    // The powering of the area around item `index` of `branch`, without emptying the results.
    void RecalcPowerI(const std::shared_ptr<Branch>& branch, std::int32_t index);
    // The supply that feeds item `index` of `branch`; none when none or more than one does.
    std::shared_ptr<BranchItem> FindPowerSupply(const std::shared_ptr<Branch>& branch,
                                                std::int32_t index);
    // Writes the whole project, or one branch of it, to a design file.
    void Save(const std::string& file, const std::shared_ptr<Branch>& branch = nullptr);

    // --- Library-internal ----------------------------------------------------------------
    // Major, minor as two digits and revision as four: 2.05.0207.
    static std::string LibraryFileVersion();
    // The design file storage; none until one is installed.
    std::shared_ptr<brannoc::DesignDB> DesignDB() const { return designDB_; }
    void SetDesignDB(std::shared_ptr<brannoc::DesignDB> storage);
    // Makes the importer of the other vendor's files, one for each import.
    void SetDAImportFactory(DAImportFactory factory);
    void SetFile(const std::string& value) { file_ = value; }
    void SetFileVersion(const std::string& value) { fileVersion_ = value; }
    // Stores the status and raises StatusUpdate on every call, also for an unchanged value.
    void SetStatus(orvdStatusEnum value);
    // Starts (total > 0), restarts or ends (total 0) the progress count.
    void SetProgressTotal(float total);
    // Counts one step and reports the percentage; never fails to its caller.
    void StatusProgressIncrement();
    // Rebuilds the catalogue's tap families, ordered at the optimize frequency.
    void SortTapFamilies();
    // Sees each request that reaches the powering's entry point, "RecalcPowerI" with the
    // item's position, so that the places where edits start it can be checked.
    using CalculationRequestObserver = std::function<void(
        const std::string& entry, const std::shared_ptr<Branch>& branch, std::int32_t index)>;
    void SetCalculationRequestObserver(CalculationRequestObserver observer);
    void NoteCalculationRequest(const std::string& entry, const std::shared_ptr<Branch>& branch,
                                std::int32_t index);
    // Drops everything the project owns; breaks the reference cycles when the workspace ends.
    void ReleaseAll();

    // The raisers through which the model's objects announce their changes.
    void RaiseBranchAdd(const std::shared_ptr<Branch>& branch);
    void RaiseBranchCommentChange(const std::shared_ptr<Branch>& branch);
    void RaiseBranchCostChange(const std::shared_ptr<Branch>& branch);
    void RaiseBranchInputChange(const std::shared_ptr<Branch>& branch, std::int16_t frequency);
    void RaiseBranchNameChange(const std::shared_ptr<Branch>& branch);
    void RaiseBranchParentChange(const std::shared_ptr<Branch>& branch);
    void RaiseBranchRecalc(const std::shared_ptr<Branch>& branch, std::int32_t startIndex);
    void RaiseBranchReferenceChange(const std::shared_ptr<Branch>& branch);
    void RaiseBranchRemove(const std::shared_ptr<Branch>& branch);
    void RaiseBranchSwap(const std::shared_ptr<Branch>& branch1,
                         const std::shared_ptr<Branch>& branch2);
    void RaiseDeviceAdd(const std::shared_ptr<Device>& device);
    void RaiseDevicePropertyChange(orvdDevicePropertyEnum property,
                                   const std::shared_ptr<Device>& device);
    void RaiseDeviceDefaultChange(orvdDeviceTypeEnum deviceType);
    void RaiseDevicesLoad();
    void RaiseDeviceRemove(const std::shared_ptr<Device>& device);
    void RaiseDevicesReposition(orvdDeviceTypeEnum deviceType);
    void RaiseItemAdd(const std::shared_ptr<Branch>& branch, std::int32_t index);
    void RaiseItemAutoAdd(const std::shared_ptr<Branch>& branch, std::int32_t index);
    void RaiseItemAutoRemove(const std::shared_ptr<Branch>& branch, std::int32_t index);
    void RaiseItemChange(const std::shared_ptr<Branch>& branch, std::int32_t index);
    void RaiseItemLockChange(const std::shared_ptr<Branch>& branch, std::int32_t index);
    void RaiseItemMarkChange(const std::shared_ptr<Branch>& branch, std::int32_t index);
    void RaiseItemMove(const std::shared_ptr<Branch>& branch, std::int32_t fromIndex,
                       std::int32_t toIndex);
    void RaiseItemNameChange(const std::shared_ptr<Branch>& branch, std::int32_t index);
    void RaiseItemPowerModeChange(const std::shared_ptr<Branch>& branch, std::int32_t index);
    void RaiseItemRemove(const std::shared_ptr<Branch>& branch, std::int32_t index);
    void RaiseItemSwap(const std::shared_ptr<Branch>& branch, std::int32_t index1,
                       std::int32_t index2);
    void RaiseItemThruLegChange(const std::shared_ptr<Branch>& branch, std::int32_t index);
    void RaisePowerSupplyRecalc(const std::shared_ptr<Branch>& branch, std::int32_t index,
                                orvdResultEnum result);
    void RaiseProjectSave(const std::string& file);
    void RaiseSettingChange(orvdSettingsEnum setting);

  private:
    friend class Workspace;
    Project() = default;
    // A project needs its own shared_ptr before it can hand itself to its children.
    static std::shared_ptr<Project> Create();
    void initialize();

    const std::string& text(orvdPropertyEnum which) const;
    void setText(orvdPropertyEnum which, const std::string& value);
    bool autoSwitch(orvdRecalcAutoEnum which) const;
    void setAutoSwitch(orvdRecalcAutoEnum which, bool value);

    brannoc::DesignDB& storage(std::uint32_t failure, const char* source) const;
    // Whether the loaded design came from another vendor's file, and so is in no design file yet.
    bool loadFile(const std::string& file, bool append, std::unique_ptr<DAImport> importer,
                  std::string& loadedFile);
    void loadCatalogue(const std::string& file, std::int32_t flags);
    void loadEquipment(const std::string& file, orvdLoadEquipmentEnum flags, const char* source);
    void resetResults();
    void recalcRootBranches();
    void recalcPowerArea(const std::shared_ptr<BranchItem>& item);

    // Calls one event on every client connected when the event starts.
    template <typename... Params, typename... Args>
    void raise(void (ProjectEvents::*event)(Params...), const Args&... args) {
        if (clients_.empty()) {
            return;
        }
        // A handler may drop the last other reference to the project.
        const auto keepAlive = weak_from_this().lock();
        const auto snapshot = clients_;
        for (const auto& [cookie, client] : snapshot) {
            if (isConnected(cookie)) {
                (client->*event)(args...);
            }
        }
    }
    bool isConnected(std::uint64_t cookie) const;

    automation::Variant tag_;
    automation::Variant exData_;
    std::array<std::string, 8> texts_;
    std::array<bool, 5> autoSwitches_{};
    std::string branchDefaultName_;
    bool dirty_ = false;
    std::string file_;
    std::int32_t itemsWithoutDevice_ = 0;
    std::string fileVersion_;
    orvdStatusEnum status_ = orvdStatusIdle;
    std::int16_t tapCutoff_ = 8;
    float progressCount_ = 0;
    float progressTotal_ = 0;

    std::shared_ptr<brannoc::Frequencies> frequencies_;
    std::shared_ptr<brannoc::Settings> settings_;
    std::shared_ptr<brannoc::Bookmarks> bookmarks_;
    std::shared_ptr<brannoc::Branches> branches_;
    std::shared_ptr<brannoc::BranchItems> branchItems_;
    std::shared_ptr<brannoc::Devices> devices_;
    std::shared_ptr<brannoc::CadItems> cadItems_;
    std::shared_ptr<brannoc::Results> results_;
    std::shared_ptr<CEval> evaluator_;
    std::shared_ptr<brannoc::DesignDB> designDB_;
    DAImportFactory daImportFactory_;
    CalculationRequestObserver calculationRequestObserver_;

    std::vector<std::pair<std::uint64_t, ProjectEvents*>> clients_;
    std::uint64_t nextCookie_ = 1;
};

}  // namespace brannoc
