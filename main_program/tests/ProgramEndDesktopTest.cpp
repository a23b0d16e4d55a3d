// The program ends when it should, whatever window or box is up, on a real X server with a
// window manager: Alt+F4 on the main window after a report window was closed from outside it, a
// script's Quit while a box of the designer's is up, and a log-out while a box is up or comes up
// as the end enters a half-typed code, or while the start says the file it was given could not
// be opened. It does not end, nor lose its window, when the designer cancels the save question
// of a main window destroyed from outside; and what the main window takes with it when it closes
// for a script goes. Each is the program as the desktop starts it.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <brannoc/Brannoc.h>
#include <zemtra/ZemtraSettings.h>

#include "DesktopStart.h"
#include "ScopedVariable.h"
#include "WindowManagerPing.h"
#include "macros/MacroStore.h"

namespace orvdesk {
namespace {

namespace fs = std::filesystem;
using testing::handledSoFar;

// How long the program may take to end once it should: it ends in a fraction of a second, or
// lives on for good; the bound leaves a loaded machine room for writing the recovery copy and
// the settings.
constexpr int kEndsWithinMs = 30000;
// A pause in the designer's typing long enough that a question raised by a script takes keys.
constexpr int kTypingPauseMs = 1500;

bool waitFor(const std::function<bool()>& done, int milliseconds = 60000) {
    return QTest::qWaitFor(done, milliseconds);
}

// What xdotool printed; empty when it failed or found nothing.
QString xdotool(const QStringList& arguments) {
    return testing::AnswerOf(QStringLiteral("xdotool"), arguments);
}

QString shownWindow(const QString& name) {
    return xdotool(
               {"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(name) + "$"})
        .section('\n', 0, 0);
}

// The first shown window whose whole name is `name`, once it is mapped; empty when none came.
QString windowNamed(const QString& name) {
    QString id;
    waitFor([&] { return !(id = shownWindow(name)).isEmpty(); });
    return id;
}

// Waits until the X server gives the keyboard to `window`. When another program destroys the
// window that has the focus, X moves the focus to the destroyed window's parent (the window
// manager's frame) and then to the root, and throws away every key typed until the window
// manager focuses another window: no program ever sees them. A designer typing on in that gap
// loses those keys whatever the program does, so the tests type once the keyboard is back.
bool keyboardIn(const QString& window) {
    return waitFor([&] { return xdotool({"getwindowfocus"}) == window; }, 20000);
}

void keys(const QString& window, const QString& keys) {
    xdotool({"windowactivate", "--sync", window});
    xdotool(QStringList{"key", "--clearmodifiers", "--delay", "100"} + keys.split(' '));
}

xcb_atom_t atom(xcb_connection_t* x, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The X server's clock, as the program judges keys by it, seen on a connection of the test's own:
// when the window manager made a window active (it names the active window on the root), when the
// keys typed into a window were stamped, and the time now. Events are read as they come, so a
// time is the server's whatever the test was doing when it came.
class XServerClock {
  public:
    XServerClock() : x_(xcb_connect(nullptr, nullptr), &xcb_disconnect) {
        if (xcb_connection_has_error(x_.get()))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_.get())).data;
        root_ = screen->root;
        active_ = atom(x_.get(), "_NET_ACTIVE_WINDOW");
        name_ = atom(x_.get(), "_NET_WM_NAME");
        stamp_ = atom(x_.get(), "_ORVANE_TEST_NOW");
        const std::uint32_t changes = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(x_.get(), root_, XCB_CW_EVENT_MASK, &changes);
        own_ = xcb_generate_id(x_.get());
        xcb_create_window(x_.get(), 0, own_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &changes);
        now();
    }

    // The time now. What came before is read and left aside: a window made active earlier is no
    // answer to activated().
    std::optional<xcb_timestamp_t> now() {
        xcb_change_property(x_.get(), XCB_PROP_MODE_APPEND, own_, stamp_, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(x_.get());
        std::optional<xcb_timestamp_t> stamped;
        read([&](const xcb_generic_event_t& event) {
            const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if ((event.response_type & 0x7f) == XCB_PROPERTY_NOTIFY && change.window == own_)
                stamped = change.time;
            return stamped.has_value();
        });
        activations_.clear();
        return stamped;
    }

    // The window named `name` that the window manager made active since now() was last asked,
    // and when; nothing when none was within a minute. The property is read as it is now, not as
    // each change left it, by the program as by the test: the first change found naming the
    // window counts, as the program can have counted from none earlier.
    std::optional<std::pair<xcb_window_t, xcb_timestamp_t>> activated(const QString& name) {
        std::optional<std::pair<xcb_window_t, xcb_timestamp_t>> found;
        const auto named = [&] {
            for (const auto& [window, time] : activations_) {
                if (window != XCB_NONE && nameOf(window) == name) {
                    found = std::make_pair(window, time);
                    break;
                }
            }
            return found.has_value();
        };
        if (!named())
            read([&](const xcb_generic_event_t&) { return named(); });
        return found;
    }

    // Keys typed into `window` from now on are seen with their times.
    void watchKeys(xcb_window_t window) {
        const std::uint32_t keys = XCB_EVENT_MASK_KEY_PRESS;
        xcb_change_window_attributes(x_.get(), window, XCB_CW_EVENT_MASK, &keys);
        xcb_flush(x_.get());
        keys_.clear();
    }

    // When the first key watched was typed; nothing when none came within a minute.
    std::optional<xcb_timestamp_t> firstKey() {
        if (keys_.empty())
            read([&](const xcb_generic_event_t&) { return !keys_.empty(); });
        return keys_.empty() ? std::nullopt : std::optional(keys_.front());
    }

  private:
    // Reads events until `enough` says so after one, for a minute at most.
    void read(const std::function<bool(const xcb_generic_event_t&)>& enough) {
        if (xcb_connection_has_error(x_.get()))
            return;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(x_.get())) {
                const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event,
                                                                                       &std::free);
                note(*event);
                if (enough(*event))
                    return;
            }
            pollfd wait{xcb_get_file_descriptor(x_.get()), POLLIN, 0};
            ::poll(&wait, 1, 200);
        }
    }

    void note(const xcb_generic_event_t& event) {
        const std::uint8_t kind = event.response_type & 0x7f;
        if (kind == XCB_KEY_PRESS) {
            keys_.push_back(reinterpret_cast<const xcb_key_press_event_t&>(event).time);
            return;
        }
        const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (kind != XCB_PROPERTY_NOTIFY || change.window != root_ || change.atom != active_)
            return;
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> active(
            xcb_get_property_reply(
                x_.get(), xcb_get_property(x_.get(), 0, root_, active_, XCB_ATOM_WINDOW, 0, 1),
                nullptr),
            &std::free);
        if (active && xcb_get_property_value_length(active.get()) == 4)
            activations_.emplace_back(
                *static_cast<const xcb_window_t*>(xcb_get_property_value(active.get())),
                change.time);
    }

