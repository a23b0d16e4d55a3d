#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

#include <brannoc/Brannoc.h>

#include "Adaptor.h"

namespace orvdesk {

// A catalogue of CAD symbols: a project's, or one that belongs to no project.
class CadItemsAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.CadItems")
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QObject* Project READ Project)
  public:
    CadItemsAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::CadItems>& items);
    bool Holds(const void* address) const override { return items_.lock().get() == address; }

    int Count() const;
    // A symbol name (letter case ignored) or a 1-based position.
    Q_INVOKABLE QObject* Item(const QVariant& Index) const;
    Q_INVOKABLE QList<QObject*> NewEnum() const;
    Q_INVOKABLE QObject* DefaultItem(int DeviceIndex) const;
    QObject* Project() const;
    Q_INVOKABLE QObject* Add(const QString& Name);
    Q_INVOKABLE void Remove(const QVariant& Index);
    Q_INVOKABLE void Reset(const QString& Name);
    Q_INVOKABLE void ResetAll();

  private:
    brannoc::CadItems& items() const;
    std::weak_ptr<brannoc::CadItems> items_;
};

// One CAD symbol. A symbol removed from its catalogue stays usable while a device still draws
// with it.
class CadItemAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.CadItem")
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(bool Native READ Native)
    Q_PROPERTY(QByteArray Icon READ Icon)
    Q_PROPERTY(QByteArray Picture READ Picture)
    Q_PROPERTY(QObject* Project READ Project)
    Q_PROPERTY(int Symbol READ Symbol)
    Q_PROPERTY(QString ToSend READ ToSend WRITE SetToSend)
    Q_PROPERTY(QString ToScript READ ToScript WRITE SetToScript)
  public:
    CadItemAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::CadItem>& symbol);
    bool Holds(const void* address) const override { return symbol_.lock().get() == address; }
    // The symbol while the model holds it; nullptr once it has gone.
    std::shared_ptr<brannoc::CadItem> Live() const { return symbol_.lock(); }

    QString Name() const;
    void SetName(const QString& value);
    bool Native() const;
    // PNG bytes: the 16 by 16 or 32 by 32 icon, and the 12 by 12 toolbar picture.
    QByteArray Icon() const;
    QByteArray Picture() const;
    QObject* Project() const;
    int Symbol() const;
    QString ToSend() const;
    void SetToSend(const QString& value);
    QString ToScript() const;
    void SetToScript(const QString& value);
    Q_INVOKABLE bool UseWithType(int Index) const;
    Q_INVOKABLE void SetUseWithType(int Index, bool Value);

  private:
    brannoc::CadItem& symbol() const;
    std::weak_ptr<brannoc::CadItem> symbol_;
};

}  // namespace orvdesk
