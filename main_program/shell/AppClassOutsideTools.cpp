// The controller's commands that hand the design to programs outside the main program (CAD
// bridge, reports, equipment editor, mail) and show the standard windows (About, help, system
// information, web pages).
#include <algorithm>
#include <cctype>

#include <zemtra/ZemtraSettings.h>

#include "AppClass.h"
#include "MainProgram.h"
#include "Options.h"

#ifndef ORVANE_VERSION_MAJOR
// ORVANE_VERSION_MAJOR alone decides whether the fallbacks apply, so a build that defines it must
// define the minor and patch numbers too. With none of them defined, ShowAbout passes version 0,
// 0, 0.
#define ORVANE_VERSION_MAJOR 0
#define ORVANE_VERSION_MINOR 0
#define ORVANE_VERSION_PATCH 0
#endif

namespace orvdesk {

namespace {

// Error number shared by notInstalled and showEmailPreferences, so callers get the same number for
// a missing component and for a missing Preferences dialog.
constexpr std::uint32_t kCannotCreateObject = 429;
constexpr const char* kTitle = "Orvane";
// Print without preview, every device list: what the equipment editor's print asks for.
constexpr std::int32_t kPrintNoPrompt = 1;
constexpr std::int32_t kPrintAllDevices = 16128;

// Being [[noreturn]], it lets the overrides below that must return a pointer end here without a
// return statement.
[[noreturn]] void notInstalled(const std::string& what, const char* source) {
    throw automation::Error(kCannotCreateObject, source, what + " is not installed.");
}

// Used when the program was started without outside tools: every component is missing.
class NoOutsideTools : public OutsideTools {
  public:
    std::unique_ptr<CADTools> NewCADTools() override {
        notInstalled("The CAD bridge", "Welmar.CADTools");
    }
    std::unique_ptr<ReportModule> NewReportModule() override {
        notInstalled("The report module", "ReportModule");
    }
    std::unique_ptr<MailClient> NewMail(AppClass&) override {
        notInstalled("The mail component", "Kallow.KallowMail");
    }
    // The one member that reports absence by a null pointer instead of throwing. ShowEquipEditor
    // tests for it and shows its own message.
    ProcessLauncher* Processes() override { return nullptr; }
    void ShowAbout(const std::string&, std::int32_t, std::int32_t, std::int32_t) override {
        notInstalled("The About box", "Kallow.KallowAbout");
    }
    void ShowHelp(std::int32_t) override { notInstalled("Help", "Kallow.KallowDialog"); }
    void ShowSystemInfo() override {
        notInstalled("The system information", "Kallow.KallowSystemInfo");
    }
    void OpenWebAddress(const std::string&) override {
        notInstalled("A web browser", "Zemtra.ZemtraUtil");
    }
};

// The equipment editor as a program of its own, named in the settings. It works on the saved
// project file, since another process cannot reach the live project.
class ExternalEquipEditor : public PellanEditor {
  public:
    // The launcher is held by reference, so it must outlive this editor, while the program path
    // and the callback are kept as own copies.
    ExternalEquipEditor(ProcessLauncher& launcher, std::string program, std::function<void()> ended)
        : launcher_(launcher), program_(std::move(program)), ended_(std::move(ended)) {}

    void Show(const std::shared_ptr<brannoc::Project>& project) override {
        // One process at a time: while the last one started is still running, a further Show does
        // nothing, even for a different project.
        if (process_ && process_->Running())
            return;
        std::vector<std::string> arguments;
        // With no project, or one that has no file yet, the program is started without arguments.
        if (project && !project->File().empty())
            arguments.push_back(project->File());
        process_ = launcher_.Start(program_, arguments, ended_);
    }

  private:
    ProcessLauncher& launcher_;
    std::string program_;
    std::function<void()> ended_;
    std::unique_ptr<ChildProcess> process_;
};

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() > prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
               // The cast is needed because std::tolower is undefined for negative values other
               // than EOF, which a plain char above 127 can be.
               return std::tolower(static_cast<unsigned char>(t)) == p;
           });
}

}  // namespace

// The operator is noexcept, so an exception leaving Close would end the program; hence the catch
// around it. The delete stands outside the try so that it runs whether or not Close succeeded.
void AppClass::ReportModuleCloser::operator()(ReportModule* module) const noexcept {
    try {
        module->Close();
    } catch (...) {
        // A module that no longer answers cannot be closed; it is let go all the same.
    }
    delete module;
}

