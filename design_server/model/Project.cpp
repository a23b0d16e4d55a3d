#include "Project.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include <automation/TextCompare.h>

#include "../catalogue/CadItems.h"
#include "../catalogue/Devices.h"
#include "../import/DAImporter.h"
#include "../storage/DesignFileKind.h"
#include "../storage/EquipmentLoader.h"
#include "../storage/LoadedTree.h"
#include "../storage/SqliteDesignDB.h"
#include "Bookmarks.h"
#include "Branch.h"
#include "BranchItem.h"
#include "BranchItems.h"
#include "Branches.h"
#include "CEval.h"
#include "DAImport.h"
#include "DesignDB.h"
#include "ErrorHandler.h"
#include "Frequencies.h"
#include "Globals.h"
#include "Powering.h"
#include "Results.h"
#include "Settings.h"
#include "Version.h"
#include "orvdErrorEnum.h"

namespace brannoc {
namespace {

// The text after the last point of the file name, without the point; empty when there is none.
std::string extensionOf(const std::string& file) {
    const std::string name = std::filesystem::path(file).filename().string();
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The other vendor's project files end in a version number or "@".
bool isDAProjectExtension(const std::string& extension) {
    return !extension.empty() && (extension[0] == '9' || extension[0] == '@');
}

// The same folder and base name with the extension "dsgn".
std::string designFileBeside(const std::string& file) {
    const std::filesystem::path path(file);
    std::string name = path.filename().string();
    name = name.substr(0, name.rfind('.')) + ".dsgn";
    return (path.parent_path() / name).string();
}

}  // namespace

std::shared_ptr<Project> Project::Create() {
    std::shared_ptr<Project> project(new Project());
    project->initialize();
    return project;
}

void Project::initialize() {
    try {
        tapCutoff_ = 8;
        daImportFactory_ = [] { return std::make_unique<DAImporter>(); };
        evaluator_ = std::make_shared<CEval>();
        evaluator_->SetProject(shared_from_this());
        designDB_ = std::make_shared<SqliteDesignDB>(weak_from_this());
        Clear();
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Project.Initialize");
    }
}

Project::~Project() {
    ReleaseAll();
    designDB_.reset();
    evaluator_.reset();
}

// --- Change events ---------------------------------------------------------------------------

void Project::Advise(ProjectEvents* client) {
    if (client == nullptr) {
        return;
    }
    const bool connected =
        std::any_of(clients_.begin(), clients_.end(),
                    [client](const auto& entry) { return entry.second == client; });
    if (!connected) {
        clients_.emplace_back(nextCookie_++, client);
    }
}

void Project::Unadvise(ProjectEvents* client) {
    std::erase_if(clients_, [client](const auto& entry) { return entry.second == client; });
}

bool Project::isConnected(std::uint64_t cookie) const {
    return std::any_of(clients_.begin(), clients_.end(),
                       [cookie](const auto& entry) { return entry.first == cookie; });
}

// --- Properties ------------------------------------------------------------------------------

std::string Project::Version() const {
    return LibraryVersion();
}

const std::string& Project::text(orvdPropertyEnum which) const {
    return texts_[static_cast<std::size_t>(which - 1)];
}

void Project::setText(orvdPropertyEnum which, const std::string& value) {
    std::string& stored = texts_[static_cast<std::size_t>(which - 1)];
    if (value == stored) {
        return;
    }
    stored = value;
    dirty_ = true;
    raise(&ProjectEvents::PropertyChange, which);
}

bool Project::autoSwitch(orvdRecalcAutoEnum which) const {
    return autoSwitches_[static_cast<std::size_t>(which - 1)];
}

void Project::setAutoSwitch(orvdRecalcAutoEnum which, bool value) {
    bool& stored = autoSwitches_[static_cast<std::size_t>(which - 1)];
    if (value == stored) {
        return;
    }
    stored = value;
    raise(&ProjectEvents::RecalcAutoChange, which);
}

void Project::SetAutoEqualize(bool value) {
    bool& stored = autoSwitches_[orvdRecalcAutoEqualize - 1];
    if (value == stored) {
        return;
    }
    // Only an equalizer that passes the signal straight on can be inserted and taken out again
    // without carrying a sub-branch with it.
    const auto equalizer = settings_ ? settings_->LineEQDevice() : nullptr;
    stored = value && equalizer && equalizer->NumberOfOutputs() <= 1;
    raise(&ProjectEvents::RecalcAutoChange, orvdRecalcAutoEqualize);
}

automation::Currency Project::Cost() const {
    automation::Currency total;
    if (branches_) {
        for (const auto& branch : *branches_) {
            total += branch->Cost();
        }
    }
    return total;
}

automation::Collection<std::shared_ptr<Branch>> Project::RootBranches() const {
    automation::Collection<std::shared_ptr<Branch>> roots(automation::KeyCompare::Text,
                                                          "Brannoc.Project.RootBranches");
    if (branches_) {
        for (const auto& branch : *branches_) {
            if (!branch->ParentItem()) {
                roots.Add(branch);
            }
        }
    }
    return roots;
}

float Project::IOProgress() const {
    return progressTotal_ == 0 ? 0.0f : progressCount_ / progressTotal_;
}

// --- Status and progress ---------------------------------------------------------------------

void Project::SetStatus(orvdStatusEnum value) {
    status_ = value;
    raise(&ProjectEvents::StatusUpdate, value);
}

void Project::SetProgressTotal(float total) {
    if (progressTotal_ == 0 && total > 0) {
        raise(&ProjectEvents::StatusBar, true);
    } else if (total == 0) {
        raise(&ProjectEvents::StatusBar, false);
        SetStatus(orvdStatusIdle);
    }
    progressCount_ = 0;
    progressTotal_ = total;
}

void Project::StatusProgressIncrement() {
    progressCount_ += 1;
    double percentage = 0;
    if (progressTotal_ > 0) {
        // In double, so that whole steps give whole percentages (7 of 10 is 70, not 69).
        percentage = std::floor(static_cast<double>(progressCount_) * 100.0 /
                                static_cast<double>(progressTotal_));
    }
    percentage = std::min(percentage, 100.0);
    try {
        raise(&ProjectEvents::StatusProgressUpdate, static_cast<std::int32_t>(percentage));
    } catch (...) {
        // Progress reports must never stop the load or save that counts them.
        ErrorHandler::LogError("Brannoc.Project.StatusProgressIncrement");
    }
}

// --- Clear and release -----------------------------------------------------------------------

std::string Project::LibraryFileVersion() {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d.%04d", kVersionMajor, kVersionMinor,
                  kVersionRevision);
    return text;
}

void Project::Clear() {
    try {
        const bool hadFrequencies = frequencies_ != nullptr;
        const auto self = shared_from_this();
        frequencies_ = std::make_shared<brannoc::Frequencies>();
        frequencies_->SetProject(self);
        for (int i = 0; i < 5; ++i) {
            frequencies_->Add(0, std::string(), true, true, true, true);
        }
        settings_ = std::make_shared<brannoc::Settings>();
        settings_->SetProject(self);
        bookmarks_ = std::make_shared<brannoc::Bookmarks>();
        bookmarks_->SetProject(self);
        branches_ = std::make_shared<brannoc::Branches>();
        branches_->SetProject(self);
        branchItems_ = std::make_shared<brannoc::BranchItems>();
        branchItems_->SetProject(self);
        devices_ = std::make_shared<brannoc::Devices>(self);
        // The built-in symbols a catalogue makes before it has an owner belong to no project.
        cadItems_ = std::make_shared<brannoc::CadItems>();
        cadItems_->SetProject(self);
        results_ = std::make_shared<brannoc::Results>();
        results_->SetProject(self);
        for (auto& text : texts_) {
            text.clear();
        }
        fileVersion_ = LibraryFileVersion();
        file_.clear();
        // A project's first filling, during its creation, is no news to anyone.
        if (hadFrequencies) {
            raise(&ProjectEvents::ProjectClear);
        }
        dirty_ = false;
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Project.Clear");
    }
}

void Project::ReleaseAll() {
    // The findings go first: they hold branches and items. The branches and the item index make
    // their members drop their links as they go. Devices go last: the other parts still refer
    // to them while they are let go.
    const auto release = [](auto& owned) {
        try {
            if (owned) {
                owned->ReleaseAll();
            }
        } catch (...) {
            // Releasing never stops halfway.
        }
        owned.reset();
    };
    results_.reset();
    release(bookmarks_);
    release(branches_);
    release(branchItems_);
    cadItems_.reset();
    frequencies_.reset();
    settings_.reset();
    devices_.reset();
}

// --- Load and save ---------------------------------------------------------------------------

void Project::SetDesignDB(std::shared_ptr<brannoc::DesignDB> storage) {
    designDB_ = std::move(storage);
}

void Project::SetDAImportFactory(DAImportFactory factory) {
    daImportFactory_ = std::move(factory);
}

// The storage, or the caller's failure when none is installed: a load or save must never seem
// to succeed without one.
DesignDB& Project::storage(std::uint32_t failure, const char* source) const {
    if (!designDB_) {
        ErrorHandler::Raise(failure, source, false);
    }
    return *designDB_;
}

void Project::Load(const std::string& file, bool append) {
    constexpr const char* kSource = "Brannoc.Project.Load";
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored)) {
        ErrorHandler::Raise(orvdErrorFileDoesNotExist, kSource, false);
    }
    // An import brings its own frequencies, settings and catalogue, which would change the
    // meaning of every level of the design it joined; it is refused before anything changes.
    if (append && isDAProjectExtension(extensionOf(file))) {
        ErrorHandler::WriteError(
            orvdErrorLoadProject, kSource,
            "Another vendor's project cannot be appended to a design: " + file);
        throw automation::Error(orvdErrorLoadProject, kSource,
                                "Another vendor's project cannot be appended to a design; open "
                                "it on its own instead");
    }
    // A file that is no project of the other vendor at all is refused before the clients hear of
    // a load, so the open design and its windows stay as they were.
    std::unique_ptr<DAImport> importer;
    if (isDAProjectExtension(extensionOf(file))) {
        importer = daImportFactory_ ? daImportFactory_() : nullptr;
        if (!importer) {
            ErrorHandler::Raise(orvdErrorLoadProject, kSource, false);
        }
        try {
            importer->Check(file);
        } catch (...) {
            const automation::Error error = ErrorHandler::CurrentError();
            std::throw_with_nested(automation::Error(error.Number(), kSource, error.Description()));
        }
    }
    // Switches the clients' progress display on before anything is read; the reader sets its
    // own count of steps.
    SetProgressTotal(1000);
    raise(&ProjectEvents::ProjectPreLoad, file);

    const ErrorHandler::SummaryScope summary;
    std::optional<Globals::LoadKeyMapScope> keyMap;
    // Counted over the whole design, whichever reader filled it: an insert adds to what the
    // design held before.
    const auto withoutDevice = [this] {
        std::int32_t count = 0;
        for (const auto& item : *branchItems_) {
            count += item->KeepsMissingDevice() ? 1 : 0;
        }
        return count;
    };
    itemsWithoutDevice_ = 0;
    try {
        keyMap.emplace();
        std::string loaded = file;
        const std::int32_t before = append ? withoutDevice() : 0;
        const bool imported = loadFile(file, append, std::move(importer), loaded);
        LoadedTree::Settle(*this);
        itemsWithoutDevice_ = withoutDevice() - before;
        keyMap.reset();
        // An imported design exists in no design file yet: until the designer saves it, closing
        // must ask first, or the imported work would be lost.
        dirty_ = append || imported;
        if (!append) {
            file_ = loaded;
            raise(&ProjectEvents::ProjectLoad, file_);
        } else {
            raise(&ProjectEvents::ProjectAppend, file_);
        }
        SetProgressTotal(0);
    } catch (...) {
        const automation::Error error = ErrorHandler::CurrentError();
        // The clients' clean-up must not cost the caller the error that stopped the load.
        try {
            SetProgressTotal(0);
        } catch (...) {
        }
        keyMap.reset();
        try {
            raise(&ProjectEvents::ProjectLoadAbort);
        } catch (...) {
        }
        std::throw_with_nested(automation::Error(error.Number(), kSource, error.Description()));
    }
}

