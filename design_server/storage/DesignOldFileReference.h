#pragma once

#include <memory>
#include <string_view>

#include <automation/Collection.h>

namespace brannoc {

class Branch;
class BranchItem;

// What the older project reader remembers of one branch it has read: the branch made for it and
// the items of that branch that later branches may name as their parent, under "BR" and the
// item's old number in ten digits.
class DesignOldFileReference {
  public:
    std::shared_ptr<brannoc::Branch> Branch;
    std::shared_ptr<automation::Collection<std::shared_ptr<BranchItem>>> FromKeys = NewFromKeys();

    // The item filed under `key`; fails with the collection's error 5 when there is none.
    const std::shared_ptr<BranchItem>& Item(std::string_view key) const {
        return FromKeys->Item(key);
    }

    static std::shared_ptr<automation::Collection<std::shared_ptr<BranchItem>>> NewFromKeys() {
        return std::make_shared<automation::Collection<std::shared_ptr<BranchItem>>>(
            automation::KeyCompare::Text, "Brannoc");
    }
};

}  // namespace brannoc
