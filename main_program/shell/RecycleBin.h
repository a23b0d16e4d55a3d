#pragma once

#include <deque>
#include <optional>
#include <string>

#include <brannoc/Brannoc.h>

namespace orvdesk {

class AppClass;

struct RecycleBinItem {
    std::string Key;
    std::string code;
    // The device name an item kept without its device keeps beside its code (which may be
    // empty); none for any other item.
    std::optional<std::string> keptDeviceName;
    // What such an item held beside them (price, lock, drops, values), so that its paste is the
    // same item; none for a code alone, as a script pushes it.
    std::optional<brannoc::BranchItem::KeptValues> keptValues;
};

// The key-in codes of the items the designer copied or cut, newest last; at most 25.
class RecycleBin {
  public:
    static constexpr std::size_t kCapacity = 25;

    void SetAppObject(AppClass* app) { app_ = app; }
    AppClass* AppObject() const { return app_; }

    bool EnablePaste() const { return !items_.empty(); }
    void Clear() { items_.clear(); }
    void Push(const std::string& strCode,
              const std::optional<std::string>& keptDeviceName = std::nullopt,
              const std::optional<brannoc::BranchItem::KeptValues>& keptValues = std::nullopt);
    // The newest code, removed; "" when empty.
    std::string Pull();
    // The newest code, kept; "" when empty.
    std::string PasteData() const;
    // The device name kept beside the newest code; none when it was copied from an item with a
    // device.
    std::optional<std::string> PasteKeptDeviceName() const;
    // What the item of the newest code kept beside its name; none as for the name.
    std::optional<brannoc::BranchItem::KeptValues> PasteKeptValues() const;
    std::size_t Count() const { return items_.size(); }

  private:
    AppClass* app_ = nullptr;
    std::deque<RecycleBinItem> items_;
};

}  // namespace orvdesk
