/*
 * Keeps one branch of the design tree: a 1-based list of items, levels per frequency, a running
 * cost, and links to its project and parent item. Child branches hang from the legs of items, so
 * walks up alternate between ParentItem and Branch, and walks down go through BranchTo. The item
 * edits change the list, mark the branch dirty, raise an event, and recalculate levels under
 * AutoCalc and power under AutoPower. They need a living project, whose index also finds items by
 * key.
 */
#include "Branch.h"

#include <algorithm>
#include <vector>

#include <automation/Error.h>
#include <automation/TextCompare.h>

#include "../catalogue/Device.h"
#include "BranchItem.h"
#include "BranchItems.h"
#include "Branches.h"
#include "ErrorHandler.h"
#include "Frequencies.h"
#include "ModelIndex.h"
#include "Project.h"
#include "orvdErrorEnum.h"
#include "orvdMarkEnum.h"

namespace brannoc {

Branch::Branch() : items_("Brannoc.Branch") {}

// Puts the branch under a shared_ptr from the start, which the shared_from_this calls in the
// setters and edits rely on.
Branch::BranchPtr Branch::Create() {
    return BranchPtr(new Branch());
}

// Returns a strong reference, so a caller that keeps it can go on using the project even if an
// event handler lets go of it. Without a project the error is raised under `source`.
std::shared_ptr<Project> Branch::requireProject(const char* source) const {
    auto project = project_.lock();
    if (!project) {
        ErrorHandler::Raise(orvdErrorInvalidUseOfMethod, source);
    }
    return project;
}

automation::Currency Branch::BranchInput(std::int16_t f) const {
    return branchInput_[FrequencySlot(f, "Brannoc.Branch.BranchInput")];
}

// Only a branch without a parent item takes its input from outside; a child branch gets its levels
// from the parent's leg in SetParentItem.
void Branch::SetBranchInput(std::int16_t f, Currency level) {
    if (ParentItem()) {
        ErrorHandler::Raise(orvdErrorInvalidUseOfProperty, "Brannoc.Branch.BranchInput");
    }
    // Compared before the store, which would make both levels equal.
    const bool changed = level != BranchInput(f);
    SetBranchInputI(f, level);
    if (changed) {
        SetDirty(true);
    }
}

// Stores without the parent check and the dirty mark of SetBranchInput. The event goes out even
// when the level is the same.
void Branch::SetBranchInputI(std::int16_t f, Currency level) {
    branchInput_[FrequencySlot(f, "Brannoc.Branch.BranchInput")] = level;
    requireProject("Brannoc.Branch.BranchInput")->RaiseBranchInputChange(shared_from_this(), f);
}

automation::Currency Branch::BranchOutput(std::int16_t f) const {
    return branchOutput_[FrequencySlot(f, "Brannoc.Branch.BranchOutput")];
}

void Branch::SetBranchOutput(std::int16_t f, Currency level) {
    branchOutput_[FrequencySlot(f, "Brannoc.Branch.BranchOutput")] = level;
}

automation::Currency Branch::RunningLevel(std::int16_t f) const {
    return runningLevel_[FrequencySlot(f, "Brannoc.Branch.RunningLevel")];
}

void Branch::SetRunningLevel(std::int16_t f, Currency level) {
    runningLevel_[FrequencySlot(f, "Brannoc.Branch.RunningLevel")] = level;
}

// The texts are announced on every let, changed or not; only a change is one to save.
void Branch::SetComment(const std::string& comment) {
    // Fetched first, so a branch without a project fails before its text changes.
    const auto project = requireProject("Brannoc.Branch.Comment");
    markIfChanged(comment_, comment);
    project->RaiseBranchCommentChange(shared_from_this());
}

void Branch::SetName(const std::string& name) {
    const auto project = requireProject("Brannoc.Branch.Name");
    markIfChanged(name_, name);
    project->RaiseBranchNameChange(shared_from_this());
}

void Branch::SetReference(const std::string& reference) {
    const auto project = requireProject("Brannoc.Branch.Reference");
    markIfChanged(reference_, reference);
    project->RaiseBranchReferenceChange(shared_from_this());
}

void Branch::SetTag(automation::Variant tag) {
    if (tag == tag_) {
        return;
    }
    tag_ = std::move(tag);
    SetDirty(true);
}

void Branch::markIfChanged(std::string& stored, const std::string& value) {
    if (stored != value) {
        stored = value;
        SetDirty(true);
    }
}

// Setting the flag marks the project too; clearing it leaves the project's flag alone. A branch
// without a project just keeps its own flag.
void Branch::SetDirty(bool dirty) {
    dirty_ = dirty;
    if (dirty) {
        if (const auto project = project_.lock()) {
            project->SetDirty(true);
        }
    }
}

// Takes a difference, not a total: RemoveItem passes the item's negated cost. While recalculating_
// is set no event is raised, and no project is needed.
void Branch::AddCost(Currency amount) {
    cost_ += amount;
    if (!recalculating_) {
        requireProject("Brannoc.Branch.AddCost")->RaiseBranchCostChange(shared_from_this());
    }
}

// Attaching overwrites the input levels with the parent's output at the stored leg, and announces
// only the change of parent, not each level. Detaching resets the leg number to 0.
void Branch::SetParentItem(const ItemPtr& parent) {
    // The same parent again returns here, before any level is read or event raised.
    if (parentItem_.lock() == parent) {
        return;
    }
    const auto project = requireProject("Brannoc.Branch.ParentItem");
    parentItem_ = parent;
    if (!parent) {
        legNumberOfParent_ = 0;
    } else {
        // The leg was stored just before; a detached branch keeps these levels.
        for (std::int16_t f = 0; f < project->Frequencies()->Count(); ++f) {
            branchInput_[FrequencySlot(f, "Brannoc.Branch.ParentItem")] =
                parent->OutputLevel(legNumberOfParent_, f);
        }
    }
    project->RaiseBranchParentChange(shared_from_this());
}

std::int32_t Branch::IndexOfItem(const BranchItem& item) const {
    return items_.IndexOf(item);
}

Branch::ItemPtr Branch::Item(std::string_view key) const {
    // The project's index finds the item; a branch outside a project, or an item the index
    // does not list, is looked for in the branch itself.
    if (const auto project = project_.lock()) {
        if (const auto index = project->BranchItems()) {
            // The index covers the items of the whole project, so a hit counts only if this branch
            // lists the item too; IndexOf gives 0 for one that belongs elsewhere.
            if (const ItemPtr* found = index->Find(key); found && items_.IndexOf(**found) != 0) {
                return *found;
            }
        }
    }
    for (const auto& item : items_) {
        // An empty key matches nothing in this search, not even an item whose own key is empty.
        if (automation::EqualsNoCase(item->Key(), key) && !key.empty()) {
            return item;
        }
    }
    // A key that is not found ends in an error instead of a null result.
    automation::platform_error::Raise(automation::platform_error::InvalidProcedureCall,
                                      "Brannoc.Branch");
}

// Counts this branch as 1 and adds 1 for each branch above it, so a child of the root gives 2. A
// parent item without a branch ends the climb, here as in Root, UpstreamBranches and FullPath.
std::int32_t Branch::Depth() const {
    std::int32_t depth = 1;
    for (auto parent = ParentItem(); parent;) {
        const auto up = parent->Branch();
        if (!up) {
            break;
        }
        ++depth;
        parent = up->ParentItem();
    }
    return depth;
}

// An empty branch counts as known; otherwise the last item decides, because the branch ends behind
// it.
bool Branch::OutputKnown() const {
    return ItemCount() == 0 || items_.Item(ItemCount())->LevelKnown();
}

// A branch without a parent is its own root. The const is cast away because the result is a
// changeable branch.
Branch::BranchPtr Branch::Root() const {
    auto root = std::const_pointer_cast<Branch>(shared_from_this());
    while (const auto parent = root->ParentItem()) {
        const auto up = parent->Branch();
        if (!up) {
            break;
        }
        root = up;
    }
    return root;
}

// Lists the nearest branch first and the root last, without this branch itself. Entries go in
// without a key, unlike those of DownstreamBranches.
Branch::BranchList Branch::UpstreamBranches() const {
    BranchList list(automation::KeyCompare::Text, "Brannoc.Branch.UpstreamBranches");
    for (auto parent = ParentItem(); parent;) {
        const auto up = parent->Branch();
        if (!up) {
            break;
        }
        list.Add(up);
        parent = up->ParentItem();
    }
    return list;
}

// Names are gathered from this branch upwards and joined in reverse: C below B below A gives
// "A|B|C". An empty separator also means "|".
std::string Branch::FullPath(std::string_view separator) const {
    const std::string sep = separator.empty() ? std::string("|") : std::string(separator);
    std::vector<std::string> names{name_};
    for (auto parent = ParentItem(); parent;) {
        const auto up = parent->Branch();
        if (!up) {
            break;
        }
        names.push_back(up->Name());
        parent = up->ParentItem();
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (it != names.rbegin()) {
            path += sep;
        }
        path += *it;
    }
    return path;
}

// The order is depth first: a child is followed by all its own descendants before the child on the
// next leg. This branch itself is not listed.
Branch::BranchList Branch::DownstreamBranches() const {
    BranchList list(automation::KeyCompare::Text, "Brannoc.Branch.DownstreamBranches");
    appendDownstream(list);
    return list;
}

// One list filled along the walk keeps a deep tree linear.
void Branch::appendDownstream(BranchList& list) const {
    for (const auto& item : items_) {
        // A kept item feeds the branches its file hung from it.
        const std::int32_t outputs = item->NumberOfOutputs();
        // Legs beyond 8 are not asked for, whatever number of outputs the item reports.
        for (std::int32_t leg = 1; leg <= outputs && leg <= 8; ++leg) {
            if (const auto child = item->BranchTo(leg)) {
                list.Add(child, child->Key());
                child->appendDownstream(list);
            }
        }
    }
}

// Shared path of AddItem and AddNamedItem; `give` fills the new item, which by then has its key
// and its branch. A `beforeItem` from 1 to ItemCount inserts there, and any other value, such as
// 0, appends.
template <typename Give>
Branch::ItemPtr Branch::addItem(Give&& give, std::int32_t beforeItem, bool locked) {
    constexpr const char* kSource = "Brannoc.Branch.AddItem";
    std::shared_ptr<brannoc::Project> project;
    ItemPtr item;
    try {
        project = requireProject(kSource);
        item = BranchItem::Create();
        item->SetKey(project->BranchItems()->NextItemKey());
        item->SetBranch(shared_from_this());
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
    // An item that is refused before it is listed gives its key back: the design's next key
    // (which a save stores) then only ever counts items that were made.
    const auto refuse = [&] { project->BranchItems()->ReturnItemKey(item->Key()); };
    bool listed = false;
    try {
        // Filled before it is listed, so a refused key-in code or device leaves the branch's list
        // as it was.
        give(*item);
        if (locked) {
            item->SetLockedI(true);
        }
        std::int32_t index;
        if (beforeItem >= 1 && beforeItem <= ItemCount()) {
            items_.AddBefore(item, beforeItem);
            index = beforeItem;
        } else {
            items_.Add(item);
            index = ItemCount();
        }
        // From here on a failure in registering, in an event handler or in the recalculation still
        // passes up, but the item stays listed and so keeps its key.
        listed = true;
        project->BranchItems()->Register(item);
        SetDirty(true);
        // An item added while the branch recalculates raises no add event and starts no second
        // walk inside the running one.
        if (!recalculating_) {
            const auto self = shared_from_this();
            project->RaiseItemAdd(self, index);
            if (project->AutoCalc()) {
                // The walk begins one item ahead of the new one: adding at 5 starts at 4, adding
                // at 1 starts at 1.
                Recalc(index == 1 ? 1 : index - 1);
            }
            RecalcPowerFrom(*project, item, index);
        }
        return item;
    } catch (...) {
        if (!listed) {
            refuse();
        }
        ErrorHandler::PassUpError(kSource);
    }
}

// The first source present wins: the key-in code, then the item to copy, then the device. With
// none of them the call is refused before a key is taken.
Branch::ItemPtr Branch::AddItem(const std::string& keyinCode, const std::shared_ptr<Device>& device,
                                std::int32_t beforeItem, const ItemPtr& copyOf, bool locked) {
    if (keyinCode.empty() && !copyOf && !device) {
        ErrorHandler::Raise(orvdErrorInvalidUseOfMethod, "Brannoc.Branch.AddItem");
    }
    return addItem(
        [&](BranchItem& item) {
            if (!keyinCode.empty()) {
                item.SetKeyinCode(keyinCode);
            } else if (copyOf) {
                item.CopyFrom(*copyOf);
            } else {
                item.SetDevice(device);
            }
        },
        beforeItem, locked);
}

Branch::ItemPtr Branch::AddNamedItem(const std::string& deviceName, const std::string& keyinCode,
                                     std::int32_t beforeItem, const BranchItem::KeptValues* kept) {
    return addItem(
        [&](BranchItem& item) {
            item.TakeCopiedDevice({deviceName, keyinCode}, kept);
        },
        beforeItem, false);
}

void Branch::RemoveItem(std::int32_t index, bool saveChildBranches) {
    constexpr const char* kSource = "Brannoc.Branch.RemoveItem";
    try {
        const auto project = requireProject(kSource);
        const auto item = items_.Item(index);
        // Taken before the removal renumbers the list: when item 3 of 5 goes, the old item 4
        // becomes 3 and anchors the power walk.
        const ItemPtr successor = index < ItemCount() ? items_.Item(index + 1) : nullptr;
        const std::string key = item->Key();
        if (item->NumberOfOutputs() > 1) {
            for (std::int32_t leg = 1; leg <= 8; ++leg) {
                if (const auto child = item->BranchTo(leg)) {
                    // A saved child is only detached from its leg; otherwise the project's
                    // Branches removes it.
                    if (saveChildBranches) {
                        item->SetBranchTo(leg, nullptr);
                    } else {
                        project->Branches()->Remove(child);
                    }
                }
            }
        }
        // Comes before the list changes, so a handler of the cost event sees the lower cost while
        // the item is still listed.
        AddCost(-item->Cost());
        items_.Remove(index);
        project->BranchItems()->Remove(key);
        SetDirty(true);
        if (!recalculating_) {
            // No walk follows the removal of the last item, yet the branch now ends one item
            // earlier: its output is the level after the item now last, or its start level.
            if (index > ItemCount()) {
                // The cap of 5 bounds the direct indexing below, which goes past the check in
                // FrequencySlot.
                const std::int16_t n =
                    static_cast<std::int16_t>(std::min<long>(project->Frequencies()->Count(), 5));
                const ItemPtr last = ItemCount() > 0 ? items_.Item(ItemCount()) : nullptr;
                for (std::int16_t f = 0; f < n; ++f) {
                    branchOutput_[static_cast<std::size_t>(f)] =
                        last ? last->ThruLevel(f) : branchInput_[static_cast<std::size_t>(f)];
                }
            }
            const auto self = shared_from_this();
            // `index` is the position the item had; by now its successor, if any, stands there.
            project->RaiseItemRemove(self, index);
            // The walk starts at the item that took the removed one's place; after the last
            // item there is nothing to recalculate.
            if (index <= ItemCount()) {
                if (project->AutoCalc()) {
                    Recalc(index);
                }
                RecalcPowerFrom(*project, successor, index);
            }
        }
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

// `toIndex` names the item to move in front of, in the numbering before the move, and ItemCount +
// 1 means the end. With 5 items, moving 2 to 6 puts it last, while 2 to 2 or 2 to 3 changes
// nothing.
void Branch::MoveItem(std::int32_t fromIndex, std::int32_t toIndex) {
    constexpr const char* kSource = "Brannoc.Branch.MoveItem";
    const std::int32_t count = ItemCount();
    if (fromIndex < 1 || fromIndex > count || toIndex < 1 || toIndex > count + 1) {
        ErrorHandler::Raise(orvdErrorParameterOutOfBounds, kSource, false);
    }
    if (toIndex == fromIndex || toIndex == fromIndex + 1) {
        return;
    }
    try {
        const auto project = requireProject(kSource);
        const auto item = items_.Item(fromIndex);
        items_.Remove(fromIndex);
        if (fromIndex < toIndex) {
            // Moving 2 to 5 in A B C D E leaves A C D E, so B goes in at 4 and the result is A C D
            // B E.
            --toIndex;  // the numbering has closed up behind the item
        }
        if (toIndex <= ItemCount()) {
            items_.AddBefore(item, toIndex);
        } else {
            items_.Add(item);
        }
        SetDirty(true);
        const auto self = shared_from_this();
        // Handlers get the position where the item now stands, which for a move towards the end is
        // one less than the argument.
        project->RaiseItemMove(self, fromIndex, toIndex);
        // Items ahead of the lower position have not moved, so the walk can begin there.
        const std::int32_t start = std::min(fromIndex, toIndex);
        const auto anchor = items_.Item(start);
        if (project->AutoCalc()) {
            Recalc(start);
        }
        RecalcPowerFrom(*project, anchor, start);
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

void Branch::SwapItems(std::int32_t item1, std::int32_t item2) {
    constexpr const char* kSource = "Brannoc.Branch.SwapItems";
    if (item1 == item2) {
        return;
    }
    // A bad position fails here with the collection's own error, before anything changes.
    const auto first = items_.Item(item1);
    const auto second = items_.Item(item2);
    try {
        const auto project = requireProject(kSource);
        const std::int32_t low = std::min(item1, item2);
        const std::int32_t high = std::max(item1, item2);
        const auto& lowItem = low == item1 ? first : second;
        const auto& highItem = low == item1 ? second : first;
        // The higher position goes first, so the lower one still holds. Swapping 2 and 4 in A B C
        // D leaves A C; D then goes in at 2 and B at the end, giving A D C B.
        items_.Remove(high);
        items_.Remove(low);
        // The list is two items short here, so `low` lies past its end only when the last two
        // items are swapped.
        if (low <= ItemCount()) {
            items_.AddBefore(highItem, low);
        } else {
            items_.Add(highItem);
        }
        // The list is still one short, so `high` lies past its end only when it was the last
        // position.
        if (high <= ItemCount()) {
            items_.AddBefore(lowItem, high);
        } else {
            items_.Add(lowItem);
        }
        const auto self = shared_from_this();
        if (project->AutoCalc()) {
            Recalc(low);
        }
        RecalcPowerFrom(*project, highItem, low);
        SetDirty(true);
        // Raised after the recalculation, unlike the events for adding, removing and moving, so
        // handlers already see the new levels when AutoCalc is on.
        project->RaiseItemSwap(self, item1, item2);
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

// The level walk may take automatic line equalizers out of the branch, so the position taken
// before it can point past the end or at another item: power from where `anchor` stands now.
void Branch::RecalcPowerFrom(brannoc::Project& project, const ItemPtr& anchor,
                             std::int32_t before) {
    if (!project.AutoPower()) {
        return;
    }
    std::int32_t index = anchor ? IndexOfItem(*anchor) : 0;
    // The anchor is null or no longer in the branch: its old position serves, held to the last
    // item, so 6 in a branch of 4 becomes 4. An empty branch gives 0 and no power walk.
    if (index == 0) {
        index = std::min(before, ItemCount());
    }
    if (index >= 1) {
        project.RecalcPowerI(shared_from_this(), index);
    }
}

// Reaches only the items of this branch; child branches keep their marks.
void Branch::ClearMarks() {
    try {
        for (const auto& item : items_) {
            item->SetMark(orvdMarkNone);
        }
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Branch.ClearMarks");
    }
}

// Builds the copy through the project and the ordinary setters and AddItem, so the usual events
// are raised and the new items get keys of their own. The reference and the tag are not carried
// over.
Branch::BranchPtr Branch::Clone(bool cloneChildren) {
    const auto project = requireProject("Brannoc.Branch.Clone");
    auto copy = project->Branches()->Add();
    copy->SetName(name_ + " [copy]");
    copy->SetComment(comment_);
    for (std::int16_t f = 0; f < project->Frequencies()->Count(); ++f) {
        // Works only while the copy has no parent item, so the levels are set before a caller
        // hangs it from a leg.
        copy->SetBranchInput(f, BranchInput(f));
    }
    // Positions are read one by one, so handlers that react to the copies see a stable source.
    for (std::int32_t i = 1; i <= ItemCount(); ++i) {
        const auto source = Item(i);
        // Position 0 appends, which keeps the order; the empty code makes `source` the origin of
        // the new item.
        const auto item = copy->AddItem({}, {}, 0, source, false);
        if (!cloneChildren) {
            continue;
        }
        for (std::int32_t leg = 1; leg <= 8; ++leg) {
            if (const auto child = source->BranchTo(leg)) {
                // The child is cloned with its whole subtree before it is hung from the same leg
                // of the new item.
                item->SetBranchTo(leg, child->Clone(true));
            }
        }
    }
    return copy;
}

// Examines this branch from `startItem` on, that item included. If none is marked, it climbs to
// the parent's branch or goes down into the child branches, depth first. Null means no mark was
// found that way.
Branch::ItemPtr Branch::FindNextMark(std::int32_t startItem, bool upstream) const {
    try {
        const std::int32_t count = ItemCount();
        const std::int32_t step = upstream ? -1 : 1;
        std::int32_t k = startItem < 1 ? 1 : startItem;
        // A start past the end, such as 6 of 5, skips this branch's own items. Going upstream the
        // search moves on to the parent; going downstream it still looks into the legs of item 5.
        if (startItem > count) {
            startItem = count;
            k = 0;  // examine no item of this branch
        }
        for (; k >= 1 && k <= count; k += step) {
            const auto item = Item(k);
            if (item->Mark() != orvdMarkNone) {
                return item;
            }
        }
        if (upstream) {
            if (const auto parent = ParentItem()) {
                if (const auto up = parent->Branch()) {
                    // The climb starts at the parent item's own position, so that item is examined
                    // too.
                    return up->FindNextMark(parent->ItemIndex(), true);
                }
            }
            return nullptr;
        }
        // Child branches come only after this branch's own items, and only those hung at or behind
        // the start; each is searched from its first item.
        for (k = startItem < 1 ? 1 : startItem; k >= 1 && k <= count; ++k) {
            const auto item = Item(k);
            const auto device = item->Device();
            if (!device || device->NumberOfOutputs() <= 1) {
                continue;
            }
            for (std::int32_t leg = 1; leg <= device->NumberOfOutputs() && leg <= 8; ++leg) {
                if (const auto child = item->BranchTo(leg)) {
                    if (auto found = child->FindNextMark(1, false)) {
                        return found;
                    }
                }
            }
        }
        return nullptr;
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Branch.FindNextMark");
    }
}

// Drops the parent link and the items without the events, cost and index upkeep of SetParentItem
// and RemoveItem.
void Branch::ReleaseLinks() {
    parentItem_.reset();
    items_.Clear();
}

}  // namespace brannoc
