#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace brannoc {

class Project;

namespace sqlite {
class Database;
class Statement;
}  // namespace sqlite

// Reads the branches and items of a design file into the project in three passes: every branch
// first, then the items of each branch in their stored order, then the parent links that no
// item's leg made, on the stored leg of an item of the same file. Keys the project already uses are
// replaced through the load's key map.
class BranchLoader {
  public:
    BranchLoader(sqlite::Database& db, Project& project);

    void LoadBranches();

  private:
    using BranchRows = std::unordered_map<std::string, std::int64_t>;

    void loadItems();
    // Also counts the item rows.
    bool itemsStoredInOrder(BranchRows& branchRows, std::int32_t& itemRows);
    // `branchRowOf` gives the Branch table row of the current item row, or -1 when it has none.
    template <typename BranchRowOf>
    void readItems(sqlite::Statement& items, BranchRowOf&& branchRowOf);
    void linkParents();

    sqlite::Database& db_;
    Project& project_;
    // Position of the first branch this load added; the load appends to the list.
    std::int32_t firstLoaded_ = 1;
};

}  // namespace brannoc
