/*
 * Makes a client's Quit or Hide arrive while a tool window's own modal box is up, so that the call
 * runs nested inside the command that opened the box. The fixture shows a tool under scripted
 * prompts; a test then installs a null prompt service so that the real box appears, and a
 * WhenABoxIsUp callback makes the call from inside it. The box must end first, the window must
 * outlive its running command, and its deletion must come later from the event loop. Two further
 * tests send a Show before that deletion and expect a new window that stays.
 */
#include <ORVUtilities.h>
#include <ToolWindows.h>
#include <UtilitiesServer.h>

#include <engines/StreetList.h>
#include <engines/TextAttributes.h>
#include <engines/tests/MapStatFixtures.h>
#include <kallow/ScriptedPromptService.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "WhenABoxIsUp.h"
#include "WindowTestFolder.h"

namespace fennick {
namespace {

namespace fs = std::filesystem;

// A window's command that brings up a file box, and what the window needs for it to be there.
struct BoxCase {
    // Becomes the first half of the generated test's name, so it must be unique and hold only
    // letters, digits or underscores.
    const char* name;
    int tool;
    // The object name of the QAction, found with findChild on the tool's window.
    const char* command;
};

const BoxCase kBoxes[] = {
    {"NoiseOpen", orvUtilityNoiseDistortionCalc, "mnuFile1"},
    {"StreetListSaveText", orvUtilityStreetList, "mnuFileSave"},
    {"StreetListSaveDelimited", orvUtilityStreetList, "mnuFileDelim"},
    {"MapStatsSave", orvUtilityMapStat, "mnuFileSave"},
    {"MapStatsSaveDelimited", orvUtilityMapStat, "mnuFileDelim"},
};

// The client's call that is made while the box is up: Quit for the whole program, Hide for the one
// tool.
enum class End { Quit, Hide };

using orvane::testing::WhenABoxIsUp;

class QuitUnderBoxesTest : public ::testing::Test {
  protected:
    // The text attributes and street list state are shared by the whole process, so they start
    // afresh here; otherwise one test's fonts or search text would reach the next.
    void SetUp() override {
        ::setenv("ORVANE_DATA_DIR", (data_.path() + "/").toLocal8Bit().constData(), 1);
        auto prompts = std::make_unique<kallow::ScriptedPromptService>();
        // Ownership goes to PromptService in the next step, so the raw pointer has to be taken
        // before the move. Queue answers through it only while this service is installed; the
        // tests replace it once show() has returned.
        prompts_ = prompts.get();
        kallow::PromptService::Install(std::move(prompts));
        RegisterToolWindows(UtilitiesServer::Instance());
        TextAttributes::Current() = TextAttributes();
        StreetListState::Current() = StreetListState();
        // Freed memory is overwritten: a window used after it was deleted fails here, at once.
        mallopt(M_PERTURB, 0x5a);
    }
    void TearDown() override {
        mallopt(M_PERTURB, 0);
        // Closes whatever window a test left up, such as the fresh one a Show brought, and lets
        // its deletion run before the data folder's variable is removed.
        ORVUtilities().Quit();
        WindowTestEnvironment::Settle();
        kallow::PromptService::Install(nullptr);
        ::unsetenv("ORVANE_DATA_DIR");
    }

    // Shows the tool with something in it that its command saves.
    QWidget* show(int tool) {
        if (tool == orvUtilityStreetList) {
            // The cache has to exist before ShowTool, since the window reads it as it opens. The
            // text holds zero bytes, so its length is given: 2 for the count, 2+3 for "ELM" and
            // 2+1 for "A" make 10; without it the string would stop after its first byte.
            const fs::path streets = fs::path(config_.Path().toStdString()) / "Streets";
            fs::create_directories(streets);
            // One street, "ELM" on map "A", in the cache's layout of counted texts.
            testing::BomFixture::WriteBytes(streets / "Street2.lst",
                                            std::string("\1\0\3\0ELM\1\0A", 10));
        }
        UtilitiesServer::Instance().ShowTool(tool);
        QWidget* window = UtilitiesServer::Instance().Window(tool);
        // Map Stats gets its data through its own Open command, after it is shown. The answer is
        // queued before the trigger because the command asks for the file while it runs.
        if (tool == orvUtilityMapStat) {
            const std::string bom = (data_.path() + "/West.bom").toStdString();
            testing::BomFixture().Write(bom);
            prompts_->AnswerFile(QString::fromStdString(bom));
            window->findChild<QAction*>("mnuFileOpen")->trigger();
        }
        return window;
    }