bool Project::loadFile(const std::string& file, bool append, std::unique_ptr<DAImport> importer,
                       std::string& loadedFile) {
    constexpr const char* kSource = "Brannoc.Project.Load";
    const std::string extension = extensionOf(file);
    // The bytes decide before the name: earlier releases saved designs under the name of the
    // older text project they were read from.
    if (IsDesignDatabase(file)) {
        storage(orvdErrorLoadProject, kSource).LoadDB(file, append);
        return false;
    }
    if (extension == "des") {
        SetStatus(orvdStatusConvertingOldFormat);
        storage(orvdErrorLoadProject, kSource).LoadOldFormat(file, append);
        return false;
    }
    if (isDAProjectExtension(extension)) {
        SetStatus(orvdStatusLoadingDAProject);
        Clear();
        exData_ = importer->Import(shared_from_this(), file);
        SortTapFamilies();
        raise(&ProjectEvents::DevicesLoad);
        loadedFile = designFileBeside(file);
        return true;
    }
    storage(orvdErrorLoadProject, kSource).LoadDB(file, append);
    return false;
}

void Project::LoadEquipment(const std::string& file, orvdLoadEquipmentEnum flags) {
    loadEquipment(file, flags, "Brannoc.Project.LoadEquipment");
    // Here rather than in each caller, so that a script's load of equipment gives an item that
    // kept a device the catalogue lacked that device just as the designer's Apply Equipment does.
    TakeDevicesAgain(false);
}

