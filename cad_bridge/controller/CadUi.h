#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace welmar {

class CadOptions;
class ICADProgram;
class ToolbarWindow;
class ToolbarHost;
class WindowSpyHost;

// Everything of the CAD controller that a person sees or answers: cursors, message boxes, the
// forms it opens and the toolbar window it owns. The program serves it with Qt windows through
// the prompt service; the tests with a recording double.
class CadUi {
  public:
    enum class Icon { None, Exclamation, Critical, Information };

    virtual ~CadUi() = default;

    // The hourglass over the program's windows, or the arrow again.
    virtual void SetBusy(bool busy) = 0;
    // A message box with an OK button titled `title`.
    virtual void Tell(const std::string& title, const std::string& text, Icon icon) = 0;
    // Retry and Cancel, no icon; true for Retry.
    virtual bool AskRetry(const std::string& title, const std::string& text) = 0;

    // "CAD Interface Selection", modal; it stores the choice in the options on OK.
    virtual void ShowSelectInterface(CadOptions& options) = 0;
    // "Map Options", modal.
    virtual void ShowSetOptions(CadOptions& options) = 0;
    virtual void ShowAbout(const std::string& title, int major, int minor, int revision) = 0;
    // The file-open dialog over the design files, owned by the CAD main window when there is
    // one; empty when cancelled.
    virtual std::string OpenDesignFile(WindowHandle owner) = 0;
    // The "Add Target Window" picker, not modal; closed without a word when its controller
    // ends first.
    virtual void ShowWindowSpy(WindowSpyHost& cad) = 0;
    virtual void CloseWindowSpy(WindowSpyHost&) {}

    virtual std::unique_ptr<ToolbarWindow> NewToolbar() = 0;

    // The controller ends while boxes it showed are up, its work waiting below them: each is
    // answered as cancelled, and their event loops return.
    virtual void EndBoxes() {}
};

// What the "Add Target Window" picker calls back.
class WindowSpyHost {
  public:
    virtual ~WindowSpyHost() = default;
    virtual void DoConfigSubclass(WindowHandle window) = 0;
    virtual void ShowConfigSubclass() = 0;
};

}  // namespace welmar
