/*
 * Carries out what bus clients ask of a brannoc::Project and passes the model's changes back to
 * them. Properties and commands run inside `guarded`, fetch the project anew through `project()`,
 * and convert between Qt's types and the model's on the way in and out. Model objects leave as
 * adaptors made with `set()`. In the other direction the model calls the ProjectEvents overrides
 * in the second half, and they hand a name and an argument list to `raise`. Load, Save and
 * LoadEquipment can fail after their work is done, so a failure from them does not always mean
 * that nothing changed.
 */
#include "ProjectAdaptor.h"

#include <storage/SqliteDesignDB.h>

#include "ArgumentLimits.h"
#include "CatalogueAdaptors.h"
#include "ModelAdaptors.h"
#include "SingleValue.h"
#include "VariantConversion.h"
#include "shell/MissingDevices.h"

namespace orvdesk {

// --- Project ------------------------------------------------------------------------------------

ProjectAdaptor::ProjectAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Project>& project)
    : Adaptor(set), project_(project) {
    // `project` must not be null here. The model is handed a bare pointer to this adaptor, so
    // registration and the destructor's Unadvise belong together: without the latter the project
    // would go on calling an adaptor that no longer exists.
    project->Advise(this);
}
// The project may be gone before its adaptor, since only a weak pointer is held. Then nobody is
// left to call this adaptor and there is nothing to undo; otherwise it must be taken off the
// project's listeners before its memory goes.
ProjectAdaptor::~ProjectAdaptor() {
    if (const auto project = project_.lock())
        project->Unadvise(this);
}
// Compares identity, not content. Once the project is gone the lock gives null, so a new object
// that happens to be created at the old address is not mistaken for it.
bool ProjectAdaptor::Holds(const void* address) const {
    return project_.lock().get() == address;
}
// Every property and command reaches the model through here, so a client that still holds the
// adaptor of a closed project gets an error in place of a dead pointer. Call it inside `guarded`,
// as the methods below do, because RaiseRemoved leaves by an exception: the line after it relies
// on a live project.
brannoc::Project& ProjectAdaptor::project() const {
    const auto project = project_.lock();
    if (!project)
        RaiseRemoved("Orvdesk.Project", "project");
    return *project;
}