    QString nameOf(xcb_window_t window) {
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> name(
            xcb_get_property_reply(
                x_.get(),
                xcb_get_property(x_.get(), 0, window, name_, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                nullptr),
            &std::free);
        if (!name)
            return {};
        return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                                 xcb_get_property_value_length(name.get()));
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x_;
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t own_ = XCB_NONE;
    xcb_atom_t active_ = XCB_ATOM_NONE;
    xcb_atom_t name_ = XCB_ATOM_NONE;
    xcb_atom_t stamp_ = XCB_ATOM_NONE;
    std::vector<std::pair<xcb_window_t, xcb_timestamp_t>> activations_;
    std::vector<xcb_timestamp_t> keys_;
};

// The screen as it is now, kept for a look.
void keepPicture(const QString& name) {
    QDir().mkpath(ORVDESK_PICTURE_DIR);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(ORVDESK_PICTURE_DIR "/program-end-%1.png").arg(name));
}

class ProgramEndDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server: run through scripts/with-xvfb.sh";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs xdotool (scripts/install-deps.sh installs it)";
        folder = fs::temp_directory_path() / ("orvdesk-end-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        user = folder / "user";
        freshSettings();
        plant = folder / "Plant.dsgn";
        fs::copy_file(ORVDESK_TEST_DATA_DIR "/Samples/Sample.dsgn", plant);
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // As at a first start, with no tip and no start dialog in the way: the windows the last
    // start left in front would take the keys.
    void freshSettings() {
        testing::FirstStartSettings(user);
    }

    // The program as the desktop starts it, with folders of this test's own.
    void launch(const QStringList& arguments) {
        // One that lived on after a case that failed goes first.
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        testing::StartAsTheDesktopDoes(program, folder, user, arguments);
    }

    // Whether the program ended, as Exit ends it, within the bound from now.
    ::testing::AssertionResult endsSoon() {
        QElapsedTimer waited;
        waited.start();
        if (!program.waitForFinished(kEndsWithinMs))
            return ::testing::AssertionFailure()
                   << "the program still runs " << kEndsWithinMs / 1000 << " s later";
        if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
            return ::testing::AssertionFailure() << "it did not end by returning";
        return ::testing::AssertionSuccess() << "ended after " << waited.elapsed() << " ms";
    }

    bool placeWritten() const {
        return zemtra::ZemtraSettings(user / "settings.ini").RestorePlacement(1, "").has_value();
    }

    fs::path folder;
    fs::path user;
    fs::path plant;
    QProcess program;
};

// A report window that went by the window manager's close, or whose X window another program
// destroyed (`xdotool windowclose`), is not in the way: the next report opens, and Alt+F4 on the
// main window ends the program, the print preview open or not.
TEST_F(ProgramEndDesktopTest, AfterAReportWindowClosedFromOutsideTheNextOpensAndAltF4EndsIt) {
    struct Case {
        const char* what;
        bool destroyed;
        bool preview;
    };
    for (const Case& c :
         {Case{"closed by the window manager", false, false}, Case{"destroyed", true, false},
          Case{"destroyed, preview open", true, true}}) {
        SCOPED_TRACE(c.what);
        freshSettings();
        launch({QString::fromStdString(plant.string())});
        const QString main = windowNamed(QStringLiteral("Orvane - [Plant]"));
        ASSERT_FALSE(main.isEmpty()) << "the main window did not show the design";
        keys(main, QStringLiteral("alt+r Return"));
        const QString design = windowNamed(QStringLiteral("Design Summary"));
        ASSERT_FALSE(design.isEmpty()) << "Reports > Design showed no window";
        if (c.destroyed)
            xdotool({"windowclose", design});
        else
            keys(design, QStringLiteral("alt+F4"));
        ASSERT_TRUE(
            waitFor([] { return shownWindow(QStringLiteral("Design Summary")).isEmpty(); }));

        keys(main, QStringLiteral("alt+r Down Return"));
        const QString materials = windowNamed(QStringLiteral("Materials"));
        ASSERT_FALSE(materials.isEmpty()) << "Reports > Materials showed no window";
        if (c.preview) {
            keys(main, QStringLiteral("alt+f w"));
            ASSERT_FALSE(windowNamed(QStringLiteral("Print")).isEmpty()) << "no print preview";
        }
        keepPicture(QString::fromLatin1(c.what).replace(QRegularExpression("\\W+"), "-"));
        const auto written = fs::last_write_time(plant);
        keys(main, QStringLiteral("ctrl+s"));
        ASSERT_TRUE(waitFor([&] { return fs::last_write_time(plant) != written; }))
            << "Ctrl+S did not save";
        keys(main, QStringLiteral("alt+F4"));
        EXPECT_TRUE(endsSoon());
        EXPECT_TRUE(shownWindow(QStringLiteral("Materials")).isEmpty());
        EXPECT_TRUE(shownWindow(QStringLiteral("Print")).isEmpty());
    }
}

// The main window destroyed from outside (`xdotool windowclose`) with a changed design asks the
// save question as a close does; Cancel keeps the designer's window: the main window comes back
// with the design, and closed from there the program ends as it should.
TEST_F(ProgramEndDesktopTest, CancelAfterTheMainWindowWasDestroyedFromOutsideShowsItAgain) {
    launch({QString::fromStdString(plant.string())});
    const QString main = windowNamed(QStringLiteral("Orvane - [Plant]"));
    ASSERT_FALSE(main.isEmpty()) << "the main window did not show the design";
    keys(main, QStringLiteral("ctrl+n"));
    ASSERT_TRUE(handledSoFar(main)) << "the program did not answer the window manager";
    xdotool({"windowclose", main});
    const QString question = windowNamed(QStringLiteral("Exit Orvane"));
    ASSERT_FALSE(question.isEmpty()) << "no save question";
    keys(question, QStringLiteral("Escape"));
    ASSERT_TRUE(waitFor([] { return shownWindow(QStringLiteral("Exit Orvane")).isEmpty(); }));

    QString again;
    EXPECT_TRUE(waitFor(
        [&] { return !(again = shownWindow(QStringLiteral("Orvane - [Plant]"))).isEmpty(); },
        10000))
        << "Cancel left the program with no window";
    ASSERT_FALSE(again.isEmpty());
    EXPECT_NE(again, main) << "the destroyed window cannot be shown again";
    ASSERT_TRUE(handledSoFar(again)) << "the window shown again does not answer";
    keepPicture(QStringLiteral("main-window-shown-again"));

    // The design is still the changed one: closing asks again, and No ends the program.
    keys(again, QStringLiteral("alt+F4"));
    const QString asked = windowNamed(QStringLiteral("Exit Orvane"));
    ASSERT_FALSE(asked.isEmpty()) << "the changes were lost: no save question";
    keys(asked, QStringLiteral("n"));
    EXPECT_TRUE(endsSoon());
}

// How many items of a design file have the key-in code `code`, written with a point.
// The key-in codes of every item of a design file, as typed (a point for the decimal mark).
std::vector<std::string> codesIn(const fs::path& file) {
    const brannoc::Workspace workspace;
    const auto project = workspace.ActiveProject();
    project->Load(file.string());
    std::vector<std::string> codes;
    const auto branches = project->Branches();
    for (std::int32_t b = 1; b <= branches->Count(); ++b) {
        const auto branch = branches->Item(b);
        for (std::int32_t i = 1; i <= branch->ItemCount(); ++i) {
            std::string kept = branch->Item(i)->KeyinCode();
            std::replace(kept.begin(), kept.end(), ',', '.');
            codes.push_back(kept);
        }
    }
    return codes;
}

int itemsCoded(const fs::path& file, const std::string& code) {
    const std::vector<std::string> codes = codesIn(file);
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

// A dialog whose X window another program destroyed (`xdotool windowclose`) as soon as it showed
// has gone as its Cancel goes: the code typed next goes to the sheet (the new branch, powered by
// nothing, says so in its Powering box), Ctrl+S saves it, and the shortcuts and menus answer
// again, the dialog's own included. Bookmarks first, as the designer met it, then Find and
// Preferences in the same run.
TEST_F(ProgramEndDesktopTest, ADialogDestroyedFromOutsideLeavesEveryCommandWorking) {
    struct Case {
        const char* dialog;
        const char* opens;
    };
    const Case cases[] = {{"Bookmarks", "ctrl+k"}, {"Find", "ctrl+f"}, {"Preferences", "ctrl+e"}};
    const Case saveAs{"Save As", "alt+f a"};

    launch({QString::fromStdString(plant.string())});
    const QString main = windowNamed(QStringLiteral("Orvane - [Plant]"));
    ASSERT_FALSE(main.isEmpty()) << "the main window did not show the design";
    // A new branch, whose sheet takes the codes.
    keys(main, QStringLiteral("ctrl+n"));
    ASSERT_TRUE(handledSoFar(main)) << "the program did not answer the window manager";
    // The dialog comes up from its keys and goes again with Escape.
    const auto answers = [&](const Case& c) {
        keys(main, QString::fromLatin1(c.opens));
        const QString up = windowNamed(QString::fromLatin1(c.dialog));
        if (up.isEmpty())
            return false;
        keys(up, QStringLiteral("Escape"));
        return waitFor([&] { return shownWindow(QString::fromLatin1(c.dialog)).isEmpty(); });
    };
    int typed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        keys(main, QString::fromLatin1(c.opens));
        const QString dialog = windowNamed(QString::fromLatin1(c.dialog));
        ASSERT_FALSE(dialog.isEmpty()) << "the dialog did not come up";
        // Typed where the keyboard goes once the dialog has gone, as the designer typed on.
        xdotool({"windowclose", dialog});
        ASSERT_TRUE(keyboardIn(main)) << "the main window never got the keyboard back";
        xdotool({"key", "--clearmodifiers", "--delay", "100", "7", "7", "Return"});
        ASSERT_TRUE(
            waitFor([&] { return shownWindow(QString::fromLatin1(c.dialog)).isEmpty(); }));
        ++typed;
        const QString powering = windowNamed(QStringLiteral("Powering"));
        ASSERT_FALSE(powering.isEmpty()) << "the code typed did not reach the sheet";
        keys(powering, QStringLiteral("Return"));
        ASSERT_TRUE(waitFor([] { return shownWindow(QStringLiteral("Powering")).isEmpty(); }));
        const auto written = fs::last_write_time(plant);
        keys(main, QStringLiteral("ctrl+s"));
        ASSERT_TRUE(waitFor([&] { return fs::last_write_time(plant) != written; }))
            << "Ctrl+S did not save";
        EXPECT_EQ(itemsCoded(plant, "77.7"), typed) << "the typed code was not saved";
        for (const Case& other : cases)
            EXPECT_TRUE(answers(other)) << other.dialog << " did not come up from " << other.opens;
        EXPECT_TRUE(answers(saveAs)) << "File > Save As did not come up";
        ASSERT_FALSE(HasFailure());
    }
    keepPicture(QStringLiteral("after-dialogs-destroyed"));
    keys(main, QStringLiteral("alt+F4"));
    EXPECT_TRUE(endsSoon());
}

// The Bookmarks window destroyed from outside (`xdotool windowclose`), in a design with marked
// items and in one without, as it maps or a moment later, the code typed as soon as the keyboard
// is back or a moment later: it has gone as its Cancel goes, the code reaches the sheet, Ctrl+S
// saves it, and Ctrl+K, Ctrl+E and File > Save As answer again.
TEST_F(ProgramEndDesktopTest, TheBookmarksWindowDestroyedFromOutsideLeavesEveryCommandWorking) {
    struct Case {
        bool marked;
        int destroyAfterMs;
        int typeAfterMs;
    };
    {
        const brannoc::Workspace workspace;
        const auto project = workspace.ActiveProject();
        project->Load(plant.string());
        project->Branches()->Item(1)->Item(1)->SetMark(brannoc::orvdMarkUser);
        project->Save((folder / "marked.kept").string());
    }
    fs::copy_file(plant, folder / "unmarked.kept");
    // Each choice meets each other one once.
    for (const Case c : {Case{true, 0, 0}, Case{false, 0, 300}, Case{true, 500, 300},
                         Case{false, 500, 0}}) {
        SCOPED_TRACE(std::string(c.marked ? "marked" : "unmarked") + ", destroyed after " +
                     std::to_string(c.destroyAfterMs) + " ms, typed after " +
                     std::to_string(c.typeAfterMs) + " ms");
        freshSettings();
        plant = folder / (c.marked ? "Marked.dsgn" : "Unmarked.dsgn");
        fs::copy_file(folder / (c.marked ? "marked.kept" : "unmarked.kept"), plant,
                      fs::copy_options::overwrite_existing);
        const QString title = c.marked ? QStringLiteral("Orvane - [Marked]")
                                       : QStringLiteral("Orvane - [Unmarked]");
        launch({QString::fromStdString(plant.string())});
        const QString main = windowNamed(title);
        ASSERT_FALSE(main.isEmpty()) << "the main window did not show the design";
        keys(main, QStringLiteral("ctrl+n"));
        ASSERT_TRUE(handledSoFar(main)) << "the program did not answer the window manager";
        keys(main, QStringLiteral("ctrl+k"));
        const QString dialog = windowNamed(QStringLiteral("Bookmarks"));
        ASSERT_FALSE(dialog.isEmpty()) << "the dialog did not come up";
        if (c.destroyAfterMs > 0)
            QTest::qWait(c.destroyAfterMs);
        xdotool({"windowclose", dialog});
        ASSERT_TRUE(keyboardIn(main)) << "the main window never got the keyboard back";
        if (c.typeAfterMs > 0)
            QTest::qWait(c.typeAfterMs);
        xdotool({"key", "--clearmodifiers", "--delay", "100", "7", "7", "Return"});
        ASSERT_TRUE(waitFor([&] { return shownWindow(QStringLiteral("Bookmarks")).isEmpty(); }));
        const QString powering = windowNamed(QStringLiteral("Powering"));
        if (powering.isEmpty())
            keepPicture(QStringLiteral("bookmarks-destroyed-no-code"));
        ASSERT_FALSE(powering.isEmpty()) << "the code typed did not reach the sheet";
        keys(powering, QStringLiteral("Return"));
        ASSERT_TRUE(waitFor([] { return shownWindow(QStringLiteral("Powering")).isEmpty(); }));
        const auto written = fs::last_write_time(plant);
        keys(main, QStringLiteral("ctrl+s"));
        ASSERT_TRUE(waitFor([&] { return fs::last_write_time(plant) != written; }))
            << "Ctrl+S did not save";
        const std::vector<std::string> codes = codesIn(plant);
        std::string held;
        for (const std::string& code : codes)
            held += " \"" + code + "\"";
        EXPECT_EQ(std::count(codes.begin(), codes.end(), "77.7"), 1)
            << "the typed code was not saved; the design holds" << held;
        for (const auto& [dialogName, opens] :
             {std::pair{"Bookmarks", "ctrl+k"}, {"Preferences", "ctrl+e"}, {"Save As", "alt+f a"}}) {
            keys(main, QString::fromLatin1(opens));
            const QString up = windowNamed(QString::fromLatin1(dialogName));
            EXPECT_FALSE(up.isEmpty()) << dialogName << " did not come up from " << opens;
            if (up.isEmpty())
                continue;
            keys(up, QStringLiteral("Escape"));
            EXPECT_TRUE(
                waitFor([&] { return shownWindow(QString::fromLatin1(dialogName)).isEmpty(); }));
        }
        ASSERT_FALSE(HasFailure());
        keys(main, QStringLiteral("alt+F4"));
        EXPECT_TRUE(endsSoon());
    }
}

// As the designer met it: Trunk open from its bookmark, the cursor at its end, Bookmarks up from
// Ctrl+K and destroyed from outside a while later; "77" and Return typed a moment after that, and
// after another moment the main window activated and Ctrl+K pressed again, with nothing else
// between. Every round, in the one program: the code is in the sheet, Bookmarks comes up again
// and goes with Escape; at the end Ctrl+S saves every code typed.
TEST_F(ProgramEndDesktopTest, TheBookmarksWindowDestroyedAWhileAfterItCameUpLeavesTheKeysAlive) {
    {
        const brannoc::Workspace workspace;
        const auto project = workspace.ActiveProject();
        project->Load(plant.string());
        const auto trunk = project->Branches()->Add();
        trunk->SetName("Trunk");
        // Powered, so that no Powering box comes up over the codes typed.
        for (const char* code : {"+", "*10.1", "150.7", "-4", "150.7"})
            trunk->AddItem(code);
        trunk->Item(3)->SetMark(brannoc::orvdMarkUser);
        trunk->Item(5)->SetMark(brannoc::orvdMarkUser);
        project->Save((folder / "Marked.dsgn").string());
    }
    plant = folder / "Marked.dsgn";
    launch({QString::fromStdString(plant.string())});
    const QString main = windowNamed(QStringLiteral("Orvane - [Marked]"));
    ASSERT_FALSE(main.isEmpty()) << "the main window did not show the design";
    const QString bookmarks = QStringLiteral("Bookmarks");
    // Trunk opened from its first bookmark.
    keys(main, QStringLiteral("ctrl+k"));
    ASSERT_FALSE(windowNamed(bookmarks).isEmpty()) << "Ctrl+K brought no Bookmarks";
    xdotool({"key", "--clearmodifiers", "Return"});
    ASSERT_TRUE(waitFor([&] { return shownWindow(bookmarks).isEmpty(); }));
    ASSERT_TRUE(handledSoFar(main)) << "the program did not answer the window manager";

    int typed = 0;
    for (const int destroyAfterMs : {500, 2000, 1000, 1500, 700, 1200}) {
        SCOPED_TRACE("destroyed " + std::to_string(destroyAfterMs) + " ms after it came up");
        xdotool({"key", "--clearmodifiers", "ctrl+End", "ctrl+k"});
        const QString dialog = windowNamed(bookmarks);
        ASSERT_FALSE(dialog.isEmpty()) << "Ctrl+K brought no Bookmarks";
        QTest::qWait(destroyAfterMs);
        xdotool({"windowclose", dialog});
        ASSERT_TRUE(keyboardIn(main)) << "the main window never got the keyboard back";
        QTest::qWait(kTypingPauseMs);
        xdotool({"type", "--delay", "80", "77"});
        xdotool({"key", "Return"});
        ++typed;
        QTest::qWait(kTypingPauseMs);
        xdotool({"windowactivate", "--sync", main});
        xdotool({"key", "ctrl+k"});
        const QString again = windowNamed(bookmarks);
        if (again.isEmpty())
            keepPicture(QStringLiteral("bookmarks-destroyed-keys-dead"));
        ASSERT_FALSE(again.isEmpty()) << "Ctrl+K after the destroyed Bookmarks brought nothing";
        keys(again, QStringLiteral("Escape"));
        ASSERT_TRUE(waitFor([&] { return shownWindow(bookmarks).isEmpty(); }))
            << "Escape did not close Bookmarks";
    }
    const auto written = fs::last_write_time(plant);
    keys(main, QStringLiteral("ctrl+s"));
    ASSERT_TRUE(waitFor([&] { return fs::last_write_time(plant) != written; }))
        << "Ctrl+S did not save";
    EXPECT_EQ(itemsCoded(plant, "77.7"), typed) << "not every typed code reached the sheet";
    keys(main, QStringLiteral("alt+F4"));
    EXPECT_TRUE(endsSoon());
}

// A log-out (SIGTERM) while a box is up, or while the end enters a half-typed code that is not
// understood and so brings up its box, ends the program as a log-out does: nobody is there to
// answer, so the box waits for no one, and the window's place is written.
TEST_F(ProgramEndDesktopTest, ALogOutWithABoxUpOrComingUpEndsTheProgram) {
    struct Case {
        const char* what;
        const char* typed;
        bool boxUp;
    };
    for (const Case& c : {Case{"box up", "n Return", true}, Case{"half-typed code", "n", false}}) {
        SCOPED_TRACE(c.what);
        freshSettings();
        launch({QString::fromStdString(plant.string())});
        const QString main = windowNamed(QStringLiteral("Orvane - [Plant]"));
        ASSERT_FALSE(main.isEmpty()) << "the main window did not show the design";
        // A new branch, whose sheet takes the code once it has come up and has the keyboard.
        keys(main, QStringLiteral("ctrl+n"));
        ASSERT_TRUE(handledSoFar(main)) << "the program did not answer the window manager";
        keys(main, QString::fromLatin1(c.typed));
        ASSERT_TRUE(handledSoFar(main)) << "the program did not answer the window manager";
        if (c.boxUp) {
            ASSERT_FALSE(windowNamed(QStringLiteral("Orvane")).isEmpty())
                << "the code brought no box";
            keepPicture(QStringLiteral("code-not-understood"));
        }
        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
        EXPECT_TRUE(endsSoon());
        EXPECT_TRUE(placeWritten()) << "the main window's place was not written";
    }
}

// A log-out (SIGTERM or SIGHUP) while the start's box says that the file named on the command
// line could not be opened: the box is left with its cancel and the program ends as a log-out
// does, never by a crash.
TEST_F(ProgramEndDesktopTest, ALogOutWhileTheStartSaysAFileCouldNotBeOpenedEndsTheProgram) {
    const fs::path noise = folder / "Noise.dsgn";
    {
        std::mt19937 random(20261215);
        std::ofstream out(noise, std::ios::binary);
        for (int i = 0; i < 8192; ++i)
            out.put(static_cast<char>(random() & 0xFF));
    }
    for (const auto& [signal, name] : {std::pair{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}}) {
        SCOPED_TRACE(name);
        freshSettings();
        launch({QString::fromStdString(noise.string())});
        ASSERT_FALSE(windowNamed(QStringLiteral("Orvane")).isEmpty())
            << "no box said the file could not be opened";
        if (signal == SIGTERM)
            keepPicture(QStringLiteral("file-not-opened"));
        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signal), 0);
        EXPECT_TRUE(endsSoon());
        EXPECT_TRUE(placeWritten()) << "the main window's place was not written";
    }
}

