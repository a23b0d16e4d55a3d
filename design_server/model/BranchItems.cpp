/*
 * Keeps shared items in a slot vector, with a key table mapping each non-empty key to its slot
 * number. A removed item leaves its slot empty, so the other places in the table stay valid until
 * compact moves items and updates them. live_ counts the filled slots, not the vector's size.
 */
#include "BranchItems.h"

#include <automation/Error.h>

#include "BranchItem.h"
#include "ErrorHandler.h"
#include "KeyCounter.h"

namespace brannoc {
namespace {

constexpr const char* kBranchItemsSource = "Brannoc.BranchItems";

}  // namespace

BranchItems::BranchItems() = default;

BranchItems::~BranchItems() {
    ReleaseAll();
}

std::string BranchItems::NextItemKey() {
    return KeyCounter::MakeKey("IT", nextItemNumber_++);
}

void BranchItems::ReturnItemKey(std::string_view key) {
    // Only the newest key can go back: with the counter at 8, the key for 7 sets it to 7 again.
    if (nextItemNumber_ > 0 && key == KeyCounter::MakeKey("IT", nextItemNumber_ - 1)) {
        --nextItemNumber_;
    }
}

void BranchItems::SetNextItemNumber(std::string_view key) {
    nextItemNumber_ = KeyCounter::NumberOfKey(key);
}

// The pointer leads into slots_, so a later Register, Reserve or Remove can invalidate it; Item
// returns a copy instead.
const BranchItems::ItemPtr* BranchItems::Find(std::string_view key) const {
    if (key.empty()) {
        return nullptr;
    }
    const std::uint32_t place = keys_.Find(key);
    return place == ItemKeyTable::kNone ? nullptr : &slots_[place];
}

BranchItems::ItemPtr BranchItems::Item(std::string_view key) const {
    const ItemPtr* found = Find(key);
    if (!found) {
        automation::platform_error::Raise(automation::platform_error::InvalidProcedureCall,
                                          kBranchItemsSource);
    }
    return *found;
}

void BranchItems::Register(const ItemPtr& item) {
    // Compacting must come before slots_.size() is taken as the new place. With 65 slots and 32
    // live items, 33 holes outnumber them and are closed.
    if (slots_.size() > 64 && slots_.size() - live_ > live_) {
        compact();
    }
    const std::string& key = item->Key();
    if (!key.empty() && !keys_.Insert(key, static_cast<std::uint32_t>(slots_.size()))) {
        automation::platform_error::Raise(automation::platform_error::KeyAlreadyAssociated,
                                          kBranchItemsSource);
    }
    slots_.push_back(item);
    ++live_;
}

void BranchItems::Reserve(std::int32_t count) {
    const std::size_t wanted = live_ + static_cast<std::size_t>(count);
    slots_.reserve(wanted);
    keys_.Reserve(wanted);
}

void BranchItems::Remove(std::string_view key) {
    try {
        const std::uint32_t place = key.empty() ? ItemKeyTable::kNone : keys_.Find(key);
        if (place == ItemKeyTable::kNone) {
            automation::platform_error::Raise(automation::platform_error::InvalidProcedureCall,
                                              kBranchItemsSource);
        }
        // The key goes first, as the caller's view may point into the item that reset can destroy.
        keys_.Erase(key);
        slots_[place].reset();
        --live_;
        // Only holes at the end can be dropped without shifting another item's place.
        while (!slots_.empty() && !slots_.back()) {
            slots_.pop_back();
        }
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.BranchItems.Remove");
    }
}

void BranchItems::compact() {
    std::size_t out = 0;
    for (std::size_t in = 0; in < slots_.size(); ++in) {
        if (!slots_[in]) {
            continue;
        }
        if (out != in) {
            slots_[out] = std::move(slots_[in]);
            // An item without a key has no table entry to move.
            if (const std::string& key = slots_[out]->Key(); !key.empty()) {
                keys_.Update(key, static_cast<std::uint32_t>(out));
            }
        }
        ++out;
    }
    slots_.resize(out);
}

void BranchItems::ReleaseAll() {
    for (const auto& item : *this) {
        try {
            item->ReleaseLinks();
        } catch (...) {
            // Releasing never stops halfway: the next item still drops its links.
        }
    }
    slots_.clear();
    live_ = 0;
    keys_.Clear();
    project_.reset();
}

}  // namespace brannoc
