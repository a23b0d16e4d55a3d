#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <automation/Collection.h>
#include <automation/Currency.h>
#include <automation/Variant.h>

#include "BranchItem.h"
#include "CableTotals.h"
#include "ItemList.h"

namespace brannoc {

class BranchItem;
class Device;
class DesignRecord;
class Project;
struct WalkSettings;

// One cascade of the plant: the ordered items through which the signal runs from the branch
// input to its output, and a node of the branch tree. A root is fed by its own start levels; a
// sub-branch hangs from an output leg of an item of another branch.
//
// Ownership: the branch owns its items; items own the branches on their legs; the links up
// (item to branch, branch to parent item, anything to the project) are weak.
//
// Where a library-internal operation and a public property setter would share a name, the
// internal one carries the suffix I (`SetNameI` stores without an event, `SetName` raises one).
class Branch : public std::enable_shared_from_this<Branch> {
  public:
    using Currency = automation::Currency;
    using BranchPtr = std::shared_ptr<Branch>;
    using ItemPtr = std::shared_ptr<BranchItem>;
    using BranchList = automation::Collection<BranchPtr>;

    // Only the branch collection, cloning and the design file load make branches.
    static BranchPtr Create();

    // Free for the client; the library never reads it.
    const automation::Variant& Tag() const { return tag_; }
    void SetTag(automation::Variant tag);

    Currency BranchInput(std::int16_t f) const;
    // Only a root takes a start level; a sub-branch gets its input from its parent item.
    void SetBranchInput(std::int16_t f, Currency level);
    Currency BranchOutput(std::int16_t f) const;
    const std::string& Comment() const { return comment_; }
    void SetComment(const std::string& comment);
    Currency Cost() const { return cost_; }
    std::int32_t Depth() const;
    bool Dirty() const { return dirty_; }
    // Setting it also marks the project changed.
    void SetDirty(bool dirty);
    // The whole subtree below the branch, depth first, each branch before its descendants.
    BranchList DownstreamBranches() const;
    // Names from the root down, joined by `separator` ("|" when empty).
    std::string FullPath(std::string_view separator = {}) const;
    ItemPtr Item(std::int32_t index) const { return items_.Item(index); }
    ItemPtr Item(std::string_view key) const;
    std::int32_t ItemCount() const { return static_cast<std::int32_t>(items_.Count()); }
    const std::string& Key() const { return key_; }
    std::int32_t LegNumberOfParent() const { return legNumberOfParent_; }
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    ItemPtr ParentItem() const { return parentItem_.lock(); }
    std::shared_ptr<brannoc::Project> Project() const { return project_.lock(); }
    const std::string& Reference() const { return reference_; }
    void SetReference(const std::string& reference);
    BranchPtr Root() const;
    // Whether BranchOutput is a level the program knows: not when the last walk left the last
    // item past an item without its device (BranchItem::LevelKnown).
    bool OutputKnown() const;
    // The parent branch, its parent, … up to the root, nearest first.
    BranchList UpstreamBranches() const;

    // Makes an item from the first source given (key-in code, copy, device) and inserts it
    // before `beforeItem`, or appends it when that is not a position of the list.
    ItemPtr AddItem(const std::string& keyinCode = {}, const std::shared_ptr<Device>& device = {},
                    std::int32_t beforeItem = 0, const ItemPtr& copyOf = {}, bool locked = false);
    // For the readers of files and copies, a paste among them: adds an item as its source names
    // it, by the one rule every reader follows (BranchItem::TakeNamedDevice): where the catalogue
    // lacks the device the name or code means, the item keeps the name and code without a
    // device. `beforeItem` as for AddItem. A copy of a kept item gives what it kept (`kept`):
    // kept again, the new item holds the same price, lock, drops and values
    // (BranchItem::TakeCopiedDevice).
    ItemPtr AddNamedItem(const std::string& deviceName, const std::string& keyinCode,
                         std::int32_t beforeItem = 0, const BranchItem::KeptValues* kept = nullptr);
    // The cable lengths and losses that feed item `index` back to the previous amplifying active,
    // with the values of an active's pad and equalizer formulas.
    brannoc::CableTotals CableTotals(std::int32_t index) const;
    void ClearMarks();
    BranchPtr Clone(bool cloneChildren);
    // The next marked item from `startItem` on (itself included), up or down the tree.
    ItemPtr FindNextMark(std::int32_t startItem, bool upstream = false) const;
    // True at the last item and at a self-terminating tap; False outside the list.
    bool IsTermination(std::int32_t index) const;
    // `toIndex` is the position before which the item goes, numbered before the move.
    void MoveItem(std::int32_t fromIndex, std::int32_t toIndex);
    // Empties the project's results, then calculates the levels from `startItem` (0: the whole
    // branch) to the end, walking every sub-branch fed on the way.
    void Recalc(std::int32_t startItem = 0);
    void RemoveItem(std::int32_t index, bool saveChildBranches = false);
    void SwapItems(std::int32_t item1, std::int32_t item2);

