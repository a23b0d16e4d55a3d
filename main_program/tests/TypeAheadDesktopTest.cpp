// Keys a designer types ahead of the program on a real X server with a window manager
// (scripts/with-xvfb.sh): what is typed before a dialog is up, or while a design loads, reaches
// the window it was typed for once, in order, and Enter does there what it says. ctest runs
// this file once in English and once under a comma-decimal locale.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTableView>
#include <QThread>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <brannoc/Brannoc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DesignerScript.h"
#include "shell/AppWindows.h"
#include "shell/Options.h"
#include "windows/shared/LostWindows.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {
namespace {

// `codes` with `added` after them: what a sheet holds once the codes typed have gone in.
std::vector<std::string> followedBy(std::vector<std::string> codes,
                                    std::initializer_list<const char*> added) {
    codes.insert(codes.end(), added.begin(), added.end());
    return codes;
}

using testing::boxTitled;
using testing::Designer;
using testing::hasKeyboard;
using testing::shown;

class TypeAheadDesktopTest : public testing::SheetInFrontFixture {
  protected:
    static QWidget* named(const char* name) {
        return shown([&](QWidget* w) { return w->objectName() == QLatin1String(name); });
    }
    // The dialog called `name` up with the keyboard; kept in `dialog`.
    static std::function<bool()> inFront(const char* name, QPointer<QWidget>& dialog) {
        return [name, &dialog] {
            dialog = named(name);
            return dialog != nullptr && hasKeyboard(dialog);
        };
    }
    // The box of a code the sheet refused, when one is up.
    static QMessageBox* refusal() {
        QMessageBox* box = boxTitled("Orvane");
        return box != nullptr && box->text().startsWith("The key-in code") ? box : nullptr;
    }
    // The refusal up with the keyboard once `designer` has typed every key; kept in `box`.
    static std::function<bool()> refusalInFront(const QProcess& designer,
                                                QPointer<QMessageBox>& box) {
        return [&designer, &box] {
            box = refusal();
            return designer.state() == QProcess::NotRunning && box != nullptr && hasKeyboard(box);
        };
    }
    // The codes of the design saved in `file`.
    static std::vector<std::string> codesIn(const std::filesystem::path& file) {
        brannoc::Workspace workspace;
        auto design = workspace.ActiveProject();
        design->Load(file.string(), false);
        std::vector<std::string> out;
        const auto branch = design->Branches()->Item(1);
        for (std::int32_t i = 1; i <= branch->ItemCount(); ++i) {
            std::string code = branch->Item(i)->KeyinCode();
            std::replace(code.begin(), code.end(), ',', '.');
            out.push_back(code);
        }
        return out;
    }
    // Keys typed as a designer types them, `delay` ms apart, while the program reads on.
    static void typeAhead(QProcess& designer, int delay, const QString& keys) {
        designer.start("xdotool",
                       QStringList{"key", "--delay", QString::number(delay)} + keys.split(' '));
    }
};

// Ctrl+M marks the first item, Ctrl+K lists the bookmarks and Enter jumps to the one listed:
// the dialog goes, the sheet's cursor is on the item, and the code typed next goes into the
// sheet there, before it. Typed a key at a time as each window comes up, and all at once.
TEST_F(TypeAheadDesktopTest, EnterInBookmarksJumpsAndTheCodeTypedNextLandsInTheSheet) {
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "typed at once" : "typed as each window comes up");
        const std::vector<std::string> before = codes();
        const ItemPtr first = branch_->Item(1);
        sheets().Window(branch_)->GotoItem(1);
        QPointer<QWidget> bookmarks;
        Designer designer;
        designer.Then(
            "the sheet in front", [&] { return hasKeyboard(window_); },
            [&] { type(atOnce ? "ctrl+m ctrl+k Return 7 7 Return" : "ctrl+m ctrl+k"); });
        if (!atOnce)
            designer.Then("Bookmarks in front", inFront("frmBookmarks", bookmarks),
                          [] { type("Return"); });
        const std::string failed =
            designer
                .Then(
                    "Bookmarks gone and the sheet in front",
                    [&] { return named("frmBookmarks") == nullptr && hasKeyboard(window_); },
                    [&] {
                        if (!atOnce)
                            type("7 7 Return");
                    })
                .Then("the code in the sheet", [&] { return codes().size() == before.size() + 1; })
                .Run(20000);
        EXPECT_EQ(failed, "");
        // The code went in where the jump put the cursor, before the marked item.
        EXPECT_EQ(codes().front(), "77.7");
        EXPECT_EQ(first->Mark(), brannoc::orvdMarkUser);
        EXPECT_EQ(first->ItemIndex(), 2);
        // Unmarked for the next round.
        first->SetMark(brannoc::orvdMarkNone);
        toKeyInRow();
    }
}

