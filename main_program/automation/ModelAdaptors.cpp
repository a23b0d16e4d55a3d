#include "ModelAdaptors.h"

#include "CatalogueAdaptors.h"

namespace orvdesk {

using automation::Currency;

namespace {

QVariant fromVariant(const automation::Variant& value) {
    if (const auto* number = value.Get<double>())
        return *number;
    if (const auto* text = value.Get<std::string>())
        return qs(*text);
    if (const auto* flag = value.Get<bool>())
        return *flag;
    if (const auto* amount = value.Get<Currency>())
        return amount->ToDouble();
    return {};
}

automation::Variant toVariant(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::QString:
            return ss(value.toString());
        case QMetaType::UnknownType:
            return {};
        default:
            if (value.canConvert<double>())
                return value.toDouble();
            throw automation::Error(automation::platform_error::TypeMismatch,
                                    "Orvdesk.BranchItem.Tag",
                                    automation::platform_error::Message(13));
    }
}

bool stillInProject(const std::shared_ptr<brannoc::Branch>& branch) {
    const auto project = branch->Project();
    if (!project)
        return false;
    try {
        return project->Branches()->Item(std::string_view(branch->Key())) == branch;
    } catch (const automation::Error&) {
        return false;
    }
}

}  // namespace

QObject* WrapWorkspace(AdaptorSet& set, brannoc::Workspace& workspace) {
    return set.Wrap<WorkspaceAdaptor>(&workspace,
                                      [&] { return new WorkspaceAdaptor(set, workspace); });
}
QObject* WrapProject(AdaptorSet& set, const std::shared_ptr<brannoc::Project>& project) {
    return set.Wrap<ProjectAdaptor>(project.get(),
                                    [&] { return new ProjectAdaptor(set, project); });
}
QObject* WrapBranches(AdaptorSet& set, const std::shared_ptr<brannoc::Branches>& branches) {
    return set.Wrap<BranchesAdaptor>(branches.get(),
                                     [&] { return new BranchesAdaptor(set, branches); });
}
QObject* WrapBranch(AdaptorSet& set, const std::shared_ptr<brannoc::Branch>& branch) {
    return set.Wrap<BranchAdaptor>(branch.get(), [&] { return new BranchAdaptor(set, branch); });
}
QObject* WrapItem(AdaptorSet& set, const std::shared_ptr<brannoc::BranchItem>& item) {
    return set.Wrap<BranchItemAdaptor>(item.get(),
                                       [&] { return new BranchItemAdaptor(set, item); });
}

std::shared_ptr<brannoc::Branch> BranchOf(QObject* adaptor) {
    const auto* branch = qobject_cast<BranchAdaptor*>(adaptor);
    return branch ? branch->Live() : nullptr;
}
std::shared_ptr<brannoc::BranchItem> ItemOf(QObject* adaptor) {
    const auto* item = qobject_cast<BranchItemAdaptor*>(adaptor);
    return item ? item->Live() : nullptr;
}

// --- Workspace ----------------------------------------------------------------------------------

WorkspaceAdaptor::WorkspaceAdaptor(AdaptorSet& set, brannoc::Workspace& workspace)
    : Adaptor(set), workspace_(workspace) {}
QObject* WorkspaceAdaptor::ActiveProject() const {
    return guarded([&] { return WrapProject(set(), workspace_.ActiveProject()); });
}
QString WorkspaceAdaptor::Version() const {
    return guarded([&] { return qs(workspace_.Version()); });
}

// --- Project ------------------------------------------------------------------------------------

ProjectAdaptor::ProjectAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Project>& project)
    : Adaptor(set), project_(project) {
    project->Advise(this);
}
ProjectAdaptor::~ProjectAdaptor() {
    if (const auto project = project_.lock())
        project->Unadvise(this);
}
bool ProjectAdaptor::Holds(const void* address) const {
    return project_.lock().get() == address;
}
brannoc::Project& ProjectAdaptor::project() const {
    const auto project = project_.lock();
    if (!project)
        RaiseRemoved("Orvdesk.Project", "project");
    return *project;
}

