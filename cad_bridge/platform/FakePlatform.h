#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform.h"
#include "RegistryFile.h"

namespace welmar {

// An automation object whose members a test scripts: properties that read back what was set,
// methods that run a given function. Every access is recorded ("Get Caption", "Set Visible",
// "Call Add"). Unknown members raise 438, as automation does.
class ScriptedObject : public AutomationObject {
  public:
    using Method = std::function<automation::Variant(const Arguments&)>;

    void SetProperty(const std::string& name, automation::Variant value);
    void SetMethod(const std::string& name, Method method);
    const std::vector<std::string>& Calls() const { return calls_; }

    automation::Variant Get(std::string_view name, const Arguments& arguments = {}) override;
    void Set(std::string_view name, const automation::Variant& value) override;
    automation::Variant Call(std::string_view name, const Arguments& arguments = {}) override;

  private:
    std::map<std::string, automation::Variant> properties_;  // by folded name
    std::map<std::string, Method> methods_;                  // by folded name
    std::vector<std::string> calls_;
};

// The in-process desktop the bridge's tests run on: windows in Z order with titles, classes and
// menus; message delivery through the watchers, which may swallow; recorded keystrokes and
// copy-data; a registry and ini files in memory; programs whose windows appear on schedule after
// a start; scripted automation objects; and a manual clock that fires timers in order of their
// time. Pause advances the clock, so a wait returns at once in real time.
class FakePlatform : public Platform {
  public:
    struct WindowTraits {
        std::string title;
        std::string className;
        std::uint32_t style = 0;
        std::int32_t childId = 0;
        // Screen rectangle, for WindowFromPoint.
        std::int32_t left = 0, top = 0, width = 0, height = 0;
    };
    struct MenuEntry {
        std::uint32_t flags = 0;
        std::int64_t id = 0;  // command id, or the popup's handle for MF_POPUP
        std::string text;
    };
    struct SentKey {
        WindowHandle window = 0;
        KeyEvent event;
    };
    struct SentCopyData {
        WindowHandle window = 0;
        std::uint32_t dwData = 0;
        std::vector<std::uint8_t> data;
    };

    FakePlatform();

    // Desktop building. A new window goes below its existing siblings in the Z order.
    WindowHandle AddWindow(WindowHandle parent, const WindowTraits& traits);
    WindowHandle AddWindow(WindowHandle parent, const std::string& title,
                           const std::string& className = "Window");
    // Removes the window and its descendants.
    void DestroyWindow(WindowHandle window);
    WindowHandle Foreground() const { return foreground_; }
    // An empty menu bar for a top-level window.
    MenuHandle AddMenuBar(WindowHandle window);
    const std::vector<MenuEntry>& MenuEntries(MenuHandle menu) const;
    std::int32_t DrawMenuBarCount() const { return drawMenuBarCount_; }

    // Sends a message to a window through its watchers; true when one swallowed it. Messages
    // that get through are recorded for the window.
    bool Deliver(WindowHandle window, std::uint32_t message, std::int64_t wParam = 0,
                 std::int64_t lParam = 0);
    std::vector<WindowMessage> Received(WindowHandle window) const;
    std::int32_t WatcherCount(WindowHandle window) const;

    const std::vector<SentKey>& Keys() const { return keys_; }
    // With echo on, each character that sent keys type (on the United States layout, Shift
    // followed) reaches the target window's watchers as WM_CHAR before SendKeyEvent returns,
    // as a CAD program's command line reports what it is typed.
    void SetCharacterEcho(bool echo) { echo_ = echo; }
    const std::vector<SentCopyData>& CopyData() const { return copyData_; }
    void ClearInput();

    RegistryFile& Registry() { return registry_; }
    void SetIni(const std::string& file, const std::string& section, const std::string& key,
                const std::string& value);

    // A program file that StartProgram knows: its main window appears `delay` ms after the
    // start, and `shown` (when given) builds the rest of its windows then. Programs not added
    // here do not start.
    void AddProgram(const std::string& path, std::int32_t delay, const WindowTraits& window,
                    std::function<void(WindowHandle)> shown = {});
    const std::vector<std::string>& Started() const { return started_; }

    void AddActiveObject(const std::string& progId, std::shared_ptr<AutomationObject> object);
    void AddCreatableObject(const std::string& progId,
                            std::function<std::shared_ptr<AutomationObject>()> make);

    // Moves the clock on, firing every timer that falls due, each at its own time, in order.
    void Advance(std::int32_t milliseconds);
    std::int32_t PendingTimerCount() const { return static_cast<std::int32_t>(timers_.size()); }
    // How often the top-level windows were walked (searches start there).
    std::int32_t DesktopWalkCount() const { return desktopWalks_; }