// File > Open of a large design, and while it loads Ctrl+O, the whole path of another design and
// Enter: once the first is in, the file dialog comes up with the path and opens that design.
TEST_F(TypeAheadDesktopTest, APathTypedAfterCtrlOWhileALargeDesignLoadsOpensThatDesign) {
    const std::filesystem::path large = folder_ / "plant.dsgn";
    const std::filesystem::path other = folder_ / "b.dsgn";
    project_->Save(other.string());
    {
        brannoc::Workspace workspace;
        auto plant = workspace.ActiveProject();
        plant->SetAutoCalc(false);
        plant::Equip(*plant);
        plant::Build(*plant, 20000);
        plant->Save(large.string());
    }
    // The keys are typed from inside the load, which holds the event loop as a long load does,
    // so that all of them come while it lasts.
    struct TypeWhileLoading : brannoc::ProjectEvents {
        std::function<void()> keys;
        bool typed = false;
        void StatusProgressUpdate(std::int32_t) override {
            if (!std::exchange(typed, true))
                keys();
        }
    } whileLoading;
    whileLoading.keys = [&] {
        type("ctrl+o");
        xdotool({"type", "--delay", "12", QString::fromStdString(other.string())});
        type("Return");
    };
    const auto fileDialog = [] {
        QWidget* dialog =
            shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; });
        return dialog != nullptr && hasKeyboard(dialog);
    };
    QPointer<QMessageBox> refused;
    std::string text;
    const std::string failed =
        Designer()
            .Then(
                "the sheet in front", [&] { return hasKeyboard(window_); }, [&] { type("ctrl+o"); })
            .Then("the file dialog in front", fileDialog,
                  [&] {
                      app().ActiveProject()->Advise(&whileLoading);
                      typeText(QString::fromStdString(large.string()));
                      type("Return");
                  })
            .Then("the keys typed during the load", [&] { return whileLoading.typed; })
            .Then(
                "the second design open or a box up",
                [&] {
                    refused = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    return refused != nullptr || (app().ActiveProject()->File() == other.string() &&
                                                  QApplication::activeModalWidget() == nullptr);
                },
                [&] {
                    if (refused != nullptr) {
                        text = refused->text().simplified().toStdString();
                        refused->reject();
                    }
                })
            .Then(
                "the box answered",
                [] {
                    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) == nullptr;
                },
                [] {
                    if (auto* up = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                        up->reject();
                })
            .Then("no dialog left", [] { return QApplication::activeModalWidget() == nullptr; })
            .Run();
    app().ActiveProject()->Unadvise(&whileLoading);
    EXPECT_EQ(failed, "");
    EXPECT_EQ(text, "");
    EXPECT_EQ(app().ActiveProject()->File(), other.string());
}

// Save As from the File menu by its keys, the name "o" without its extension, Enter, and the
// answer and a code right behind them, all typed in one go: the design is saved as o.dsgn, which
// the question over it asks about first and the "y" answers Yes; the code then goes into the
// sheet. A folder "o" where the program was started from changes nothing. A new name has no
// question: the "y" and the code go to the sheet, which refuses "y6" in a box; answered, the
// program goes on with the design saved.
TEST_F(TypeAheadDesktopTest, SaveAsTypedAheadOverADesignIsAnsweredByTheKeysTypedForIt) {
    const std::filesystem::path designs = folder_ / "designs";
    const std::filesystem::path started = folder_ / "started here";
    std::filesystem::create_directories(designs);
    std::filesystem::create_directories(started);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(started);
    const struct Back {
        std::filesystem::path to;
        ~Back() { std::filesystem::current_path(to); }
    } back{before};
    // What stood in o.dsgn before: another design.
    const std::filesystem::path other = designs / "o.dsgn";
    const auto writeOther = [&] {
        brannoc::Workspace workspace;
        auto design = workspace.ActiveProject();
        plant::Equip(*design);
        design->Branches()->Add()->AddItem("77.7");
        design->Save(other.string());
    };
    for (const bool folderO : {false, true}) {
        if (folderO)
            std::filesystem::create_directory(started / "o");
        for (const int delay : {0, 20, 120}) {
            SCOPED_TRACE(std::string(folderO ? "a folder o where started, " : "") + "at " +
                         std::to_string(delay) + " ms");
            writeOther();
            project_->Save((designs / "plan.dsgn").string());
            toKeyInRow();
            const std::vector<std::string> saved = codes();
            QProcess designer;
            QString refused;
            const std::string failed =
                Designer()
                    .Then(
                        "the sheet in front", [&] { return hasKeyboard(window_); },
                        [&] { typeAhead(designer, delay, "alt+f a o Return y 6 Return"); })
                    .Then("the code in the sheet",
                          [&] {
                              // The old program put "y6" into the sheet: its box is answered
                              // as the designer did.
                              if (QMessageBox* box = refusal(); box && refused.isEmpty()) {
                                  refused = box->text();
                                  type("Return");
                              }
                              return designer.state() == QProcess::NotRunning &&
                                     codes().size() == saved.size() + 1 &&
                                     QApplication::activeModalWidget() == nullptr &&
                                     refusal() == nullptr;
                          })
                    .Run(20000);
            designer.waitForFinished(10000);
            EXPECT_EQ(failed, "");
            EXPECT_EQ(refused, "");
            EXPECT_FALSE(std::filesystem::exists(designs / "o"));
            EXPECT_EQ(project_->File(), other.string());
            EXPECT_EQ(codesIn(other), saved) << "the design as it was saved";
            // The 6 went in after the save, as the sheet takes a 6 after a tap: a tap.
            const std::vector<std::string> now = codes();
            ASSERT_EQ(now.size(), saved.size() + 1);
            EXPECT_EQ(std::vector<std::string>(now.begin(), now.end() - 1), saved);
            EXPECT_EQ(now.back().substr(0, 3), "-6.");
            EXPECT_TRUE(project_->Dirty());
        }
    }
}

