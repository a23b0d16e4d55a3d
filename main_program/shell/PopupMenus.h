#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Forms.h"

namespace orvdesk {

class AppClass;

// The shared pop-up menus: the context menus of the tool windows and of the recycle bin, and
// the Jump To menu of the branch sheet.
enum class PopupMenuId { Tree, Graph, Results, Info, Equip, RecycleBin, Jump };

// One entry as its last preparation left it; "-" is a separator.
struct PopupMenuEntry {
    std::string caption;
    bool enabled = true;
    bool visible = true;
    bool checked = false;
};
using PopupMenuState = std::vector<PopupMenuEntry>;

struct PopupMenuDef {
    PopupMenuId id;
    std::string_view name;     // the menu's control name ("mnuPopTree")
    std::string_view caption;  // its top-level caption
    std::vector<std::string_view> entries;
    std::string_view prepareSource;
    std::string_view chooseSource;
    // The tool window the menu belongs to (orvdAppWindowEnum) and its Hide and Stay on Top
    // entries; 0 and -1 for the Jump To menu.
    std::int32_t window;
    std::int32_t hideEntry;
    std::int32_t onTopEntry;
};

// The seven menus, in PopupMenuId order.
const std::array<PopupMenuDef, 7>& PopupMenuTable();
const PopupMenuDef& PopupMenuOf(PopupMenuId id);

// The Jump To menu for the sheet's branch and current item (none on the key-in row), starting
// from the state the previous preparation left: an entry the rules do not reach keeps it.
PopupMenuState PrepareJumpTo(PopupMenuState menu, const BranchPtr& branch, const ItemPtr& item);

// Prepares each menu right before it opens and carries out the chosen entry through the
// controller. Every step reports its failure through the controller's error prompt.
class PopupMenus {
  public:
    // The position of "&Jump To" among the branch sheet's reference entries.
    static constexpr std::int16_t MenuIndexPopJump = 8;

    explicit PopupMenus(AppClass& app);

    const PopupMenuState& State(PopupMenuId id) const;
    void Prepare(PopupMenuId id);
    // Separators and "&Cancel" do nothing.
    void Choose(PopupMenuId id, std::int32_t index);

  private:
    std::int32_t prompt(const automation::Error& error, std::string_view source);
    void chooseTree(std::int32_t index);
    void chooseJump(std::int32_t index);
    void chooseGraph(std::int32_t index);
    void chooseResults(std::int32_t index);
    // Hide and Stay on Top of the menu's tool window; false for any other entry.
    bool chooseWindowEntry(const PopupMenuDef& def, std::int32_t index);

    AppClass& app_;
    std::array<PopupMenuState, 7> states_;
};

}  // namespace orvdesk
