#pragma once

namespace brannoc {

class Project;

namespace sqlite {
class Database;
}

// Reads the branches and items of a design file into the project in three passes: every branch
// first, then the items of each branch in their stored order, then the parent links that no
// item's leg made. Keys the project already uses are replaced through the load's key map.
class BranchLoader {
  public:
    BranchLoader(sqlite::Database& db, Project& project);

    void LoadBranches();

  private:
    void loadItems();
    void linkParents();

    sqlite::Database& db_;
    Project& project_;
};

}  // namespace brannoc
