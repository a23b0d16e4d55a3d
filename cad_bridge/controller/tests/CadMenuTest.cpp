/*
 * Tests reading the CAD menu from a text file and placing it in a program's menu bar. The first
 * fixture writes a file, parses it and flattens the tree, or the error plus the partial tree, to
 * one line that a table can state. The second builds a fake menu bar and a small tree before each
 * test, to check where the popup lands and which ids its entries get. One test reads the shipped
 * menu and command files together, so an edit to either can fail it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "controller/CadMenu.h"
#include "controller/CommandTables.h"
#include "controller/tests/BridgeFolders.h"
#include "platform/FakePlatform.h"

namespace welmar {
namespace {

using testing_support::BridgeFolders;

// The tree as one line: caption, then {key:caption(help), ...} for sub-entries.
std::string dump(const MenuItem& item) {
    // Help goes before the braces and sub-entries keep their order, so comparing two dumps also
    // checks order and nesting.
    std::string text = item.Key().empty() ? item.Caption() : item.Key() + ":" + item.Caption();
    if (!item.HelpString().empty())
        text += "(" + item.HelpString() + ")";
    if (item.HasSubs()) {
        text += "{";
        for (std::size_t i = 0; i < item.Subs().size(); ++i)
            text += (i ? "," : "") + dump(*item.Subs()[i]);
        text += "}";
    }
    return text;
}

class MenuFileTest : public BridgeFolders {
  protected:
    // The tree read, or "invalid" / "not found" with what was read before the fault.
    std::string read(const std::string& content) {
        WriteFile(Data("menu.txt"), content);
        // Declared outside the try so that entries added before a throw are still there to dump.
        MenuItem tree;
        try {
            ReadMenuFile(Data("menu.txt"), tree);
        } catch (const automation::Error& error) {
            return error.Description() + " after " + dump(tree);
        }
        return dump(tree);
    }
};

// "[->S]" opens submenu S, and each "<-" closes one level after its entry is added. With A and B
// open, "K [<-<-E]" puts E in B and closes both, so "L [F]" lands beside A. The popup itself
// counts as a level: inside one submenu two markers are accepted and a third is refused.
TEST_F(MenuFileTest, ReadsSectionsTitlesSubmenusAndHelp) {
    // In the fault rows the refused line's entry is absent from the partial tree: "k [<-B]"
    // clashes with "K [A]", as keys compare without case, and only K:A remains.
    const struct {
        const char* name;
        const char* file;
        const char* tree;
    } cases[] = {
        {"lower-case popup header", "***pop1\n[T]\n[->S]\nK [<-E]\n", "T{S{K:E}}"},
        {"a word after the header starts nothing", "***POP1 x\n[T]\n", ""},
        {"a digit after the header starts nothing", "***POP12\n[T]\n", ""},
        {"help header with text after it",
         "***POP1\n[->S]\nK [<-E]\n***HELPSTRINGS of this menu\nK [Help me]\n",
         "{S{K:E(Help me)}}"},
        {"help before the popup is ignored", "***HELPSTRINGS\nK [Early]\n***POP1\n[->S]\nK [<-E]\n",
         "{S{K:E}}"},
        {"help after another section is read",
         "***POP1\n[->S]\nK [<-E]\n***OTHER\nX [y]\n***HELPSTRINGS\nK [Late]\n***END\nZ z]\n",
         "{S{K:E(Late)}}"},
        {"the second title line wins", "***POP1\n[One]\n[Two]\n[->S]\nK [<-E]\n", "Two{S{K:E}}"},
        {"plain lines after a submenu are entries",
         "***POP1\n[Title]\n[->Sub]\nK1 [One]\nK2 [<-Two]\nK3 [Three]\n",
         "Title{Sub{K1:One,K2:Two},K3:Three}"},
        {"two markers close two menus", "***POP1\n[->A]\n[->B]\nK [<-<-E]\nL [F]\n",
         "{A{B{K:E}},L:F}"},
        {"separators", "***POP1\n[->S]\nX [--]\nY [-]\nZ [---]\nK [<-E]\n", "{S{-,Y:-,Z:---,K:E}}"},
        {"tabs read as blanks, comments and blank lines skipped",
         "// c\n\n***POP1\n\t[->S]\n  // c\nK\t[<-E] trailing\n", "{S{K:E}}"},
        {"entries without keys may repeat", "***POP1\n[->S]\n[A]\n[<-A]\n", "{S{A,A}}"},
        {"a later help line replaces",
         "***POP1\n[->S]\nK [<-E]\n***HELPSTRINGS\nK [a]\nK [b]\n[x]\n", "{S{K:E(b)}}"},
        {"no popup section", "just text\n", ""},
        {"help text keeps everything to the last character",
         "***POP1\n[->S]\nK [<-E]\n***HELPSTRINGS\nK [a [b] c]\n", "{S{K:E(a [b] c)}}"},
        // Faults
        {"line without ]", "***POP1\n[->S]\nK [E\n", "Invalid file format after {S}"},
        {"] before [", "***POP1\n[->S]\nK ]E[\n", "Invalid file format after {S}"},
        {"entry without a blank", "***POP1\n[->S]\nK[E]\n", "Invalid file format after {S}"},
        {"keys differing only in case", "***POP1\n[->S]\nK [A]\nk [<-B]\n",
         "Invalid file format after {S{K:A}}"},
        {"closing more menus than are open", "***POP1\n[->S]\nK [<-<-<-E]\n",
         "Invalid file format after {S}"},
        {"an entry after the popup is closed", "***POP1\n[->S]\nK [<-<-E]\nL [F]\n",
         "Invalid file format after {S{K:E}}"},
        {"help line without a blank", "***POP1\n[->S]\nK [<-E]\n***HELPSTRINGS\nK[x]\n",
         "Invalid file format after {S{K:E}}"},
        {"help for an unknown key", "***POP1\n[->S]\nK [<-E]\n***HELPSTRINGS\nQ [x]\n",
         "Invalid file format after {S{K:E}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.file), c.tree);
    }
}

TEST_F(MenuFileTest, MissingFileIsNotFound) {
    MenuItem tree;
    try {
        ReadMenuFile(Data("none.txt"), tree);
        // Reached only if the read returned without throwing.
        FAIL();
    } catch (const automation::Error& error) {
        EXPECT_EQ(error.Number(), 53u);
        EXPECT_EQ(error.Description(), "File not found");
    }
}

// Every walk over the menu tree, releasing it included, goes one level deeper per submenu, so a
// file nested a million deep once overflowed the stack.
TEST_F(MenuFileTest, SubmenusNestedTooDeepAreRefused) {
    // Writes many opening lines but one closing marker, so the file ends with menus still open;
    // the 32-level case shows that this is accepted.
    const auto nested = [](int depth) {
        std::string file = "***POP1\n[T]\n";
        for (int level = 0; level < depth; ++level)
            file += "[->S]\n";
        return file + "K [<-E]\n";
    };
    const std::string deepest = read(nested(32));
    EXPECT_EQ(deepest.find("Invalid"), std::string::npos);
    // rfind from position 0 is a prefix test; "T{S{" shows that the levels read before the refusal
    // are kept.
    EXPECT_EQ(read(nested(33)).rfind("Invalid file format (submenus more than 32 deep) after T{S{", 0),
              0u);
    // The refusal has to come during the reading, before such a tree exists, since dump() recurses
    // once per level as well.
    EXPECT_EQ(read(nested(1000000)).rfind("Invalid file format (submenus more than 32 deep)", 0), 0u);
}

TEST_F(MenuFileTest, ShippedMenuReadsAndEveryKeyHasACommandOrIsBuiltIn) {
    MenuItem tree;
    ReadMenuFile(std::string(WELMAR_DATA_SOURCE) + "/CADMenu.txt", tree);
    std::unique_ptr<CommandTable> commands;
    LoadCommands(commands, std::string(WELMAR_DATA_SOURCE) + "/Commands.txt");
    EXPECT_EQ(tree.Caption(), "Orvane CAD");
    int entries = 0;
    // A std::function because the lambda calls itself. Submenus are entered but not counted, and
    // separators are skipped before the help and command checks.
    std::function<void(const MenuItem&)> walk = [&](const MenuItem& item) {
        for (const auto& sub : item.Subs()) {
            if (sub->HasSubs()) {
                walk(*sub);
                continue;
            }
            if (sub->Caption() == "-")
                continue;
            ++entries;
            SCOPED_TRACE(sub->Key());
            EXPECT_FALSE(sub->HelpString().empty());
            // Keys starting with '#' are the built-in ones and need no row in the command table.
            EXPECT_TRUE(sub->Key().front() == '#' || commands->Find(sub->Key()));
        }
    };
    walk(tree);
    // A floor on the count, so a menu that read as empty cannot pass for lack of anything to
    // check.
    EXPECT_GT(entries, 30);
}

// A menu bar whose last items have no text, and a CAD menu that uses id 8194 already.
class MenuBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = desktop.AddWindow(0, "CAD", "Frame");
        bar = desktop.AddMenuBar(window);
        for (const char* title : {"File", "Help", "", ""}) {
            const MenuHandle menu = desktop.CreatePopupMenu();
            // The taken id 8194 sits inside the File popup, not on the bar itself, so avoiding it
            // means looking into submenus.
            desktop.AppendMenu(menu, MF_STRING, std::string(title) == "File" ? 8194 : 7, "x");
            desktop.AppendMenu(bar, MF_POPUP, menu, title);
        }
        tree = std::make_shared<MenuItem>("", "Orvane CAD");
        tree->AddSub("A", "Alpha");
        // Has no key, so tests reach it by its position counted from 1, as SubMenu(2).
        auto sub = tree->AddSub("", "Sub");
        sub->AddSub("", "-");
        sub->AddSub("B", "Beta");
    }

    FakePlatform desktop;
    WindowHandle window = 0;
    MenuHandle bar = 0;
    std::shared_ptr<MenuItem> tree;
};

// The About entry takes 8193, 8194 is skipped, then Alpha gets 8195 and Beta 8196. The last titled
// item on the bar is Help at index 1, so the popup goes in there and pushes Help to index 2.
TEST_F(MenuBarTest, PopupGoesBeforeTheLastTitledMenuAndIdsSkipTheCadProgramsOwn) {
    CadMenu menu(desktop);
    menu.AddMenuToCAD(tree, window);
    const auto& entries = desktop.MenuEntries(bar);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[1].text, "Orvane CAD");
    EXPECT_EQ(entries[2].text, "Help");
    EXPECT_EQ(menu.MenuPosition(), 1);
    EXPECT_EQ(menu.AboutMenuID(), 8193);
    EXPECT_EQ(desktop.MenuEntries(entries[2].id).back().text, "About Orvane CAD");
    EXPECT_EQ(tree->SubMenu("A")->MenuID(), 8195);  // 8194 is the CAD program's
    // A submenu holds -1 and a separator 0, which keeps both apart from the command ids.
    EXPECT_EQ(tree->SubMenu(2)->MenuID(), -1);
    EXPECT_EQ(tree->SubMenu(2)->SubMenu(1)->MenuID(), 0);
    EXPECT_EQ(tree->SubMenu(2)->SubMenu("B")->MenuID(), 8196);
    // A popup entry's id is its menu handle, so the lookups chain from bar to popup to Sub. These
    // indexes count from 0, unlike SubMenu().
    const auto& sub = desktop.MenuEntries(desktop.MenuEntries(entries[1].id)[1].id);
    EXPECT_EQ(sub[0].flags, MF_SEPARATOR);
    EXPECT_EQ(menu.EntryOfId(8196), tree->SubMenu(2)->SubMenu("B"));
    EXPECT_TRUE(menu.IsOwnPopup(entries[1].id));
    EXPECT_GE(desktop.DrawMenuBarCount(), 1);

    menu.RemoveFromCAD(window);
    EXPECT_EQ(desktop.MenuEntries(bar).size(), 4u);
}

TEST_F(MenuBarTest, SearchForTextNeverGoesLeftOfPositionOne) {
    // Only the first item has text: the popup lands at position 1.
    const WindowHandle other = desktop.AddWindow(0, "Other", "Frame");
    const MenuHandle bare = desktop.AddMenuBar(other);
    for (const char* title : {"File", "", ""})
        desktop.AppendMenu(bare, MF_POPUP, desktop.CreatePopupMenu(), title);
    CadMenu menu(desktop);
    menu.AddMenuToCAD(tree, other);
    // The last titled item is File at index 0. Going before it would put the popup first on the
    // bar, so the position is held at 1.
    EXPECT_EQ(menu.MenuPosition(), 1);
}

TEST_F(MenuBarTest, WindowWithoutMenuBarGetsNothing) {
    CadMenu menu(desktop);
    menu.AddMenuToCAD(tree, desktop.AddWindow(0, "No menu", "Frame"));
    EXPECT_EQ(menu.MenuPopup(), 0);
    EXPECT_EQ(menu.AboutMenuID(), 0);
    // The bar of the fixture's own window is unchanged, so the tree did not land in another window
    // instead.
    EXPECT_EQ(desktop.MenuEntries(bar).size(), 4u);
}

}  // namespace
}  // namespace welmar
