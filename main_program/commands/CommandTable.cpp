/*
 * Builds the tools and bands of the main window in two vectors and answers lookups by name or id.
 * A tool is made, filled with its texts and properties, and only then appended to a band, because
 * the band keeps its own copy of the name, caption and group flag. A band has to be added before
 * tools can go onto it, so a menu comes before its entries. Failures are logged under a source
 * name and building goes on. Pointers from the lookups last only until the vector they point into
 * grows.
 */
#include "CommandTable.h"

#include <algorithm>
#include <utility>

#include <automation/Error.h>

#include "shell/CommandTexts.h"
#include "shell/MainProgram.h"

namespace orvdesk {
namespace {

constexpr const char* kAddMenuSource = "Orvdesk.frmDesign.pAddMenu";
constexpr const char* kAddSubSource = "Orvdesk.frmDesign.pAddSub";
constexpr std::uint32_t kResourceNotFound = 326;

// Menu tools and their bands share this form of name: "File" gives "File Menu", and "Design" gives
// kMenuBar, the menu bar itself.
std::string menuBand(std::string_view menu) {
    return std::string(menu) + " Menu";
}

void logFailure(std::uint32_t number, const char* source, const std::string& description) {
    MainProgram::LogError(automation::Error(number, source, description), source);
}

// The text of a string-table number; a number the table lacks is logged and gives nothing.
std::optional<std::string> text(std::int32_t number, const char* source) {
    if (CommandTexts::Has(number))
        return std::string(CommandTexts::Text(number));
    logFailure(kResourceNotFound, source,
               "Resource with identifier '" + std::to_string(number) + "' not found");
    return std::nullopt;
}

}  // namespace

bool CommandTool::IsMenu() const {
    return category == CommandTable::kBuiltInMenus;
}

CommandTable CommandTable::MainMenu() {
    CommandTable table;
    // The first menu is appended to this band, so it has to exist before building starts.
    table.AddBand(kMenuBar, BandType::MenuBar);
    table.BuildMainMenu();
    return table;
}

void CommandTable::AddBand(std::string_view name, BandType type) {
    // Lookups stop at the first match, so a second band of the same name would never be found.
    if (band(name)) {
        logFailure(automation::platform_error::KeyAlreadyAssociated, "Orvdesk.frmDesign.AddBand",
                   "A band named '" + std::string(name) + "' already exists");
        return;
    }
    bands_.push_back(CommandBand{std::string(name), type, {}});
}

void CommandTable::pAddMenu(std::int32_t id, std::string_view menu, std::string_view name,
                            std::int32_t captionText, std::int32_t descriptionText,
                            std::int32_t picture, bool beginGroup, std::int16_t shortcut,
                            std::int16_t captionNumber) {
    CommandTool* tool = make(id, name, kAddMenuSource);
    if (!tool)
        return;
    tool->category = std::string(menu);
    tool->captionText = captionText;
    if (captionText != 0)
        tool->caption = text(captionText, kAddMenuSource).value_or(std::string());
    tool->captionNumber = captionNumber;
    // Number 3 turns the caption "Macro" into "Macro &3", which makes the digit the access key.
    if (captionNumber != 0)
        tool->caption += " &" + std::to_string(captionNumber);
    tool->descriptionText = descriptionText;
    if (descriptionText != 0)
        tool->description = text(descriptionText, kAddMenuSource).value_or(std::string());
    tool->picture = picture;
    tool->beginGroup = beginGroup;
    tool->shortcut = shortcut;
    append(*tool, menuBand(menu), kAddMenuSource);
}

void CommandTable::pAddSub(std::int32_t id, std::string_view parent, std::string_view sub,
                           std::int32_t captionText, bool beginGroup) {
    const std::string name = menuBand(sub);
    CommandTool* tool = make(id, name, kAddSubSource);
    // When the id or name is taken, the tool is left out but its pop-up band is still added below,
    // so the entries that follow have a band to go to.
    if (tool) {
        tool->category = std::string(kBuiltInMenus);
        tool->captionText = captionText;
        tool->caption = text(captionText, kAddSubSource).value_or(std::string());
        tool->beginGroup = beginGroup;
        append(*tool, menuBand(parent), kAddSubSource);
    }
    AddBand(name, BandType::Popup);
    // The tool and the band have the same name. The link is set on the instance alone, and skipped
    // when the parent band does not hold the tool.
    if (BandTool* link = instance(menuBand(parent), name))
        link->subBand = name;
}

const CommandTool* CommandTable::Tool(std::string_view name) const {
    const auto it = std::ranges::find(tools_, name, &CommandTool::name);
    return it != tools_.end() ? &*it : nullptr;
}

const CommandTool* CommandTable::ToolById(std::int32_t id) const {
    const auto it = std::ranges::find(tools_, id, &CommandTool::id);
    return it != tools_.end() ? &*it : nullptr;
}

const CommandBand* CommandTable::Band(std::string_view name) const {
    const auto it = std::ranges::find(bands_, name, &CommandBand::name);
    return it != bands_.end() ? &*it : nullptr;
}

const BandTool* CommandTable::Instance(std::string_view bandName, std::string_view tool) const {
    const CommandBand* found = Band(bandName);
    if (!found)
        return nullptr;
    const auto it = std::ranges::find(found->tools, tool, &BandTool::name);
    return it != found->tools.end() ? &*it : nullptr;
}

CommandBand* CommandTable::band(std::string_view name) {
    // The const lookup does the search; the cast only gives back the write access this non-const
    // method already has.
    return const_cast<CommandBand*>(std::as_const(*this).Band(name));
}

BandTool* CommandTable::instance(std::string_view bandName, std::string_view tool) {
    return const_cast<BandTool*>(std::as_const(*this).Instance(bandName, tool));
}

CommandTool* CommandTable::make(std::int32_t id, std::string_view name, const char* source) {
    // Ids and names are each unique over the whole table, not per band, so two menus cannot use
    // one name for different commands.
    if (Tool(name) || ToolById(id)) {
        logFailure(automation::platform_error::KeyAlreadyAssociated, source,
                   "A tool with the id " + std::to_string(id) + " or the name '" +
                       std::string(name) + "' already exists");
        return nullptr;
    }
    // The returned pointer holds until the next tool is made, because the vector may then move its
    // elements.
    CommandTool& tool = tools_.emplace_back();
    tool.id = id;
    tool.name = std::string(name);
    return &tool;
}

void CommandTable::append(const CommandTool& tool, std::string_view bandName, const char* source) {
    CommandBand* target = band(bandName);
    if (!target) {
        logFailure(
            automation::platform_error::SubscriptOutOfRange, source,
            "No band named '" + std::string(bandName) + "' for the tool '" + tool.name + "'");
        return;
    }
    target->tools.push_back(BandTool{tool.name, tool.caption, tool.beginGroup, {}});
}

}  // namespace orvdesk