std::int32_t Project::ApplyEquipment(const std::string& file, orvdLoadEquipmentEnum flags) {
    loadEquipment(file, flags, "Brannoc.Project.ApplyEquipment");
    // Every item at once, kept or not: one walk per changed branch, not one for the kept items
    // and another for the rest.
    return TakeDevicesAgain(true);
}

void Project::loadEquipment(const std::string& file, orvdLoadEquipmentEnum flags,
                            const char* source) {
    const ErrorHandler::SummaryScope summary;
    // A device refilled under its name may come back as another type: an item holds only a
    // device of its own type, so those holding it keep what they had instead. Held while the
    // load runs, so that a device it removes is still there to compare.
    struct Former {
        std::shared_ptr<Device> device;
        orvdDeviceTypeEnum type;
        std::int16_t keyinCode;
    };
    std::vector<Former> before;
    for (const auto& device : *devices_) {
        before.push_back({device, device->DeviceType(), device->KeyinCode()});
    }
    try {
        loadCatalogue(file, flags);
        SetProgressTotal(0);
    } catch (...) {
        ErrorHandler::Raise(orvdErrorReadingDatabase, source);
    }
    std::unordered_map<const Device*, const Former*> retyped;
    for (const Former& former : before) {
        if (former.device->DeviceType() != former.type) {
            retyped.emplace(former.device.get(), &former);
        }
    }
    if (retyped.empty()) {
        return;
    }
    for (const auto& item : *branchItems_) {
        if (const auto found = retyped.find(item->Device().get()); found != retyped.end()) {
            item->KeepFormerDevice(found->second->type, found->second->keyinCode);
        }
    }
}

