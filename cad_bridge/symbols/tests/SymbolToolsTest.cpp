/*
 * Builds the toolbar bands with SymbolTools into a recording bar and compares what arrives with a
 * table of expected buttons. The first build makes the tools and numbers them in the order Base,
 * Strand, Design; building a band again must hand over the same tools under the same ids.
 * SymbolTools also carries the last catalogue group from one build to the next, so the order of
 * builds decides where separators appear.
 */
#include <gtest/gtest.h>

#include <brannoc/Brannoc.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "controller/tests/BridgeFolders.h"
#include "symbols/SymbolTools.h"

namespace welmar {
namespace {

// A bar that records what each band received.
struct RecordingBar : BandSink {
    // Holds its own copy of the tool, so a recorded entry shows the tool as it was when it was
    // placed.
    struct Placed {
        std::string band;
        SymbolTool tool;
        bool beginGroup;
    };
    void AppendTool(const std::string& band, const SymbolTool& tool, bool beginGroup) override {
        // Throws before recording, so a missing band leaves no trace in placed. While missingBand
        // is unset it matches none of the bands the tests build.
        if (band == missingBand)
            throw std::runtime_error("no band " + band);
        placed.push_back({band, tool, beginGroup});
    }
    // Returns copies in placing order, so the result stays valid when the bar records more tools.
    std::vector<Placed> InBand(const std::string& band) const {
        std::vector<Placed> found;
        for (const auto& p : placed)
            if (p.band == band)
                found.push_back(p);
        return found;
    }
    // Returns the first match, or null if there is none. Captions can repeat within a band:
    // "Commercial Count" in Strand gives ORV_ACommCnt, not the later ORV_UGCommCnt. The pointer
    // leads into placed, so a further AppendTool may invalidate it.
    const Placed* Find(const std::string& band, const std::string& caption) const {
        for (const auto& p : placed)
            if (p.band == band && p.tool.caption == caption)
                return &p;
        return nullptr;
    }
    std::vector<Placed> placed;
    std::string missingBand;
};

// Performs the first build. The band order matters because ids are given out as tools are made:
// Base gets 1 to 32, Strand 33 to 88 and Design 89 to 158. Tests that call BuildBand after this
// are checking a reset.
void BuildAll(SymbolTools& tools, RecordingBar& bar) {
    for (const char* band : {"Base", "Strand", "Design"})
        tools.BuildBand(band, bar);
    // Set only after the last band, so that all three are built as part of the first build.
    tools.SetToolsBuilt(true);
}

struct Expected {
    // Counts from 1 and runs on across the bands, so it equals the entry's place in the table plus
    // one.
    std::int32_t id;
    const char* band;
    const char* caption;
    const char* code;
    std::int32_t picture;  // 0: the catalogue symbol's own picture
    // Whether the bar is asked to begin a group in front of this button.
    bool separator;
};

// clang-format off
const Expected kFirstBuild[] = {
    {1, "Base", "Road - Single", "ORV_BaseRoadS", 163, false},
    {2, "Base", "Unpaved - Single", "ORV_BaseDirtS", 169, false},
    {3, "Base", "Offset Road - Half", "ORV_BaseOffS", 162, false},
    {4, "Base", "Offset Road - Full", "ORV_BaseOffSF", 236, false},
    {5, "Base", "Road", "ORV_BaseRoadD", 160, false},
    {6, "Base", "Unpaved Road", "ORV_BaseDirtD", 167, false},
    {7, "Base", "Road Name", "ORV_BaseRName", 161, false},
    {8, "Base", "Railroad Track", "ORV_BaseRRTrk", 159, false},
    {9, "Base", "RRName", "ORV_BaseRRName", 164, false},
    {10, "Base", "US Highway", "ORV_BaseUSHw", 121, true},
    {11, "Base", "Interstate", "ORV_BaseIHw", 118, false},
    {12, "Base", "State Road", "ORV_BaseStRd", 120, false},
    {13, "Base", "County Road", "ORV_BaseCtRd", 115, false},
    {14, "Base", "Lot Line", "ORV_BaseLot", 158, true},
    {15, "Base", "Water Line", "ORV_BaseWater", 170, false},
    {16, "Base", "Water Name", "ORV_BaseWName", 171, false},
    {17, "Base", "City Limit", "ORV_BaseCity", 152, false},
    {18, "Base", "City Name", "ORV_BaseCName", 153, false},
    {19, "Base", "County Limit", "ORV_BaseCo", 154, false},
    {20, "Base", "Country Name", "ORV_BaseCoName", 155, false},
    {21, "Base", "State Limit", "ORV_BaseSt", 165, false},
    {22, "Base", "StateName", "ORV_BaseStName", 166, false},
    {23, "Base", "Franchise Limit", "ORV_BaseFran", 156, false},
    {24, "Base", "Franchise Name", "ORV_BaseFrName", 157, false},
    {25, "Base", "House", "ORV_BaseHse", 117, true},
    {26, "Base", "Apartment", "ORV_BaseApt", 110, false},
    {27, "Base", "Building", "ORV_BaseBldg", 112, false},
    {28, "Base", "School", "ORV_BaseSchl", 119, false},
    {29, "Base", "Church", "ORV_BaseChch", 114, false},
    {30, "Base", "Airport", "ORV_BaseAirp", 111, false},
    {31, "Base", "Hospital", "ORV_BaseHspt", 116, false},
    {32, "Base", "Cemetery", "ORV_BaseCem", 113, false},
    {33, "Strand", "Strand Line", "ORV_SStrand", 138, false},
    {34, "Strand", "Offset to Strand", "ORV_SSOff", 139, false},
    {35, "Strand", "Trench Line", "ORV_STrench", 140, false},
    {36, "Strand", "Offset to Trench", "ORV_STOff", 141, false},
    {37, "Strand", "Conduit Line", "ORV_SCon", 142, false},
    {38, "Strand", "Telephone Pole", "ORV_ATelPole", 198, true},
    {39, "Strand", "Power Pole", "ORV_APowPole", 191, false},
    {40, "Strand", "Joint-use Pole", "ORV_AJPole", 182, false},
    {41, "Strand", "Cable Pole", "ORV_ACPole", 173, false},
    {42, "Strand", "Transformer", "ORV_ATransF", 199, false},
    {43, "Strand", "Light Pole", "ORV_ALPole", 183, false},
    {44, "Strand", "Steel Pole", "ORV_AStlPole", 196, false},
    {45, "Strand", "Concrete Pole", "ORV_AConPole", 175, false},
    {46, "Strand", "Push Pole", "ORV_APuPole", 192, false},
    {47, "Strand", "Pole Number", "ORV_APoleNum", 190, false},
    {48, "Strand", "House Count", "ORV_AHCnt1", 179, true},
    {49, "Strand", "House Count 2", "ORV_AHCnto", 180, false},
    {50, "Strand", "Commercial Count", "ORV_ACommCnt", 174, false},
    {51, "Strand", "Institutional Count", "ORV_AInstCnt", 181, false},
    {52, "Strand", "Aerial Measure", "ORV_AAMeas", 172, false},
    {53, "Strand", "Guy Measure", "ORV_AGMeas", 178, false},
    {54, "Strand", "Strand Measure", "ORV_ASMeas", 197, false},
    {55, "Strand", "Reference Measure", "ORV_ARMeas", 193, false},
    {56, "Strand", "Anchor", "ORV_AnAnch1", 122, true},
    {57, "Strand", "Proposed Anchor", "ORV_AnAPr1", 123, false},
    {58, "Strand", "Anchor 2", "ORV_AnAnch2", 124, false},
    {59, "Strand", "Proposed Anchor 2", "ORV_AnAPr2", 125, false},
    {60, "Strand", "Anchor 3", "ORV_AnAnch3", 126, false},
    {61, "Strand", "Sidewalk Guy", "ORV_AnSWGuy", 127, false},
    {62, "Strand", "Proposed Sidewalk Guy", "ORV_AnSWGPr", 128, false},
    {63, "Strand", "Tree", "ORV_AnTree", 129, false},
    {64, "Strand", "Tree Anchor", "ORV_AnTreeA", 130, false},
    {65, "Strand", "Rock", "ORV_AnRock", 131, false},
    {66, "Strand", "Rock Anchor", "ORV_AnRockA", 132, false},
    {67, "Strand", "Building", "ORV_AnBldg", 133, false},
    {68, "Strand", "Building Anchor", "ORV_AnBldgA", 134, false},
    {69, "Strand", "Anchor Type", "ORV_AnAnchTyp", 135, false},
    {70, "Strand", "Overhead Guy", "ORV_AnOHGuy", 136, false},
    {71, "Strand", "Pole To Pole Guy", "ORV_AnPPGuy", 137, false},
    {72, "Strand", "Extension Arm", "ORV_AExtArm", 177, false},
    {73, "Strand", "Pedestal", "ORV_UGPed", 186, true},
    {74, "Strand", "Pedestal with Type", "ORV_UGPedTyp", 189, false},
    {75, "Strand", "Pedestal 2", "ORV_UGPedV", 187, false},
    {76, "Strand", "Pedestal Number", "ORV_UGPedNum", 188, false},
    {77, "Strand", "Vault", "ORV_UGVault", 203, false},
    {78, "Strand", "Lockbox", "ORV_UGLckBox", 184, false},
    {79, "Strand", "Manhole", "ORV_UGManHole", 185, false},
    {80, "Strand", "Riser", "ORV_UGRiser", 194, true},
    {81, "Strand", "Riser with Measure", "ORV_UGRMeas", 195, false},
    {82, "Strand", "Underground House Count", "ORV_UGHCnt1", 200, false},
    {83, "Strand", "Underground House Count 2", "ORV_UGHCnto", 201, false},
    {84, "Strand", "Commercial Count", "ORV_UGCommCnt", 204, false},
    {85, "Strand", "Institutional Count", "ORV_UGInstCnt", 205, false},
    {86, "Strand", "Underground Measure", "ORV_UGUGMeas", 202, false},
    {87, "Strand", "Conduit Measure", "ORV_UGConMeas", 176, false},
    {88, "Strand", "Reference Measure", "ORV_UGRefMeas", 206, false},
    {89, "Design", "Distribution Cable 1", "ORV_SFeed1", 144, false},
    {90, "Design", "Distribution Cable 2", "ORV_SFeed2", 145, false},
    {91, "Design", "Distribution Cable 3", "ORV_SFeed3", 146, false},
    {92, "Design", "Main Cable 1", "ORV_STrk1", 147, false},
    {93, "Design", "Main Cable 2", "ORV_STrk2", 148, false},
    {94, "Design", "Main Cable 3", "ORV_STrk3", 149, false},
    {95, "Design", "Fiber Lline", "ORV_SFiber", 150, false},
    {96, "Design", "Fiber Count", "ORV_SFibCnt", 151, false},
    {97, "Design", "Figure 8", "ORV_FFig8", 207, false},
    {98, "Design", "Amp", "ORV_TAmp", 0, true},
    {99, "Design", "Amp1", "ORV_TAmp1", 0, false},
    {100, "Design", "Amp2", "ORV_TAmp2", 0, false},
    {101, "Design", "Amp3", "ORV_TAmp3", 0, false},
    {102, "Design", "Optnode", "ORV_FOptRcvr", 0, false},
    {103, "Design", "Receiver", "ORV_FOptRcvr2", 0, false},
    {104, "Design", "LE", "ORV_DLE1", 0, false},
    {105, "Design", "DLE", "ORV_DLE12", 0, false},
    {106, "Design", "LE2", "ORV_DLE2", 0, false},
    {107, "Design", "DLE2", "ORV_DLE22", 0, false},
    {108, "Design", "Dist Data Block 1", "ORV_DDataB1", 215, true},
    {109, "Design", "Dist Data Block 2", "ORV_DDataB2", 216, false},
    {110, "Design", "Dist Data Block 3", "ORV_DDataB3", 217, false},
    {111, "Design", "Dist Data Block 4", "ORV_DDataB4", 218, false},
    {112, "Design", "Dist Data Block 5", "ORV_DDataB5", 219, false},
    {113, "Design", "Dist Data Block 6", "ORV_DDataB6", 220, false},
    {114, "Design", "Dist Data Block 7", "ORV_DDataB7", 221, false},
    {115, "Design", "Main Data Block 1", "ORV_TDataB1", 222, true},
    {116, "Design", "Main Data Block 2", "ORV_TDataB2", 223, false},
    {117, "Design", "Main Data Block 3", "ORV_TDataB3", 224, false},
    {118, "Design", "Main Data Block 4", "ORV_TDataB4", 225, false},
    {119, "Design", "Main Data Block 5", "ORV_TDataB5", 226, false},
    {120, "Design", "Main Data Block 6", "ORV_TDataB6", 227, false},
    {121, "Design", "Main Data Block 7", "ORV_TDataB7", 228, false},
    {122, "Design", "DC", "ORV_DDC1", 0, true},
    {123, "Design", "DCR", "ORV_DDC1", 0, false},
    {124, "Design", "Split2", "ORV_DSplit", 0, false},
    {125, "Design", "Split3", "ORV_DSplit3", 0, false},
    {126, "Design", "EQ1", "ORV_DEQ1", 0, false},
    {127, "Design", "Splice", "ORV_DSSpice", 0, false},
    {128, "Design", "Block Splice", "ORV_DSSpice", 0, false},
    {129, "Design", "Power Ins.", "ORV_PPInsert", 0, false},
    {130, "Design", "Fusion Splce", "ORV_FFusSplc", 0, false},
    {131, "Design", "Mech. Splice", "ORV_FMechSplc", 0, false},
    {132, "Design", "Tap2", "ORV_Tap2", 0, true},
    {133, "Design", "Tap2 Baseline", "ORV_BTap2", 0, false},
    {134, "Design", "Tap4", "ORV_Tap4", 0, false},
    {135, "Design", "Tap4 Baseline", "ORV_BTap4", 0, false},
    {136, "Design", "Tap8", "ORV_Tap8", 0, false},
    {137, "Design", "Tap8 Baseline", "ORV_BTap8", 0, false},
    {138, "Design", "Power Supply", "ORV_PPowSup", 0, true},
    {139, "Design", "Standby PS", "ORV_PStandby", 0, false},
    {140, "Design", "Non-standby PS", "ORV_PNStdby", 0, false},
    {141, "Design", "Power Block", "ORV_PPBlock", 209, false},
    {142, "Design", "Power Boundary", "ORV_SPowBdry", 143, true},
    {143, "Design", "Ground", "ORV_PGround", 210, false},
    {144, "Design", "Headend", "ORV_PHE", 211, true},
    {145, "Design", "Hub", "ORV_PHub", 212, false},
    {146, "Design", "Tower", "ORV_PTower", 213, false},
    {147, "Design", "Leader", "ORV_UtilLeader", 214, true},
    {148, "Design", "Signal Arrow", "ORV_DSigArw", 208, false},
    {149, "Design", "User0", "ORV_UserSym0", 0, true},
    {150, "Design", "User1", "ORV_UserSym1", 0, false},
    {151, "Design", "User2", "ORV_UserSym2", 0, false},
    {152, "Design", "User3", "ORV_UserSym3", 0, false},
    {153, "Design", "User4", "ORV_UserSym4", 0, false},
    {154, "Design", "User5", "ORV_UserSym5", 0, false},
    {155, "Design", "User6", "ORV_UserSym6", 0, false},
    {156, "Design", "User7", "ORV_UserSym7", 0, false},
    {157, "Design", "User8", "ORV_UserSym8", 0, false},
    {158, "Design", "User9", "ORV_UserSym9", 0, false},
};
// clang-format on

class SymbolToolsTest : public testing_support::BridgeFolders {};

TEST_F(SymbolToolsTest, FirstBuildPlacesEveryButtonOfTheTableAndTheCatalogueInOrder) {
    SymbolTools tools;
    RecordingBar bar;
    BuildAll(tools, bar);

    // Ends the test on a wrong count, since the loop uses the same index for both lists.
    ASSERT_EQ(bar.placed.size(), std::size(kFirstBuild));
    EXPECT_EQ(tools.ToolCount(), 158);
    for (std::size_t i = 0; i < bar.placed.size(); ++i) {
        const auto& got = bar.placed[i];
        const Expected& want = kFirstBuild[i];
        SCOPED_TRACE(want.caption);
        EXPECT_EQ(got.tool.id, want.id);
        EXPECT_EQ(got.band, want.band);
        EXPECT_EQ(got.tool.caption, want.caption);
        EXPECT_EQ(got.tool.name, want.caption);
        EXPECT_EQ(got.tool.toolTip, want.caption);
        EXPECT_EQ(got.tool.code, want.code);
        // Looks the code up by id in SymbolTools itself, so the stored tool and the one handed to
        // the bar must agree.
        EXPECT_EQ(tools.ToolCode(want.id), want.code);
        EXPECT_EQ(got.tool.pictureResource, want.picture);
        // Catalogue symbols bring the catalogue's own picture.
        EXPECT_EQ(got.tool.picturePng.empty(), want.picture != 0);
        EXPECT_EQ(got.beginGroup, want.separator);
        EXPECT_EQ(got.tool.category, want.band);
        EXPECT_TRUE(got.tool.pictureOnly);
        EXPECT_FALSE(got.tool.checkable);
    }
    EXPECT_EQ(tools.CurrentBand(), "Design");
    // The table holds five catalogue symbols that open a group: Amp, DC, Tap2, Power Supply and
    // User0. The separators of the fixed button rows, such as the one before Power Boundary, do
    // not count towards this number.
    EXPECT_EQ(tools.LastGroup(), 5);
}

TEST_F(SymbolToolsTest, HoverTextIsTheCaptionWithTheCodeInBrackets) {
    SymbolTools tools;
    RecordingBar bar;
    BuildAll(tools, bar);
    // The text is built as caption, space and code in square brackets. The three samples are a
    // fixed row, a baseline tap and a user symbol, so both kinds of button are covered.
    EXPECT_EQ(bar.Find("Base", "Road - Single")->tool.description, "Road - Single [ORV_BaseRoadS]");
    EXPECT_EQ(bar.Find("Design", "Tap4 Baseline")->tool.description, "Tap4 Baseline [ORV_BTap4]");
    EXPECT_EQ(bar.Find("Design", "User3")->tool.description, "User3 [ORV_UserSym3]");
}

// A caption does not identify a button. If codes or pictures were looked up by caption, the second
// button of a pair would get those of the first, so each tool has to be told apart by its id.
TEST_F(SymbolToolsTest, RepeatedCaptionsKeepTheirOwnButtonsCodesAndPictures) {
    SymbolTools tools;
    RecordingBar bar;
    BuildAll(tools, bar);
    struct Twin {
        const char* caption;
        const char* firstBand;
        const char* firstCode;
        const char* secondBand;
        const char* secondCode;
        // Only the later button's picture is checked, as it is the one a lookup by caption would
        // get wrong.
        std::int32_t secondPicture;
    };
    for (const Twin& twin : {
             Twin{"Building", "Base", "ORV_BaseBldg", "Strand", "ORV_AnBldg", 133},
             Twin{"Commercial Count", "Strand", "ORV_ACommCnt", "Strand", "ORV_UGCommCnt", 204},
             Twin{"Institutional Count", "Strand", "ORV_AInstCnt", "Strand", "ORV_UGInstCnt", 205},
             Twin{"Reference Measure", "Strand", "ORV_ARMeas", "Strand", "ORV_UGRefMeas", 206},
         }) {
        SCOPED_TRACE(twin.caption);
        std::vector<RecordingBar::Placed> found;
        // Searches all bands in placing order, because a pair may span two of them: "Building" is
        // id 27 in Base and id 67 in Strand.
        for (const auto& p : bar.placed)
            if (p.tool.caption == twin.caption)
                found.push_back(p);
        ASSERT_EQ(found.size(), 2u);
        // Two ids show that the second button is a tool of its own and not the first one placed
        // again.
        EXPECT_NE(found[0].tool.id, found[1].tool.id);
        EXPECT_EQ(found[0].band, twin.firstBand);
        EXPECT_EQ(found[0].tool.code, twin.firstCode);
        EXPECT_EQ(found[1].band, twin.secondBand);
        EXPECT_EQ(found[1].tool.code, twin.secondCode);
        EXPECT_EQ(found[1].tool.pictureResource, twin.secondPicture);
    }
}

TEST_F(SymbolToolsTest, NoButtonForTheSecondEqualiserTheRisersOrTheCables) {
    SymbolTools tools;
    RecordingBar bar;
    BuildAll(tools, bar);
    // The default catalogue is read directly, so the symbols to look for come from the library and
    // not from a list kept here.
    const brannoc::CadItems catalogue;
    int cables = 0;
    for (const auto& item : catalogue) {
        // A symbol that suits cables and active devices alike is not counted as a cable here, so
        // it may have a button.
        const bool cableOnly = item->UseWithType(brannoc::orvdDeviceTypeCable) &&
                               !item->UseWithType(brannoc::orvdDeviceTypeActive);
        if (cableOnly)
            ++cables;
        if (cableOnly || item->Name() == "EQ2" || item->Name() == "Riser" ||
            item->Name() == "Riser w/meas") {
            // The search is limited to Design because Strand has a "Riser" button of its own, id
            // 80, which comes from the fixed rows and not from the catalogue.
            EXPECT_EQ(bar.Find("Design", item->Name()), nullptr) << item->Name();
        }
    }
    // Guards the loop above: if the type test matched nothing, the cables would pass without
    // having been checked.
    EXPECT_EQ(cables, 32);
}

TEST_F(SymbolToolsTest, BaselineTapsSendTheBaselineBlock) {
    SymbolTools tools;
    RecordingBar bar;
    BuildAll(tools, bar);
    // Find compares whole captions, so "Tap4" does not pick up "Tap4 Baseline". The two are
    // separate tools, ids 134 and 135, whose codes differ only in the added B.
    EXPECT_EQ(bar.Find("Design", "Tap4")->tool.code, "ORV_Tap4");
    EXPECT_EQ(bar.Find("Design", "Tap4 Baseline")->tool.code, "ORV_BTap4");
}

TEST_F(SymbolToolsTest, ResettingABandPlacesTheSameButtonsWithTheSameSeparators) {
    SymbolTools tools;
    RecordingBar first;
    BuildAll(tools, first);

    // Design goes first, while the remembered group is still 5 from the end of the first build.
    // Its first catalogue symbol, Amp, is in group 1, so the group changes and Amp gets its
    // separator again.
    for (const char* band : {"Design", "Base"}) {
        SCOPED_TRACE(band);
        // A fresh bar for each band holds only what the reset placed, so its entries line up by
        // index with the first build's.
        RecordingBar reset;
        tools.BuildBand(band, reset);
        const auto before = first.InBand(band);
        // The loop indexes both lists, so their lengths must agree before it starts.
        ASSERT_EQ(reset.placed.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(reset.placed[i].band, band);
            // The same id means that the reset handed over the existing tool. A newly made one
            // would be numbered from 159 on.
            EXPECT_EQ(reset.placed[i].tool.id, before[i].tool.id);
            EXPECT_EQ(reset.placed[i].tool.code, before[i].tool.code);
            EXPECT_EQ(reset.placed[i].beginGroup, before[i].beginGroup);
        }
    }
    // Two resets later the count is unchanged and the next free id is still unused.
    EXPECT_EQ(tools.ToolCount(), 158);
    EXPECT_EQ(tools.Tool(159), nullptr);
}

TEST_F(SymbolToolsTest, ACatalogueOfOneGroupLosesItsSeparatorOnAReset) {
    // The group last placed is remembered across builds, so a reset starts in the same group.
    SymbolTools tools([] {
        auto items = std::make_shared<brannoc::CadItems>();
        // The names are collected first and removed afterwards, because removing items while
        // iterating over the same catalogue could upset the iteration.
        std::vector<std::string> others;
        for (const auto& item : *items)
            if (item->Name() != "Amp" && item->Name() != "LE")
                others.push_back(item->Name());
        for (const auto& name : others)
            items->Remove(name);
        // The catalogue now holds just Amp and LE, which share one group.
        return items;
    });
    RecordingBar first;
    BuildAll(tools, first);
    ASSERT_TRUE(first.Find("Design", "Amp"));
    // No catalogue group has been placed before Amp, so it opens one; LE follows in the same group
    // and gets no separator.
    EXPECT_TRUE(first.Find("Design", "Amp")->beginGroup);
    EXPECT_FALSE(first.Find("Design", "LE")->beginGroup);
    EXPECT_EQ(tools.LastGroup(), 1);

    RecordingBar reset;
    tools.BuildBand("Design", reset);
    // The remembered group is 1, left by LE, and Amp is in group 1 too, so no change of group is
    // seen. With the full catalogue the remembered group would be 5 and the separator would
    // return.
    EXPECT_FALSE(reset.Find("Design", "Amp")->beginGroup);
    EXPECT_EQ(reset.Find("Design", "Amp")->tool.id, first.Find("Design", "Amp")->tool.id);
}

TEST_F(SymbolToolsTest, AMissingBandIsLoggedAndTheOtherBandsAreStillFilled) {
    SymbolTools tools;
    RecordingBar bar;
    // The bar now throws for each Strand tool. BuildAll must still come back normally, which shows
    // that SymbolTools catches the error for each tool and carries on.
    bar.missingBand = "Strand";
    BuildAll(tools, bar);
    EXPECT_TRUE(bar.InBand("Strand").empty());
    EXPECT_EQ(bar.InBand("Base").size(), 32u);
    EXPECT_EQ(bar.InBand("Design").size(), 70u);
    // The buttons are made all the same, so a later reset of the band finds them.
    EXPECT_EQ(tools.ToolCount(), 158);
    const auto logged = Logged();
    // One entry for each of the 56 Strand tools: a failure does not end the band, so the remaining
    // tools are still tried.
    ASSERT_EQ(logged.size(), 56u);
    EXPECT_EQ(logged.front().source, "WelmarfrmToolbar.pAddBtn");
    EXPECT_EQ(logged.front().description, "no band Strand");

    // From here on the bar accepts Strand. It still holds the Base and Design tools of the first
    // build, so the checks below filter by band.
    bar.missingBand.clear();
    tools.BuildBand("Strand", bar);
    ASSERT_EQ(bar.InBand("Strand").size(), 56u);
    // Strand's first tool got id 33, right after the 32 of Base, although it could not be placed
    // then. The reset uses that same tool.
    EXPECT_EQ(bar.InBand("Strand").front().tool.id, 33);
}

TEST_F(SymbolToolsTest, AnUnknownBandPlacesNothing) {
    SymbolTools tools;
    RecordingBar bar;
    // Band names must match exactly, including case, so "base" is as unknown as "Main". Neither
    // call throws.
    tools.BuildBand("Main", bar);
    tools.BuildBand("base", bar);
    EXPECT_TRUE(bar.placed.empty());
    // An unknown name makes no tools either, so it uses up no ids and a later first build would
    // still start at 1.
    EXPECT_EQ(tools.ToolCount(), 0);
}

}  // namespace
}  // namespace welmar
