#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ShortcutKeys.h"

namespace orvdesk {

// A menu or command of the main window, made once and then appended to bands. The id is what
// the dispatcher switches on; the name is how toolbars, state updaters and band handlers find
// the tool.
struct CommandTool {
    std::int32_t id = 0;
    std::string name;
    // The customise dialog's group: "Built-in Menus" for menus and sub-menus, else the name of
    // the holding menu without " Menu".
    std::string category;
    std::int32_t captionText = 0;  // string-table numbers, 0 for none
    std::int32_t descriptionText = 0;
    std::int32_t picture = 0;        // bitmap number, 0 for none
    std::int16_t shortcut = 0;       // shortcut code, 0 for none
    std::int16_t captionNumber = 0;  // numbered entries: appended as " &n"
    bool beginGroup = false;         // a separator line before the tool
    std::string caption;             // "&" before the access key
    std::string description;         // the status-bar text

    bool IsMenu() const;
    std::optional<KeyDescription> ShortcutKey() const { return ShortcutKeys::ForCode(shortcut); }
};

// A tool's instance on one band. An instance takes the tool's properties when it is appended;
// the caption and the sub-band link are its own, so a menu entry may show a key text that the
// toolbar buttons of the same tool do not.
struct BandTool {
    std::string name;
    std::string caption;
    bool beginGroup = false;
    std::string subBand;  // menu tools: the pop-up band they open
};

enum class BandType : std::int32_t { Toolbar = 0, MenuBar = 1, Popup = 2 };

struct CommandBand {
    std::string name;
    BandType type = BandType::Toolbar;
    std::vector<BandTool> tools;  // in the order appended
};

// The command vocabulary of the main window as data: every tool in building order and the
// bands that hold them. The windows walk it to make their menus and actions.
class CommandTable {
  public:
    static constexpr std::string_view kBuiltInMenus = "Built-in Menus";
    static constexpr std::string_view kMenuBar = "Design Menu";

    // The menu bar "Design Menu" with the twelve menus, their sub-menus and every command.
    static CommandTable MainMenu();

    void AddBand(std::string_view name, BandType type);
    // One command: made with its properties, then appended to the band menu + " Menu". A
    // failing step is logged and the rest goes on: a tool whose id or name is taken is not
    // made; a missing band leaves the tool outside every band.
    void pAddMenu(std::int32_t id, std::string_view menu, std::string_view name,
                  std::int32_t captionText, std::int32_t descriptionText, std::int32_t picture,
                  bool beginGroup, std::int16_t shortcut, std::int16_t captionNumber);
    // One menu or sub-menu tool, named sub + " Menu", appended to the band parent + " Menu"
    // (parent "Design" is the menu bar), with the pop-up band it opens.
    void pAddSub(std::int32_t id, std::string_view parent, std::string_view sub,
                 std::int32_t captionText, bool beginGroup);
    // Every menu and command in building order; the menu bar band must exist.
    void BuildMainMenu();

    const std::vector<CommandTool>& Tools() const { return tools_; }
    const std::vector<CommandBand>& Bands() const { return bands_; }
    const CommandTool* Tool(std::string_view name) const;
    const CommandTool* ToolById(std::int32_t id) const;
    const CommandBand* Band(std::string_view name) const;
    // The instance of `tool` on `band`; none when either is missing.
    const BandTool* Instance(std::string_view band, std::string_view tool) const;

  private:
    CommandBand* band(std::string_view name);
    BandTool* instance(std::string_view band, std::string_view tool);
    CommandTool* make(std::int32_t id, std::string_view name, const char* source);
    void append(const CommandTool& tool, std::string_view bandName, const char* source);

    std::vector<CommandTool> tools_;
    std::vector<CommandBand> bands_;
};

}  // namespace orvdesk
