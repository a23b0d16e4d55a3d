#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

#include <brannoc/Brannoc.h>

#include "Adaptor.h"

namespace orvdesk {

// The adaptor of each model object, made once per set; nullptr for no object.
QObject* WrapWorkspace(AdaptorSet& set, brannoc::Workspace& workspace);
QObject* WrapProject(AdaptorSet& set, const std::shared_ptr<brannoc::Project>& project);
QObject* WrapBranches(AdaptorSet& set, const std::shared_ptr<brannoc::Branches>& branches);
QObject* WrapBranch(AdaptorSet& set, const std::shared_ptr<brannoc::Branch>& branch);
QObject* WrapItem(AdaptorSet& set, const std::shared_ptr<brannoc::BranchItem>& item);
QObject* WrapDevices(AdaptorSet& set, const std::shared_ptr<brannoc::Devices>& devices);
QObject* WrapDevice(AdaptorSet& set, const std::shared_ptr<brannoc::Device>& device);
QObject* WrapCadItem(AdaptorSet& set, const std::shared_ptr<brannoc::CadItem>& symbol);
QObject* WrapFrequencies(AdaptorSet& set, const std::shared_ptr<brannoc::Frequencies>& list);
QObject* WrapFrequency(AdaptorSet& set, const std::shared_ptr<brannoc::Frequency>& frequency);
QObject* WrapSettings(AdaptorSet& set, const std::shared_ptr<brannoc::Settings>& settings);

// The model object behind an adaptor that a client passed back; nullptr when it is none of ours
// or of another class.
std::shared_ptr<brannoc::Branch> BranchOf(QObject* adaptor);
std::shared_ptr<brannoc::BranchItem> ItemOf(QObject* adaptor);

// The workspace lives as long as the controller that owns it, and so longer than any set.
class WorkspaceAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Workspace")
    Q_PROPERTY(QObject* ActiveProject READ ActiveProject)
    Q_PROPERTY(QString Version READ Version)
  public:
    WorkspaceAdaptor(AdaptorSet& set, brannoc::Workspace& workspace);
    bool Holds(const void* address) const override { return address == &workspace_; }
    QObject* ActiveProject() const;
    QString Version() const;

  private:
    brannoc::Workspace& workspace_;
};

