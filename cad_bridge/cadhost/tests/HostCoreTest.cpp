/*
 * Exercises HostCore inside the test process, without the bus. Keys, copy-data strings, clicks and
 * menu picks go in, and the checks read the window tree, the command line and the active drawing.
 * Watches are reported through a MessageSink: Call returns whether the message is swallowed, while
 * Notice just informs. A test that looks at messages therefore sets the sink and adds a watch
 * before it sends input.
 */
#include <gtest/gtest.h>

#include "HostCore.h"
#include "HostFixture.h"

namespace welmar::cadhost::test {
namespace {

// Writes messages as text lines that start with the watching client, so one comparison covers
// receiver, kind and order.
struct RecordingSink : MessageSink {
    std::vector<std::string> seen;
    // The answer given to calls; notices are not affected by it.
    bool swallow = false;
    bool Call(const WatchEntry& watch, std::uint32_t message, std::int64_t wParam,
              std::int64_t) override {
        seen.push_back(watch.client + " call " + std::to_string(message) + " " +
                       std::to_string(wParam));
        return swallow;
    }
    void Notice(const WatchEntry& watch, std::uint32_t message, std::int64_t wParam,
                std::int64_t lParam) override {
        seen.push_back(watch.client + " notice " + std::to_string(message) + " " +
                       std::to_string(wParam) + " " + std::to_string(lParam));
    }
};

// Turns text into key presses and releases with no character attached, so the host has to work out
// the character from key and Shift. Lower-case letters use the upper-case key code without Shift,
// '_' is Shift with the minus key, ';' is Enter and '^' is Escape. "Ab;" gives 8 events: four for
// the shifted A, two for b and two for Enter.
std::vector<KeyEvent> typed(const std::string& text) {
    std::vector<KeyEvent> events;
    for (char c : text) {
        int key = c;
        bool shift = false;
        if (c >= 'a' && c <= 'z')
            key = c - 'a' + 'A';
        else if (c >= 'A' && c <= 'Z')
            shift = true;
        else if (c == '_')
            key = 0xBD, shift = true;
        else if (c == ';')
            key = vk::Return;
        else if (c == '^')
            key = vk::Escape;
        if (shift)
            events.push_back({vk::Shift, false, 0});
        events.push_back({key, false, 0});
        events.push_back({key, true, 0});
        if (shift)
            events.push_back({vk::Shift, true, 0});
    }
    return events;
}

// lt4 is listed with a bare title because its start-up prompt is still waiting when the host is
// created.
TEST(HostCoreTest, WindowTreeFollowsThePersonality) {
    struct Case {
        const char* personality;
        const char* title;
        const char* mainClass;
        const char* viewClass;
    };
    for (const Case& c :
         {Case{"lt3", "AutoCAD LT - [Drawing1.dxf]", "CadHostFrame", "CadHostView"},
          Case{"lt4", "AutoCAD LT", "CadHostFrame", "CadHostView"},
          Case{"r13", "AutoCAD - [Drawing1.dxf]", "CadHostFrame", "CadHostView"},
          Case{"acad2000", "AutoCAD 2000 - [Drawing1.dxf]", "CadHostFrame", "CadHostView"},
          Case{"icad98", "IntelliCAD 98 - [Drawing1.dxf]", "IntelliCADApplicationWindow",
               "afxFrameOrView42"}}) {
        HostCore host(*FindPersonality(c.personality), 3, {});
        const WindowTree& tree = host.windows();
        const Window* main = tree.Find(host.MainWindow());
        EXPECT_EQ(main->title, c.title) << c.personality;
        EXPECT_EQ(main->className, c.mainClass);
        // The number passed to the constructor makes up the upper bits of the handle.
        EXPECT_EQ(host.MainWindow() >> 16, 3);
        const auto children = tree.Children(host.MainWindow());
        ASSERT_EQ(children.size(), 2u);
        EXPECT_EQ(tree.Find(children[0])->className, "MDIClient");
        EXPECT_EQ(tree.Find(children[1])->title, "Headlands");
        const Handle frame = tree.Children(children[0]).at(0);
        EXPECT_EQ(tree.Find(frame)->title, "Drawing1.dxf");
        EXPECT_EQ(tree.Find(tree.Children(frame).at(0))->className, c.viewClass);
    }
}

// The title is written when the active drawing changes, not after each command. A client's own
// title therefore survives LAYER but is replaced by NEW.
TEST(HostCoreTest, StartupPromptGoesWithOneEnterAndTitlesFollowTheActiveDrawing) {
    HostCore host(*FindPersonality("lt4"), 1, {});
    host.Keys(typed(";"));
    EXPECT_EQ(host.windows().Find(host.MainWindow())->title, "AutoCAD LT - [Drawing1.dxf]");
    host.windows().SetTitle(host.MainWindow(), "Client title");
    host.Keys(typed("_LAYER;M;A;;"));  // no retitle: the client's title holds
    EXPECT_EQ(host.windows().Find(host.MainWindow())->title, "Client title");
    host.Keys(typed("_NEW;"));
    EXPECT_EQ(host.windows().Find(host.MainWindow())->title, "AutoCAD LT - [Drawing2.dxf]");
    // The first drawing's frame switches back to it.
    const Handle mdi = host.MdiClient();
    // The active drawing's frame comes first, so the new drawing is at 0 and the older one at 1.
    // Activate changes that order, which is why the children are fetched again afterwards.
    const auto frames = host.windows().Children(mdi);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(host.windows().Find(frames[0])->title, "Drawing2.dxf");
    host.Activate(frames[1]);
    EXPECT_EQ(host.windows().Find(host.MainWindow())->title, "AutoCAD LT - [Drawing1.dxf]");
    EXPECT_EQ(host.windows().Find(host.windows().Children(mdi)[0])->title, "Drawing1.dxf");
}

TEST(HostCoreTest, TypedKeysReachTheCommandLineAndComeBackAsNoticesInOrder) {
    HostCore host(*FindPersonality("lt3"), 1, {});
    RecordingSink sink;
    host.SetSink(&sink);
    const Handle view = host.ViewOf(0);
    host.Watch(":1.7", "/w", view);
    host.Keys(typed("Ab;"));
    // Three notices come from eight key events: releases and Shift bring none.
    EXPECT_EQ(sink.seen, (std::vector<std::string>{":1.7 notice 258 65 0", ":1.7 notice 258 98 0",
                                                   ":1.7 notice 258 13 0"}));
    EXPECT_TRUE(host.commandLine().History().back().find("Unknown command \"AB\"") == 0);
    // Key code 0 with a character stands for text that has no virtual key here. The notice carries
    // the code point, 233, while the command line keeps the text as UTF-8.
    host.Keys({KeyEvent{0, false, U'é'}});
    EXPECT_EQ(sink.seen.back(), ":1.7 notice 258 233 0");
    EXPECT_EQ(host.commandLine().Input(), "é");
}

TEST(HostCoreTest, CopyDataRunsCommandLinesOnlyForDwData1) {
    HostCore host(*FindPersonality("acad14"), 1, {});
    host.CopyData(2, "_LAYER\rM\rIGNORED\r\r");
    // A new drawing starts with one layer, so a count of 1 shows that the string was ignored.
    EXPECT_EQ(host.session().Active().layers.size(), 1u);
    // The zero characters are appended one by one because a literal would end at the first. They
    // must not disturb the command before them.
    host.CopyData(1, std::string("\x1b\x1b_LAYER\rM\rPOLES\r\r") + '\0' + '\0');
    EXPECT_EQ(host.session().Active().currentLayer, "POLES");
}

TEST(HostCoreTest, SwallowedMenuPickNeverReachesTheHost) {
    HostCore host(*FindPersonality("lt98"), 1, {});
    RecordingSink sink;
    host.SetSink(&sink);
    host.Watch(":1.9", "/w", host.MainWindow());
    sink.swallow = true;
    host.PickMenu(401);  // the host's own LAYER entry
    EXPECT_EQ(sink.seen, std::vector<std::string>{":1.9 call 273 401"});
    // An idle command line shows that the swallowed pick did not start LAYER.
    EXPECT_TRUE(host.commandLine().Idle());

    sink.swallow = false;
    host.PickMenu(401);
    EXPECT_FALSE(host.commandLine().Idle());

    // While the watcher's own call is served, it is not called and the pick goes on.
    host.Keys(typed("^"));
    sink.seen.clear();
    // Marks the client as the one whose call is being handled. The sink would swallow the pick if
    // asked, so the empty list and the busy command line together show that it was passed over.
    host.SetServing(":1.9");
    sink.swallow = true;
    host.PickMenu(401);
    EXPECT_TRUE(sink.seen.empty());
    EXPECT_FALSE(host.commandLine().Idle());
    host.SetServing({});

    // With serving cleared, the watcher is asked again and still swallows, so the close is
    // refused. Dropping the client removes its watch, and the same request then succeeds.
    EXPECT_FALSE(host.RequestClose());
    host.DropClient(":1.9");
    EXPECT_TRUE(host.RequestClose());
}

TEST(HostCoreTest, ClicksReportPackedPositionsAndAnswerPicks) {
    HostCore host(*FindPersonality("lt2000"), 1, {});
    RecordingSink sink;
    host.SetSink(&sink);
    host.Watch("c", "/w", host.ViewOf(0));
    host.CopyData(1, "_PLINE\r");
    host.Click(host.ViewOf(0), 37, 425);  // drawing point 9.8,5
    host.CopyData(1, "@10,0\r\r");
    // 513 and 514 are the left button going down and up. The position is packed with y in the high
    // word: 425 * 65536 + 37 = 27852837. These being the first two entries also shows that
    // copy-data text brings no character notices.
    EXPECT_EQ(sink.seen[0], "c notice 513 1 " + std::to_string((425 << 16) | 37));
    EXPECT_EQ(sink.seen[1], "c notice 514 0 " + std::to_string((425 << 16) | 37));
    const auto& polyline = host.session().Active().polylines.at(0);
    EXPECT_DOUBLE_EQ(polyline.vertices[0].at.x, 9.8);
    EXPECT_DOUBLE_EQ(polyline.vertices[0].at.y, 5);
    // "@10,0" is relative to the clicked point: 9.8 + 10 = 19.8.
    EXPECT_DOUBLE_EQ(polyline.vertices[1].at.x, 19.8);
}

TEST(HostCoreTest, DdatteDialogIsATopWindowThatTakesTheKeys) {
    TempFolder folder;
    WriteSymbol(folder / "TB.dxf", {{"A", "First", "", {}, 1}, {"B", "Second", "", {}, 1}});
    HostCore host(*FindPersonality("acad14"), 1, {folder.path.string()});
    // TB is found through the folder given to the constructor. Three Enters accept scales and
    // rotation, then x and y fill the two attributes before DDATTE asks for a pick.
    host.CopyData(1, "_INSERT\rTB\r0,0\r\r\r\rx\ry\r_DDATTE\r");
    host.Click(host.ViewOf(0), 12, 437);  // drawing point 0,0.2
    ASSERT_NE(host.DialogWindow(), 0);
    EXPECT_EQ(host.windows().TopLevel().front(), host.DialogWindow());
    EXPECT_EQ(host.windows().Find(host.DialogWindow())->title, "Edit Attributes");
    EXPECT_EQ(host.Focus(), host.DialogWindow());
    // The typed text replaces the old value: the first attribute ends as "p", not "xp". Enter
    // moves to the second field, and Tab followed by Enter closes the dialog.
    host.Keys(typed("p;q"));
    host.Keys({{vk::Tab, false, 0}, {vk::Tab, true, 0}, {vk::Return, false, 0}});
    EXPECT_EQ(host.DialogWindow(), 0);
    EXPECT_EQ(host.session().Active().inserts[0].attributes[0].value, "p");
    EXPECT_EQ(host.session().Active().inserts[0].attributes[1].value, "q");
}

}  // namespace
}  // namespace welmar::cadhost::test