// After a crash the designer starts the program and types File > Exit and an "n" as the main
// window appears; the question about the crashed design's copy waits for them, and is answered
// No. Exit, handed on after the question, closes every window before the program's own loop
// has begun: the program still ends, as it does whenever its last window has closed.
TEST_F(ProgramEndDesktopTest, ExitTypedBeforeTheRecoveryQuestionAnsweredNoEndsTheProgram) {
    // A process that has ended: a copy named for it is one no running program owns.
    const pid_t crashed = ::fork();
    if (crashed == 0)
        ::_exit(0);
    ::waitpid(crashed, nullptr, 0);
    const fs::path copy = user / ("AutoSave-" + std::to_string(crashed) + ".dsgn$");
    fs::copy_file(ORVDESK_TEST_DATA_DIR "/Samples/Sample.dsgn", copy);
    launch({});
    // Named for its design once the start has done.
    QString main;
    waitFor([&] {
        return !(main = xdotool({"search", "--onlyvisible", "--name",
                                 R"(^(Orvane Design|Orvane - \[Untitled\])$)"})
                            .section('\n', 0, 0))
                    .isEmpty();
    });
    ASSERT_FALSE(main.isEmpty()) << "the main window did not show";
    ASSERT_TRUE(waitFor([&] {
        return xdotool({"getactivewindow"}) == main || !shownWindow("Orvane").isEmpty();
    })) << "the main window never came in front";
    xdotool({"key", "--delay", "0", "alt+f", "x", "n"});

    const QString question = windowNamed(QStringLiteral("Orvane"));
    ASSERT_FALSE(question.isEmpty()) << "the copy was not offered";
    ASSERT_TRUE(handledSoFar(question)) << "the program did not answer the window manager";
    ASSERT_TRUE(waitFor([&] { return xdotool({"getactivewindow"}) == question; }))
        << "the question never came in front";
    QTest::qWait(kTypingPauseMs);
    xdotool({"key", "n"});
    const ::testing::AssertionResult ended = endsSoon();
    EXPECT_TRUE(ended);
    if (!ended)
        keepPicture(QStringLiteral("left-running-after-recovery-no"));
    EXPECT_FALSE(fs::exists(copy)) << "No kept the copy";
}

