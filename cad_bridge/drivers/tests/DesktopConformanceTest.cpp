/*
 * Runs one set of tests against both desktops, the in-process fake and real host processes on the
 * session bus, so that the two answer the bridge alike. A test usually installs a personality,
 * finds its program file through the registry, starts it and waits for its main window. It then
 * works through the Platform interface, while the rig plays the user and reports what the host
 * received. Windows, automation, start-up time-outs, typed keys, menus and message watching are
 * covered in turn.
 */
#include <gtest/gtest.h>

#include <automation/Error.h>
#include <zemtra/ZemtraSettings.h>

#include "DesktopRigs.h"
#include "drivers/DriverWindows.h"
#include "platform/SubClass.h"

namespace welmar::testing_support {
namespace {

using namespace DriverWindows;

// The rig type is the only thing that differs between the two runs, so a test body must keep to
// what both rigs offer.
template <typename Rig>
class DesktopConformanceTest : public ::testing::Test {
  protected:
    // Installs the personality in a folder of its own, starts the program file its registry
    // names, waits for its main window as the drivers do and answers it.
    WindowHandle Start(const cadhost::Personality& p) {
        // Each personality gets a folder named by its key, so one test can install several without
        // their files mixing.
        const std::string folder = folders.Folder(p.key);
        rig.Install(p, folder);
        const std::string program = RegisteredProgram(p);
        EXPECT_EQ(program, (fs::path(folder) / p.programFile).string()) << p.key;
        EXPECT_NE(rig.desktop().StartProgram(program), 0) << p.key;
        // Gives 0 if the window does not appear in time, so callers check the handle before
        // relying on it.
        return WaitForWindow(rig.desktop(), settings, p.titlePrefix, 0);
    }
    WindowHandle View(WindowHandle main) {
        // Steps down from the main window to the MDI client, the drawing frame and then the view.
        // This relies on the MDI client coming before the command line among the main window's
        // children.
        Platform& d = rig.desktop();
        return d.FirstChild(d.FirstChild(d.FirstChild(main)));
    }

    // The order of these members matters. The folders set the environment that the rig and its
    // hosts read, and they are destroyed after the rig, so a real host is ended before its files
    // are removed.
    RigFolders folders;
    Rig rig{folders};
    zemtra::ZemtraSettings settings{fs::path(folders.Folder("config/settings.ini"))};