// The project also passes its change events on as the adaptor's Event signal.
class ProjectAdaptor : public Adaptor, private brannoc::ProjectEvents {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Project")
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(QString Author READ Author WRITE SetAuthor)
    Q_PROPERTY(QString Manager READ Manager WRITE SetManager)
    Q_PROPERTY(QString Company READ Company WRITE SetCompany)
    Q_PROPERTY(QString ProjectCode READ ProjectCode WRITE SetProjectCode)
    Q_PROPERTY(QString System READ System WRITE SetSystem)
    Q_PROPERTY(QString Location READ Location WRITE SetLocation)
    Q_PROPERTY(QString Comment READ Comment WRITE SetComment)
    Q_PROPERTY(bool Dirty READ Dirty WRITE SetDirty)
    Q_PROPERTY(QString File READ File)
    Q_PROPERTY(double IOProgress READ IOProgress)
    Q_PROPERTY(int TapCutoff READ TapCutoff WRITE SetTapCutoff)
    Q_PROPERTY(bool AutoCalc READ AutoCalc WRITE SetAutoCalc)
    Q_PROPERTY(bool AutoDesign READ AutoDesign WRITE SetAutoDesign)
    Q_PROPERTY(bool AutoEqualize READ AutoEqualize WRITE SetAutoEqualize)
    Q_PROPERTY(bool AutoPower READ AutoPower WRITE SetAutoPower)
    Q_PROPERTY(bool AutoTap READ AutoTap WRITE SetAutoTap)
    Q_PROPERTY(QObject* Branches READ Branches)
    Q_PROPERTY(QObject* Devices READ Devices)
    Q_PROPERTY(QObject* Frequencies READ Frequencies)
    Q_PROPERTY(QObject* Settings READ Settings)
  public:
    ProjectAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Project>& project);
    ~ProjectAdaptor() override;
    bool Holds(const void* address) const override;

    QString Name() const;
    void SetName(const QString& value);
    QString Author() const;
    void SetAuthor(const QString& value);
    QString Manager() const;
    void SetManager(const QString& value);
    QString Company() const;
    void SetCompany(const QString& value);
    QString ProjectCode() const;
    void SetProjectCode(const QString& value);
    QString System() const;
    void SetSystem(const QString& value);
    QString Location() const;
    void SetLocation(const QString& value);
    QString Comment() const;
    void SetComment(const QString& value);
    bool Dirty() const;
    void SetDirty(bool value);
    QString File() const;
    double IOProgress() const;
    int TapCutoff() const;
    void SetTapCutoff(int value);
    bool AutoCalc() const;
    void SetAutoCalc(bool value);
    bool AutoDesign() const;
    void SetAutoDesign(bool value);
    bool AutoEqualize() const;
    void SetAutoEqualize(bool value);
    bool AutoPower() const;
    void SetAutoPower(bool value);
    bool AutoTap() const;
    void SetAutoTap(bool value);
    QObject* Branches() const;
    QObject* Devices() const;
    QObject* Frequencies() const;
    QObject* Settings() const;

    Q_INVOKABLE void Load(const QString& File, bool Append = false);
    Q_INVOKABLE void Save(const QString& File, QObject* Branch = nullptr);
    Q_INVOKABLE void Clear();
    Q_INVOKABLE void Recalc();

  private:
    brannoc::Project& project() const;
    QVariant branch(const BranchPtr& branch);
    void raise(const char* name, QVariantList arguments = {}) { emit Event(name, arguments); }

    void BranchAdd(const BranchPtr& b) override;
    void BranchCommentChange(const BranchPtr& b) override;
    void BranchCostChange(const BranchPtr& b) override;
    void BranchInputChange(const BranchPtr& b, std::int16_t frequency) override;
    void BranchNameChange(const BranchPtr& b) override;
    void BranchParentChange(const BranchPtr& b) override;
    void BranchRecalc(const BranchPtr& b, std::int32_t startIndex) override;
    void BranchReferenceChange(const BranchPtr& b) override;
    void BranchRemove(const BranchPtr& b) override;
    void BranchSwap(const BranchPtr& b1, const BranchPtr& b2) override;
    void DevicePropertyChange(brannoc::orvdDevicePropertyEnum property,
                              const DevicePtr& device) override;
    void DeviceDefaultChange(brannoc::orvdDeviceTypeEnum deviceType) override;
    void DeviceAdd(const DevicePtr& device) override;
    void DevicesLoad() override;
    void DevicesReposition(brannoc::orvdDeviceTypeEnum deviceType) override;
    void DeviceRemove(const DevicePtr& device) override;
    void ItemAdd(const BranchPtr& b, std::int32_t index) override;
    void ItemAutoAdd(const BranchPtr& b, std::int32_t index) override;
    void ItemAutoRemove(const BranchPtr& b, std::int32_t index) override;
    void ItemChange(const BranchPtr& b, std::int32_t index) override;
    void ItemLockChange(const BranchPtr& b, std::int32_t index) override;
    void ItemMarkChange(const BranchPtr& b, std::int32_t index) override;
    void ItemMove(const BranchPtr& b, std::int32_t from, std::int32_t to) override;
    void ItemNameChange(const BranchPtr& b, std::int32_t index) override;
    void ItemPowerModeChange(const BranchPtr& b, std::int32_t index) override;
    void ItemRemove(const BranchPtr& b, std::int32_t index) override;
    void ItemStateChange(const BranchPtr& b, std::int32_t index,
                         std::int16_t freqIndex) override;
    void ItemSwap(const BranchPtr& b, std::int32_t index1, std::int32_t index2) override;
    void ItemThruLegChange(const BranchPtr& b, std::int32_t index) override;
    void PowerSupplyRecalc(const BranchPtr& b, std::int32_t index,
                           brannoc::orvdResultEnum result) override;
    void ProjectClear() override;
    void ProjectAppend(const std::string& file) override;
    void ProjectLoad(const std::string& file) override;
    void ProjectLoadAbort() override;
    void ProjectPreLoad(const std::string& file) override;
    void ProjectPreSave(const std::string& file) override;
    void ProjectSave(const std::string& file) override;
    void ProjectSaveAbort() override;
    void PropertyChange(brannoc::orvdPropertyEnum property) override;
    void RecalcAutoChange(brannoc::orvdRecalcAutoEnum setting) override;
    void SettingChange(brannoc::orvdSettingsEnum setting) override;
    void StatusBar(bool setting) override;
    void StatusProgressUpdate(std::int32_t percentage) override;
    void StatusUpdate(brannoc::orvdStatusEnum statusText) override;

    std::weak_ptr<brannoc::Project> project_;
};

class BranchesAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Branches")
    Q_PROPERTY(int Count READ Count)
  public:
    BranchesAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Branches>& branches);
    bool Holds(const void* address) const override;
    int Count() const;
    // A 1-based position or a branch key.
    Q_INVOKABLE QObject* Item(const QVariant& Key) const;
    Q_INVOKABLE QObject* Add();
    Q_INVOKABLE void Remove(QObject* Branch);

  private:
    brannoc::Branches& branches() const;
    std::weak_ptr<brannoc::Branches> branches_;
};

// A removed branch (or one of a project that was cleared) answers every member with an error.
class BranchAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Branch")
    Q_PROPERTY(QString Key READ Key)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(QString Comment READ Comment WRITE SetComment)
    Q_PROPERTY(QString Reference READ Reference)
    Q_PROPERTY(int ItemCount READ ItemCount)
    Q_PROPERTY(double Cost READ Cost)
    Q_PROPERTY(int Depth READ Depth)
    Q_PROPERTY(QObject* ParentItem READ ParentItem)
    Q_PROPERTY(QObject* Project READ Project)
  public:
    BranchAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Branch>& branch);
    bool Holds(const void* address) const override;
    // The branch while it is still in its project.
    std::shared_ptr<brannoc::Branch> Live() const;

    QString Key() const;
    QString Name() const;
    void SetName(const QString& value);
    QString Comment() const;
    void SetComment(const QString& value);
    QString Reference() const;
    int ItemCount() const;
    double Cost() const;
    int Depth() const;
    QObject* ParentItem() const;
    QObject* Project() const;

    Q_INVOKABLE QObject* Item(int Index) const;
    Q_INVOKABLE QString FullPath(const QString& Separator = QString()) const;
    Q_INVOKABLE QObject* AddItem(const QString& KeyinCode, int BeforeItem = 0);
    Q_INVOKABLE void RemoveItem(int Index, bool SaveChildBranches = false);
    Q_INVOKABLE void Recalc(int StartItem = 0);

  private:
    brannoc::Branch& branch() const;
    std::weak_ptr<brannoc::Branch> branch_;
};

class BranchItemAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.BranchItem")
    Q_PROPERTY(QString Key READ Key)
    Q_PROPERTY(QObject* Branch READ Branch)
    Q_PROPERTY(QObject* Project READ Project)
    Q_PROPERTY(int ItemIndex READ ItemIndex)
    Q_PROPERTY(QObject* Device READ Device)
    Q_PROPERTY(QString KeyinCode READ KeyinCode WRITE SetKeyinCode)
    Q_PROPERTY(QString Comment READ Comment WRITE SetComment)
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(QVariant Tag READ Tag WRITE SetTag)
    Q_PROPERTY(int CableLength READ CableLength)
    Q_PROPERTY(int DropCount READ DropCount)
    Q_PROPERTY(double Cost READ Cost)
    Q_PROPERTY(double Current READ Current)
    Q_PROPERTY(double Voltage READ Voltage)
    Q_PROPERTY(int PowerMode READ PowerMode)
    Q_PROPERTY(QObject* PowerSupply READ PowerSupply)
    Q_PROPERTY(int Mark READ Mark)
    Q_PROPERTY(bool Locked READ Locked)
  public:
    BranchItemAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::BranchItem>& item);
    bool Holds(const void* address) const override;
    std::shared_ptr<brannoc::BranchItem> Live() const;

    QString Key() const;
    QObject* Branch() const;
    QObject* Project() const;
    int ItemIndex() const;
    QObject* Device() const;
    QString KeyinCode() const;
    void SetKeyinCode(const QString& value);
    QString Comment() const;
    void SetComment(const QString& value);
    QString Name() const;
    QVariant Tag() const;
    void SetTag(const QVariant& value);
    int CableLength() const;
    int DropCount() const;
    double Cost() const;
    double Current() const;
    double Voltage() const;
    int PowerMode() const;
    QObject* PowerSupply() const;
    int Mark() const;
    bool Locked() const;

    Q_INVOKABLE QObject* BranchTo(int Leg) const;

  private:
    brannoc::BranchItem& item() const;
    std::weak_ptr<brannoc::BranchItem> item_;
};

}  // namespace orvdesk