// A script's Quit while a box of the designer's is up: the box is answered as cancelled, and so
// is every box that the work below it brings up as it ends, and the program ends.
class ProgramEndBusTest : public ProgramEndDesktopTest {
  protected:
    static QDBusMessage call(const QString& path, const QString& interface, const QString& member,
                             const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("Orvdesk.Application"),
                                                              path, interface, member);
        message.setArguments(arguments);
        return QDBusConnection::sessionBus().call(message, QDBus::Block, 60000);
    }
    static QVariant result(const QDBusMessage& reply) {
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        const QVariant value = reply.arguments().value(0);
        return value.userType() == qMetaTypeId<QDBusVariant>()
                   ? value.value<QDBusVariant>().variant()
                   : value;
    }
    static QString path(const QVariant& value) { return value.value<QDBusObjectPath>().path(); }
    // The window of the question a script's Quit asks about a changed design, once it shows;
    // empty when the program ended without asking.
    QString quitQuestion() {
        const QString exit = QStringLiteral("Exit Orvane");
        waitFor([&] {
            return !shownWindow(exit).isEmpty() || program.state() == QProcess::NotRunning;
        });
        return shownWindow(exit);
    }
    static void set(const QString& object, const QString& name, const QVariant& value) {
        result(call(object, "org.freedesktop.DBus.Properties", "Set",
                    {QString(), name, QVariant::fromValue(QDBusVariant(value))}));
    }
    static QVariant get(const QString& object, const QString& name) {
        return result(call(object, "org.freedesktop.DBus.Properties", "Get", {QString(), name}));
    }

    // Another script: an Application of its own, never shown, which it quits at once.
    static void anotherScriptQuits() {
        QDBusConnection other =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
        QDBusMessage create = QDBusMessage::createMethodCall(
            QStringLiteral("Orvdesk.Application"), QStringLiteral("/Application"),
            QStringLiteral("Orvdesk.Application"), QStringLiteral("Create"));
        const QString app = path(result(other.call(create, QDBus::Block, 60000)));
        QDBusMessage quit = QDBusMessage::createMethodCall(
            QStringLiteral("Orvdesk.Application"), app, QStringLiteral("Orvdesk.Application"),
            QStringLiteral("Quit"));
        result(other.call(quit, QDBus::Block, 60000));
        other = QDBusConnection(QStringLiteral("gone"));
        QDBusConnection::disconnectFromBus(QStringLiteral("other"));
    }

    // The program started for a script: the path of the script's Application, empty when the
    // program did not serve one.
    QString startedForAScript() {
        launch({QStringLiteral("--automation")});
        const bool serves = waitFor([] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                QStringLiteral("Orvdesk.Application"));
        });
        EXPECT_TRUE(serves) << "the program did not serve Orvdesk.Application";
        if (!serves)
            return {};
        return path(result(call(QStringLiteral("/Application"), "Orvdesk.Application", "Create")));
    }

    // The active project of the Application `app`, with the plant loaded; a copy of the plant
    // lies as plan.dsgn in the home folder, where the file dialogs open.
    QString plantLoadedInto(const QString& app) {
        fs::copy_file(plant, folder / "HOME" / "plan.dsgn", fs::copy_options::overwrite_existing);
        const QString project = path(get(path(get(app, "Workspace")), "ActiveProject"));
        result(call(project, "Brannoc.Project", "Load",
                    {QString::fromStdString(plant.string()), false}));
        return project;
    }

    // The program started for a script, its Application shown.
    QString shownApplication() {
        const QString app = startedForAScript();
        if (app.isEmpty())
            return app;
        set(app, QStringLiteral("Visible"), true);
        EXPECT_FALSE(windowNamed(QStringLiteral("Orvane - [Untitled]")).isEmpty())
            << "the main window did not show";
        return app;
    }
};

// Alt+F4 on the main window a script showed, with the print preview up: the preview goes with
// the main window, as every other window of the program does, though the program lives on for
// the script.
TEST_F(ProgramEndBusTest, AltF4OnTheMainWindowAScriptShowedTakesThePrintPreviewWithIt) {
    const QString app = shownApplication();
    ASSERT_FALSE(app.isEmpty());
    const QString main = windowNamed(QStringLiteral("Orvane - [Untitled]"));
    keys(main, QStringLiteral("alt+f w"));
    ASSERT_FALSE(windowNamed(QStringLiteral("Print")).isEmpty()) << "no print preview";
    keys(main, QStringLiteral("alt+F4"));
    ASSERT_TRUE(waitFor([] { return shownWindow(QStringLiteral("Orvane - [Untitled]")).isEmpty(); }))
        << "the main window did not close";
    EXPECT_TRUE(
        waitFor([] { return shownWindow(QStringLiteral("Print")).isEmpty(); }, kEndsWithinMs))
        << "the print preview was left on the screen";
    keepPicture(QStringLiteral("preview-after-main-window"));

    result(call(app, "Orvdesk.Application", "Quit"));
    EXPECT_TRUE(endsSoon());
}

TEST_F(ProgramEndBusTest, QuitWithAMacroRunningFromAltF8EndsTheProgramWithNoBox) {
    MacroSet set;
    set.functions = {{"Forever", "function Forever() { for (;;) {} }"}};
    WriteMacroSet((user / "Macros1.mdb").string(), set);
    const QString app = shownApplication();
    ASSERT_FALSE(app.isEmpty());
    keys(windowNamed(QStringLiteral("Orvane - [Untitled]")), QStringLiteral("alt+F8"));
    const QString dialog = windowNamed(QStringLiteral("Execute a macro function"));
    ASSERT_FALSE(dialog.isEmpty()) << "Alt+F8 brought no dialog";
    keys(dialog, QStringLiteral("Tab"));
    xdotool({"type", "--delay", "50", "Forever"});
    keys(dialog, QStringLiteral("Return"));
    ASSERT_FALSE(windowNamed(QStringLiteral("Macro running")).isEmpty()) << "the macro did not run";
    keepPicture(QStringLiteral("macro-running"));
    // Another script's Quit of its own hidden Application leaves the designer's macro running.
    anotherScriptQuits();
    ASSERT_TRUE(handledSoFar(windowNamed(QStringLiteral("Orvane - [Untitled]"))));
    EXPECT_FALSE(shownWindow(QStringLiteral("Macro running")).isEmpty())
        << "another script's Quit stopped the designer's macro";
    EXPECT_TRUE(shownWindow(QStringLiteral("Orvane")).isEmpty()) << "a box came up";

    result(call(app, "Orvdesk.Application", "Quit"));
    EXPECT_TRUE(endsSoon());
    EXPECT_TRUE(shownWindow(QStringLiteral("Orvane")).isEmpty()) << "a box was left";
}

