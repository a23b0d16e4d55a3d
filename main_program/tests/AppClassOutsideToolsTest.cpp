/*
 * Drives the controller's commands that reach outside it (CAD bridge, report module, equipment
 * editor, mail, web pages, help) and checks what they call and what the designer is told. A test
 * starts the controller on recording doubles, runs commands, then compares the filtered call log
 * and the message texts with the expected ones. The tools and the forms write into one log, so the
 * order between them can be checked. Reading the log also empties it, so each expectation covers
 * just the calls since the last reading.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

#include "ShellFixture.h"
#include "shell/Options.h"

namespace orvdesk {
namespace {

using doubles::CallLog;
using Answer = ShellUi::Answer;

class OutsideToolsTest : public doubles::ShellFixture {
  protected:
    // Replaces the fixture's controller. The new one is complete before the assignment destroys an
    // old one, so looping tests reset `app` first to keep two controllers from overlapping.
    AppClass& StartWithTools() {
        app = std::make_unique<AppClass>(
            AppClass::Services{&forms, &ui, settings.get(), nullptr, &tools});
        // Drops what construction logged, so the first expectation of a test starts with its own
        // commands.
        forms.Take();
        return *app;
    }
    // The calls of the outside components and dialogs only: no main window, pointer or message.
    CallLog Calls() {
        // Takes the whole log, so the calls filtered out here are gone too and cannot be checked
        // afterwards.
        CallLog picked;
        for (auto& call : forms.Take()) {
            // A search from the end limited to position 0 is a starts-with test:
            // "Main.StatusText(Ready)" is left out, "CAD.New" is kept.
            if (call.rfind("Main.", 0) != 0 && call.rfind("Res.", 0) != 0 &&
                call.rfind("Ui.", 0) != 0)
                picked.push_back(call);
        }
        return picked;
    }
    // Gives each prompt as "title|text". The prompts are not emptied here, so they add up over a
    // test unless it clears them.
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& prompt : ui.prompts)
            texts.push_back(prompt.title + "|" + prompt.text);
        return texts;
    }
    // With these three values set EmailSend goes on to the mail component; with none of them it
    // opens the preferences instead.
    void SetSendAccount(AppClass& a) {
        a.Options().SetEmailUserName("Ann Lee");
        a.Options().SetEmailSMTPServer("smtp.example.net");
        a.Options().SetEmailAddress("ann@example.net");
    }
    // Leaves a clean project that has a file, with nothing in the log. The returned path is the
    // one expected in the arguments of the outside calls.
    std::string SavedDesign(AppClass& a, const std::string& name) {
        a.NewProject("");
        const std::string file = Path(name);
        a.ActiveProject()->Save(file);
        a.ActiveProject()->SetDirty(false);
        forms.Take();
        return file;
    }
    static std::string LogText() {
        // ORVANE_LOG_FILE must be set by now, since getenv gives null for an unset variable and a
        // stream cannot be opened on a null name.
        std::ifstream in(std::getenv("ORVANE_LOG_FILE"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Shares the log of the forms, a base class member and therefore already constructed here.
    doubles::RecordingOutsideTools tools{forms.log};
};

// Written in the "title|text" form that MessageTexts gives.
const std::string kCadError = "Orvane|Error attempting to access CAD module.";
const std::string kReportError = "Orvane|Reporting module could not be loaded.";

TEST_F(OutsideToolsTest, CadBridgeIsKeptAndLentTheProjectOnceUntilItStopsAnswering) {
    auto& a = StartWithTools();
    a.ShowCAD();
    a.ShowCAD();
    EXPECT_EQ(Calls(),
              (CallLog{"CAD.New", "CAD.SetProject", "CAD.ShowInterface", "CAD.ShowInterface"}));
    EXPECT_TRUE(ui.prompts.empty());
    EXPECT_EQ(ui.pointers.back(), ShellUi::Pointer::Default);

    // The kept bridge now fails when used. The log below shows one attempted ShowInterface and no
    // new bridge within the same command; the next command makes one and lends it the project
    // again.
    tools.cad.dead = true;
    a.ShowCAD();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{kCadError});
    tools.cad.dead = false;
    a.ShowCAD();  // the dropped bridge is made again
    EXPECT_EQ(Calls(),
              (CallLog{"CAD.ShowInterface", "CAD.New", "CAD.SetProject", "CAD.ShowInterface"}));
}

// A failed creation leaves nothing behind to reuse, so two commands give two "CAD.New" entries and
// two messages.
TEST_F(OutsideToolsTest, CadBridgeThatCannotBeCreatedEndsInItsMessageAndIsTriedAgain) {
    auto& a = StartWithTools();
    tools.cad.missing = true;
    EXPECT_NO_THROW(a.ShowCAD());
    EXPECT_NO_THROW(a.ShowCAD());
    EXPECT_EQ(Calls(), (CallLog{"CAD.New", "CAD.New"}));
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{kCadError, kCadError}));
    EXPECT_EQ(ui.prompts[0].icon, ShellUi::Icon::Exclamation);
    EXPECT_EQ(ui.pointers.back(), ShellUi::Pointer::Default);
    // The failure is swallowed for the caller, but the log file still names the method it came
    // from.
    EXPECT_NE(LogText().find("Orvdesk.AppClass.ShowCAD"), std::string::npos);
}

TEST_F(OutsideToolsTest, ReportModuleCases) {
    struct Case {
        const char* name;
        bool keptFirst;  // a module was made by an earlier report command
        // These three are applied after the earlier report, so they act on the command under test
        // only.
        bool dead, missing, showFails;
        CallLog calls;
        std::vector<std::string> messages;
    };
    // A kept module is probed before use and replaced if the probe fails; a new one gets the
    // project and no probe. The last two rows differ on purpose: a report that fails on a new
    // module brings the message, on a kept module it brings none.
    const std::vector<Case> cases = {
        {"first report",
         false,
         false,
         false,
         false,
         {"Report.New", "Report.SetProject", "Report.ShowReport(3)"},
         {}},
        {"kept module answers",
         true,
         false,
         false,
         false,
         {"Report.Probe", "Report.ShowReport(3)"},
         {}},
        {"kept module stopped answering",
         true,
         true,
         false,
         false,
         {"Report.Probe", "Report.Close", "Report.New", "Report.SetProject",
          "Report.ShowReport(3)"},
         {}},
        {"module missing", false, false, true, false, {"Report.New"}, {kReportError}},
        {"new module fails the report",
         false,
         false,
         false,
         true,
         {"Report.New", "Report.SetProject", "Report.ShowReport(3)"},
         {kReportError}},
        {"kept module fails the report",
         true,
         false,
         false,
         true,
         {"Report.Probe", "Report.ShowReport(3)"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The doubles outlive each controller, so the switches of the previous case are put back
        // before the next one starts.
        tools.report = {};
        tools.reportShowFails = false;
        ui.prompts.clear();
        auto& a = StartWithTools();
        if (c.keptFirst)
            a.ShowReport(1);
        // Drops the calls of the earlier report, leaving those of ShowReport(3) to compare.
        forms.Take();
        tools.report.dead = c.dead;
        tools.report.missing = c.missing;
        tools.reportShowFails = c.showFails;
        EXPECT_NO_THROW(a.ShowReport(3));
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(MessageTexts(), c.messages);
        // Ending the controller closes its module and logs that; StartWithTools of the next case
        // drops the entry.
        app.reset();
    }
}

TEST_F(OutsideToolsTest, ReportModuleIsClosedAtTheControllersEnd) {
    auto& a = StartWithTools();
    a.ShowReport(8);
    forms.Take();
    app.reset();
    EXPECT_EQ(Calls(), CallLog{"Report.Close"});
}

TEST_F(OutsideToolsTest, EquipmentEditorWithoutAProgramWarnsAndRaisesNothing) {
    // Two ways to have no editor: a program is configured but nothing can launch it, or the
    // launcher is there and no program is configured.
    for (const bool launcher : {false, true}) {
        tools.launcherAvailable = launcher;
        ui.prompts.clear();
        auto& a = StartWithTools();
        if (!launcher)
            settings->WriteText(1, "Equipment Editor", "/usr/bin/pellan");
        EXPECT_NO_THROW(a.ShowEquipEditor());
        EXPECT_EQ(MessageTexts(),
                  std::vector<std::string>{"Orvane|The equipment editor is not installed."});
        EXPECT_EQ(ui.prompts[0].icon, ShellUi::Icon::Exclamation);
        // Removes the program written in the first pass, so the second runs without one.
        settings->DeleteKey(1, "Equipment Editor");
        app.reset();
    }
}

TEST_F(OutsideToolsTest, EquipmentEditorRunsOnTheProjectFileAndIsMadeAgainAfterItEnds) {
    settings->WriteText(1, "Equipment Editor", "/usr/bin/pellan");
    auto& a = StartWithTools();
    const std::string file = SavedDesign(a, "Plan.dsgn");
    a.ShowEquipEditor();
    a.ShowEquipEditor();  // still open: no second program
    EXPECT_EQ(Calls(), CallLog{"Start(/usr/bin/pellan," + file + ")"});

    // Reports the started program as ended. That refreshes the branch windows, and the next
    // command may start the editor again.
    tools.finishLast();
    a.ShowEquipEditor();
    EXPECT_EQ(Calls(),
              (CallLog{"Windows.RefreshAllBranches", "Start(/usr/bin/pellan," + file + ")"}));

    // Set before the running editor ends, so the next command has to start one and fails. Unlike
    // an editor that is not installed, a failed start reaches the caller as an error.
    tools.startFails = true;
    tools.finishLast();
    EXPECT_THROW(a.ShowEquipEditor(), automation::Error);
}

TEST_F(OutsideToolsTest, EquipmentEditorsPrintPrintsEveryDeviceWithoutPreview) {
    auto& a = StartWithTools();
    a.mEquipEdit_Printout();
    EXPECT_EQ(Calls(), CallLog{"Print.Action(1,16128)"});
}

TEST_F(OutsideToolsTest, SendingAsksAndSavesByTheProjectsState) {
    struct Case {
        const char* name;
        bool titled, dirty;
        // Handed out in order to the questions asked; empty where no question is expected.
        std::vector<Answer> answers;
        std::optional<std::string> saveAs;  // the Save As dialog's choice for an untitled project
        std::vector<std::string> messages;
        bool sent;
        bool savedAfter;  // the project is clean afterwards
    };
    const std::string saveQuestion = "Send Email|Save changes before proceeding?";
    // A titled project with changes is asked about, and No sends the file as last saved while the
    // project stays changed. An untitled one gets the Save As dialog without a question, and
    // cancelling that sends nothing.
    const std::vector<Case> cases = {
        {"saved and unchanged", true, false, {}, {}, {}, true, true},
        {"changed, Yes saves", true, true, {Answer::Yes}, {}, {saveQuestion}, true, true},
        {"changed, No sends the saved file",
         true,
         true,
         {Answer::No},
         {},
         {saveQuestion},
         true,
         false},
        {"untitled, saved as", false, true, {}, "Mailed.dsgn", {}, true, true},
        {"untitled, Save As cancelled", false, true, {}, std::nullopt, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.prompts.clear();
        ui.answers.assign(c.answers.begin(), c.answers.end());
        // An empty list of file choices acts as a cancelled dialog.
        ui.files.clear();
        if (c.saveAs)
            ui.files.push_back(Path(*c.saveAs));
        auto& a = StartWithTools();
        SetSendAccount(a);
        if (c.titled) {
            SavedDesign(a, std::string(c.name) + ".dsgn");
        } else {
            a.NewProject("");
            forms.Take();
        }
        a.ActiveProject()->SetDirty(c.dirty);
        a.EmailSend();
        // Read after sending, because an untitled project gets its file name only from the Save As
        // within the command.
        const std::string file = a.ActiveProject()->File();
        EXPECT_EQ(MessageTexts(), c.messages);
        EXPECT_EQ(a.ActiveProject()->Dirty(), !c.savedAfter);
        const CallLog sent = {"Mail.New", "Mail.NewMessage", "Mail.SendProjectFile(" + file + ")"};
        EXPECT_EQ(Calls(), c.sent ? sent : CallLog{});
        app.reset();
    }
}

TEST_F(OutsideToolsTest, MissingAccountOpensPreferencesOnTheirEmailTabAndSendsNothing) {
    auto& a = StartWithTools();
    SavedDesign(a, "Plan.dsgn");
    a.EmailSend();
    a.Options().SetEmailUserName("Ann Lee");
    a.Options().SetEmailSMTPServer("smtp.example.net");
    a.Options().SetEmailPOPServer("pop.example.net");
    a.EmailCheck();  // the POP account is still empty
    EXPECT_EQ(Calls(),
              (CallLog{"Options.ShowEmail", "Options.Show", "Options.ShowEmail", "Options.Show"}));

    // With the account complete the mail component is made once and serves both commands, hence a
    // single "Mail.New".
    a.Options().SetEmailPOPAccount("ann");
    a.EmailCheck();
    a.EmailSupport();
    EXPECT_EQ(Calls(), (CallLog{"Mail.New", "Mail.CheckMail(1)", "Mail.SupportMessage"}));
}

class NoPreferencesRegistry : public doubles::RecordingRegistry {
  public:
    // Stands for a registry without a preferences dialog; the controller has to cope with the
    // null.
    std::unique_ptr<OptionsDialog> NewOptionsForm() override { return nullptr; }
};

TEST_F(OutsideToolsTest, MissingAccountWithoutAPreferencesDialogSaysWhatIsMissing) {
    // Declared before the controller that points to it, so it is destroyed after it.
    NoPreferencesRegistry registry;
    AppClass a({&registry, &ui, settings.get(), nullptr, &tools});
    try {
        a.EmailCheck();
        FAIL() << "no error";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Source(), "Orvdesk.AppClass.EmailCheck (Passed)");
        EXPECT_NE(e.Description().find("Preferences dialog"), std::string::npos);
    }
}

TEST_F(OutsideToolsTest, OnlyWebPagesAreOpened) {
    auto& a = StartWithTools();
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://www.orvane.example/updates", true},
        {"HTTP://www.orvane.example", true},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"http://", false},
        {"", false},
    };
    for (const auto& [url, opens] : cases) {
        EXPECT_NO_THROW(a.BrowseWebSite(url));
        EXPECT_EQ(Calls(), opens ? CallLog{"Web(" + url + ")"} : CallLog{}) << url;
    }
    EXPECT_NE(LogText().find("refused: javascript:alert(1)"), std::string::npos);
}

TEST_F(OutsideToolsTest, StandardWindows) {
    auto& a = StartWithTools();
    a.ShowAbout();
    // The two flags choose the help call: false, false gives 1; false, true gives 2; true, false
    // gives 3.
    a.ShowHelp(false, false);
    a.ShowHelp(false, true);
    a.ShowHelp(true, false);
    a.ShowSystemInfo();
    EXPECT_EQ(Calls(),
              (CallLog{"About(Orvane,2.5.207)", "Help(1)", "Help(2)", "Help(3)", "SystemInfo"}));
}

TEST_F(OutsideToolsTest, WithoutOutsideToolsEachCommandFailsItsOwnWay) {
    auto& a = Start();  // no tools at all
    a.ShowCAD();
    a.ShowReport(1);
    a.ShowEquipEditor();
    // These three commands turn the missing tools into messages, while the ones below raise
    // errors.
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{kCadError, kReportError,
                                        "Orvane|The equipment editor is not installed."}));
    // Returns the source of the error a command raises, or "no error", so a command that wrongly
    // succeeds shows up readably in the comparison.
    const auto source = [](auto&& command) {
        try {
            command();
        } catch (const automation::Error& e) {
            return e.Source();
        }
        return std::string("no error");
    };
    EXPECT_EQ(source([&] { a.EmailSupport(); }), "Orvdesk.AppClass.EmailSupport (Passed)");
    EXPECT_EQ(source([&] { a.ShowAbout(); }), "Orvdesk.AppClass.ShowAbout (Passed)");
    EXPECT_EQ(source([&] { a.ShowSystemInfo(); }), "Orvdesk.AppClass.ShowSystemInfo (Passed)");
    EXPECT_EQ(source([&] { a.BrowseWebSite("https://x.example"); }),
              "Orvdesk.AppClass.BrowseWebSite (Passed)");
    // This error keeps the source of the help component instead of naming the controller's method.
    EXPECT_EQ(source([&] { a.ShowHelp(false, false); }), "Kallow.KallowDialog");
}

}  // namespace
}  // namespace orvdesk
