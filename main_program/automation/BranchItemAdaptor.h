/*
 * Declares the D-Bus face of a single branch item. Values without an index are properties, while
 * those that depend on a leg or a frequency are invokable methods, since a property cannot take
 * arguments. Live() is the test for whether the item is still usable, and the private item() turns
 * a negative answer into an error for the other members.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

#include <brannoc/Brannoc.h>

#include "Adaptor.h"

namespace orvdesk {

// An item that left its branch (or whose branch left the project) answers every member with an
// error. Levels are in the project's level units, per frequency index (0-4).
class BranchItemAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.BranchItem")
    Q_PROPERTY(QVariant Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QObject* Branch READ Branch)
    Q_PROPERTY(int CableLength READ CableLength)
    Q_PROPERTY(QString Comment READ Comment WRITE SetComment)
    Q_PROPERTY(double Cost READ Cost)
    Q_PROPERTY(double Current READ Current)
    Q_PROPERTY(QObject* Device READ Device WRITE SetDevice)
    Q_PROPERTY(int DropCount READ DropCount)
    Q_PROPERTY(int ItemIndex READ ItemIndex)
    Q_PROPERTY(QString Key READ Key)
    Q_PROPERTY(QString KeyinCode READ KeyinCode WRITE SetKeyinCode)
    Q_PROPERTY(bool Locked READ Locked WRITE SetLocked)
    Q_PROPERTY(double MapX READ MapX WRITE SetMapX)
    Q_PROPERTY(double MapY READ MapY WRITE SetMapY)
    Q_PROPERTY(int Mark READ Mark WRITE SetMark)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int NumberOfLegs READ NumberOfLegs)
    Q_PROPERTY(int PowerMode READ PowerMode WRITE SetPowerMode)
    Q_PROPERTY(QObject* PowerSupply READ PowerSupply)
    Q_PROPERTY(QObject* Project READ Project)
    Q_PROPERTY(int ThruLeg READ ThruLeg WRITE SetThruLeg)
    Q_PROPERTY(double Voltage READ Voltage)
  public:
    // Takes a shared_ptr because a weak_ptr can only be made from one; ownership stays with the
    // model.
    BranchItemAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::BranchItem>& item);
    bool Holds(const void* address) const override;
    // Gives null, not an error, for an item that is gone. The shared_ptr keeps the item alive
    // while the caller uses it.
    std::shared_ptr<brannoc::BranchItem> Live() const;

    QVariant Tag() const;
    void SetTag(const QVariant& value);
    Q_INVOKABLE bool Active(int FreqIndex) const;
    QObject* Branch() const;
    Q_INVOKABLE QObject* BranchTo(int LegIndex) const;
    Q_INVOKABLE void SetBranchTo(int LegIndex, QObject* Value);
    int CableLength() const;
    QString Comment() const;
    void SetComment(const QString& value);
    double Cost() const;
    double Current() const;
    QObject* Device() const;
    // Null is refused with ObjectNotSet, so a device can be replaced through this property but not
    // cleared.
    void SetDevice(QObject* value);
    int DropCount() const;
    Q_INVOKABLE double InputLevel(int FreqIndex) const;
    int ItemIndex() const;
    QString Key() const;
    QString KeyinCode() const;
    void SetKeyinCode(const QString& value);
    bool Locked() const;
    void SetLocked(bool value);
    double MapX() const;
    void SetMapX(double value);
    double MapY() const;
    void SetMapY(double value);
    // Enum values of the model are declared as int so that introspection lists them as "i"; an
    // enum type would fall through to the variant "v".
    int Mark() const;
    void SetMark(int value);
    QString Name() const;
    void SetName(const QString& value);
    int NumberOfLegs() const;
    // The leg comes first and the frequency second. Both are int, so the compiler does not notice
    // a swap.
    Q_INVOKABLE double OutputLevel(int LegIndex, int FreqIndex) const;
    Q_INVOKABLE double PortLevel(int FreqIndex) const;
    int PowerMode() const;
    void SetPowerMode(int value);
    Q_INVOKABLE bool PowerBlockLeg(int LegIndex) const;
    Q_INVOKABLE void SetPowerBlockLeg(int LegIndex, bool Value);
    QObject* PowerSupply() const;
    QObject* Project() const;
    Q_INVOKABLE int State(int FreqIndex) const;
    int ThruLeg() const;
    void SetThruLeg(int value);
    Q_INVOKABLE double ThruLevel(int FreqIndex) const;
    Q_INVOKABLE double ThruLoss(int FreqIndex) const;
    double Voltage() const;
    Q_INVOKABLE void BumpDown();
    Q_INVOKABLE void BumpUp();

  private:
    // Raises an error instead of returning when Live() gives null, so call it inside guarded.
    brannoc::BranchItem& item() const;
    // Weak, so that an adaptor still held by a client does not prolong the item's life.
    std::weak_ptr<brannoc::BranchItem> item_;
};

}  // namespace orvdesk
