#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Error.h"
#include "TextCompare.h"

namespace automation {

// How a collection matches its text keys.
enum class KeyCompare { Binary, Text };

// The ordered, optionally keyed collection that the model's collections are built on: members are
// reached by 1-based position or by text key, can be inserted before or after a member, and are
// iterated in order with range-for. Errors are the platform's: 5 for an unknown key, 9 for a
// position out of range, 457 for a key that is already taken.
//
// Removal leaves a hole that is closed the next time a position is needed, so that removing many
// members by key (a whole subtree of a large plant) stays linear.
template <typename T>
class Collection {
  public:
    explicit Collection(KeyCompare compare = KeyCompare::Text, std::string source = "Collection")
        : compare_(compare), source_(std::move(source)) {}

    long Count() const { return static_cast<long>(live_); }

    // Appends; an empty key adds the member without one.
    void Add(T value, std::string_view key = {}) { insertAt(slots_.size(), std::move(value), key); }
    void AddBefore(T value, std::string_view key, long before) {
        insertAt(positionOf(before), std::move(value), key);
    }
    void AddBefore(T value, std::string_view key, std::string_view before) {
        insertAt(positionOf(before), std::move(value), key);
    }
    void AddAfter(T value, std::string_view key, long after) {
        insertAt(positionOf(after) + 1, std::move(value), key);
    }
    void AddAfter(T value, std::string_view key, std::string_view after) {
        insertAt(positionOf(after) + 1, std::move(value), key);
    }

    const T& Item(long index) const { return *slots_[positionOf(index)].value; }
    const T& Item(std::string_view key) const { return *slots_[positionOf(key)].value; }

    // The member under a key, or nothing: for lookups where absence is not an error.
    const T* Find(std::string_view key) const {
        const auto found = keys_.find(normalize(key));
        return found == keys_.end() ? nullptr : &*slots_[found->second].value;
    }
    bool Exists(std::string_view key) const { return Find(key) != nullptr; }
    // The 1-based position of the member under a key, or 0: finds a member's place without a
    // walk over the whole collection.
    long IndexOf(std::string_view key) const {
        compact();
        const auto found = keys_.find(normalize(key));
        return found == keys_.end() ? 0 : static_cast<long>(found->second) + 1;
    }

    void Remove(long index) { removeSlot(positionOf(index)); }
    void Remove(std::string_view key) {
        const auto found = keys_.find(normalize(key));
        if (found == keys_.end()) {
            platform_error::Raise(platform_error::InvalidProcedureCall, source_);
        }
        removeSlot(found->second);
    }

    // Room for `count` members, so that filling a large collection does not rehash on the way.
    void Reserve(std::size_t count) {
        slots_.reserve(count);
        keys_.reserve(count);
    }

    void Clear() {
        slots_.clear();
        keys_.clear();
        live_ = 0;
    }

    class const_iterator {
      public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = const T&;
        using pointer = const T*;
        using iterator_category = std::forward_iterator_tag;

        const_iterator() = default;
        const_iterator(const Collection* owner, std::size_t slot) : owner_(owner), slot_(slot) {
            skipHoles();
        }
        reference operator*() const { return *owner_->slots_[slot_].value; }
        pointer operator->() const { return &**this; }
        const_iterator& operator++() {
            ++slot_;
            skipHoles();
            return *this;
        }
        const_iterator operator++(int) {
            auto copy = *this;
            ++*this;
            return copy;
        }
        // Positions are checked against the live size, so members appended while iterating are
        // visited and removing members while iterating is safe.
        bool operator==(const const_iterator& other) const {
            return atEnd() ? other.atEnd() : (!other.atEnd() && slot_ == other.slot_);
        }

      private:
        bool atEnd() const { return owner_ == nullptr || slot_ >= owner_->slots_.size(); }
        void skipHoles() {
            while (!atEnd() && !owner_->slots_[slot_].value) {
                ++slot_;
            }
        }
        const Collection* owner_ = nullptr;
        std::size_t slot_ = 0;
    };

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(); }

  private:
    struct Slot {
        std::optional<T> value;
        std::string key;  // normalized; empty when the member has none
    };

    std::string normalize(std::string_view key) const {
        return compare_ == KeyCompare::Text ? FoldCase(key) : std::string(key);
    }

    // 0-based slot of a 1-based position; closes holes first so that positions are dense.
    std::size_t positionOf(long index) const {
        compact();
        if (index < 1 || static_cast<std::size_t>(index) > slots_.size()) {
            platform_error::Raise(platform_error::SubscriptOutOfRange, source_);
        }
        return static_cast<std::size_t>(index - 1);
    }

    std::size_t positionOf(std::string_view key) const {
        compact();
        const auto found = keys_.find(normalize(key));
        if (found == keys_.end()) {
            platform_error::Raise(platform_error::InvalidProcedureCall, source_);
        }
        return found->second;
    }

    void insertAt(std::size_t slot, T value, std::string_view key) {
        std::string normalized = normalize(key);
        // Appending, the common case of a large build or load, looks the key up only once.
        if (slot == slots_.size()) {
            if (!normalized.empty() && !keys_.try_emplace(normalized, slot).second) {
                platform_error::Raise(platform_error::KeyAlreadyAssociated, source_);
            }
            slots_.push_back(Slot{std::move(value), std::move(normalized)});
            ++live_;
            return;
        }
        if (!normalized.empty() && keys_.count(normalized) != 0) {
            platform_error::Raise(platform_error::KeyAlreadyAssociated, source_);
        }
        if (slot < slots_.size()) {
            // Only positionOf hands out inner slots, and it has closed the holes already.
            for (auto& entry : keys_) {
                if (entry.second >= slot) {
                    ++entry.second;
                }
            }
        }
        if (!normalized.empty()) {
            keys_.emplace(normalized, slot);
        }
        slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(slot),
                      Slot{std::move(value), std::move(normalized)});
        ++live_;
    }

    void removeSlot(std::size_t slot) {
        Slot& entry = slots_[slot];
        if (!entry.key.empty()) {
            keys_.erase(entry.key);
        }
        entry.value.reset();
        entry.key.clear();
        --live_;
        if (slot + 1 == slots_.size()) {
            slots_.pop_back();
        }
    }

    // Positional access needs a dense vector; the holes and key positions are bookkeeping only,
    // so this runs on const access too.
    void compact() const {
        if (slots_.size() == live_) {
            return;
        }
        std::size_t out = 0;
        for (std::size_t in = 0; in < slots_.size(); ++in) {
            if (!slots_[in].value) {
                continue;
            }
            if (out != in) {
                slots_[out] = std::move(slots_[in]);
            }
            if (!slots_[out].key.empty()) {
                keys_[slots_[out].key] = out;
            }
            ++out;
        }
        slots_.resize(out);
    }

    KeyCompare compare_;
    std::string source_;
    mutable std::vector<Slot> slots_;
    mutable std::unordered_map<std::string, std::size_t> keys_;
    std::size_t live_ = 0;
};

}  // namespace automation
