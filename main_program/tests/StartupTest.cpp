/*
 * Runs the program's start sequence with doubles for the bus check, the log, the updater, the
 * splash, the controller and the end of the process. A test takes a full set from steps(), swaps
 * the steps it wants to fail, and moves the set into a Startup, whose Run() gives the outcome and,
 * on success, the controller. The doubles write to one trace in the fixture, which shows what ran
 * and in which order. Settings and log lie in a folder of the test's own, so a second start can be
 * run on what the first one stored. The last test stands apart and checks how the file to open is
 * taken from the command line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <quorva/QuorvaManager.h>
#include <zemtra/ZemtraSettings.h>

#include "ShellStubs.h"
#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "shell/Startup.h"

namespace orvdesk {
namespace {

// Every start path against doubles; the trace shows which outside pieces ran, in order.
class StartupTest : public ::testing::Test {
  public:
    void SetUp() override {
        // Process id and test name together keep test processes that run side by side out of each
        // other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("orvdesk-startup-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        settings_ = std::make_unique<zemtra::ZemtraSettings>(folder_ / "settings.ini");
        logFile_ = folder_ / "orvane.log";
        // The error log is shared by the whole process. It is kept here and put back in TearDown,
        // so that later tests do not log into a folder that has been removed.
        before_ = MainProgram::ErrorLog();
    }
    void TearDown() override {
        MainProgram::SetErrorLog(before_);
        std::filesystem::remove_all(folder_);
    }

    class TraceUpdater : public Updater {
      public:
        // The trace belongs to the fixture and is held by reference, so the entries outlive the
        // updater, which the start may drop at any time.
        TraceUpdater(std::vector<std::string>& trace, bool found) : trace_(trace), found_(found) {}
        bool UpdateFound() override {
            trace_.push_back("found?");
            return found_;
        }
        void StartUpdate() override { trace_.push_back("start-update"); }
        void Finish() override { trace_.push_back("finish"); }

      private:
        std::vector<std::string>& trace_;
        bool found_;
    };

    // The lambdas read busAnswers_ and updateFound_ when they are called, so a test may still
    // change these after steps(). The settings pointer is taken at once: call SetUp() first, as it
    // replaces the object.
    Startup::Steps steps() {
        Startup::Steps s;
        s.settings = settings_.get();
        s.ui = &ui_;
        s.dcomBuiltIn = [this] {
            trace_.push_back("bus?");
            return busAnswers_;
        };
        s.makeErrorLog = [this] {
            trace_.push_back("log");
            return std::make_shared<const quorva::QuorvaManager>(logFile_);
        };
        s.makeUpdater = [this] {
            trace_.push_back("updater");
            return std::make_unique<TraceUpdater>(trace_, updateFound_);
        };
        s.showSplash = [this] { trace_.push_back("splash"); };
        s.unloadSplash = [this] { trace_.push_back("unload-splash"); };
        s.makeController = [this] {
            trace_.push_back("controller");
            return std::make_unique<AppClass>(
                AppClass::Services{&forms_, &ui_, settings_.get(), nullptr});
        };
        // Only notes the status, so that Run() comes back and the Fatal outcome can be checked.
        s.endProcess = [this](int status) { trace_.push_back("end " + std::to_string(status)); };
        ui_.onBox = [this] { trace_.push_back("box"); };
        return s;
    }

    std::string trace() const {
        std::string text;
        for (const auto& step : trace_)
            text += (text.empty() ? "" : ", ") + step;
        return text;
    }

    std::vector<quorva::LogEntry> log() const { return quorva::ReadLog(logFile_); }

    std::filesystem::path folder_;
    std::filesystem::path logFile_;
    std::unique_ptr<zemtra::ZemtraSettings> settings_;
    std::shared_ptr<const quorva::QuorvaManager> before_;
    stubs::ScriptUi ui_;
    stubs::ErrorOnlyForms forms_;
    std::vector<std::string> trace_;
    bool busAnswers_ = true;
    bool updateFound_ = false;
};

TEST_F(StartupTest, EachStartPathRunsItsSteps) {
    struct Case {
        const char* name;
        std::function<void(StartupTest&, Startup::Steps&)> setup;
        Startup::Outcome outcome;
        const char* trace;
    };
    const std::vector<Case> cases{
        {"user start",
         {},
         Startup::Outcome::Shown,
         "bus?, log, updater, found?, finish, splash, controller"},
        {"checked before: no broker test",
         [](StartupTest& t, Startup::Steps&) { t.settings_->WriteNumber(0, "DCOM98", 1); },
         Startup::Outcome::Shown, "log, updater, found?, finish, splash, controller"},
        {"automation client: stops after the log",
         [](StartupTest&, Startup::Steps& s) { s.start.automation = true; },
         Startup::Outcome::Automation, "bus?, log"},
        {"update checks off: no updater",
         [](StartupTest& t, Startup::Steps&) {
             // Settings can be changed this late because the start reads them in Run(), not when
             // the steps are put together.
             t.settings_->WriteNumber(1, "Check for updates", 0);
         },
         Startup::Outcome::Shown, "bus?, log, splash, controller"},
        {"update found: started, nothing opened",
         [](StartupTest& t, Startup::Steps&) { t.updateFound_ = true; }, Startup::Outcome::Updating,
         "bus?, log, updater, found?, start-update"},
        {"no updater installed: start goes on",
         [](StartupTest& t, Startup::Steps& s) {
             // A replaced step has to write its own trace entry. Without an updater object neither
             // "found?" nor "finish" can follow.
             s.makeUpdater = [&t]() -> std::unique_ptr<Updater> {
                 t.trace_.push_back("updater");
                 return nullptr;
             };
         },
         Startup::Outcome::Shown, "bus?, log, updater, splash, controller"},
        {"splash fails: start goes on",
         [](StartupTest&, Startup::Steps& s) {
             // Throws without a trace entry, so "splash" is absent from the expected text while
             // the controller still follows.
             s.showSplash = [] { throw automation::Error(481, "frmSplash", "Invalid picture"); };
         },
         Startup::Outcome::Shown, "bus?, log, updater, found?, finish, controller"},
        {"controller fails: fatal path",
         [](StartupTest& t, Startup::Steps& s) {
             // The expected trace also fixes the order of the fatal path: the box comes first,
             // then the splash is unloaded, then the process ends with status 1.
             s.makeController = [&t]() -> std::unique_ptr<AppClass> {
                 t.trace_.push_back("controller");
                 throw automation::Error(0x80004005, "Orvdesk.AppClass.Initialize (Passed)",
                                         "Workspace");
             };
         },
         Startup::Outcome::Fatal,
         "bus?, log, updater, found?, finish, splash, controller, box, unload-splash, end 1"},
        {"error log fails: fatal path",
         [](StartupTest& t, Startup::Steps& s) {
             // The fatal path must work without a log, and it unloads the splash although none was
             // shown, so that step has to bear being called with nothing to unload.
             s.makeErrorLog = [&t]() -> std::shared_ptr<const quorva::QuorvaManager> {
                 t.trace_.push_back("log");
                 throw automation::Error(75, "QuorvaManager", "Path/File access error");
             };
         },
         Startup::Outcome::Fatal, "bus?, log, box, unload-splash, end 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture object serves all the cases. Ending and setting it up again gives each a new
        // folder; otherwise the DCOM98 number written by one case would take "bus?" out of the
        // next one's trace. SetUp() does not touch the trace, the boxes or the flag, so these are
        // reset by hand.
        TearDown();
        SetUp();
        trace_.clear();
        ui_.boxes.clear();
        updateFound_ = false;
        auto s = steps();
        if (c.setup)
            c.setup(*this, s);
        auto result = Startup(std::move(s)).Run();
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(trace(), c.trace);
        // A controller comes back only from a start that shows the program; the other outcomes
        // leave the pointer null.
        EXPECT_EQ(result.controller != nullptr, c.outcome == Startup::Outcome::Shown);
        if (result.controller) {
            EXPECT_TRUE(result.controller->Visible());
        }
        if (c.outcome == Startup::Outcome::Fatal) {
            ASSERT_EQ(ui_.boxes.size(), 1u);
            EXPECT_EQ(ui_.boxes[0].text, Startup::kFatalMessage);
            EXPECT_EQ(ui_.boxes[0].icon, ShellUi::Icon::Critical);
        }
    }
}

TEST_F(StartupTest, FailuresAreLoggedUnderTheStepUnderWay) {
    auto s = steps();
    // A null updater does not stop the start, but it is logged, under Orvdesk.Main.Update.
    s.makeUpdater = []() -> std::unique_ptr<Updater> { return nullptr; };
    s.showSplash = [] { throw automation::Error(481, "frmSplash", "Invalid picture"); };
    s.makeController = []() -> std::unique_ptr<AppClass> {
        throw automation::Error(0x80004005, "Orvdesk.AppClass.Initialize (Passed)", "Workspace");
    };
    Startup(std::move(s)).Run();
    std::vector<std::string> sources;
    for (const auto& entry : log())
        sources.push_back(entry.source);
    EXPECT_EQ(sources, (std::vector<std::string>{"Orvdesk.Main.Update", "Orvdesk.Main.Splash",
                                                 "Orvdesk.Main.AppStart"}));
    // An entry keeps both names: the source is the step of the start, and raisedBy is the source
    // the error itself carried.
    EXPECT_EQ(log().back().raisedBy, "Orvdesk.AppClass.Initialize (Passed)");
}

TEST_F(StartupTest, ShowFailureIsFatalUnderItsOwnSource) {
    auto s = steps();
    // The controller can be made, and the error comes when its main window is asked for. That is
    // why the entry stands under AppShow and not under AppStart.
    struct FailingForms : stubs::ErrorOnlyForms {
        std::unique_ptr<MainWindow> NewMainWindow() override {
            throw automation::Error(0x80040154, "frmDesign", "Class not registered");
        }
    } failing;
    s.makeController = [&] {
        return std::make_unique<AppClass>(
            AppClass::Services{&failing, &ui_, settings_.get(), nullptr});
    };
    const auto result = Startup(std::move(s)).Run();
    EXPECT_EQ(result.outcome, Startup::Outcome::Fatal);
    ASSERT_FALSE(log().empty());
    EXPECT_EQ(log().back().source, "Orvdesk.Main.AppShow");
}

TEST_F(StartupTest, BrokerWarningShowsOnceThenTheCheckIsRemembered) {
    busAnswers_ = false;
    Startup(steps()).Run();
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].title, "Orvane");
    EXPECT_EQ(ui_.boxes[0].text, Startup::kDcomWarning);
    EXPECT_EQ(ui_.boxes[0].icon, ShellUi::Icon::Exclamation);
    // The check counts as done even though the bus did not answer.
    EXPECT_EQ(settings_->ReadNumber(0, "DCOM98", 0), 1);

    trace_.clear();
    // The bus still does not answer, but the stored number keeps the question from being asked, so
    // the count of boxes stays at one.
    Startup(steps()).Run();
    EXPECT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(trace().find("bus?"), std::string::npos);
}

TEST_F(StartupTest, TheDefaultUpdaterFindsNothingAndStartsNothing) {
    auto s = steps();
    s.makeUpdater = nullptr;  // the program's own
    EXPECT_EQ(Startup(std::move(s)).Run().outcome, Startup::Outcome::Shown);
    // A null updater would have left an entry, as the test of the logged failures shows, so the
    // empty log means that one was made and ran without error.
    EXPECT_TRUE(log().empty());
}

}  // namespace
}  // namespace orvdesk

namespace orvdesk {
namespace {

// The name is the rest of the line and not one word, so a blank in it does no harm: after "/dde "
// all of "/home/ann/Main Street.dsgn" is taken.
TEST(StartFileTest, TheCommandLineNamesTheFileAsWritten) {
    // "/dde" counts as a file here so that the case of the switch alone has something to find;
    // "/open" has the same form but does not exist, and gives no name.
    const auto exists = [](const std::string& file) {
        return file == "/home/ann/Main Street.dsgn" || file == "/dde";
    };
    const struct {
        const char* commandLine;
        const char* file;
    } cases[] = {
        {"", ""},
        {"/home/ann/Main Street.dsgn", "/home/ann/Main Street.dsgn"},
        {"/dde /home/ann/Main Street.dsgn", "/home/ann/Main Street.dsgn"},
        {"/dde", "/dde"},  // a switch alone is taken whole as the name
        {"/open", ""},
        {"\"/home/ann/Main Street.dsgn\"", ""},  // quotation marks are not removed
        {" /home/ann/Main Street.dsgn", ""},     // nor blanks trimmed
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartFile(c.commandLine, exists), c.file) << c.commandLine;
}

}  // namespace
}  // namespace orvdesk