// The script's Quit comes while the designer types a name in Save As, and the program is held
// up, as a busy machine holds it, while the rest of the name and Enter are typed into the main
// window, which has the keyboard once the file dialog has gone with the Quit. The save question
// that comes instead takes none of the keys typed before it was in front of the designer (the "n"
// of "plan" would answer No), nor does the sheet: the design keeps its one item and stays changed
// until the designer answers, which it takes once the designer has paused. Cancel keeps the
// window; a log-out then keeps the design as the recovery copy.
TEST_F(ProgramEndBusTest, AScriptsQuitWhileANameIsTypedInSaveAsLosesNothing) {
    const QString app = shownApplication();
    ASSERT_FALSE(app.isEmpty());
    const QString project = path(get(path(get(app, "Workspace")), "ActiveProject"));
    // No Powering box over the sheet for the item no supply reaches.
    set(project, QStringLiteral("AutoPower"), false);
    const QString branch = path(result(call(path(get(project, "Branches")), "Brannoc.Branches",
                                            "Item", {QVariant::fromValue(QDBusVariant(1))})));
    result(call(branch, "Brannoc.Branch", "AddItem", {QStringLiteral("150.7")}));
    const auto items = [&] { return get(branch, "ItemCount").toInt(); };
    ASSERT_EQ(items(), 1);

    const QString main = windowNamed(QStringLiteral("Orvane - [Untitled]"));
    keys(main, QStringLiteral("alt+f a"));
    const QString saveAs = windowNamed(QStringLiteral("Save As"));
    ASSERT_FALSE(saveAs.isEmpty()) << "Save As did not come up";
    xdotool({"type", "--delay", "50", QString::fromStdString((folder / "pla").string())});
    ASSERT_TRUE(handledSoFar(saveAs)) << "the program did not answer the window manager";

    result(call(app, "Orvdesk.Application", "Quit"));
    const auto pid = static_cast<pid_t>(program.processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    // The window manager gives the keyboard back to the main window as the file dialog goes.
    xdotool({"windowfocus", main});
    xdotool({"type", "--delay", "50", "n.dsgn"});
    xdotool({"key", "Return"});
    ASSERT_EQ(::kill(pid, SIGCONT), 0);

    const QString exit = QStringLiteral("Exit Orvane");
    const QString question = quitQuestion();
    ASSERT_FALSE(question.isEmpty()) << "no save question waits for the designer";
    ASSERT_TRUE(handledSoFar(question)) << "the program did not answer the window manager";
    keepPicture(QStringLiteral("quit-question-over-typed-name"));
    EXPECT_FALSE(shownWindow(exit).isEmpty()) << "a key typed before the question answered it";
    EXPECT_EQ(items(), 1) << "the rest of the name went into the sheet";
    EXPECT_TRUE(get(project, "Dirty").toBool());
    EXPECT_FALSE(fs::exists(folder / "plan.dsgn"));

    // The question takes keys once the designer has paused.
    QTest::qWait(kTypingPauseMs);
    keys(question, QStringLiteral("Escape"));
    ASSERT_TRUE(waitFor([&] { return shownWindow(exit).isEmpty(); }));
    EXPECT_FALSE(windowNamed(QStringLiteral("Orvane - [Untitled]")).isEmpty());
    EXPECT_TRUE(get(project, "Dirty").toBool());
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_TRUE(endsSoon());
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(user)) {
        const std::string name = entry.path().filename().string();
        kept = kept || (name.rfind("AutoSave-" + std::to_string(pid), 0) == 0 &&
                        name.size() > 6 && name.substr(name.size() - 6) == ".dsgn$");
    }
    EXPECT_TRUE(kept) << "the changed design was not kept as the recovery copy";
}


// A script loaded a design and showed it; the designer is typing a name into Save As when the
// script quits. Save As goes and the save question comes up, over keys the designer types on at
// a human pace or in a fast burst: none of them answers it, neither the "n" of the name (No, the
// change lost) nor the Return (Yes, saved over the design's file unseen). Once the designer has
// stopped typing for a moment the question takes keys, and Escape keeps the window.
//
// A busy desktop may let the whole name and its Return reach Save As before the program hears
// the Quit: the save the designer asked for comes first, and the Quit, with nothing left to ask,
// ends the program. Nothing is lost, but such a round tells nothing of the question, and another
// is tried, the later ones with the Quit sent just before the rest of the name is typed.
TEST_F(ProgramEndBusTest, KeysTypedIntoSaveAsNeverAnswerTheQuestionOfAScriptsQuit) {
    // One round: `asked` when the Quit came while the name was still being typed.
    const auto round = [&](int delayMs, bool quitFirst, bool& asked) {
        asked = false;
        freshSettings();
        const QString app = startedForAScript();
        ASSERT_FALSE(app.isEmpty());
        const QString project = plantLoadedInto(app);
        set(app, QStringLiteral("Visible"), true);
        const QString main = windowNamed(QStringLiteral("Orvane - [Plant]"));
        ASSERT_FALSE(main.isEmpty()) << "the main window did not show the design";
        set(project, QStringLiteral("AutoPower"), false);
        const QString branch =
            path(result(call(path(get(project, "Branches")), "Brannoc.Branches", "Item",
                             {QVariant::fromValue(QDBusVariant(1))})));
        result(call(branch, "Brannoc.Branch", "AddItem", {QStringLiteral("150.7")}));
        ASSERT_TRUE(get(project, "Dirty").toBool());
        const auto onDisk = fs::last_write_time(plant);
        const auto size = fs::file_size(plant);

        keys(main, QStringLiteral("alt+f a"));
        const QString saveAs = windowNamed(QStringLiteral("Save As"));
        ASSERT_FALSE(saveAs.isEmpty()) << "Save As did not come up";
        const QString delay = QString::number(delayMs);
        xdotool({"type", "--delay", delay, QString::fromStdString((folder / "pla").string())});
        // The rest of the name and its Return are typed while the script's Quit comes; where
        // Save As had them all first, the Quit goes out before the typing starts.
        QDBusMessage quit = QDBusMessage::createMethodCall(QStringLiteral("Orvdesk.Application"),
                                                           app, QStringLiteral("Orvdesk.Application"),
                                                           QStringLiteral("Quit"));
        std::optional<QDBusPendingCall> quitting;
        if (quitFirst)
            quitting = QDBusConnection::sessionBus().asyncCall(quit, 60000);
        QProcess typing;
        typing.start(QStringLiteral("sh"),
                     {"-c", QStringLiteral("xdotool type --delay %1 n.dsgn && xdotool key Return")
                                .arg(delay)});
        ASSERT_TRUE(typing.waitForStarted());
        if (!quitting)
            quitting = QDBusConnection::sessionBus().asyncCall(quit, 60000);
        quitting->waitForFinished();
        result(quitting->reply());
        ASSERT_TRUE(typing.waitForFinished(60000));

        const QString exit = QStringLiteral("Exit Orvane");
        const QString question = quitQuestion();
        if (question.isEmpty()) {
            ASSERT_EQ(program.state(), QProcess::NotRunning) << "no save question came";
            EXPECT_TRUE(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0)
                << "the program did not end by returning";
            ASSERT_TRUE(fs::exists(folder / "plan.dsgn"))
                << "the program ended, and the changes were saved nowhere";
            EXPECT_EQ(fs::last_write_time(plant), onDisk) << "the design was saved over unseen";
            fs::remove(folder / "plan.dsgn");
            return;
        }
        asked = true;
        ASSERT_TRUE(handledSoFar(question)) << "the program did not answer the window manager";
        keepPicture(QStringLiteral("quit-question-typed-at-") + QString::number(delayMs));
        EXPECT_FALSE(shownWindow(exit).isEmpty()) << "a key typed on answered the question";
        EXPECT_TRUE(get(project, "Dirty").toBool());
        EXPECT_EQ(fs::last_write_time(plant), onDisk) << "the design was saved over unseen";
        EXPECT_EQ(fs::file_size(plant), size);
        EXPECT_FALSE(fs::exists(folder / "plan.dsgn"));

        // The designer stops typing, sees the question, and keeps the window. The pause is the
        // designer's, in the key times the X server stamps: a busy machine cannot shorten it.
        QTest::qWait(kTypingPauseMs);
        keys(question, QStringLiteral("Escape"));
        ASSERT_TRUE(waitFor([&] { return shownWindow(exit).isEmpty(); }))
            << "the question took no key after the pause";
        EXPECT_FALSE(windowNamed(QStringLiteral("Orvane - [Plant]")).isEmpty());
        EXPECT_TRUE(get(project, "Dirty").toBool());
    };
    struct Case {
        const char* what;
        int delayMs;
    };
    for (const Case& c : {Case{"human speed", 150}, Case{"fast", 20}}) {
        SCOPED_TRACE(c.what);
        bool asked = false;
        for (int attempt = 0; attempt < 5 && !asked; ++attempt) {
            round(c.delayMs, attempt >= 2, asked);
            if (HasFatalFailure())
                return;
        }
        EXPECT_TRUE(asked) << "Save As had the whole name before the Quit came, every time";
    }
}

