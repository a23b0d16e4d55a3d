// The shipped block library as the map statistics count it: every block's CODE attribute names
// what the block draws in the item code table of the map statistics, and every symbol sits on
// the blank map at the default map scale as a map symbol does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include <engines/ItemCodeTable.h>
#include <zemtra/PlainNumber.h>
#include <zemtra/testing/ProgramLocale.h>

#include "DxfFile.h"
#include "LineTypeFile.h"

namespace welmar::cadhost {
namespace {

namespace fs = std::filesystem;

// The data directory is a macro fixed when the tests are compiled. Every file name below is joined
// to this path or to the macro itself.
const fs::path kSymbols = fs::path(CADHOST_DATA_DIR) / "Symbols";

// One row per block file, used by both the count test and the size test. A block added to the
// Symbols folder needs a row here, or the directory sweep of the count test fails.
struct ShippedBlock {
    const char* block;
    // Appears only in failure messages and is never compared, so two rows may share a caption.
    const char* draws;    // the button or palette caption, or what the unit block is for
    // Compared with the name that ItemCodeTable finds for the block's code, so spacing and
    // punctuation must be the table's own, as in "LE-type 1,2 cas." beside "LE-type 1, 1 cas.".
    const char* counted;  // the map statistics' name of its CODE, empty for a block not counted
};

// Blocks without a code are lines, names, counts and measures, which the map statistics take
// from the extract's fields, and what they do not count at all (roads, houses, a power block,
// an optical transmitter). The item code table has no hot dot and no terminating tap: a hot dot
// is not a hot tap, and a terminating tap is no line terminator.
const ShippedBlock kShippedBlocks[] = {
    {"ORV_AAMeas", "Aerial Measure", ""},
    {"ORV_ACPole", "Cable Pole", "Cable pole"},
    {"ORV_ACommCnt", "Commercial Count", ""},
    {"ORV_AConPole", "Concrete Pole", "Concrete pole"},
    {"ORV_AExtArm", "Extension Arm", "Extension arm"},
    {"ORV_AGMeas", "Guy Measure", ""},
    {"ORV_AHCnt1", "House Count", ""},
    {"ORV_AHCnto", "House Count 2", ""},
    {"ORV_AInstCnt", "Institutional Count", ""},
    {"ORV_AJPole", "Joint-use Pole", "Joint-use pole"},
    {"ORV_ALPole", "Light Pole", "Light pole"},
    {"ORV_APPGuy", "Pole-to-Pole Guy", "Pole-to-pole guy"},
    {"ORV_APoleNum", "Pole Number", ""},
    {"ORV_APowPole", "Power Pole", "Power pole"},
    {"ORV_APuPole", "Push Pole", "Push pole"},
    {"ORV_ARMeas", "Reference Measure", ""},
    {"ORV_ASMeas", "Strand Measure", ""},
    {"ORV_AStlPole", "Steel Pole", "Steel pole"},
    {"ORV_ATelPole", "Telephone Pole", "Telephone pole"},
    {"ORV_ATransF", "Transformer", "Transformer"},
    {"ORV_AnAPr1", "Proposed Anchor", "Prop. anchor-1"},
    {"ORV_AnAPr2", "Proposed Anchor 2", "Prop. anchor-2"},
    {"ORV_AnAnch1", "Anchor", "Anchor-1"},
    {"ORV_AnAnch2", "Anchor 2", "Anchor-2"},
    {"ORV_AnAnch3", "Anchor 3", "Anchor-3"},
    {"ORV_AnAnchTyp", "Anchor Type", ""},
    {"ORV_AnBldg", "Building", "Building"},
    {"ORV_AnBldgA", "Building Anchor", "Building anchor"},
    {"ORV_AnOHGuy", "Overhead Guy", "Overhead guy"},
    {"ORV_AnPPGuy", "Pole To Pole Guy", "Pole-to-pole guy"},
    {"ORV_AnRock", "Rock", "Rock"},
    {"ORV_AnRockA", "Rock Anchor", "Rock anchor"},
    {"ORV_AnSWGPr", "Proposed Sidewalk Guy", "Prop. sidewalk guy"},
    {"ORV_AnSWGuy", "Sidewalk Guy", "Sidewalk guy"},
    {"ORV_AnTree", "Tree", "Tree"},
    {"ORV_AnTreeA", "Tree Anchor", "Tree anchor"},
    {"ORV_BaseAirp", "Airport", "Airport"},
    {"ORV_BaseApt", "Apartment", "Apartment"},
    {"ORV_BaseBldg", "Building", "Building"},
    {"ORV_BaseCName", "City Name", ""},
    {"ORV_BaseCem", "Cemetery", "Cemetery"},
    {"ORV_BaseChch", "Church", "Church"},
    {"ORV_BaseCity", "City Limit", ""},
    {"ORV_BaseCo", "County Limit", ""},
    {"ORV_BaseCoName", "Country Name", ""},
    {"ORV_BaseCtRd", "County Road", ""},
    {"ORV_BaseDirtD", "Unpaved Road", ""},
    {"ORV_BaseDirtS", "Unpaved - Single", ""},
    {"ORV_BaseFrName", "Franchise Name", ""},
    {"ORV_BaseFran", "Franchise Limit", ""},
    {"ORV_BaseHse", "House", ""},
    {"ORV_BaseHse2", "House 2", ""},
    {"ORV_BaseHspt", "Hospital", "Hospital"},
    {"ORV_BaseIHw", "Interstate", ""},
    {"ORV_BaseLot", "Lot Line", ""},
    {"ORV_BaseOffS", "Offset Road - Half", ""},
    {"ORV_BaseOffSF", "Offset Road - Full", ""},
    {"ORV_BaseRName", "Road Name", ""},
    {"ORV_BaseRRName", "RRName", ""},
    {"ORV_BaseRRTrk", "Railroad Track", ""},
    {"ORV_BaseRoadD", "Road", ""},
    {"ORV_BaseRoadS", "Road - Single", ""},
    {"ORV_BaseSchl", "School", "School"},
    {"ORV_BaseSt", "State Limit", ""},
    {"ORV_BaseStName", "StateName", ""},
    {"ORV_BaseStRd", "State Road", ""},
    {"ORV_BaseUSHw", "US Highway", ""},
    {"ORV_BaseWName", "Water Name", ""},
    {"ORV_BaseWater", "Water Line", ""},
    {"ORV_BTap2", "2-way tap, baseline", ""},
    {"ORV_BTap4", "4-way tap, baseline", ""},
    {"ORV_BTap8", "8-way tap, baseline", ""},
    {"ORV_DBSplice", "Block Splice", "Block splice"},
    {"ORV_DCblLen", "Cable Length", ""},
    {"ORV_DDC1", "Directional Coupler", "Direct. Coupler-1"},
    {"ORV_DDC2", "Directional Coupler", "Direct. Coupler-2"},
    {"ORV_DDCVal", "DC Value", ""},
    {"ORV_DDataB", "Dist data block", ""},
    {"ORV_DDataB1", "Dist Data Block 1", ""},
    {"ORV_DDataB2", "Dist Data Block 2", ""},
    {"ORV_DDataB3", "Dist Data Block 3", ""},
    {"ORV_DDataB4", "Dist Data Block 4", ""},
    {"ORV_DDataB5", "Dist Data Block 5", ""},
    {"ORV_DDataB6", "Dist Data Block 6", ""},
    {"ORV_DDataB7", "Dist Data Block 7", ""},
    {"ORV_DEQ1", "Inline EQ - 1", "Inline EQ-1"},
    {"ORV_DEQ2", "Inline EQ - 2", "Inline EQ-2"},
    {"ORV_DHotDot", "Hot Dot", ""},
    {"ORV_DHotTap", "Hot Tap", "Hot tap"},
    {"ORV_DLE1", "Line Extender - 1", "LE-type 1, 1 cas."},
    {"ORV_DLE12", "LE - 1, 2nd", "LE-type 1,2 cas."},
    {"ORV_DLE2", "Line Extender - 2", "LE-type 2, 1 cas."},
    {"ORV_DLE22", "LE - 2, 2nd", "LE-type 2,2 cas."},
    {"ORV_DLTerm", "Line Terminator", "Terminator"},
    {"ORV_DLevel", "Signal Level", ""},
    {"ORV_DSSpice", "Straight Splice", "Splice"},
    {"ORV_DSigArw", "Signal Arrow", ""},
    {"ORV_DSplit", "2-way Splitter", "Splitter 2-way"},
    {"ORV_DSplit3", "3-way Splitter", "Splitter 3-way"},
    {"ORV_DTermTap", "Terminating Tap", ""},
    {"ORV_FFibCnt", "Fiber Count", ""},
    {"ORV_FFig8", "Figure 8", "Fiber figure 8"},
    {"ORV_FFusSplc", "Fusion Splice", "Fusion splice"},
    {"ORV_FMechSplc", "Mechanical Splice", "Mechanical splice"},
    {"ORV_FOptRcvr", "Optical Receiver", "Optical receiver"},
    {"ORV_FOptRcvr2", "Optical Receiver", "Oprtical Rcvr-2"},
    {"ORV_FOptTrans", "Optical Transmitter", ""},
    {"ORV_FSigArw", "Signal Arrow", ""},
    {"ORV_PGround", "Ground", "Ground"},
    {"ORV_PHE", "Headend", "Headend"},
    {"ORV_PHub", "Hub", "Hub site"},
    {"ORV_PNStdby", "Non-standby PS", "Non-standby PS"},
    {"ORV_PPBlock", "Power Block", ""},
    {"ORV_PPInsert", "Power Inserter", "Power inserter"},
    {"ORV_PPowSup", "Power Supply", "Power supply"},
    {"ORV_PStandby", "Standby PS", "Standby PS"},
    {"ORV_PTower", "Tower", "Tower site"},
    {"ORV_SCon", "Conduit Line", ""},
    {"ORV_SFeed1", "Distribution Cable 1", ""},
    {"ORV_SFeed2", "Distribution Cable 2", ""},
    {"ORV_SFeed3", "Distribution Cable 3", ""},
    {"ORV_SFibCnt", "Fiber Count", ""},
    {"ORV_SFiber", "Fiber Lline", ""},
    {"ORV_SPowBdry", "Power Boundary", ""},
    {"ORV_SSOff", "Offset to Strand", ""},
    {"ORV_SStrand", "Strand Line", ""},
    {"ORV_STOff", "Offset to Trench", ""},
    {"ORV_STrench", "Trench Line", ""},
    {"ORV_STrk1", "Main Cable 1", ""},
    {"ORV_STrk2", "Main Cable 2", ""},
    {"ORV_STrk3", "Main Cable 3", ""},
    {"ORV_TAmp", "Amplifier", "Amplifier"},
    {"ORV_TAmp1", "Amplifier - 1", "System amp-1"},
    {"ORV_TAmp2", "Amplifier - 2", "System amp-2"},
    {"ORV_TAmp3", "Amplifier - 3", "System amp-3"},
    {"ORV_TBSplice", "Block Splice", "Block splice"},
    {"ORV_TCblLen", "Cable Length", ""},
    {"ORV_TDC1", "Directional Coupler", "Direct. Coupler-1"},
    {"ORV_TDC2", "Directional Coupler", "Direct. Coupler-2"},
    {"ORV_TDCVal", "DC Value", ""},
    {"ORV_TDataB", "Main data block", ""},
    {"ORV_TDataB1", "Main Data Block 1", ""},
    {"ORV_TDataB2", "Main Data Block 2", ""},
    {"ORV_TDataB3", "Main Data Block 3", ""},
    {"ORV_TDataB4", "Main Data Block 4", ""},
    {"ORV_TDataB5", "Main Data Block 5", ""},
    {"ORV_TDataB6", "Main Data Block 6", ""},
    {"ORV_TDataB7", "Main Data Block 7", ""},
    {"ORV_THotDot", "Hot Dot", ""},
    {"ORV_TLevel", "Signal Level", ""},
    {"ORV_TLineTerm", "Line Terminator", "Terminator"},
    {"ORV_TSSplice", "Straight Splice", "Splice"},
    {"ORV_TSigArw", "Signal Arrow", ""},
    {"ORV_TSplit", "2-way Splitter", "Splitter 2-way"},
    {"ORV_TSplit3", "3-way Splitter", "Splitter 3-way"},
    {"ORV_Tap2", "2-way tap", ""},
    {"ORV_Tap4", "4-way tap", ""},
    {"ORV_Tap8", "8-way tap", ""},
    {"ORV_UGCommCnt", "Commercial Count", ""},
    {"ORV_UGConMeas", "Conduit Measure", ""},
    {"ORV_UGHCnt1", "Underground House Count", ""},
    {"ORV_UGHCnto", "Underground House Count 2", ""},
    {"ORV_UGInstCnt", "Institutional Count", ""},
    {"ORV_UGLckBox", "Lockbox", "Lockbox"},
    {"ORV_UGManHole", "Manhole", "Manhole"},
    {"ORV_UGPed", "Pedestal", "Pedestal"},
    {"ORV_UGPedNum", "Pedestal Number", ""},
    {"ORV_UGPedTyp", "Pedestal with Type", ""},
    {"ORV_UGPedV", "Pedestal 2", "Pedestal - /\\"},
    {"ORV_UGRMeas", "Riser with Measure", ""},
    {"ORV_UGRefMeas", "Reference Measure", ""},
    {"ORV_UGRiser", "Riser", "Riser"},
    {"ORV_UGUGMeas", "Underground Measure", ""},
    {"ORV_UGVault", "Vault", "Vault"},
    {"ORV_UserSym0", "User symbol 0", "User - 0"},
    {"ORV_UserSym1", "User symbol 1", "User - 1"},
    {"ORV_UserSym2", "User symbol 2", "User - 2"},
    {"ORV_UserSym3", "User symbol 3", "User - 3"},
    {"ORV_UserSym4", "User symbol 4", "User - 4"},
    {"ORV_UserSym5", "User symbol 5", "User - 5"},
    {"ORV_UserSym6", "User symbol 6", "User - 6"},
    {"ORV_UserSym7", "User symbol 7", "User - 7"},
    {"ORV_UserSym8", "User symbol 8", "User - 8"},
    {"ORV_UserSym9", "User symbol 9", "User - 9"},
    {"ORV_UtilLeader", "Leader", ""},
    {"FMEAS", "Measure in feet", ""},
    {"MMEAS", "Measure in metres", ""},
    {"RISERF", "Riser with measure in feet", "Riser"},
    {"RISERM", "Riser with measure in metres", "Riser"},
    {"DSFTG", "Distribution length in feet", ""},
    {"DSLEN", "Distribution length in metres", ""},
    {"TRFTG", "Main cable length in feet", ""},
    {"TRLEN", "Main cable length in metres", ""},
};

// The street export takes every block that carries STREET: only a street's name may.
const std::set<std::string> kStreetNameBlocks = {"ORV_BaseRName"};

// Looks for the tag alone, in exact case; the definition's default value plays no part. A block
// with an empty STREET therefore still counts as carrying it.
bool carries(const Drawing& symbol, const std::string& tag) {
    return std::any_of(symbol.attributeDefinitions.begin(), symbol.attributeDefinitions.end(),
                       [&](const AttributeDefinition& definition) { return definition.tag == tag; });
}

// Takes the default value of the first CODE definition. A block without CODE and one whose CODE is
// blank both give an empty string, so an uncounted block may be either.
std::string codeOf(const Drawing& symbol) {
    for (const AttributeDefinition& definition : symbol.attributeDefinitions)
        if (definition.tag == "CODE")
            return definition.defaultValue;
    return {};
}

// Takes the file name without its extension and reads the file anew on each call. The locale test
// relies on this: a drawing kept from an earlier call would hold numbers parsed before the locale
// changed.
Drawing shipped(const std::string& block) {
    return ReadDxf((kSymbols / (block + ".dxf")).string());
}

// Checks in both directions: first each row against its file, then each file against the rows
// collected on the way.
TEST(BlockLibraryTest, EveryBlockIsCountedAsWhatItDrawsAndOnlyStreetNamesAreExportedAsStreets) {
    std::set<std::string> listed;
    for (const ShippedBlock& row : kShippedBlocks) {
        listed.insert(row.block);
        const Drawing symbol = shipped(row.block);
        // An equality, not a one-way test: a block outside the set fails if it carries STREET, and
        // ORV_BaseRName fails if it does not.
        EXPECT_EQ(carries(symbol, "STREET"), kStreetNameBlocks.count(row.block) == 1)
            << row.block << " (" << row.draws << ")";
        const std::string code = codeOf(symbol);
        // A first character of '\0' means the empty name, so the block must have no code. The
        // continue keeps such rows away from the length check below, which they would fail.
        if (*row.counted == '\0') {
            EXPECT_EQ(code, "") << row.block << " (" << row.draws << ")";
            continue;
        }
        // Match is only asked about codes of three characters. Being an ASSERT, a wrong length
        // ends the whole test, so neither the later rows nor the directory sweep run until it is
        // put right.
        ASSERT_EQ(code.size(), 3u) << row.block << " (" << row.draws << ")";
        EXPECT_EQ(fennick::ItemCodeTable::Match(code).name, row.counted)
            << row.block << " (" << row.draws << ") carries " << code;
    }
    // No block ships that the table does not judge.
    for (const auto& entry : fs::directory_iterator(kSymbols)) {
        // The sweep looks at this one folder without descending, and at files ending in ".dxf"
        // exactly. The blank map, the title block and the layer block are excepted by name because
        // they have no row in the table; another drawing of that kind must be excepted here as
        // well.
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".dxf" && stem != "BLANKMAP" && stem != "ORV_TitleBlk" &&
            stem != "ORV_Layers") {
            EXPECT_TRUE(listed.count(stem)) << stem;
        }
    }
}

// A drawing gets the program's layers from either: the blank map it starts from, or the layer
// block that the keystroke driver inserts into a drawing that did not start from it.
TEST(BlockLibraryTest, TheBlankMapAndTheLayerBlockHoldEveryLayerOfTheLayerFile) {
    // The layer file is the expected side: a layer added to it must also be drawn into both files.
    // Extra layers in the drawings are not noticed, since only the file's lines are walked.
    const auto lines =
        ParseLayerFile(ReadTextFile((fs::path(CADHOST_DATA_DIR) / "Layers.txt").string()));
    // With no lines the loops below would check nothing and the test would pass.
    ASSERT_FALSE(lines.empty());
    for (const char* file : {"BLANKMAP", "ORV_Layers"}) {
        const Drawing drawing = shipped(file);
        for (const LayerLine& line : lines) {
            const Layer* layer = drawing.FindLayer(line.name);
            // Must be an ASSERT, because the next lines dereference the pointer.
            ASSERT_NE(layer, nullptr) << file << " " << line.name;
            // The layer file gives its colour as a word while the drawing holds a number, so the
            // word is converted before the two are compared.
            EXPECT_EQ(layer->color, ColorNumber(line.colorWord)) << file << " " << line.name;
            EXPECT_EQ(layer->lineType, line.lineType) << file << " " << line.name;
            // A layer naming its line type is not enough; the drawing must also hold the
            // definition of that line type.
            EXPECT_NE(drawing.FindLineType(line.lineType), nullptr) << file << " " << line.name;
        }
    }
    // The layer block is inserted into drawings that already have content, so an outline in it
    // would be drawn there too. Only polylines are checked.
    EXPECT_TRUE(shipped("ORV_Layers").polylines.empty()) << "the layers alone";
}

// How far a symbol's outline and texts reach from its insertion point.
double reach(const Drawing& symbol) {
    // Measures along the axes, not diagonally: a vertex at (3, -4) gives 4, not 5. The result is
    // half the side of a square centred on the insertion point, and 0 for a symbol with nothing to
    // measure.
    double furthest = 0;
    for (const Polyline& polyline : symbol.polylines)
        for (const Vertex& vertex : polyline.vertices)
            furthest = std::max({furthest, std::abs(vertex.at.x), std::abs(vertex.at.y)});
    // The outer edge of a circle counts, not its centre: a centre at (-2, 0) with radius 1 reaches
    // 3.
    for (const Circle& circle : symbol.circles)
        furthest = std::max({furthest, std::abs(circle.centre.x) + circle.radius,
                             std::abs(circle.centre.y) + circle.radius});
    // A text counts by its height alone; where it stands and how long it is are ignored. A symbol
    // made only of texts thus still has a size, while a text placed far out does not enlarge it.
    for (const AttributeDefinition& definition : symbol.attributeDefinitions)
        furthest = std::max(furthest, definition.height);
    return furthest;
}

// Guards against a symbol drawn in the wrong unit or at the wrong size, which would be a speck or
// a giant on the map. Every row is measured, counted or not, so unit blocks such as FMEAS must
// keep to the limits too.
TEST(BlockLibraryTest, SymbolsAtTheDefaultMapScaleSitOnTheBlankMapAsMapSymbols) {
    constexpr double kDefaultMapScale = 200;
    const Drawing map = shipped("BLANKMAP");
    // The rightmost vertex stands for the width, which holds as long as the blank map's outline
    // starts at x = 0. A map moved along x would shift both limits below.
    double width = 0;
    for (const Polyline& polyline : map.polylines)
        for (const Vertex& vertex : polyline.vertices)
            width = std::max(width, vertex.at.x);
    // Without a width both limits would be 0 and each row would fail the upper one; this stops
    // with a single failure instead.
    ASSERT_GT(width, 0);
    for (const ShippedBlock& row : kShippedBlocks) {
        // Twice the reach is the full extent, and the map scale multiplies it as an insert would:
        // a reach of 0.5 becomes 2 * 0.5 * 200 = 200 drawing units.
        const double size = 2 * reach(shipped(row.block)) * kDefaultMapScale;
        // The symbol must lie strictly between 0.5 % and 5 % of the map's width. On a map 10000
        // wide that is 50 to 500 units, so a reach between 0.125 and 1.25.
        EXPECT_GT(size, 0.005 * width) << row.block;
        EXPECT_LT(size, 0.05 * width) << row.block;
    }
}

// Every number of a drawing, in order, for comparing two readings of one file.
std::string numbersOf(const Drawing& drawing) {
    // Names, layers, colours and attribute texts are left out, so equal strings mean equal numbers
    // and not equal drawings.
    std::string numbers;
    // The space after each number keeps neighbours apart: 1 and 12 would otherwise read the same
    // as 11 and 2.
    const auto add = [&](double value) { numbers += zemtra::PlainNumber::Shortest(value) + " "; };
    // Shared by the blocks and the drawing itself, which hold the same three kinds of geometry in
    // separate lists. A new kind of geometry with numbers has to be added here to be compared at
    // all.
    const auto addGeometry = [&](const std::vector<Polyline>& polylines,
                                 const std::vector<Circle>& circles,
                                 const std::vector<AttributeDefinition>& definitions) {
        // No counts or separators mark where one polyline ends and the next begins. That is enough
        // for two readings of the same file, but not for telling two different files apart.
        for (const Polyline& polyline : polylines)
            for (const Vertex& vertex : polyline.vertices)
                for (double value : {vertex.at.x, vertex.at.y, vertex.startWidth, vertex.endWidth})
                    add(value);
        for (const Circle& circle : circles)
            for (double value : {circle.centre.x, circle.centre.y, circle.radius})
                add(value);
        for (const AttributeDefinition& definition : definitions)
            for (double value : {definition.at.x, definition.at.y, definition.height})
                add(value);
    };
    // Dash lengths are mostly fractions, which a reading that stops at the decimal point would
    // lose.
    for (const LineType& type : drawing.lineTypes)
        for (double dash : type.pattern)
            add(dash);
    // Blocks defined inside the file come before the drawing's own geometry. Their base point is
    // added as well, since a wrong one would shift each insert of the block.
    for (const Block& block : drawing.blocks) {
        add(block.base.x);
        add(block.base.y);
        addGeometry(block.polylines, block.circles, block.attributes);
    }
    addGeometry(drawing.polylines, drawing.circles, drawing.attributeDefinitions);
    for (const Insert& insert : drawing.inserts)
        for (double value : {insert.at.x, insert.at.y, insert.xScale, insert.yScale,
                             insert.rotation})
            add(value);
    return numbers;
}

// The host's start sets the C library's locale from the environment: under German the shipped
// blocks and line types keep their fractions (text heights, dashes) as in any other locale.
TEST(BlockLibraryTest, TheShippedLibraryReadsTheSameUnderACommaLocale) {
    // The readings to compare with must be taken before the German locale is set below; taken
    // after it, both sides would suffer the same loss and still agree.
    std::vector<std::pair<std::string, std::string>> read;  // file, numbers
    for (const auto& entry : fs::directory_iterator(kSymbols))
        if (entry.path().extension() == ".dxf")
            read.emplace_back(entry.path().string(), numbersOf(ReadDxf(entry.path().string())));
    const std::string lineTypeFile = (fs::path(CADHOST_DATA_DIR) / "orvlines.lin").string();
    const std::vector<LineType> lineTypes = ParseLineTypes(ReadTextFile(lineTypeFile));
    // An empty or wrong folder would leave nothing to compare, and the loop below would pass
    // without having read a file.
    ASSERT_GT(read.size(), 100u);

    // Everything from here to the end of the test is read while this object is alive, so it must
    // stay a named variable.
    const zemtra::testing::ProgramLocale german("de_DE.UTF-8");
    // Without the installed locale the second reading would not run under a decimal comma and
    // would prove nothing, so the test is reported as skipped, not as passed.
    if (!german.Installed())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // Reads each file a second time by its stored path, so both readings are of the same file
    // whatever order the directory gives.
    for (const auto& [file, numbers] : read)
        EXPECT_EQ(numbersOf(ReadDxf(file)), numbers) << file;
    // The measure block's texts are smaller than one drawing unit.
    for (const AttributeDefinition& definition : shipped("ORV_AAMeas").attributeDefinitions)
        EXPECT_GT(definition.height, 0) << definition.tag;
    // The line type file has a parser of its own, so it needs its own check beside the drawings.
    const std::vector<LineType> germanLineTypes = ParseLineTypes(ReadTextFile(lineTypeFile));
    // The loop below indexes both lists by one counter, so a shorter German list has to stop the
    // test here.
    ASSERT_EQ(germanLineTypes.size(), lineTypes.size());
    for (std::size_t i = 0; i < lineTypes.size(); ++i)
        EXPECT_EQ(germanLineTypes[i].pattern, lineTypes[i].pattern) << lineTypes[i].name;
    // Checks against written-out numbers, since two equal readings could both be wrong. Parsing
    // that stopped at the point would turn -0.25 into 0 and the pattern into 1, 0, 0, 0. The index
    // ties this to the second line type of the file; at() throws if there are fewer than two.
    EXPECT_EQ(lineTypes.at(1).pattern, (std::vector<double>{1.0, -0.25, 0, -0.25}))
        << lineTypes.at(1).name;
}

}  // namespace
}  // namespace welmar::cadhost
