#pragma once

#include <cstdint>

namespace brannoc {

class Project;

namespace sqlite {
class Database;
}

// Reads the branches and items of a design file into the project in three passes: every branch
// first, then the items of each branch in their stored order, then the parent links that no
// item's leg made, on the stored leg of an item of the same file. Keys the project already uses are
// replaced through the load's key map.
class BranchLoader {
  public:
    BranchLoader(sqlite::Database& db, Project& project);

    void LoadBranches();

  private:
    void loadItems();
    void linkParents();

    sqlite::Database& db_;
    Project& project_;
    // Position of the first branch this load added; the load appends to the list.
    std::int32_t firstLoaded_ = 1;
};

}  // namespace brannoc
