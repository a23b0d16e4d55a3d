#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "platform/UsKeyboard.h"

namespace welmar {
namespace {

using testing_support::ControllerFixture;

// Messages of the CAD program's windows as the subclassing control hands them over.
class WndMessageXTest : public ControllerFixture {
  protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        drawingView = desktop.AddWindow(cadWindow, "Drawing1.dxf", "CadHostView");
        actionWindows = {drawingView, commandLine};
        StartAttached();
        // The first command watches the driver's action windows.
        tools->Cad()->RefreshTargets();
        const CadMenu& menu = tools->Cad()->Menu();
        popup = menu.MenuPopup();
        symbols = desktop.GetSubMenu(popup, 0);
        houseId = tools->Cad()->MenuTree()->SubMenu(1)->SubMenu("ORV_BaseHse")->MenuID();
        tapId = houseId + 1;
        aboutId = menu.AboutMenuID();
        calls.clear();
        events.clear();
    }

    WindowHandle drawingView = 0;
    MenuHandle popup = 0, symbols = 0;
    std::int64_t houseId = 0, tapId = 0, aboutId = 0;
};

std::int64_t makeLong(std::int64_t low, std::int64_t high) {
    return (low & 0xFFFF) | ((high & 0xFFFF) << 16);
}

TEST_F(WndMessageXTest, MenuIdsStartAt8193WithTheAboutEntryFirst) {
    EXPECT_EQ(aboutId, 8193);
    EXPECT_EQ(houseId, 8194);
    EXPECT_EQ(tools->Cad()->MenuTree()->SubMenu("#MapOptions")->MenuID(), 8196);
    EXPECT_EQ(tools->Cad()->MenuTree()->SubMenu(1)->MenuID(), -1);
}

TEST_F(WndMessageXTest, MainWindowMessagesAreSwallowedPostedOrShownAsTheirTableSays) {
    const struct {
        const char* name;
        std::uint32_t message;
        std::int64_t wParam, lParam;
        bool swallowed;
        const char* status;  // null: the status bar is not touched
        std::vector<std::string> calls;
        std::vector<std::string> events;
    } cases[] = {
        {"pick of an entry",
         WM_COMMAND,
         -4,
         0,
         true,
         nullptr,
         {"DoCommand [INSERT,ORV_BaseHse,,,];"},
         {}},
        {"a control's command", WM_COMMAND, -4, 0x00050000 | 7, false, nullptr, {}, {}},
        {"pick of About", WM_COMMAND, -1, 0, true, nullptr, {}, {"About Orvane CAD 2.5 207"}},
        {"the CAD program's own entry", WM_COMMAND, 100, 0, false, nullptr, {}, {}},
        {"own popup opening", WM_INITMENUPOPUP, -2, 0, true, nullptr, {}, {}},
        {"CAD popup opening", WM_INITMENUPOPUP, -3, 0, false, nullptr, {}, {}},
        {"own entry with help", WM_MENUSELECT, -4, -5, true, "Insert a house", {}, {}},
        {"own entry without help", WM_MENUSELECT, -6, -5, true, "", {}, {}},
        {"own submenu head", WM_MENUSELECT, -7, -2, false, "", {}, {}},
        {"About highlighted",
         WM_MENUSELECT,
         -1,
         -3,
         true,
         "Show information about Orvane CAD",
         {},
         {}},
        {"CAD entry highlighted", WM_MENUSELECT, 100, -3, false, "", {}, {}},
        {"menu closed", WM_MENUSELECT, makeLong(0, 0xFFFF), 0, false, "", {}, {}},
        {"a key typed into the main window", WM_CHAR, 'a', 0, false, nullptr, {}, {}},
    };
    const MenuHandle help = desktop.GetSubMenu(menuBar, 3);
    // Stand-ins the table cannot spell: -1 About, -2 own popup, -3 a CAD menu, -4 the house
    // entry, -5 the symbols submenu, -6 the tap entry (no help), -7 the submenu head.
    const auto value = [&](std::int64_t v) -> std::int64_t {
        switch (v) {
            case -1:
                return aboutId;
            case -2:
                return popup;
            case -3:
                return help;
            case -4:
                return houseId;
            case -5:
                return symbols;
            case -6:
                return tapId;
            case -7:
                return makeLong(0, MF_POPUP);
            default:
                return v;
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        events.clear();
        ui.toolbar->status = "(untouched)";
        EXPECT_EQ(desktop.Deliver(cadWindow, c.message, value(c.wParam), value(c.lParam)),
                  c.swallowed);
        EXPECT_EQ(ui.toolbar->status, c.status ? c.status : "(untouched)");
        EXPECT_TRUE(calls.empty());  // nothing runs inside the message
        desktop.Advance(200);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(WndMessageXTest, PicksAreSentOneByOneInTheOrderMadeOnceTheTypingEnds) {
    const std::vector<std::string> house{"DoCommand [INSERT,ORV_BaseHse,,,];"};
    const auto both = [&] {
        auto sent = house;
        // An unknown option macro is typed as its error word.
        sent.push_back("DoCommand [INSERT,ORV_Tap4,,,]ERROR_MACRO_UNKNOWN;");
        return sent;
    }();
    // Two quick picks: neither replaces the other.
    desktop.Deliver(cadWindow, WM_COMMAND, houseId);
    desktop.Advance(100);
    desktop.Deliver(cadWindow, WM_COMMAND, tapId);
    desktop.Advance(200);
    EXPECT_EQ(calls, house);
    desktop.Advance(200);
    EXPECT_EQ(calls, both);
    EXPECT_EQ(tools->Cad()->PendingCommand(), "ORV_Tap4");

    // Two picks while a long text is still being typed wait for it, then run in order.
    calls.clear();
    driver->typing = true;
    desktop.Deliver(cadWindow, WM_COMMAND, houseId);
    desktop.Advance(300);
    desktop.Deliver(cadWindow, WM_COMMAND, tapId);
    desktop.Advance(3000);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(tools->Cad()->PickedCommands().size(), 2u);
    driver->typing = false;
    desktop.Advance(200);
    EXPECT_EQ(calls, house);
    desktop.Advance(200);
    EXPECT_EQ(calls, both);
    EXPECT_TRUE(tools->Cad()->PickedCommands().empty());

    // A pick queued behind another waits for the whole command before it, not only its typing:
    // House waits for its point until the designer gives it.
    calls.clear();
    driver->typing = true;
    desktop.Deliver(cadWindow, WM_COMMAND, houseId);
    desktop.Deliver(cadWindow, WM_COMMAND, tapId);
    desktop.Advance(400);
    driver->typing = false;
    desktop.Advance(200);
    EXPECT_EQ(calls, house);
    driver->waiting = true;
    desktop.Advance(1000);
    EXPECT_EQ(calls, house) << "the queued tap cut the house short";
    driver->waiting = false;
    desktop.Advance(200);
    EXPECT_EQ(calls, both);

    // A pick made while a command only waits for the designer goes at once: the driver ends the
    // waiting command.
    calls.clear();
    driver->waiting = true;
    desktop.Deliver(cadWindow, WM_COMMAND, houseId);
    desktop.Advance(200);
    EXPECT_EQ(calls, house);
    driver->waiting = false;

    // A pick waiting behind About still goes.
    calls.clear();
    desktop.Deliver(cadWindow, WM_COMMAND, houseId);
    desktop.Deliver(cadWindow, WM_COMMAND, aboutId);
    desktop.Advance(200);
    EXPECT_TRUE(HasEvent("About Orvane CAD 2.5 207"));
    desktop.Advance(200);
    EXPECT_EQ(calls, house);
}

TEST_F(WndMessageXTest, ClicksAndKeysOfWatchedWindowsGoToTheDriverAtOnce) {
    EXPECT_FALSE(desktop.Deliver(drawingView, WM_LBUTTONDOWN, 1, makeLong(-20, 300)));
    EXPECT_TRUE(calls.empty());
    desktop.Deliver(drawingView, WM_LBUTTONUP, 0, makeLong(5, 5));
    desktop.Deliver(commandLine, WM_CHAR, 13);
    desktop.Deliver(commandLine, WM_CHAR, 27);
    desktop.Deliver(commandLine, WM_CHAR, 0x41);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "DoClick 1 -20 300", "DoKeyPress 13", "DoKeyPress 27",
                         "DoKeyPress " + std::to_string(UsKeyboard::CharacterOf(0x41))}));
    // Clicks in the main window are the CAD program's own.
    desktop.Deliver(cadWindow, WM_LBUTTONDOWN, 1, 0);
    desktop.Deliver(cadWindow, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(WndMessageXTest, NothingHappensWithoutADriver) {
    desktop.Deliver(cadWindow, WM_CLOSE);
    desktop.Advance(200);
    events.clear();
    calls.clear();
    // The controller is gone; a fresh one before its start-up has no driver.
    StoreInterface(2);
    tools = std::make_unique<CADTools>(Services());
    bool nodef = false;
    tools->Cad()->WndMessageX(cadWindow, WM_COMMAND, 8193, 0, nodef);
    tools->Cad()->WndMessageX(cadWindow, WM_CLOSE, 0, 0, nodef);
    EXPECT_FALSE(nodef);
    desktop.Advance(200);
    EXPECT_EQ(calls, (std::vector<std::string>{"Attach"}));
}

}  // namespace
}  // namespace welmar
