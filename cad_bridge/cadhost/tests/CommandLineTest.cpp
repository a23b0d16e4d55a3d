/*
 * Types scripts at the host's command line and checks what they leave behind: the drawing, the
 * variables, the history and the prompt. In a script ";" is Enter and "^" cancels, so an empty
 * entry between two ";" takes the default of the prompt it meets. Each test has a fresh
 * HostFixture, whose folder holds the block and drawing files it needs. Points may also come from
 * Pick, and file names from the fixture's dialog answers.
 */
#include <gtest/gtest.h>

#include "HostFixture.h"

namespace welmar::cadhost::test {
namespace {

struct LayerCase {
    const char* script;
    const char* current;
    const char* historyLine;  // a line the history must hold
    const char* prompt;       // where the command line stands afterwards
};

class LayerScript : public ::testing::TestWithParam<LayerCase> {};

TEST_P(LayerScript, GivesLayerStateAndHistory) {
    HostFixture host;
    // Added but not made current, so the cases that set POLES show a real change from layer 0.
    host.session.Active().AddLayer("POLES");
    host.Type(GetParam().script);
    EXPECT_EQ(host.session.Active().currentLayer, GetParam().current);
    EXPECT_TRUE(host.HistoryHas(GetParam().historyLine)) << GetParam().script;
    EXPECT_EQ(host.line.Prompt(), GetParam().prompt);
}

// The number of Enters decides where a case ends. After the unknown name MISSING, one Enter leaves
// the line still asking for a name; two more take the default layer 0 and then leave the option
// prompt, which brings back "Command:".
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerScript,
    ::testing::Values(
        LayerCase{"^^_LAYER;S;POLES;;", "POLES", "New current layer <0>: POLES", "Command:"},
        LayerCase{"^^_-LAYER;S;poles;;", "POLES", "Command: _-LAYER", "Command:"},
        LayerCase{"_LAYER;S;MISSING;", "0", "Cannot find layer \"MISSING\".",
                  "New current layer <0>:"},
        LayerCase{"_LAYER;S;MISSING;;;", "0", "Cannot find layer \"MISSING\".", "Command:"},
        LayerCase{"layer;m;TRUNK;;", "TRUNK", "Enter an option [?/Make/Set]: m", "Command:"},
        LayerCase{"_LAYER;X;", "0", "Invalid option keyword.", "Enter an option [?/Make/Set]:"},
        LayerCase{"_LAYER;S;POL^", "0", "New current layer <0>: POL*Cancel*", "Command:"},
        LayerCase{"ERROR_INVALID_FORMAT^", "0", "Command: ERROR_INVALID_FORMAT*Cancel*",
                  "Command:"},
        LayerCase{"FROB;", "0", "Unknown command \"FROB\".", "Command:"},
        LayerCase{";;", "0", "Command:", "Command:"}));

TEST(CommandLineTest, EnterAtTheIdlePromptRepeatsNothing) {
    HostFixture host;
    // The first Enter after A ends the name, the second leaves the command, and the last two meet
    // the idle prompt. The two layers are 0 and A.
    host.Type("_LAYER;M;A;;;;");
    EXPECT_EQ(host.session.Active().layers.size(), 2u);
    EXPECT_EQ(host.line.History().back(), "Command:");
}

// A byte that starts no character once took the Enter after it, and the command never ran.
TEST(CommandLineTest, TypedTextThatIsNoUtf8KeepsTheEnterAfterIt) {
    HostFixture host;
    // The byte E9 announces a longer UTF-8 character, but the Enter after it cannot continue one.
    // The byte alone becomes the replacement character U+FFFD, written EF BF BD below, and the
    // Enter still ends the name.
    host.line.TypeText("_LAYER\rM\rCaf\xE9\r\r");
    EXPECT_NE(host.session.Active().FindLayer("Caf\xEF\xBF\xBD"), nullptr);
    EXPECT_EQ(host.line.Prompt(), "Command:");
}

TEST(CommandLineTest, SetvarKnowsTheFileVariablesAndStoresOthers) {
    HostFixture host;
    EXPECT_EQ(host.session.Variable("FILEDIA"), "1");
    EXPECT_EQ(host.session.Variable("ATTREQ"), "1");
    EXPECT_EQ(host.session.Variable("ATTDIA"), "0");
    // Names are matched without regard to case, both when typed and when read back. ORTHOMODE is
    // set here without a check of an earlier value.
    host.Type("_SETVAR;FILEDIA;0;setvar;Orthomode;1;");
    EXPECT_EQ(host.session.Variable("filedia"), "0");
    EXPECT_EQ(host.session.Variable("ORTHOMODE"), "1");
    EXPECT_TRUE(host.HistoryHas("Enter new value for FILEDIA <1>: 0"));
}

TEST(CommandLineTest, PlineDrawsWideSegmentsOnTheCurrentLayer) {
    HostFixture host;
    // W sets 2 and 4 for the segment from 0,0 to 10,0. Its end width carries on, so the next
    // segment starts at 4. The "@0,5" counts from the last point and gives 10,5; the empty entry
    // ends the polyline.
    host.Type("_LAYER;M;STRAND;;_PLINE;0,0;W;2;4;10,0;@0,5;;");
    const auto& polylines = host.session.Active().polylines;
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0].layer, "STRAND");
    ASSERT_EQ(polylines[0].vertices.size(), 3u);
    EXPECT_DOUBLE_EQ(polylines[0].vertices[0].startWidth, 2);
    EXPECT_DOUBLE_EQ(polylines[0].vertices[0].endWidth, 4);
    EXPECT_DOUBLE_EQ(polylines[0].vertices[1].startWidth, 4);
    EXPECT_DOUBLE_EQ(polylines[0].vertices[2].at.y, 5);

    host.Type("_PLINE;1,1;;");  // one point is no polyline
    EXPECT_EQ(host.session.Active().polylines.size(), 1u);
}