  private:
    // Where each program's configuration says its program file is.
    std::string RegisteredProgram(const cadhost::Personality& p) {
        Platform& d = rig.desktop();
        // A missing value, or one that is not a string, reads as empty text, so a failed lookup
        // shows up as a mismatch in Start.
        auto text = [&](RegistryRoot root, const std::string& key, const std::string& name) {
            const auto value = d.ReadRegistry(root, key, name);
            return value && value->Get<std::string>() ? *value->Get<std::string>() : "";
        };
        // A program with an automation server is found through its class registration, whatever
        // its configuration style.
        if (!p.progId.empty())
            return text(RegistryRoot::ClassesRoot, p.progId + "\\LocalServer32", "");
        if (p.config == cadhost::ConfigStyle::LtIni || p.config == cadhost::ConfigStyle::AcadIni) {
            // The drawings' open command: "<program>" "%1".
            const std::string type = text(RegistryRoot::ClassesRoot, ".dwg", "");
            const std::string command =
                text(RegistryRoot::ClassesRoot, type + "\\Shell\\Open\\Command", "");
            // Takes what stands between the first pair of quotes: in "/a/b" "%1" the closing quote
            // is at 5, so 4 characters from position 1 give /a/b.
            return command.size() > 1 ? command.substr(1, command.find('"', 1) - 1) : "";
        }
        const std::string family = p.config == cadhost::ConfigStyle::LtRegistry
                                       ? "Software\\Autodesk\\AutoCAD LT"
                                       : "Software\\Autodesk\\AutoCAD";
        // The lookup is a chain: CurVer under the family names the release, CurVer under the
        // release names the product, and the product's key holds the folder of the program file.
        const std::string release = text(RegistryRoot::LocalMachine, family, "CurVer");
        const std::string product =
            text(RegistryRoot::LocalMachine, family + "\\" + release, "CurVer");
        return text(RegistryRoot::LocalMachine, family + "\\" + release + "\\" + product,
                    p.locationValue) +
               "/" + p.programFile;
    }
};

using Desktops = ::testing::Types<FakeRig, HostRig>;
class DesktopNames {
  public:
    template <typename T>
    static std::string GetName(int) {
        // Any type but FakeRig is reported as DBusPlatform, so a third rig would need a case of
        // its own here.
        return std::is_same_v<T, FakeRig> ? "FakePlatform" : "DBusPlatform";
    }
};
TYPED_TEST_SUITE(DesktopConformanceTest, Desktops, DesktopNames);

TYPED_TEST(DesktopConformanceTest,
           EachPersonalityStartsByItsRegisteredFileWithItsWindowsAndServer) {
    Platform& d = this->rig.desktop();
    for (const cadhost::Personality& p : cadhost::Personalities()) {
        SCOPED_TRACE(p.key);
        const WindowHandle main = this->Start(p);
        ASSERT_NE(main, 0);
        EXPECT_EQ(d.ClassName(main), p.mainClass);
        // A personality with a startup prompt shows its bare title prefix, even though its drawing
        // frame already exists.
        EXPECT_EQ(d.WindowText(main),
                  p.startupPrompt ? p.titlePrefix : cadhost::MainTitle(p, "Drawing1.dxf"));
        const WindowHandle mdi = d.FirstChild(main);
        EXPECT_EQ(d.ClassName(mdi), cadhost::kMdiClass);
        const WindowHandle frame = d.FirstChild(mdi);
        EXPECT_EQ(d.ClassName(frame), p.frameClass);
        EXPECT_EQ(d.WindowText(frame), "Drawing1.dxf");
        EXPECT_EQ(d.ClassName(d.FirstChild(frame)), p.viewClass);
        const WindowHandle line = FindWindowSpecial(d, main, cadhost::kCommandLineTitle, 0, true);
        EXPECT_EQ(d.ClassName(line), cadhost::kCommandLineClass);
        // The command line belongs to the main window itself, beside the MDI client and not inside
        // it.
        EXPECT_EQ(d.Parent(line), main);

        if (!p.progId.empty()) {
            const auto app = d.CreateObject(p.progId);
            ASSERT_TRUE(app);
            EXPECT_EQ(app->Get("Version"), automation::Variant(p.version));
            // The automation object starts hidden, and the change must read back through the same
            // object.
            EXPECT_EQ(app->Get("Visible"), automation::Variant(false));
            app->Set("Visible", true);
            EXPECT_EQ(app->Get("Visible"), automation::Variant(true));
        } else {
            EXPECT_THROW(d.CreateObject("AutoCAD.Application"), automation::Error);
        }
        // Ends this program before the next round, so that the wait for the next main window
        // cannot find this one.
        this->rig.EndPrograms();
    }
}

TYPED_TEST(DesktopConformanceTest, WaitingForAProgramThatNeverStartsGivesUpAfterTheTimeOut) {
    this->settings.WriteNumber(3, "Startup Timeout", 1);
    Platform& d = this->rig.desktop();
    // Time is read from the platform's own clock, the one the wait is measured against here; a
    // setting of 1 must mean at least 1000 milliseconds.
    const std::int64_t before = d.NowMilliseconds();
    EXPECT_EQ(WaitForWindow(d, this->settings, "AutoCAD", 0), 0);
    EXPECT_GE(d.NowMilliseconds() - before, 1000);
    EXPECT_EQ(d.StartProgram(this->folders.Folder("no such program")), 0);
    // A program path is a file name, never a command line for a shell.
    const std::string marker = this->folders.Folder("started");
    EXPECT_EQ(d.StartProgram("/bin/true; touch " + marker), 0);
    EXPECT_EQ(d.StartProgram("$(touch " + marker + ")"), 0);
    // Gives a shell, had one been started, time to create the marker before the check that it is
    // absent.
    d.Pause(200);
    EXPECT_FALSE(fs::exists(marker));
}

TYPED_TEST(DesktopConformanceTest, TypedKeysComeBackInOrderBeforeTheCallReturnsAndCopyDataHasRun) {
    Platform& d = this->rig.desktop();
    const WindowHandle main = this->Start(*cadhost::FindPersonality("lt2000"));
    const WindowHandle view = this->View(main);
    ASSERT_NE(view, 0);
    std::string heard;
    const WatchId watch = d.WatchMessages(view, [&](const WindowMessage& m) {
        if (m.message == WM_CHAR)
            heard += static_cast<char>(m.wParam);
        return false;
    });
    SendKeys(d, view, "_LAYER;M;POLES;;");
    // Nothing waits between typing and this check, so the echo must have arrived by the time
    // SendKeys returns. Each ";" comes back as a carriage return, so the closing ";;" gives two.
    EXPECT_EQ(heard, "_LAYER\rM\rPOLES\r\r");
    SendKey(d, view, "x");
    EXPECT_EQ(heard, "_LAYER\rM\rPOLES\r\rx");
    d.StopWatching(watch);
    // Escape is typed after the watch has ended, so the text heard must stay as it was.
    SendKeys(d, view, "^");
    EXPECT_EQ(heard, "_LAYER\rM\rPOLES\r\rx");

    // Checked beforehand as well, so that the later success can only come from the copied command.
    EXPECT_FALSE(this->rig.HostTook(main, "_SETVAR"));
    SendCopyData(d, "_SETVAR;FILEDIA;0;", main);
    EXPECT_TRUE(this->rig.HostTook(main, "_SETVAR"));
}

TYPED_TEST(DesktopConformanceTest, MenusGoInAndReadBack) {
    Platform& d = this->rig.desktop();
    const WindowHandle main = this->Start(*cadhost::FindPersonality("lt98"));
    const MenuHandle bar = d.GetMenu(main);
    ASSERT_NE(bar, 0);
    const std::int32_t count = d.GetMenuItemCount(bar);
    ASSERT_GT(count, 1);
    ASSERT_EQ(d.GetMenuString(bar, count - 1, MF_BYPOSITION), "&Help");

    const MenuHandle popup = d.CreatePopupMenu();
    ASSERT_NE(popup, 0);
    EXPECT_TRUE(d.AppendMenu(popup, MF_STRING, 5001, "&Draw Map"));
    EXPECT_TRUE(d.AppendMenu(popup, MF_SEPARATOR, 0, ""));
    // Inserting at position 0 puts this item ahead of the two appended ones, giving Map Options,
    // Draw Map and the separator.
    EXPECT_TRUE(d.InsertMenu(popup, 0, MF_BYPOSITION | MF_STRING, 5000, "Map &Options"));
    // With MF_POPUP the item argument carries the popup's handle. On a bar of four menus the new
    // one goes in at position 3 and Help moves to 4.
    EXPECT_TRUE(d.InsertMenu(bar, count - 1, MF_BYPOSITION | MF_POPUP, popup, "&Orvane"));
    d.DrawMenuBar(main);

    EXPECT_EQ(d.GetMenuItemCount(bar), count + 1);
    EXPECT_EQ(d.GetMenuString(bar, count - 1, MF_BYPOSITION), "&Orvane");
    EXPECT_EQ(d.GetMenuString(bar, count, MF_BYPOSITION), "&Help");
    EXPECT_EQ(d.GetSubMenu(bar, count - 1), popup);
    EXPECT_EQ(d.GetMenuItemCount(popup), 3);
    EXPECT_EQ(d.GetMenuString(popup, 0, MF_BYPOSITION), "Map &Options");
    EXPECT_EQ(d.GetMenuString(popup, 5001, MF_BYCOMMAND), "&Draw Map");
    EXPECT_NE(d.GetMenuState(popup, 5001, MF_BYCOMMAND), -1);
    // An identifier that is not in the menu gives -1, which tells absence apart from a state of 0.
    EXPECT_EQ(d.GetMenuState(popup, 5002, MF_BYCOMMAND), -1);

    EXPECT_TRUE(d.DeleteMenu(popup, 5000, MF_BYCOMMAND));
    EXPECT_EQ(d.GetMenuString(popup, 0, MF_BYPOSITION), "&Draw Map");
    EXPECT_TRUE(d.DeleteMenu(bar, count - 1, MF_BYPOSITION));
    EXPECT_EQ(d.GetMenuItemCount(bar), count);
    EXPECT_EQ(d.GetMenuString(bar, count - 1, MF_BYPOSITION), "&Help");
}

// The bridge's own watcher of the CAD program's main window.
struct Swallower : ISubclass {
    std::vector<std::int64_t> commands;
    void WndMessageX(WindowHandle, std::uint32_t message, std::int64_t wParam, std::int64_t,
                     bool& nodef) override {
        if (message != WM_COMMAND)
            return;
        // The pick is recorded before the decision to swallow it, so swallowed picks are listed
        // too.
        commands.push_back(wParam);
        // Setting nodef keeps the message from the host; only pick 401 is held back.
        nodef = wParam == 401;
    }
};

TYPED_TEST(DesktopConformanceTest, ASwallowedPickNeverReachesTheHost) {
    Platform& d = this->rig.desktop();
    const WindowHandle main = this->Start(*cadhost::FindPersonality("icad98"));
    ASSERT_NE(main, 0);
    // Declared outside the inner block so that it outlives the watch and its record can still be
    // read afterwards.
    Swallower bridge;
    {
        SubClass watch(d, bridge);
        watch.SetTargetWindow(main);
        this->rig.UserPicksMenu(main, 401);
        this->rig.UserPicksMenu(main, 201);
        EXPECT_EQ(bridge.commands, (std::vector<std::int64_t>{401, 201}));
        // This has to be checked before 401 is picked again, because the rigs search everything
        // the host has received so far.
        EXPECT_FALSE(this->rig.HostRanMenu(main, 401));
        EXPECT_TRUE(this->rig.HostRanMenu(main, 201));
    }
    // Once the bridge stops watching, the pick gets through.
    this->rig.UserPicksMenu(main, 401);
    EXPECT_TRUE(this->rig.HostRanMenu(main, 401));
    // The count stays at two, which shows that the last pick did not pass through the bridge.
    EXPECT_EQ(bridge.commands.size(), 2u);
}

}  // namespace
}  // namespace welmar::testing_support