    // Platform
    WindowHandle DesktopWindow() override { return kDesktop; }
    WindowHandle FirstChild(WindowHandle parent) override;
    WindowHandle NextSibling(WindowHandle window) override;
    WindowHandle Parent(WindowHandle window) override;
    bool IsWindow(WindowHandle window) override;
    std::string WindowText(WindowHandle window) override;
    void SetWindowText(WindowHandle window, std::string_view text) override;
    std::string ClassName(WindowHandle window) override;
    std::uint32_t WindowStyle(WindowHandle window) override;
    std::int32_t ChildId(WindowHandle window) override;
    WindowHandle WindowFromPoint(std::int32_t x, std::int32_t y) override;
    bool ActivateWindow(WindowHandle window) override;
    WindowHandle Owner(WindowHandle window) override;
    WindowHandle SetOwner(WindowHandle window, WindowHandle owner) override;
    MenuHandle GetMenu(WindowHandle window) override;
    std::int32_t GetMenuItemCount(MenuHandle menu) override;
    std::string GetMenuString(MenuHandle menu, std::uint32_t item, std::uint32_t flags) override;
    MenuHandle GetSubMenu(MenuHandle menu, std::int32_t position) override;
    std::int32_t GetMenuState(MenuHandle menu, std::uint32_t item, std::uint32_t flags) override;
    MenuHandle CreatePopupMenu() override;
    bool AppendMenu(MenuHandle menu, std::uint32_t flags, std::int64_t idOrPopup,
                    std::string_view text) override;
    bool InsertMenu(MenuHandle menu, std::uint32_t position, std::uint32_t flags,
                    std::int64_t idOrPopup, std::string_view text) override;
    bool DeleteMenu(MenuHandle menu, std::uint32_t item, std::uint32_t flags) override;
    void DrawMenuBar(WindowHandle window) override;
    WatchId WatchMessages(WindowHandle window, MessageWatcher watcher) override;
    void StopWatching(WatchId watch) override;
    bool SendKeyEvent(WindowHandle window, const KeyEvent& event) override;
    bool SendCopyData(WindowHandle window, std::uint32_t dwData,
                      std::span<const std::uint8_t> data) override;
    std::optional<automation::Variant> ReadRegistry(RegistryRoot root, std::string_view key,
                                                    std::string_view name) override;
    void WriteRegistry(RegistryRoot root, std::string_view key, std::string_view name,
                       const automation::Variant& value) override;
    bool RegistryKeyExists(RegistryRoot root, std::string_view key) override;
    std::optional<std::string> ReadIni(std::string_view file, std::string_view section,
                                       std::string_view key) override;
    void WriteIni(std::string_view file, std::string_view section, std::string_view key,
                  std::string_view value) override;
    std::int64_t StartProgram(std::string_view path) override;
    std::shared_ptr<AutomationObject> GetActiveObject(std::string_view progId) override;
    std::shared_ptr<AutomationObject> CreateObject(std::string_view progId) override;
    TimerId StartTimer(std::int32_t milliseconds, std::function<void()> callback) override;
    void StopTimer(TimerId timer) override;
    std::int64_t NowMilliseconds() override { return now_; }
    void Pause(std::int32_t milliseconds) override { Advance(milliseconds); }
    void ProcessPendingMessages() override { Advance(0); }
    std::string TempFolder() override { return tempFolder_; }
    bool SessionEnding() override { return sessionEnding && sessionEnding(); }
    // Asked whenever the controller asks whether the session ends; none: it never does.
    std::function<bool()> sessionEnding;
    void SetTempFolder(std::string folder) { tempFolder_ = std::move(folder); }

  private:
    // Handles above 32 bits, so that a handle cut down to 32 bits anywhere shows at once.
    static constexpr WindowHandle kDesktop = 0x100000010;

    struct Window {
        WindowTraits traits;
        WindowHandle parent = 0;
        WindowHandle owner = 0;
        MenuHandle menu = 0;
        std::vector<WindowHandle> children;  // top of the Z order first
    };
    struct Menu {
        std::vector<MenuEntry> entries;
    };
    struct Watch {
        WindowHandle window = 0;
        MessageWatcher watcher;
    };
    struct Timer {
        std::int64_t due = 0;
        std::function<void()> callback;
    };
    struct Program {
        std::int32_t delay = 0;
        WindowTraits window;
        std::function<void(WindowHandle)> shown;
    };

    Window* find(WindowHandle window);
    const Window& get(WindowHandle window) const;
    std::int32_t menuIndex(const Menu& menu, std::uint32_t item, std::uint32_t flags) const;
    WindowHandle hit(WindowHandle parent, std::int32_t x, std::int32_t y);
    void echo(WindowHandle window, const KeyEvent& event);

    std::map<WindowHandle, Window> windows_;
    std::map<MenuHandle, Menu> menus_;
    std::map<WatchId, Watch> watches_;
    std::map<TimerId, Timer> timers_;
    std::map<std::string, std::map<std::string, std::string>> ini_;  // folded file\section -> key
    std::map<std::string, Program> programs_;
    std::map<std::string, std::shared_ptr<AutomationObject>> active_;
    std::map<std::string, std::function<std::shared_ptr<AutomationObject>()>> creatable_;
    std::map<WindowHandle, std::vector<WindowMessage>> received_;
    std::vector<SentKey> keys_;
    std::vector<SentCopyData> copyData_;
    std::vector<std::string> started_;
    RegistryFile registry_{std::filesystem::path()};
    std::int64_t nextHandle_ = kDesktop + 0x10;
    std::int64_t nextId_ = 1;
    std::int64_t now_ = 1'700'000'000'000;  // on a whole second
    WindowHandle foreground_ = 0;
    std::int32_t drawMenuBarCount_ = 0;
    std::int32_t desktopWalks_ = 0;
    bool echo_ = false;
    bool echoShift_ = false;
    std::string tempFolder_ = "/tmp/";
};

}  // namespace welmar