const char* AppClass::AboutTitle() {
    // The About box puts "About " before it.
    return "Orvane";
}

OutsideTools& AppClass::tools() const {
    static NoOutsideTools none;
    return services_.tools ? *services_.tools : none;
}

// The client is made on first use and then kept. If NewMail throws, email_ stays empty and the
// next call tries again.
MailClient& AppClass::mail() {
    if (!email_)
        email_ = tools().NewMail(*this);
    return *email_;
}

// Works in two stages, making the bridge and then showing it. A failure in the first is logged and
// falls through to the second, where the empty cadTools_ leads to the message, so the user sees
// one message whichever stage failed.
void AppClass::ShowCAD() {
    constexpr const char* source = "Orvdesk.AppClass.ShowCAD";
    Ui().SetPointer(ShellUi::Pointer::Hourglass);
    try {
        if (!cadTools_) {
            auto bridge = tools().NewCADTools();
            // A bridge that did not take the project is of no use: it is made again next time.
            bridge->SetProject(project_);
            cadTools_ = std::move(bridge);
        }
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), source);
        Ui().SetPointer(ShellUi::Pointer::Default);
    }
    bool failed = false;
    try {
        // The error raised here only jumps to the catch below, which sets the flag and does not
        // log it.
        if (!cadTools_)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet, source);
        cadTools_->ShowInterface();
    } catch (...) {
        failed = true;
    }
    Ui().SetPointer(ShellUi::Pointer::Default);
    if (failed) {
        // Dropping the bridge makes the next call create a new one and give it the project again,
        // instead of reusing one that failed.
        cadTools_.reset();
        Ui().Message(kTitle, "Error attempting to access CAD module.", ShellUi::Buttons::Ok,
                     ShellUi::Icon::Exclamation);
    }
}

void AppClass::ShowReport(std::int32_t report) {
    constexpr const char* source = "Orvdesk.AppClass.ShowReport";
    bool created = false;
    try {
        if (reportModule_) {
            try {
                // A module kept from an earlier report may have stopped answering. A throw from
                // the probe discards it, and the block below then makes a new one within the same
                // call.
                reportModule_->Probe();
            } catch (...) {
                reportModule_.reset();
            }
        }
        if (!reportModule_) {
            reportModule_.reset(tools().NewReportModule().release());
            created = true;
            reportModule_->SetProject(project_);
        }
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), source);
        // Also lets go of a module that was created but failed in SetProject, so that no module
        // without a project is kept for the next report.
        reportModule_.reset();
        Ui().Message(kTitle, "Reporting module could not be loaded.", ShellUi::Buttons::Ok,
                     ShellUi::Icon::Exclamation);
        return;
    }
    try {
        reportModule_->ShowReport(report);
    } catch (...) {
        // A kept module that answered the probe only failed this report: nothing to tell.
        MainProgram::LogError(MainProgram::CurrentError(), source);
        if (created)
            Ui().Message(kTitle, "Reporting module could not be loaded.", ShellUi::Buttons::Ok,
                         ShellUi::Icon::Exclamation);
    }
}

// The module object stays in reportModule_ after closing, so the next ShowReport probes it before
// using it.
void AppClass::CloseReport() {
    if (reportModule_)
        reportModule_->Close();
}

void AppClass::ShowEquipEditor() {
    if (!equipEdit_) {
        const std::string program = Settings().ReadText(1, "Equipment Editor", "");
        ProcessLauncher* launcher = tools().Processes();
        if (program.empty() || !launcher) {
            Ui().Message(kTitle, "The equipment editor is not installed.", ShellUi::Buttons::Ok,
                         ShellUi::Icon::Exclamation);
            return;
        }
        // The callback captures this, so the AppClass must still exist when the callback runs.
        equipEdit_ = std::make_unique<ExternalEquipEditor>(*launcher, program,
                                                           [this] { mEquipEdit_Terminate(); });
    }
    equipEdit_->Show(project_);
}

void AppClass::mEquipEdit_Printout() {
    if (!printForm_)
        automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                          "Orvdesk.AppClass.mEquipEdit_Printout");
    printForm_->Action(kPrintNoPrompt, kPrintAllDevices);
}

