#include "ItemKeyTable.h"

#include <algorithm>

#include <automation/TextCompare.h>

namespace brannoc {

std::optional<std::uint32_t> ItemKeyTable::numberOf(std::string_view key) {
    // Letter case does not tell keys apart: "it0000000001" is the key "IT0000000001".
    if (key.size() != 12 || (key[0] != 'I' && key[0] != 'i') || (key[1] != 'T' && key[1] != 't')) {
        return std::nullopt;
    }
    std::uint64_t number = 0;
    for (std::size_t i = 2; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') {
            return std::nullopt;
        }
        number = number * 10 + static_cast<std::uint64_t>(key[i] - '0');
    }
    // Ten digits reach past 32 bits; such keys are rare enough to live with the texts.
    if (number >= kNone) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(number);
}

std::size_t ItemKeyTable::home(std::uint32_t number) const {
    // Fibonacci hashing spreads the runs of consecutive numbers a plant is made of; the high
    // half is scaled to the table, which can then be of any size.
    const std::uint64_t mixed = (static_cast<std::uint64_t>(number) * 0x9E3779B97F4A7C15ull) >> 32;
    return static_cast<std::size_t>((mixed * entries_.size()) >> 32);
}

std::size_t ItemKeyTable::next(std::size_t at) const {
    return at + 1 == entries_.size() ? 0 : at + 1;
}

std::size_t ItemKeyTable::probe(std::uint32_t number) const {
    std::size_t at = home(number);
    while (entries_[at].place != kNone && entries_[at].number != number) {
        at = next(at);
    }
    return at;
}

std::uint32_t ItemKeyTable::Find(std::string_view key) const {
    if (const auto number = numberOf(key)) {
        if (*number < direct_.size()) {
            return direct_[*number];
        }
        return entries_.empty() ? kNone : entries_[probe(*number)].place;
    }
    if (others_.empty() || key.empty()) {
        return kNone;
    }
    const auto found = others_.find(automation::FoldCase(key));
    return found == others_.end() ? kNone : found->second;
}

bool ItemKeyTable::Insert(std::string_view key, std::uint32_t place) {
    if (const auto number = numberOf(key)) {
        extendDirect(*number);
        if (*number < direct_.size()) {
            std::uint32_t& slot = direct_[*number];
            if (slot != kNone) {
                return false;
            }
            slot = place;
            ++directUsed_;
            return true;
        }
        grow(used_ + 1);
        Entry& entry = entries_[probe(*number)];
        if (entry.place != kNone) {
            return false;
        }
        entry = Entry{*number, place};
        ++used_;
        return true;
    }
    return others_.try_emplace(automation::FoldCase(key), place).second;
}

void ItemKeyTable::Update(std::string_view key, std::uint32_t place) {
    if (const auto number = numberOf(key)) {
        if (*number < direct_.size()) {
            if (direct_[*number] != kNone) {
                direct_[*number] = place;
            }
            return;
        }
        if (!entries_.empty()) {
            if (Entry& entry = entries_[probe(*number)]; entry.place != kNone) {
                entry.place = place;
            }
        }
        return;
    }
    if (const auto found = others_.find(automation::FoldCase(key)); found != others_.end()) {
        found->second = place;
    }
}

void ItemKeyTable::Erase(std::string_view key) {
    const auto number = numberOf(key);
    if (!number) {
        others_.erase(automation::FoldCase(key));
        return;
    }
    if (*number < direct_.size()) {
        if (direct_[*number] != kNone) {
            direct_[*number] = kNone;
            --directUsed_;
        }
        return;
    }
    if (entries_.empty()) {
        return;
    }
    std::size_t hole = probe(*number);
    if (entries_[hole].place == kNone) {
        return;
    }
    // Linear probing without tombstones: later entries of the run move back into the hole
    // unless that would put them before their home.
    for (std::size_t at = next(hole); entries_[at].place != kNone; at = next(at)) {
        const std::size_t wanted = home(entries_[at].number);
        const bool stays =
            hole <= at ? (hole < wanted && wanted <= at) : (hole < wanted || wanted <= at);
        if (!stays) {
            entries_[hole] = entries_[at];
            hole = at;
        }
    }
    entries_[hole] = Entry{};
    --used_;
}

void ItemKeyTable::Clear() {
    direct_.clear();
    directUsed_ = 0;
    entries_.clear();
    used_ = 0;
    others_.clear();
}

void ItemKeyTable::Reserve(std::size_t count) {
    // Counted keys are mostly the counter's own, which the array takes; room is only reserved,
    // so that nothing is touched for keys that never come.
    direct_.reserve(std::max(direct_.size(), count + count / 4));
}

void ItemKeyTable::extendDirect(std::uint32_t number) {
    constexpr std::size_t kFreeSize = 1024;  // a small plant's keys, wherever they start
    if (number < direct_.size()) {
        return;
    }
    const std::size_t size =
        std::max({static_cast<std::size_t>(number) + 1, direct_.size() * 2, kFreeSize});
    if (size > std::max(kFreeSize, (directUsed_ + used_ + 1) * 4)) {
        return;
    }
    direct_.resize(size, kNone);
    // Numbers the array now reaches leave the table.
    if (used_ == 0) {
        return;
    }
    std::vector<Entry> old = std::move(entries_);
    entries_.assign(old.size(), Entry{});
    used_ = 0;
    for (const Entry& entry : old) {
        if (entry.place == kNone) {
            continue;
        }
        if (entry.number < direct_.size()) {
            direct_[entry.number] = entry.place;
            ++directUsed_;
        } else {
            entries_[probe(entry.number)] = entry;
            ++used_;
        }
    }
}

void ItemKeyTable::grow(std::size_t wanted) {
    // At most three quarters full, and half full after growing: short probe runs for about
    // twelve bytes per key.
    if (wanted * 4 <= entries_.size() * 3) {
        return;
    }
    const std::size_t size = std::max<std::size_t>(16, wanted * 2);
    std::vector<Entry> old = std::move(entries_);
    entries_.assign(size, Entry{});
    for (const Entry& entry : old) {
        if (entry.place != kNone) {
            entries_[probe(entry.number)] = entry;
        }
    }
}

}  // namespace brannoc
