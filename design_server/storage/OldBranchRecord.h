#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OldFormatFields.h"

namespace brannoc {

// One item of a branch record of an older project file: "1" for a locked item or any other
// character, the key-in code, and optionally "~" and the item's old number.
struct OldItemField {
    bool locked = false;
    std::string keyinCode;
    // Only items with a negative old number can be named as a parent by later branches.
    std::optional<std::int32_t> parentNumber;

    // None for a field of one character or none, which holds no item.
    static std::optional<OldItemField> Parse(std::string_view field);
};

// One branch record of an older project file, as read.
struct OldBranchRecord {
    std::string name;
    // 1-based among the file's branches; 0 for a root branch.
    std::int32_t parentBranch = 0;
    std::string reference;
    // The old number of the parent item inside the parent branch, and the leg that feeds this
    // branch.
    std::int32_t parentItem = 0;
    std::int32_t parentLeg = 0;
    std::vector<OldItemField> items;

    static OldBranchRecord Read(OldFormatFields& fields);
};

}  // namespace brannoc