// The designer types "pla" into Save As and stops for longer than the pause that lets a question
// the designer did not raise take keys; the script quits then, and just after its save question
// shows the designer types on, "n7north", as if still in Save As. The pause came before the
// question existed: the question is read before it is answered, and the "n" is not its No. The
// pause counts from when the window manager put the question in front of the designer, which on
// a busy desktop may be well after it had the keyboard: "n7north" typed 0.6 s after that does not
// answer it either.
//
// The moments are the X server's, as the program judges keys by them: the test hears of the
// activation as it happens, waits by the server's clock, and reads when the "n" was stamped. A
// loaded desktop can hold each key back for seconds, past the pause the designer takes to read,
// when the question rightly takes it: the program is started with a pause far longer than that,
// which every wait of the designer's here outlasts.
TEST_F(ProgramEndBusTest, APauseBeforeAScriptsQuitQuestionShowsDoesNotLetTheNextKeyAnswerIt) {
    constexpr int kReadingPauseMs = 30000;
    constexpr int kPausedMs = kReadingPauseMs + 500;
    struct Moment {
        const char* name;
        bool fromActive;
        int milliseconds;
    };
    const auto round = [&](const Moment& moment) {
        QString app;
        {
            const orvane::testing::ScopedVariable pause("ORVANE_READING_PAUSE_MS",
                                                        QByteArray::number(kReadingPauseMs));
            app = startedForAScript();
        }
        ASSERT_FALSE(app.isEmpty());
        const QString project = path(get(path(get(app, "Workspace")), "ActiveProject"));
        result(call(project, "Brannoc.Project", "Load",
                    {QString::fromStdString(plant.string()), false}));
        set(app, QStringLiteral("Visible"), true);
        const QString main = windowNamed(QStringLiteral("Orvane - [Plant]"));
        ASSERT_FALSE(main.isEmpty()) << "the main window did not show the design";
        set(project, QStringLiteral("AutoPower"), false);
        const QString branch = path(result(call(path(get(project, "Branches")), "Brannoc.Branches",
                                                "Item", {QVariant::fromValue(QDBusVariant(1))})));
        result(call(branch, "Brannoc.Branch", "AddItem", {QStringLiteral("150.7")}));
        ASSERT_TRUE(get(project, "Dirty").toBool());

        keys(main, QStringLiteral("alt+f a"));
        const QString saveAs = windowNamed(QStringLiteral("Save As"));
        ASSERT_FALSE(saveAs.isEmpty()) << "Save As did not come up";
        xdotool({"type", "--delay", "50", QString::fromStdString((folder / "pla").string())});
        ASSERT_TRUE(handledSoFar(saveAs)) << "the program did not answer the window manager";
        QTest::qWait(kPausedMs);
        XServerClock clock;
        result(call(app, "Orvdesk.Application", "Quit"));

        const QString exit = QStringLiteral("Exit Orvane");
        const auto active = clock.activated(exit);
        ASSERT_TRUE(active.has_value()) << "the window manager did not make the question active";
        const QString question = QString::number(active->first);
        clock.watchKeys(active->first);
        if (moment.fromActive) {
            for (auto now = clock.now();
                 now && std::int32_t(*now - active->second) < moment.milliseconds;
                 now = clock.now())
                QTest::qWait(moment.milliseconds - std::int32_t(*now - active->second));
        } else {
            ASSERT_TRUE(handledSoFar(question)) << "the program did not answer the window manager";
            QTest::qWait(moment.milliseconds);
        }
        // The designer's keys, a moment later: sooner than anyone reads it.
        xdotool({"type", "--delay", "50", "n7north"});
        const auto typed = clock.firstKey();
        ASSERT_TRUE(typed.has_value()) << "the keys did not reach the question";
        ASSERT_LT(std::int32_t(*typed - active->second), kReadingPauseMs)
            << "the desktop held the keys back past the pause";
        // The question answers the window manager after every key typed before: unless one of
        // them answered it, which takes it away.
        const bool up = handledSoFar(question, 20000);
        ASSERT_TRUE(up && program.state() == QProcess::Running)
            << "a key typed on answered the question, " << std::int32_t(*typed - active->second)
            << " ms after it was made active";
        EXPECT_FALSE(shownWindow(exit).isEmpty()) << "a key typed on answered the question";
        EXPECT_TRUE(get(project, "Dirty").toBool());

        // Read: the pause counts from the last key, typed before now.
        QTest::qWait(kPausedMs);
        keys(question, QStringLiteral("Escape"));
        ASSERT_TRUE(waitFor([&] { return shownWindow(exit).isEmpty(); }))
            << "the question took no key after the pause";
        EXPECT_TRUE(get(project, "Dirty").toBool());
    };
    for (const Moment moment :
         {Moment{"150 ms after it showed", false, 150},
          Moment{"0.6 s after the window manager made it active", true, 600}}) {
        SCOPED_TRACE(moment.name);
        round(moment);
        if (HasFatalFailure())
            return;
    }
}

// A macro a script runs calls Application.Quit while the designer has Save As up: Save As goes
// as cancelled, Yes at the save question saves, and every window closes. The program lives on
// while a script with a connection of its own holds its Application, and ends, with no window
// left, once the script lets go of it or goes without a word. A shell session, whose every call
// is a connection of its own that has gone once the call is answered, holds nothing the Quit
// left: the program ends as the windows close.
TEST_F(ProgramEndBusTest, AMacrosQuitWithTheDesignersSaveAsUpEndsTheProgramOnceTheScriptLetsGoOrGoes) {
    MacroSet macros;
    macros.functions = {{"QuitNow", "function QuitNow() { Application.Quit(); }"}};
    enum class Script { LetsGo, Goes, ShellSession };
    for (const Script script : {Script::LetsGo, Script::Goes, Script::ShellSession}) {
        SCOPED_TRACE(script == Script::LetsGo ? "the script lets go"
                     : script == Script::Goes ? "the script goes"
                                              : "a shell session");
        freshSettings();
        WriteMacroSet((user / "Macros1.mdb").string(), macros);
        fs::copy_file(ORVDESK_TEST_DATA_DIR "/Samples/Sample.dsgn", plant,
                      fs::copy_options::overwrite_existing);
        launch({QStringLiteral("--automation")});
        ASSERT_TRUE(waitFor([] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                QStringLiteral("Orvdesk.Application"));
        })) << "the program did not serve Orvdesk.Application";
        // The script's own connection to the bus, which ends when the script does; a shell
        // session's Create is a connection that ends with its answer, and its other calls come on
        // others.
        QDBusConnection own =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("script"));
        const auto ownCall = [&](const QString& object, const QString& interface,
                                 const QString& member, const QVariantList& arguments = {}) {
            QDBusMessage message = QDBusMessage::createMethodCall(
                QStringLiteral("Orvdesk.Application"), object, interface, member);
            message.setArguments(arguments);
            return (script == Script::ShellSession ? QDBusConnection::sessionBus() : own)
                .call(message, QDBus::Block, 60000);
        };
        const QString app = path(result(
            own.call(QDBusMessage::createMethodCall(
                         QStringLiteral("Orvdesk.Application"), QStringLiteral("/Application"),
                         QStringLiteral("Orvdesk.Application"), QStringLiteral("Create")),
                     QDBus::Block, 60000)));
        ASSERT_FALSE(app.isEmpty());
        const auto endScript = [&] {
            own = QDBusConnection(QStringLiteral("gone"));
            QDBusConnection::disconnectFromBus(QStringLiteral("script"));
        };
        if (script == Script::ShellSession)
            endScript();
        result(ownCall(app, "org.freedesktop.DBus.Properties", "Set",
                       {QString(), QStringLiteral("Visible"), QVariant::fromValue(QDBusVariant(true))}));
        const QString project = plantLoadedInto(app);
        set(project, QStringLiteral("AutoPower"), false);
        const QString branch = path(result(call(path(get(project, "Branches")), "Brannoc.Branches",
                                                "Item", {QVariant::fromValue(QDBusVariant(1))})));
        result(call(branch, "Brannoc.Branch", "AddItem", {QStringLiteral("150.7")}));
        const auto saved = fs::last_write_time(plant);

        const QString main = windowNamed(QStringLiteral("Orvane - [Plant]"));
        ASSERT_FALSE(main.isEmpty());
        keys(main, QStringLiteral("alt+f a"));
        const QString dialog = windowNamed(QStringLiteral("Save As"));
        ASSERT_FALSE(dialog.isEmpty()) << "the dialog did not come up";
        ASSERT_TRUE(handledSoFar(dialog));

        const QString engine = path(result(ownCall(app, "Orvdesk.Application", "Macros", {1})));
        QDBusMessage run =
            QDBusMessage::createMethodCall(QStringLiteral("Orvdesk.Application"), engine,
                                           QStringLiteral("ORVMacro.Macros"), QStringLiteral("Run"));
        run.setArguments({0, QStringLiteral("QuitNow"), QStringList()});
        QDBusPendingCall running =
            (script == Script::ShellSession ? QDBusConnection::sessionBus() : own)
                .asyncCall(run, 120000);
        const QString question = quitQuestion();
        ASSERT_FALSE(question.isEmpty()) << "no save question";
        ASSERT_TRUE(handledSoFar(question));
        QTest::qWait(kTypingPauseMs);
        keys(question, QStringLiteral("alt+y"));
        running.waitForFinished();
        EXPECT_TRUE(waitFor([&] {
            return program.state() == QProcess::NotRunning ||
                   xdotool({"search", "--onlyvisible", "--pid",
                            QString::number(program.processId())})
                       .isEmpty();
        })) << "a window of the program was left";
        EXPECT_NE(fs::last_write_time(plant), saved) << "Yes did not save";
        if (script != Script::ShellSession) {
            EXPECT_EQ(program.state(), QProcess::Running) << "ended while the script holds it";
            if (script == Script::LetsGo)
                result(ownCall(app, "Orvdesk.Application", "Release"));
            else
                endScript();
        }
        const ::testing::AssertionResult ended = endsSoon();
        EXPECT_TRUE(ended);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        endScript();
    }
}