    // Library-internal.
    void SetProject(const std::shared_ptr<brannoc::Project>& project) { project_ = project; }
    void SetKey(const std::string& key) { key_ = key; }
    void SetNameI(const std::string& name) { name_ = name; }
    void SetReferenceI(const std::string& reference) { reference_ = reference; }
    // Any branch, root or not; raises BranchInputChange.
    void SetBranchInputI(std::int16_t f, Currency level);
    void SetBranchOutput(std::int16_t f, Currency level);
    Currency RunningLevel(std::int16_t f) const;
    void SetRunningLevel(std::int16_t f, Currency level);
    void SetCost(Currency cost) { cost_ = cost; }
    // Raises BranchCostChange, also for 0, unless the level calculation is walking the branch.
    void AddCost(Currency amount);
    void SetLegNumberOfParent(std::int32_t leg) { legNumberOfParent_ = leg; }
    // Attaches to or detaches from a parent item; only the item's leg setter calls it.
    void SetParentItem(const ItemPtr& parent);
    bool Recalculating() const { return recalculating_; }
    void SetRecalculating(bool value) { recalculating_ = value; }
    // 1-based position of the item in this branch, 0 when the branch does not hold it.
    std::int32_t IndexOfItem(const BranchItem& item) const;
    // A new item from a row of a design file's BranchItem table, appended at the end under the
    // stored key or, when that key is in use, under a new one that the load's key map records.
    // None when the row gave no item.
    ItemPtr AddByLoad(const DesignRecord& record);
    // Fills the branch from a row of the Branch table, without events.
    void LoadFromDB(const DesignRecord& record);
    void ReleaseLinks();
    // The level calculation's walk without emptying the results, so that the findings of every
    // sub-branch it walks collect in one list. Without `design` it only works out levels and
    // judges them: no tap is chosen, no amplifier or equalizer put in or taken out.
    void Recalc_I(std::int32_t startIndex, bool design = true);
    // Chooses the device of the tap at `index` from the running levels; may insert a line
    // equalizer before it, or an amplifier, after which it raises the restart signal.
    void SelectTap(std::int32_t index);
    // With AutoPower on, recalculates the powering from where `anchor` stands after a level
    // walk, or from `before` (kept inside the list) when the walk took the anchor out.
    void RecalcPowerFrom(brannoc::Project& project, const ItemPtr& anchor, std::int32_t before);

  private:
    // AddItem's work once `give` has given the new item its device.
    template <typename Give>
    ItemPtr addItem(Give&& give, std::int32_t beforeItem, bool locked);
    struct Walk;

    Branch();
    // Stores a text of the branch; a different one marks the branch changed.
    void markIfChanged(std::string& stored, const std::string& value);
    // The level calculation (BranchRecalc.cpp).
    // `fedKnown`: a parent's walk feeds the branch from levels it knows.
    void recalcWith(std::int32_t startIndex, const WalkSettings& settings, bool fedKnown = false);
    void walk(std::int32_t startIndex, const WalkSettings& settings, bool fedKnown);
    void walkThrough(BranchItem& item, const WalkSettings& settings);
    void walkPast(Walk& walk, const ItemPtr& item, const WalkSettings& settings);
    // The first item without its device (nearest the root) before position `index` of this
    // branch or before the items that feed it, up the tree, with its branch; none when every
    // level up to `index` is known.
    std::pair<BranchPtr, ItemPtr> unknownStretchAt(std::int32_t index);
    // Items `from` to the end, and the branches they feed, are judged at no frequency and keep
    // the levels they hold.
    void leaveUnknown(std::int32_t from, const WalkSettings& settings);
    void leaveFedUnknown(const BranchItem& item, const WalkSettings& settings);
    void walkTap(Walk& walk, const ItemPtr& item, const WalkSettings& settings);
    void walkActiveOrCoupler(Walk& walk, const ItemPtr& item, const WalkSettings& settings);
    // Tap selection (BranchSelectTap.cpp).
    void selectTap(std::int32_t index, const WalkSettings& settings, bool afterEqualizer);
    bool insertAmplifier(std::int32_t index, const WalkSettings& settings, bool afterEqualizer);
    void insertEqualizer(std::int32_t index, const Device& tap, const WalkSettings& settings);
    ItemPtr insertDesignItem(const std::shared_ptr<Device>& device, std::int32_t index,
                             const WalkSettings& settings);
    std::shared_ptr<brannoc::Project> requireProject(const char* source) const;
    void appendDownstream(BranchList& list) const;

    automation::Variant tag_;
    std::array<Currency, 5> branchInput_{};
    std::array<Currency, 5> branchOutput_{};
    std::array<Currency, 5> runningLevel_{};
    std::string comment_;
    bool dirty_ = false;
    ItemList items_;
    std::string key_;
    std::int32_t legNumberOfParent_ = 0;
    std::string name_;
    std::weak_ptr<BranchItem> parentItem_;
    std::weak_ptr<brannoc::Project> project_;
    std::string reference_;
    Currency cost_;
    bool recalculating_ = false;
};

}  // namespace brannoc
