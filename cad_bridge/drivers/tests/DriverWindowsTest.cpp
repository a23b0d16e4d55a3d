/*
 * Exercises the DriverWindows functions that find a CAD program's window, wait for it to appear,
 * and pass it commands as copy-data records or as keystrokes. The tests build a window tree on a
 * FakePlatform, call DriverWindows with it, and check the returned value or what the fake
 * recorded. Time is read from the fake as well, so waits can be checked to the millisecond. The
 * error log and the settings file are real files in the temporary folder, and the tests that
 * create them also remove them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <automation/Error.h>
#include <quorva/QuorvaManager.h>
#include <zemtra/ZemtraSettings.h>

#include "drivers/DriverWindows.h"
#include "platform/BridgeErrors.h"
#include "platform/FakePlatform.h"

namespace welmar {
namespace {

using Kind = KeyEvent::Kind;

class WindowSearchTest : public testing::Test {
  protected:
    // CAD frame > (MDIClient > drawing > view), command line; a second top-level window.
    WindowSearchTest() {
        // Creation order matters: the cases with an empty text expect the first child, so frame_
        // has to come before other_, and mdi_ before commandLine_.
        frame_ = desktop_.AddWindow(0, "AutoCAD LT - [Drawing1.dwg]", "AfxFrame");
        mdi_ = desktop_.AddWindow(frame_, "", "MDIClient");
        drawing_ = desktop_.AddWindow(mdi_, "Drawing1.dwg", "AfxMDIFrame");
        view_ = desktop_.AddWindow(drawing_, "Headlands view", "AfxView");
        commandLine_ = desktop_.AddWindow(frame_, "Headlands", "AfxControlBar");
        other_ = desktop_.AddWindow(0, "Orvane", "frmToolbar");
    }
    FakePlatform desktop_;
    WindowHandle frame_, mdi_, drawing_, view_, commandLine_, other_;
};

TEST_F(WindowSearchTest, MatchesAPrefixOfTitleOrClassRegardlessOfCase) {
    struct Case {
        WindowHandle parent;
        const char* text;
        int byClass;
        bool recursive;
        WindowHandle expected;
    };
    // The text must be a prefix of the window's, so one longer than the title finds nothing, while
    // an empty one fits the first window looked at. Without recursion only direct children of the
    // parent count: "Headlands" from the desktop gives 0 although two windows deeper down carry
    // that prefix.
    const Case cases[] = {
        {0, "AutoCAD LT - ", 0, false, frame_},
        {0, "autocad lt - [drawing1.dwg]", 0, false, frame_},
        {0, "frmtool", 1, false, other_},
        {frame_, "mdiclient", 1, false, mdi_},
        {0, "AutoCAD LT - [Drawing1.dwg] and more", 0, false, 0},
        {0, "", 0, false, frame_},
        {frame_, "", 0, false, mdi_},
        {0, "Headlands", 0, false, 0},
        // Depth first: the view under the first child comes before the command line beside it.
        {frame_, "Headlands", 0, true, view_},
        {0, "AfxControlBar", 1, true, commandLine_},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            DriverWindows::FindWindowSpecial(desktop_, c.parent, c.text, c.byClass, c.recursive),
            c.expected)
            << c.text << " class " << c.byClass << " recursive " << c.recursive;
    }
}

// A desktop whose windows cannot be read, as when a window closes during the search.
struct BrokenDesktop : FakePlatform {
    // Only reading the title fails. Class names still come from FakePlatform, which lets one
    // desktop show both a failing and a working search.
    std::string WindowText(WindowHandle) override {
        throw automation::Error(0x80070578, "BrokenDesktop", "Invalid window handle.");
    }
};

TEST(FindWindowSpecialTest, AFailingSearchIsLoggedAndFindsNothing) {
    const auto log = std::filesystem::temp_directory_path() /
                     ("welmar_search_" + std::to_string(::getpid()) + ".log");
    // A log left by an earlier process with the same id would upset the exact entry count below.
    std::filesystem::remove(log);
    CadBridge::SetErrorLog(std::make_shared<quorva::QuorvaManager>(log));
    BrokenDesktop desktop;
    desktop.AddWindow(0, "AutoCAD");
    // The error is caught inside the search: the caller sees 0, the same result as for no match,
    // and only the log tells the two apart.
    EXPECT_EQ(DriverWindows::FindWindowSpecial(desktop, 0, "AutoCAD", 0, false), 0);
    // The classes are still read.
    EXPECT_NE(DriverWindows::FindWindowSpecial(desktop, 0, "Window", 1, false), 0);
    const auto entries = quorva::ReadLog(log);
    // One entry for two searches: the title search logged its failure and the class search added
    // nothing.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].source, "modCADCommon.FindWindowSpecial");
    // The log is set on CadBridge itself, not on an object of this test, so it is taken away
    // before its file is deleted.
    CadBridge::SetErrorLog(nullptr);
    std::filesystem::remove(log);
}

TEST_F(WindowSearchTest, TitlesAreCutAt254Characters) {
    desktop_.SetWindowText(other_, std::string(300, 'x'));
    EXPECT_EQ(DriverWindows::GetWindowTitle(desktop_, other_), std::string(254, 'x'));
    // The search compares with the cut title: 254 characters still match, but 255 are longer than
    // what was read, even though the window's full text has 300.
    EXPECT_EQ(DriverWindows::FindWindowSpecial(desktop_, 0, std::string(254, 'x'), 0, false),
              other_);
    EXPECT_EQ(DriverWindows::FindWindowSpecial(desktop_, 0, std::string(255, 'x'), 0, false), 0);
}

class WaitForWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("welmar_wait_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        settings_ = std::make_unique<zemtra::ZemtraSettings>(folder_ / "settings.ini");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Starts a program whose window appears after `appearsAfter` ms and waits for it.
    bool foundWith(const char* timeout, std::int32_t appearsAfter) {
        FakePlatform desktop;
        // The settings file is shared by all cases of a test, so a null timeout has to delete the
        // key or a value from an earlier case would remain.
        if (timeout)
            settings_->WriteNumber(3, "Startup Timeout", std::atoi(timeout));
        else
            settings_->DeleteKey(3, "Startup Timeout");
        desktop.AddProgram("acad.exe", appearsAfter, {"AutoCAD 2000 - [Drawing1]", "Afx"});
        desktop.StartProgram("acad.exe");
        const WindowHandle found = DriverWindows::WaitForWindow(desktop, *settings_, "AutoCAD", 0);
        return found != 0;
    }

    std::filesystem::path folder_;
    std::unique_ptr<zemtra::ZemtraSettings> settings_;
};

TEST_F(WaitForWindowTest, GivesUpAfterTheStartupTimeoutOnTheClock) {
    struct Case {
        const char* timeout;  // null: the key is not set
        std::int32_t appearsAfter;
        bool found;
    };
    // The wait outlasts the setting by up to about a second: with 0, a window at 900 ms is found
    // and one at 1,100 ms is missed. With no key set, the limit falls between 20.5 and 21.5
    // seconds. With -1 even a window due at 0 ms is not found.
    const Case cases[] = {
        {nullptr, 20'500, true}, {nullptr, 21'500, false}, {"20", 150, true},
        {"0", 900, true},        {"0", 1'100, false},      {"-1", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(foundWith(c.timeout, c.appearsAfter), c.found)
            << (c.timeout ? c.timeout : "default") << " / " << c.appearsAfter;
}

// A log-out while the CAD program starts ends the wait at once instead of at the timeout.
TEST_F(WaitForWindowTest, AnEndingSessionStopsTheWait) {
    FakePlatform desktop;
    desktop.AddProgram("acad.exe", 5'000, {"AutoCAD 2000 - [Drawing1]", "Afx"});
    desktop.StartProgram("acad.exe");
    const std::int64_t start = desktop.NowMilliseconds();
    // The session ends at 300 ms, long before the window is due at 5,000 ms, so a return within a
    // second can only come from the session check.
    desktop.sessionEnding = [&] { return desktop.NowMilliseconds() - start >= 300; };
    EXPECT_EQ(DriverWindows::WaitForWindow(desktop, *settings_, "AutoCAD", 0), 0);
    EXPECT_LT(desktop.NowMilliseconds() - start, 1'000);
}

TEST_F(WaitForWindowTest, ANegativeTimeoutReturnsAtOnceWithoutSearching) {
    FakePlatform desktop;
    desktop.AddWindow(0, "AutoCAD");
    settings_->WriteNumber(3, "Startup Timeout", -1);
    const std::int64_t start = desktop.NowMilliseconds();
    EXPECT_EQ(DriverWindows::WaitForWindow(desktop, *settings_, "AutoCAD", 0), 0);
    // The matching window is already open, so the result 0 alone would not show that the search
    // was skipped; the walk count does.
    EXPECT_EQ(desktop.DesktopWalkCount(), 0);
    EXPECT_EQ(desktop.NowMilliseconds(), start);

    // The same window is found once the timeout is positive, which shows that the negative value
    // caused the earlier 0.
    settings_->WriteNumber(3, "Startup Timeout", 5);
    EXPECT_NE(DriverWindows::WaitForWindow(desktop, *settings_, "AutoCAD", 0), 0);
    EXPECT_EQ(desktop.NowMilliseconds(), start + 100);  // the first search comes after 100 ms
}

TEST(SendCopyDataTest, TranslatesEnterAndEscapeAndCountsTheTwoZeroBytes) {
    FakePlatform desktop;
    const WindowHandle cad = desktop.AddWindow(0, "AutoCAD LT");
    DriverWindows::SendCopyData(desktop, "_SETVAR;FILEDIA;1;", cad);
    DriverWindows::SendCopyData(desktop, "^^LINE;", cad);
    DriverWindows::SendCopyData(desktop, "", cad);
    DriverWindows::SendCopyData(desktop, "Straße;", cad);

    const auto& sent = desktop.CopyData();
    // Four calls but three records: the empty command sends nothing.
    ASSERT_EQ(sent.size(), 3u);
    const std::string first = "_SETVAR\rFILEDIA\r1\r";
    EXPECT_EQ(sent[0].window, cad);
    EXPECT_EQ(sent[0].dwData, 1u);
    // "_SETVAR", "FILEDIA" and "1" with a carriage return each make 8 + 8 + 2 = 18 bytes, and the
    // two zero bytes bring it to 20.
    EXPECT_EQ(sent[0].data.size(), 20u);
    EXPECT_EQ(std::string(sent[0].data.begin(), sent[0].data.end() - 2), first);
    EXPECT_EQ(sent[0].data[18], 0);
    EXPECT_EQ(sent[0].data[19], 0);
    EXPECT_EQ(sent[1].data.size(), 9u);
    EXPECT_EQ(std::string(sent[1].data.begin(), sent[1].data.end() - 2), "\x1b\x1bLINE\r");
    // The record is in the ANSI code page: one byte for the sharp s.
    EXPECT_EQ(std::string(sent[2].data.begin(), sent[2].data.end() - 2),
              "Stra\xDF"
              "e\r");
}

TEST(SendKeyTest, TypesWithTheUsLayoutAndShiftOnlyWhereNeeded) {
    struct Case {
        const char* character;
        std::vector<KeyEvent> events;
    };
    // The fields are kind, virtual key, scan code and character. Letters use the same virtual key
    // in both cases, so only the Shift pair around it tells "A" from "a".
    const KeyEvent shiftDown{Kind::Down, 0x10, 0x2A, 0};
    const KeyEvent shiftUp{Kind::Up, 0x10, 0x2A, 0};
    // ";" is typed as Enter and "^" as Escape, as in the copy-data records. Of ".5" only the first
    // character is sent.
    const Case cases[] = {
        {"A", {shiftDown, {Kind::Down, 'A', 0x1E, 0}, {Kind::Up, 'A', 0x1E, 0}, shiftUp}},
        {"a", {{Kind::Down, 'A', 0x1E, 0}, {Kind::Up, 'A', 0x1E, 0}}},
        {";", {{Kind::Down, 0x0D, 0x1C, 0}, {Kind::Up, 0x0D, 0x1C, 0}}},
        {"^", {{Kind::Down, 0x1B, 0x01, 0}, {Kind::Up, 0x1B, 0x01, 0}}},
        {"@", {shiftDown, {Kind::Down, '2', 0x03, 0}, {Kind::Up, '2', 0x03, 0}, shiftUp}},
        {".5", {{Kind::Down, 0xBE, 0x34, 0}, {Kind::Up, 0xBE, 0x34, 0}}},
        // No key on the layout, or one needing Ctrl: the character itself, never a guessed key.
        {"é", {{Kind::Character, 0, 0, U'é'}}},
        {"\x01", {{Kind::Character, 0, 0, 1}}},
    };
    for (const Case& c : cases) {
        FakePlatform desktop;
        const WindowHandle cad = desktop.AddWindow(0, "AutoCAD LT");
        DriverWindows::SendKey(desktop, cad, c.character);
        std::vector<KeyEvent> events;
        for (const auto& key : desktop.Keys()) {
            EXPECT_EQ(key.window, cad);
            events.push_back(key.event);
        }
        EXPECT_EQ(events, c.events) << c.character;
    }
}

TEST(SendKeysTest, TypesIntoTheGivenWindowAfterBringingItToTheFront) {
    FakePlatform desktop;
    const WindowHandle cad = desktop.AddWindow(0, "AutoCAD LT");
    const WindowHandle commandLine = desktop.AddWindow(cad, "Command");
    desktop.AddWindow(0, "Something else");
    DriverWindows::SendKeys(desktop, commandLine, "L;");
    EXPECT_EQ(desktop.Foreground(), commandLine);
    // The capital L takes four events, Shift down, L down, L up, Shift up, and Enter takes two, so
    // index 4 is Enter going down.
    ASSERT_EQ(desktop.Keys().size(), 6u);
    for (const auto& key : desktop.Keys())
        EXPECT_EQ(key.window, commandLine);
    EXPECT_EQ(desktop.Keys()[4].event.virtualKey, 0x0D);
}

TEST(SendKeysTest, TypingIntoAWindowThatIsGoneFails) {
    FakePlatform desktop;
    const WindowHandle cad = desktop.AddWindow(0, "AutoCAD LT");
    desktop.DestroyWindow(cad);
    // Unlike the window search, SendKeys lets the error reach its caller. It is caught by hand
    // here so that its number and source can be checked.
    try {
        DriverWindows::SendKeys(desktop, cad, "LINE;");
        FAIL() << "typing into a closed window must fail";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 0x80070578u);
        EXPECT_EQ(e.Source(), "modCADCommon.SendKeys");
    }
    // The failure comes before the first key, so no part of the command is typed.
    EXPECT_TRUE(desktop.Keys().empty());
}

}  // namespace
}  // namespace welmar
