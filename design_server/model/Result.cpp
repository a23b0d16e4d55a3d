#include "Result.h"

#include "Branch.h"

namespace brannoc {

std::shared_ptr<Project> Result::Project() const {
    return branch_ ? branch_->Project() : nullptr;
}

}  // namespace brannoc