// Save As over another design, answered Yes, and a code typed right behind the answer, which the
// program, held up by a busy machine, has read before it is back from the file dialog to save:
// the design is saved as it was when the designer answered, and the code goes into the sheet
// after the save, leaving the design changed since.
TEST_F(TypeAheadDesktopTest, ACodeTypedAsSaveAsIsAnsweredGoesIntoTheDesignAfterItIsSaved) {
    const std::filesystem::path designs = folder_ / "designs";
    std::filesystem::create_directories(designs);
    const std::filesystem::path other = designs / "o.dsgn";
    {
        brannoc::Workspace workspace;
        auto design = workspace.ActiveProject();
        plant::Equip(*design);
        design->Save(other.string());
    }
    project_->Save((designs / "plan.dsgn").string());
    toKeyInRow();
    const std::vector<std::string> saved = codes();
    // As the file dialog goes the code is typed, and the program goes on only once the window
    // system has handed it the keys: it reads them before it saves, as a busy machine has it do.
    struct TypedAsTheDialogGoes : QObject {
        bool typed = false;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() != QEvent::Hide || event->spontaneous() || typed ||
                qobject_cast<QFileDialog*>(watched) == nullptr)
                return false;
            typed = true;
            type("6 Return");
            xcb_connection_t* x =
                qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
            std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
            return false;
        }
    } typing;
    // On the dialog itself, so that the program has moved the keyboard to the sheet first.
    struct OnTheFileDialog : QObject {
        QObject* filter;
        explicit OnTheFileDialog(QObject* f) : filter(f) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && qobject_cast<QFileDialog*>(watched) != nullptr)
                watched->installEventFilter(filter);
            return false;
        }
    } watch(&typing);
    qApp->installEventFilter(&watch);
    QPointer<QMessageBox> question;
    const std::string failed =
        Designer()
            .Then(
                "the sheet in front", [&] { return hasKeyboard(window_); },
                [] { type("alt+f a o Return"); })
            .Then(
                "the question over the file dialog in front",
                [&] {
                    question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    return question != nullptr && hasKeyboard(question);
                },
                [] { type("y"); })
            .Then("the code in the sheet",
                  [&] {
                      return typing.typed && codes().size() == saved.size() + 1 &&
                             QApplication::activeModalWidget() == nullptr;
                  })
            .Run(20000);
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(failed, "");
    EXPECT_EQ(project_->File(), other.string());
    EXPECT_EQ(codesIn(other), saved) << "the design as it was saved";
    const std::vector<std::string> now = codes();
    ASSERT_EQ(now.size(), saved.size() + 1);
    EXPECT_EQ(std::vector<std::string>(now.begin(), now.end() - 1), saved);
    EXPECT_TRUE(project_->Dirty());
}

