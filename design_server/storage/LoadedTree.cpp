/*
 * Repairs a project in place once a reader has filled it. The key counters are raised first, from
 * the highest key number in each collection. Then every branch is checked against its parent item,
 * and the misfits are cut loose and logged. A project lacking either collection is left untouched.
 */
#include "LoadedTree.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "../model/Branch.h"
#include "../model/BranchItem.h"
#include "../model/BranchItems.h"
#include "../model/Branches.h"
#include "../model/ErrorHandler.h"
#include "../model/KeyCounter.h"
#include "../model/Project.h"
#include "../model/orvdErrorEnum.h"

namespace brannoc {
namespace {

constexpr const char* kLoadBranchesSource = "Brannoc.DesignDB.LoadBranches";

// Whether `branch` is what its parent item's leg feeds.
bool fedByParent(const Branch& branch, const BranchItem& parent) {
    // An item with no branch, or at index 0 in it, feeds nothing.
    const auto holder = parent.Branch();
    if (!holder || holder->IndexOfItem(parent) == 0) {
        return false;
    }
    const std::int32_t leg = branch.LegNumberOfParent();
    if (leg < 1 || leg > 8) {
        return false;
    }
    // Compares identity: of two branches claiming one leg, only the one the leg holds passes. A
    // throw counts as not fed, so it cannot stop the load.
    try {
        return parent.BranchTo(leg).get() == &branch;
    } catch (...) {
        return false;
    }
}

template <typename Collection>
std::int32_t highestKeyNumber(const Collection& collection) {
    std::int32_t highest = 0;
    for (const auto& entry : collection) {
        highest = std::max(highest, KeyCounter::NumberOfKey(entry->Key()));
    }
    return highest;
}

}  // namespace

void LoadedTree::Settle(Project& project) {
    const auto branches = project.Branches();
    const auto items = project.BranchItems();
    if (!branches || !items) {
        return;
    }
    // With keys numbered 3 and 7 and a counter at 5, the next becomes 8; a counter at 9 stays. At
    // INT32_MAX, adding one would overflow, so the counter is left alone.
    if (const std::int32_t highest = highestKeyNumber(*branches);
        highest >= branches->NextBranchNumber() && highest < INT32_MAX) {
        branches->SetNextBranchNumber(KeyCounter::MakeKey("BR", highest + 1));
    }
    if (const std::int32_t highest = highestKeyNumber(*items);
        highest >= items->NextItemNumber() && highest < INT32_MAX) {
        items->SetNextItemNumber(KeyCounter::MakeKey("IT", highest + 1));
    }

    // Gathered before any is detached, so each branch is judged by the tree as loaded.
    std::vector<std::shared_ptr<Branch>> unfed;
    for (const auto& branch : *branches) {
        const auto parent = branch->ParentItem();
        if (parent && !fedByParent(*branch, *parent)) {
            unfed.push_back(branch);
        }
    }
    for (const auto& branch : unfed) {
        branch->SetParentItem(nullptr);
        ErrorHandler::WriteError(orvdErrorInvalidPropertyValue, kLoadBranchesSource,
                                 "Branch " + branch->Key() +
                                     " is fed by no leg of its parent item; kept as a root branch");
    }
}

}  // namespace brannoc