std::int32_t Project::TakeDevicesAgain(bool everyItem) {
    constexpr const char* kSource = "Brannoc.Project.TakeDevicesAgain";
    std::int32_t failed = 0;
    // Each tree that holds a changed item is walked once, whole, from its root's start levels:
    // a walk from the first changed item would start from the level its file stored before it,
    // which a design saved before any calculation does not hold. Equipment applied designs
    // nothing: a script's load and the designer's Apply Equipment choose no tap and put nothing
    // in, whichever items they gave devices to.
    std::vector<std::shared_ptr<Branch>> roots;
    std::unordered_set<const Branch*> listed;
    std::vector<std::shared_ptr<BranchItem>> changed;
    for (const auto& branch : *branches_) {
        bool any = false;
        for (std::int32_t i = 1; i <= branch->ItemCount(); ++i) {
            const auto item = branch->Item(i);
            if (!everyItem && !item->KeepsMissingDevice()) {
                continue;
            }
            try {
                if (!item->TakeDeviceAgainI()) {
                    continue;
                }
            } catch (...) {
                // One item that cannot take its code again keeps what it has; the others go on.
                ErrorHandler::LogError(kSource);
                ++failed;
                continue;
            }
            RaiseItemChange(branch, i);
            changed.push_back(item);
            any = true;
        }
        if (any) {
            auto root = branch->Root();
            if (listed.insert(root.get()).second) {
                roots.push_back(std::move(root));
            }
        }
    }
    itemsWithoutDevice_ = 0;
    for (const auto& item : *branchItems_) {
        itemsWithoutDevice_ += item->KeepsMissingDevice() ? 1 : 0;
    }
    if (roots.empty()) {
        return failed;
    }
    if (AutoCalc()) {
        try {
            resetResults();
            for (const auto& root : roots) {
                root->Recalc_I(0, false);
            }
        } catch (...) {
            ErrorHandler::PassUpError(kSource);
        }
    }
    if (AutoPower()) {
        // Each power area once, however many of its items changed: its findings are listed once.
        std::unordered_set<const BranchItem*> powered;
        for (const auto& item : changed) {
            const auto branch = item->Branch();
            const std::int32_t index = branch ? branch->IndexOfItem(*item) : 0;
            if (index == 0) {
                continue;
            }
            const auto supply = FindPowerSupply(branch, index);
            if (supply && !powered.insert(supply.get()).second) {
                continue;
            }
            RecalcPowerI(branch, index);
        }
    }
    return failed;
}

