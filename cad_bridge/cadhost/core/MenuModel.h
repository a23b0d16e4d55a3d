#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "WindowTree.h"

namespace welmar::cadhost {

// Menu flags as the bridge passes them.
namespace menu_flag {
inline constexpr unsigned ByCommand = 0x0;
inline constexpr unsigned String = 0x0;
inline constexpr unsigned Popup = 0x10;
inline constexpr unsigned ByPosition = 0x400;
inline constexpr unsigned Separator = 0x800;
}  // namespace menu_flag

struct MenuItem {
    unsigned flags = 0;
    std::int64_t id = 0;  // the command id; 0 for separators and popups
    Handle popup = 0;
    std::string text;
    std::string owner;  // the client that added it; empty for the host's own
};

struct Menu {
    Handle handle = 0;
    std::vector<MenuItem> items;
    std::string owner;
};

// The host's menus: the menu bar of the main window and its popups, and the popups that
// clients create and insert. Calls answer as the platform's menu functions do (-1 or false
// on a bad handle or position).
class MenuModel {
  public:
    explicit MenuModel(WindowTree& handles);

    Handle Create(const std::string& owner = {});
    bool IsMenu(Handle menu) const { return find(menu) != nullptr; }
    const Menu* Find(Handle menu) const { return find(menu); }

    int ItemCount(Handle menu) const;
    std::optional<std::string> Text(Handle menu, std::int64_t item, unsigned flags) const;
    Handle SubMenu(Handle menu, int position) const;
    // The item's flags, with the item count of a popup in the second byte; -1 when missing.
    std::int64_t State(Handle menu, std::int64_t item, unsigned flags) const;
    bool Append(Handle menu, unsigned flags, std::int64_t idOrPopup, const std::string& text,
                const std::string& owner = {});
    bool Insert(Handle menu, std::int64_t item, unsigned flags, std::int64_t idOrPopup,
                const std::string& text, const std::string& owner = {});
    bool Delete(Handle menu, std::int64_t item, unsigned flags);

    // The menu and position of a command item, searched through the popups of `root`.
    const MenuItem* FindCommand(Handle root, std::int64_t id, Handle* holder = nullptr) const;
    // Drops what a client added: its items and the popups it created.
    void DropOwner(const std::string& owner);

  private:
    Menu* find(Handle menu);
    const Menu* find(Handle menu) const;
    // The item addressed by position or by command (searched through popups).
    std::pair<Menu*, std::size_t> locate(Handle menu, std::int64_t item, unsigned flags);
    void destroy(Handle menu);

    WindowTree& handles_;
    std::vector<Menu> menus_;
};

}  // namespace welmar::cadhost