TEST(CommandLineTest, InsertLoadsTheBlockFileWithItsLayersAndAsksEachAttribute) {
    HostFixture host;
    WriteSymbol(host.folder / "ORV_Tap4.dxf",
                {{"CODE", "Symbol code", "SPL", {3, 0}, 2}, {"STREET", "Street", "", {3, -3}, 2}},
                "TAPS");
    // Entries in order: the point, X scale 2, an empty Y scale that follows X, rotation 45, an
    // empty entry that keeps CODE at SPL, and the street. The file is found although the typed
    // name differs in case and extension.
    host.Type("^^_INSERT;orv_tap4.dwg;10,20;2;;45;;Main St;");
    const Drawing& drawing = host.session.Active();
    ASSERT_EQ(drawing.inserts.size(), 1u);
    const Insert& insert = drawing.inserts[0];
    EXPECT_EQ(insert.block, "orv_tap4");
    EXPECT_DOUBLE_EQ(insert.at.x, 10);
    EXPECT_DOUBLE_EQ(insert.xScale, 2);
    EXPECT_DOUBLE_EQ(insert.yScale, 2);
    EXPECT_DOUBLE_EQ(insert.rotation, 45);
    ASSERT_EQ(insert.attributes.size(), 2u);
    EXPECT_EQ(insert.attributes[0].value, "SPL");
    EXPECT_EQ(insert.attributes[1].value, "Main St");
    EXPECT_NE(drawing.FindLayer("TAPS"), nullptr);
    EXPECT_TRUE(host.HistoryHas("Symbol code <SPL>:"));
    EXPECT_TRUE(host.line.Idle());
}