void Project::LoadSettings(const std::string& file) {
    constexpr const char* kSource = "Brannoc.Project.LoadSettings";
    try {
        if (automation::EqualsNoCase(extensionOf(file), "spe")) {
            // Match mode 0 reads the settings of an older equipment and settings file.
            loadCatalogue(file, 0);
        } else {
            storage(orvdErrorReadingDatabase, kSource).LoadSettingsDB(file);
        }
        SetProgressTotal(0);
    } catch (...) {
        ErrorHandler::Raise(orvdErrorReadingDatabase, kSource);
    }
}

void Project::loadCatalogue(const std::string& file, std::int32_t flags) {
    EquipmentLoader::Load(*this, file, flags);
}

void Project::SortTapFamilies() {
    if (devices_) {
        devices_->SortTaps();
    }
}

void Project::Save(const std::string& file, const std::shared_ptr<Branch>& branch) {
    constexpr const char* kSource = "Brannoc.Project.Save";
    try {
        raise(&ProjectEvents::ProjectPreSave, file);
        storage(orvdErrorSaveProject, kSource).SaveNewDB(file, branch);
    } catch (...) {
        try {
            raise(&ProjectEvents::ProjectSaveAbort);
        } catch (...) {
        }
        ErrorHandler::Raise(orvdErrorSaveProject, kSource);
    }
}

// --- Calculation -----------------------------------------------------------------------------

void Project::Recalc() {
    try {
        resetResults();
        recalcRootBranches();
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Project.Recalc");
    }
}

