#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brannoc {

// Item keys to places, matched regardless of letter case. Keys the library makes ("IT" and ten
// digits) are held as their number, so a large plant pays neither a text nor an allocation per
// key: the numbers a key counter hands out lie close together and index a flat array of places
// directly, so that a plant built or loaded in key order writes it in order instead of at random
// spots of a table larger than the cache; numbers far beyond the rest go to an open-addressed
// table of 8-byte entries. Any other text a design file may hold goes to a map of folded texts.
class ItemKeyTable {
  public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // The place under `key`, or kNone.
    std::uint32_t Find(std::string_view key) const;
    // False, changing nothing, when the key is taken.
    bool Insert(std::string_view key, std::uint32_t place);
    // Moves a listed key to another place.
    void Update(std::string_view key, std::uint32_t place);
    void Erase(std::string_view key);
    void Clear();
    void Reserve(std::size_t count);

  private:
    struct Entry {
        std::uint32_t number = 0;
        std::uint32_t place = kNone;  // kNone: a free entry
    };

    // The number of a key the library makes; nothing for any other text.
    static std::optional<std::uint32_t> numberOf(std::string_view key);
    std::size_t home(std::uint32_t number) const;
    std::size_t next(std::size_t at) const;
    // The entry holding `number`, or the free one where it would go.
    std::size_t probe(std::uint32_t number) const;
    void grow(std::size_t wanted);
    // Lets the array reach `number` when it would stay at least a quarter full.
    void extendDirect(std::uint32_t number);

    // Places by number below its size; kNone where no key has the number.
    std::vector<std::uint32_t> direct_;
    std::size_t directUsed_ = 0;
    // Numbers at or past the array's end.
    std::vector<Entry> entries_;
    std::size_t used_ = 0;
    std::unordered_map<std::string, std::uint32_t> others_;
};

}  // namespace brannoc
