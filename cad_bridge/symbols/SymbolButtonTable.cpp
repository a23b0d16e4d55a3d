/*
 * Lists the symbol buttons as constant rows in five tables and returns each table as a read-only
 * span. A row gives a name that is filled in only where a named group starts, a separator flag,
 * the caption, the command key and a picture number. "Base", "Strand" and "Design" open their
 * tables; the data block and power tables carry no name of their own. Many command keys also stand
 * in the palette table, often under another caption: ORV_AHCnto is "House Count 2" here and
 * "Aerial House Count, circled" there. Changing such a key means changing it in both tables.
 */
#include "SymbolButtonTable.h"

#include <array>

namespace welmar {
namespace {

// The flag sits on the button that follows the line. In kBase the S on "US Highway" draws it
// between "RRName" and "US Highway", so a button put in front of a flagged row joins the group
// before it.
constexpr bool S = true;   // a separator before the button
// A name that starts with an underscore is reserved in the global namespace, so this constant has
// to stay inside a namespace as it does here.
constexpr bool _ = false;  // none

// clang-format off
constexpr std::array kBase{
    ButtonRow{"Base", _, "Road - Single", "ORV_BaseRoadS", 163},
    ButtonRow{{}, _, "Unpaved - Single", "ORV_BaseDirtS", 169},
    ButtonRow{{}, _, "Offset Road - Half", "ORV_BaseOffS", 162},
    ButtonRow{{}, _, "Offset Road - Full", "ORV_BaseOffSF", 236},
    ButtonRow{{}, _, "Road", "ORV_BaseRoadD", 160},
    ButtonRow{{}, _, "Unpaved Road", "ORV_BaseDirtD", 167},
    ButtonRow{{}, _, "Road Name", "ORV_BaseRName", 161},
    ButtonRow{{}, _, "Railroad Track", "ORV_BaseRRTrk", 159},
    ButtonRow{{}, _, "RRName", "ORV_BaseRRName", 164},
    ButtonRow{{}, S, "US Highway", "ORV_BaseUSHw", 121},
    ButtonRow{{}, _, "Interstate", "ORV_BaseIHw", 118},
    ButtonRow{{}, _, "State Road", "ORV_BaseStRd", 120},
    ButtonRow{{}, _, "County Road", "ORV_BaseCtRd", 115},
    ButtonRow{{}, S, "Lot Line", "ORV_BaseLot", 158},
    ButtonRow{{}, _, "Water Line", "ORV_BaseWater", 170},
    ButtonRow{{}, _, "Water Name", "ORV_BaseWName", 171},
    ButtonRow{{}, _, "City Limit", "ORV_BaseCity", 152},
    ButtonRow{{}, _, "City Name", "ORV_BaseCName", 153},
    ButtonRow{{}, _, "County Limit", "ORV_BaseCo", 154},
    ButtonRow{{}, _, "Country Name", "ORV_BaseCoName", 155},
    ButtonRow{{}, _, "State Limit", "ORV_BaseSt", 165},
    ButtonRow{{}, _, "StateName", "ORV_BaseStName", 166},
    ButtonRow{{}, _, "Franchise Limit", "ORV_BaseFran", 156},
    ButtonRow{{}, _, "Franchise Name", "ORV_BaseFrName", 157},
    ButtonRow{{}, S, "House", "ORV_BaseHse", 117},
    ButtonRow{{}, _, "Apartment", "ORV_BaseApt", 110},
    ButtonRow{{}, _, "Building", "ORV_BaseBldg", 112},
    ButtonRow{{}, _, "School", "ORV_BaseSchl", 119},
    ButtonRow{{}, _, "Church", "ORV_BaseChch", 114},
    ButtonRow{{}, _, "Airport", "ORV_BaseAirp", 111},
    ButtonRow{{}, _, "Hospital", "ORV_BaseHspt", 116},
    ButtonRow{{}, _, "Cemetery", "ORV_BaseCem", 113},
};

// Five separators split this table into six groups, from the lines at the top to the risers and
// underground counts at the end. Captions are not unique here: "Commercial Count" stands once with
// ORV_ACommCnt and picture 174 and once with ORV_UGCommCnt and picture 204, so a search by caption
// would find just the first. Picture numbers do not follow the row order, so a row can be moved
// without renumbering as long as its key and picture move together.
constexpr std::array kStrand{
    ButtonRow{"Strand", _, "Strand Line", "ORV_SStrand", 138},
    ButtonRow{{}, _, "Offset to Strand", "ORV_SSOff", 139},
    ButtonRow{{}, _, "Trench Line", "ORV_STrench", 140},
    ButtonRow{{}, _, "Offset to Trench", "ORV_STOff", 141},
    ButtonRow{{}, _, "Conduit Line", "ORV_SCon", 142},
    ButtonRow{{}, S, "Telephone Pole", "ORV_ATelPole", 198},
    ButtonRow{{}, _, "Power Pole", "ORV_APowPole", 191},
    ButtonRow{{}, _, "Joint-use Pole", "ORV_AJPole", 182},
    ButtonRow{{}, _, "Cable Pole", "ORV_ACPole", 173},
    ButtonRow{{}, _, "Transformer", "ORV_ATransF", 199},
    ButtonRow{{}, _, "Light Pole", "ORV_ALPole", 183},
    ButtonRow{{}, _, "Steel Pole", "ORV_AStlPole", 196},
    ButtonRow{{}, _, "Concrete Pole", "ORV_AConPole", 175},
    ButtonRow{{}, _, "Push Pole", "ORV_APuPole", 192},
    ButtonRow{{}, _, "Pole Number", "ORV_APoleNum", 190},
    ButtonRow{{}, S, "House Count", "ORV_AHCnt1", 179},
    ButtonRow{{}, _, "House Count 2", "ORV_AHCnto", 180},
    ButtonRow{{}, _, "Commercial Count", "ORV_ACommCnt", 174},
    ButtonRow{{}, _, "Institutional Count", "ORV_AInstCnt", 181},
    ButtonRow{{}, _, "Aerial Measure", "ORV_AAMeas", 172},
    ButtonRow{{}, _, "Guy Measure", "ORV_AGMeas", 178},
    ButtonRow{{}, _, "Strand Measure", "ORV_ASMeas", 197},
    ButtonRow{{}, _, "Reference Measure", "ORV_ARMeas", 193},
    ButtonRow{{}, S, "Anchor", "ORV_AnAnch1", 122},
    ButtonRow{{}, _, "Proposed Anchor", "ORV_AnAPr1", 123},
    ButtonRow{{}, _, "Anchor 2", "ORV_AnAnch2", 124},
    ButtonRow{{}, _, "Proposed Anchor 2", "ORV_AnAPr2", 125},
    ButtonRow{{}, _, "Anchor 3", "ORV_AnAnch3", 126},
    ButtonRow{{}, _, "Sidewalk Guy", "ORV_AnSWGuy", 127},
    ButtonRow{{}, _, "Proposed Sidewalk Guy", "ORV_AnSWGPr", 128},
    ButtonRow{{}, _, "Tree", "ORV_AnTree", 129},
    ButtonRow{{}, _, "Tree Anchor", "ORV_AnTreeA", 130},
    ButtonRow{{}, _, "Rock", "ORV_AnRock", 131},
    ButtonRow{{}, _, "Rock Anchor", "ORV_AnRockA", 132},
    ButtonRow{{}, _, "Building", "ORV_AnBldg", 133},
    ButtonRow{{}, _, "Building Anchor", "ORV_AnBldgA", 134},
    ButtonRow{{}, _, "Anchor Type", "ORV_AnAnchTyp", 135},
    ButtonRow{{}, _, "Overhead Guy", "ORV_AnOHGuy", 136},
    ButtonRow{{}, _, "Pole To Pole Guy", "ORV_AnPPGuy", 137},
    ButtonRow{{}, _, "Extension Arm", "ORV_AExtArm", 177},
    ButtonRow{{}, S, "Pedestal", "ORV_UGPed", 186},
    ButtonRow{{}, _, "Pedestal with Type", "ORV_UGPedTyp", 189},
    ButtonRow{{}, _, "Pedestal 2", "ORV_UGPedV", 187},
    ButtonRow{{}, _, "Pedestal Number", "ORV_UGPedNum", 188},
    ButtonRow{{}, _, "Vault", "ORV_UGVault", 203},
    ButtonRow{{}, _, "Lockbox", "ORV_UGLckBox", 184},
    ButtonRow{{}, _, "Manhole", "ORV_UGManHole", 185},
    ButtonRow{{}, S, "Riser", "ORV_UGRiser", 194},
    ButtonRow{{}, _, "Riser with Measure", "ORV_UGRMeas", 195},
    ButtonRow{{}, _, "Underground House Count", "ORV_UGHCnt1", 200},
    ButtonRow{{}, _, "Underground House Count 2", "ORV_UGHCnto", 201},
    ButtonRow{{}, _, "Commercial Count", "ORV_UGCommCnt", 204},
    ButtonRow{{}, _, "Institutional Count", "ORV_UGInstCnt", 205},
    ButtonRow{{}, _, "Underground Measure", "ORV_UGUGMeas", 202},
    ButtonRow{{}, _, "Conduit Measure", "ORV_UGConMeas", 176},
    ButtonRow{{}, _, "Reference Measure", "ORV_UGRefMeas", 206},
};

// The cables are numbered alike in caption and key, but the key uses other words: "Main Cable 2"
// sends ORV_STrk2, and the distribution cables use ORV_SFeed. The last row sends ORV_FFig8, which
// the "Fiber" palette shows as "Fiber Loopback".
constexpr std::array kDesignCables{
    ButtonRow{"Design", _, "Distribution Cable 1", "ORV_SFeed1", 144},
    ButtonRow{{}, _, "Distribution Cable 2", "ORV_SFeed2", 145},
    ButtonRow{{}, _, "Distribution Cable 3", "ORV_SFeed3", 146},
    ButtonRow{{}, _, "Main Cable 1", "ORV_STrk1", 147},
    ButtonRow{{}, _, "Main Cable 2", "ORV_STrk2", 148},
    ButtonRow{{}, _, "Main Cable 3", "ORV_STrk3", 149},
    ButtonRow{{}, _, "Fiber Lline", "ORV_SFiber", 150},
    ButtonRow{{}, _, "Fiber Count", "ORV_SFibCnt", 151},
    ButtonRow{{}, _, "Figure 8", "ORV_FFig8", 207},
};

// Seven of each kind, numbered alike in caption, command and picture.
constexpr std::array kDesignDataBlocks{
    ButtonRow{{}, S, "Dist Data Block 1", "ORV_DDataB1", 215},
    ButtonRow{{}, _, "Dist Data Block 2", "ORV_DDataB2", 216},
    ButtonRow{{}, _, "Dist Data Block 3", "ORV_DDataB3", 217},
    ButtonRow{{}, _, "Dist Data Block 4", "ORV_DDataB4", 218},
    ButtonRow{{}, _, "Dist Data Block 5", "ORV_DDataB5", 219},
    ButtonRow{{}, _, "Dist Data Block 6", "ORV_DDataB6", 220},
    ButtonRow{{}, _, "Dist Data Block 7", "ORV_DDataB7", 221},
    ButtonRow{{}, S, "Main Data Block 1", "ORV_TDataB1", 222},
    ButtonRow{{}, _, "Main Data Block 2", "ORV_TDataB2", 223},
    ButtonRow{{}, _, "Main Data Block 3", "ORV_TDataB3", 224},
    ButtonRow{{}, _, "Main Data Block 4", "ORV_TDataB4", 225},
    ButtonRow{{}, _, "Main Data Block 5", "ORV_TDataB5", 226},
    ButtonRow{{}, _, "Main Data Block 6", "ORV_TDataB6", 227},
    ButtonRow{{}, _, "Main Data Block 7", "ORV_TDataB7", 228},
};

// "Power Block" has no separator flag, so these rows ask for no line in front of them when they
// are placed after others. The last row sends the distribution key ORV_DSigArw; the palettes also
// have a "Signal Arrow" with ORV_TSigArw and one with ORV_FSigArw.
constexpr std::array kDesignPower{
    ButtonRow{{}, _, "Power Block", "ORV_PPBlock", 209},
    ButtonRow{{}, S, "Power Boundary", "ORV_SPowBdry", 143},
    ButtonRow{{}, _, "Ground", "ORV_PGround", 210},
    ButtonRow{{}, S, "Headend", "ORV_PHE", 211},
    ButtonRow{{}, _, "Hub", "ORV_PHub", 212},
    ButtonRow{{}, _, "Tower", "ORV_PTower", 213},
    ButtonRow{{}, S, "Leader", "ORV_UtilLeader", 214},
    ButtonRow{{}, _, "Signal Arrow", "ORV_DSigArw", 208},
};
// clang-format on

}  // namespace

// This span and those below point into constant arrays that live as long as the program, and their
// length follows the rows listed, so adding a row needs no count to be changed.
std::span<const ButtonRow> BaseRows() {
    return kBase;
}
std::span<const ButtonRow> StrandRows() {
    return kStrand;
}
// The only one of the three design tables with "Design" in its first row; the other two start with
// an empty name.
std::span<const ButtonRow> DesignCableRows() {
    return kDesignCables;
}
// Distribution block n is entry n - 1 with picture 214 + n, and main block n is entry 6 + n with
// picture 221 + n. Main block 3 is thus entry 9 with picture 224. Reordering the rows would break
// this for code that counts on it.
std::span<const ButtonRow> DesignDataBlockRows() {
    return kDesignDataBlocks;
}
std::span<const ButtonRow> DesignPowerRows() {
    return kDesignPower;
}

}  // namespace welmar
