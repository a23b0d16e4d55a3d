#pragma once

#include <deque>
#include <optional>
#include <string>

namespace orvdesk {

class AppClass;

struct RecycleBinItem {
    std::string Key;
    std::string code;
    // The device name an item kept without its device keeps beside its code (which may be
    // empty); none for any other item.
    std::optional<std::string> keptDeviceName;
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
              const std::optional<std::string>& keptDeviceName = std::nullopt);
    // The newest code, removed; "" when empty.
    std::string Pull();
    // The newest code, kept; "" when empty.
    std::string PasteData() const;
    // The device name kept beside the newest code; none when it was copied from an item with a
    // device.
    std::optional<std::string> PasteKeptDeviceName() const;
    std::size_t Count() const { return items_.size(); }

  private:
    AppClass* app_ = nullptr;
    std::deque<RecycleBinItem> items_;
};

}  // namespace orvdesk