// Save As to a new name, with a code typed in one go behind it that the sheet refuses ("y6"): the
// box that says so comes up once the design is saved, and however it is answered (a key or a
// click), only once the closed file dialog has gone for good, the program goes on, with the
// design saved and the keyboard in the sheet.
TEST_F(TypeAheadDesktopTest, ARefusalTypedBehindSaveAsIsAnsweredAfterTheFileDialogHasGone) {
    const std::filesystem::path designs = folder_ / "designs";
    std::filesystem::create_directories(designs);
    int round = 0;
    for (const char* answer : {"Escape", "Return", "click"}) {
        SCOPED_TRACE(answer);
        const std::string name = "p" + std::to_string(++round);
        const std::filesystem::path saved = designs / (name + ".dsgn");
        project_->Save((designs / "plan.dsgn").string());
        toKeyInRow();
        const std::vector<std::string> before = codes();
        QProcess designer;
        QPointer<QFileDialog> dialog;
        QPointer<QMessageBox> box;
        const QString keys = QStringLiteral("alt+f a p %1 Return y 6 Return").arg(round);
        const std::string failed =
            Designer()
                .Then(
                    "the sheet in front", [&] { return hasKeyboard(window_); },
                    [&] { typeAhead(designer, 0, keys); })
                .Then("the file dialog up",
                      [&] {
                          dialog = qobject_cast<QFileDialog*>(shown(
                              [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; }));
                          return dialog != nullptr;
                      })
                .Then(
                    "the refusal up, and the file dialog gone for good",
                    [&] {
                        box = refusal();
                        return designer.state() == QProcess::NotRunning && box != nullptr &&
                               hasKeyboard(box) && dialog.isNull();
                    },
                    [&] {
                        EXPECT_EQ(box->text().toStdString().substr(0, 40),
                                  "The key-in code \"y6\" was not understood.");
                        if (std::string_view(answer) == "click")
                            clickAt(box->defaultButton());
                        else
                            type(answer);
                    })
                .Then("the box answered and the sheet in front",
                      [&] { return refusal() == nullptr && hasKeyboard(window_); })
                .Run(20000);
        designer.waitForFinished(10000);
        EXPECT_EQ(failed, "");
        EXPECT_EQ(project_->File(), saved.string());
        EXPECT_EQ(codesIn(saved), before);
        EXPECT_EQ(codes(), before);
    }
}

// A code typed at once after one the sheet refuses: the box that tells of the refusal keeps it
// for the sheet, as the Powering box does, and once the box is answered the code goes in.
TEST_F(TypeAheadDesktopTest, ACodeTypedRightAfterARefusedOneGoesIntoTheSheet) {
    for (const int delay : {0, 20}) {
        SCOPED_TRACE("at " + std::to_string(delay) + " ms");
        const std::vector<std::string> before = codes();
        QProcess designer;
        QPointer<QMessageBox> box;
        const std::string failed =
            Designer()
                .Then(
                    "the sheet in front", [&] { return hasKeyboard(window_); },
                    [&] { typeAhead(designer, delay, "n Return 1 1 1 period 7 Return"); })
                .Then("the refusal up once every key is typed", refusalInFront(designer, box),
                      [&] {
                          EXPECT_EQ(box->text().toStdString().substr(0, 39),
                                    "The key-in code \"n\" was not understood.");
                          if (delay == 20)
                              QGuiApplication::primaryScreen()->grabWindow(0).save(
                                  QString::fromStdString(
                                      picture("refusal-over-sheet-xvfb").string()));
                          type("Return");
                      })
                .Then("the code in the sheet",
                      [&] { return refusal() == nullptr && codes().size() == before.size() + 1; })
                .Then("the sheet's window with the keyboard", [&] { return hasKeyboard(window_); })
                .Run(20000);
        designer.waitForFinished(10000);
        EXPECT_EQ(failed, "");
        EXPECT_EQ(codes(), followedBy(before, {"111.7"}));
        toKeyInRow();
    }
}

// "n" Enter and a code typed at once behind it: the refusal's box comes up with the code held for
// the sheet. However the box is answered (Escape, Enter, a click, the window manager's close by
// Alt+F4), the held code goes in and the keyboard is left in the key-in row, so that the code
// typed next goes in too, not into the comment line.
TEST_F(TypeAheadDesktopTest, TheCodeTypedAfterARefusalsBoxIsAnsweredGoesInAfterTheHeldOne) {
    for (const char* answer : {"Escape", "Return", "click", "alt+F4"}) {
        SCOPED_TRACE(answer);
        const std::vector<std::string> before = codes();
        QProcess designer;
        QPointer<QMessageBox> box;
        auto* comment = sheets().Window(branch_)->Form()->findChild<QLineEdit*>("txtComment");
        ASSERT_NE(comment, nullptr);
        const QString commentBefore = comment->text();
        const std::string failed =
            Designer()
                .Then(
                    "the sheet in front", [&] { return hasKeyboard(window_); },
                    [&] { typeAhead(designer, 0, "n Return 1 1 1 period 7 Return"); })
                .Then("the refusal up once every key is typed", refusalInFront(designer, box),
                      [&] {
                          if (std::string_view(answer) == "click")
                              clickAt(box->defaultButton());
                          else
                              type(answer);
                      })
                .Then(
                    "the held code in the sheet",
                    [&] { return refusal() == nullptr && codes().size() == before.size() + 1; },
                    [] { type("1 2 2 period 7 Return"); })
                .Then("the next code in the sheet",
                      [&] { return codes().size() == before.size() + 2; })
                .Run(20000);
        designer.waitForFinished(10000);
        EXPECT_EQ(failed, "");
        EXPECT_EQ(codes(), followedBy(before, {"111.7", "122.7"}));
        EXPECT_EQ(comment->text(), commentBefore);
        toKeyInRow();
    }
}

