#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orvdesk {

struct CommandTool;

// One toolbar button: the first row of each band names it. The tooltip texts are the string
// table's, trailing blanks included.
struct ToolbarButton {
    std::string_view band;  // "" continues the band named last
    std::string_view tool;
    std::int32_t toolTip;
    std::string_view toolTipText;
    bool group;
};

// The buttons the main window's toolbars are built with, band by band ("Standard", "Item",
// "Branch", "View", "Auto", "Macro", "Macros", "Help", "News", "Web"); none for another name.
std::span<const ToolbarButton> ToolbarButtons(std::string_view band);

// A button's tooltip: its own text where the table gives one, else the string table's.
std::string ToolbarToolTipText(std::int32_t number);
// The tooltip a tool's button gets when the customise dialog puts it on a toolbar.
std::string ToolbarToolTipFor(const CommandTool& tool);

}  // namespace orvdesk