void Project::RecalcPower(const std::shared_ptr<BranchItem>& item) {
    try {
        if (!item) {
            ErrorHandler::Raise(orvdErrorInvalidUseOfMethod, "Brannoc.Project.RecalcPower");
        }
        resetResults();
        recalcPowerArea(item);
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Project.Recalc");
    }
}

void Project::resetResults() {
    if (results_) {
        results_->Reset();
    }
}

void Project::recalcRootBranches() {
    if (!branches_) {
        return;
    }
    // Taken first: the walks may remove sub-branches (with an automatic line equalizer), and the
    // list must not shift under the loop.
    std::vector<std::shared_ptr<Branch>> roots;
    for (const auto& branch : *branches_) {
        if (!branch->ParentItem()) {
            roots.push_back(branch);
        }
    }
    for (const auto& root : roots) {
        root->Recalc_I(0);
    }
}

void Project::recalcPowerArea(const std::shared_ptr<BranchItem>& item) {
    const auto branch = item->Branch();
    const std::int32_t index = item->ItemIndex();
    // An item that has left its branch belongs to no power area.
    if (!branch || index == 0) {
        ErrorHandler::Raise(orvdErrorInvalidUseOfMethod, "Brannoc.Project.RecalcPower");
    }
    RecalcPowerI(branch, index);
}

void Project::RecalcPowerI(const std::shared_ptr<Branch>& branch, std::int32_t index) {
    NoteCalculationRequest("RecalcPowerI", branch, index);
    Powering(*this).RecalcPowerI(branch, index);
}

std::shared_ptr<BranchItem> Project::FindPowerSupply(const std::shared_ptr<Branch>& branch,
                                                     std::int32_t index) {
    return Powering(*this).FindPowerSupply(branch, index, 0, 0, nullptr, Powering::SearchOnly,
                                           true);
}

void Project::SetCalculationRequestObserver(CalculationRequestObserver observer) {
    calculationRequestObserver_ = std::move(observer);
}

void Project::NoteCalculationRequest(const std::string& entry,
                                     const std::shared_ptr<Branch>& branch, std::int32_t index) {
    if (calculationRequestObserver_) {
        calculationRequestObserver_(entry, branch, index);
    }
}

// --- Raisers ---------------------------------------------------------------------------------

