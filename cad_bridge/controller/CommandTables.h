#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <automation/TextCompare.h>

#include "CADLayer.h"

namespace welmar {

// An ordered table of values filed under keys that are unique regardless of letter case.
template <typename T>
class KeyedTable {
  public:
    // False (and nothing added) when the key is taken.
    bool Add(const std::string& key, T value) {
        if (!index_.emplace(automation::FoldCase(key), entries_.size()).second)
            return false;
        entries_.emplace_back(key, std::move(value));
        return true;
    }
    const T* Find(std::string_view key) const {
        const auto found = index_.find(automation::FoldCase(key));
        return found == index_.end() ? nullptr : &entries_[found->second].second;
    }
    std::size_t Count() const { return entries_.size(); }
    // Entries in file order: key as written, value.
    const std::vector<std::pair<std::string, T>>& Entries() const { return entries_; }

  private:
    std::vector<std::pair<std::string, T>> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

// Command texts by command key; after every load its last entry is "#ExportData".
class CommandTable : public KeyedTable<std::string> {};
// The layer file's layers by name.
class LayerTable : public KeyedTable<CADLayer> {};

// The default files: the data folder joined with "Commands.txt" and "Layers.txt".
std::string DefaultCommandFile();
std::string DefaultLayerFile();

// Replace `table` with the file's content (an empty name: the default file). A file that cannot
// be opened raises 53 and keeps the old table; one that breaks the format raises 0x800403E8 and
// leaves no table.
void LoadCommands(std::unique_ptr<CommandTable>& table, const std::string& fileName = {});
void LoadLayers(std::unique_ptr<LayerTable>& table, const std::string& fileName = {});

}  // namespace welmar
