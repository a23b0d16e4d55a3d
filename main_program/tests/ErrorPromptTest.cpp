/*
 * Runs PromptErrorDialog against stub forms and checks its answer, the dialog it builds and the
 * log entries it leaves. The fixture puts a log in a temporary folder and swaps the end-process
 * hook for a counter, so a prompt that ends the program can be tested in-process. Both hooks are
 * program-wide, so TearDown must replace them before the fixture goes away.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <quorva/QuorvaManager.h>
#include <zemtra/ZemtraSettings.h>

#include "ShellStubs.h"
#include "shell/AppClass.h"
#include "shell/ErrorPrompt.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"
#include "shell/UnhandledFaults.h"

namespace orvdesk {
namespace {

class ErrorPromptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("orvdesk-prompt-" + std::to_string(::getpid()));
        // The name depends only on the process, so every test and table row reuses this folder.
        // Entries left in it would upset the counts of log entries.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        before_ = MainProgram::ErrorLog();
        MainProgram::SetErrorLog(std::make_shared<const quorva::QuorvaManager>(folder_ / "log"));
        settings_ = std::make_unique<zemtra::ZemtraSettings>(folder_ / "settings.ini");
        app_ =
            std::make_unique<AppClass>(AppClass::Services{&forms_, &ui_, settings_.get(), nullptr});
        SetEndProcess([this] { ++ended_; });
    }
    void TearDown() override {
        // The app goes first because it holds raw pointers to the settings, forms and ui.
        app_.reset();
        // The hook set in SetUp captures this fixture and would dangle once the test object is
        // destroyed.
        SetEndProcess([] { std::_Exit(EXIT_FAILURE); });
        MainProgram::SetErrorLog(before_);
        std::filesystem::remove_all(folder_);
    }

    std::vector<quorva::LogEntry> log() const { return quorva::ReadLog(folder_ / "log"); }

    std::filesystem::path folder_;
    std::shared_ptr<const quorva::QuorvaManager> before_;
    std::unique_ptr<zemtra::ZemtraSettings> settings_;
    stubs::ScriptUi ui_;
    stubs::ErrorOnlyForms forms_;
    std::unique_ptr<AppClass> app_;
    // SetUp does not clear this, so the table's End row has to stay last: a row after it would
    // still see 1.
    int ended_ = 0;
};

const automation::Error kOrdinary(0x80041C0A, "Brannoc.Branch.AddItem", "Invalid key-in code");
const automation::Error kCrash(UnhandledFaults::kCrashCode, "MyExceptionFilter",
                               "Access Violation");

TEST_F(ErrorPromptTest, AnswersFollowThePreferenceTheCodeAndTheButtonPressed) {
    struct Case {
        const char* name;
        bool trafficLights;
        const automation::Error* error;
        int pressed;  // the response the dialog holds when it closes; 0: closed untouched
        std::int32_t answer;
        bool dialog;
        const char* logged;  // the answer's name in the log, or the prompt's own failure
    };
    // A shown dialog closed untouched answers 1, while an error that is only logged answers 2.
    const Case cases[] = {
        {"lights off, ordinary error: logged only", false, &kOrdinary, 0, 2, false, nullptr},
        {"lights off, crash: the dialog anyway", false, &kCrash, 2, 2, true, "Ignore"},
        {"lights on, closed with its close box", true, &kOrdinary, 0, 1, true, "Retry"},
        {"End then Cancel, then closed", true, &kOrdinary, 3, 3, true, "Abort"},
        {"Help last, then closed: no name", true, &kOrdinary, 6, 0, true, "failed"},
        {"Save", true, &kOrdinary, 4, 4, true, "Save"},
        {"End", true, &kCrash, 5, 5, true, "End"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp and will run TearDown at the end, so each row closes
        // the current state before opening a fresh one. That gives every row an empty log.
        TearDown();
        SetUp();
        app_->Options().SetWarnTrafficLights(c.trafficLights);
        forms_.made = 0;
        forms_.press = [&c](stubs::ScriptErrorForm& form) {
            if (c.pressed)
                form.SetResponse(static_cast<std::int16_t>(c.pressed));
        };
        EXPECT_EQ(PromptErrorDialog(*app_, *c.error, "Orvdesk.frmDesign.Load"), c.answer);
        EXPECT_EQ(forms_.made, c.dialog ? 1 : 0);
        EXPECT_EQ(ended_, c.answer == 5 ? 1 : 0);

        const auto entries = log();
        // The error itself is the first entry. A second appears only when a dialog was attempted,
        // and holds the answer or the reason it has no name.
        ASSERT_EQ(entries.size(), c.logged ? 2u : 1u);
        EXPECT_EQ(entries[0].kind, "ERROR");
        EXPECT_EQ(entries[0].source, "Orvdesk.frmDesign.Load");
        EXPECT_EQ(entries[0].number, c.error->Number());
        if (!c.logged)
            continue;
        EXPECT_EQ(entries[1].kind, "EVENT");
        // "failed" is a marker of this table, not text expected in the log.
        if (std::string(c.logged) == "failed") {
            EXPECT_EQ(entries[1].source, "Prompt Error failed (Orvdesk.frmDesign.Load)");
            EXPECT_EQ(entries[1].number, 9u);
        } else {
            EXPECT_EQ(entries[1].source, "PromptError Response");
            EXPECT_EQ(entries[1].description, c.logged);
        }
    }
}

TEST_F(ErrorPromptTest, TheDialogShowsSourceNumberAndLight) {
    app_->Options().SetWarnTrafficLights(true);
    PromptErrorDialog(*app_, kOrdinary, "Orvdesk.frmTip.Load");
    EXPECT_EQ(forms_.last.caption, "Orvdesk.frmTip.Load");
    // The number is shown as signed 32-bit: 0x80041C0A is 2147752970 unsigned, and subtracting
    // 4294967296 gives -2147214326.
    EXPECT_EQ(forms_.last.text, "#-2147214326: Invalid key-in code.");
    EXPECT_FALSE(forms_.last.red);
    EXPECT_EQ(forms_.last.response, 1);

    PromptErrorDialog(*app_, kCrash, "Orvdesk.frmTip.Load");
    EXPECT_EQ(forms_.last.text, "#-2147220505: Access Violation.");
    EXPECT_TRUE(forms_.last.red);
}

TEST_F(ErrorPromptTest, APromptThatCannotShowAnswersZeroAndSaysWhy) {
    // The error comes first in the log even when no form can be made, so two entries are still
    // expected.
    forms_.canMakeErrorForm = false;
    EXPECT_EQ(PromptErrorDialog(*app_, kCrash, "Orvdesk.AppClass.Save"), 0);
    const auto entries = log();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].source, "Prompt Error failed (Orvdesk.AppClass.Save)");
    EXPECT_FALSE(entries[1].description.empty());
}

}  // namespace
}  // namespace orvdesk
