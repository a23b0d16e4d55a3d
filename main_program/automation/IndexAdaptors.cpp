/*
 * Forwards bus calls to the project's key index and its bookmark list, turning the items they
 * return into adaptors. The private items() and bookmarks() check that the collection is still
 * there before a call goes on to it. Both classes use WrapItem, so an item found by key and the
 * same item found as a bookmark share one adaptor within a set.
 */
#include "IndexAdaptors.h"

#include "ArgumentLimits.h"
#include "ModelAdaptors.h"

namespace orvdesk {

// --- BranchItems --------------------------------------------------------------------------------

BranchItemsAdaptor::BranchItemsAdaptor(AdaptorSet& set,
                                       const std::shared_ptr<brannoc::BranchItems>& items)
    : Adaptor(set), items_(items) {}
brannoc::BranchItems& BranchItemsAdaptor::items() const {
    const auto items = items_.lock();
    // An empty pointer must not be dereferenced, so a dropped index ends here in the removed
    // error. The local pointer goes at the return; after that the model's own ownership keeps the
    // reference valid.
    if (!items)
        RaiseRemoved("Orvdesk.BranchItems", "item index");
    return *items;
}
QObject* BranchItemsAdaptor::Item(const QString& Key) const {
    return guarded([&] {
        // Runs before the lookup and inside guarded, so that a key it refuses does not reach the
        // model.
        CheckKeyArgument(Key, "Orvdesk.BranchItems.Item");
        return WrapItem(set(), items().Item(std::string_view(ss(Key))));
    });
}
int BranchItemsAdaptor::Count() const {
    return guarded([&] { return items().Count(); });
}
QList<QObject*> BranchItemsAdaptor::NewEnum() const {
    return guarded([&] { return WrapAll(set(), items(), WrapItem); });
}
QObject* BranchItemsAdaptor::Project() const {
    return guarded([&] { return WrapProject(set(), items().Project()); });
}

// --- Bookmarks ----------------------------------------------------------------------------------

BookmarksAdaptor::BookmarksAdaptor(AdaptorSet& set,
                                   const std::shared_ptr<brannoc::Bookmarks>& bookmarks)
    : Adaptor(set), bookmarks_(bookmarks) {}
brannoc::Bookmarks& BookmarksAdaptor::bookmarks() const {
    const auto bookmarks = bookmarks_.lock();
    if (!bookmarks)
        RaiseRemoved("Orvdesk.Bookmarks", "bookmark list");
    return *bookmarks;
}
void BookmarksAdaptor::Clear() {
    guarded([&] { bookmarks().Clear(); });
}
int BookmarksAdaptor::Count() const {
    return guarded([&] { return bookmarks().Count(); });
}
QObject* BookmarksAdaptor::Item(int Index) const {
    return guarded([&] { return WrapItem(set(), bookmarks().Item(Index)); });
}
QList<QObject*> BookmarksAdaptor::NewEnum() const {
    return guarded([&] { return WrapAll(set(), bookmarks(), WrapItem); });
}
QObject* BookmarksAdaptor::Project() const {
    return guarded([&] { return WrapProject(set(), bookmarks().Project()); });
}

}  // namespace orvdesk