// Calls `then` once, as `watched` gets an event of `type`, after the program's own handling of it.
class OnEvent : public QObject {
  public:
    OnEvent(QObject* watched, QEvent::Type type, std::function<void()> then)
        : QObject(watched), type_(type), then_(std::move(then)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_ && then_) {
            std::exchange(then_, nullptr)();
            deleteLater();
        }
        return false;
    }

  private:
    QEvent::Type type_;
    std::function<void()> then_;
};

// A window manager's side of the keyboard, on an X connection of its own: it gives a window the
// keyboard as a window manager does (left to the pointer should that window go), and hears where
// the X server puts the keyboard.
class WindowManagersKeyboard {
  public:
    WindowManagersKeyboard() : x_(xcb_connect(nullptr, nullptr), &xcb_disconnect) {}
    bool Connected() const { return xcb_connection_has_error(x_.get()) == 0; }

    // From now on, hears of every move of the keyboard to no window.
    void Listen() {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_.get())).data;
        const std::uint32_t mask = XCB_EVENT_MASK_FOCUS_CHANGE;
        xcb_change_window_attributes(x_.get(), screen->root, XCB_CW_EVENT_MASK, &mask);
        roundTrip();
    }
    // Gives `window` the keyboard. Asked from inside the program's own handling of a window, the
    // request may wait for the program to let go of the X server, which it cannot while this
    // waits: whether the X server carried it out within `milliseconds`.
    bool GiveKeyboardTo(xcb_window_t window, int milliseconds) {
        xcb_set_input_focus(x_.get(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        const xcb_get_input_focus_cookie_t done = xcb_get_input_focus(x_.get());
        xcb_flush(x_.get());
        QElapsedTimer waited;
        waited.start();
        void* reply = nullptr;
        while (xcb_poll_for_reply(x_.get(), done.sequence, &reply, nullptr) == 0 &&
               waited.elapsed() < milliseconds)
            QThread::msleep(1);
        if (reply == nullptr) {
            xcb_discard_reply(x_.get(), done.sequence);
            return false;
        }
        std::free(reply);
        return true;
    }
    // Gives `window` the keyboard as `watched` gets an event of `type`, within the program's own
    // handling of it; CarriedOut says whether the X server carried the request out then.
    void GiveKeyboardOn(QObject* watched, QEvent::Type type, const QWidget& window) {
        const auto id = static_cast<xcb_window_t>(window.winId());
        // Far longer than a request takes on a busy desktop.
        new OnEvent(watched, type, [this, id] { carriedOut_ = GiveKeyboardTo(id, 2000); });
    }
    bool CarriedOut() const { return carriedOut_; }
    // Whether the X server has, since Listen, left the keyboard on no window: to the pointer or
    // to none, where the window manager then moves it on by way of a window of its own.
    bool LeftOnNoWindow() {
        roundTrip();
        bool left = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_.get())) {
            if ((event->response_type & 0x7f) == XCB_FOCUS_IN) {
                const auto* in = reinterpret_cast<const xcb_focus_in_event_t*>(event);
                left = left || in->detail == XCB_NOTIFY_DETAIL_POINTER_ROOT ||
                       in->detail == XCB_NOTIFY_DETAIL_NONE;
            }
            std::free(event);
        }
        return left;
    }

  private:
    // Every event of the requests carried out so far is in before the reply.
    void roundTrip() {
        std::free(xcb_get_input_focus_reply(x_.get(), xcb_get_input_focus(x_.get()), nullptr));
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x_;
    bool carriedOut_ = false;
};

