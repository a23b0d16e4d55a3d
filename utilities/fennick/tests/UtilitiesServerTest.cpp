/*
 * Drives the single shared UtilitiesServer through its ORVUtilities and GISTools clients, with
 * plain widgets from counting factories standing in for the tool windows. The server outlives each
 * test, so the fixture installs its factories first and afterwards closes what was opened and
 * takes the factories out again. Closing only posts a deletion, which is why the tests call
 * settle() before they expect a closed window to be gone.
 */
#include <GISTools.h>
#include <ORVUtilities.h>
#include <Startup.h>
#include <UtilitiesServer.h>

#include <kallow/ScriptedPromptService.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QWidget>

namespace fennick {
namespace {

class UtilitiesServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Tool 0 gets a factory too, so a count of 0 for it shows that Show turned the number
        // down, not that nothing could build the window.
        for (int tool = 0; tool <= 5; ++tool) {
            server().SetWindowFactory(tool, [this, tool] {
                ++created_[tool];
                auto* window = new QWidget();
                window->setObjectName(QString("tool%1").arg(tool));
                return window;
            });
        }
    }
    // The factories capture this fixture and go last: left in place, they would write to created_
    // after the fixture is destroyed. settle() first runs the deletions that the two Quit calls
    // posted.
    void TearDown() override {
        ORVUtilities().Quit();
        GISTools().Quit();
        settle();
        for (int tool = 0; tool <= 5; ++tool) {
            server().SetWindowFactory(tool, nullptr);
        }
    }
    static UtilitiesServer& server() { return UtilitiesServer::Instance(); }
    // Closed windows are deleted later, from the event loop.
    static void settle() {
        // Sent by name because processEvents() alone passes over deletions posted outside a
        // running event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Windows built per tool number, counted from zero in each test because gtest makes a new
    // fixture for each.
    int created_[6] = {};
};

TEST_F(UtilitiesServerTest, ShowMakesOneWindowPerToolAndBringsItForward) {
    ORVUtilities utilities;
    utilities.Show(orvUtilityMapStat);
    QWidget* first = server().Window(orvUtilityMapStat);
    ASSERT_NE(first, nullptr);
    // Minimized so that the second Show has to restore the window as well as find it again.
    first->showMinimized();
    utilities.Show(orvUtilityMapStat);
    EXPECT_EQ(server().Window(orvUtilityMapStat), first);
    EXPECT_FALSE(first->isMinimized());
    EXPECT_EQ(created_[orvUtilityMapStat], 1);

    // The numbers just outside 1 to 5, and a negative one: both calls have to return without
    // building anything.
    for (const int unknown : {0, 6, -1}) {
        utilities.Show(unknown);
        utilities.Hide(unknown);
    }
    EXPECT_EQ(created_[0], 0) << "tool 0 is not one of the five";
}

TEST_F(UtilitiesServerTest, AClosedWindowIsBuiltAfreshOnTheNextShow) {
    ORVUtilities utilities;
    utilities.Hide(orvUtilityCalculator);  // never shown: nothing happens
    utilities.Show(orvUtilityCalculator);
    utilities.Hide(orvUtilityCalculator);
    settle();
    EXPECT_EQ(server().Window(orvUtilityCalculator), nullptr);
    utilities.Show(orvUtilityCalculator);
    EXPECT_EQ(created_[orvUtilityCalculator], 2);
}

TEST_F(UtilitiesServerTest, CallsServedWhileAWindowLoadsMakeNoSecondInstance) {
    // A window whose load lets the bus in (as a prompt would): the client shows the tool again,
    // then hides it, before the first Show has returned.
    server().SetWindowFactory(orvUtilityStreetList, [this] {
        // Counted before the nested calls, so a Show that ran the factory again would push the
        // count past 1.
        ++created_[orvUtilityStreetList];
        ORVUtilities().Show(orvUtilityStreetList);
        ORVUtilities().Hide(orvUtilityStreetList);
        return new QWidget();
    });
    ORVUtilities().Show(orvUtilityStreetList);
    // A QPointer turns null when its widget is destroyed, so the last check covers the window
    // itself and not just the server's record of it.
    const QPointer<QWidget> window = server().Window(orvUtilityStreetList);
    settle();
    EXPECT_EQ(created_[orvUtilityStreetList], 1);
    EXPECT_EQ(server().Window(orvUtilityStreetList), nullptr) << "the Hide closed it once loaded";
    EXPECT_TRUE(window.isNull());

    // Shown again without a Hide meanwhile: the one window loaded stays up.
    server().SetWindowFactory(orvUtilityStreetList, [this] {
        ++created_[orvUtilityStreetList];
        ORVUtilities().Show(orvUtilityStreetList);
        return new QWidget();
    });
    ORVUtilities().Show(orvUtilityStreetList);
    // One window from the first factory and one from this one; the nested Show added none.
    EXPECT_EQ(created_[orvUtilityStreetList], 2);
    ASSERT_NE(server().Window(orvUtilityStreetList), nullptr);
    EXPECT_TRUE(server().Window(orvUtilityStreetList)->isVisible());
}

TEST_F(UtilitiesServerTest, QuitClosesEveryToolButTheDistanceTool) {
    ORVUtilities utilities;
    GISTools gis;
    for (int tool = 1; tool <= 5; ++tool) {
        utilities.Show(tool);
    }
    gis.Show();
    utilities.Quit();
    // The second Quit finds the tools already closed and must change nothing.
    utilities.Quit();
    settle();
    for (int tool = 1; tool <= 5; ++tool) {
        EXPECT_EQ(server().Window(tool), nullptr) << tool;
    }
    EXPECT_NE(server().Window(UtilitiesServer::kDistanceTool), nullptr);
}

TEST_F(UtilitiesServerTest, TheProcessIsUnusedOnlyWhenNoClientAndNoWindowHoldIt) {
    QSignalSpy unused(&server(), &UtilitiesServer::Unused);
    server().AddHolder(":1.42");
    ORVUtilities().Show(orvUtilityFrequencyChart);
    ORVUtilities().Hide(orvUtilityFrequencyChart);
    settle();
    EXPECT_EQ(unused.count(), 0) << "a client still holds it";
    // Opened before the client lets go, so something holds the process at every step until the
    // last Quit, and the signal comes exactly once.
    GISTools().Show();
    server().RemoveHolder(":1.42");
    EXPECT_EQ(unused.count(), 0) << "the distance tool is open";
    GISTools().Quit();
    settle();
    EXPECT_EQ(unused.count(), 1);
}

TEST_F(UtilitiesServerTest, StartedByHandItOnlySaysWhatItIs) {
    auto prompts = std::make_unique<kallow::ScriptedPromptService>();
    // The raw pointer is taken before the move empties the unique_ptr; it is used only while the
    // service is installed.
    auto* script = prompts.get();
    kallow::PromptService::Install(std::move(prompts));
    script->AnswerMessage(kallow::MessageAnswer::Ok);
    EXPECT_FALSE(Startup({"fennick"}));
    ASSERT_EQ(script->Prompts().size(), 1u);
    EXPECT_EQ(script->Prompts()[0].title, "Orvane Utilities");
    EXPECT_EQ(script->Prompts()[0].text,
              "This is a Orvane automation component. It cannot be started alone.");
    // No answer is scripted for this call: with the switch, Startup must go on without a prompt,
    // so the count stays at 1.
    EXPECT_TRUE(Startup({"fennick", kAutomationSwitch}));
    EXPECT_EQ(script->Prompts().size(), 1u);
    EXPECT_TRUE(server().HelpFile().endsWith("orvdesk.chm"));
    kallow::PromptService::Install(nullptr);
}

}  // namespace
}  // namespace fennick
