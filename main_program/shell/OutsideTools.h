#pragma once

// The programs and components outside the main program that the controller hands the design to,
// and the maker's standard windows, as the shell sees them. The shell stays plain C++: the Qt
// layer implements these over the session bus, child processes and the dialog library, and
// tests record them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

namespace orvdesk {

class AppClass;

// The CAD bridge's automation object ("Welmar.CADTools"). It only reads the project it is lent.
class CADTools {
  public:
    virtual ~CADTools() = default;
    virtual void SetProject(const std::shared_ptr<brannoc::Project>& project) = 0;
    // Raises when the bridge no longer answers.
    virtual void ShowInterface() = 0;
};

// The report module: shows report 1..8 of the project it was given.
class ReportModule {
  public:
    virtual ~ReportModule() = default;
    virtual void SetProject(const std::shared_ptr<brannoc::Project>& project) = 0;
    // Raises when the module no longer answers.
    virtual void Probe() = 0;
    virtual void ShowReport(std::int32_t report) = 0;
    virtual void Close() = 0;
};

// The equipment editor. Its two events reach the controller as mEquipEdit_Printout and
// mEquipEdit_Terminate.
class PellanEditor {
  public:
    virtual ~PellanEditor() = default;
    virtual void Show(const std::shared_ptr<brannoc::Project>& project) = 0;
};

// A program started by the main program. Dropping the handle stops listening for its end; the
// program itself goes on.
class ChildProcess {
  public:
    virtual ~ChildProcess() = default;
    virtual bool Running() const = 0;
};

class ProcessLauncher {
  public:
    virtual ~ProcessLauncher() = default;
    // Starts `program` with `arguments`; `finished` runs once it has ended, unless the handle was
    // dropped first. Raises when the program cannot be started.
    virtual std::unique_ptr<ChildProcess> Start(const std::string& program,
                                                const std::vector<std::string>& arguments,
                                                std::function<void()> finished) = 0;
};

// The mail object. A project received by mail comes back through AppClass::mEmail_OpenProject.
class MailClient {
  public:
    virtual ~MailClient() = default;
    virtual void NewMessage() = 0;
    virtual void SendProjectFile(const std::string& projectFile) = 0;
    virtual void CheckMail(bool interactive) = 0;
    virtual void SupportMessage() = 0;
};

// Makes the outside objects and shows the standard windows. Each maker raises when its component
// is not there.
class OutsideTools {
  public:
    virtual ~OutsideTools() = default;
    virtual std::unique_ptr<CADTools> NewCADTools() = 0;
    virtual std::unique_ptr<ReportModule> NewReportModule() = 0;
    virtual std::unique_ptr<MailClient> NewMail(AppClass& app) = 0;
    // Null where programs cannot be started.
    virtual ProcessLauncher* Processes() = 0;
    virtual void ShowAbout(const std::string& title, std::int32_t major, std::int32_t minor,
                           std::int32_t revision) = 0;
    // 1 contents, 2 index, 3 search.
    virtual void ShowHelp(std::int32_t command) = 0;
    virtual void ShowSystemInfo() = 0;
    // Opens a web address in the desktop's browser.
    virtual void OpenWebAddress(const std::string& address) = 0;
};

}  // namespace orvdesk
