/*
 * Drives a TreeOpt holding a nested set of check boxes and a group of options, and checks the
 * states, picture keys, events and errors that follow. Both callbacks append text to one list, so
 * a test can compare exactly which events came and in what order. Check states are 0 for no, 1 for
 * yes and 2 for partly. A simulated click is a mouse press followed by a node click, since the
 * tree ignores the second without the first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <automation/Error.h>

#include "report/TreeOpt.h"

namespace orvdesk {
namespace {

using Id = TreeOpt::NodeId;

// Gives 0 when the call throws nothing, so an expected number must not be 0. An exception of
// another type passes through and fails the test.
std::uint32_t errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const automation::Error& e) {
        return e.Number();
    }
    return 0;
}

// A check folder holding a nested check folder and check boxes, and a folder of options.
class TreeOptTest : public ::testing::Test {
  protected:
    // Building the tree raises no events: the tests compare the whole list without clearing it
    // first. Parents are added before their children because each call needs the parent's id, with
    // 0 standing for the top level.
    TreeOptTest() {
        tree.CheckClick = [this](Id node, std::int32_t value) {
            events.push_back("check " + tree.At(node).text + "=" + std::to_string(value));
        };
        tree.OptionClick = [this](Id node) { events.push_back("option " + tree.At(node).text); };
        report = tree.AddFolder("R", 0, "Report", TreeOpt::CheckFolder);
        items = tree.AddFolder("I", report, "Items", TreeOpt::CheckFolder);
        index = tree.AddCheck("", items, "Index", 1);
        levels = tree.AddCheck("", items, "Levels", 1);
        comment = tree.AddCheck("", report, "Comment", 1);
        pages = tree.AddFolder("P", 0, "Pages");
        same = tree.AddOption("", pages, "Same Page");
        separate = tree.AddOption("", pages, "Separate Pages");
    }
    void click(Id node) {
        tree.MousePressed();
        tree.NodeClick(node);
    }

    TreeOpt tree;
    Id report, items, index, levels, comment, pages, same, separate;
    std::vector<std::string> events;
};

TEST_F(TreeOptTest, ChecksCarryDownToEveryDescendantAndUpThroughEveryAncestor) {
    EXPECT_EQ(tree.At(report).image, "CHECK_YES95") << "a box added below brings it up to date";
    // Index goes from 1 to 0 while Levels stays 1, so Items becomes 2. Report then holds a partly
    // box beside Comment at 1 and becomes 2 as well.
    click(index);
    EXPECT_EQ(tree.NodeCheckType(items), 2);
    EXPECT_EQ(tree.NodeCheckType(report), 2) << "carried up through both levels";
    // Items now has only no boxes and drops to 0, but Comment is still 1, which keeps Report at 2.
    click(levels);
    EXPECT_EQ(tree.NodeCheckType(items), 0);
    EXPECT_EQ(tree.NodeCheckType(report), 2);

    click(report);  // partly becomes yes, down to every descendant
    for (const Id node : {report, items, index, levels, comment})
        EXPECT_EQ(tree.NodeCheckType(node), 1) << tree.At(node).text;
    click(report);
    EXPECT_EQ(tree.NodeCheckType(index), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"check Index=0", "check Levels=0", "check Report=1",
                                                "check Report=0"}))
        << "one event per click, for the clicked node";

    // The click on Report left everything at 0, so this new box at 1 shows that adding a node also
    // recomputes the folder above it.
    tree.AddCheck("", items, "Voltage", 1);
    EXPECT_EQ(tree.NodeCheckType(items), 2) << "a yes box beside no boxes";
}

TEST_F(TreeOptTest, OptionsSelectOneOfTheirGroup) {
    EXPECT_EQ(tree.Value(same), 1) << "the first option starts selected";
    EXPECT_EQ(tree.Value(separate), 0);
    click(same);
    EXPECT_TRUE(events.empty()) << "a selected option clicked changes nothing";
    click(separate);
    EXPECT_EQ(tree.Value(same), 0);
    EXPECT_EQ(tree.Value(separate), 1);
    tree.SetValue(separate, 0);
    EXPECT_EQ(tree.Value(separate), 1) << "an option is cleared only by choosing another";
    // Assigning 1 to an option raises the same event as a click, while the option that loses its
    // selection raises none.
    tree.SetValue(same, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"option Separate Pages", "option Same Page"}));
}

TEST_F(TreeOptTest, ClicksNeedAUserActionAndAnUnlockedTree) {
    // No mouse press came before this click, so the box keeps its value.
    tree.NodeClick(comment);
    EXPECT_EQ(tree.NodeCheckType(comment), 1) << "a selection moved by the arrow keys";
    tree.MousePressed();
    EXPECT_FALSE(tree.KeyPressed(40, comment));  // an arrow key clears the mark
    tree.NodeClick(comment);
    EXPECT_EQ(tree.NodeCheckType(comment), 1);
    // Space needs no mouse press and no NodeClick after it: KeyPressed toggles the box itself and
    // returns true to report the key as used.
    EXPECT_TRUE(tree.KeyPressed(32, comment));
    EXPECT_EQ(tree.NodeCheckType(comment), 0) << "Space clicks the selected node";
    EXPECT_TRUE(tree.KeyPressed(32, 0)) << "swallowed even with nothing selected";

    tree.SetLocked(true);
    click(comment);
    EXPECT_EQ(tree.NodeCheckType(comment), 0);
    tree.SetValue(comment, 1);
    EXPECT_EQ(tree.NodeCheckType(comment), 1) << "a Value assignment works while locked";
    EXPECT_TRUE(tree.Locked());
}

TEST_F(TreeOptTest, ValueOfAPartlyBoxSetToNoPassesThroughYes) {
    click(index);
    events.clear();
    // Items is at 2 after the click on Index. The assignment steps through the click order, 2 to 1
    // to 0, and raises an event at each step.
    tree.SetValue(items, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"check Items=1", "check Items=0"}));
}

TEST_F(TreeOptTest, RefusalsAndErrors) {
    // A check under a folder of options is refused quietly with id 0, whereas an option under a
    // check folder throws, as the first case below shows.
    EXPECT_EQ(tree.AddCheck("", pages, "Check among options", 1), 0);
    EXPECT_EQ(tree.At(pages).children.size(), 2u);
    const struct {
        const char* what;
        std::function<void()> call;
        std::uint32_t number;
    } cases[] = {
        {"option under a check", [&] { tree.AddOption("", items, "x"); }, 0x80040619},
        {"value of a folder", [&] { tree.Value(pages); }, 0x8004061B},
        {"partly is not a value, even for a folder", [&] { tree.SetValue(pages, 2); }, 0x8004061C},
        {"option has no folder type", [&] { tree.FolderType(same); }, 0x8004061D},
        {"a key twice", [&] { tree.AddFolder("R", 0, "again"); }, 35602},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.call), c.number) << c.what;

    // A folder added without a type takes its kind from its first child. Once it holds a check, an
    // option is refused with a different number from the one for a folder created as a check
    // folder.
    const Id plain = tree.AddFolder("", 0, "Plain");
    tree.AddCheck("", plain, "Check", 1);
    EXPECT_EQ(errorOf([&] { tree.AddOption("", plain, "o"); }), 0x8004061A);
    // Unlike Value, NodeCheckType accepts a folder of options and answers 0.
    EXPECT_EQ(tree.NodeCheckType(pages), 0);
    EXPECT_EQ(tree.FolderType(pages), 1);
    EXPECT_EQ(tree.FolderType(report), 2);
}

TEST_F(TreeOptTest, IconSetsAndFolderTypesSwapPictureKeysOnly) {
    // Leaves Items partly checked, so that the partly picture is covered too.
    click(index);
    tree.SetIconSet(0);
    EXPECT_EQ(tree.At(items).image, "CHECK_PART3D");
    EXPECT_EQ(tree.At(same).image, "OPTIONYES3D");
    EXPECT_EQ(tree.At(pages).image, "FOLDERCLOSED");

    // Returns the picture keys for the closed and open states, which Expand switches between on
    // folders of this type.
    const auto [closed, open] = tree.AddFolderType("maps", "201530");
    EXPECT_EQ(closed, "FOLDER@201530@2:CLOSED");
    const Id maps = tree.AddFolder("", 0, "Maps", TreeOpt::TypedFolder, "maps");
    tree.AddCheck("", maps, "Sheet 1", 1);
    EXPECT_EQ(tree.At(maps).image, closed);
    tree.Expand(maps, true);
    EXPECT_EQ(tree.At(maps).image, open);
    tree.Expand(maps, false);
    EXPECT_EQ(tree.At(maps).image, closed);
    EXPECT_EQ(tree.FolderType(maps), 3);
    // An unregistered type name raises no error; the folder gets the ordinary closed picture.
    EXPECT_EQ(tree.At(tree.AddFolder("", 0, "Other", TreeOpt::TypedFolder, "nope")).image,
              "FOLDERCLOSED");
    tree.ExpandAll();
    EXPECT_EQ(tree.At(pages).image, "FOLDEROPEN");
}

}  // namespace
}  // namespace orvdesk
