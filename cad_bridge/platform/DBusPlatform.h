#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QWindow>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "Platform.h"
#include "RegistryFile.h"

namespace welmar {

class DBusWatcherObject;

// The desktop of the stand-in CAD hosts, reached over the session bus. Every host owns a name
// "Welmar.CadHost.h<N>" and gives out window and menu handles with N in their high 16 bits, so a
// handle alone says which host to ask. The desktop window is a handle of no host; its children
// are the hosts' top-level windows, the last activated host's first.
//
// Calls block until the host answers. The host reports typed characters and clicks of watched
// windows as notices sent before its answer; they are handed to the watchers before the call
// that caused them returns. Calls that may be swallowed (menu picks, close) come from the host
// while the bridge waits in Pause or its event loop.
//
// The registry is the registry file (RegistryFile::DefaultPath() unless given), ini files are
// files, programs start through QProcess without a shell, CreateObject starts the server that
// the registry names under HKEY_CLASSES_ROOT\<ProgID>\LocalServer32 with "--automation", and
// timers are QTimers of the thread that made the platform. A watched window whose host leaves
// the bus without closing it hears WM_CLOSE all the same.
class DBusPlatform : public QObject, public Platform {
    Q_OBJECT
  public:
    explicit DBusPlatform(QDBusConnection connection = QDBusConnection::sessionBus(),
                          std::filesystem::path registryFile = RegistryFile::DefaultPath(),
                          QObject* parent = nullptr);
    ~DBusPlatform() override;

    // How long CreateObject waits for a started server to come up on the bus.
    void SetServerStartTimeout(std::int32_t milliseconds) { serverTimeout_ = milliseconds; }
    RegistryFile& Registry() { return registry_; }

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
    bool SendKeyEvents(WindowHandle window, std::span<const KeyEvent> events) override;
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
    std::int64_t NowMilliseconds() override;
    void Pause(std::int32_t milliseconds) override;
    void ProcessPendingMessages() override;
    std::string TempFolder() override;

  protected:
    // Told of every process started here (a program file or an automation server), the moment
    // it starts: long before it is on the bus, and whether or not it ever gets there.
    virtual void ProgramStarted(std::int64_t /*pid*/) {}

  private:
    friend class DBusWatcherObject;

    // No host ever takes number 0x7FFF, so this handle is no host's.
    static constexpr WindowHandle kDesktop = 0x7FFF0001;

    // The host serving a handle; empty for 0 and the desktop.
    static QString serviceOf(std::int64_t handle);
    // One blocking call to a host; raises automation::Error for an error reply. The watchers
    // hear the notices the call caused before it returns.
    QVariant call(const QString& service, const char* interface, const char* member,
                  const QVariantList& arguments);
    QVariant callHandle(std::int64_t handle, const char* interface, const char* member,
                        const QVariantList& arguments);
    void deliverNotices();
    std::vector<QString> hostsByActivation();
    std::vector<WindowHandle> topWindows();
    std::vector<WindowHandle> children(WindowHandle parent);
    bool deliver(const WindowMessage& message);
    // A host that ends without closing its windows (killed, crashed) loses its bus name: its
    // watched windows hear a close, as when the user closes the program.
    void hostVanished(const QString& service);

    QDBusConnection connection_;
    QString watcherPath_;
    std::unique_ptr<DBusWatcherObject> watcherObject_;
    RegistryFile registry_;
    struct Watch {
        WindowHandle window = 0;
        MessageWatcher watcher;
    };
    std::map<WatchId, Watch> watches_;
    QDBusServiceWatcher hostNames_;
    // Our windows' owners, by our window: the host handle and the host's window as we see it.
    std::map<WindowHandle, WindowHandle> owners_;
    std::map<WindowHandle, std::unique_ptr<QWindow>> ownerWindows_;
    std::map<TimerId, QObject*> timers_;
    std::int64_t nextId_ = 1;
    // The siblings of the last listing, so that a walk over a parent's children asks once.
    WindowHandle listedParent_ = 0;
    std::vector<WindowHandle> listed_;
    // The host that makes popup menus: the one whose menus were last asked for.
    QString menuHost_;
    std::int32_t serverTimeout_ = 20000;
};

}  // namespace welmar
