/*
 * Puts the equipment catalogue and its single devices on D-Bus through Qt's meta-object system:
 * moc turns the Q_PROPERTY and Q_INVOKABLE declarations into members a client can reach, under the
 * interface name in Q_CLASSINFO. A client gets device adaptors from the catalogue adaptor as
 * QObject pointers and reads or changes a device through them. Both classes keep just a weak
 * pointer to their model object, so holding an adaptor does not keep a catalogue or device alive.
 * Renaming a property, method or interface string changes what clients must call.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

#include <brannoc/Brannoc.h>

#include "Adaptor.h"

namespace orvdesk {

// The project's equipment catalogue.
class DevicesAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Devices")
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QObject* Project READ Project)
  public:
    // The shared pointer serves to fill the weak member and adds no lasting owner. Get the adaptor
    // through WrapDevices, which keeps one per catalogue in a set; constructing it directly could
    // give a second one for the same catalogue.
    DevicesAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Devices>& devices);
    // Compares identity, not content. Once the catalogue is gone, lock() is empty and get() gives
    // nullptr, so the adaptor stops matching its old address. That matters because a new catalogue
    // may be allocated at that same address and must not be taken for the old one. An expired
    // adaptor does answer true for a null address.
    bool Holds(const void* address) const override { return devices_.lock().get() == address; }

    int Count() const;
    Q_INVOKABLE QObject* DefaultDevice(int DeviceType) const;
    Q_INVOKABLE void SetDefaultDevice(int DeviceType, QObject* Value);
    // A device name (letter case ignored) or a 1-based position.
    Q_INVOKABLE QObject* Item(const QVariant& Index) const;
    Q_INVOKABLE QObject* ItemType(int SpecType, int KeyCode) const;
    QObject* Project() const;
    Q_INVOKABLE int TypeCount(int SpecType) const;
    // Returned by value, so it is a snapshot: adding or removing devices later does not change a
    // list that was already handed out.
    Q_INVOKABLE QList<QObject*> NewEnum() const;
    // Before, After and CopyOf may be left off from the right: moc registers a shorter form for
    // each default, so a client can pass 5, 4, 3 or 2 arguments. Arguments match by position, so
    // giving CopyOf means giving Before and After too.
    Q_INVOKABLE QObject* Add(const QString& Name, int TypeOfDevice,
                             const QString& Before = QString(), const QString& After = QString(),
                             QObject* CopyOf = nullptr);
    Q_INVOKABLE void AddFromFile(const QString& File, const QString& Name);
    Q_INVOKABLE int FreeKeyIn(int DeviceType) const;
    // One entry per device of the file, in its table order: a list of two texts, the device's
    // name and its CAD symbol's name.
    Q_INVOKABLE QVariantList ListDevices(const QString& File) const;
    Q_INVOKABLE QString MakeNameUnique(const QString& Name) const;
    Q_INVOKABLE void Remove(const QString& Name);
    // Takes 1, 2 or 3 arguments by the same rule as Add. With two texts the second is Before;
    // After can be given only as the third.
    Q_INVOKABLE void Reposition(const QString& Name, const QString& Before = QString(),
                                const QString& After = QString());

  private:
    // Const although it yields a changeable catalogue: constness covers the adaptor's own pointer,
    // not the model, so const getters can use it as well as setters. A reference cannot express
    // "gone", so that case has to be settled before it returns.
    brannoc::Devices& devices() const;
    std::weak_ptr<brannoc::Devices> devices_;
};

// One device. It stays usable after the catalogue removes it for as long as the model holds it.
class DeviceAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Device")
    Q_PROPERTY(QVariant Tag READ Tag WRITE SetTag)
    Q_PROPERTY(int AutoActiveKeyIn READ AutoActiveKeyIn WRITE SetAutoActiveKeyIn)
    Q_PROPERTY(bool AutoPick READ AutoPick WRITE SetAutoPick)
    Q_PROPERTY(int CableType READ CableType WRITE SetCableType)
    Q_PROPERTY(QObject* CadItem READ CadItem WRITE SetCadItem)
    Q_PROPERTY(QString Comment READ Comment WRITE SetComment)
    Q_PROPERTY(double Cost READ Cost WRITE SetCost)
    Q_PROPERTY(int DeviceType READ DeviceType)
    Q_PROPERTY(QString EQFwdFormula READ EQFwdFormula WRITE SetEQFwdFormula)
    Q_PROPERTY(QString EQRevFormula READ EQRevFormula WRITE SetEQRevFormula)
    Q_PROPERTY(int KeyinCode READ KeyinCode WRITE SetKeyinCode)
    Q_PROPERTY(double LaborAerial READ LaborAerial WRITE SetLaborAerial)
    Q_PROPERTY(double LaborUG READ LaborUG WRITE SetLaborUG)
    Q_PROPERTY(double LoopResistance READ LoopResistance WRITE SetLoopResistance)
    Q_PROPERTY(int MaxCascade READ MaxCascade WRITE SetMaxCascade)
    Q_PROPERTY(double MaxCurrentInput READ MaxCurrentInput WRITE SetMaxCurrentInput)
    Q_PROPERTY(double MaxCurrentOutput READ MaxCurrentOutput WRITE SetMaxCurrentOutput)
    Q_PROPERTY(
        double MeanTimeBetweenFailure READ MeanTimeBetweenFailure WRITE SetMeanTimeBetweenFailure)
    Q_PROPERTY(double MinVoltage READ MinVoltage WRITE SetMinVoltage)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int NumberOfOutputs READ NumberOfOutputs WRITE SetNumberOfOutputs)
    Q_PROPERTY(int NumberOfPorts READ NumberOfPorts WRITE SetNumberOfPorts)
    Q_PROPERTY(double OperatingCost READ OperatingCost WRITE SetOperatingCost)
    Q_PROPERTY(QString PadFwdFormula READ PadFwdFormula WRITE SetPadFwdFormula)
    Q_PROPERTY(QString PadRevFormula READ PadRevFormula WRITE SetPadRevFormula)
    Q_PROPERTY(bool PowerPorts READ PowerPorts WRITE SetPowerPorts)
    Q_PROPERTY(QObject* Project READ Project)
    Q_PROPERTY(double PSAmperage READ PSAmperage WRITE SetPSAmperage)
    Q_PROPERTY(double PSEfficiency READ PSEfficiency WRITE SetPSEfficiency)
    Q_PROPERTY(double PSMaxPercentLoad READ PSMaxPercentLoad WRITE SetPSMaxPercentLoad)
    Q_PROPERTY(double PSVoltageIn READ PSVoltageIn WRITE SetPSVoltageIn)
    Q_PROPERTY(double PSVoltageOut READ PSVoltageOut WRITE SetPSVoltageOut)
    Q_PROPERTY(bool SelfTermTap READ SelfTermTap WRITE SetSelfTermTap)
    Q_PROPERTY(QString StockCode READ StockCode WRITE SetStockCode)
    Q_PROPERTY(bool InToolbox READ InToolbox WRITE SetInToolbox)
    Q_PROPERTY(double Wattage READ Wattage WRITE SetWattage)
  public:
    DeviceAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Device>& device);
    bool Holds(const void* address) const override { return device_.lock().get() == address; }
    // The device while the model holds it; nullptr once it has gone.
    std::shared_ptr<brannoc::Device> Live() const { return device_.lock(); }

    QVariant Tag() const;
    void SetTag(const QVariant& value);
    int AutoActiveKeyIn() const;
    void SetAutoActiveKeyIn(int value);
    bool AutoPick() const;
    void SetAutoPick(bool value);
    int CableType() const;
    void SetCableType(int value);
    QObject* CadItem() const;
    // The parameter type admits any QObject, so whether the client passed an adaptor of the right
    // class can be known only at run time.
    void SetCadItem(QObject* value);
    QString Comment() const;
    void SetComment(const QString& value);
    double Cost() const;
    void SetCost(double value);
    // Read-only on the bus: the property has no WRITE and the class has no setter for it.
    int DeviceType() const;
    QString EQFwdFormula() const;
    void SetEQFwdFormula(const QString& value);
    QString EQRevFormula() const;
    void SetEQRevFormula(const QString& value);
    int KeyinCode() const;
    void SetKeyinCode(int value);
    double LaborAerial() const;
    void SetLaborAerial(double value);
    double LaborUG() const;
    void SetLaborUG(double value);
    // A Qt property getter takes no index, so an indexed value is a pair of invokable methods
    // instead. Keep the names as X and SetX: MemberSource drops the "Set" when X exists, so an
    // error in SetLegData is reported under LegData. FreqIndex counts from 0, so 2 means the third
    // design frequency.
    Q_INVOKABLE double LegData(int LegIndex, int FreqIndex) const;
    Q_INVOKABLE void SetLegData(int LegIndex, int FreqIndex, double Value);
    double LoopResistance() const;
    void SetLoopResistance(double value);
    int MaxCascade() const;
    void SetMaxCascade(int value);
    double MaxCurrentInput() const;
    void SetMaxCurrentInput(double value);
    double MaxCurrentOutput() const;
    void SetMaxCurrentOutput(double value);
    double MeanTimeBetweenFailure() const;
    void SetMeanTimeBetweenFailure(double value);
    // Indexed by frequency alone, as are PortLoss and ThruLoss; LegData needs the leg as well.
    Q_INVOKABLE double MinInputLevel(int FreqIndex) const;
    Q_INVOKABLE void SetMinInputLevel(int FreqIndex, double Value);
    double MinVoltage() const;
    void SetMinVoltage(double value);
    QString Name() const;
    void SetName(const QString& value);
    int NumberOfOutputs() const;
    void SetNumberOfOutputs(int value);
    int NumberOfPorts() const;
    void SetNumberOfPorts(int value);
    double OperatingCost() const;
    void SetOperatingCost(double value);
    QString PadFwdFormula() const;
    void SetPadFwdFormula(const QString& value);
    QString PadRevFormula() const;
    void SetPadRevFormula(const QString& value);
    Q_INVOKABLE double PortLoss(int FreqIndex) const;
    Q_INVOKABLE void SetPortLoss(int FreqIndex, double Value);
    bool PowerPorts() const;
    void SetPowerPorts(bool value);
    QObject* Project() const;
    double PSAmperage() const;
    void SetPSAmperage(double value);
    double PSEfficiency() const;
    void SetPSEfficiency(double value);
    double PSMaxPercentLoad() const;
    void SetPSMaxPercentLoad(double value);
    double PSVoltageIn() const;
    void SetPSVoltageIn(double value);
    double PSVoltageOut() const;
    void SetPSVoltageOut(double value);
    bool SelfTermTap() const;
    void SetSelfTermTap(bool value);
    QString StockCode() const;
    void SetStockCode(const QString& value);
    Q_INVOKABLE double ThruLoss(int FreqIndex) const;
    Q_INVOKABLE void SetThruLoss(int FreqIndex, double Value);
    bool InToolbox() const;
    void SetInToolbox(bool value);
    double Wattage() const;
    void SetWattage(double value);

  private:
    // For use within one call: the reference adds no owner, whereas Live() returns a shared
    // pointer that keeps the device for as long as the caller holds it.
    brannoc::Device& device() const;
    std::weak_ptr<brannoc::Device> device_;
};

}  // namespace orvdesk
