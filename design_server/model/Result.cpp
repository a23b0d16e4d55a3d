/*
 * Lets findings be copied as values although the tag sits behind a pointer: a copy clones the tag
 * but shares the branch and item.
 */
#include "Result.h"

#include "Branch.h"

namespace brannoc {

Result& Result::operator=(const Result& other) {
    if (this != &other) {
        tag_ = other.tag_ ? std::make_unique<automation::Variant>(*other.tag_) : nullptr;
        branch_ = other.branch_;
        branchItem_ = other.branchItem_;
        resultID_ = other.resultID_;
        level_ = other.level_;
        frequency_ = other.frequency_;
        state_ = other.state_;
    }
    return *this;
}

const automation::Variant& Result::Tag() const {
    static const automation::Variant none;
    return tag_ ? *tag_ : none;
}

void Result::SetTag(automation::Variant tag) {
    // An allocated tag is overwritten in place, even by an empty one; an empty tag allocates
    // nothing.
    if (tag_) {
        *tag_ = std::move(tag);
    } else if (!tag.IsEmpty()) {
        tag_ = std::make_unique<automation::Variant>(std::move(tag));
    }
}

std::shared_ptr<Project> Result::Project() const {
    return branch_ ? branch_->Project() : nullptr;
}

}  // namespace brannoc