TEST(CommandLineTest, InsertTakesTheLastPointAndPicksAndStopsOnAMissingBlock) {
    HostFixture host;
    WriteSymbol(host.folder / "AMP.dxf", {});
    host.Type("_INSERT;AMP;");
    EXPECT_TRUE(host.line.WantsPick());
    host.line.Pick({5, 5});
    // Gives X scale 1.0 and leaves Y at its default, so the next thing asked is the rotation,
    // which a pick can answer as the angle from the insertion point.
    host.Type("1.0;;");
    EXPECT_TRUE(host.line.WantsPick());
    host.line.Pick({5, 15});  // straight up: 90 degrees
    // "@" alone takes the last point again. AMP has no attributes, so the command ends after the
    // rotation 0.
    host.Type("-INSERT;AMP;@;;;0;");
    const auto& inserts = host.session.Active().inserts;
    ASSERT_EQ(inserts.size(), 2u);
    EXPECT_DOUBLE_EQ(inserts[0].rotation, 90);
    EXPECT_DOUBLE_EQ(inserts[1].at.x, 5);

    // The missing block ends the command at its name, so "10,10" is typed at the idle prompt and
    // places nothing.
    host.Type("_INSERT;NOWHERE;10,10;");
    EXPECT_TRUE(host.HistoryHas("Block NOWHERE not found."));
    EXPECT_EQ(host.session.Active().inserts.size(), 2u);
    EXPECT_TRUE(host.line.Idle());
}

TEST(CommandLineTest, AtteditChangesOneAttributeAtATime) {
    HostFixture host;
    WriteSymbol(host.folder / "PED.dxf",
                {{"CODE", "", "PED", {}, 1}, {"PD", "", "", {}, 1}, {"STREET", "", "", {}, 1}});
    // The five empty entries after the point answer X scale, Y scale, rotation, CODE and PD; only
    // STREET gets a text.
    host.Type("_INSERT;PED;0,0;;;;;;Elm St;");
    // The four empty entries accept the defaults ahead of the selection, and L takes the last
    // insert. N steps from CODE to PD, so the new value lands there and CODE keeps PED.
    host.Type("_ATTEDIT;;;;;L;N;V;R;A-12;;");
    const auto& attributes = host.session.Active().inserts[0].attributes;
    EXPECT_EQ(attributes[0].value, "PED");
    EXPECT_EQ(attributes[1].value, "A-12");
    EXPECT_TRUE(host.line.Idle());

    // Here the tag filter leaves only STREET, so no N is needed before V.
    host.Type("_-ATTEDIT;Y;PED;STREET;;");
    host.line.Pick({0.5, 0.5});
    host.Type("V;;Oak St;X;");
    EXPECT_EQ(host.session.Active().inserts[0].attributes[2].value, "Oak St");
}

TEST(CommandLineTest, FileCommandsAskOnTheLineWithFiledia0AndRetitle) {
    HostFixture host;
    host.Type("_SETVAR;FILEDIA;0;_LAYER;M;ROADS;;_SAVEAS;" + host.folder / "map" + ";");
    EXPECT_EQ(host.session.Active().name, "map.dxf");
    host.Type("_NEW;;");
    EXPECT_EQ(host.session.Active().name, "Drawing2.dxf");
    // SAVEAS wrote map.dxf, and asking for map.dwg opens it. The three documents are the first,
    // the new one and this one; saving, making and opening each announced one change.
    host.Type("_OPEN;" + host.folder / "map.dwg" + ";");
    EXPECT_EQ(host.session.Documents().size(), 3u);
    EXPECT_NE(host.session.Active().FindLayer("ROADS"), nullptr);
    EXPECT_EQ(host.ui.documentChanges, 3);

    host.Type("_OPEN;" + host.folder / "none.dxf" + ";");
    EXPECT_EQ(host.session.Documents().size(), 3u);
}

TEST(CommandLineTest, FileDialogAnswersServeWithFiledia1) {
    HostFixture host;
    // A single answer is queued: SAVEAS uses it up, so the later OPEN finds none and counts as
    // cancelled.
    host.ui.files = {host.folder / "viaDialog.dxf"};
    host.Type("_SAVEAS;");
    EXPECT_EQ(host.session.Active().name, "viaDialog.dxf");
    host.Type("_QSAVE;");  // saves in place, without a dialog
    EXPECT_EQ(host.ui.documentChanges, 2);
    host.Type("_OPEN;");  // the dialog is cancelled
    EXPECT_EQ(host.session.Documents().size(), 1u);
}

}  // namespace
}  // namespace welmar::cadhost::test
