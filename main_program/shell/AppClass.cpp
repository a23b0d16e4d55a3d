// The controller: construction and end, properties, the recent-file list and the refresh
// helpers the windows call. The file commands and the design commands live beside it.
#include "AppClass.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

#include <zemtra/ZemtraSettings.h>
#include <zemtra/ZemtraUtil.h>

#include "AppWindows.h"
#include "AutoSave.h"
#include "ErrorPrompt.h"
#include "MainProgram.h"
#include "NullBranchWindows.h"
#include "Options.h"
#include "ProjectRelay.h"
#include "Quietly.h"
#include "RecycleBin.h"
#include "SecretStore.h"
#include "Startup.h"
#include "StepRunner.h"
#include "StringTable.h"
#include "UnhandledFaults.h"
#include "shell/ProgramSection.h"

namespace orvdesk {

namespace {

constexpr std::int32_t kRecentCount = 33;

// The five switches in the order the construction sets them, with their settings keys.
struct AutoSwitch {
    const char* key;
    bool (brannoc::Project::*get)() const;
    void (brannoc::Project::*set)(bool);
};
constexpr AutoSwitch kAutoSwitches[] = {
    {"AutoCalc", &brannoc::Project::AutoCalc, &brannoc::Project::SetAutoCalc},
    {"AutoDesign", &brannoc::Project::AutoDesign, &brannoc::Project::SetAutoDesign},
    {"AutoEqualize", &brannoc::Project::AutoEqualize, &brannoc::Project::SetAutoEqualize},
    {"AutoPower", &brannoc::Project::AutoPower, &brannoc::Project::SetAutoPower},
    {"AutoTap", &brannoc::Project::AutoTap, &brannoc::Project::SetAutoTap},
};

std::string recentKey(std::int32_t index) {
    return "Last File" + std::to_string(index);
}

bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A file as the recent list keeps it: a name typed relative to the folder the program started in
// would open a different file, or none, from anywhere else, and "a/./b" and "a/../a/b" would list
// one file twice.
std::string wholePath(const std::string& file) {
    std::error_code failed;
    const auto whole = std::filesystem::absolute(file, failed);
    return failed ? file : whole.lexically_normal().string();
}

[[noreturn]] void objectNotSet(const char* source) {
    automation::platform_error::Raise(automation::platform_error::ObjectNotSet, source);
}

}  // namespace

// --- Construction and end -----------------------------------------------------------------------

AppClass::AppClass(Services services) : services_(std::move(services)) {
    try {
        workspace_ = std::make_unique<brannoc::Workspace>();
        MainProgram::TwipsPerPixelX = Ui().TwipsPerPixelX();
        MainProgram::TwipsPerPixelY = Ui().TwipsPerPixelY();
        // The mail object comes with the outside-tools commands.
        options_ = std::make_unique<orvdesk::Options>(
            Settings(), services_.secrets ? services_.secrets : SecretStore::Memory());
        options_->SetAppObject(this);
        if (services_.secrets)
            services_.secrets->SetFailureNotice(
                [this](const std::string&, const std::string& why) { tellSecretNotKept(why); });
        appWindows_ = std::make_unique<orvdesk::AppWindows>(Settings());
        appWindows_->SetAppObject(this);
        branchWindows_ = Forms().NewBranchWindows();
        if (!branchWindows_)
            branchWindows_ = std::make_unique<NullBranchWindows>();
        branchWindows_->SetAppObject(this);
        recycleBin_ = std::make_unique<orvdesk::RecycleBin>();
        recycleBin_->SetAppObject(this);
        project_ = workspace_->ActiveProject();
        relay_ = std::make_unique<ProjectRelay>(*this);
        project_->Advise(relay_.get());
        resForm_ = Forms().NewResForm();
        if (resForm_)
            resForm_->SetAppObject(this);
        printForm_ = Forms().NewPrintForm();
        if (printForm_)
            printForm_->SetAppObject(this);
        readSettings();
    } catch (...) {
        const automation::Error error = MainProgram::CurrentError();
        if (project_ && relay_)
            project_->Unadvise(relay_.get());
        MainProgram::PassUpError(error, "Orvdesk.AppClass.Initialize");
    }
    migrateMacroDatabases();
    startMacroEngines();
    UnhandledFaults::InstallExceptionFilter();
}

void AppClass::readSettings() {
    options_->SetBranchDefaultName(
        Settings().ReadText(kProgramSection, "Default Branch Name", StringTable::Text(270)));
    for (const auto& s : kAutoSwitches)
        ((*project_).*s.set)(Settings().ReadNumber(kProgramSection, s.key, -1) != 0);
    for (std::int32_t i = 0; i < kRecentCount; ++i)
        recentFiles_[i] = Settings().ReadText(kProgramSection, recentKey(i), "");
}

// Older installations kept the two macro databases under other names in the program folder.
// Every failure is skipped: a missing or unmovable old file leaves the engines their defaults.
void AppClass::migrateMacroDatabases() {
    namespace fs = std::filesystem;
    static const std::pair<const char*, const char*> renames[] = {{"MacrosVB.mdb", "Macros1.mdb"},
                                                                  {"MacrosJ.mdb", "Macros2.mdb"}};
    for (const auto& [oldName, newName] : renames) {
        std::error_code ignored;
        const fs::path folder = zemtra::ZemtraSettings::ProgramFolder();
        if (!fs::exists(folder / oldName, ignored))
            continue;
        if (fs::copy_file(folder / oldName, folder / newName, fs::copy_options::overwrite_existing,
                          ignored))
            fs::remove(folder / oldName, ignored);
    }
}

// Every failure is skipped: a program without macros still works. When the first engine cannot
// be made the second is not tried either.
void AppClass::startMacroEngines() {
    for (std::int32_t n = 1; n <= 2; ++n) {
        std::unique_ptr<MacroEngine> engine;
        RunQuietly([&] {
            if (services_.newMacroEngine)
                engine = services_.newMacroEngine();
        });
        if (!engine)
            return;
        const std::string number = std::to_string(n);
        RunQuietly([&] {
            engine->SetLanguage(Settings().ReadNumber(kProgramSection, "MacroLanguage" + number,
                                                      MacroEngine::kDefaultLanguage));
        });
        const std::string file = (std::filesystem::path(zemtra::ZemtraSettings::UserFolder()) /
                                  ("Macros" + number + ".mdb"))
                                     .string();
        // A first start has no file yet: the sample set stands in, and nothing is wrong, so the
        // set tells no failure. One that is there but cannot be read holds the designer's own
        // macros, which would otherwise vanish from the menu without a word.
        namespace fs = std::filesystem;
        std::error_code unknown;
        if (fs::status(file, unknown).type() == fs::file_type::not_found) {
            RunQuietly([&] { engine->LoadDefaultMacros(); });
            RunQuietly([&] { engine->SetFilename(file); });
        } else {
            try {
                engine->Load(file);
            } catch (...) {
                const automation::Error failure = MainProgram::CurrentError();
                RunQuietly([&] { engine->LoadDefaultMacros(); });
                RunQuietly([&] { engine->SetFilename(file); });
                // A program started for a script has nobody to answer a box: the log and the
                // set's errMessage say it instead.
                if (ProcessStart().automation)
                    RunQuietly([&] { MainProgram::LogError(failure, failure.Source()); });
                else
                    RunQuietly([&] {
                        Ui().Message("Macros",
                                     failure.Description() +
                                         "\n\nThe default macros are used in "
                                         "its place for now. The file is kept as it is: mend it "
                                         "or replace it and start the program again.",
                                     ShellUi::Buttons::Ok, ShellUi::Icon::Exclamation);
                    });
            }
        }
        RunQuietly([&] { engine->AddObject("Application", *this, true); });
        macros_[n - 1] = std::move(engine);
    }
}

MacroEngine* AppClass::Macros(std::int32_t setNumber) const {
    return setNumber == 1 || setNumber == 2 ? macros_[setNumber - 1].get() : nullptr;
}

void AppClass::writeSettings() noexcept {
    for (const auto& s : kAutoSwitches)
        RunQuietly([&] {
            Settings().WriteNumber(kProgramSection, s.key, ((*project_).*s.get)() ? -1 : 0);
        });
    for (std::int32_t i = 0; i < kRecentCount; ++i)
        RunQuietly([&] { Settings().WriteText(kProgramSection, recentKey(i), recentFiles_[i]); });
}

// The keyring answers after the preferences have closed; what it refused must not look saved.
void AppClass::tellSecretNotKept(const std::string& why) {
    RunQuietly([&] {
        Ui().Message("E-mail",
                     "The mail password could not be stored in the desktop keyring: " + why +
                         ".\n\nIt is kept in memory until Orvane ends, so mail works for now; "
                         "the next start will not know it. To keep it, unlock or set up the "
                         "keyring and enter the password again under Preferences, E-mail.",
                     ShellUi::Buttons::Ok, ShellUi::Icon::Exclamation);
    });
}

AppClass::~AppClass() {
    // Held until the last member has gone: the print preview and the dialogs store theirs then.
    HoldSettingsUntilEnd();
    if (services_.secrets)
        RunQuietly([&] { services_.secrets->SetFailureNotice({}); });
    // The engines reach the controller; they go while all of it is still there.
    for (auto& engine : macros_)
        RunQuietly([&] { engine.reset(); });
    writeSettings();
    RunQuietly([&] { recycleBin_.reset(); });
    RunQuietly([&] { branchWindows_.reset(); });
    RunQuietly([&] { appWindows_.reset(); });
    RunQuietly([&] {
        if (project_ && relay_)
            project_->Unadvise(relay_.get());
        project_.reset();
    });
    RunQuietly([&] { workspace_.reset(); });
    RunQuietly([&] { options_.reset(); });
    RunQuietly([&] { mainForm_.reset(); });
    RunQuietly([&] {
        if (resForm_)
            resForm_->Unload();
        resForm_.reset();
    });
    RunQuietly([&] { printForm_.reset(); });
    UnhandledFaults::RemoveExceptionFilter();
}

void AppClass::Advise(AppClassEvents* client) {
    clients_.push_back(client);
}
void AppClass::Unadvise(AppClassEvents* client) {
    std::erase(clients_, client);
}
void AppClass::raiseEvent(const std::function<void(AppClassEvents&)>& raise) {
    for (auto* client : std::vector<AppClassEvents*>(clients_))
        raise(*client);
}

// --- Properties ---------------------------------------------------------------------------------

BranchPtr AppClass::ActiveBranch() const {
    const BranchWindow* window = branchWindows_->CurrentWindow();
    return window ? window->Branch() : nullptr;
}

ItemPtr AppClass::ActiveItem() const {
    const BranchWindow* window = branchWindows_->CurrentWindow();
    return window ? window->CurrentItem() : nullptr;
}

std::string AppClass::RecentFile(std::int32_t index) const {
    return index >= 0 && index < kRecentCount ? recentFiles_[index] : std::string();
}

void AppClass::SetStatus(const std::string& text) {
    status_ = text;
    if (visible_)
        mainWindow().StatusText(text);
    raiseEvent([&](AppClassEvents& client) { client.StatusUpdate(text); });
}

float AppClass::StatusProgress() const {
    return project_->IOProgress();
}

std::string AppClass::Title() const {
    const std::string& file = project_->File();
    std::string name = "Untitled";
    if (!file.empty()) {
        // Files named on another system may carry backslashes as their separators.
        const auto slash = file.find_last_of("/\\");
        name = slash == std::string::npos ? file : file.substr(slash + 1);
        if (const auto point = name.rfind('.'); point != std::string::npos)
            name.erase(point);
    }
    return "Orvane - [" + name + "]";
}

void AppClass::SetVisible(bool value) {
    if (value && !mainForm_) {
        mainForm_ = MainWindowPtr(Forms().NewMainWindow().release());
        if (!mainForm_)
            objectNotSet("Orvdesk.AppClass.Visible");
        mainForm_->SetAppObject(this);
    }
    // What a client set before the window existed is where it first shows, rather than where
    // it was last or maximised.
    if (value && !keptPlace_.Empty())
        mainWindow().Place(std::exchange(keptPlace_, {}));
    visible_ = value;
    mainWindow().SetVisible(value);
}

// A measure set while no main window exists is kept, so that a client can place the window
// before it shows it.
#define ORVDESK_MAIN_WINDOW_MEASURE(Name, kept) \
    float AppClass::Name() const {              \
        if (!mainForm_ && keptPlace_.kept)      \
            return *keptPlace_.kept;            \
        return mainWindow().Name();             \
    }                                           \
    void AppClass::Set##Name(float value) {     \
        if (!mainForm_) {                       \
            keptPlace_.kept = value;            \
            return;                             \
        }                                       \
        WindowPlace place;                      \
        place.kept = value;                     \
        mainWindow().Place(place);              \
    }
