#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <automation/Object.h>
#include <automation/Variant.h>

namespace welmar {

// Window and menu handles of the CAD program's desktop: plain integers, 0 for none. They are
// 64-bit so that a handle from another process (or another machine's window system) always fits.
using WindowHandle = std::int64_t;
using MenuHandle = std::int64_t;
using WatchId = std::int64_t;
using TimerId = std::int64_t;

// One message of a watched window, with the Windows message numbers the bridge reacts to.
struct WindowMessage {
    WindowHandle window = 0;
    std::uint32_t message = 0;
    std::int64_t wParam = 0;
    std::int64_t lParam = 0;
};
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_COPYDATA = 0x004A;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_INITMENUPOPUP = 0x0117;
inline constexpr std::uint32_t WM_MENUSELECT = 0x011F;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;

// Menu flags as the menu calls take them.
inline constexpr std::uint32_t MF_BYCOMMAND = 0x0000;
inline constexpr std::uint32_t MF_STRING = 0x0000;
inline constexpr std::uint32_t MF_POPUP = 0x0010;
inline constexpr std::uint32_t MF_BYPOSITION = 0x0400;
inline constexpr std::uint32_t MF_SEPARATOR = 0x0800;

// One synthetic keyboard event. A character that the keyboard layout has no plain key for
// travels as the character itself, so it arrives as typed instead of as a wrong key.
struct KeyEvent {
    enum class Kind { Down, Up, Character };
    Kind kind = Kind::Down;
    std::uint8_t virtualKey = 0;
    std::uint8_t scanCode = 0;
    char32_t character = 0;  // Kind::Character only

    bool operator==(const KeyEvent&) const = default;
};

// Registry roots as the drivers name them.
enum class RegistryRoot : std::uint32_t {
    ClassesRoot = 0x80000000u,
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
};

// An automation object of another program (the CAD program's application object and whatever
// its members return), reached by member name. Object results come back as Variants holding
// another AutomationObject. Failures raise automation::Error.
class AutomationObject : public automation::Object {
  public:
    using Arguments = std::vector<automation::Variant>;

    virtual automation::Variant Get(std::string_view name, const Arguments& arguments = {}) = 0;
    virtual void Set(std::string_view name, const automation::Variant& value) = 0;
    virtual automation::Variant Call(std::string_view name, const Arguments& arguments = {}) = 0;
};

// The CAD bridge's only way to the CAD program and the desktop it runs on.
//
// The seam is kept deliberately plain so that it can be served from another process: every call
// is synchronous, windows and menus are integer handles, automation objects are reached by member
// name with Variant values, and message watching is a callback that answers whether to swallow
// the message. The tests serve it in-process (FakePlatform); the real desktop serves it over the
// session bus from the stand-in CAD host.
class Platform {
  public:
    virtual ~Platform() = default;

    // Window tree. Children are listed top of the Z order first.
    virtual WindowHandle DesktopWindow() = 0;
    virtual WindowHandle FirstChild(WindowHandle parent) = 0;
    virtual WindowHandle NextSibling(WindowHandle window) = 0;
    // 0 for a top-level window.
    virtual WindowHandle Parent(WindowHandle window) = 0;
    virtual bool IsWindow(WindowHandle window) = 0;
    virtual std::string WindowText(WindowHandle window) = 0;
    virtual void SetWindowText(WindowHandle window, std::string_view text) = 0;
    virtual std::string ClassName(WindowHandle window) = 0;
    virtual std::uint32_t WindowStyle(WindowHandle window) = 0;
    virtual std::int32_t ChildId(WindowHandle window) = 0;
    virtual WindowHandle WindowFromPoint(std::int32_t x, std::int32_t y) = 0;
    // Makes the window the foreground window; false when it cannot be.
    virtual bool ActivateWindow(WindowHandle window) = 0;
    virtual WindowHandle Owner(WindowHandle window) = 0;
    // Gives one of our windows an owner in the CAD program; answers the previous owner.
    virtual WindowHandle SetOwner(WindowHandle window, WindowHandle owner) = 0;

