/*
 * Checks how an item, its state and the sheet's options become the texts, colours, borders and
 * pictures of one sheet row, with no window open. Most tests take a plain SheetRowCells, lay it
 * out with FormatRow, then let FillRow or a setter for a single cell change it and read the cells
 * back. FormatRow comes first because some setters leave a cell as they find it, so the layout's
 * value has to be there already. The remaining tests call functions that need no row: level
 * formatting, column widths, the reference line and the cutting of long texts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include <brannoc/Brannoc.h>

#include "KeptItems.h"
#include "TrunkFixture.h"
#include "shell/Options.h"
#include "shell/SheetCells.h"
#include "shell/ShownText.h"

namespace orvdesk {
namespace {

using automation::Currency;
using namespace brannoc;

class SheetCellsTest : public ::testing::Test,
                       protected testing::StateColourOptions,
                       protected testing::EquippedTrunk {
  protected:
    // The look keeps a pointer to the fixture's options, not a copy, so an option changed in the
    // middle of a test counts in the next call that takes the look. The base classes are built
    // before the members, so the look exists by the time this body runs.
    SheetCellsTest() : StateColourOptions("cells") { look.options = &options; }

    SheetLook look;
};

// For a signal in spec or undetermined the colour depends on the device type, and for actives and
// couplers on the active flag too: 2 when set, 1 when not. The marginal and out-of-spec states
// each bring a colour of their own. The small numbers are the colours StateColourOptions hands
// out, so a mix-up shows in the failure text.
TEST_F(SheetCellsTest, StateColourFollowsStateAndDeviceType) {
    struct Case {
        orvdStateEnum state;
        orvdDeviceTypeEnum type;
        bool active;
        // Empty means that there is no colour to apply and the cell is to be left alone, which
        // differs from any colour value, 0 included.
        std::optional<std::int32_t> colour;
    };
    // The two empty results differ in cause: a cable out of signal has no colour although a tap in
    // the same state gets 9, and the state 9 is outside the named values, so an unknown state must
    // not fall through to some colour.
    const Case cases[] = {
        {orvdStateInSpec, orvdDeviceTypeActive, true, 0x000002},
        {orvdStateInSpec, orvdDeviceTypeActive, false, 0x000001},
        {orvdStateUndetermined, orvdDeviceTypeCoupler, true, 0x000002},
        {orvdStateInSpec, orvdDeviceTypeCoupler, false, 0x000001},
        {orvdStateInSpec, orvdDeviceTypeTap, true, 0x000003},
        {orvdStateInSpec, orvdDeviceTypePowerSupply, false, 0x000004},
        {orvdStateInSpec, orvdDeviceTypeCable, true, 0x000001},
        {orvdStateUnderMarginal, orvdDeviceTypeTap, false, 0x000005},
        {orvdStateUnderSpec, orvdDeviceTypeTap, false, 0x000006},
        {orvdStateOverMarginal, orvdDeviceTypeActive, false, 0x000007},
        {orvdStateOverSpec, orvdDeviceTypeActive, false, 0x000008},
        {orvdStateOutOfSignal, orvdDeviceTypeTap, false, 0x000009},
        {orvdStateOutOfSignal, orvdDeviceTypeCable, false, std::nullopt},
        {static_cast<orvdStateEnum>(9), orvdDeviceTypeTap, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SheetCells::StateColour(options, c.state, c.type, c.active), c.colour)
            << "state " << c.state << " type " << c.type << " active " << c.active;
}

// StateColour gives nothing for this state and type, so SetState must not write the background at
// all. What remains is the value FormatRow put there, which is why the row is laid out before the
// state is set.
TEST_F(SheetCellsTest, CableOutOfSignalKeepsTheBackgroundItHad) {
    auto cable = branch->AddItem("150.7");
    cable->SetState(0, orvdStateOutOfSignal);
    SheetRowCells row;
    SheetCells::FormatRow(row, look);
    SheetCells::SetState(row, *cable, 0, options);
    EXPECT_EQ(row[sheetcol::Level].backColor, 0x000001) << "the in-spec colour of the layout";
}

// Raw values count ten-thousandths: 123450 is 12.345 and becomes 12.35, its negative -12.35, and
// 500 is 0.05 and becomes 0.1. A value that rounds to zero loses its minus sign, as -4 (-0.0004)
// does, and a format that ends in its point yields no point in the text.
TEST_F(SheetCellsTest, LevelFormatRoundsHalvesAwayFromZero) {
    struct Case {
        std::int64_t raw;
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        {123450, "#0.00", "12.35"},    {-123450, "#0.00", "-12.35"}, {5, "#0.0", "0.0"},
        {500, "#0.0", "0.1"},          {-4, "#0.00", "0.00"},        {1234567, "#0.", "123"},
        {1234567, "#0.000", "123.457"}};
    for (const Case& c : cases)
        EXPECT_EQ(SheetCells::FormatLevel(Currency::FromRaw(c.raw), c.format), c.text)
            << c.raw << " " << c.format;
    // The optional last argument replaces the decimal point in the result; the format itself is
    // still written with a point.
    EXPECT_EQ(SheetCells::FormatLevel(Currency::FromRaw(123450), "#0.00", ","), "12,35");
}

// The mode picks the side of the line, and through or an unknown mode gives none. The same row
// then goes from input to output, because SetPowerMode has to take the old side away: adding the
// new bit to the old would leave lines both below and above.
TEST_F(SheetCellsTest, PowerModeDrawsMagentaLineBelowOrAbove) {
    auto amp = branch->AddItem("*12");
    SheetRowCells row;
    SheetCells::FormatRow(row, look);
    const std::pair<orvdPowerModeEnum, std::int32_t> cases[] = {
        {orvdPowerModeInput, sheetborder::Bottom},
        {orvdPowerModeOutput, sheetborder::Top},
        {orvdPowerModeThrough, 0},
        {static_cast<orvdPowerModeEnum>(7), 0}};
    for (const auto& [mode, sides] : cases) {
        EXPECT_EQ(SheetCells::PowerModeSides(mode), sides) << mode;
    }
    amp->SetPowerMode(orvdPowerModeInput);
    SheetCells::SetPowerMode(row, *amp);
    amp->SetPowerMode(orvdPowerModeOutput);
    SheetCells::SetPowerMode(row, *amp);
    for (std::int32_t c : {sheetcol::Voltage, sheetcol::Current}) {
        EXPECT_EQ(row[c].borderSides, sheetborder::Top) << "the line moved from below to above";
        EXPECT_EQ(row[c].borderColor, sheetcolour::PowerBorder);
    }
}

// Fills two whole rows, then changes single properties of the amplifier and calls the matching
// setter, as an edit in an open sheet would need without a refill of the row.
TEST_F(SheetCellsTest, FilledRowShowsMarkLockVoltageAndLevels) {
    auto amp = branch->AddItem("*12");
    auto cable = branch->AddItem("150.7");
    amp->SetMark(orvdMarkUser);
    amp->SetLocked(true);
    cable->SetMark(orvdMarkDesign);
    SheetRowCells ampRow, cableRow;
    // This is a zero-based frequency index, so 2 makes Level + 2 the last column of the level
    // block. It is set before the rows are laid out and filled, since both calls receive the look.
    look.lastDisplayedFreq = 2;
    SheetCells::FormatRow(ampRow, look);
    SheetCells::FormatRow(cableRow, look);
    SheetCells::FillRow(ampRow, *amp, look, "Bridger\tLine extender");
    SheetCells::FillRow(cableRow, *cable, look, "x");

    EXPECT_EQ(ampRow[sheetcol::Code].text, amp->KeyinCode());
    EXPECT_EQ(ampRow[sheetcol::Name].text, "Line extender");
    // The list holds the choices separated by tabs, while the text is the one name that belongs to
    // the item's device; FillRow must not take the first entry for it.
    EXPECT_EQ(ampRow[sheetcol::Name].list, "Bridger\tLine extender");
    EXPECT_EQ(ampRow[sheetcol::Name].foreColor, sheetcolour::Locked);
    EXPECT_EQ(cableRow[sheetcol::Name].foreColor, sheetcolour::Locked) << "cables stay locked";
    amp->SetLocked(false);
    SheetCells::SetLocked(ampRow, *amp);
    EXPECT_EQ(ampRow[sheetcol::Name].foreColor, sheetcolour::Unlocked);
    EXPECT_EQ(ampRow[sheetcol::Mark].picture, sheetpicture::UserMark);
    EXPECT_EQ(cableRow[sheetcol::Mark].picture, sheetpicture::DesignMark);
    // Taking a mark away has two parts: the picture name is emptied and the cell goes back to
    // static text. A cell left as a picture cell would not match a row that never had a mark.
    amp->SetMark(orvdMarkNone);
    SheetCells::SetMark(ampRow, *amp);
    EXPECT_EQ(ampRow[sheetcol::Mark].picture, "");
    EXPECT_EQ(ampRow[sheetcol::Mark].type, SheetCellType::StaticText);

    EXPECT_EQ(cableRow[sheetcol::Voltage].text, "") << "a cable shows no voltage";
    EXPECT_EQ(cableRow[sheetcol::Current].text, "0.00");
    EXPECT_EQ(ampRow[sheetcol::Voltage].text, "0.00");
    EXPECT_EQ(ampRow[sheetcol::Level + 2].borderSides,
              sheetborder::Right | sheetborder::Top | sheetborder::Bottom)
        << "the last displayed level closes the block";
    EXPECT_EQ(ampRow[sheetcol::Level + 3].borderSides, sheetborder::Top | sheetborder::Bottom);
}

// One row is written twice with the option switched between the calls, so the second text also
// proves that SetThruLevel overwrites the first. The branch input and the Recalc are needed to
// give the tap real levels; with equal port and thru levels both text checks would pass whatever
// the option did.
TEST_F(SheetCellsTest, TapShowsPortLevelsOnlyWithTheOption) {
    branch->SetBranchInput(0, Currency::FromInteger(40));
    auto tap = branch->AddItem("-4");
    branch->Recalc();
    SheetRowCells row;
    options.SetTapsShowPortLevels(true);
    SheetCells::SetThruLevel(row, *tap, 0, look);
    EXPECT_EQ(row[sheetcol::Level].text, SheetCells::FormatLevel(tap->PortLevel(0), "#0.00"));
    options.SetTapsShowPortLevels(false);
    SheetCells::SetThruLevel(row, *tap, 0, look);
    EXPECT_EQ(row[sheetcol::Level].text, SheetCells::FormatLevel(tap->ThruLevel(0), "#0.00"));
    EXPECT_NE(tap->PortLevel(0), tap->ThruLevel(0)) << "the case tells the two apart";
}

// The picture depends on which leg is chosen as thru. With leg 1, the weaker one, the coupler
// shows the picture named by its CAD item, and with leg 2 it shows the fixed down picture instead.
TEST_F(SheetCellsTest, CouplerShowsItsDownPictureWhenItsThruLegCarriesMore) {
    auto symbol = project->CadItems()->Add("DCSYM");
    symbol->SetSymbol(orvdCadItemSymbolDC);
    symbol->SetUseWithType(orvdDeviceTypeCoupler, true);
    auto device = project->Devices()->Item("DC-8");
    device->SetCadItem(symbol);
    auto coupler = branch->AddItem("/8.1");
    // The symbol was put on the device object, not on the item, so the key-in code must have
    // resolved to that same object or the expected picture could not appear.
    ASSERT_EQ(coupler->Device(), device) << (coupler->Device() ? coupler->Device()->Name() : "");
    ASSERT_EQ(device->NumberOfOutputs(), 2);
    SheetRowCells row;
    // Leg 1 carries 1 dB less than leg 2 (thru loss 1, tap loss 8): leg 1 as thru is "less".
    const std::pair<std::int32_t, const char*> cases[] = {{1, "DCSYM"},
                                                          {2, sheetpicture::CouplerDown}};
    for (const auto& [thru, picture] : cases) {
        coupler->SetThruLeg(thru);
        SheetCells::SetIcon(row, *coupler, 0);
        EXPECT_EQ(row[sheetcol::Icon].picture, picture) << "thru leg " << thru;
    }
}

// The client width less header, mark and icon is 659 - 56 = 603, of which 600 remain as avail.
// With no shown columns, the name gets what a width of 270 and one further pixel leave, 329.
TEST_F(SheetCellsTest, ColumnWidthsForNoAndForAllShownColumns) {
    // 28 px row header, 10 px mark, 18 px icon; client width 659 px: avail = 600.
    const auto none = SheetColumnLayout(659, 28, 10, 18, 0, false);
    EXPECT_EQ(none.avail, 600);
    EXPECT_EQ(none.level, 270) << "0.45 of avail";
    EXPECT_EQ(none.name, 600 - 271);
    // Five levels and the flag make seven shown columns, the flag counting for two. Eight widths
    // of 60 + 1 px are taken from avail, which leaves 600 - 488 = 112 for the name, and the first
    // level starts at 28 + 10 + 60 + 18 + 112 + 4 = 232.
    const auto all = SheetColumnLayout(659, 28, 10, 18, 5, true);
    EXPECT_EQ(all.shown, 7);
    EXPECT_EQ(all.level, 60) << "a tenth of avail";
    EXPECT_EQ(all.name, 600 - 8 * 61);
    EXPECT_EQ(all.firstLevelLeft, 28 + 10 + 60 + 18 + all.name + 4);
    // Whole pixels: 601 px give 60.1 px, cut to 60.
    EXPECT_EQ(SheetColumnLayout(660, 28, 10, 18, 5, true).level, 60);
}

// A narrow sheet keeps every column as wide as its widest title or value; the columns then
// reach past the client width and the sheet scrolls sideways.
TEST_F(SheetCellsTest, NoColumnIsNarrowerThanItsWidestTextInANarrowSheet) {
    // A minimum of 65 beats the tenth of 60, and the name shrinks to 600 - 528 = 72, still above
    // the minimum. At 300 px the remainder would be 241 - 8 * 65 = -279, so the name is raised to
    // the minimum of 64 as well.
    const struct {
        int client;
        int minimum;
        int level;
        int name;
    } cases[] = {
        {659, 50, 60, 600 - 8 * 61},  // room enough: the minimum changes nothing
        {659, 65, 65, 600 - 8 * 66},
        {300, 64, 64, 64},  // avail 241: a tenth would be 24 px and the name none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.client) + " px, at least " + std::to_string(c.minimum));
        const auto widths = SheetColumnLayout(c.client, 28, 10, 18, 5, true, c.minimum);
        EXPECT_EQ(widths.level, c.level);
        EXPECT_EQ(widths.name, c.name);
    }
}

// A fed branch is described by the name of the branch above, the device that feeds it and its own
// reference, joined by the separator with a space on either side. A root branch gives its
// reference alone, without its name. Caption and tool tip add their own padding, which stays even
// when the reference is empty.
TEST_F(SheetCellsTest, ReferenceLineOfRootAndChildBranches) {
    branch->SetName("Main");
    auto coupler = branch->AddItem("/8.1");
    auto child = project->Branches()->Add();
    coupler->SetBranchTo(2, child);
    child->SetReference("Leg 2");
    EXPECT_EQ(SheetCells::ReferenceText(*child, ":"), "Main : DC-8 : Leg 2");
    branch->SetReference("Start Levels");
    const std::string root = SheetCells::ReferenceText(*branch, ":");
    EXPECT_EQ(SheetCells::ReferenceCaption(root), "      Start Levels");
    EXPECT_EQ(SheetCells::ReferenceToolTip(root), " Start Levels ");
    branch->SetReference("");
    EXPECT_EQ(SheetCells::ReferenceCaption(SheetCells::ReferenceText(*branch, ":")), "      ");
    EXPECT_EQ(SheetCells::ReferenceToolTip(""), "  ");
    EXPECT_EQ(SheetCells::CommentFirstLine("one\r\ntwo"), "one");
    EXPECT_EQ(SheetCells::CommentFirstLine("one\ntwo"), "one") << "as the comment editor stores it";
    EXPECT_EQ(SheetCells::CommentFirstLine("whole"), "whole");
}

// A line of megabytes is cut to what a window shows, never inside a character, so that laying
// it out does not stall the program.
TEST_F(SheetCellsTest, TextsLongerThanAWindowShowsAreCutBeforeACharacter) {
    // The limit counts bytes, so characters of several bytes are needed to show that a cut keeps
    // them whole. In the last case the limit falls after the first byte of the euro sign, so the
    // text ends one byte short of the limit; the ellipsis comes on top of the limit.
    const std::string euro = "\u20AC";  // three bytes
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {std::string(kLongestShownText, 'x'), std::string(kLongestShownText, 'x')},
        {std::string(kLongestShownText + 1, 'x'), std::string(kLongestShownText, 'x') + "\u2026"},
        {"a" + euro + std::string(kLongestShownText, 'x'),
         "a" + euro + std::string(kLongestShownText - 4, 'x') + "\u2026"},
        {std::string(kLongestShownText - 1, 'x') + euro + "y",
         std::string(kLongestShownText - 1, 'x') + "\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(ShownText(c.text), c.shown);
        // Only the length of the first line matters: a first line of exactly the limit gets no
        // ellipsis although more text follows it.
        EXPECT_EQ(SheetCells::CommentFirstLine(c.text + "\nsecond line"), c.shown);
        EXPECT_EQ(SheetCells::ReferenceToolTip(c.text), " " + c.shown + " ");
    }
}

// An item whose device the equipment lacks shows the code and device name its file gave it.
TEST_F(SheetCellsTest, AnItemWithoutItsDeviceShowsTheCodeAndNameItsFileGave) {
    const auto amp = branch->AddItem("*12");
    // The process id keeps test processes that run at the same time from writing each other's
    // file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("orvdesk-cells-" + std::to_string(::getpid()) + ".dsgn");
    project->Save(file.string());
    // A second workspace leaves the first project and its equipment untouched, so the original
    // amplifier can still supply the expected code and name at the end.
    brannoc::Workspace bare;  // with no equipment at all
    bare.ActiveProject()->Load(file.string(), true);
    // The file goes as soon as it is loaded and before the first assertion, which could leave the
    // test early.
    std::filesystem::remove(file);
    const auto kept = bare.ActiveProject()->Branches()->Item(1)->Item(1);
    ASSERT_EQ(kept->Device(), nullptr);
    SheetRowCells row;
    SheetCells::FormatRow(row, look);
    SheetCells::FillRow(row, *kept, look, "");
    EXPECT_EQ(row[sheetcol::Code].text, amp->KeyinCode());
    EXPECT_EQ(row[sheetcol::Name].text, amp->Device()->Name());
}

// A kept item has no level: whatever its file stored and whatever state it holds, its row shows
// no level, voltage or current and no state colour, only the code and name it keeps. Nor has the
// cable the walk found past it, which keeps the level its file stored.
TEST_F(SheetCellsTest, AKeptItemAndTheItemsPastItShowNoLevelNorState) {
    branch->SetBranchInput(0, Currency::FromInteger(40));
    for (const char* code : {"150.7", "-8", "150.7"})
        branch->AddItem(code);
    // Levels must be calculated before the project is written, or the file would store none and
    // the checks for an empty cell would prove nothing.
    project->Recalc();
    // Code and name are copied as strings now, because the read-back takes the tap's device away
    // and the items are fetched anew afterwards.
    const std::string code = branch->Item(2)->KeyinCode();
    const std::string name = branch->Item(2)->Device()->Name();
    testing::ReadBackWithout(*project, orvdDeviceTypeTap);
    const auto read = project->Branches()->Item(1);
    const auto kept = read->Item(2);
    ASSERT_TRUE(kept->KeepsMissingDevice());
    ASSERT_NE(kept->ThruLevel(0), Currency()) << "the file stored a level for it";
    project->Recalc();
    const auto past = read->Item(3);
    ASSERT_TRUE(past->Device());
    ASSERT_NE(past->ThruLevel(0), Currency()) << "the file stored a level for it";
    look.lastDisplayedFreq = 4;
    for (const auto& item : {kept, past}) {
        for (const bool ports : {false, true}) {
            SCOPED_TRACE(std::to_string(item->ItemIndex()) + (ports ? " ports" : ""));
            options.SetTapsShowPortLevels(ports);
            SheetRowCells row;
            SheetCells::FormatRow(row, look);
            SheetCells::FillRow(row, *item, look, "");
            for (std::int16_t f = 0; f <= 4; ++f) {
                // The cell is first painted in the colour that the item's state would call for.
                // SetState therefore has to put the in-spec colour back itself; a call that did
                // nothing would fail here, unlike in the case of the cable out of signal.
                row[sheetcol::Level + f].backColor = options.ColorUnderSpec();
                item->SetState(f, orvdStateUnderSpec);
                SheetCells::SetState(row, *item, f, options);
                EXPECT_EQ(row[sheetcol::Level + f].text, "") << "f" << f;
                EXPECT_EQ(row[sheetcol::Level + f].backColor, options.ColorInSpec()) << "f" << f;
            }
            EXPECT_EQ(row[sheetcol::Voltage].text, "");
            EXPECT_EQ(row[sheetcol::Current].text, "");
            if (item == kept) {
                EXPECT_EQ(row[sheetcol::Code].text, code);
                EXPECT_EQ(row[sheetcol::Name].text, name);
            }
        }
    }
    // The branch ends beyond the kept item, so its output level is as unknown as that of the last
    // cable and the text is empty too.
    EXPECT_EQ(SheetCells::BranchOutputText(*read, 0, look), "");
}

}  // namespace
}  // namespace orvdesk