ORVDESK_MAIN_WINDOW_MEASURE(Height, height)
ORVDESK_MAIN_WINDOW_MEASURE(Left, left)
ORVDESK_MAIN_WINDOW_MEASURE(Top, top)
ORVDESK_MAIN_WINDOW_MEASURE(Width, width)
#undef ORVDESK_MAIN_WINDOW_MEASURE

std::int32_t AppClass::PromptError(const automation::Error& error, const std::string& source) {
    return PromptErrorDialog(*this, error, source);
}

const std::string& AppClass::EquipList(std::int32_t n) const {
    return equipLists_[n >= 1 && n <= 7 ? n : 0];
}

brannoc::ProjectEvents& AppClass::Relay() const {
    return *relay_;
}

void AppClass::HoldSettingsUntilEnd() {
    // A settings file with other names (hard links) is rewritten in place, each time waiting
    // for the disk: written key by key, the hundred-odd keys of an end took seconds.
    RunQuietly([&] {
        if (!heldSettings_ && services_.settings)
            heldSettings_.emplace(Settings());
    });
}

void AppClass::MainFormUnloaded() {
    visible_ = false;
    mainFormEnded_ = true;
    mainForm_.reset();
}

void AppClass::EndSession() {
    for (auto& engine : macros_)
        RunQuietly([&] {
            if (engine)
                engine->Stop();
        });
    // Written before any window is touched: an end whose display has gone may be cut short by
    // the X library as the windows close. The controller writes them again as it ends.
    RunQuietly([&] {
        if (!services_.settings)
            return;
        const zemtra::ZemtraSettings::Batch stored(Settings());
        writeSettings();
        if (appWindows_)
            RunQuietly([&] { appWindows_->StoreVisibleFlags(); });
        if (mainForm_)
            RunQuietly([&] { mainForm_->StorePlaces(); });
        // What the controller's parts write as it ends, the preferences and the print preview's
        // choices, is written here too.
        if (options_)
            RunQuietly([&] { options_->Store(); });
        if (printForm_)
            RunQuietly([&] { printForm_->StoreSettings(); });
    });
    if (mainForm_) {
        mainForm_->EndSession();
        return;
    }
    // A window that has ended asked about its design, or kept it, already.
    if (mainFormEnded_)
        return;
    // An automation client's design that never had a window is the designer's work too.
    AutoSave(*this, std::chrono::system_clock::now, zemtra::ZemtraSettings::UserFolder())
        .KeepForNextStart();
}