// Defines the getter and setter of a text property. The name is pasted after `Set`, so (Author)
// gives Author() and SetAuthor(), which call the model's members of the same names; `qs` and `ss`
// turn the model's std::string into a QString and back. The header still has to declare both
// methods and list the property.
#define ORVDESK_PROJECT_TEXT(Name)                            \
    QString ProjectAdaptor::Name() const {                    \
        return guarded([&] { return qs(project().Name()); }); \
    }                                                         \
    void ProjectAdaptor::Set##Name(const QString& value) {    \
        guarded([&] { project().Set##Name(ss(value)); });     \
    }
// The same pair for a yes/no property, where the bool passes through unchanged in both directions.
#define ORVDESK_PROJECT_FLAG(Name)                        \
    bool ProjectAdaptor::Name() const {                   \
        return guarded([&] { return project().Name(); }); \
    }                                                     \
    void ProjectAdaptor::Set##Name(bool value) {          \
        guarded([&] { project().Set##Name(value); });     \
    }

// Only properties with a plain getter and setter of one of these two kinds fit the macros. Those
// that are read-only, hold a variant, a number or an object are written out below, as is
// BranchDefaultName.
ORVDESK_PROJECT_TEXT(Name)
ORVDESK_PROJECT_TEXT(Author)
ORVDESK_PROJECT_TEXT(Manager)
ORVDESK_PROJECT_TEXT(Company)
ORVDESK_PROJECT_TEXT(ProjectCode)
ORVDESK_PROJECT_TEXT(System)
ORVDESK_PROJECT_TEXT(Location)
ORVDESK_PROJECT_TEXT(Comment)
ORVDESK_PROJECT_FLAG(Dirty)
ORVDESK_PROJECT_FLAG(AutoCalc)
ORVDESK_PROJECT_FLAG(AutoDesign)
ORVDESK_PROJECT_FLAG(AutoEqualize)
ORVDESK_PROJECT_FLAG(AutoPower)
ORVDESK_PROJECT_FLAG(AutoTap)
#undef ORVDESK_PROJECT_TEXT
#undef ORVDESK_PROJECT_FLAG

QVariant ProjectAdaptor::Tag() const {
    return guarded([&] { return FromVariant(project().Tag()); });
}
// The conversion is finished before the model's SetTag runs, so a value that ToVariant refuses
// leaves the old tag in place. The text passed along is the source under which such a refusal is
// raised.
void ProjectAdaptor::SetTag(const QVariant& value) {
    guarded([&] { project().SetTag(ToVariant(value, "Orvdesk.Project.Tag")); });
}
QString ProjectAdaptor::Version() const {
    return guarded([&] { return qs(project().Version()); });
}
QString ProjectAdaptor::BranchDefaultName() const {
    return guarded([&] { return qs(project().BranchDefaultName()); });
}
void ProjectAdaptor::SetBranchDefaultName(const QString& value) {
    guarded([&] { project().SetBranchDefaultName(ss(value)); });
}
double ProjectAdaptor::Cost() const {
    return guarded([&] { return project().Cost().ToDouble(); });
}
QVariant ProjectAdaptor::ExData() const {
    return guarded([&] { return FromVariant(project().ExData()); });
}
void ProjectAdaptor::SetExData(const QVariant& value) {
    guarded([&] { project().SetExData(ToVariant(value, "Orvdesk.Project.ExData")); });
}
QString ProjectAdaptor::FileVersion() const {
    return guarded([&] { return qs(project().FileVersion()); });
}
int ProjectAdaptor::Status() const {
    return guarded([&] { return static_cast<int>(project().Status()); });
}
QString ProjectAdaptor::File() const {
    return guarded([&] { return qs(project().File()); });
}
double ProjectAdaptor::IOProgress() const {
    return guarded([&] { return SingleValue(project().IOProgress()); });
}
// Widening the model's 16-bit number to int loses nothing, so only the setter needs a range check.
int ProjectAdaptor::TapCutoff() const {
    return guarded([&] { return static_cast<int>(project().TapCutoff()); });
}
// The range is -32768 to 32767. For 40000, Int16Argument raises the overflow error before the
// model's setter is entered, so the old cutoff stays; a plain cast would have stored -25536.
void ProjectAdaptor::SetTapCutoff(int value) {
    guarded([&] { project().SetTapCutoff(Int16Argument(value, "Orvdesk.Project.TapCutoff")); });
}
QObject* ProjectAdaptor::Branches() const {
    return guarded([&] { return WrapBranches(set(), project().Branches()); });
}
QObject* ProjectAdaptor::Bookmarks() const {
    return guarded([&] { return WrapBookmarks(set(), project().Bookmarks()); });
}
QObject* ProjectAdaptor::BranchItems() const {
    return guarded([&] { return WrapBranchItems(set(), project().BranchItems()); });
}
QObject* ProjectAdaptor::CadItems() const {
    return guarded([&] { return WrapCadItems(set(), project().CadItems()); });
}
QObject* ProjectAdaptor::Results() const {
    return guarded([&] { return WrapResults(set(), project().Results()); });
}
// Gives a list built at the time of the call, with WrapBranch applied to the root branches one by
// one. Roots added or removed later do not show in a list already handed out.
QList<QObject*> ProjectAdaptor::RootBranches() const {
    return guarded([&] { return WrapAll(set(), project().RootBranches(), WrapBranch); });
}
QObject* ProjectAdaptor::Devices() const {
    return guarded([&] { return WrapDevices(set(), project().Devices()); });
}
QObject* ProjectAdaptor::Frequencies() const {
    return guarded([&] { return WrapFrequencies(set(), project().Frequencies()); });
}
QObject* ProjectAdaptor::Settings() const {
    return guarded([&] { return WrapSettings(set(), project().Settings()); });
}
// The order matters: path, journals and damage are looked at while the project is still untouched,
// then the model loads, then missing devices are reported. The checks are the same whether the
// file replaces the design or is appended to it.
void ProjectAdaptor::Load(const QString& File, bool Append) {
    guarded([&] {
        constexpr const char* kSource = "Orvdesk.Project.Load";
        // Comes first, so that a path it refuses ends the call before the steps below look at the
        // disk.
        CheckPathArgument(File, kSource);
        const std::string file = ss(File);
        // A script has no designer to tell what became of a journal beside the file: it hears it
        // as the call's failure, never as a bare success, and loads the file as it now lies with
        // its next call.
        brannoc::RaiseForJournalsBeside(
            file, brannoc::orvdErrorLoadProject, kSource,
            "The design was not loaded; load it again to read it as it now lies.");
        // A script has no designer to tell that only part of a damaged design could be read, and
        // would work on that part and save it over the rest: a damaged file is not loaded.
        if (brannoc::IsDesignDatabase(file))
            if (const std::string damage = brannoc::CheckDesignFile(file); !damage.empty())
                throw automation::Error(brannoc::orvdErrorLoadProject, kSource,
                                        "The design file " + file +
                                            " is damaged (SQLite finds: " + damage +
                                            "), so it was not loaded. The file is left as it is.");
        // The dividing line of this method. An error raised above it leaves the project as it was;
        // the one raised below it speaks of a design that is already in the project. Both carry
        // orvdErrorLoadProject, so the words "The design is loaded." are what tell a caller which
        // has happened.
        project().Load(file, Append);
        // Nor to tell of items that name devices the equipment lacks: the script hears it as the
        // call's failure once the design is loaded, never as a bare success.
        if (const std::string missing = MissingDevicesWords(project(), file); !missing.empty())
            throw automation::Error(brannoc::orvdErrorLoadProject, kSource,
                                    "The design is loaded. " + missing);
    });
}
// Without a branch the bus call arrives here with a null `Branch`, which goes through BranchOf
// like any other.
void ProjectAdaptor::Save(const QString& File, QObject* Branch) {
    guarded([&] {
        constexpr const char* kSource = "Orvdesk.Project.Save";
        CheckPathArgument(File, kSource);
        // A journal beside the file saved over is met before the save writes it, and the script
        // hears what became of it as the call's failure once the design is saved.
        const brannoc::JournalsMet journals = brannoc::MeetJournals(ss(File));
        // If the save itself throws, its error goes to the script and the words about the journals
        // are not added. The journals are reported only after this line has returned, which is why
        // their message can state that the design is saved.
        project().Save(ss(File), BranchOf(Branch));
        if (!journals.Empty())
            throw automation::Error(
                brannoc::orvdErrorSaveProject, kSource,
                journals.Words(false) + " The design is saved over " + ss(File) + ".");
    });
}
// Follows Load's pattern of path, journals, read and missing devices. Here too one error number,
// orvdErrorReadingDatabase, serves for a refusal because of journals and for equipment that did
// load, and the message tells them apart.
void ProjectAdaptor::LoadEquipment(const QString& File, int Flags) {
    guarded([&] {
        constexpr const char* kSource = "Orvdesk.Project.LoadEquipment";
        CheckPathArgument(File, kSource);
        brannoc::RaiseForJournalsBeside(
            ss(File), brannoc::orvdErrorReadingDatabase, kSource,
            "No equipment was loaded from it; load it again to read it as it now lies.");
        project().LoadEquipment(ss(File), static_cast<brannoc::orvdLoadEquipmentEnum>(Flags));
        // Items whose devices the loaded equipment still lacks are told as a load tells them:
        // as the call's failure once the equipment is loaded, never as a bare success.
        const std::string design = project().File().empty() ? project().Name() : project().File();
        // What lacks devices is the open design, not the equipment file just read, so the words
        // are given the design's file, or its name when it has no file. The check has to follow
        // the load, which may have supplied the devices that were missing before.
        if (const std::string missing = MissingDevicesWords(project(), design); !missing.empty())
            throw automation::Error(brannoc::orvdErrorReadingDatabase, kSource,
                                    "The equipment is loaded. " + missing);
    });
}
// Once the settings are read the call is over: unlike LoadEquipment it makes no check for missing
// devices, so it has no error of its own to raise after a successful load.
void ProjectAdaptor::LoadSettings(const QString& File) {
    guarded([&] {
        constexpr const char* kSource = "Orvdesk.Project.LoadSettings";
        CheckPathArgument(File, kSource);
        brannoc::RaiseForJournalsBeside(
            ss(File), brannoc::orvdErrorReadingDatabase, kSource,
            "No settings were loaded from it; load them again to read them as it now lies.");
        project().LoadSettings(ss(File));
    });
}
// ItemArgument turns the client's object into the model's item and is given the source for its
// refusals; the recalculation starts only after that has succeeded.
void ProjectAdaptor::RecalcPower(QObject* Item) {
    guarded([&] {
        constexpr const char* source = "Orvdesk.Project.RecalcPower";
        project().RecalcPower(ItemArgument(Item, source));
    });
}
void ProjectAdaptor::Clear() {
    guarded([&] { project().Clear(); });
}
void ProjectAdaptor::Recalc() {
    guarded([&] { project().Recalc(); });
}

// Packs a branch for an event's argument list. It is wrapped with the same `set()` and the same
// WrapBranch that RootBranches uses.
QVariant ProjectAdaptor::branch(const BranchPtr& branch) {
    return QVariant::fromValue(WrapBranch(set(), branch));
}

// From here on the model is the caller. The text given to `raise` and the order of the arguments
// have to match the event's class info in the header, and the compiler checks neither.
void ProjectAdaptor::BranchAdd(const BranchPtr& b) {
    raise("BranchAdd", {branch(b)});
}
void ProjectAdaptor::BranchCommentChange(const BranchPtr& b) {
    raise("BranchCommentChange", {branch(b)});
}
void ProjectAdaptor::BranchCostChange(const BranchPtr& b) {
    raise("BranchCostChange", {branch(b)});
}
// The event declares its frequency as `i`, the bus's 32-bit integer, so the model's 16-bit number
// is widened first.
void ProjectAdaptor::BranchInputChange(const BranchPtr& b, std::int16_t frequency) {
    raise("BranchInputChange", {branch(b), int(frequency)});
}
void ProjectAdaptor::BranchNameChange(const BranchPtr& b) {
    raise("BranchNameChange", {branch(b)});
}
void ProjectAdaptor::BranchParentChange(const BranchPtr& b) {
    raise("BranchParentChange", {branch(b)});
}
void ProjectAdaptor::BranchRecalc(const BranchPtr& b, std::int32_t startIndex) {
    raise("BranchRecalc", {branch(b), startIndex});
}
void ProjectAdaptor::BranchReferenceChange(const BranchPtr& b) {
    raise("BranchReferenceChange", {branch(b)});
}
void ProjectAdaptor::BranchRemove(const BranchPtr& b) {
    raise("BranchRemove", {branch(b)});
}
void ProjectAdaptor::BranchSwap(const BranchPtr& b1, const BranchPtr& b2) {
    raise("BranchSwap", {branch(b1), branch(b2)});
}
// The property's number goes before the device, as the class info has it, while the branch and
// item events put their object first.
void ProjectAdaptor::DevicePropertyChange(brannoc::orvdDevicePropertyEnum property,
                                          const DevicePtr& device) {
    raise("DevicePropertyChange", {int(property), QVariant::fromValue(WrapDevice(set(), device))});
}
void ProjectAdaptor::DeviceDefaultChange(brannoc::orvdDeviceTypeEnum deviceType) {
    raise("DeviceDefaultChange", {int(deviceType)});
}
void ProjectAdaptor::DeviceAdd(const DevicePtr& device) {
    raise("DeviceAdd", {QVariant::fromValue(WrapDevice(set(), device))});
}
// Carries no arguments, so a client that keeps its own list of devices has to read Devices again
// to learn what is there now.
void ProjectAdaptor::DevicesLoad() {
    raise("DevicesLoad");
}
void ProjectAdaptor::DevicesReposition(brannoc::orvdDeviceTypeEnum deviceType) {
    raise("DevicesReposition", {int(deviceType)});
}
void ProjectAdaptor::DeviceRemove(const DevicePtr& device) {
    raise("DeviceRemove", {QVariant::fromValue(WrapDevice(set(), device))});
}
// Defines an event whose arguments are a branch and an item's index. `#Name` turns the method's
// name into the event's text, so (ItemAdd) raises "ItemAdd" and the two cannot drift apart.
#define ORVDESK_ITEM_EVENT(Name)                                        \
    void ProjectAdaptor::Name(const BranchPtr& b, std::int32_t index) { \
        raise(#Name, {branch(b), index});                               \
    }
ORVDESK_ITEM_EVENT(ItemAdd)
ORVDESK_ITEM_EVENT(ItemAutoAdd)
ORVDESK_ITEM_EVENT(ItemAutoRemove)
ORVDESK_ITEM_EVENT(ItemChange)
ORVDESK_ITEM_EVENT(ItemLockChange)
ORVDESK_ITEM_EVENT(ItemMarkChange)
ORVDESK_ITEM_EVENT(ItemNameChange)
ORVDESK_ITEM_EVENT(ItemPowerModeChange)
ORVDESK_ITEM_EVENT(ItemRemove)
ORVDESK_ITEM_EVENT(ItemThruLegChange)
#undef ORVDESK_ITEM_EVENT
void ProjectAdaptor::ItemMove(const BranchPtr& b, std::int32_t from, std::int32_t to) {
    raise("ItemMove", {branch(b), from, to});
}
void ProjectAdaptor::ItemRecalc(const BranchPtr& b, std::int32_t index, bool updateState) {
    raise("ItemRecalc", {branch(b), index, updateState});
}
// Two numbers follow the branch, the item's index and then the frequency's; swapped, they would
// still compile and reach clients with their meanings exchanged.
void ProjectAdaptor::ItemStateChange(const BranchPtr& b, std::int32_t index,
                                     std::int16_t freqIndex) {
    raise("ItemStateChange", {branch(b), index, int(freqIndex)});
}
void ProjectAdaptor::ItemSwap(const BranchPtr& b, std::int32_t index1, std::int32_t index2) {
    raise("ItemSwap", {branch(b), index1, index2});
}
void ProjectAdaptor::PowerSupplyRecalc(const BranchPtr& b, std::int32_t index,
                                       brannoc::orvdResultEnum result) {
    raise("PowerSupplyRecalc", {branch(b), index, int(result)});
}
void ProjectAdaptor::ProjectClear() {
    raise("ProjectClear");
}
// The model's file name is a std::string and becomes a QString, which the bus sends as the `s` in
// the event's signature.
void ProjectAdaptor::ProjectAppend(const std::string& file) {
    raise("ProjectAppend", {qs(file)});
}
void ProjectAdaptor::ProjectLoad(const std::string& file) {
    raise("ProjectLoad", {qs(file)});
}
void ProjectAdaptor::ProjectLoadAbort() {
    raise("ProjectLoadAbort");
}
void ProjectAdaptor::ProjectPreLoad(const std::string& file) {
    raise("ProjectPreLoad", {qs(file)});
}
void ProjectAdaptor::ProjectPreSave(const std::string& file) {
    raise("ProjectPreSave", {qs(file)});
}
void ProjectAdaptor::ProjectSave(const std::string& file) {
    raise("ProjectSave", {qs(file)});
}
void ProjectAdaptor::ProjectSaveAbort() {
    raise("ProjectSaveAbort");
}
void ProjectAdaptor::PropertyChange(brannoc::orvdPropertyEnum property) {
    raise("PropertyChange", {int(property)});
}
void ProjectAdaptor::RecalcAutoChange(brannoc::orvdRecalcAutoEnum setting) {
    raise("RecalcAutoChange", {int(setting)});
}
void ProjectAdaptor::SettingChange(brannoc::orvdSettingsEnum setting) {
    raise("SettingChange", {int(setting)});
}
void ProjectAdaptor::StatusBar(bool setting) {
    raise("StatusBar", {setting});
}
void ProjectAdaptor::StatusProgressUpdate(std::int32_t percentage) {
    raise("StatusProgressUpdate", {percentage});
}
// The enum leaves as its bare number, so the values of orvdStatusEnum are part of what clients
// depend on, as are those of the other enums raised here.
void ProjectAdaptor::StatusUpdate(brannoc::orvdStatusEnum statusText) {
    raise("StatusUpdate", {int(statusText)});
}

}  // namespace orvdesk