// A refused code's box answered, and the window manager, late on a busy desktop, gives the box the
// keyboard again after the answer sent it back to the sheet (a request of its from when the box
// came up), before the box has left the screen. The box goes without the X server ever leaving
// the keyboard on no window, and the code typed next goes into the sheet.
TEST_F(TypeAheadDesktopTest, AnAnsweredBoxTheWindowManagerGivesTheKeyboardAgainLeavesItToTheSheet) {
    WindowManagersKeyboard windowManager;
    ASSERT_TRUE(windowManager.Connected());
    const std::vector<std::string> before = codes();
    QProcess designer;
    QPointer<QMessageBox> box;
    const std::string failed =
        Designer()
            .Then(
                "the sheet in front", [&] { return hasKeyboard(window_); },
                [&] { typeAhead(designer, 0, "n Return"); })
            .Then("the refusal in front", refusalInFront(designer, box),
                  [&] {
                      // After every hand-on of the keyboard the answer makes, as Qt closes the
                      // box's window.
                      windowManager.GiveKeyboardOn(box->windowHandle(), QEvent::Close, *box);
                      windowManager.Listen();
                      type("Return");
                  })
            .Then(
                "the box gone and the sheet in front",
                [&] { return refusal() == nullptr && hasKeyboard(window_); },
                [] { type("1 2 2 period 7 Return"); })
            .Then("the code in the sheet", [&] { return codes().size() == before.size() + 1; })
            .Run(20000);
    designer.waitForFinished(10000);
    EXPECT_EQ(failed, "");
    EXPECT_TRUE(windowManager.CarriedOut())
        << "the window manager's request came too late to test anything";
    EXPECT_FALSE(windowManager.LeftOnNoWindow())
        << "the box left the screen with the keyboard, which the X server then left on no window";
    EXPECT_EQ(codes(), followedBy(before, {"122.7"}));
    toKeyInRow();
}

// Bookmarks closed by Escape, and the window manager, late on a busy desktop, asks to give it the
// keyboard again after the program has handed the keyboard back to the sheet, before the dialog
// has left the screen. The X server carries that out only once the dialog is off the screen,
// never leaves the keyboard on no window, and the code typed next goes into the sheet.
TEST_F(TypeAheadDesktopTest,
       AClosingDialogTheWindowManagerGivesTheKeyboardAgainLeavesItToTheSheet) {
    WindowManagersKeyboard windowManager;
    ASSERT_TRUE(windowManager.Connected());
    const std::vector<std::string> before = codes();
    QPointer<QWidget> bookmarks;
    const std::string failed =
        Designer()
            .Then(
                "the sheet in front", [&] { return hasKeyboard(window_); }, [] { type("ctrl+k"); })
            .Then("Bookmarks in front", inFront("frmBookmarks", bookmarks),
                  [&] {
                      // Once the program has handed the keyboard back to the main window, which it
                      // does as Qt tells that window it takes input again.
                      windowManager.GiveKeyboardOn(window_, QEvent::WindowUnblocked, *bookmarks);
                      windowManager.Listen();
                      type("Escape");
                  })
            .Then(
                "Bookmarks gone and the sheet in front",
                [&] { return named("frmBookmarks") == nullptr && hasKeyboard(window_); },
                [] { type("1 2 2 period 7 Return"); })
            .Then("the code in the sheet", [&] { return codes().size() == before.size() + 1; })
            .Run(20000);
    EXPECT_EQ(failed, "");
    EXPECT_FALSE(windowManager.CarriedOut())
        << "the window manager gave the dialog going the keyboard";
    EXPECT_FALSE(windowManager.LeftOnNoWindow())
        << "the dialog left the screen with the keyboard, which the X server then left on no "
           "window";
    EXPECT_EQ(codes(), followedBy(before, {"122.7"}));
    toKeyInRow();
}

// Find closed by Escape with a code typed at once behind it: Find hands the keyboard back to the
// sheet before its window leaves the screen, so that the X server never leaves it on no window,
// and the code goes into the sheet.
TEST_F(TypeAheadDesktopTest, FindClosedByEscapeLeavesTheKeyboardToTheSheetAsItGoes) {
    WindowManagersKeyboard windowManager;
    ASSERT_TRUE(windowManager.Connected());
    const std::vector<std::string> before = codes();
    QProcess designer;
    QPointer<QWidget> find;
    const std::string failed =
        Designer()
            .Then(
                "the sheet in front", [&] { return hasKeyboard(window_); }, [] { type("ctrl+f"); })
            .Then("Find in front", inFront("frmFindReplace", find),
                  [&] {
                      windowManager.Listen();
                      typeAhead(designer, 0, "Escape 1 2 2 period 7 Return");
                  })
            .Then("the code in the sheet",
                  [&] {
                      return designer.state() == QProcess::NotRunning && !find->isVisible() &&
                             codes().size() == before.size() + 1;
                  })
            .Run(20000);
    designer.waitForFinished(10000);
    EXPECT_EQ(failed, "");
    EXPECT_FALSE(windowManager.LeftOnNoWindow())
        << "Find left the screen with the keyboard, which the X server then left on no window";
    EXPECT_EQ(codes(), followedBy(before, {"122.7"}));
    toKeyInRow();
}