void AppClass::SaveRecoveryCopy() {
    if (mainForm_)
        mainForm_->SaveRecoveryCopy();
}

bool AppClass::QueryLogOut() {
    return !mainForm_ || mainForm_->QueryLogOut();
}

// --- Window access ------------------------------------------------------------------------------

MainWindow& AppClass::mainWindow() const {
    if (!mainForm_)
        objectNotSet("Orvdesk.AppClass");
    return *mainForm_;
}

// A flag can be on while its window does not exist (no main window yet, as for an automation
// client): such a window is not shown, so no step reaches for it.
bool AppClass::toolShown(std::int32_t index) const {
    const AppWindow& window = appWindows_->Item(index);
    return window.Visible() && window.MyForm() != nullptr;
}

namespace {
template <typename Form>
Form& existing(Form* form) {
    if (!form)
        objectNotSet("Orvdesk.AppClass");
    return *form;
}
}  // namespace

InfoView& AppClass::infoForm() const {
    return existing(mainWindow().ItemDetailForm());
}
GraphView& AppClass::graphForm() const {
    return existing(mainWindow().GraphForm());
}
ResultsView& AppClass::resultsForm() const {
    return existing(mainWindow().ResultsForm());
}
ToolboxView& AppClass::toolboxForm() const {
    return existing(mainWindow().ToolboxForm());
}