#define ORVDESK_PROJECT_TEXT(Name)                            \
    QString ProjectAdaptor::Name() const {                    \
        return guarded([&] { return qs(project().Name()); }); \
    }                                                         \
    void ProjectAdaptor::Set##Name(const QString& value) {    \
        guarded([&] { project().Set##Name(ss(value)); });     \
    }
#define ORVDESK_PROJECT_FLAG(Name)                        \
    bool ProjectAdaptor::Name() const {                   \
        return guarded([&] { return project().Name(); }); \
    }                                                     \
    void ProjectAdaptor::Set##Name(bool value) {          \
        guarded([&] { project().Set##Name(value); });     \
    }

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

QString ProjectAdaptor::File() const {
    return guarded([&] { return qs(project().File()); });
}
double ProjectAdaptor::IOProgress() const {
    return guarded([&] { return static_cast<double>(project().IOProgress()); });
}
int ProjectAdaptor::TapCutoff() const {
    return guarded([&] { return static_cast<int>(project().TapCutoff()); });
}
void ProjectAdaptor::SetTapCutoff(int value) {
    guarded([&] { project().SetTapCutoff(static_cast<std::int16_t>(value)); });
}
QObject* ProjectAdaptor::Branches() const {
    return guarded([&] { return WrapBranches(set(), project().Branches()); });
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
void ProjectAdaptor::Load(const QString& File, bool Append) {
    guarded([&] { project().Load(ss(File), Append); });
}
void ProjectAdaptor::Save(const QString& File, QObject* Branch) {
    guarded([&] { project().Save(ss(File), BranchOf(Branch)); });
}
void ProjectAdaptor::Clear() {
    guarded([&] { project().Clear(); });
}
void ProjectAdaptor::Recalc() {
    guarded([&] { project().Recalc(); });
}

QVariant ProjectAdaptor::branch(const BranchPtr& branch) {
    return QVariant::fromValue(WrapBranch(set(), branch));
}

void ProjectAdaptor::BranchAdd(const BranchPtr& b) {
    raise("BranchAdd", {branch(b)});
}
void ProjectAdaptor::BranchCommentChange(const BranchPtr& b) {
    raise("BranchCommentChange", {branch(b)});
}
void ProjectAdaptor::BranchCostChange(const BranchPtr& b) {
    raise("BranchCostChange", {branch(b)});
}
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
void ProjectAdaptor::DevicesLoad() {
    raise("DevicesLoad");
}
void ProjectAdaptor::DevicesReposition(brannoc::orvdDeviceTypeEnum deviceType) {
    raise("DevicesReposition", {int(deviceType)});
}
void ProjectAdaptor::DeviceRemove(const DevicePtr& device) {
    raise("DeviceRemove", {QVariant::fromValue(WrapDevice(set(), device))});
}
#define ORVDESK_ITEM_EVENT(Name)                                                 \
    void ProjectAdaptor::Name(const BranchPtr& b, std::int32_t index) { \
        raise(#Name, {branch(b), index});                                        \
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
void ProjectAdaptor::ItemStateChange(const BranchPtr& b, std::int32_t index,
                                     std::int16_t freqIndex) {
    raise("ItemStateChange", {branch(b), index, int(freqIndex)});
}
void ProjectAdaptor::ItemSwap(const BranchPtr& b, std::int32_t index1,
                              std::int32_t index2) {
    raise("ItemSwap", {branch(b), index1, index2});
}
void ProjectAdaptor::PowerSupplyRecalc(const BranchPtr& b, std::int32_t index,
                                       brannoc::orvdResultEnum result) {
    raise("PowerSupplyRecalc", {branch(b), index, int(result)});
}
void ProjectAdaptor::ProjectClear() {
    raise("ProjectClear");
}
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
void ProjectAdaptor::StatusUpdate(brannoc::orvdStatusEnum statusText) {
    raise("StatusUpdate", {int(statusText)});
}

// --- Branches -----------------------------------------------------------------------------------

BranchesAdaptor::BranchesAdaptor(AdaptorSet& set,
                                 const std::shared_ptr<brannoc::Branches>& branches)
    : Adaptor(set), branches_(branches) {}
bool BranchesAdaptor::Holds(const void* address) const {
    return branches_.lock().get() == address;
}
brannoc::Branches& BranchesAdaptor::branches() const {
    const auto branches = branches_.lock();
    if (!branches)
        RaiseRemoved("Orvdesk.Branches", "branch collection");
    return *branches;
}
int BranchesAdaptor::Count() const {
    return guarded([&] { return branches().Count(); });
}
QObject* BranchesAdaptor::Item(const QVariant& Key) const {
    return guarded([&] {
        if (Key.typeId() == QMetaType::QString)
            return WrapBranch(set(), branches().Item(std::string_view(ss(Key.toString()))));
        return WrapBranch(set(), branches().Item(Key.toInt()));
    });
}
QObject* BranchesAdaptor::Add() {
    return guarded([&] { return WrapBranch(set(), branches().Add()); });
}
void BranchesAdaptor::Remove(QObject* Branch) {
    guarded([&] {
        const auto branch = BranchOf(Branch);
        if (!branch)
            automation::platform_error::Raise(automation::platform_error::TypeMismatch,
                                              "Orvdesk.Branches.Remove");
        branches().Remove(branch);
    });
}

// --- Branch -------------------------------------------------------------------------------------

BranchAdaptor::BranchAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Branch>& branch)
    : Adaptor(set), branch_(branch) {}
bool BranchAdaptor::Holds(const void* address) const {
    return branch_.lock().get() == address;
}
std::shared_ptr<brannoc::Branch> BranchAdaptor::Live() const {
    auto branch = branch_.lock();
    return branch && stillInProject(branch) ? branch : nullptr;
}
brannoc::Branch& BranchAdaptor::branch() const {
    const auto branch = Live();
    if (!branch)
        RaiseRemoved("Orvdesk.Branch", "branch");
    return *branch;
}
QString BranchAdaptor::Key() const {
    return guarded([&] { return qs(branch().Key()); });
}
QString BranchAdaptor::Name() const {
    return guarded([&] { return qs(branch().Name()); });
}
void BranchAdaptor::SetName(const QString& value) {
    guarded([&] { branch().SetName(ss(value)); });
}
QString BranchAdaptor::Comment() const {
    return guarded([&] { return qs(branch().Comment()); });
}
void BranchAdaptor::SetComment(const QString& value) {
    guarded([&] { branch().SetComment(ss(value)); });
}
QString BranchAdaptor::Reference() const {
    return guarded([&] { return qs(branch().Reference()); });
}
int BranchAdaptor::ItemCount() const {
    return guarded([&] { return branch().ItemCount(); });
}
double BranchAdaptor::Cost() const {
    return guarded([&] { return branch().Cost().ToDouble(); });
}
int BranchAdaptor::Depth() const {
    return guarded([&] { return branch().Depth(); });
}
QObject* BranchAdaptor::ParentItem() const {
    return guarded([&] { return WrapItem(set(), branch().ParentItem()); });
}
QObject* BranchAdaptor::Project() const {
    return guarded([&] { return WrapProject(set(), branch().Project()); });
}
QObject* BranchAdaptor::Item(int Index) const {
    return guarded([&] { return WrapItem(set(), branch().Item(Index)); });
}
QString BranchAdaptor::FullPath(const QString& Separator) const {
    return guarded([&] { return qs(branch().FullPath(ss(Separator))); });
}
QObject* BranchAdaptor::AddItem(const QString& KeyinCode, int BeforeItem) {
    return guarded(
        [&] { return WrapItem(set(), branch().AddItem(ss(KeyinCode), nullptr, BeforeItem)); });
}
void BranchAdaptor::RemoveItem(int Index, bool SaveChildBranches) {
    guarded([&] { branch().RemoveItem(Index, SaveChildBranches); });
}
void BranchAdaptor::Recalc(int StartItem) {
    guarded([&] { branch().Recalc(StartItem); });
}

// --- BranchItem ---------------------------------------------------------------------------------

BranchItemAdaptor::BranchItemAdaptor(AdaptorSet& set,
                                     const std::shared_ptr<brannoc::BranchItem>& item)
    : Adaptor(set), item_(item) {}
bool BranchItemAdaptor::Holds(const void* address) const {
    return item_.lock().get() == address;
}
std::shared_ptr<brannoc::BranchItem> BranchItemAdaptor::Live() const {
    auto item = item_.lock();
    if (!item)
        return nullptr;
    const auto branch = item->Branch();
    if (!branch || !stillInProject(branch))
        return nullptr;
    try {
        return branch->Item(std::string_view(item->Key())) == item ? item : nullptr;
    } catch (const automation::Error&) {
        return nullptr;
    }
}
brannoc::BranchItem& BranchItemAdaptor::item() const {
    const auto item = Live();
    if (!item)
        RaiseRemoved("Orvdesk.BranchItem", "item");
    return *item;
}
QString BranchItemAdaptor::Key() const {
    return guarded([&] { return qs(item().Key()); });
}
QObject* BranchItemAdaptor::Branch() const {
    return guarded([&] { return WrapBranch(set(), item().Branch()); });
}
QObject* BranchItemAdaptor::Project() const {
    return guarded([&] { return WrapProject(set(), item().Project()); });
}
int BranchItemAdaptor::ItemIndex() const {
    return guarded([&] { return item().ItemIndex(); });
}
QObject* BranchItemAdaptor::Device() const {
    return guarded([&] { return WrapDevice(set(), item().Device()); });
}
QString BranchItemAdaptor::KeyinCode() const {
    return guarded([&] { return qs(item().KeyinCode()); });
}
void BranchItemAdaptor::SetKeyinCode(const QString& value) {
    guarded([&] { item().SetKeyinCode(ss(value)); });
}
QString BranchItemAdaptor::Comment() const {
    return guarded([&] { return qs(item().Comment()); });
}
void BranchItemAdaptor::SetComment(const QString& value) {
    guarded([&] { item().SetComment(ss(value)); });
}
QString BranchItemAdaptor::Name() const {
    return guarded([&] { return qs(item().Name()); });
}
QVariant BranchItemAdaptor::Tag() const {
    return guarded([&] { return fromVariant(item().Tag()); });
}
void BranchItemAdaptor::SetTag(const QVariant& value) {
    guarded([&] { item().SetTag(toVariant(value)); });
}
int BranchItemAdaptor::CableLength() const {
    return guarded([&] { return static_cast<int>(item().CableLength()); });
}
int BranchItemAdaptor::DropCount() const {
    return guarded([&] { return static_cast<int>(item().DropCount()); });
}
double BranchItemAdaptor::Cost() const {
    return guarded([&] { return item().Cost().ToDouble(); });
}
double BranchItemAdaptor::Current() const {
    return guarded([&] { return item().Current().ToDouble(); });
}
double BranchItemAdaptor::Voltage() const {
    return guarded([&] { return item().Voltage().ToDouble(); });
}
int BranchItemAdaptor::PowerMode() const {
    return guarded([&] { return static_cast<int>(item().PowerMode()); });
}
QObject* BranchItemAdaptor::PowerSupply() const {
    return guarded([&] { return WrapItem(set(), item().PowerSupply()); });
}
int BranchItemAdaptor::Mark() const {
    return guarded([&] { return static_cast<int>(item().Mark()); });
}
bool BranchItemAdaptor::Locked() const {
    return guarded([&] { return item().Locked(); });
}
QObject* BranchItemAdaptor::BranchTo(int Leg) const {
    return guarded([&] { return WrapBranch(set(), item().BranchTo(Leg)); });
}

}  // namespace orvdesk