void AppClass::mEquipEdit_Terminate() {
    equipEdit_.reset();
    branchWindows_->RefreshAllBranches();
}

void AppClass::showEmailPreferences(const char* source) {
    SetVisible(true);
    OptionsDialog* dialog = mainWindow().OptionsForm();
    if (!dialog) {
        if (!optionsForm_)
            optionsForm_ = Forms().NewOptionsForm();
        dialog = optionsForm_.get();
    }
    // Neither the main window nor the form factory supplied a dialog, so the user has no way to
    // fill in the account.
    if (!dialog) {
        throw automation::Error(kCannotCreateObject, source,
                                "The e-mail account is not set up, and the Preferences dialog "
                                "that sets it up is not available.");
    }
    dialog->SetAppObject(this);
    dialog->ShowEmail();
    dialog->Show();
}

void AppClass::EmailSend() {
    constexpr const char* source = "Orvdesk.AppClass.EmailSend";
    MainProgram::OrPassUp(source, [&] {
        // One empty field is enough: a user name and server without an address still count as
        // missing. The lambda reads the options afresh each time, so the second test sees what the
        // dialog changed.
        const auto accountMissing = [&] {
            return options_->EmailUserName().empty() || options_->EmailSMTPServer().empty() ||
                   options_->EmailAddress().empty();
        };
        if (accountMissing()) {
            showEmailPreferences(source);
            if (accountMissing())
                return;
        }
        // What gets sent is the file on disk. If the user answers No, the mail carries the last
        // saved state without the current changes; a project without changes is sent without a
        // question.
        if (!project_->File().empty()) {
            if (project_->Dirty() && Ui().Message("Send Email", "Save changes before proceeding?",
                                                  ShellUi::Buttons::YesNo,
                                                  ShellUi::Icon::Question) == ShellUi::Answer::Yes)
                Save("", nullptr);
        } else {
            PromptSave(nullptr);
        }
        // An untitled project whose Save As was cancelled has nothing to attach.
        if (project_->File().empty())
            return;
        auto& email = mail();
        email.NewMessage();
        email.SendProjectFile(project_->File());
    });
}

void AppClass::EmailCheck() {
    constexpr const char* source = "Orvdesk.AppClass.EmailCheck";
    MainProgram::OrPassUp(source, [&] {
        // Receiving depends on the POP server and account only, so an account that can check mail
        // may still be incomplete for EmailSend.
        const auto accountMissing = [&] {
            return options_->EmailPOPServer().empty() || options_->EmailPOPAccount().empty();
        };
        if (accountMissing()) {
            showEmailPreferences(source);
            if (accountMissing())
                return;
        }
        mail().CheckMail(true);
    });
}

void AppClass::EmailSupport() {
    MainProgram::OrPassUp("Orvdesk.AppClass.EmailSupport", [&] { mail().SupportMessage(); });
}

void AppClass::BrowseWebSite(const std::string& url) {
    constexpr const char* source = "Orvdesk.AppClass.BrowseWebSite";
    MainProgram::OrPassUp(source, [&] {
        // Only web pages: any other address could start a program or open a local file.
        if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) {
            // A refused address is logged and the method returns normally, so the caller is not
            // told that nothing was opened.
            MainProgram::LogError(
                automation::Error(automation::platform_error::InvalidProcedureCall, source,
                                  "Only http and https addresses are opened; refused: " + url),
                source);
            return;
        }
        tools().OpenWebAddress(url);
    });
}

void AppClass::ShowAbout() {
    MainProgram::OrPassUp("Orvdesk.AppClass.ShowAbout", [&] {
        tools().ShowAbout(AboutTitle(), ORVANE_VERSION_MAJOR, ORVANE_VERSION_MINOR,
                          ORVANE_VERSION_PATCH);
    });
}

void AppClass::ShowHelp(bool search, bool index) {
    // Search wins over index: (true, true) gives 3, (false, true) gives 2 and (false, false) gives
    // 1. Unlike its neighbours, this call is not wrapped in OrPassUp, so an error from the tools
    // reaches the caller unchanged.
    tools().ShowHelp(search ? 3 : index ? 2 : 1);
}

void AppClass::ShowSystemInfo() {
    MainProgram::OrPassUp("Orvdesk.AppClass.ShowSystemInfo", [&] { tools().ShowSystemInfo(); });
}

}  // namespace orvdesk