    testing::WindowTestFolder config_;
    QTemporaryDir data_;
    kallow::ScriptedPromptService* prompts_ = nullptr;
};

class EveryBoxTest : public QuitUnderBoxesTest,
                     public ::testing::WithParamInterface<std::tuple<BoxCase, End>> {};

// Runs for the five boxes with both endings, ten tests in all. The window is watched through a
// QPointer, which turns null when the window is deleted, so its lifetime can be checked without
// touching freed memory.
TEST_P(EveryBoxTest, TheWindowsBoxEndsFirstAndTheWindowClosesOnceItsCommandHasReturned) {
    const auto& [box, end] = GetParam();
    QPointer<QWidget> window = show(box.tool);
    ASSERT_NE(window, nullptr);
    QAction* command = window->findChild<QAction*>(box.command);
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());

    // The real boxes from here, ended by the client's call.
    kallow::PromptService::Install(nullptr);
    // Noted inside the callback, right after the call returns: the box must already be down by
    // then, not merely some time later.
    bool boxEnded = false;
    // Has to be set up before the trigger, which does not return until the box has ended. The
    // callback therefore runs with the command still on the stack.
    WhenABoxIsUp call([&](QDialog& up) {
        if (end == End::Quit)
            ORVUtilities().Quit();
        else
            ORVUtilities().Hide(box.tool);
        boxEnded = !up.isVisible();
        // Not left hanging where the call leaves it up.
        QTimer::singleShot(5000, &up, [&up] { up.reject(); });
    });
    command->trigger();

    ASSERT_FALSE(call.box.isNull()) << "the command brought up no box";
    EXPECT_TRUE(boxEnded) << "the call left the window's box up";
    // Checked before the event loop runs again: the window must still exist when its command
    // returns. The wait that follows serves the events that delete it.
    ASSERT_FALSE(window.isNull()) << "the window was deleted under its own command";
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    EXPECT_EQ(UtilitiesServer::Instance().Window(box.tool), nullptr);
}

// Hide and Show both arrive inside the box, while the old window cannot go yet. The Show must not
// be satisfied by the window that is about to close; a visible one must be there once the first is
// gone.
TEST_F(QuitUnderBoxesTest, AShowWhileTheWindowWaitsToCloseBringsUpAFreshWindowAfterIt) {
    QPointer<QWidget> first = show(orvUtilityNoiseDistortionCalc);
    kallow::PromptService::Install(nullptr);
    WhenABoxIsUp call([&](QDialog& up) {
        ORVUtilities().Hide(orvUtilityNoiseDistortionCalc);
        ORVUtilities().Show(orvUtilityNoiseDistortionCalc);
        QTimer::singleShot(5000, &up, [&up] { up.reject(); });
    });
    first->findChild<QAction*>("mnuFile1")->trigger();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }));
    QWidget* fresh = UtilitiesServer::Instance().Window(orvUtilityNoiseDistortionCalc);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isVisible());
}

// Runs `then` once the closed window's deletion comes up in the event loop, just before it: a
// client's call served between the window's close and its deletion.
class BeforeDeletion : public QObject {
  public:
    // Filters the window's events, so it must outlive the wait for the deletion; the test keeps it
    // as a local for that reason.
    BeforeDeletion(QWidget& window, std::function<void()> then) : then_(std::move(then)) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // deleteLater posts a DeferredDelete event, and a filter sees it before the window does.
        // The exchange empties then_ before calling it, so a second such event, or one arriving
        // during the call, runs nothing.
        if (event->type() == QEvent::DeferredDelete && then_)
            std::exchange(then_, nullptr)();
        // Lets the event through, so the deletion goes on as usual.
        return false;
    }

  private:
    std::function<void()> then_;
};

// Here the Show comes later than in the test above: the window has closed and its deletion is
// being delivered. The tool's new window must not be lost along with the old one.
TEST_F(QuitUnderBoxesTest, AShowServedAfterTheHiddenWindowHasClosedBringsUpAFreshWindow) {
    QPointer<QWidget> first = show(orvUtilityNoiseDistortionCalc);
    kallow::PromptService::Install(nullptr);
    const BeforeDeletion next(*first, [] { ORVUtilities().Show(orvUtilityNoiseDistortionCalc); });
    WhenABoxIsUp call([&](QDialog& up) {
        ORVUtilities().Hide(orvUtilityNoiseDistortionCalc);
        QTimer::singleShot(5000, &up, [&up] { up.reject(); });
    });
    first->findChild<QAction*>("mnuFile1")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }));
    QWidget* fresh = UtilitiesServer::Instance().Window(orvUtilityNoiseDistortionCalc);
    ASSERT_NE(fresh, nullptr) << "the Show brought no window that stayed";
    EXPECT_TRUE(fresh->isVisible());
}

INSTANTIATE_TEST_SUITE_P(QuitUnderBoxes, EveryBoxTest,
                         ::testing::Combine(::testing::ValuesIn(kBoxes),
                                            ::testing::Values(End::Quit, End::Hide)),
                         [](const ::testing::TestParamInfo<EveryBoxTest::ParamType>& info) {
                             // Joins both parameters, as in "NoiseOpenQuit" or "MapStatsSaveHide".
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == End::Quit ? "Quit" : "Hide");
                         });

}  // namespace
}  // namespace fennick
