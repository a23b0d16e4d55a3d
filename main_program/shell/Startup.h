#pragma once

#include <functional>
#include <memory>
#include <string>

#include <automation/Error.h>

namespace quorva {
class QuorvaManager;
}
namespace zemtra {
class ZemtraSettings;
}

namespace orvdesk {

class AppClass;
class ShellUi;

// The outside update checker. The start relies on three answers only.
class Updater {
  public:
    virtual ~Updater() = default;
    virtual bool UpdateFound() = 0;
    // Starts the update found; the program ends afterwards without opening.
    virtual void StartUpdate() = 0;
    // Called when no update was found.
    virtual void Finish() = 0;
};

// The updater of this platform: updates come through the system's package manager, so it finds
// none, and it never runs anything itself even when asked to.
class PackageManagedUpdater : public Updater {
  public:
    bool UpdateFound() override { return false; }
    void StartUpdate() override {}
    void Finish() override {}
};

// How the process was started, for the main window's first activation.
struct StartInfo {
    bool automation = false;
    // The command line after the program's name, as one text.
    std::string commandLine;
};
const StartInfo& ProcessStart();
void SetProcessStart(StartInfo start);

// The design file the command line names, used as written (blanks and quotation marks kept):
// a leading "/word " switch is passed over unless the whole text names a file. Empty when there
// is none or no such file exists.
std::string StartFile(const std::string& commandLine,
                      const std::function<bool(const std::string&)>& exists);

// The main program's start, in the order it must run, over the pieces it needs. Every piece is a
// function so that tests can put in doubles and failures.
class Startup {
  public:
    struct Steps {
        zemtra::ZemtraSettings* settings = nullptr;
        ShellUi* ui = nullptr;
        StartInfo start;
        // True when the system's object broker answers (the session bus).
        std::function<bool()> dcomBuiltIn;
        // The process-wide error log; the default opens the shared log.
        std::function<std::shared_ptr<const quorva::QuorvaManager>()> makeErrorLog;
        std::function<std::unique_ptr<Updater>()> makeUpdater;
        std::function<void()> showSplash;
        std::function<void()> unloadSplash;
        std::function<std::unique_ptr<AppClass>()> makeController;
        // Ends the process at once on the fatal path; only tests return from it.
        std::function<void(int status)> endProcess;
    };

    enum class Outcome {
        Shown,       // the controller is made and its main window shown
        Automation,  // started for an automation client: stopped after the error log
        Updating,    // an update was started; nothing was opened
        Fatal,       // the fatal message was shown and the process ended
    };

    struct Result {
        Outcome outcome = Outcome::Fatal;
        // The controller while the main window lives; set only for Shown.
        std::unique_ptr<AppClass> controller;
    };

    explicit Startup(Steps steps);
    Result Run();

    // The section 0 key that remembers, machine-wide, that the object-broker check ran.
    static constexpr const char* kDcomKey = "DCOM98";
    static constexpr const char* kDcomWarning =
        "DCOM version could not be determined for this machine. DCOM -MUST- be installed for "
        "proper operation of Orvane.";
    static constexpr const char* kFatalMessage =
        "A fatal error occurred, most likely due to a missing or inoperative component. Contact "
        "Support.";

  private:
    void dcomCheck();
    void updateCheck(bool& updating);
    Result fatal(const automation::Error& error, const std::string& source);

    Steps steps_;
};

}  // namespace orvdesk
