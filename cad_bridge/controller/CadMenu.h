#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "MenuItem.h"
#include "platform/Platform.h"

namespace welmar {

// Reads the CAD menu file into `tree` (which the caller has already made its menu tree, so the
// entries read before a fault stay). Raises 53 "File not found" when the file cannot be opened
// and 0x800403E8 "Invalid file format" for a fault in it.
void ReadMenuFile(const std::string& fileName, MenuItem& tree);

// The bridge's popup in the CAD main window's menu bar, and the About entry in the bar's last
// menu: the command ids handed out and the popups made, by which the CAD controller knows its
// own entries among the CAD program's messages.
class CadMenu {
  public:
    explicit CadMenu(Platform& platform) : platform_(platform) {}

    // A new menu tree: the tables of the previous insertion are forgotten.
    void Clear();
    // Inserts `tree` before the last titled menu of the window's bar and appends "About Orvane
    // CAD" to that menu. Never raises: a failing step is logged and the next one runs.
    void AddMenuToCAD(const std::shared_ptr<MenuItem>& tree, WindowHandle cadWindow);
    void AddMenuItem(MenuHandle menu, const std::shared_ptr<MenuItem>& entry);
    std::int32_t GetNextMenuID();
    bool IsMenuIDAvail(MenuHandle menu, std::int32_t id);
    // Takes the popup out of the bar again (the About entry stays); once only.
    void RemoveFromCAD(WindowHandle cadWindow);

    std::shared_ptr<MenuItem> EntryOfId(std::int64_t id) const;
    bool IsOwnPopup(std::int64_t popup) const { return popups_.count(popup) != 0; }
    MenuHandle MenuBar() const { return menuBar_; }
    MenuHandle MenuPopup() const { return menuPopup_; }
    std::int32_t MenuPosition() const { return menuPosition_; }
    std::int32_t AboutMenuID() const { return aboutMenuId_; }

  private:
    Platform& platform_;
    std::map<std::int64_t, std::shared_ptr<MenuItem>> menuIds_;  // MenuIDs
    std::map<std::int64_t, std::shared_ptr<MenuItem>> popups_;   // Popups
    MenuHandle menuBar_ = 0;
    MenuHandle menuPopup_ = 0;
    std::int32_t menuPosition_ = 0;
    std::int32_t aboutMenuId_ = 0;
    std::int32_t nextMenuId_ = 0;
};

}  // namespace welmar
