#pragma once

// The two desktops the bridge runs on, behind one face, so that one set of tests holds for both:
// the in-process FakePlatform, with CAD programs built to look as the stand-in host does, and
// DBusPlatform over real cadhost processes on the test's session bus.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Personality.h"
#include "platform/DBusPlatform.h"
#include "platform/FakePlatform.h"

namespace welmar::testing_support {

namespace fs = std::filesystem;

// The host's own menu commands that the tests pick, and the command each types.
inline const std::map<std::int64_t, std::string>& HostMenuCommands() {
    static const std::map<std::int64_t, std::string> commands = {{201, "_PLINE"}, {401, "_LAYER"}};
    return commands;
}

// A scratch folder, registry file and settings for one test; hosts started meanwhile inherit
// them through the environment.
class RigFolders {
  public:
    RigFolders() {
        root_ = fs::temp_directory_path() /
                ("welmar_rig_" + std::to_string(::getpid()) + "_" + std::to_string(++counter()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "config");
        ::setenv("ORVANE_CONFIG_DIR", (root_ / "config").c_str(), 1);
        ::setenv("ORVANE_DATA_DIR", WELMAR_CADHOST_DATA, 1);
        ::setenv("ORVANE_REGISTRY_FILE", RegistryPath().c_str(), 1);
        ::setenv("CADHOST_TEST_INTERFACE", "1", 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ~RigFolders() {
        ::unsetenv("ORVANE_CONFIG_DIR");
        ::unsetenv("ORVANE_DATA_DIR");
        ::unsetenv("ORVANE_REGISTRY_FILE");
        ::unsetenv("CADHOST_TEST_INTERFACE");
        fs::remove_all(root_);
    }
    std::string RegistryPath() const { return (root_ / "registry.reg").string(); }
    std::string Folder(const std::string& name) const { return (root_ / name).string(); }

  private:
    static int& counter() {
        static int value = 0;
        return value;
    }
    fs::path root_;
};

class DesktopRig {
  public:
    virtual ~DesktopRig() = default;
    virtual Platform& desktop() = 0;
    // What "cadhost --install <p> <folder>" does; the program file then starts the host.
    virtual void Install(const cadhost::Personality& personality, const std::string& folder) = 0;
    // The user picks one of the host's own menu commands (HostMenuCommands()).
    virtual void UserPicksMenu(WindowHandle main, std::int64_t id) = 0;
    // Whether the host ran the command a menu pick gives.
    virtual bool HostRanMenu(WindowHandle main, std::int64_t id) = 0;
    // Whether the host took a command line that began with `command`, as typed or copied.
    virtual bool HostTook(WindowHandle main, const std::string& command) = 0;
    // Ends every program started so far.
    virtual void EndPrograms() = 0;

    const std::string& RegistryPath() const { return registryPath_; }

  protected:
    std::string registryPath_;
};

// The in-process desktop: each installed program's windows, menus and automation object are
// built as the stand-in host shows them, and keys typed come back as characters.
class FakeRig : public DesktopRig {
  public:
    explicit FakeRig(const RigFolders& folders) {
        registryPath_ = folders.RegistryPath();
        desktop_.Registry() = RegistryFile(fs::path(registryPath_));
        desktop_.SetCharacterEcho(true);
    }
    Platform& desktop() override { return desktop_; }

    void Install(const cadhost::Personality& p, const std::string& folder) override {
        cadhost::InstallPersonality(p, folder, registryPath_, WELMAR_CADHOST_DATA "/",
                                    CADHOST_PROGRAM);
        FakePlatform::WindowTraits main;
        main.title = p.startupPrompt ? p.titlePrefix : cadhost::MainTitle(p, "Drawing1.dxf");
        main.className = p.mainClass;
        desktop_.AddProgram((fs::path(folder) / p.programFile).string(), 700, main,
                            [this, p](WindowHandle window) { buildWindows(p, window); });
        if (!p.progId.empty())
            desktop_.AddCreatableObject(p.progId, [p] {
                auto app = std::make_shared<ScriptedObject>();
                app->SetProperty("Version", p.version);
                app->SetProperty("Visible", false);
                app->SetProperty("Caption", cadhost::MainTitle(p, "Drawing1.dxf"));
                return app;
            });
    }
    void UserPicksMenu(WindowHandle main, std::int64_t id) override {
        desktop_.Deliver(main, WM_COMMAND, id);
    }
    bool HostRanMenu(WindowHandle main, std::int64_t id) override {
        for (const WindowMessage& m : desktop_.Received(main))
            if (m.message == WM_COMMAND && m.wParam == id)
                return true;
        return false;
    }
    bool HostTook(WindowHandle main, const std::string& command) override {
        for (const auto& sent : desktop_.CopyData())
            if (sent.window == main &&
                std::string(sent.data.begin(), sent.data.end()).rfind(command, 0) == 0)
                return true;
        return false;
    }
    void EndPrograms() override {
        while (const WindowHandle top = desktop_.FirstChild(desktop_.DesktopWindow()))
            desktop_.DestroyWindow(top);
    }

  private:
    void buildWindows(const cadhost::Personality& p, WindowHandle main) {
        const WindowHandle mdi = desktop_.AddWindow(main, "", cadhost::kMdiClass);
        desktop_.AddWindow(main, cadhost::kCommandLineTitle, cadhost::kCommandLineClass);
        const WindowHandle frame = desktop_.AddWindow(mdi, "Drawing1.dxf", p.frameClass);
        desktop_.AddWindow(frame, "", p.viewClass);
        const MenuHandle bar = desktop_.AddMenuBar(main);
        const MenuHandle file = desktop_.CreatePopupMenu();
        desktop_.AppendMenu(file, MF_STRING, 101, "&New");
        desktop_.AppendMenu(bar, MF_POPUP, file, "&File");
        const MenuHandle draw = desktop_.CreatePopupMenu();
        desktop_.AppendMenu(draw, MF_STRING, 201, "&Polyline");
        desktop_.AppendMenu(bar, MF_POPUP, draw, "&Draw");
        const MenuHandle tools = desktop_.CreatePopupMenu();
        desktop_.AppendMenu(tools, MF_STRING, 401, "&Layer");
        desktop_.AppendMenu(bar, MF_POPUP, tools, "&Tools");
        const MenuHandle help = desktop_.CreatePopupMenu();
        desktop_.AppendMenu(help, MF_STRING, 901, "&About");
        desktop_.AppendMenu(bar, MF_POPUP, help, "&Help");
    }

    FakePlatform desktop_;
};

// Real hosts on the session bus, started by the bridge through their program files; the user's
// hand is the hosts' test interface, on a connection of its own.
class HostRig : public DesktopRig {
  public:
    explicit HostRig(const RigFolders& folders)
        : user_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "welmar-rig-user")) {
        registryPath_ = folders.RegistryPath();
        desktop_ = std::make_unique<DBusPlatform>(QDBusConnection::sessionBus(), registryPath_);
    }
    ~HostRig() override {
        EndPrograms();
        desktop_.reset();
        QDBusConnection::disconnectFromBus("welmar-rig-user");
    }
    Platform& desktop() override { return *desktop_; }

    void Install(const cadhost::Personality& p, const std::string& folder) override {
        QProcess install;
        install.start(CADHOST_PROGRAM,
                      {"--install", QString::fromStdString(p.key), QString::fromStdString(folder)});
        ASSERT_TRUE(install.waitForFinished(20000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    }
    void UserPicksMenu(WindowHandle main, std::int64_t id) override {
        userCall(main, "PickMenu", {qlonglong(id)});
    }
    bool HostRanMenu(WindowHandle main, std::int64_t id) override {
        return HostTook(main, HostMenuCommands().at(id));
    }
    bool HostTook(WindowHandle main, const std::string& command) override {
        const QJsonObject state = State(main);
        for (const auto& line : state["history"].toArray())
            if (line.toString().toStdString() == "Command: " + command)
                return true;
        return false;
    }
    void EndPrograms() override {
        auto* bus = QDBusConnection::sessionBus().interface();
        for (const QString& name : bus->registeredServiceNames().value()) {
            if (!name.startsWith("Welmar.CadHost.h"))
                continue;
            const auto pid = bus->servicePid(name);
            if (pid.isValid() && pid.value() > 0)
                ::kill(static_cast<pid_t>(pid.value()), SIGTERM);
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 5000 && bus->isServiceRegistered(name).value())
                QThread::msleep(20);
        }
    }

    // The user's hand on a host: a click in one of its windows, keys typed (";" Enter, "^"
    // Escape), and the host's drawing state.
    void UserClicks(WindowHandle window, int x, int y) {
        userCall(window, "Click", {qlonglong(window), x, y});
    }
    void UserTypes(WindowHandle anyWindow, const std::string& text) {
        QList<uint> keys;
        for (const char c : text)
            keys.append(0x40000000u | (c == ';' ? 13u : c == '^' ? 27u : uint(uchar(c))));
        userCall(anyWindow, "UserKeys", {QVariant::fromValue(keys)});
    }
    QJsonObject State(WindowHandle anyWindow) {
        const QDBusMessage reply = userCall(anyWindow, "State", {});
        return QJsonDocument::fromJson(reply.arguments().value(0).toString().toUtf8()).object();
    }

  private:
    // A call of the user's hand; the event loop serves the bridge's watchers meanwhile.
    QDBusMessage userCall(WindowHandle main, const char* member, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QString("Welmar.CadHost.h%1").arg(main >> 16), "/Host", "Welmar.CadHost.Test", member);
        message.setArguments(arguments);
        QDBusPendingCallWatcher watcher(user_.asyncCall(message, 10000));
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        if (!watcher.isFinished())
            loop.exec();
        EXPECT_EQ(watcher.reply().type(), QDBusMessage::ReplyMessage)
            << member << ": " << watcher.reply().errorMessage().toStdString();
        return watcher.reply();
    }

    QDBusConnection user_;
    std::unique_ptr<DBusPlatform> desktop_;
};

}  // namespace welmar::testing_support
