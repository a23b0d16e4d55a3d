/*
 * Runs the program's start as a fixed chain: object-broker check, error log, update check, splash,
 * controller, main window. Each stage may end the chain, and the Outcome tells the caller where it
 * stopped. The error log has to be set before the update check and the splash, because failures
 * there are only logged and the start goes on. A failure of the log or of the controller goes to
 * fatal, which ends the process. The command line and start mode are kept in one process-wide
 * StartInfo.
 */
#include "Startup.h"

#include <cstdio>
#include <cstdlib>

#include <quorva/QuorvaManager.h>
#include <zemtra/ZemtraSettings.h>

#include "AppClass.h"
#include "MainProgram.h"
#include "Quietly.h"
#include "ShellUi.h"

namespace orvdesk {

namespace {

// Built on first use, so a read before SetProcessStart sees the defaults: no automation and an
// empty command line.
StartInfo& processStart() {
    static StartInfo start;
    return start;
}

constexpr const char* kSource = "Orvdesk.Main";

}  // namespace

const StartInfo& ProcessStart() {
    return processStart();
}

void SetProcessStart(StartInfo start) {
    processStart() = std::move(start);
}

std::string StartFile(const std::string& commandLine,
                      const std::function<bool(const std::string&)>& exists) {
    if (commandLine.empty())
        return {};
    // Here a path of its own starts with "/" too, so a leading "/word " counts as a switch only
    // when the whole text is not a file.
    if (exists(commandLine))
        return commandLine;
    if (commandLine.front() == '/') {
        // Only the first word is passed over: "/s /home/a b" gives "/home/a b" when that file
        // exists. The rest is not trimmed, so a second blank stays in front of the name.
        if (const auto blank = commandLine.find(' '); blank != std::string::npos) {
            const std::string file = commandLine.substr(blank + 1);
            return exists(file) ? file : std::string();
        }
    }
    return {};
}

// Only the steps given a default here may be left empty without further thought; dcomBuiltIn and
// the two splash steps are tested before each call, while settings and ui are used without a null
// test and must be set.
Startup::Startup(Steps steps) : steps_(std::move(steps)) {
    if (!steps_.makeErrorLog)
        steps_.makeErrorLog = [] { return std::make_shared<const quorva::QuorvaManager>(); };
    if (!steps_.makeUpdater)
        steps_.makeUpdater = [] { return std::make_unique<PackageManagedUpdater>(); };
    if (!steps_.endProcess)
        steps_.endProcess = [](int status) { std::_Exit(status); };
}

void Startup::dcomCheck() {
    auto& settings = *steps_.settings;
    bool checked = false;
    RunQuietly([&] { checked = settings.ReadNumber(0, kDcomKey, 0, true) != 0; });
    // The second place is read only when the first gave no nonzero value; a read that throws
    // leaves checked as it was.
    RunQuietly([&] { checked = checked || settings.ReadNumber(0, kDcomKey, 0, false) != 0; });
    if (checked)
        return;
    bool builtIn = false;
    RunQuietly([&] { builtIn = steps_.dcomBuiltIn && steps_.dcomBuiltIn(); });
    // Without the broker there is no installed version to read either, so the warning shows.
    if (!builtIn) {
        RunQuietly([&] {
            steps_.ui->Message("Orvane", kDcomWarning, ShellUi::Buttons::Ok,
                               ShellUi::Icon::Exclamation);
        });
    }
    // Written whether or not the warning was shown, so the next start that reads it back returns
    // before asking the broker.
    RunQuietly([&] { settings.WriteNumber(0, kDcomKey, 1, true); });
}

void Startup::updateCheck(bool& updating) {
    try {
        if (steps_.settings->ReadNumber(1, "Check for updates", -1, true) == 0)
            return;
        auto updater = steps_.makeUpdater();
        if (!updater)
            throw automation::Error(429, "Orvdesk.Main.Update",
                                    "The update checker is not installed");
        if (updater->UpdateFound()) {
            updater->StartUpdate();
            // Set only after StartUpdate has returned: if it throws, the error is logged, updating
            // stays false and the program opens as usual.
            updating = true;
            return;
        }
        updater->Finish();
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), std::string(kSource) + ".Update");
    }
}

Startup::Result Startup::fatal(const automation::Error& error, const std::string& source) {
    try {
        MainProgram::LogError(error, source);
    } catch (...) {
        // No log to write to (the log is what failed): the terminal is all that is left.
        std::fprintf(stderr, "%s: 0x%08X %s\n", source.c_str(), error.Number(),
                     error.Description().c_str());
    }
    RunQuietly([&] {
        steps_.ui->SetPointer(ShellUi::Pointer::Default);
        steps_.ui->Message("Orvane", kFatalMessage, ShellUi::Buttons::Ok, ShellUi::Icon::Critical);
    });
    RunQuietly([&] {
        if (steps_.unloadSplash)
            steps_.unloadSplash();
    });
    // The default is std::_Exit, which runs no destructors and no exit handlers, so the message
    // and the splash must be dealt with before this call.
    steps_.endProcess(EXIT_FAILURE);
    return {Outcome::Fatal, nullptr};
}

Startup::Result Startup::Run() {
    RunQuietly([&] { steps_.ui->SetPointer(ShellUi::Pointer::Hourglass); });
    dcomCheck();

    // Names the stage under way and is changed before each later one, so that the catch blocks
    // report the stage that failed.
    std::string source = std::string(kSource) + ".Manager";
    try {
        MainProgram::SetErrorLog(steps_.makeErrorLog());
    } catch (...) {
        return fatal(MainProgram::CurrentError(), source);
    }

    if (steps_.start.automation) {
        // The client's creation of the Application class makes its own controller.
        RunQuietly([&] { steps_.ui->SetPointer(ShellUi::Pointer::Default); });
        return {Outcome::Automation, nullptr};
    }

    bool updating = false;
    updateCheck(updating);
    if (updating)
        return {Outcome::Updating, nullptr};

    try {
        if (steps_.showSplash)
            steps_.showSplash();
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), std::string(kSource) + ".Splash");
    }

    std::unique_ptr<AppClass> controller;
    try {
        source = std::string(kSource) + ".AppStart";
        controller = steps_.makeController();
        if (!controller)
            throw automation::Error(429, source, "The application controller could not be made");
        source = std::string(kSource) + ".AppShow";
        controller->SetVisible(true);
    } catch (...) {
        return fatal(MainProgram::CurrentError(), source);
    }
    return {Outcome::Shown, std::move(controller)};
}

}  // namespace orvdesk
