/*
 * Checks the seven tool windows reached through the application object (visibility flags,
 * placement, floating and reset) and the free functions that save and restore a form's place. Most
 * tests build a ShellFixture, seed its settings if needed, call Start, and call ShowMain once
 * forms are wanted; before ShowMain there are flags and kept places but no forms. The doubles
 * append their calls to one log, and comparing it whole checks both the calls and their order, so
 * tests clear it after setup. The last two tests do without the shell and drive
 * RestoreToolPosition and SaveToolPosition with scratch settings and a form double.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "PrefsDoubles.h"
#include "shell/AppWindows.h"
#include "shell/MainProgram.h"

namespace orvdesk {
namespace {

using prefs_test::CallLog;
using prefs_test::ScratchSettings;
using prefs_test::ShellFixture;
using prefs_test::ToolDouble;

// Indexed by window number minus one, so the order must match the numbers Item takes. The names
// serve as settings keys as they stand, spaces included, and as prefixes for keys such as
// "GraphLeft".
const char* const kStoreNames[] = {"Info",    "Graph",       "Overview", "Results",
                                   "Toolbox", "Recycle Bin", "Diagram"};

TEST(AppWindowsTest, FlagsAreReadAtStartAndTheWindowsOpenAtTheEndAreStored) {
    struct Case {
        const char* stored;  // nullptr: no key
        std::int32_t value;
        // What Visible() must answer right after Start.
        bool flag;
        // What the key must hold once the application object is gone: any nonzero flag is
        // normalised, so the stored 5 of Overview comes back as -1.
        std::int32_t written;
    };
    // Info, Graph, Overview, Results, Toolbox, Recycle Bin, Diagram (closed at a first start)
    const Case cases[] = {{nullptr, 0, true, -1},    {"Graph", 0, false, 0},
                          {"Overview", 5, true, -1}, {"Results", -1, true, -1},
                          {"Toolbox", 0, false, 0},  {"Recycle Bin", -1, false, 0},
                          {nullptr, 0, false, 0}};
    ShellFixture shell;
    // The keys must be in place before Start, which is when the flags are read. Rows without a
    // name leave their key absent, which tests the defaults: Info starts on, Diagram off.
    for (const auto& c : cases)
        if (c.stored)
            shell.settings->WriteNumber(1, c.stored, c.value);
    shell.Start();
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(shell.app->AppWindows().Item(i).Visible(), cases[i - 1].flag) << i;
    shell.app->AppWindows().Item(orvdAppWindowRecycleBin).SetVisibleFlag(true);
    // Destroying the application object is what stores the flags. The settings belong to the
    // fixture, so they can still be read afterwards.
    shell.app.reset();
    for (int i = 1; i <= 7; ++i) {
        const std::int32_t expected = i == orvdAppWindowRecycleBin ? -1  // left as it was
                                                                   : cases[i - 1].written;
        // The fallback 99 is neither 0 nor -1, so a key that was never written fails here instead
        // of passing as a closed window.
        EXPECT_EQ(shell.settings->ReadNumber(1, kStoreNames[i - 1], 99), expected)
            << kStoreNames[i - 1];
    }
}

TEST(AppWindowsTest, ItemAnswersOnlyOneToSeven) {
    ShellFixture shell;
    shell.Start();
    // The neighbours of both ends of the range, plus a negative index. ADD_FAILURE is reached only
    // when Item returns instead of throwing.
    for (int index : {0, 8, -1}) {
        try {
            shell.app->AppWindows().Item(index);
            ADD_FAILURE() << index;
        } catch (const automation::Error& error) {
            EXPECT_EQ(error.Number(), 9u);
        }
    }
}

TEST(AppWindowsTest, VisibleShowsOrUnloadsTheFormAndUpdatesTheViewMenu) {
    ShellFixture shell;
    shell.Start();
    AppWindow& results = shell.app->AppWindows().Item(orvdAppWindowResults);
    results.SetVisible(false);
    results.SetVisible(true);
    EXPECT_TRUE(results.Visible());
    EXPECT_TRUE(shell.log.empty()) << "no main window, no form: the flag is all there is";

    shell.ShowMain();
    results.Hide();  // not loaded yet: nothing to unload
    results.Show();
    results.SetVisible(false);
    // Hide gives the first menu update alone, Show gives the load and an update, and
    // SetVisible(false) the unload and an update. The menu is thus refreshed even when no form had
    // to change, and after the form call when one did.
    EXPECT_EQ(shell.log,
              (CallLog{"Main.UpdateForWindow 4", "Results.ShowTool", "Main.UpdateForWindow 4",
                       "Results.Unload", "Main.UpdateForWindow 4"}));
    shell.log.clear();
    AppWindow& bin = shell.app->AppWindows().Item(orvdAppWindowRecycleBin);
    // The Recycle Bin has no tool form, yet showing it still refreshes its menu entry.
    bin.Show();
    EXPECT_EQ(bin.MyForm(), nullptr);
    EXPECT_EQ(shell.log, (CallLog{"Main.UpdateForWindow 6"}));
}

TEST(AppWindowsTest, PlacementIsTheFormsOnlyWhileTheFlagIsOn) {
    ShellFixture shell;
    shell.Start();
    auto& main = shell.ShowMain();
    main.info->Move(100, 200, 3000, 4000);
    AppWindow& info = shell.app->AppWindows().Item(orvdAppWindowInfo);
    EXPECT_EQ(info.Left(), 100);
    EXPECT_EQ(info.Height(), 4000);
    // Only the flag changes here. The form still stands at 100, 200, but the getters stop asking
    // it and answer 0.
    info.SetVisibleFlag(false);
    EXPECT_EQ(info.Left(), 0);
    EXPECT_EQ(info.Top(), 0);
    EXPECT_EQ(info.Width(), 0);
    EXPECT_EQ(info.Height(), 0);

    shell.log.clear();
    // With the flag off the form is still moved. Arguments left out of Move go through as 0 and do
    // not keep the form's 200, 3000 and 4000, while SetWidth changes one value and carries along
    // the 500 set just before.
    info.Move(500);
    info.SetWidth(2500);
    EXPECT_EQ(shell.log, (CallLog{"Info.Move 500 0 0 0", "Info.Move 500 0 2500 0"}));
}

// A place a client sets while the window is not on the screen (before the main window made the
// forms, or while it is closed) reads back as set and is taken after the window's own load has
// put it at its default and remembered place; Reset Toolwindow Positions forgets it.
TEST(AppWindowsTest, PlacementSetBeforeTheWindowShowsIsTakenWhenItShows) {
    ShellFixture shell;
    shell.Start();  // flags on, no main window: no forms
    AppWindow& info = shell.app->AppWindows().Item(orvdAppWindowInfo);
    AppWindow& graph = shell.app->AppWindows().Item(orvdAppWindowGraph);
    info.SetLeft(16800);
    info.SetTop(8160);
    graph.Move(100, 200, 3000, 4000);
    EXPECT_EQ(info.Left(), 16800);
    EXPECT_EQ(info.Top(), 8160);
    EXPECT_EQ(info.Width(), 0) << "never set, and no form to ask";
    EXPECT_EQ(graph.Height(), 4000);

    auto& main = shell.ShowMain();
    main.info->Move(1000, 2000, 5000, 6000);  // where the form's load puts it
    shell.log.clear();
    // The load comes first, then the kept place, then the menu. Only left and top were set, so
    // width and height stay at the form's 5000 and 6000. The second Show has nothing kept and
    // moves nothing.
    info.Show();
    info.Show();
    EXPECT_EQ(shell.log, (CallLog{"Info.ShowTool", "Info.Move 16800 8160 5000 6000",
                                  "Main.UpdateForWindow 1", "Info.ShowTool",
                                  "Main.UpdateForWindow 1"}))
        << "taken once, after the load";
    EXPECT_EQ(info.Left(), 16800);

    // Closed, a place set is kept again for the next showing.
    info.Hide();
    info.SetWidth(7000);
    EXPECT_EQ(info.Width(), 0) << "the flag is off";
    // The form is put back at 1000 to show that the 16800 used earlier is spent: on the next Show
    // only the kept width 7000 overrides the form's own place.
    main.info->Move(1000, 2000, 5000, 6000);
    info.Show();
    EXPECT_EQ(main.info->left, 1000);
    EXPECT_EQ(main.info->width, 7000);

    shell.log.clear();
    // The graph still holds the place set before the main window existed, as it was not shown
    // since. The reset reopens it, so a kept place that survived would appear in the log as a
    // Graph.Move; rfind with position 0 tests for that prefix.
    shell.app->AppWindows().ResetToolPositions();
    for (const std::string& call : shell.log)
        EXPECT_EQ(call.rfind("Graph.Move", 0), std::string::npos) << call;
}

TEST(AppWindowsTest, KeepOnTopFloatsBesideTheMainWindowAndDocksBack) {
    ShellFixture shell;
    shell.Start();
    auto& main = shell.ShowMain();
    main.Move(1500, 900, 0, 0);
    main.toolbox->Move(2000, 3000, 1000, 4000);
    AppWindow& toolbox = shell.app->AppWindows().Item(orvdAppWindowToolbox);
    // The offsets: the main window's place plus 6 and 67 pixels of 15 twips.
    const float dx = shell.app->Left() + 90;
    const float dy = shell.app->Top() + 1005;
    shell.log.clear();

    toolbox.SetKeepOnTop(false);  // docked already
    EXPECT_TRUE(shell.log.empty());

    // Floating turns a place relative to the main window into a screen place. With the main window
    // at 1500, 900 the offsets are 1590 and 1905, so 2000, 3000 becomes 3590, 4905. Whole numbers
    // of this size are exact in a float, so EXPECT_EQ is enough.
    toolbox.SetKeepOnTop(true);
    EXPECT_TRUE(toolbox.KeepOnTop());
    EXPECT_TRUE(main.toolbox->floating);
    EXPECT_EQ(main.toolbox->left, 2000 + dx);
    EXPECT_EQ(main.toolbox->top, 3000 + dy);
    EXPECT_EQ(main.toolbox->width, 1000);

    // Docking subtracts the same offsets, so a round trip with the main window unmoved ends at the
    // starting place.
    toolbox.SetKeepOnTop(false);
    EXPECT_FALSE(toolbox.KeepOnTop());
    EXPECT_FALSE(main.toolbox->floating);
    EXPECT_EQ(main.toolbox->left, 2000);
    EXPECT_EQ(main.toolbox->top, 3000);

    toolbox.SetVisibleFlag(false);
    shell.log.clear();
    toolbox.SetKeepOnTop(true);
    EXPECT_FALSE(toolbox.KeepOnTop());
    EXPECT_TRUE(shell.log.empty()) << "a window not wanted on screen does not float";
}

TEST(AppWindowsTest, KeepOnTopWithoutAFormReportsTheMissingForm) {
    ShellFixture shell;
    shell.Start();  // flags on, no main window, so no forms
    try {
        // The flag decides which way this goes: with it off the request is quietly ignored, with
        // it on a form is required and its absence is an error. The failed call must leave
        // KeepOnTop false.
        shell.app->AppWindows().Item(orvdAppWindowInfo).SetKeepOnTop(true);
        ADD_FAILURE() << "no error";
    } catch (const automation::Error& error) {
        EXPECT_EQ(error.Number(), 91u);
        EXPECT_EQ(error.Source(), "Orvdesk.AppWindow.KeepOnTop (Passed)");
    }
    EXPECT_FALSE(shell.app->AppWindows().Item(orvdAppWindowInfo).KeepOnTop());
}

TEST(AppWindowsTest, ResetDeletesTheFortyTwoKeysAndReopensEveryWindowDocked) {
    ShellFixture shell;
    shell.Start();
    // Seven names times six suffixes make the forty-two keys; the empty suffix is the visibility
    // key itself. They are written after Start, so they do not affect the flags already read.
    for (const char* name : kStoreNames)
        for (const char* suffix : {"", "Left", "Top", "Width", "Height", "KeepOnTop"})
            shell.settings->WriteNumber(1, std::string(name) + suffix, 7);
    shell.settings->WriteNumber(1, "Unrelated", 7);
    auto& main = shell.ShowMain();
    // Window 6 is skipped because it has no form to show.
    for (int i : {1, 2, 3, 4, 5, 7})
        main.Form(i)->ShowTool();
    AppWindow& graph = shell.app->AppWindows().Item(orvdAppWindowGraph);
    graph.SetKeepOnTop(true);
    shell.log.clear();

    shell.app->AppWindows().ResetToolPositions();

    for (const char* name : kStoreNames)
        for (const char* suffix : {"", "Left", "Top", "Width", "Height", "KeepOnTop"})
            EXPECT_EQ(shell.settings.Raw(1, std::string(name) + suffix), "<absent>")
                << name << suffix;
    // The reset deletes by name, so other keys in the same section must survive.
    EXPECT_EQ(shell.settings->ReadNumber(1, "Unrelated", 0), 7);
    // All forms are unloaded before DoEvents runs, and only then are they shown again. The two
    // passes differ in order: Info precedes Toolbox when closing and follows it when opening.
    // Diagram reopens although it is off at a first start, and window 6 appears in neither pass.
    const CallLog expected = {"Overview.Unload",
                              "Main.UpdateForWindow 3",
                              "Info.Unload",
                              "Main.UpdateForWindow 1",
                              "Toolbox.Unload",
                              "Main.UpdateForWindow 5",
                              "Graph.Unload",
                              "Main.UpdateForWindow 2",
                              "Results.Unload",
                              "Main.UpdateForWindow 4",
                              "Diagram.Unload",
                              "Main.UpdateForWindow 7",
                              "Ui.DoEvents",
                              "Overview.ShowTool",
                              "Main.UpdateForWindow 3",
                              "Toolbox.ShowTool",
                              "Main.UpdateForWindow 5",
                              "Info.ShowTool",
                              "Main.UpdateForWindow 1",
                              "Graph.ShowTool",
                              "Main.UpdateForWindow 2",
                              "Results.ShowTool",
                              "Main.UpdateForWindow 4",
                              "Diagram.ShowTool",
                              "Main.UpdateForWindow 7"};
    EXPECT_EQ(shell.log, expected);
    // The graph floated before: it still remembers so, and docking moves it back.
    EXPECT_TRUE(graph.KeepOnTop());
}

// A form with a least size, as a window has.
struct PlacedDouble : ToolDouble<ToolForm> {
    using ToolDouble::ToolDouble;
    // The base records the size after the limit is applied, so width and height read back as what
    // the form really took. Left and top are not limited.
    void Move(float l, float t, float w, float h) override {
        ToolDouble::Move(l, t, std::max(w, leastWidth), std::max(h, leastHeight));
    }
    // lowest() leaves the size unlimited until a test sets a limit. min() would not do: for float
    // it is the smallest positive normal value and would raise the negative height used in the
    // saving test.
    float leastWidth = std::numeric_limits<float>::lowest();
    float leastHeight = std::numeric_limits<float>::lowest();
};

TEST(AppWindowsTest, RestoredPlacementComesBackWholeInsideItsRoom) {
    struct Case {
        const char* name;
        ToolPlace room;
        std::optional<std::int32_t> left, top, width, height;  // stored; none: the form's own
        ToolPlace expected;
        bool toDefault = false;  // stored wholly outside: the form's own place instead
    };
    // An area of 1024 by 768 pixels at 15 twips, and a screen left of the primary one; the form
    // is 2000 by 1500 twips unless stored otherwise, and no less than 3000 by 900.
    const ToolPlace area{0, 0, 15360, 11520};
    const ToolPlace leftScreen{-15360, 0, 15360, 11520};
    // A 3000 by 1500 form fits up to left 15360 - 3000 = 12360 and top 11520 - 1500 = 10020;
    // beyond that it is pulled back. Partly outside means shifted in, wholly outside means the
    // default place and size. Top -1500 with height 1500 ends exactly at 0, and merely touching
    // the edge counts as outside. Where the least size exceeds the room, the top left corner wins
    // and the form sticks out at right and bottom.
    const Case cases[] = {
        {"nothing stored", area, {}, {}, {}, {}, {300, 400, 3000, 1500}},
        {"inside", area, 12360, 10020, {}, {}, {12360, 10020, 3000, 1500}},
        {"a twip past the right and bottom", area, 12361, 10021, {}, {},
         {12360, 10020, 3000, 1500}},
        {"partly right of and below the area", area, 14000, 11000, {}, {},
         {12360, 10020, 3000, 1500}},
        {"far right and down", area, 300000, 200000, {}, {}, {300, 400, 3000, 1500}, true},
        {"partly left of and above the area", area, -1000, -200, {}, {}, {0, 0, 3000, 1500}},
        {"wholly left of the area", area, -5000, -200, {}, {}, {300, 400, 3000, 1500}, true},
        {"wholly above the area", area, 2000, -1500, {}, {}, {300, 400, 3000, 1500}, true},
        {"larger than the area", area, 9000, 9000, 400000, 300000, {0, 0, 15360, 11520}},
        {"larger than the area and far off", area, 300000, 200000, 400000, 300000,
         {300, 400, 3000, 1500}, true},
        {"on a screen to the left", leftScreen, -5000, -200, {}, {}, {-5000, 0, 3000, 1500}},
        {"the least size larger than the room", ToolPlace{0, 0, 2000, 600}, 500, 500, {}, {},
         {0, 0, 3000, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchSettings settings;
        const std::pair<const char*, std::optional<std::int32_t>> stored[] = {
            {"InfoLeft", c.left},
            {"InfoTop", c.top},
            {"InfoWidth", c.width},
            {"InfoHeight", c.height}};
        // A value without a number leaves its key absent, which is not the same as storing 0:
        // restoring then falls back to the form's own value.
        for (const auto& [key, value] : stored)
            if (value)
                settings->WriteNumber(1, key, *value);
        CallLog log;
        PlacedDouble form(log, "Info");
        form.leastWidth = 3000;
        form.leastHeight = 900;
        // The limits are set before this move, so the form's own width is already 3000. The
        // fractions show that the default place is rounded, to 300 and 400.
        form.Move(300.4f, 399.6f, 2000, 1500);
        std::vector<ToolPlace> asked;
        RestoreToolPosition(*settings, form, "Info", [&](const ToolPlace& place) {
            asked.push_back(place);
            return c.room;
        });
        EXPECT_EQ(form.left, c.expected.left);
        EXPECT_EQ(form.top, c.expected.top);
        EXPECT_EQ(form.width, c.expected.width);
        EXPECT_EQ(form.height, c.expected.height);
        // The room is asked for the place read, where a floating window finds its screen, and
        // for the default place when it goes there.
        ASSERT_EQ(asked.size(), c.toDefault ? 2u : 1u);
        // The first question carries the place as read, before any shifting: 12361, not 12360. The
        // size assertion above ends the test on a mismatch, which keeps the indexing within
        // bounds.
        EXPECT_EQ(asked[0].left, c.left ? static_cast<float>(*c.left) : 300);
        if (c.toDefault) {
            EXPECT_EQ(asked[1].left, 300);
        }
    }
}

TEST(AppWindowsTest, SavedPlacementIsRoundedToWholeTwips) {
    ScratchSettings settings;
    CallLog log;
    PlacedDouble form(log, "Graph");
    // Halves go to the even neighbour, so 100.5 gives 100 and 101.5 gives 102; both are exact in
    // binary, so these are true ties. The others go to the nearest whole number, also below zero:
    // -3.6 gives -4.
    form.Move(100.5f, 101.5f, 99.4f, -3.6f);
    SaveToolPosition(*settings, form, "Graph");
    EXPECT_EQ(settings->ReadNumber(1, "GraphLeft", 0), 100);
    EXPECT_EQ(settings->ReadNumber(1, "GraphTop", 0), 102);
    EXPECT_EQ(settings->ReadNumber(1, "GraphWidth", 0), 99);
    EXPECT_EQ(settings->ReadNumber(1, "GraphHeight", 0), -4);
}

}  // namespace
}  // namespace orvdesk
