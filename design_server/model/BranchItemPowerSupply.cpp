/*
 * Finds an item's power supply by handing its branch and its position there to the project; a
 * failure is passed up under kSource.
 */
#include "Branch.h"
#include "BranchItem.h"
#include "ErrorHandler.h"
#include "Project.h"

namespace brannoc {

std::shared_ptr<BranchItem> BranchItem::PowerSupply() const {
    constexpr const char* kSource = "Brannoc.BranchItem.PowerSupply";
    try {
        const auto branch = requireBranch(kSource);
        return requireProject(kSource)->FindPowerSupply(branch, ItemIndex());
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

}  // namespace brannoc