    // The menus of another program's window. GetMenuState answers -1 for an item that is not
    // there; the calls that change a menu answer false on failure.
    virtual MenuHandle GetMenu(WindowHandle window) = 0;
    virtual std::int32_t GetMenuItemCount(MenuHandle menu) = 0;
    virtual std::string GetMenuString(MenuHandle menu, std::uint32_t item, std::uint32_t flags) = 0;
    virtual MenuHandle GetSubMenu(MenuHandle menu, std::int32_t position) = 0;
    virtual std::int32_t GetMenuState(MenuHandle menu, std::uint32_t item, std::uint32_t flags) = 0;
    virtual MenuHandle CreatePopupMenu() = 0;
    // `idOrPopup` is a command id, or the popup's handle for MF_POPUP.
    virtual bool AppendMenu(MenuHandle menu, std::uint32_t flags, std::int64_t idOrPopup,
                            std::string_view text) = 0;
    virtual bool InsertMenu(MenuHandle menu, std::uint32_t position, std::uint32_t flags,
                            std::int64_t idOrPopup, std::string_view text) = 0;
    virtual bool DeleteMenu(MenuHandle menu, std::uint32_t item, std::uint32_t flags) = 0;
    virtual void DrawMenuBar(WindowHandle window) = 0;

    // Watching a window's messages before the window sees them: the watcher answers true to
    // swallow the message. Several watchers of one window are asked in the order they started.
    using MessageWatcher = std::function<bool(const WindowMessage&)>;
    virtual WatchId WatchMessages(WindowHandle window, MessageWatcher watcher) = 0;
    virtual void StopWatching(WatchId watch) = 0;

    // Keyboard input for one window; false when the window no longer exists.
    virtual bool SendKeyEvent(WindowHandle window, const KeyEvent& event) = 0;
    // A burst of keyboard input for one window, in order, as one piece where the desktop can;
    // false when the window no longer exists.
    virtual bool SendKeyEvents(WindowHandle window, std::span<const KeyEvent> events) {
        for (const KeyEvent& event : events)
            if (!SendKeyEvent(window, event))
                return false;
        return true;
    }
    // WM_COPYDATA, sent synchronously; `data` is the whole record (cbData is its size). False
    // when the window no longer exists.
    virtual bool SendCopyData(WindowHandle window, std::uint32_t dwData,
                              std::span<const std::uint8_t> data) = 0;

    // Registry values: text or a 32-bit number (a Variant holding a double). Nothing when the
    // key or the value is missing.
    virtual std::optional<automation::Variant> ReadRegistry(RegistryRoot root, std::string_view key,
                                                            std::string_view name) = 0;
    virtual void WriteRegistry(RegistryRoot root, std::string_view key, std::string_view name,
                               const automation::Variant& value) = 0;
    virtual bool RegistryKeyExists(RegistryRoot root, std::string_view key) = 0;
    // Values of another program's ini file; nothing when the file, section or key is missing.
    virtual std::optional<std::string> ReadIni(std::string_view file, std::string_view section,
                                               std::string_view key) = 0;
    virtual void WriteIni(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view value) = 0;
    // Starts a program file in a normal window; answers its task id, 0 when it did not start.
    virtual std::int64_t StartProgram(std::string_view path) = 0;

    // The running instance of a ProgID (null when none), or a new one (raises when it cannot be
    // created).
    virtual std::shared_ptr<AutomationObject> GetActiveObject(std::string_view progId) = 0;
    virtual std::shared_ptr<AutomationObject> CreateObject(std::string_view progId) = 0;

    // One-shot timers: the callback runs once, `milliseconds` after the start, from the message
    // loop. Stopping a timer that has fired or stopped already does nothing.
    virtual TimerId StartTimer(std::int32_t milliseconds, std::function<void()> callback) = 0;
    virtual void StopTimer(TimerId timer) = 0;
    // Wall-clock time in milliseconds since 1970.
    virtual std::int64_t NowMilliseconds() = 0;
    // Waits, serving window messages and timers meanwhile.
    virtual void Pause(std::int32_t milliseconds) = 0;
    // Serves the messages and timers that are due, once.
    virtual void ProcessPendingMessages() = 0;
    // The temporary folder, ending in a separator.
    virtual std::string TempFolder() = 0;
    // Whether the desktop session is ending (a log-out, a shutdown, Ctrl+C): work of many calls
    // stops at its next step instead of keeping the program from ending.
    virtual bool SessionEnding() { return false; }
};

}  // namespace welmar