// A refused code's box in front, closed by the window manager (Alt+F4) with a code typed at once
// behind the close on a busy machine: the code goes into the sheet, typed for it.
TEST_F(TypeAheadDesktopTest, ACodeTypedAtOnceAfterTheWindowManagerClosesARefusalsBoxGoesIn) {
    const testing::BusyCores busy;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<std::string> before = codes();
        QProcess designer;
        QPointer<QMessageBox> box;
        const std::string failed =
            Designer()
                .Then(
                    "the sheet in front", [&] { return hasKeyboard(window_); },
                    [&] { typeAhead(designer, 0, "n Return"); })
                .Then("the refusal in front", refusalInFront(designer, box),
                      [&] { typeAhead(designer, 0, "alt+F4 1 2 2 period 7 Return"); })
                .Then("the code in the sheet",
                      [&] {
                          return designer.state() == QProcess::NotRunning && refusal() == nullptr &&
                                 codes().size() == before.size() + 1;
                      })
                .Run(20000);
        designer.waitForFinished(10000);
        EXPECT_EQ(failed, "");
        EXPECT_EQ(codes(), followedBy(before, {"122.7"}));
        toKeyInRow();
        if (HasFailure())
            return;
    }
}

// A click on the main window's empty background, beside the sheet, with the keyboard in the sheet
// or on another control of the main window (the item's comment line): the sheet in front has the
// keyboard after it, and a code typed next goes into it.
TEST_F(TypeAheadDesktopTest, ACodeTypedAfterAClickOnTheEmptyBackgroundLandsInTheSheet) {
    QWidget* area = window_->MdiArea()->viewport();
    // A point of the background no window covers, towards its far corner.
    QPoint empty(-1, -1);
    for (int y = area->height() - 8; y > 0 && empty.x() < 0; y -= 16) {
        for (int x = area->width() - 8; x > 0; x -= 16) {
            if (area->childAt(x, y) == nullptr) {
                empty = QPoint(x, y);
                break;
            }
        }
    }
    ASSERT_GE(empty.x(), 0) << "no empty background to click";
    struct Clicked : QObject {
        bool released = false;
        bool eventFilter(QObject*, QEvent* event) override {
            released = released || event->type() == QEvent::MouseButtonRelease;
            return false;
        }
    } clicked;
    area->installEventFilter(&clicked);
    auto* comment = sheets().Window(branch_)->Form()->findChild<QLineEdit*>("txtComment");
    ASSERT_NE(comment, nullptr);
    for (const bool fromComment : {false, true}) {
        SCOPED_TRACE(fromComment ? "from the comment line" : "from the sheet");
        const std::vector<std::string> before = codes();
        clicked.released = false;
        if (fromComment)
            comment->setFocus();
        const std::string failed =
            Designer()
                .Then(
                    "the main window in front", [&] { return hasKeyboard(window_); },
                    [&] {
                        const QPoint at = area->mapToGlobal(empty);
                        // From elsewhere: a move to where the pointer stands never ends.
                        xdotool({"mousemove", "0", "0"});
                        xdotool({"mousemove", "--sync", QString::number(at.x()),
                                 QString::number(at.y()), "click", "1"});
                    })
                .Then(
                    "the click taken", [&] { return clicked.released; },
                    [] { type("1 5 0 period 7 Return"); })
                .Then("the code in the sheet", [&] { return codes().size() == before.size() + 1; })
                .Run(20000);
        EXPECT_EQ(failed, "");
        EXPECT_EQ(codes(), followedBy(before, {"150.7"}));
        EXPECT_EQ(comment->text(), "");
        toKeyInRow();
    }
    area->removeEventFilter(&clicked);
}