// --- Equipment lists, recent files
// ----------------------------------------------------------------

void AppClass::UpdateEquipLists(std::int32_t deviceType) {
    StepRunner run(
        [this](const automation::Error& e, const std::string& s) { return PromptError(e, s); },
        "Orvdesk.AppClass.UpdateEquipLists");
    run([&] {
        if (deviceType >= 1 && deviceType <= 7) {
            equipLists_[deviceType].clear();
        } else if (deviceType == 0) {
            for (std::int32_t n = 1; n <= 7; ++n)
                equipLists_[n].clear();
        }
    });
    run([&] {
        for (const auto& device : *project_->Devices()) {
            const std::int32_t t = device->DeviceType();
            if (t < 1 || t > 7 || (deviceType != 0 && t != deviceType))
                continue;
            auto& list = equipLists_[t];
            if (!list.empty())
                list += '\t';
            list += device->Name();
        }
    });
    run([&] {
        if (toolShown(orvdAppWindowToolbox))
            toolboxForm().Reload();
    });
    run([&] {
        branchWindows_->RefreshDeviceLists(static_cast<brannoc::orvdDeviceTypeEnum>(deviceType));
    });
}

void AppClass::AddToRecent(const std::string& given) {
    // Names ending in "$" are the model's automatic saves.
    if (given.empty() || given.back() == '$')
        return;
    const std::string file = wholePath(given);
    // The desktop's own recent-documents list is left to the file dialogs there.
    std::int32_t found = kRecentCount - 1;
    for (std::int32_t i = 0; i < kRecentCount - 1; ++i) {
        if (equalNoCase(recentFiles_[i], file)) {
            found = i;
            break;
        }
    }
    if (found != 0) {
        for (std::int32_t j = found; j >= 1; --j)
            recentFiles_[j] = recentFiles_[j - 1];
        recentFiles_[0] = file;
    }
    if (visible_) {
        try {
            mainWindow().UpdatePastFiles();
        } catch (...) {
            MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.AppClass.AddToRecent");
        }
    }
}

