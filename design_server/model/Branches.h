#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <automation/Collection.h>

namespace brannoc {

class Branch;
class DesignRecord;
class Project;

// Every branch of the project, roots and sub-branches alike, in order of creation. The tree
// itself lives in the links between items and branches; this list owns the branches and hands
// out their keys ("BR" and ten digits).
class Branches {
  public:
    using BranchPtr = std::shared_ptr<Branch>;
    using BranchCollectionType = automation::Collection<BranchPtr>;

    Branches();
    ~Branches();
    Branches(const Branches&) = delete;
    Branches& operator=(const Branches&) = delete;

    // By 1-based position or key; a bad one fails with the collection's error 9 or 5.
    BranchPtr Item(std::int32_t index) const { return branches_.Item(index); }
    BranchPtr Item(std::string_view key) const { return branches_.Item(key); }
    std::int32_t Count() const { return static_cast<std::int32_t>(branches_.Count()); }
    std::int32_t NextBranchNumber() const { return nextBranchNumber_; }
    auto begin() const { return branches_.begin(); }
    auto end() const { return branches_.end(); }
    std::shared_ptr<brannoc::Project> Project() const { return project_.lock(); }

    // A new root branch with its key, default name, "Start Levels" and default start levels.
    BranchPtr Add();
    // Deletes the branch with its items and every branch below them, deepest first.
    void Remove(const BranchPtr& branch);
    // Exchanges the places of two branches of different lineages in the tree.
    void Swap(const BranchPtr& branch1, const BranchPtr& branch2);

    // Library-internal.
    const BranchCollectionType& BranchCollection() const { return branches_; }
    // The next key; every call advances the counter, whether or not the key is used.
    std::string NextBranchKey();
    void SetNextBranchNumber(std::string_view key);
    void SetProject(const std::shared_ptr<brannoc::Project>& project) { project_ = project; }
    // A new branch from a row of a design file's Branch table, filed under the stored key or,
    // when that key is taken, under a new one that the load's key map records. Forgiving: never
    // raises.
    void AddByLoad(const DesignRecord& record);
    // Makes every branch drop its links, then drops the list; the project's end.
    void ReleaseAll();

  private:
    std::shared_ptr<brannoc::Project> requireProject(const char* source) const;

    BranchCollectionType branches_;
    std::int32_t nextBranchNumber_ = 1;
    std::weak_ptr<brannoc::Project> project_;
};

}  // namespace brannoc
