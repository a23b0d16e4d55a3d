/*
 * Shows the findings of a calculation to D-Bus clients, as a list and one by one. Both adaptors
 * keep a weak pointer to their model object, so a client that holds on to an adaptor does not keep
 * old findings alive. The private results() and result() turn that pointer back into a reference
 * to the model object.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

#include <memory>

#include <brannoc/Brannoc.h>

#include "Adaptor.h"

namespace orvdesk {

// The findings of the last calculation. A calculation replaces them, so a client's Result goes
// with the calculation after the one that found it.
class ResultsAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Results")
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QObject* Project READ Project)
  public:
    ResultsAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Results>& results);
    // An expired pointer locks to null, so once its findings are gone this adaptor matches no real
    // address, even if a new object gets the old one.
    bool Holds(const void* address) const override { return results_.lock().get() == address; }

    int Count() const;
    // A 1-based position.
    Q_INVOKABLE QObject* Item(const QVariant& Index) const;
    Q_INVOKABLE QList<QObject*> NewEnum() const;
    QObject* Project() const;

  private:
    brannoc::Results& results() const;
    std::weak_ptr<brannoc::Results> results_;
};

// Tag is the one property with a WRITE, so Qt refuses to set the others.
class ResultAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Result")
    Q_PROPERTY(QObject* Branch READ Branch)
    Q_PROPERTY(QObject* BranchItem READ BranchItem)
    Q_PROPERTY(int Frequency READ Frequency)
    Q_PROPERTY(double Level READ Level)
    Q_PROPERTY(QObject* Project READ Project)
    Q_PROPERTY(int ResultID READ ResultID)
    Q_PROPERTY(int State READ State)
    Q_PROPERTY(QVariant Tag READ Tag WRITE SetTag)
  public:
    ResultAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Result>& result);
    bool Holds(const void* address) const override { return result_.lock().get() == address; }

    QObject* Branch() const;
    QObject* BranchItem() const;
    int Frequency() const;
    double Level() const;
    QObject* Project() const;
    int ResultID() const;
    int State() const;
    QVariant Tag() const;
    void SetTag(const QVariant& value);

  private:
    brannoc::Result& result() const;
    std::weak_ptr<brannoc::Result> result_;
};

}  // namespace orvdesk
