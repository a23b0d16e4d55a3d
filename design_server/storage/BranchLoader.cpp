#include "BranchLoader.h"

#include <limits>
#include <optional>
#include <string>
#include <unordered_set>

#include "../catalogue/Device.h"
#include "../model/Branch.h"
#include "../model/BranchItem.h"
#include "../model/BranchItems.h"
#include "../model/Branches.h"
#include "../model/ErrorHandler.h"
#include "../model/Globals.h"
#include "../model/Project.h"
#include "../model/orvdErrorEnum.h"
#include "DesignRow.h"
#include "SqliteDatabase.h"

namespace brannoc {
namespace {

constexpr const char* kRootParent = "000000000000";

sqlite::Statement openQuery(sqlite::Database& db, const char* sql, const char* source) {
    try {
        return db.Prepare(sql);
    } catch (...) {
        ErrorHandler::LogError(source);
        ErrorHandler::Raise(orvdErrorReadingDatabase, source, true);
    }
}

// Whether hanging `branch` below `parent` would put the branch below itself. The walk is
// bounded by the number of branches, so even a tree already damaged cannot keep it going.
bool wouldLoop(const Branch& branch, const BranchItem& parent, std::int32_t branchCount) {
    auto current = parent.Branch();
    for (std::int32_t steps = 0; current && steps <= branchCount; ++steps) {
        if (current.get() == &branch) {
            return true;
        }
        const auto up = current->ParentItem();
        current = up ? up->Branch() : nullptr;
    }
    return current != nullptr;
}

}  // namespace

BranchLoader::BranchLoader(sqlite::Database& db, Project& project) : db_(db), project_(project) {}

void BranchLoader::LoadBranches() {
    constexpr const char* kSource = "Brannoc.DesignDB.LoadBranches";
    project_.SetStatus(orvdStatusLoading);
    firstLoaded_ = project_.Branches()->Count() + 1;
    sqlite::Statement branches = openQuery(db_, "SELECT * FROM Branch", kSource);
    const DesignRow row(branches);
    while (branches.Step()) {
        ReadLogged(kSource, [&] { project_.Branches()->AddByLoad(row); });
        project_.StatusProgressIncrement();
    }
    // Only now can any item's leg name any branch of the file.
    loadItems();
    linkParents();
}

// The items of every branch, branch by branch in the Branch table's order and within a branch by
// ItemNum (impossible ones last): one pass in place of one query per branch keeps a large plant
// linear. A file stored in that order is read as it lies; any other is read through a query that
// sorts it.
void BranchLoader::loadItems() {
    constexpr const char* kSource = "Brannoc.DesignDB.LoadItems";
    BranchRows branchRows;
    std::int32_t itemRows = 0;
    if (itemsStoredInOrder(branchRows, itemRows)) {
        project_.BranchItems()->Reserve(itemRows);
        sqlite::Statement items = openQuery(db_, "SELECT * FROM BranchItem", kSource);
        const int keyColumn = items.ColumnIndex("BranchKey");
        std::string lastKey;
        std::int64_t lastRow = -1;
        readItems(items, [&]() -> std::int64_t {
            if (keyColumn < 0 || items.IsNull(keyColumn)) {
                return -1;
            }
            // Rows of one branch follow each other: its key is looked up once.
            if (const std::string_view key = items.TextView(keyColumn); key != lastKey) {
                lastKey = key;
                const auto found = branchRows.find(lastKey);
                lastRow = found == branchRows.end() ? -1 : found->second;
            }
            return lastRow;
        });
        return;
    }
    sqlite::Statement items = openQuery(db_,
                                        "SELECT b.rowid AS BranchRow, i.* FROM Branch AS b "
                                        "JOIN BranchItem AS i ON i.BranchKey = b.BranchKey "
                                        "ORDER BY b.rowid, coalesce(i.ItemNum < 1, 1), "
                                        "i.ItemNum, i.rowid",
                                        kSource);
    readItems(items, [&]() -> std::int64_t { return items.Int(0); });
}

// Reads only the two columns that decide the order. Branch keys that repeat, or an ItemNum that
// is not a whole number, make the join and sort of the other read the only faithful one.
bool BranchLoader::itemsStoredInOrder(BranchRows& branchRows, std::int32_t& itemRows) {
    try {
        sqlite::Statement branches = db_.Prepare("SELECT rowid, BranchKey FROM Branch");
        while (branches.Step()) {
            if (branches.IsNull(1) ||
                !branchRows.emplace(branches.Text(1), branches.Int(0)).second) {
                return false;
            }
        }
        sqlite::Statement items = db_.Prepare("SELECT BranchKey, ItemNum FROM BranchItem");
        std::string lastKey;
        std::int64_t lastRow = -1;
        std::int64_t lastNum = 0;
        while (items.Step()) {
            ++itemRows;
            if (items.IsNull(0)) {
                continue;
            }
            if (const std::string_view key = items.TextView(0); key != lastKey) {
                const auto found = branchRows.find(std::string(key));
                if (found == branchRows.end()) {
                    continue;  // no branch: neither read takes the item
                }
                if (found->second < lastRow) {
                    return false;
                }
                if (found->second > lastRow) {
                    lastNum = std::numeric_limits<std::int64_t>::min();
                }
                lastRow = found->second;
                lastKey = key;
            }
            // An impossible position goes last, which only the sorted read does.
            if (items.Type(1) != sqlite::Statement::ValueType::Integer || items.Int(1) < 1 ||
                items.Int(1) < lastNum) {
                return false;
            }
            lastNum = items.Int(1);
        }
        return true;
    } catch (...) {
        return false;  // the sorted read meets and reports whatever is wrong
    }
}

template <typename BranchRowOf>
void BranchLoader::readItems(sqlite::Statement& items, BranchRowOf&& branchRowOf) {
    constexpr const char* kSource = "Brannoc.DesignDB.LoadItems";
    const DesignRow row(items);
    std::optional<std::int64_t> branchRow;
    std::shared_ptr<Branch> branch;
    automation::Currency cost;
    const auto finishBranch = [&] {
        if (branch) {
            branch->SetCost(cost);
        }
    };
    while (items.Step()) {
        const std::int64_t currentRow = branchRowOf();
        if (currentRow < 0) {
            continue;
        }
        if (currentRow != branchRow) {
            finishBranch();
            branchRow = currentRow;
            branch.reset();
            cost = automation::Currency();
            ReadLogged(kSource, [&] {
                branch = project_.Branches()->Item(Globals::MappedLoadKey(row.Text("BranchKey")));
            });
        }
        // Positions count from 1; an item without one keeps its place after those with one.
        ReadLogged(kSource, [&] {
            if (row.Long("ItemNum") < 1) {
                ErrorHandler::Raise(orvdErrorInvalidPropertyValue, kSource, false);
            }
        });
        // The cost the item holds: the stored one, or its device's where the item found another
        // device than the one the file names.
        if (branch) {
            if (const auto item = branch->AddByLoad(row)) {
                cost += item->Cost();
            }
        }
        project_.StatusProgressIncrement();
    }
    finishBranch();
}

void BranchLoader::linkParents() {
    constexpr const char* kSource = "Brannoc.DesignDB.LoadBranches";
    sqlite::Statement branches = openQuery(db_, "SELECT * FROM Branch", kSource);
    const DesignRow row(branches);
    const std::int32_t branchCount = project_.Branches()->Count();
    std::unordered_set<const Branch*> loaded;
    for (std::int32_t i = firstLoaded_; i <= branchCount; ++i) {
        loaded.insert(project_.Branches()->Item(i).get());
    }
    const auto loadedHere = [&](const BranchItem& item) {
        const auto holder = item.Branch();
        return holder && holder->IndexOfItem(item) > 0 && loaded.count(holder.get()) > 0;
    };
    while (branches.Step()) {
        ReadLogged(kSource, [&] {
            const std::string parentKey = row.Text("ParentItem");
            if (parentKey == kRootParent) {
                return;
            }
            const auto branch =
                project_.Branches()->Item(Globals::MappedLoadKey(row.Text("BranchKey")));
            // A branch that an item's leg connected keeps that connection.
            if (branch->ParentItem()) {
                return;
            }
            const auto parent = project_.BranchItems()->Item(Globals::MappedLoadKey(parentKey));
            // Only an item this file brought can be the parent: after an append, the project's
            // own item under that key is another one. The branch hangs on the stored leg, and
            // only where that leg can feed it; anywhere else it stays a root.
            const std::int32_t leg = branch->LegNumberOfParent();
            const auto device = parent->Device();
            if (wouldLoop(*branch, *parent, branchCount)) {
                ErrorHandler::Raise(orvdErrorCannotSwapAmongSameLineage, kSource, false);
            }
            if (!loadedHere(*parent) || !device || leg < 1 || leg > device->NumberOfOutputs() ||
                leg == parent->ThruLeg() || parent->BranchTo(leg)) {
                ErrorHandler::Raise(orvdErrorInvalidPropertyValue, kSource, false);
            }
            parent->SetBranchTo(leg, branch);
        });
    }
}

}  // namespace brannoc
