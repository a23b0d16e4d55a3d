/*
 * Answers bus calls on a project's branch collection and on single branches by forwarding them to
 * the brannoc model. The adaptors do not own their model objects: a call first locks the weak
 * pointer and raises when the object is gone, and a branch also counts as gone once its project no
 * longer lists it. Arguments are converted on the way in, and results go out as Qt values or as
 * objects wrapped through the shared AdaptorSet. Members do this work inside `guarded`,
 * conversions included, so errors from either side are raised there.
 */
#include "BranchAdaptors.h"

#include "ArgumentLimits.h"
#include "CatalogueAdaptors.h"
#include "ModelAdaptors.h"
#include "SingleValue.h"
#include "VariantConversion.h"

namespace orvdesk {

namespace {

// Keeps the array's order, so entry 0 of the list is entry 0 of the model's five values.
QVariantList levels(const std::array<float, 5>& values) {
    QVariantList list;
    for (const float value : values)
        list.append(SingleValue(value));
    return list;
}

}  // namespace

// Looks the branch up in its own project by its own key and compares the pointers, so a different
// branch found under the same key gives false. `branch` must not be null; a branch without a
// project gives false.
bool InProject(const std::shared_ptr<brannoc::Branch>& branch) {
    const auto project = branch->Project();
    if (!project)
        return false;
    try {
        return project->Branches()->Item(std::string_view(branch->Key())) == branch;
    } catch (const automation::Error&) {
        // Item raises for a key that the project does not have, which here is simply the answer
        // no.
        return false;
    }
}

// --- Branches -----------------------------------------------------------------------------------

BranchesAdaptor::BranchesAdaptor(AdaptorSet& set,
                                 const std::shared_ptr<brannoc::Branches>& branches)
    : Adaptor(set), branches_(branches) {}
// After the collection is destroyed the lock gives null, so a new object that happens to reuse the
// old address is not mistaken for it.
bool BranchesAdaptor::Holds(const void* address) const {
    return branches_.lock().get() == address;
}
// The lock ends when this returns, so the reference does not keep the collection alive: use it
// within the call and do not store it. RaiseRemoved must not return, since the next line
// dereferences the pointer.
brannoc::Branches& BranchesAdaptor::branches() const {
    const auto branches = branches_.lock();
    if (!branches)
        RaiseRemoved("Orvdesk.Branches", "branch collection");
    return *branches;
}
QObject* BranchesAdaptor::Item(const QVariant& Index) const {
    return guarded([&] {
        // The variant's type picks the lookup: the text "3" is taken as a key, the number 3 as a
        // position.
        if (Index.typeId() == QMetaType::QString) {
            CheckKeyArgument(Index.toString(), "Orvdesk.Branches.Item");
            // Lookup stays in one expression so that the text made by `ss` outlasts the view of
            // it.
            return WrapBranch(set(), branches().Item(std::string_view(ss(Index.toString()))));
        }
        // A value that does not convert to a number becomes 0 here, and the model answers for that
        // index.
        return WrapBranch(set(), branches().Item(Index.toInt()));
    });
}
int BranchesAdaptor::Count() const {
    return guarded([&] { return branches().Count(); });
}
int BranchesAdaptor::NextBranchNumber() const {
    return guarded([&] { return branches().NextBranchNumber(); });
}
// The list is built in full during the call, so branches added or removed afterwards do not change
// it.
QList<QObject*> BranchesAdaptor::NewEnum() const {
    return guarded([&] { return WrapAll(set(), branches(), WrapBranch); });
}
QObject* BranchesAdaptor::Project() const {
    return guarded([&] { return WrapProject(set(), branches().Project()); });
}
QObject* BranchesAdaptor::Add() {
    return guarded([&] { return WrapBranch(set(), branches().Add()); });
}
void BranchesAdaptor::Remove(QObject* Branch) {
    guarded([&] {
        constexpr const char* source = "Orvdesk.Branches.Remove";
        const auto branch = BranchArgument(Branch, source);
        // Stops a missing branch here, before the model is touched.
        if (!branch)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet, source);
        branches().Remove(branch);
    });
}
// Both arguments are resolved and tested before the swap, so a missing one leaves the order as it
// was.
void BranchesAdaptor::Swap(QObject* Branch1, QObject* Branch2) {
    guarded([&] {
        constexpr const char* source = "Orvdesk.Branches.Swap";
        const auto first = BranchArgument(Branch1, source);
        const auto second = BranchArgument(Branch2, source);
        if (!first || !second)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet, source);
        branches().Swap(first, second);
    });
}

