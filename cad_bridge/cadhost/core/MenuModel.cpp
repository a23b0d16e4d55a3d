/*
 * Keeps the menus in one flat list where a popup item refers to its menu by handle, so nesting
 * exists only through handles. Calls first resolve an address with find or locate and then read or
 * edit the item list of the menu found. Pointers from these two last only until the lists change,
 * which is why removal copies handles before it erases. Items and menus carry an owner, by which
 * DropOwner clears out one client's additions.
 */
#include "MenuModel.h"

#include <algorithm>

namespace welmar::cadhost {

MenuModel::MenuModel(WindowTree& handles) : handles_(handles) {}

// The new menu belongs to no other menu until Insert or Append gets its handle with the Popup
// flag.
Handle MenuModel::Create(const std::string& owner) {
    Menu menu;
    menu.handle = handles_.NewHandle();
    menu.owner = owner;
    menus_.push_back(menu);
    return menu.handle;
}

Menu* MenuModel::find(Handle menu) {
    for (Menu& candidate : menus_)
        if (candidate.handle == menu)
            return &candidate;
    return nullptr;
}

const Menu* MenuModel::find(Handle menu) const {
    // Shares the search of the other overload, which changes nothing, so the cast does no harm to
    // a const model.
    return const_cast<MenuModel*>(this)->find(menu);
}

// An unknown handle gives -1, which keeps it apart from an empty menu with 0 items.
int MenuModel::ItemCount(Handle menu) const {
    const Menu* found = find(menu);
    return found ? static_cast<int>(found->items.size()) : -1;
}

// A position addresses the direct items of the menu only. A command id is looked for among the
// direct items first and then depth first through the popups, so the returned menu can be a nested
// one, and a nearer match in the menu itself wins.
std::pair<Menu*, std::size_t> MenuModel::locate(Handle menu, std::int64_t item, unsigned flags) {
    Menu* found = find(menu);
    if (!found)
        return {nullptr, 0};
    if (flags & menu_flag::ByPosition) {
        if (item < 0 || item >= static_cast<std::int64_t>(found->items.size()))
            return {nullptr, 0};
        return {found, static_cast<std::size_t>(item)};
    }
    for (std::size_t i = 0; i < found->items.size(); ++i) {
        const MenuItem& candidate = found->items[i];
        // Popups and separators keep id 0, so without this test a search for command 0 would hit
        // them.
        if (!(candidate.flags & (menu_flag::Popup | menu_flag::Separator)) && candidate.id == item)
            return {found, i};
    }
    for (std::size_t i = 0; i < found->items.size(); ++i)
        if (found->items[i].popup) {
            auto inner = locate(found->items[i].popup, item, flags);
            if (inner.first)
                return inner;
        }
    return {nullptr, 0};
}

std::optional<std::string> MenuModel::Text(Handle menu, std::int64_t item, unsigned flags) const {
    auto [holder, index] = const_cast<MenuModel*>(this)->locate(menu, item, flags);
    if (!holder)
        return std::nullopt;
    return holder->items[index].text;
}

// Gives 0 for a bad handle or position and also for an item that opens no popup.
Handle MenuModel::SubMenu(Handle menu, int position) const {
    const Menu* found = find(menu);
    if (!found || position < 0 || position >= static_cast<int>(found->items.size()))
        return 0;
    return found->items[position].popup;
}

std::int64_t MenuModel::State(Handle menu, std::int64_t item, unsigned flags) const {
    auto [holder, index] = const_cast<MenuModel*>(this)->locate(menu, item, flags);
    if (!holder)
        return -1;
    const MenuItem& found = holder->items[index];
    // The low byte holds the plain flags. Separator (0x800) lies above it and is added back, and a
    // popup gets its item count in the second byte: 3 items give 0x10 | 0x300 = 0x310.
    std::int64_t state = found.flags & 0xFF & ~menu_flag::Popup;
    if (found.flags & menu_flag::Separator)
        state |= menu_flag::Separator;
    if (found.popup)
        state |= menu_flag::Popup | (static_cast<std::int64_t>(ItemCount(found.popup)) << 8);
    return state;
}

bool MenuModel::Append(Handle menu, unsigned flags, std::int64_t idOrPopup, const std::string& text,
                       const std::string& owner) {
    Menu* found = find(menu);
    if (!found)
        return false;
    // The item count is the position after the last item. ByPosition must be set, or Insert would
    // take the count for a command id.
    return Insert(menu, static_cast<std::int64_t>(found->items.size()),
                  flags | menu_flag::ByPosition, idOrPopup, text, owner);
}

bool MenuModel::Insert(Handle menu, std::int64_t item, unsigned flags, std::int64_t idOrPopup,
                       const std::string& text, const std::string& owner) {
    Menu* target = find(menu);
    std::size_t index = 0;
    if (!target)
        return false;
    if (flags & menu_flag::ByPosition) {
        // A position past the end appends, as the platform does.
        index = item < 0 || item > static_cast<std::int64_t>(target->items.size())
                    ? target->items.size()
                    : static_cast<std::size_t>(item);
    } else {
        // By command, the new item goes in front of the one found, in the menu that holds it,
        // which may be a popup below the given menu.
        auto [holder, at] = locate(menu, item, flags);
        if (!holder)
            return false;
        target = holder;
        index = at;
    }
    MenuItem added;
    // ByPosition describes the address, not the item, so it is not stored.
    added.flags = flags & ~menu_flag::ByPosition;
    added.text = flags & menu_flag::Separator ? std::string() : text;
    added.owner = owner;
    if (flags & menu_flag::Popup) {
        // The popup must exist and must not be the menu that receives it. This is tested before
        // the insertion, so a refused call leaves the items as they were.
        if (!find(idOrPopup) || idOrPopup == target->handle)
            return false;
        added.popup = idOrPopup;
    } else if (!(flags & menu_flag::Separator)) {
        added.id = idOrPopup;
    }
    target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(index), added);
    return true;
}

