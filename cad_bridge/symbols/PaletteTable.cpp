/*
 * Holds the fixed contents of the symbol palettes as compile-time data and hands them out as one
 * read-only span. A symbol's place in the table is its place on the palette: "Riser Measure" is
 * rows[1][3] of entry 3, so it stands in the second row and fourth column of palette 4. Moving a
 * cell therefore moves the symbol on screen. Captions repeat, even within one palette, as the two
 * "Directional Coupler" cells with ORV_DDC1 and ORV_DDC2 show, so the command key is what tells
 * symbols apart.
 */
#include "PaletteTable.h"

namespace welmar {
namespace {

// Both texts are default string_views, with length 0 and a null data pointer, so code that reads a
// cell should ask empty() and not pass data() on as a C string. In this table the filled cells of
// a row come first and these follow: "Cemetery" has three behind it, while data block 7 has one.
constexpr PaletteCell E{};  // a cell without a symbol
// Stands for a whole row without symbols, so that a short palette still spells out its 5 rows:
// "Fiber" has two rows of symbols and three of these. Rows left out at the end would be filled
// with empty cells by the language without any message, since the static_assert below counts the
// palettes and not their rows. A sixth row would not compile.
constexpr std::array<PaletteCell, 4> kEmptyRow{E, E, E, E};

// clang-format off
constexpr std::array kPalettes{
    Palette{"Base", "Base", 90, {{
        {{{"House 1", "ORV_BaseHse"}, {"House 2", "ORV_BaseHse2"}, {"Apartment", "ORV_BaseApt"}, {"Building", "ORV_BaseBldg"}}},
        {{{"School", "ORV_BaseSchl"}, {"Church", "ORV_BaseChch"}, {"Airport", "ORV_BaseAirp"}, {"Hospital", "ORV_BaseHspt"}}},
        {{{"US Highway", "ORV_BaseUSHw"}, {"Interstate Highway", "ORV_BaseIHw"}, {"State Road", "ORV_BaseStRd"}, {"County Road", "ORV_BaseCtRd"}}},
        {{{"Cemetery", "ORV_BaseCem"}, E, E, E}},
        kEmptyRow,
    }}},
    Palette{"Anchor", "Anchor", 91, {{
        {{{"Anchor 1", "ORV_AnAnch1"}, {"Proposed Anchor 1", "ORV_AnAPr1"}, {"Anchor 2", "ORV_AnAnch2"}, {"Proposed Anchor 2", "ORV_AnAPr2"}}},
        {{{"Sidewalk Guy", "ORV_AnSWGuy"}, {"Proposed Sidewalk Guy", "ORV_AnSWGPr"}, {"Tree", "ORV_AnTree"}, {"Tree Anchor", "ORV_AnTreeA"}}},
        {{{"Rock", "ORV_AnRock"}, {"Rock Anchor", "ORV_AnRockA"}, {"Building", "ORV_AnBldg"}, {"Building Anchor", "ORV_AnBldgA"}}},
        {{{"Anchor 3", "ORV_AnAnch3"}, {"Anchor Type", "ORV_AnAnchTyp"}, {"Overhead Guy", "ORV_AnOHGuy"}, {"Pole-to-Pole Guy", "ORV_AnPPGuy"}}},
        kEmptyRow,
    }}},
    Palette{"Aerial", "Aerial", 92, {{
        {{{"Telephone Pole", "ORV_ATelPole"}, {"Power Pole", "ORV_APowPole"}, {"Join-use Pole", "ORV_AJPole"}, {"CATV Pole", "ORV_ACPole"}}},
        {{{"Transformer", "ORV_ATransF"}, {"Light Pole", "ORV_ALPole"}, {"Steel Pole", "ORV_AStlPole"}, {"Concrete Pole", "ORV_AConPole"}}},
        {{{"Aerial House Count, circled", "ORV_AHCnto"}, {"Aerial House Count", "ORV_AHCnt1"}, {"Commercial Count", "ORV_ACommCnt"}, {"Institutional Count", "ORV_AInstCnt"}}},
        {{{"Aerial Measure", "ORV_AAMeas"}, {"Guy Measure", "ORV_AGMeas"}, {"Strand Measure", "ORV_ASMeas"}, {"Reference Measure", "ORV_ARMeas"}}},
        {{{"Pole Number", "ORV_APoleNum"}, {"Push Pole", "ORV_APuPole"}, {"Pole-to-Pole Guy", "ORV_APPGuy"}, {"Extension Arm", "ORV_AExtArm"}}},
    }}},
    Palette{"UG", "Underground", 93, {{
        {{{"Ped", "ORV_UGPed"}, {"Ped with Type", "ORV_UGPedTyp"}, {"Ped, triangle", "ORV_UGPedV"}, {"Vault", "ORV_UGVault"}}},
        {{{"Lockbox", "ORV_UGLckBox"}, {"Manhole", "ORV_UGManHole"}, {"Riser", "ORV_UGRiser"}, {"Riser Measure", "ORV_UGRMeas"}}},
        {{{"UG House Count, circled", "ORV_UGHCnto"}, {"UG House Count", "ORV_UGHCnt1"}, {"Commercial Count", "ORV_UGCommCnt"}, {"Institutional Count", "ORV_UGInstCnt"}}},
        {{{"UG Measure", "ORV_UGUGMeas"}, {"Conduit Measure", "ORV_UGConMeas"}, {"Reference Measure", "ORV_UGRefMeas"}, {"Ped Number", "ORV_UGPedNum"}}},
        kEmptyRow,
    }}},
    Palette{"Dist", "Distribution", 94, {{
        {{{"Line Extender - 1", "ORV_DLE1"}, {"LE - 1, 2nd", "ORV_DLE12"}, {"Line Extender - 2", "ORV_DLE2"}, {"LE - 2, 2nd", "ORV_DLE22"}}},
        {{{"2-way Splitter", "ORV_DSplit"}, {"3-way Splitter", "ORV_DSplit3"}, {"Directional Coupler", "ORV_DDC1"}, {"Directional Coupler", "ORV_DDC2"}}},
        {{{"Line Terminator", "ORV_DLTerm"}, {"Terminating Tap", "ORV_DTermTap"}, {"Hot Dot", "ORV_DHotDot"}, {"DC Value", "ORV_DDCVal"}}},
        {{{"Inline EQ - 1", "ORV_DEQ1"}, {"Inline EQ - 2", "ORV_DEQ2"}, {"Straight Splice", "ORV_DSSpice"}, {"Block Splice", "ORV_DBSplice"}}},
        {{{"Cable Length", "ORV_DCblLen"}, {"Signal Level", "ORV_DLevel"}, {"Hot Tap", "ORV_DHotTap"}, {"Signal Arrow", "ORV_DSigArw"}}},
    }}},
    Palette{"DistDB", "Distribution data block", 95, {{
        {{{"LE Data Block - 1", "ORV_DDataB1"}, {"LE Data Block - 2", "ORV_DDataB2"}, {"LE Data Block - 3", "ORV_DDataB3"}, {"LE Data Block - 4", "ORV_DDataB4"}}},
        {{{"LE Data Block - 5", "ORV_DDataB5"}, {"LE Data Block - 6", "ORV_DDataB6"}, {"LE Data Block - 7", "ORV_DDataB7"}, E}},
        kEmptyRow, kEmptyRow, kEmptyRow,
    }}},
    Palette{"Main", "Main", 96, {{
        {{{"Amplifier", "ORV_TAmp"}, {"Amplifier - 1", "ORV_TAmp1"}, {"Amplifier - 2", "ORV_TAmp2"}, {"Amplifier - 3", "ORV_TAmp3"}}},
        {{{"2-way Splitter", "ORV_TSplit"}, {"3-way Splitter", "ORV_TSplit3"}, {"Directional Coupler", "ORV_TDC1"}, {"Directional Coupler", "ORV_TDC2"}}},
        {{{"Line Terminator", "ORV_TLineTerm"}, {"Signal Arrow", "ORV_TSigArw"}, {"Hot Dot", "ORV_THotDot"}, {"DC Value", "ORV_TDCVal"}}},
        {{{"Cable Length", "ORV_TCblLen"}, {"Signal Level", "ORV_TLevel"}, {"Straight Splice", "ORV_TSSplice"}, {"Block Splice", "ORV_TBSplice"}}},
        kEmptyRow,
    }}},
    Palette{"MainDB", "Main data block", 97, {{
        {{{"Amp Data Block - 1", "ORV_TDataB1"}, {"Amp Data Block - 2", "ORV_TDataB2"}, {"Amp Data Block - 3", "ORV_TDataB3"}, {"Amp Data Block - 4", "ORV_TDataB4"}}},
        {{{"Amp Data Block - 5", "ORV_TDataB5"}, {"Amp Data Block - 6", "ORV_TDataB6"}, {"Amp Data Block - 7", "ORV_TDataB7"}, E}},
        kEmptyRow, kEmptyRow, kEmptyRow,
    }}},
    Palette{"Fiber", "Fiber", 98, {{
        {{{"Fiber Count", "ORV_FFibCnt"}, {"Optical Transmitter", "ORV_FOptTrans"}, {"Optical Receiver", "ORV_FOptRcvr"}, {"Optical Receiver", "ORV_FOptRcvr2"}}},
        {{{"Fusion Splice", "ORV_FFusSplc"}, {"Mechanical Splice", "ORV_FMechSplc"}, {"Fiber Loopback", "ORV_FFig8"}, {"Signal Arrow", "ORV_FSigArw"}}},
        kEmptyRow, kEmptyRow, kEmptyRow,
    }}},
    Palette{"Power", "Power", 99, {{
        {{{"Power Inserter", "ORV_PPInsert"}, {"Power Supply", "ORV_PPowSup"}, {"Standby PS", "ORV_PStandby"}, {"Non-standby PS", "ORV_PNStdby"}}},
        {{{"Power Block", "ORV_PPBlock"}, {"Ground", "ORV_PGround"}, {"Headend", "ORV_PHE"}, {"Hub", "ORV_PHub"}}},
        {{{"Tower", "ORV_PTower"}, E, E, E}},
        kEmptyRow, kEmptyRow,
    }}},
};
// clang-format on

static_assert(kPalettes.size() == kPaletteCount);

}  // namespace

// The span points into a table with static lifetime whose texts are string literals, so callers
// may keep it and the views in it as long as the program runs. The index starts at 0 while the
// palettes count from 1: palette 4, "UG" with picture 93, is entry 3. The array takes its size
// from the entries listed, so an added palette fails the static_assert until kPaletteCount is
// raised as well.
std::span<const Palette> Palettes() {
    return kPalettes;
}

}  // namespace welmar