// --- Branch -------------------------------------------------------------------------------------

BranchAdaptor::BranchAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Branch>& branch)
    : Adaptor(set), branch_(branch) {}
// Uses the plain lock and not `Live`, so a branch that has left its project is still recognised
// while something keeps it in memory.
bool BranchAdaptor::Holds(const void* address) const {
    return branch_.lock().get() == address;
}
// A lock alone is not enough, because another owner can keep a branch in memory after it has left
// its project. The shared pointer returned keeps the branch alive for as long as the caller holds
// it.
std::shared_ptr<brannoc::Branch> BranchAdaptor::Live() const {
    auto branch = branch_.lock();
    return branch && InProject(branch) ? branch : nullptr;
}
// Goes through `Live`, so even a plain getter repeats the lookup by key and raises for a branch
// that has left its project. The reference has no ownership, as with BranchesAdaptor::branches().
brannoc::Branch& BranchAdaptor::branch() const {
    const auto branch = Live();
    if (!branch)
        RaiseRemoved("Orvdesk.Branch", "branch");
    return *branch;
}
QVariant BranchAdaptor::Tag() const {
    return guarded([&] { return FromVariant(branch().Tag()); });
}
void BranchAdaptor::SetTag(const QVariant& value) {
    guarded([&] { branch().SetTag(ToVariant(value, "Orvdesk.Branch.Tag")); });
}
double BranchAdaptor::BranchInput(int FreqIndex) const {
    return guarded([&] {
        return branch()
            .BranchInput(Int16Argument(FreqIndex, "Orvdesk.Branch.BranchInput"))
            .ToDouble();
    });
}
// `branch()` is evaluated before the arguments, so a removed branch is reported ahead of a bad
// index or level. The label names the element concerned: FreqIndex 2 gives "BranchInput(2)".
void BranchAdaptor::SetBranchInput(int FreqIndex, double Value) {
    guarded([&] {
        // Refused as the start-levels dialog refuses it.
        branch().SetBranchInput(Int16Argument(FreqIndex, "Orvdesk.Branch.BranchInput"),
                                LevelArgument(Value, "Orvdesk.Branch.BranchInput",
                                              "BranchInput(" + std::to_string(FreqIndex) + ")"));
    });
}
double BranchAdaptor::BranchOutput(int FreqIndex) const {
    return guarded([&] {
        return branch()
            .BranchOutput(Int16Argument(FreqIndex, "Orvdesk.Branch.BranchOutput"))
            .ToDouble();
    });
}
QString BranchAdaptor::Comment() const {
    return guarded([&] { return qs(branch().Comment()); });
}
void BranchAdaptor::SetComment(const QString& value) {
    guarded([&] { branch().SetComment(ss(value)); });
}
double BranchAdaptor::Cost() const {
    return guarded([&] { return branch().Cost().ToDouble(); });
}
int BranchAdaptor::Depth() const {
    return guarded([&] { return branch().Depth(); });
}
bool BranchAdaptor::Dirty() const {
    return guarded([&] { return branch().Dirty(); });
}
void BranchAdaptor::SetDirty(bool value) {
    guarded([&] { branch().SetDirty(value); });
}
QList<QObject*> BranchAdaptor::DownstreamBranches() const {
    return guarded([&] { return WrapAll(set(), branch().DownstreamBranches(), WrapBranch); });
}
QString BranchAdaptor::FullPath(const QString& PathSeparator) const {
    return guarded([&] { return qs(branch().FullPath(ss(PathSeparator))); });
}
QObject* BranchAdaptor::Item(const QVariant& Index) const {
    return guarded([&] {
        // Same rule as BranchesAdaptor::Item: text is a key, checked for length before the branch
        // is even looked for, and other types are positions.
        if (Index.typeId() == QMetaType::QString) {
            CheckKeyArgument(Index.toString(), "Orvdesk.Branch.Item");
            return WrapItem(set(), branch().Item(std::string_view(ss(Index.toString()))));
        }
        return WrapItem(set(), branch().Item(Index.toInt()));
    });
}
int BranchAdaptor::ItemCount() const {
    return guarded([&] { return branch().ItemCount(); });
}
QString BranchAdaptor::Key() const {
    return guarded([&] { return qs(branch().Key()); });
}
int BranchAdaptor::LegNumberOfParent() const {
    return guarded([&] { return branch().LegNumberOfParent(); });
}
QString BranchAdaptor::Name() const {
    return guarded([&] { return qs(branch().Name()); });
}
void BranchAdaptor::SetName(const QString& value) {
    guarded([&] { branch().SetName(ss(value)); });
}
// Iterating a branch yields its items, so these are wrapped with WrapItem, unlike the branch lists
// of DownstreamBranches and UpstreamBranches.
QList<QObject*> BranchAdaptor::NewEnum() const {
    return guarded([&] { return WrapAll(set(), branch(), WrapItem); });
}
QObject* BranchAdaptor::ParentItem() const {
    return guarded([&] { return WrapItem(set(), branch().ParentItem()); });
}
QObject* BranchAdaptor::Project() const {
    return guarded([&] { return WrapProject(set(), branch().Project()); });
}
QString BranchAdaptor::Reference() const {
    return guarded([&] { return qs(branch().Reference()); });
}
void BranchAdaptor::SetReference(const QString& value) {
    guarded([&] { branch().SetReference(ss(value)); });
}
QObject* BranchAdaptor::Root() const {
    return guarded([&] { return WrapBranch(set(), branch().Root()); });
}
QList<QObject*> BranchAdaptor::UpstreamBranches() const {
    return guarded([&] { return WrapAll(set(), branch().UpstreamBranches(), WrapBranch); });
}
// Device and CopyOf are resolved before the branch is touched, so an argument that raises adds
// nothing. Unlike Remove and Swap of the collection, no null test is made here: what the two
// conversions return goes to the model as it is.
QObject* BranchAdaptor::AddItem(const QString& KeyinCode, QObject* Device, int BeforeItem,
                                QObject* CopyOf, bool Locked) {
    return guarded([&] {
        constexpr const char* source = "Orvdesk.Branch.AddItem";
        const auto device = DeviceOf(Device, source);
        const auto copyOf = ItemArgument(CopyOf, source);
        return WrapItem(set(), branch().AddItem(ss(KeyinCode), device, BeforeItem, copyOf, Locked));
    });
}
void BranchAdaptor::ClearMarks() {
    guarded([&] { branch().ClearMarks(); });
}
QObject* BranchAdaptor::Clone(bool CloneChildren) {
    return guarded([&] { return WrapBranch(set(), branch().Clone(CloneChildren)); });
}
QObject* BranchAdaptor::FindNextMark(int StartItem, bool Upstream) const {
    return guarded([&] { return WrapItem(set(), branch().FindNextMark(StartItem, Upstream)); });
}
bool BranchAdaptor::IsTermination(int Index) const {
    return guarded([&] { return branch().IsTermination(Index); });
}
// Positions pass to the model as the client gave them; this layer sets no range of its own.
void BranchAdaptor::MoveItem(int FromIndex, int ToIndex) {
    guarded([&] { branch().MoveItem(FromIndex, ToIndex); });
}
void BranchAdaptor::Recalc(int StartItem) {
    guarded([&] { branch().Recalc(StartItem); });
}
// Asks the model once and builds the whole map from that one result, so the figures a client reads
// belong together. Clients find values by these key names, so renaming one breaks their scripts.
// The three losses are lists of five values, while the pad and EQ entries are single values
// converted by FromVariant.
QVariantMap BranchAdaptor::CableTotals(int Index) const {
    return guarded([&] {
        const brannoc::CableTotals totals = branch().CableTotals(Index);
        return QVariantMap{
            {"ToBranch", totals.ToBranch},
            {"ToActive", totals.ToActive},
            {"TotalLoss", levels(totals.TotalLoss)},
            {"CableLoss", levels(totals.CableLoss)},
            {"PassiveLoss", levels(totals.PassiveLoss)},
            {"PadFwd", FromVariant(totals.PadFwd)},
            {"EQFwd", FromVariant(totals.EQFwd)},
            {"PadRev", FromVariant(totals.PadRev)},
            {"EQRev", FromVariant(totals.EQRev)},
        };
    });
}
void BranchAdaptor::RemoveItem(int Index, bool SaveChildBranches) {
    guarded([&] { branch().RemoveItem(Index, SaveChildBranches); });
}
// Takes two positions, where the collection's Swap takes branch objects, so there are no object
// arguments to resolve first.
void BranchAdaptor::SwapItems(int Item1, int Item2) {
    guarded([&] { branch().SwapItems(Item1, Item2); });
}

}  // namespace orvdesk