void Project::RaisePowerSupplyRecalc(const std::shared_ptr<Branch>& branch, std::int32_t index,
                                     orvdResultEnum result) {
    raise(&ProjectEvents::PowerSupplyRecalc, branch, index, result);
}
void Project::RaiseBranchAdd(const std::shared_ptr<Branch>& branch) {
    raise(&ProjectEvents::BranchAdd, branch);
}
void Project::RaiseBranchCommentChange(const std::shared_ptr<Branch>& branch) {
    raise(&ProjectEvents::BranchCommentChange, branch);
}
void Project::RaiseBranchCostChange(const std::shared_ptr<Branch>& branch) {
    raise(&ProjectEvents::BranchCostChange, branch);
}
void Project::RaiseBranchInputChange(const std::shared_ptr<Branch>& branch,
                                     std::int16_t frequency) {
    raise(&ProjectEvents::BranchInputChange, branch, frequency);
}
void Project::RaiseBranchNameChange(const std::shared_ptr<Branch>& branch) {
    raise(&ProjectEvents::BranchNameChange, branch);
}
void Project::RaiseBranchParentChange(const std::shared_ptr<Branch>& branch) {
    raise(&ProjectEvents::BranchParentChange, branch);
}
void Project::RaiseBranchRecalc(const std::shared_ptr<Branch>& branch, std::int32_t startIndex) {
    raise(&ProjectEvents::BranchRecalc, branch, startIndex);
}
void Project::RaiseBranchReferenceChange(const std::shared_ptr<Branch>& branch) {
    raise(&ProjectEvents::BranchReferenceChange, branch);
}
void Project::RaiseBranchRemove(const std::shared_ptr<Branch>& branch) {
    raise(&ProjectEvents::BranchRemove, branch);
}
void Project::RaiseBranchSwap(const std::shared_ptr<Branch>& branch1,
                              const std::shared_ptr<Branch>& branch2) {
    raise(&ProjectEvents::BranchSwap, branch1, branch2);
}
void Project::RaiseDeviceAdd(const std::shared_ptr<Device>& device) {
    raise(&ProjectEvents::DeviceAdd, device);
}
void Project::RaiseDevicePropertyChange(orvdDevicePropertyEnum property,
                                        const std::shared_ptr<Device>& device) {
    raise(&ProjectEvents::DevicePropertyChange, property, device);
}
void Project::RaiseDeviceDefaultChange(orvdDeviceTypeEnum deviceType) {
    raise(&ProjectEvents::DeviceDefaultChange, deviceType);
}
void Project::RaiseDevicesLoad() {
    raise(&ProjectEvents::DevicesLoad);
}
void Project::RaiseDeviceRemove(const std::shared_ptr<Device>& device) {
    raise(&ProjectEvents::DeviceRemove, device);
}
void Project::RaiseDevicesReposition(orvdDeviceTypeEnum deviceType) {
    raise(&ProjectEvents::DevicesReposition, deviceType);
}
void Project::RaiseItemAdd(const std::shared_ptr<Branch>& branch, std::int32_t index) {
    raise(&ProjectEvents::ItemAdd, branch, index);
}
void Project::RaiseItemAutoAdd(const std::shared_ptr<Branch>& branch, std::int32_t index) {
    raise(&ProjectEvents::ItemAutoAdd, branch, index);
}
void Project::RaiseItemAutoRemove(const std::shared_ptr<Branch>& branch, std::int32_t index) {
    raise(&ProjectEvents::ItemAutoRemove, branch, index);
}
void Project::RaiseItemChange(const std::shared_ptr<Branch>& branch, std::int32_t index) {
    raise(&ProjectEvents::ItemChange, branch, index);
}
void Project::RaiseItemLockChange(const std::shared_ptr<Branch>& branch, std::int32_t index) {
    raise(&ProjectEvents::ItemLockChange, branch, index);
}
void Project::RaiseItemMarkChange(const std::shared_ptr<Branch>& branch, std::int32_t index) {
    raise(&ProjectEvents::ItemMarkChange, branch, index);
}
void Project::RaiseItemMove(const std::shared_ptr<Branch>& branch, std::int32_t fromIndex,
                            std::int32_t toIndex) {
    raise(&ProjectEvents::ItemMove, branch, fromIndex, toIndex);
}
void Project::RaiseItemNameChange(const std::shared_ptr<Branch>& branch, std::int32_t index) {
    raise(&ProjectEvents::ItemNameChange, branch, index);
}
void Project::RaiseItemPowerModeChange(const std::shared_ptr<Branch>& branch, std::int32_t index) {
    raise(&ProjectEvents::ItemPowerModeChange, branch, index);
}
void Project::RaiseItemRemove(const std::shared_ptr<Branch>& branch, std::int32_t index) {
    raise(&ProjectEvents::ItemRemove, branch, index);
}
void Project::RaiseItemSwap(const std::shared_ptr<Branch>& branch, std::int32_t index1,
                            std::int32_t index2) {
    raise(&ProjectEvents::ItemSwap, branch, index1, index2);
}
void Project::RaiseItemThruLegChange(const std::shared_ptr<Branch>& branch, std::int32_t index) {
    raise(&ProjectEvents::ItemThruLegChange, branch, index);
}
void Project::RaiseProjectSave(const std::string& file) {
    raise(&ProjectEvents::ProjectSave, file);
}
void Project::RaiseSettingChange(orvdSettingsEnum setting) {
    raise(&ProjectEvents::SettingChange, setting);
}

}  // namespace brannoc