// A script shows its design, the designer changes it, and the script hides the window and lets
// go (its Release, its end, or a shell session's grace running out): nobody holds the program,
// which ends, and nobody can be asked about the change. It is kept as the recovery copy the next
// start offers, as a log-out keeps it.
TEST_F(ProgramEndBusTest, AScriptLettingGoOfTheDesignersChangedDesignKeepsItForTheNextStart) {
    // Long enough for the calls between a shell session's Create and its Visible.
    const orvane::testing::ScopedVariable grace("ORVANE_AUTOMATION_GRACE_SECONDS", "5");
    enum class Script { LetsGo, Goes, ShellSession };
    for (const Script script : {Script::LetsGo, Script::Goes, Script::ShellSession}) {
        SCOPED_TRACE(script == Script::LetsGo ? "the script lets go"
                     : script == Script::Goes ? "the script goes"
                                              : "a shell session");
        freshSettings();
        launch({QStringLiteral("--automation")});
        const qint64 pid = program.processId();
        ASSERT_TRUE(waitFor([] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                QStringLiteral("Orvdesk.Application"));
        })) << "the program did not serve Orvdesk.Application";
        QDBusConnection own =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("script"));
        const auto endScript = [&] {
            own = QDBusConnection(QStringLiteral("gone"));
            QDBusConnection::disconnectFromBus(QStringLiteral("script"));
        };
        const QString app = path(result(
            own.call(QDBusMessage::createMethodCall(
                         QStringLiteral("Orvdesk.Application"), QStringLiteral("/Application"),
                         QStringLiteral("Orvdesk.Application"), QStringLiteral("Create")),
                     QDBus::Block, 60000)));
        ASSERT_FALSE(app.isEmpty());
        if (script == Script::ShellSession)
            endScript();
        const auto setVisible = [&](bool visible) {
            QDBusMessage message = QDBusMessage::createMethodCall(
                QStringLiteral("Orvdesk.Application"), app,
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
            message.setArguments({QString(), QStringLiteral("Visible"),
                                  QVariant::fromValue(QDBusVariant(visible))});
            result((script == Script::ShellSession ? QDBusConnection::sessionBus() : own)
                       .call(message, QDBus::Block, 60000));
        };
        setVisible(true);
        const QString main = windowNamed(QStringLiteral("Orvane - [Untitled]"));
        ASSERT_FALSE(main.isEmpty()) << "the main window did not show";
        const QString branches = path(get(path(get(path(get(app, "Workspace")), "ActiveProject")),
                                          "Branches"));
        const int before = get(branches, "Count").toInt();
        keys(main, QStringLiteral("ctrl+n"));
        ASSERT_TRUE(waitFor([&] { return get(branches, "Count").toInt() == before + 1; }))
            << "the designer's Ctrl+N added no branch";
        setVisible(false);
        if (script == Script::LetsGo)
            result(own.call(QDBusMessage::createMethodCall(QStringLiteral("Orvdesk.Application"),
                                                           app, QStringLiteral("Orvdesk.Application"),
                                                           QStringLiteral("Release")),
                            QDBus::Block, 60000));
        else if (script == Script::Goes)
            endScript();

        const ::testing::AssertionResult ended = endsSoon();
        EXPECT_TRUE(ended);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        endScript();
        const fs::path copy = user / ("AutoSave-" + std::to_string(pid) + ".dsgn$");
        ASSERT_TRUE(fs::exists(copy)) << "the designer's change was lost";
        brannoc::Workspace reading;
        reading.ActiveProject()->Load(copy.string(), false);
        EXPECT_EQ(reading.ActiveProject()->Branches()->Count(), before + 1);
        fs::remove(copy);
    }
}

// The designer saves a script's design whose file another program wrote meanwhile, and the
// program asks whether to save over it; the script quits while that question is up. The question
// is the designer's: it stays up unanswered, with no question of the Quit's in its place, and
// once the designer's Yes has saved the design the Quit ends the program with nothing left to ask.
TEST_F(ProgramEndBusTest, AScriptsQuitWaitsForTheDesignersQuestionToSaveOverAChangedFile) {
    const QString app = startedForAScript();
    ASSERT_FALSE(app.isEmpty());
    const QString project = plantLoadedInto(app);
    set(app, QStringLiteral("Visible"), true);
    const QString main = windowNamed(QStringLiteral("Orvane - [Plant]"));
    ASSERT_FALSE(main.isEmpty()) << "the main window did not show the design";
    set(project, QStringLiteral("AutoPower"), false);
    const QString branch = path(result(call(path(get(project, "Branches")), "Brannoc.Branches",
                                            "Item", {QVariant::fromValue(QDBusVariant(1))})));
    result(call(branch, "Brannoc.Branch", "AddItem", {QStringLiteral("150.7")}));
    const int items = get(branch, "ItemCount").toInt();
    // Another program writes the file.
    fs::last_write_time(plant, fs::last_write_time(plant) - std::chrono::hours(1));
    const auto written = fs::last_write_time(plant);

    keys(main, QStringLiteral("ctrl+s"));
    const QString question = windowNamed(QStringLiteral("Orvane"));
    ASSERT_FALSE(question.isEmpty()) << "Ctrl+S asked nothing about the changed file";
    ASSERT_TRUE(handledSoFar(question)) << "the program did not answer the window manager";

    result(call(app, "Orvdesk.Application", "Quit"));
    // Every call and event that came before is handled once the question answers again.
    ASSERT_TRUE(handledSoFar(question)) << "the designer's question went with the Quit";
    keepPicture(QStringLiteral("quit-under-save-over-question"));
    EXPECT_FALSE(shownWindow(QStringLiteral("Orvane")).isEmpty())
        << "the designer's question went with the Quit";
    EXPECT_TRUE(shownWindow(QStringLiteral("Exit Orvane")).isEmpty())
        << "the Quit's question took the place of the designer's";
    EXPECT_EQ(fs::last_write_time(plant), written) << "saved over without an answer";

    QTest::qWait(kTypingPauseMs);
    keys(question, QStringLiteral("alt+y"));
    EXPECT_TRUE(endsSoon());
    EXPECT_NE(fs::last_write_time(plant), written) << "Yes did not save";
    auto workspace = std::make_unique<brannoc::Workspace>();
    workspace->ActiveProject()->Load(plant.string());
    EXPECT_EQ(workspace->ActiveProject()->Branches()->Item(1)->ItemCount(), items);
}

