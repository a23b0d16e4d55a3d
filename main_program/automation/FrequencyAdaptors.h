/*
 * Declares the bus faces of the design frequencies: a list reached by index, and a single
 * frequency with its flags, label and MHz value. A client gets a frequency adaptor from Item,
 * NewEnum or Add and then works on it directly. Both classes hold weak pointers, so an adaptor can
 * outlive its model object and then has nothing behind it.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

#include <brannoc/Brannoc.h>

#include "Adaptor.h"

namespace orvdesk {

// The project's design frequencies, by 0-based frequency index as everywhere in the model.
class FrequenciesAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Frequencies")
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(int Displayed READ Displayed)
    Q_PROPERTY(int Optimize READ Optimize WRITE SetOptimize)
    Q_PROPERTY(QObject* Project READ Project)
  public:
    FrequenciesAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Frequencies>& list);
    // An expired weak pointer locks to null, so the answer for the former address turns false once
    // the list is gone, and a new list at a reused address is not taken for this one.
    bool Holds(const void* address) const override { return list_.lock().get() == address; }

    int Count() const;
    int Displayed() const;
    Q_INVOKABLE QObject* Item(int Index) const;
    Q_INVOKABLE QList<QObject*> NewEnum() const;
    int Optimize() const;
    void SetOptimize(int value);
    QObject* Project() const;
    // The five defaults let a client pass from 1 to 6 arguments. Add(750) asks for Forward,
    // Design, Display and Calculate all on; to turn off Calculate alone, the arguments before it
    // must be written out too.
    Q_INVOKABLE QObject* Add(int MHz, const QString& Label = QString(), bool Forward = true,
                             bool Design = true, bool Display = true, bool Calculate = true);
    Q_INVOKABLE void Remove(int Index);

  private:
    brannoc::Frequencies& list() const;
    std::weak_ptr<brannoc::Frequencies> list_;
};

class FrequencyAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Frequency")
    Q_PROPERTY(bool Calculate READ Calculate WRITE SetCalculate)
    Q_PROPERTY(bool Design READ Design WRITE SetDesign)
    Q_PROPERTY(bool Display READ Display WRITE SetDisplay)
    Q_PROPERTY(bool Forward READ Forward WRITE SetForward)
    Q_PROPERTY(QString Label READ Label WRITE SetLabel)
    Q_PROPERTY(QObject* Project READ Project)
    Q_PROPERTY(bool Reverse READ Reverse WRITE SetReverse)
    Q_PROPERTY(int MHz READ MHz WRITE SetMHz)
  public:
    FrequencyAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Frequency>& frequency);
    bool Holds(const void* address) const override { return frequency_.lock().get() == address; }

    bool Calculate() const;
    void SetCalculate(bool value);
    bool Design() const;
    void SetDesign(bool value);
    bool Display() const;
    void SetDisplay(bool value);
    bool Forward() const;
    void SetForward(bool value);
    QString Label() const;
    void SetLabel(const QString& value);
    QObject* Project() const;
    bool Reverse() const;
    void SetReverse(bool value);
    int MHz() const;
    void SetMHz(int value);

  private:
    // Call it anew in each member rather than keep the reference, which does not hold the
    // frequency in the model.
    brannoc::Frequency& frequency() const;
    std::weak_ptr<brannoc::Frequency> frequency_;
};

}  // namespace orvdesk
