#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <brannoc/Brannoc.h>

namespace orvdesk {

class Options;

// Columns of a branch sheet; 0 is the row-header column.
namespace sheetcol {
constexpr std::int32_t Mark = 1;
constexpr std::int32_t Code = 2;
constexpr std::int32_t Icon = 3;
constexpr std::int32_t Name = 4;
constexpr std::int32_t Level = 5;  // frequency index 0; index f is Level + f
constexpr std::int32_t Voltage = 10;
constexpr std::int32_t Current = 11;
constexpr std::int32_t Last = 11;
}  // namespace sheetcol

// Border sides as a sum, and the colours of the sheet (blue-green-red).
namespace sheetborder {
constexpr std::int32_t Left = 1, Right = 2, Top = 4, Bottom = 8, Outline = 16;
}
namespace sheetcolour {
constexpr std::int32_t Border = 0xCFCFCF;
constexpr std::int32_t KeyInMark = 0xCFFFCF;
constexpr std::int32_t KeyInCells = 0xCFFFFF;
constexpr std::int32_t PowerBorder = 0xFF00FF;
constexpr std::int32_t Unlocked = 0xFF0000;
constexpr std::int32_t Locked = 0x000000;
constexpr std::int32_t White = 0xFFFFFF;
}  // namespace sheetcolour

// Keys of the sheet's own pictures; a device's picture is keyed by its CAD symbol's name.
namespace sheetpicture {
inline constexpr const char* CouplerDown = "#102";
inline constexpr const char* KeyIn = "#103";
inline constexpr const char* RootBranch = "#104";
inline constexpr const char* UserMark = "#236";
inline constexpr const char* DesignMark = "#238";
}  // namespace sheetpicture

enum class SheetCellType : std::uint8_t { Text = 1, StaticText = 5, Combo = 8, Picture = 9 };

struct SheetCell {
    std::string text;
    SheetCellType type = SheetCellType::Text;
    bool locked = false;
    std::optional<std::int32_t> backColor;  // none: the sheet's own background
    std::int32_t foreColor = 0x000000;
    std::int32_t borderSides = 0;
    std::int32_t borderColor = sheetcolour::Border;
    bool rightAligned = false;
    std::string picture;  // empty: none
    std::string list;     // a combo cell's entries, TAB-separated
};
using SheetRowCells = std::array<SheetCell, sheetcol::Last + 1>;

// What the cells are made from besides the item: the preferences, the level format and the
// project's frequencies.
struct SheetLook {
    const Options* options = nullptr;
    std::string numberFormat = "#0.00";
    std::string decimalSeparator = ".";
    std::int32_t optimizeFrequency = 0;
    std::int32_t lastDisplayedFreq = 0;
};

// Each cell's text, type, lock, colours, borders and picture, from the item and the look.
namespace SheetCells {

// A fixed-point value in the level format "#0." and one "0" per decimal; halves away from zero.
std::string FormatLevel(automation::Currency value, const std::string& numberFormat,
                        const std::string& decimalSeparator = ".");
// The same with every further decimal the value holds (at most four), for a box that shows a
// stored level and hands it back on OK: 12.345 in "#0.0" is "12.345", 45 is "45.0".
std::string FormatLevelInFull(automation::Currency value, const std::string& numberFormat,
                              const std::string& decimalSeparator = ".");

// The layout of an item row: no text, no picture, no state colour.
void FormatRow(SheetRowCells& row, const SheetLook& look);
// The key-in row: every cell locked, its picture, its colours and the top line of the levels.
void FormatKeyInRow(SheetRowCells& row);
// The item's key-in code and device name as its row shows them. An item whose device the
// catalogue lacks shows the code and name its file gave it; one that names nothing shows none.
std::string CodeText(const brannoc::BranchItem& item);
std::string NameText(const brannoc::BranchItem& item);
// The device name wherever one names the item (clipboard, item detail, reports, status texts):
// for an item kept without its device the name it keeps, or its kept code where its file named
// no device (an older program's file names items by their codes alone).
std::string DeviceNameText(const brannoc::BranchItem& item);
// The output legs that may feed a branch: the device's outputs; for an item kept without its
// device the legs its file gave it, since the branches hung on them stay where they are.
std::int32_t OutputLegs(const brannoc::BranchItem& item);
// Code, name and list, lock colour, mark, power borders, levels, power cells and picture.
void FillRow(SheetRowCells& row, const brannoc::BranchItem& item, const SheetLook& look,
             const std::string& equipList);

void SetThruLevel(SheetRowCells& row, const brannoc::BranchItem& item, std::int16_t freqIndex,
                  const SheetLook& look);
void SetState(SheetRowCells& row, const brannoc::BranchItem& item, std::int16_t freqIndex,
              const Options& options);
// The branch's level after its last item, as the key-in row shows it: with no item, the level fed
// into it; none where the walk left the last item without a level it knows.
std::string BranchOutputText(const brannoc::Branch& branch, std::int16_t freqIndex,
                             const SheetLook& look);
void SetVoltage(SheetRowCells& row, const brannoc::BranchItem& item, const SheetLook& look);
void SetCurrent(SheetRowCells& row, const brannoc::BranchItem& item, const SheetLook& look);
void SetLocked(SheetRowCells& row, const brannoc::BranchItem& item);
void SetMark(SheetRowCells& row, const brannoc::BranchItem& item);
void SetPowerMode(SheetRowCells& row, const brannoc::BranchItem& item);
void SetIcon(SheetRowCells& row, const brannoc::BranchItem& item, std::int32_t optimizeFrequency);

// The background of a level cell in a design state; none leaves the cell as it is.
std::optional<std::int32_t> StateColour(const Options& options, brannoc::orvdStateEnum state,
                                        brannoc::orvdDeviceTypeEnum deviceType, bool active);
// Power-mode border sides of the voltage and current cells.
std::int32_t PowerModeSides(brannoc::orvdPowerModeEnum mode);

// The reference line's text (without the six leading blanks).
std::string ReferenceText(const brannoc::Branch& branch, const std::string& pathSeparator);
// The label's caption and tool tip for that text, cut to what a window shows.
std::string ReferenceCaption(const std::string& text);
std::string ReferenceToolTip(const std::string& text);
// Panel 1 of the status bar: the comment up to its first line break, cut to what a window
// shows.
std::string CommentFirstLine(const std::string& comment);

}  // namespace SheetCells

// The widths of the sheet's columns for a client width, all in whole pixels.
struct SheetColumnWidths {
    int shown = 0;  // c: displayed frequencies, plus 2 with powering
    int avail = 0;  // what is left beside the row header, mark and icon columns
    int level = 0;  // Lw: code, level, voltage and current columns
    int name = 0;
    int firstLevelLeft = 0;  // x0: the left edge of the first level title
};
// No level or name column is made narrower than `minLevel`, the width of the widest title or
// value: a narrow sheet scrolls sideways rather than cut a level to ".9500".
SheetColumnWidths SheetColumnLayout(int clientWidth, int rowHeaderWidth, int markWidth,
                                    int iconWidth, int displayedFrequencies, bool powering,
                                    int minLevel = 0);

}  // namespace orvdesk
