#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "CadMenu.h"
#include "CadUi.h"
#include "CommandTables.h"
#include "SendCommand.h"
#include "TargetWindows.h"
#include "ToolbarWindow.h"
#include "drivers/DriverServices.h"
#include "drivers/ICADProgram.h"
#include "platform/OneShotTimer.h"

namespace brannoc {
class Workspace;
}

namespace welmar {

class CadOptions;

// The CAD controller: attaches a CAD program through its driver, puts the bridge's menu into the
// CAD window, shows the symbol toolbar above it, turns menu picks and toolbar clicks into drawing
// commands, and ends when the CAD main window closes. Everything asked for from inside a control
// event or a watched window's message runs later, from one 200 ms one-shot timer.
class CadController : public DriverHost,
                      public CommandHost,
                      public ToolbarHost,
                      public WindowSpyHost {
  public:
    using DriverFactory = std::function<std::unique_ptr<ICADProgram>(std::int32_t cadInterface)>;

    struct Services {
        Platform* platform = nullptr;
        CadUi* ui = nullptr;
        zemtra::ZemtraSettings settings;
        // Null: the drivers of the three CAD programs.
        DriverFactory newDriver;
    };

    // Reads the options, makes the toolbar, loads the command and layer files, loads the toolbar
    // hidden and posts "Startup". A missing or invalid command or layer file fails the creation.
    explicit CadController(Services services);
    ~CadController() override;
    CadController(const CadController&) = delete;
    CadController& operator=(const CadController&) = delete;

    // Raised once, when the "Quit" action has run.
    std::function<void()> OnTerminate;

    // DriverHost
    const LayerTable* Layers() const override { return layers_.get(); }
    void CompileExportFiles(const std::string& drawingName) override;
    // CommandHost
    ICADProgram* Driver() override { return driver_.get(); }
    const CommandTable* Commands() const override { return commands_.get(); }
    const CadOptions& Options() const override { return *options_; }
    bool ManualTargets() const override { return targets_.ManualTargets(); }
    void RefreshTargets() override;
    void ShowSetOptions() override;
    void PromptProject() override;
    void LoadCommands() override;
    void LoadLayers() override;
    void ConfigSubclass() override;
    // ToolbarHost
    void SendCommand(const std::string& code, const ItemValues* item) override;
    void WndMessageX(WindowHandle window, std::uint32_t message, std::int64_t wParam,
                     std::int64_t lParam, bool& nodef) override;
    // WindowSpyHost
    void DoConfigSubclass(WindowHandle window) override;
    void ShowConfigSubclass() override;

    CadOptions& MutableOptions() { return *options_; }
    std::shared_ptr<ProjectSource> Project() const;
    // By reference: the view reads the project itself, so its changes show.
    void SetProject(std::shared_ptr<ProjectSource> project);
    std::shared_ptr<const ItemValues> SelectedItem() const;
    WindowHandle CADhWnd() const { return driver_ ? driver_->hwnd() : 0; }

    void ShowAbout();
    void ShowSelectInterface();
    // Reads the menu file into a new menu tree; shows and passes up a failure.
    void LoadMenu(const std::string& fileName);
    void PostAction(const std::string& action);
    void Startup();
    void Shutdown();
    // Shows the toolbar again once a CAD program is attached: a window manager may have closed
    // it, and the main program's CAD command is how a user asks for it back.
    void ShowToolbar();

    const std::shared_ptr<MenuItem>& MenuTree() const { return menuTree_; }
    const CadMenu& Menu() const { return menu_; }
    ToolbarWindow* Toolbar() const { return toolbar_.get(); }
    const std::string& PendingCommand() const { return pendingCommand_; }
    // Menu picks not yet sent, oldest first.
    const std::deque<std::string>& PickedCommands() const { return pickedCommands_; }

  private:
    // Counts the controller's work that runs now, each piece entered from the event loop (a
    // timer, a toolbar click, the window picker); a box it shows runs an event loop of its own
    // above it, in which the controller's other timers fire.
    class AtWork {
      public:
        explicit AtWork(CadController& cad) : cad_(cad) { ++cad_.atWork_; }
        ~AtWork() { --cad_.atWork_; }
        AtWork(const AtWork&) = delete;
        AtWork& operator=(const AtWork&) = delete;

      private:
        CadController& cad_;
    };

    void timerFired();
    void sendPickedCommand();
    void quit();
    void getCADProgram();
    bool retry(const std::string& message);
    void setCaption();

    Platform& platform_;
    CadUi& ui_;
    DriverServices driverServices_;
    DriverFactory newDriver_;
    std::unique_ptr<CadOptions> options_;
    std::unique_ptr<CommandTable> commands_;
    std::unique_ptr<LayerTable> layers_;
    std::shared_ptr<MenuItem> menuTree_;
    CadMenu menu_;
    std::unique_ptr<ICADProgram> driver_;
    std::unique_ptr<ToolbarWindow> toolbar_;
    WindowHandle oldToolbarOwner_ = 0;
    TargetWindows targets_;
    std::string pendingAction_;
    std::string pendingCommand_;
    std::deque<std::string> pickedCommands_;
    // The first of pickedCommands_ had to wait: it waits for the command before it to end.
    bool queuedPick_ = false;
    std::unique_ptr<brannoc::Workspace> ownWorkspace_;
    std::unique_ptr<OneShotTimer> timer_;
    // The timer whose event is running: released at the next post, never inside its own event.
    std::unique_ptr<OneShotTimer> firedTimer_;
    TimerId closeTimer_ = 0;
    int atWork_ = 0;
    // A Quit that waits for the work below it to return: no later action takes its place.
    bool quitWaits_ = false;
    std::int64_t clickButton_ = 0;
    std::int64_t clickPosition_ = 0;
};

}  // namespace welmar