// A script's Quit ends the program behind a box that stands over no window of the program, or
// that the script's own call put up: the warning about a setting at the start, the script's own
// Alert, and the window of a macro the script runs. Each is answered as cancelled, and the
// program ends at once rather than when someone presses OK.
TEST_F(ProgramEndBusTest, AScriptsQuitEndsTheProgramBehindABoxOfNoWindowOrOfItsOwnCall) {
    MacroSet macros;
    macros.functions = {{"Forever", "function Forever() { for (;;) {} }"}};
    struct Case {
        const char* what;
        const char* box;
        // What the script asks for before its Quit; nothing for the box of the start.
        std::function<QDBusPendingCall(const QString& app)> ask;
    };
    const auto asynchronously = [](const QString& object, const QString& interface,
                                   const QString& member, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("Orvdesk.Application"), object, interface, member);
        message.setArguments(arguments);
        return QDBusConnection::sessionBus().asyncCall(message, 120000);
    };
    const Case cases[] = {
        {"a setting's warning at the start", "Orvane", nullptr},
        {"its own Alert", "Script",
         [&](const QString& app) {
             return asynchronously(app, "Orvdesk.Application", "Alert",
                                   {QStringLiteral("Go on?"), 1, QStringLiteral("Script")});
         }},
        {"its own macro", "Macro running",
         [&](const QString& app) {
             const QString engine =
                 path(result(call(app, "Orvdesk.Application", "Macros", {1})));
             return asynchronously(engine, "ORVMacro.Macros", "Run",
                                   {0, QStringLiteral("Forever"), QStringList()});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshSettings();
        if (c.ask == nullptr)
            zemtra::ZemtraSettings(user / "settings.ini").WriteText(1, "Program Startup", "zz");
        WriteMacroSet((user / "Macros1.mdb").string(), macros);
        const QString app = startedForAScript();
        ASSERT_FALSE(app.isEmpty());
        std::optional<QDBusPendingCall> asked;
        if (c.ask)
            asked = c.ask(app);
        const QString box = windowNamed(QString::fromLatin1(c.box));
        ASSERT_FALSE(box.isEmpty()) << "the box did not come up";
        ASSERT_TRUE(handledSoFar(box)) << "the program did not answer the window manager";
        keepPicture(QString::fromLatin1(c.what).replace(QRegularExpression("\\W+"), "-"));

        result(call(app, "Orvdesk.Application", "Quit"));
        const ::testing::AssertionResult ended = endsSoon();
        EXPECT_TRUE(ended);
        // The script's own call waits for the program; one that lives on is ended here.
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        if (asked) {
            asked->waitForFinished();
            if (c.box == std::string("Script")) {
                EXPECT_EQ(asked->reply().arguments().value(0).toInt(), 2)
                    << "the Alert was not answered as cancelled";
            }
        }
    }
}

// A design shown with a sheet open by a script; the designer opens another through File > Open,
// typing its name: the whole name reaches the dialog, and the design opens.
TEST_F(ProgramEndBusTest, ANameTypedIntoOpenBesideAScriptsSheetOpensTheDesign) {
    struct Case {
        const char* what;
        bool sheetFirst;
        const char* opens;
    };
    for (const Case& c : {Case{"sheet opened hidden, File > Open", true, "alt+f o"},
                          Case{"sheet opened shown, Ctrl+O", false, "ctrl+o"},
                          Case{"sheet opened hidden, Ctrl+O", true, "ctrl+o"}}) {
        SCOPED_TRACE(c.what);
        freshSettings();
        const QString app = startedForAScript();
        ASSERT_FALSE(app.isEmpty());
        const QString project = plantLoadedInto(app);
        const QString branch =
            path(result(call(path(get(project, "Branches")), "Brannoc.Branches", "Item",
                             {QVariant::fromValue(QDBusVariant(1))})));
        const auto showSheet = [&] {
            result(call(path(get(app, "BranchWindows")), "Orvdesk.BranchWindows", "SetVisible",
                        {QVariant::fromValue(QDBusObjectPath(branch)), true}));
        };
        if (c.sheetFirst)
            showSheet();
        set(app, QStringLiteral("Visible"), true);
        const QString main = windowNamed(QStringLiteral("Orvane - [Plant]"));
        ASSERT_FALSE(main.isEmpty()) << "the main window did not show the design";
        if (!c.sheetFirst)
            showSheet();
        ASSERT_TRUE(handledSoFar(main)) << "the program did not answer the window manager";

        // Typed on without waiting for the dialog, as a designer who knows it types.
        keys(main, QString::fromLatin1(c.opens));
        const QString open = windowNamed(QStringLiteral("Open"));
        ASSERT_FALSE(open.isEmpty()) << "File > Open brought no dialog";
        xdotool({"type", "--delay", "80", "plan.dsgn"});
        xdotool({"key", "Return"});
        const bool opened = waitFor(
            [] { return !shownWindow(QStringLiteral("Orvane - [plan]")).isEmpty(); }, 20000);
        if (!opened)
            keepPicture(QStringLiteral("open-beside-a-scripts-sheet"));
        EXPECT_TRUE(opened) << "the typed name did not open the design";
        EXPECT_TRUE(shownWindow(QStringLiteral("Open")).isEmpty()) << "a box or the dialog was left";
        keepPicture(QStringLiteral("opened-beside-a-scripts-sheet"));
        program.kill();
        program.waitForFinished();
    }
}

// How many windows whose whole name is `name` are shown now.
int shownWindows(const QString& name) {
    const QString found = xdotool(
        {"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(name) + "$"});
    return found.isEmpty() ? 0 : int(found.split('\n', Qt::SkipEmptyParts).size());
}

// A script changed the design its sheet shows; the designer, who may not know of it, opens
// another by typing its name on after Ctrl+O. Open first asks whether to save the changes, in a
// box of the same title: the name typed ahead for the file dialog answers none of it (its "n"
// would drop the script's change unseen, and ".dsgn" would be left for the dialog). Once read,
// the question is answered, and the name and Enter typed ahead go to the file dialog, which opens
// the design.
TEST_F(ProgramEndBusTest, ANameTypedAheadIntoOpenNeverAnswersTheQuestionToSaveAScriptsChange) {
    freshSettings();
    const QString app = startedForAScript();
    ASSERT_FALSE(app.isEmpty());
    const QString project = plantLoadedInto(app);
    const QString branch = path(result(call(path(get(project, "Branches")), "Brannoc.Branches",
                                            "Item", {QVariant::fromValue(QDBusVariant(1))})));
    result(call(path(get(app, "BranchWindows")), "Orvdesk.BranchWindows", "SetVisible",
                {QVariant::fromValue(QDBusObjectPath(branch)), true}));
    set(app, QStringLiteral("Visible"), true);
    const QString main = windowNamed(QStringLiteral("Orvane - [Plant]"));
    ASSERT_FALSE(main.isEmpty()) << "the main window did not show the design";
    set(project, QStringLiteral("AutoPower"), false);
    result(call(branch, "Brannoc.Branch", "AddItem", {QStringLiteral("150.7")}));
    ASSERT_TRUE(get(project, "Dirty").toBool());
    ASSERT_TRUE(handledSoFar(main)) << "the program did not answer the window manager";

    keys(main, QStringLiteral("ctrl+o"));
    xdotool({"type", "--delay", "80", "plan.dsgn"});
    xdotool({"key", "Return"});
    const QString question = windowNamed(QStringLiteral("Open"));
    ASSERT_FALSE(question.isEmpty()) << "Open asked nothing of a changed design";
    ASSERT_TRUE(handledSoFar(question)) << "the program did not answer the window manager";
    keepPicture(QStringLiteral("typed-ahead-of-the-save-question"));
    EXPECT_TRUE(get(project, "Dirty").toBool()) << "the script's change was dropped unseen";
    EXPECT_EQ(shownWindows(QStringLiteral("Open")), 1) << "the question was answered unseen";

    // Read, and answered: no save, as the name typed ahead is the design to open.
    QTest::qWait(kTypingPauseMs);
    xdotool({"key", "n"});
    const bool opened = waitFor(
        [] { return !shownWindow(QStringLiteral("Orvane - [plan]")).isEmpty(); }, 20000);
    if (!opened)
        keepPicture(QStringLiteral("typed-after-the-save-question"));
    EXPECT_TRUE(opened) << "the typed name did not open the design";
    program.kill();
    program.waitForFinished();
}

// The same question met by a name typed a moment after it came (0.3 s), or once it had been up
// a while (3 s): the designer, typing without looking, had it in front, and a letter of the name
// ("n" of "plan") would answer it. Neither answers it: the name was typed for the file dialog,
// which gets it once the question has been read and answered, and opens the design.
TEST_F(ProgramEndBusTest, ANameTypedWhileOpensSaveQuestionIsUpIsTheFileDialogs) {
    for (const int after : {300, 3000}) {
        SCOPED_TRACE("typed " + std::to_string(after) + " ms after the question came");
        freshSettings();
        const QString app = startedForAScript();
        ASSERT_FALSE(app.isEmpty());
        const QString project = plantLoadedInto(app);
        const QString branch = path(result(call(path(get(project, "Branches")), "Brannoc.Branches",
                                                "Item", {QVariant::fromValue(QDBusVariant(1))})));
        result(call(path(get(app, "BranchWindows")), "Orvdesk.BranchWindows", "SetVisible",
                    {QVariant::fromValue(QDBusObjectPath(branch)), true}));
        set(app, QStringLiteral("Visible"), true);
        const QString main = windowNamed(QStringLiteral("Orvane - [Plant]"));
        ASSERT_FALSE(main.isEmpty()) << "the main window did not show the design";
        set(project, QStringLiteral("AutoPower"), false);
        result(call(branch, "Brannoc.Branch", "AddItem", {QStringLiteral("150.7")}));
        ASSERT_TRUE(handledSoFar(main)) << "the program did not answer the window manager";

        keys(main, QStringLiteral("ctrl+o"));
        const QString question = windowNamed(QStringLiteral("Open"));
        ASSERT_FALSE(question.isEmpty()) << "Open asked nothing of a changed design";
        ASSERT_TRUE(handledSoFar(question)) << "the program did not answer the window manager";
        QTest::qWait(after);
        xdotool({"type", "--delay", "80", "plan.dsgn"});
        ASSERT_TRUE(handledSoFar(question)) << "the program did not answer the window manager";
        EXPECT_TRUE(get(project, "Dirty").toBool()) << "the script's change was dropped unseen";
        EXPECT_EQ(shownWindows(QStringLiteral("Open")), 1) << "the question was answered unseen";

        // Read, and answered: no save; the name typed before goes into the file dialog.
        QTest::qWait(kTypingPauseMs);
        xdotool({"key", "n"});
        QString files;
        waitFor(
            [&] {
                files = shownWindow(QStringLiteral("Open"));
                return !files.isEmpty() && files != question;
            },
            20000);
        ASSERT_FALSE(files.isEmpty() || files == question) << "No brought no file dialog";
        ASSERT_TRUE(handledSoFar(files)) << "the program did not answer the window manager";
        xdotool({"key", "Return"});
        const bool opened = waitFor(
            [] { return !shownWindow(QStringLiteral("Orvane - [plan]")).isEmpty(); }, 20000);
        if (!opened)
            keepPicture(QStringLiteral("typed-while-the-save-question-is-up"));
        EXPECT_TRUE(opened) << "the name typed while the question was up did not open the design";
        program.kill();
        program.waitForFinished();
        if (HasFailure())
            return;
    }
}

// A box belongs to the client whose call showed it, and to the designer otherwise: another
// script's Quit of its own hidden Application ends neither a hidden script's running macro nor
// the Open dialog the designer has up in a script's window, with its "File not found" box over
// it. The Quit of the script whose window it is ends the box and the dialog together, and the
// program with them.
TEST_F(ProgramEndBusTest, AScriptsQuitEndsItsOwnBoxesAndNoneOfAnotherClients) {
    MacroSet macros;
    macros.functions = {{"Forever", "function Forever() { for (;;) {} }"}};
    struct Case {
        const char* what;
        // The name of the windows up, and how many there are.
        const char* box;
        int windows;
        // Brings them up in the program started for the script `app`.
        std::function<void(const QString& app)> bringUp;
    };
    std::optional<QDBusPendingCall> running;
    const Case cases[] = {
        {"a hidden script's macro", "Macro running", 1,
         [&](const QString& app) {
             const QString engine =
                 path(result(call(app, "Orvdesk.Application", "Macros", {1})));
             QDBusMessage run = QDBusMessage::createMethodCall(
                 QStringLiteral("Orvdesk.Application"), engine, QStringLiteral("ORVMacro.Macros"),
                 QStringLiteral("Run"));
             run.setArguments({0, QStringLiteral("Forever"), QStringList()});
             running = QDBusConnection::sessionBus().asyncCall(run, 120000);
         }},
        {"the designer's Open dialog and its box", "Open", 2,
         [&](const QString& app) {
             set(app, QStringLiteral("Visible"), true);
             const QString main = windowNamed(QStringLiteral("Orvane - [Untitled]"));
             ASSERT_FALSE(main.isEmpty()) << "the main window did not show";
             keys(main, QStringLiteral("ctrl+o"));
             const QString open = windowNamed(QStringLiteral("Open"));
             ASSERT_FALSE(open.isEmpty()) << "Ctrl+O brought no Open dialog";
             xdotool({"type", "--delay", "50",
                      QString::fromStdString((folder / "nowhere.dsgn").string())});
             xdotool({"key", "Return"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshSettings();
        running.reset();
        WriteMacroSet((user / "Macros1.mdb").string(), macros);
        const QString app = startedForAScript();
        ASSERT_FALSE(app.isEmpty());
        c.bringUp(app);
        const QString box = QString::fromLatin1(c.box);
        ASSERT_TRUE(waitFor([&] { return shownWindows(box) == c.windows; }))
            << "not every window came up";
        const QString first = shownWindow(box);
        ASSERT_TRUE(handledSoFar(first)) << "the program did not answer the window manager";

        anotherScriptQuits();
        // The first window still answers once the program has read all that came before.
        EXPECT_TRUE(handledSoFar(first)) << "another script's Quit ended what was not its";
        keepPicture(QStringLiteral("another-quit-") +
                    QString::fromLatin1(c.what).replace(QRegularExpression("\\W+"), "-"));
        EXPECT_EQ(shownWindows(box), c.windows) << "another script's Quit ended what was not its";

        result(call(app, "Orvdesk.Application", "Quit"));
        const ::testing::AssertionResult ended = endsSoon();
        EXPECT_TRUE(ended);
        if (!ended) {
            keepPicture(QStringLiteral("own-quit-left-") +
                        QString::fromLatin1(c.what).replace(QRegularExpression("\\W+"), "-"));
            program.kill();
            program.waitForFinished();
        }
        if (running)
            running->waitForFinished();
    }
}

}  // namespace
}  // namespace orvdesk