bool MenuModel::Delete(Handle menu, std::int64_t item, unsigned flags) {
    auto [holder, index] = locate(menu, item, flags);
    if (!holder)
        return false;
    // Copied first, because the erase below removes the item that holds it.
    const Handle popup = holder->items[index].popup;
    holder->items.erase(holder->items.begin() + static_cast<std::ptrdiff_t>(index));
    if (popup)
        destroy(popup);
    return true;
}

// Removes a menu and the popups below it. The nested handles are gathered before the erase, which
// invalidates the found pointer. As the menu is gone before the recursion, a handle met again is
// simply not found and the walk ends.
void MenuModel::destroy(Handle menu) {
    const Menu* found = find(menu);
    if (!found)
        return;
    std::vector<Handle> inner;
    for (const MenuItem& item : found->items)
        if (item.popup)
            inner.push_back(item.popup);
    menus_.erase(std::remove_if(menus_.begin(), menus_.end(),
                                [menu](const Menu& m) { return m.handle == menu; }),
                 menus_.end());
    for (Handle popup : inner)
        destroy(popup);
}

// The holder is written only on success, and the returned pointer lasts until the menus change.
const MenuItem* MenuModel::FindCommand(Handle root, std::int64_t id, Handle* holder) const {
    auto [menu, index] = const_cast<MenuModel*>(this)->locate(root, id, menu_flag::ByCommand);
    if (!menu)
        return nullptr;
    if (holder)
        *holder = menu->handle;
    return &menu->items[index];
}

void MenuModel::DropOwner(const std::string& owner) {
    // An empty owner marks the host's own entries, which must stay.
    if (owner.empty())
        return;
    // Commands and separators go by who added them. Popup items wait for the later pass, which
    // goes by who created the popup.
    for (Menu& menu : menus_)
        menu.items.erase(std::remove_if(menu.items.begin(), menu.items.end(),
                                        [&owner](const MenuItem& item) {
                                            return item.owner == owner && !item.popup;
                                        }),
                         menu.items.end());
    // Handles are collected first because destroy erases from the list being walked. The items
    // that point to these menus go before the menus themselves, so no item is left with a dead
    // handle.
    std::vector<Handle> gone;
    for (const Menu& menu : menus_)
        if (menu.owner == owner)
            gone.push_back(menu.handle);
    for (Menu& menu : menus_)
        menu.items.erase(std::remove_if(menu.items.begin(), menu.items.end(),
                                        [&gone](const MenuItem& item) {
                                            return item.popup &&
                                                   std::find(gone.begin(), gone.end(),
                                                             item.popup) != gone.end();
                                        }),
                         menu.items.end());
    for (Handle menu : gone)
        destroy(menu);
}

}  // namespace welmar::cadhost
