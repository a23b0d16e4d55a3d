/*
 * Declares the bus face of one project. Calls come in through the Q_PROPERTY and Q_INVOKABLE
 * members, which pass them to the model; changes go out through the overrides of
 * brannoc::ProjectEvents, which turn the model's callbacks into named events. A property needs its
 * Q_PROPERTY line, its accessors and their definitions to agree. An event is likewise spelled
 * three times, as class info, as an override and in the `raise` call, and a mismatch between class
 * info and `raise` builds without complaint. The adaptor does not own the project and has to cope
 * with its end.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

#include <brannoc/Brannoc.h>

#include "Adaptor.h"

namespace orvdesk {

// The project, and the source of every change event of the model: its clients learn of each
// change through the adaptor's Event signal, declared below in the model's order.
class ProjectAdaptor : public Adaptor, private brannoc::ProjectEvents {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Project")
    Q_CLASSINFO("D-Bus Event", "BranchAdd(o BranchObj)")
    Q_CLASSINFO("D-Bus Event", "BranchCommentChange(o BranchObj)")
    Q_CLASSINFO("D-Bus Event", "BranchCostChange(o BranchObj)")
    Q_CLASSINFO("D-Bus Event", "BranchInputChange(o BranchObj, i Frequency)")
    Q_CLASSINFO("D-Bus Event", "BranchNameChange(o BranchObj)")
    Q_CLASSINFO("D-Bus Event", "BranchParentChange(o BranchObj)")
    Q_CLASSINFO("D-Bus Event", "BranchRecalc(o BranchObj, i StartIndex)")
    Q_CLASSINFO("D-Bus Event", "BranchReferenceChange(o BranchObj)")
    Q_CLASSINFO("D-Bus Event", "BranchRemove(o BranchObj)")
    Q_CLASSINFO("D-Bus Event", "BranchSwap(o BranchObj1, o BranchObj2)")
    Q_CLASSINFO("D-Bus Event", "DevicePropertyChange(i Property, o DeviceObj)")
    Q_CLASSINFO("D-Bus Event", "DeviceDefaultChange(i DeviceType)")
    Q_CLASSINFO("D-Bus Event", "DeviceAdd(o DeviceObj)")
    Q_CLASSINFO("D-Bus Event", "DevicesLoad()")
    Q_CLASSINFO("D-Bus Event", "DevicesReposition(i DeviceType)")
    Q_CLASSINFO("D-Bus Event", "DeviceRemove(o DeviceObj)")
    Q_CLASSINFO("D-Bus Event", "ItemAdd(o BranchObj, i Index)")
    Q_CLASSINFO("D-Bus Event", "ItemAutoAdd(o BranchObj, i Index)")
    Q_CLASSINFO("D-Bus Event", "ItemAutoRemove(o BranchObj, i Index)")
    Q_CLASSINFO("D-Bus Event", "ItemChange(o BranchObj, i Index)")
    Q_CLASSINFO("D-Bus Event", "ItemLockChange(o BranchObj, i Index)")
    Q_CLASSINFO("D-Bus Event", "ItemMarkChange(o BranchObj, i Index)")
    Q_CLASSINFO("D-Bus Event", "ItemMove(o BranchObj, i FromIndex, i ToIndex)")
    Q_CLASSINFO("D-Bus Event", "ItemNameChange(o Branch, i Index)")
    Q_CLASSINFO("D-Bus Event", "ItemPowerModeChange(o BranchObj, i Index)")
    Q_CLASSINFO("D-Bus Event", "ItemRecalc(o BranchObj, i Index, b UpdateState)")
    Q_CLASSINFO("D-Bus Event", "ItemRemove(o BranchObj, i Index)")
    Q_CLASSINFO("D-Bus Event", "ItemStateChange(o BranchObj, i Index, i FreqIndex)")
    Q_CLASSINFO("D-Bus Event", "ItemSwap(o BranchObj, i Index1, i Index2)")
    Q_CLASSINFO("D-Bus Event", "ItemThruLegChange(o BranchObj, i Index)")
    Q_CLASSINFO("D-Bus Event", "PowerSupplyRecalc(o BranchObj, i Index, i Result)")
    Q_CLASSINFO("D-Bus Event", "ProjectClear()")
    Q_CLASSINFO("D-Bus Event", "ProjectAppend(s File)")
    Q_CLASSINFO("D-Bus Event", "ProjectLoad(s File)")
    Q_CLASSINFO("D-Bus Event", "ProjectLoadAbort()")
    Q_CLASSINFO("D-Bus Event", "ProjectPreLoad(s File)")
    Q_CLASSINFO("D-Bus Event", "ProjectPreSave(s File)")
    Q_CLASSINFO("D-Bus Event", "ProjectSave(s File)")
    Q_CLASSINFO("D-Bus Event", "ProjectSaveAbort()")
    Q_CLASSINFO("D-Bus Event", "PropertyChange(i Property)")
    Q_CLASSINFO("D-Bus Event", "RecalcAutoChange(i Setting)")
    Q_CLASSINFO("D-Bus Event", "SettingChange(i Setting)")
    Q_CLASSINFO("D-Bus Event", "StatusBar(b Setting)")
    Q_CLASSINFO("D-Bus Event", "StatusProgressUpdate(i Percentage)")
    Q_CLASSINFO("D-Bus Event", "StatusUpdate(i StatusText)")
    Q_PROPERTY(QVariant Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString Version READ Version)
    Q_PROPERTY(QString Author READ Author WRITE SetAuthor)
    Q_PROPERTY(bool AutoCalc READ AutoCalc WRITE SetAutoCalc)
    Q_PROPERTY(bool AutoDesign READ AutoDesign WRITE SetAutoDesign)
    Q_PROPERTY(bool AutoEqualize READ AutoEqualize WRITE SetAutoEqualize)
    Q_PROPERTY(bool AutoPower READ AutoPower WRITE SetAutoPower)
    Q_PROPERTY(bool AutoTap READ AutoTap WRITE SetAutoTap)
    Q_PROPERTY(QObject* Bookmarks READ Bookmarks)
    Q_PROPERTY(QString BranchDefaultName READ BranchDefaultName WRITE SetBranchDefaultName)
    Q_PROPERTY(QObject* Branches READ Branches)
    Q_PROPERTY(QObject* BranchItems READ BranchItems)
    Q_PROPERTY(QObject* CadItems READ CadItems)
    Q_PROPERTY(QString Comment READ Comment WRITE SetComment)
    Q_PROPERTY(QString Company READ Company WRITE SetCompany)
    Q_PROPERTY(double Cost READ Cost)
    Q_PROPERTY(QObject* Devices READ Devices)
    Q_PROPERTY(bool Dirty READ Dirty WRITE SetDirty)
    Q_PROPERTY(QVariant ExData READ ExData WRITE SetExData)
    Q_PROPERTY(QString File READ File)
    Q_PROPERTY(QString FileVersion READ FileVersion)
    Q_PROPERTY(QObject* Frequencies READ Frequencies)
    Q_PROPERTY(QString Location READ Location WRITE SetLocation)
    Q_PROPERTY(QString Manager READ Manager WRITE SetManager)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(QString ProjectCode READ ProjectCode WRITE SetProjectCode)
    Q_PROPERTY(QObject* Results READ Results)
    Q_PROPERTY(QList<QObject*> RootBranches READ RootBranches)
    Q_PROPERTY(QObject* Settings READ Settings)
    Q_PROPERTY(int Status READ Status)
    Q_PROPERTY(QString System READ System WRITE SetSystem)
    Q_PROPERTY(double IOProgress READ IOProgress)
    Q_PROPERTY(int TapCutoff READ TapCutoff WRITE SetTapCutoff)
  public:
    // Takes a shared pointer but keeps a weak one, so an adaptor that a client still uses does not
    // prolong the project's life. Change events can arrive as soon as the constructor has
    // registered with the project.
    ProjectAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Project>& project);
    ~ProjectAdaptor() override;
    // The address is that of the model's object, not of an adaptor. It comes as void*, so the
    // question can be put without knowing which model class an adaptor stands for.
    bool Holds(const void* address) const override;

    // Any value that FromVariant and ToVariant can carry between the model's variant type and
    // Qt's; ExData works the same way.
    QVariant Tag() const;
    void SetTag(const QVariant& value);
    // Has no WRITE in its Q_PROPERTY, so Qt's property system refuses to set it and the model is
    // never asked. Adding a setter here alone would not make it writable for clients.
    QString Version() const;
    // A search for ProjectAdaptor::Author finds no definition: the text accessors, except those of
    // BranchDefaultName, come from ORVDESK_PROJECT_TEXT in the source file, and the bool ones from
    // ORVDESK_PROJECT_FLAG.
    QString Author() const;
    void SetAuthor(const QString& value);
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
    // Object properties give an adaptor for the model's collection, not the collection itself, so
    // a client's further calls pass through that adaptor.
    QObject* Bookmarks() const;
    QString BranchDefaultName() const;
    void SetBranchDefaultName(const QString& value);
    QObject* Branches() const;
    QObject* BranchItems() const;
    QObject* CadItems() const;
    QString Comment() const;
    void SetComment(const QString& value);
    QString Company() const;
    void SetCompany(const QString& value);
    double Cost() const;
    QObject* Devices() const;
    // Writable as well as readable: a client can set or clear the model's flag itself.
    bool Dirty() const;
    void SetDirty(bool value);
    QVariant ExData() const;
    void SetExData(const QVariant& value);
    QString File() const;
    QString FileVersion() const;
    QObject* Frequencies() const;
    QString Location() const;
    void SetLocation(const QString& value);
    QString Manager() const;
    void SetManager(const QString& value);
    QString Name() const;
    void SetName(const QString& value);
    QString ProjectCode() const;
    void SetProjectCode(const QString& value);
    QObject* Results() const;
    // A plain list, unlike Branches, which gives one adaptor for the whole collection.
    QList<QObject*> RootBranches() const;
    QObject* Settings() const;
    int Status() const;
    QString System() const;
    void SetSystem(const QString& value);
    double IOProgress() const;
    int TapCutoff() const;
    // Takes an int although the model keeps 16 bits, so that a number out of range arrives whole
    // and can be refused, where a 16-bit parameter would have cut it short before any check.
    void SetTapCutoff(int value);

    // Q_INVOKABLE enters a method in the meta-object, which is what makes it callable by name; the
    // private overrides below have no such mark.
    Q_INVOKABLE void Clear();
    // For the default argument moc records two callable forms, Load(File) and Load(File, Append),
    // the shorter one passing false. It records the parameter names too, so renaming `File`
    // changes what the meta-object shows.
    Q_INVOKABLE void Load(const QString& File, bool Append = false);
    // Both arguments are required. `Flags` is a plain int on the bus and becomes the model's enum
    // only in the definition.
    Q_INVOKABLE void LoadEquipment(const QString& File, int Flags);
    Q_INVOKABLE void LoadSettings(const QString& File);
    Q_INVOKABLE void Recalc();
    Q_INVOKABLE void RecalcPower(QObject* Item);
    // Callable with the file alone, in which case `Branch` is null.
    Q_INVOKABLE void Save(const QString& File, QObject* Branch = nullptr);

  private:
    // Const, yet gives a project that can be changed: the constness of the weak pointer does not
    // extend to what it points to. This lets const getters and setters share one way to the model.
    brannoc::Project& project() const;
    QVariant branch(const BranchPtr& branch);
    // The one place where model events become the Event signal. Receivers connected directly run
    // before `raise` returns, and so while the model is still inside its own notification. The
    // empty default serves events without arguments.
    void raise(const char* name, QVariantList arguments = {}) { emit Event(name, arguments); }

    // These overrides are private because the base class is: the model reaches them through the
    // ProjectEvents pointer it was given. `override` turns a changed signature in the model into a
    // build error, where the event would otherwise fall silent.
    void BranchAdd(const BranchPtr& b) override;
    void BranchCommentChange(const BranchPtr& b) override;
    void BranchCostChange(const BranchPtr& b) override;
    void BranchInputChange(const BranchPtr& b, std::int16_t frequency) override;
    void BranchNameChange(const BranchPtr& b) override;
    void BranchParentChange(const BranchPtr& b) override;
    void BranchRecalc(const BranchPtr& b, std::int32_t startIndex) override;
    void BranchReferenceChange(const BranchPtr& b) override;
    void BranchRemove(const BranchPtr& b) override;
    // The order of the two branches is kept on the way out: b1 becomes BranchObj1 and b2 becomes
    // BranchObj2.
    void BranchSwap(const BranchPtr& b1, const BranchPtr& b2) override;
    void DevicePropertyChange(brannoc::orvdDevicePropertyEnum property,
                              const DevicePtr& device) override;
    void DeviceDefaultChange(brannoc::orvdDeviceTypeEnum deviceType) override;
    void DeviceAdd(const DevicePtr& device) override;
    void DevicesLoad() override;
    void DevicesReposition(brannoc::orvdDeviceTypeEnum deviceType) override;
    void DeviceRemove(const DevicePtr& device) override;
    // Item events name an item by its branch and index, not by an object of its own, so a client
    // has to look the item up. Ten of them share this signature and are defined by
    // ORVDESK_ITEM_EVENT.
    void ItemAdd(const BranchPtr& b, std::int32_t index) override;
    void ItemAutoAdd(const BranchPtr& b, std::int32_t index) override;
    void ItemAutoRemove(const BranchPtr& b, std::int32_t index) override;
    void ItemChange(const BranchPtr& b, std::int32_t index) override;
    void ItemLockChange(const BranchPtr& b, std::int32_t index) override;
    void ItemMarkChange(const BranchPtr& b, std::int32_t index) override;
    // Written out by hand, like ItemRecalc, ItemStateChange and ItemSwap, because it carries more
    // than a branch and an index. `from` comes before `to`.
    void ItemMove(const BranchPtr& b, std::int32_t from, std::int32_t to) override;
    void ItemNameChange(const BranchPtr& b, std::int32_t index) override;
    void ItemPowerModeChange(const BranchPtr& b, std::int32_t index) override;
    void ItemRecalc(const BranchPtr& b, std::int32_t index, bool updateState) override;
    void ItemRemove(const BranchPtr& b, std::int32_t index) override;
    void ItemStateChange(const BranchPtr& b, std::int32_t index, std::int16_t freqIndex) override;
    void ItemSwap(const BranchPtr& b, std::int32_t index1, std::int32_t index2) override;
    void ItemThruLegChange(const BranchPtr& b, std::int32_t index) override;
    void PowerSupplyRecalc(const BranchPtr& b, std::int32_t index,
                           brannoc::orvdResultEnum result) override;
    // The events about the whole project bear the prefix `Project`, which keeps them apart from
    // the commands Clear, Load and Save that clients call.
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

    // Weak, so it has to be locked for each use; an expired pointer is the sign that the project
    // is gone, on which project(), Holds and the destructor rely.
    std::weak_ptr<brannoc::Project> project_;
};

}  // namespace orvdesk