// Two sheets open beside the Network Overview, the second one current. It is closed (a click on
// its close box) or its branch deleted (Alt+B, E), and a code is typed right behind the click or
// key that ends it, or once it has gone: the first sheet is current again, and the code lands
// there.
TEST_F(TypeAheadDesktopTest, ACodeTypedAfterTheCurrentSheetGoesLandsInTheSheetCurrentNext) {
    app().Options().SetWarnDeleteBranch(false);
    app().AppWindows().Item(orvdAppWindowOverview).SetVisible(true);
    for (const bool deleted : {false, true}) {
        for (const bool atOnce : {false, true}) {
            SCOPED_TRACE(std::string(deleted ? "deleted" : "closed") +
                         (atOnce ? ", typed at once" : ", typed once it has gone"));
            const std::vector<std::string> before = codes();
            const BranchPtr trunk = project_->Branches()->Add();
            trunk->SetName("Trunk A");
            trunk->AddItem("150.7");
            sheets().SetVisible(trunk, true);
            // The sheet's close box, clicked, or the Branch menu's Delete.
            const auto end = [&](const QString& code) {
                if (deleted) {
                    type(code.isEmpty() ? "alt+b e" : "alt+b e " + code);
                    return;
                }
                SheetWindow* form = sheets().Window(trunk)->Form();
                // A close box where the one of the round before was takes no click.
                if (atOnce)
                    form->move(form->pos() + QPoint(40, 20));
                QStyleOptionTitleBar bar;
                bar.initFrom(form);
                bar.rect = QRect(0, 0, form->width(),
                                 form->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, form));
                bar.titleBarFlags = form->windowFlags();
                bar.subControls = QStyle::SC_All;
                const QPoint at =
                    form->mapToGlobal(form->style()
                                          ->subControlRect(QStyle::CC_TitleBar, &bar,
                                                           QStyle::SC_TitleBarCloseButton, form)
                                          .center());
                // The pointer may stand there already, from the round before: the box takes a
                // click only once the pointer has come onto it.
                xdotool({"mousemove", "0", "0"});
                if (code.isEmpty())
                    QGuiApplication::primaryScreen()->grabWindow(0).save(
                        QString::fromStdString(picture("sheet-to-close-xvfb").string()));
                QStringList keys{
                    "mousemove", "--sync", QString::number(at.x()), QString::number(at.y()),
                    "click",     "1"};
                if (!code.isEmpty())
                    keys << QStringList{"key", "--delay", "50"} << code.split(' ');
                xdotool(keys);
            };
            const QString code = "1 2 0 period 5 Return";
            const std::string failed =
                Designer()
                    .Then(
                        "the second sheet current with the keyboard",
                        [&] {
                            QtBranchWindow* window = sheets().Current();
                            return window != nullptr && window->Branch() == trunk &&
                                   window->Form()->Sheet()->hasFocus() && hasKeyboard(window_);
                        },
                        [&] { end(atOnce ? code : QString()); })
                    .Then(
                        "the second sheet gone",
                        [&] {
                            return sheets().Window(trunk) == nullptr &&
                                   sheets().Current() == sheets().Window(branch_);
                        },
                        [&] {
                            if (!atOnce)
                                type(code);
                        })
                    .Then("the code in the first sheet",
                          [&] { return codes().size() == before.size() + 1; })
                    .Run(20000);
            EXPECT_EQ(failed, "");
            EXPECT_EQ(codes(), followedBy(before, {"120.5"}));
            if (!deleted) {
                EXPECT_EQ(trunk->ItemCount(), 1);
                project_->Branches()->Remove(trunk);
            }
            toKeyInRow();
        }
    }
}

// Bookmarks destroyed by another program (`xdotool windowclose`) while a busy program is not
// reading: the window manager gives the keyboard back to the main window and a code is typed
// there, all before the program reads the news of the destroy. It reads them together, the
// destroy first: the code is typed for the sheet, and goes into it whole.
TEST_F(TypeAheadDesktopTest, ACodeTypedAsBookmarksIsDestroyedFromOutsideGoesIntoTheSheetWhole) {
    const LostWindows lost;
    const QString main = QString::number(window_->winId());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<std::string> before = codes();
        QPointer<QWidget> bookmarks;
        std::string typed;
        const std::string failed =
            Designer()
                .Then(
                    "the sheet in front", [&] { return hasKeyboard(window_); },
                    [] { type("ctrl+k"); })
                .Then("Bookmarks in front", inFront("frmBookmarks", bookmarks),
                      [&] {
                          // Nothing here returns to the event loop: the program reads none of it
                          // until every key is typed.
                          xdotool({"windowclose", QString::number(bookmarks->winId())});
                          QElapsedTimer waited;
                          waited.start();
                          while (orvane::testing::XdotoolAnswer({"getwindowfocus"}) != main &&
                                 waited.elapsed() < 10000) {
                          }
                          typed = waited.elapsed() < 10000 ? "typed" : "no keyboard";
                          xdotool({"key", "7", "7", "Return"});
                      })
                .Then("Bookmarks gone and the code in the sheet",
                      [&] {
                          return !typed.empty() && named("frmBookmarks") == nullptr &&
                                 codes().size() == before.size() + 1;
                      })
                .Run(20000);
        EXPECT_EQ(failed, "");
        EXPECT_EQ(typed, "typed") << "the window manager never gave the main window the keyboard";
        EXPECT_EQ(codes(), followedBy(before, {"77.7"}));
        toKeyInRow();
        if (HasFailure())
            return;
    }
}

}  // namespace
}  // namespace orvdesk
