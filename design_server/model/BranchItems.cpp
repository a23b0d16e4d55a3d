#include "BranchItems.h"

#include "BranchItem.h"
#include "ErrorHandler.h"
#include "KeyCounter.h"

namespace brannoc {

BranchItems::BranchItems() : items_(automation::KeyCompare::Text, "Brannoc.BranchItems") {}

BranchItems::~BranchItems() {
    ReleaseAll();
}

std::string BranchItems::NextItemKey() {
    return KeyCounter::MakeKey("IT", nextItemNumber_++);
}

void BranchItems::SetNextItemNumber(std::string_view key) {
    nextItemNumber_ = KeyCounter::NumberOfKey(key);
}

void BranchItems::Register(const ItemPtr& item) {
    items_.Add(item, item->Key());
}

void BranchItems::Remove(std::string_view key) {
    try {
        items_.Remove(key);
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.BranchItems.Remove");
    }
}

void BranchItems::ReleaseAll() {
    for (const auto& item : items_) {
        try {
            item->ReleaseLinks();
        } catch (...) {
            // Releasing never stops halfway: the next item still drops its links.
        }
    }
    items_.Clear();
    project_.reset();
}

}  // namespace brannoc
