/*
 * Turns model objects into the adaptors clients see, and adaptors that clients pass back into
 * model objects. Outward, a Wrap function gives the set an object's address and a way to make its
 * adaptor, so asking twice for one object yields the same adaptor. Inward, BranchArgument and
 * ItemArgument share one template that tells apart no object, a wrong class and a vanished object.
 */
#include "ModelAdaptors.h"

#include "CatalogueAdaptors.h"

namespace orvdesk {

// Takes a reference, not a shared pointer, because the workspace is owned elsewhere and outlives
// the set; its address identifies it there.
QObject* WrapWorkspace(AdaptorSet& set, brannoc::Workspace& workspace) {
    return set.Wrap<WorkspaceAdaptor>(&workspace,
                                      [&] { return new WorkspaceAdaptor(set, workspace); });
}
// An empty pointer passes nullptr as the address, the case in which the result is nullptr as well.
// The lambda captures by reference, so it may run only during this call.
QObject* WrapProject(AdaptorSet& set, const std::shared_ptr<brannoc::Project>& project) {
    return set.Wrap<ProjectAdaptor>(project.get(),
                                    [&] { return new ProjectAdaptor(set, project); });
}
QObject* WrapBranches(AdaptorSet& set, const std::shared_ptr<brannoc::Branches>& branches) {
    return set.Wrap<BranchesAdaptor>(branches.get(),
                                     [&] { return new BranchesAdaptor(set, branches); });
}
QObject* WrapBranch(AdaptorSet& set, const std::shared_ptr<brannoc::Branch>& branch) {
    return set.Wrap<BranchAdaptor>(branch.get(), [&] { return new BranchAdaptor(set, branch); });
}
QObject* WrapItem(AdaptorSet& set, const std::shared_ptr<brannoc::BranchItem>& item) {
    return set.Wrap<BranchItemAdaptor>(item.get(),
                                       [&] { return new BranchItemAdaptor(set, item); });
}

QObject* WrapBranchItems(AdaptorSet& set, const std::shared_ptr<brannoc::BranchItems>& items) {
    return set.Wrap<BranchItemsAdaptor>(items.get(),
                                        [&] { return new BranchItemsAdaptor(set, items); });
}
QObject* WrapBookmarks(AdaptorSet& set, const std::shared_ptr<brannoc::Bookmarks>& bookmarks) {
    return set.Wrap<BookmarksAdaptor>(bookmarks.get(),
                                      [&] { return new BookmarksAdaptor(set, bookmarks); });
}
QObject* WrapResults(AdaptorSet& set, const std::shared_ptr<brannoc::Results>& results) {
    return set.Wrap<ResultsAdaptor>(results.get(),
                                    [&] { return new ResultsAdaptor(set, results); });
}
QObject* WrapResult(AdaptorSet& set, const std::shared_ptr<brannoc::Result>& result) {
    return set.Wrap<ResultAdaptor>(result.get(), [&] { return new ResultAdaptor(set, result); });
}

// Folds three cases into nullptr: no object, an object of another class, and a branch that has
// gone. Use BranchArgument where these need different answers.
std::shared_ptr<brannoc::Branch> BranchOf(QObject* adaptor) {
    const auto* branch = qobject_cast<BranchAdaptor*>(adaptor);
    return branch ? branch->Live() : nullptr;
}
std::shared_ptr<brannoc::BranchItem> ItemOf(QObject* adaptor) {
    const auto* item = qobject_cast<BranchItemAdaptor*>(adaptor);
    return item ? item->Live() : nullptr;
}

namespace {
// The checks of an object argument: nothing, one of the wanted class whose object is still
// there, or an error.
template <typename AdaptorType, typename Of>
auto argument(QObject* object, const char* source, const char* what, Of of) {
    // Has to come before the cast: qobject_cast gives null for a null object too, so an omitted
    // argument would be reported as a type mismatch.
    if (object == nullptr)
        return decltype(of(object)){};
    // A BranchItemAdaptor handed to BranchArgument stops here: the object is not null, but its
    // cast to BranchAdaptor is. Without this test, of() would give null and the wrong class would
    // be reported as a removed branch.
    if (qobject_cast<AdaptorType*>(object) == nullptr)
        automation::platform_error::Raise(automation::platform_error::TypeMismatch, source);
    // Locked once and returned as the same shared pointer, so the object that was tested cannot
    // vanish before the caller uses it.
    auto live = of(object);
    if (!live)
        RaiseRemoved(source, what);
    return live;
}
}  // namespace

std::shared_ptr<brannoc::Branch> BranchArgument(QObject* object, const char* source) {
    return argument<BranchAdaptor>(object, source, "branch", BranchOf);
}
std::shared_ptr<brannoc::BranchItem> ItemArgument(QObject* object, const char* source) {
    return argument<BranchItemAdaptor>(object, source, "item", ItemOf);
}

// --- Workspace ----------------------------------------------------------------------------------

WorkspaceAdaptor::WorkspaceAdaptor(AdaptorSet& set, brannoc::Workspace& workspace)
    : Adaptor(set), workspace_(workspace) {}
QObject* WorkspaceAdaptor::ActiveProject() const {
    return guarded([&] { return WrapProject(set(), workspace_.ActiveProject()); });
}
QObject* WorkspaceAdaptor::Projects(int Index) const {
    return guarded([&] { return WrapProject(set(), workspace_.Projects(Index)); });
}
QString WorkspaceAdaptor::Version() const {
    return guarded([&] { return qs(workspace_.Version()); });
}

}  // namespace orvdesk
