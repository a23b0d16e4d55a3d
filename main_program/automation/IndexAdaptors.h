/*
 * Declares the bus faces of two item collections that differ in how an item is found: the index by
 * its text key, the bookmarks by position. Both hand out adaptors and merely observe their
 * collection through a weak pointer.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

#include <brannoc/Brannoc.h>

#include "Adaptor.h"

namespace orvdesk {

// The project's index of every item by key.
class BranchItemsAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.BranchItems")
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QObject* Project READ Project)
  public:
    BranchItemsAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::BranchItems>& items);
    // An expired pointer locks to null, so it no longer equals the address its index once had.
    bool Holds(const void* address) const override { return items_.lock().get() == address; }

    Q_INVOKABLE QObject* Item(const QString& Key) const;
    int Count() const;
    Q_INVOKABLE QList<QObject*> NewEnum() const;
    QObject* Project() const;

  private:
    brannoc::BranchItems& items() const;
    std::weak_ptr<brannoc::BranchItems> items_;
};

// The marked items, in the order they were marked.
class BookmarksAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Bookmarks")
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QObject* Project READ Project)
  public:
    BookmarksAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Bookmarks>& bookmarks);
    bool Holds(const void* address) const override { return bookmarks_.lock().get() == address; }

    Q_INVOKABLE void Clear();
    int Count() const;
    Q_INVOKABLE QObject* Item(int Index) const;
    // Returned by value: a list fetched before Clear still has its entries afterwards.
    Q_INVOKABLE QList<QObject*> NewEnum() const;
    QObject* Project() const;

  private:
    brannoc::Bookmarks& bookmarks() const;
    std::weak_ptr<brannoc::Bookmarks> bookmarks_;
};

}  // namespace orvdesk
