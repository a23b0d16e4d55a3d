/*
 * Publishes a project's branch collection and its single branches on D-Bus through Qt's
 * meta-object data: the class info gives the interface name, Q_PROPERTY the properties and
 * Q_INVOKABLE the callable methods. The two adaptors hold no model data of their own, only a
 * weak_ptr to the model object, so a client that keeps an adaptor does not keep the branch or the
 * collection alive. Related objects go out as QObject pointers and come in as such.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

#include <brannoc/Brannoc.h>

#include "Adaptor.h"

namespace orvdesk {

// Member names are part of the bus interface: moc records them as spelled here, and the
// introspection code reads them back. Renaming a property, a method or a parameter changes what
// clients see.
class BranchesAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Branches")
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(int NextBranchNumber READ NextBranchNumber)
    Q_PROPERTY(QObject* Project READ Project)
  public:
    BranchesAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Branches>& branches);
    bool Holds(const void* address) const override;

    // A 1-based position or a branch key.
    Q_INVOKABLE QObject* Item(const QVariant& Index) const;
    int Count() const;
    int NextBranchNumber() const;
    // The list is returned by value, so it does not follow branches that are added or removed
    // later.
    Q_INVOKABLE QList<QObject*> NewEnum() const;
    QObject* Project() const;
    Q_INVOKABLE QObject* Add();
    Q_INVOKABLE void Remove(QObject* Branch);
    Q_INVOKABLE void Swap(QObject* Branch1, QObject* Branch2);

  private:
    // Use the reference within the current call only; the adaptor does not own what it refers to.
    brannoc::Branches& branches() const;
    std::weak_ptr<brannoc::Branches> branches_;
};

// A removed branch (or one of a project that was cleared) answers every member with an error.
class BranchAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Branch")
    Q_PROPERTY(QVariant Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString Comment READ Comment WRITE SetComment)
    Q_PROPERTY(double Cost READ Cost)
    Q_PROPERTY(int Depth READ Depth)
    Q_PROPERTY(bool Dirty READ Dirty WRITE SetDirty)
    Q_PROPERTY(QList<QObject*> DownstreamBranches READ DownstreamBranches)
    Q_PROPERTY(int ItemCount READ ItemCount)
    Q_PROPERTY(QString Key READ Key)
    Q_PROPERTY(int LegNumberOfParent READ LegNumberOfParent)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(QObject* ParentItem READ ParentItem)
    Q_PROPERTY(QObject* Project READ Project)
    Q_PROPERTY(QString Reference READ Reference WRITE SetReference)
    Q_PROPERTY(QObject* Root READ Root)
    Q_PROPERTY(QList<QObject*> UpstreamBranches READ UpstreamBranches)
  public:
    BranchAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Branch>& branch);
    bool Holds(const void* address) const override;
    // The branch while it is still in its project.
    std::shared_ptr<brannoc::Branch> Live() const;

    QVariant Tag() const;
    void SetTag(const QVariant& value);
    // A property cannot take an index, so per-frequency values are a pair of invokable methods.
    Q_INVOKABLE double BranchInput(int FreqIndex) const;
    Q_INVOKABLE void SetBranchInput(int FreqIndex, double Value);
    Q_INVOKABLE double BranchOutput(int FreqIndex) const;
    QString Comment() const;
    void SetComment(const QString& value);
    double Cost() const;
    int Depth() const;
    bool Dirty() const;
    void SetDirty(bool value);
    QList<QObject*> DownstreamBranches() const;
    Q_INVOKABLE QString FullPath(const QString& PathSeparator = QString()) const;
    // A 1-based position or an item key.
    Q_INVOKABLE QObject* Item(const QVariant& Index) const;
    int ItemCount() const;
    QString Key() const;
    int LegNumberOfParent() const;
    QString Name() const;
    void SetName(const QString& value);
    Q_INVOKABLE QList<QObject*> NewEnum() const;
    QObject* ParentItem() const;
    QObject* Project() const;
    QString Reference() const;
    void SetReference(const QString& value);
    QObject* Root() const;
    QList<QObject*> UpstreamBranches() const;
    // Defaults let callers omit arguments from the end only: to give BeforeItem, a call must also
    // give KeyinCode and Device.
    Q_INVOKABLE QObject* AddItem(const QString& KeyinCode = QString(), QObject* Device = nullptr,
                                 int BeforeItem = 0, QObject* CopyOf = nullptr,
                                 bool Locked = false);
    Q_INVOKABLE void ClearMarks();
    Q_INVOKABLE QObject* Clone(bool CloneChildren);
    Q_INVOKABLE QObject* FindNextMark(int StartItem, bool Upstream = false) const;
    Q_INVOKABLE bool IsTermination(int Index) const;
    Q_INVOKABLE void MoveItem(int FromIndex, int ToIndex);
    Q_INVOKABLE void Recalc(int StartItem = 0);
    // The record of what feeds item `Index`: its fields by name.
    Q_INVOKABLE QVariantMap CableTotals(int Index) const;
    Q_INVOKABLE void RemoveItem(int Index, bool SaveChildBranches = false);
    Q_INVOKABLE void SwapItems(int Item1, int Item2);

  private:
    brannoc::Branch& branch() const;
    std::weak_ptr<brannoc::Branch> branch_;
};

}  // namespace orvdesk