// --- Refresh helpers ----------------------------------------------------------------------------

void AppClass::RefreshItem(const BranchPtr& branch, std::int32_t index) {
    MainProgram::OrPassUp("Orvdesk.AppClass.RefreshItem", [&] {
        ItemPtr item;
        if (branch && index >= 1 && index <= branch->ItemCount())
            item = branch->Item(index);
        if (branch && branchWindows_->Visible(branch))
            existing(branchWindows_->Item(branch))
                .BranchItemComment(item ? item->Comment() : std::string());
        if (visible_)
            mainWindow().UpdateForItem(item);
        if (toolShown(orvdAppWindowInfo))
            infoForm().Fresh(item);
        if (item)
            raiseEvent([&](AppClassEvents& client) { client.ActivateItem(item); });
    });
}

void AppClass::SetFocusTopWindow() {
    MainProgram::OrPassUp("Orvdesk.AppClass.SetFocusTopWindow", [&] {
        if (const auto branch = ActiveBranch())
            existing(branchWindows_->Item(branch)).SetFocus();
    });
}

void AppClass::SetIcon(const BranchPtr& branch) {
    MainProgram::OrPassUp("Orvdesk.AppClass.SetIcon", [&] {
        if (branchWindows_->Visible(branch))
            existing(branchWindows_->Item(branch)).UpdateBranchIcon();
    });
}

void AppClass::UpdateForFrequenciesChanged() {
    MainProgram::OrPassUp("Orvdesk.AppClass.UpdateForFrequenciesChanged", [&] {
        if (visible_) {
            if (ModifyBranchesDialog* dialog = mainWindow().ModifyBranchesForm())
                dialog->Unload();
        }
        if (toolShown(orvdAppWindowInfo))
            infoForm().UpdateFrequencies();
        if (toolShown(orvdAppWindowGraph))
            graphForm().UpdateFrequencies();
    });
}

void AppClass::UpdateForNumberFormat() {
    MainProgram::OrPassUp("Orvdesk.AppClass.UpdateForNumberFormat", [&] {
        branchWindows_->RefreshAllBranches();
        if (toolShown(orvdAppWindowInfo))
            infoForm().Fresh(ActiveItem());
        if (toolShown(orvdAppWindowResults))
            resultsForm().UpdateResults(nullptr, 0);
    });
}

void AppClass::UpdateWindowChangeFocus() {
    MainProgram::OrPassUp("Orvdesk.AppClass.UpdateWindowChangeFocus", [&] {
        if (!visible_)
            return;
        mainWindow().UpdateForBranch();
        if (toolShown(orvdAppWindowInfo))
            infoForm().Fresh(ActiveItem());
        if (toolShown(orvdAppWindowGraph))
            graphForm().UpdateGraph();
    });
}

void AppClass::BranchActivated(const std::string& key) {
    UpdateWindowChangeFocus();
    const auto branch = project_->Branches()->Item(key);
    raiseEvent([&](AppClassEvents& client) { client.ActivateBranch(branch); });
}

void AppClass::BranchUnloaded(const std::string& key) {
    if (branchWindows_->Count() == 0)
        UpdateWindowChangeFocus();
    // The window of a branch below a deleted one closes once its branch has left the design:
    // there is no branch left to name to the clients.
    const BranchPtr* branch = project_->Branches()->BranchCollection().Find(key);
    if (!branch)
        return;
    raiseEvent([&](AppClassEvents& client) { client.UnloadBranch(*branch); });
}

}  // namespace orvdesk
