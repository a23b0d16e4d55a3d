// The keys held for a modal dialog, on a real X server (scripts/with-xvfb.sh): the window system's
// key events are given to the filter as Qt reads them, and the keys it sends on come back
// through the X server as a keyboard's would.
#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <kallow/PromptService.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "DesktopFixture.h"
#include "windows/frame/BlockedKeys.h"

namespace orvdesk {
namespace {

class BlockedKeysDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 == nullptr)
            GTEST_SKIP() << "needs a real X server: run through scripts/with-xvfb.sh";
        connection_ = x11->connection();
        keys_ = std::make_unique<BlockedKeys>(connection_);
        auto* layout = new QVBoxLayout(&window_);
        layout->addWidget(field_);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        field_->setFocus();
    }

    // The key of the keyboard that types `symbol` unshifted.
    xcb_keycode_t keyOf(xcb_keysym_t symbol) const {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
            xcb_get_keyboard_mapping_reply(
                connection_,
                xcb_get_keyboard_mapping(connection_, setup->min_keycode,
                                         static_cast<std::uint8_t>(count)),
                nullptr),
            &std::free);
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        for (int code = 0; code < count; ++code) {
            if (symbols[code * mapping->keysyms_per_keycode] == symbol)
                return static_cast<xcb_keycode_t>(setup->min_keycode + code);
        }
        return 0;
    }

    // Gives the filter what Qt reads from the window system; true when the filter took it.
    bool read(std::uint8_t kind, xcb_keycode_t code, xcb_timestamp_t time) {
        return read(kind, code, time, window_);
    }

    // Gives the filter a key press and its release, read for `to`.
    bool readKey(xcb_keycode_t code, xcb_timestamp_t time, const QWidget& to) {
        const bool pressHeld = read(XCB_KEY_PRESS, code, time, to);
        const bool releaseHeld = read(XCB_KEY_RELEASE, code, time, to);
        return pressHeld && releaseHeld;
    }
    bool read(std::uint8_t kind, xcb_keycode_t code, xcb_timestamp_t time, const QWidget& to) {
        xcb_key_press_event_t key{};
        key.response_type = kind;
        key.detail = code;
        key.time = time;
        key.root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        key.event = static_cast<xcb_window_t>(to.winId());
        key.same_screen = 1;
        return keys_->nativeEventFilter("xcb_generic_event_t", &key, nullptr);
    }

    // Tells the filter what Qt delivers to `to`: a key's shortcut check, press or release.
    bool deliver(QEvent::Type type, xcb_keycode_t code, xcb_timestamp_t time, const QWidget& to) {
        QKeyEvent key(type, Qt::Key_unknown, Qt::NoModifier, code, 0, 0);
        key.setTimestamp(time);
        return keys_->Delivered(key, to.windowHandle());
    }

    // The window system's word that the keyboard went to (`kind` XCB_FOCUS_IN) or left `to`, for
    // a grab of the keyboard or its end (`mode`) or for good, `to` being where it went or the
    // window under the pointer (`detail`).
    void focusChange(std::uint8_t kind, xcb_window_t to, std::uint8_t mode = XCB_NOTIFY_MODE_NORMAL,
                     std::uint8_t detail = XCB_NOTIFY_DETAIL_NONLINEAR) {
        xcb_focus_in_event_t focus{};
        focus.response_type = kind;
        focus.detail = detail;
        focus.event = to;
        focus.mode = mode;
        keys_->nativeEventFilter("xcb_generic_event_t", &focus, nullptr);
    }
    static xcb_window_t windowOf(const QWidget& widget) {
        return static_cast<xcb_window_t>(widget.winId());
    }
    void focusIn(const QWidget& to) { focusChange(XCB_FOCUS_IN, windowOf(to)); }
    void focusIn() { focusIn(window_); }

    // The window system's word on a property of `window`, changed at `time`.
    void propertyChanged(xcb_window_t window, const char* name, xcb_timestamp_t time) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(
                connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr),
            &std::free);
        xcb_property_notify_event_t change{};
        change.response_type = XCB_PROPERTY_NOTIFY;
        change.window = window;
        change.atom = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        change.time = time;
        change.state = XCB_PROPERTY_NEW_VALUE;
        keys_->nativeEventFilter("xcb_generic_event_t", &change, nullptr);
    }
    xcb_window_t root() const {
        return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    // Whether the window manager names `window` the active one on the root.
    bool activeIs(const QWidget& window) {
        const char name[] = "_NET_ACTIVE_WINDOW";
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection_,
                                  xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr),
            &std::free);
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> active(
            xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, root(), atom->atom, XCB_ATOM_WINDOW, 0, 1),
                nullptr),
            &std::free);
        return active && xcb_get_property_value_length(active.get()) == 4 &&
               *static_cast<const xcb_window_t*>(xcb_get_property_value(active.get())) ==
                   static_cast<xcb_window_t>(window.winId());
    }

    // Whether the window system has the keyboard in `window`.
    bool keyboardIn(const QWidget& window) {
        const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr),
            &std::free);
        return focus && focus->focus == static_cast<xcb_window_t>(window.winId());
    }

    // Every event the window system sent the program before now has been read and dealt with:
    // the window system sends a change of a property of the window after them, and Qt reads
    // events in the order sent.
    void readSoFar() {
        struct Sentinel : QAbstractNativeEventFilter {
            xcb_window_t window = XCB_NONE;
            xcb_atom_t atom = XCB_NONE;
            bool seen = false;
            bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
                const auto* event = static_cast<const xcb_property_notify_event_t*>(message);
                seen = seen || ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                                event->window == window && event->atom == atom);
                return false;
            }
        } sentinel;
        static const char name[] = "_ORVANE_TEST_READ";
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection_,
                                  xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr),
            &std::free);
        sentinel.window = static_cast<xcb_window_t>(window_.winId());
        sentinel.atom = atom->atom;
        QCoreApplication::instance()->installNativeEventFilter(&sentinel);
        xcb_change_property(connection_, XCB_PROP_MODE_APPEND, sentinel.window, sentinel.atom,
                            XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(connection_);
        EXPECT_TRUE(testing::waitFor([&] { return sentinel.seen; }));
        QCoreApplication::instance()->removeNativeEventFilter(&sentinel);
    }

    // From now until it goes, the filter reads what Qt reads from the window system.
    struct Reading {
        BlockedKeys* keys;
        ~Reading() { QCoreApplication::instance()->removeNativeEventFilter(keys); }
    };
    [[nodiscard]] Reading readFromTheWindowSystem() {
        QCoreApplication::instance()->installNativeEventFilter(keys_.get());
        return Reading{keys_.get()};
    }

    // Shows `question` as the program shows a modal box, with what the window system has sent
    // still to be read, and gives it the keyboard once the window manager has: the button a key
    // pressed, empty when none did. A button's letter presses it at once and clicks it later.
    std::string pressedOn(QMessageBox& question, bool unasked) {
        question.setModal(true);
        question.show();
        keys_->ModalComingUp(&question, unasked);
        readSoFar();
        EXPECT_TRUE(testing::waitFor([&] { return keyboardIn(question); }))
            << "the window manager did not give the question the keyboard";
        readSoFar();
        keys_->KeyboardIn(&question);
        readSoFar();
        for (const QAbstractButton* button : question.buttons()) {
            if (button->isDown())
                return button->text().toStdString();
        }
        return "";
    }

    QString fieldHolds(const QString& text) {
        testing::waitFor([&] { return field_->text() == text; }, 10000);
        return field_->text();
    }

    xcb_connection_t* connection_ = nullptr;
    std::unique_ptr<BlockedKeys> keys_;
    QWidget window_;
    QLineEdit* field_ = new QLineEdit;
};

// A key read for the window while a modal dialog blocks it is held for the dialog. When the
// dialog goes before the window is told it has the keyboard again (it had the keyboard all
// along), the next key typed does not wait behind the held one for a window change that never
// comes: both reach the window, in the order typed.
TEST_F(BlockedKeysDesktopTest, AKeyTypedOnceTheDialogHasGoneReachesTheWindowAfterTheHeldOnes) {
    const xcb_keycode_t a = keyOf('a');
    const xcb_keycode_t b = keyOf('b');
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    focusIn();
    QDialog dialog(&window_);
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(testing::waitFor([&] { return QApplication::activeModalWidget() == &dialog; }));
    EXPECT_TRUE(read(XCB_KEY_PRESS, a, 1000)) << "held for the dialog";
    EXPECT_TRUE(read(XCB_KEY_RELEASE, a, 1010));
    dialog.hide();
    ASSERT_TRUE(testing::waitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(read(XCB_KEY_PRESS, b, 1500)) << "sent on behind the held keys";
    EXPECT_TRUE(read(XCB_KEY_RELEASE, b, 1510));
    EXPECT_TRUE(testing::waitFor([&] { return field_->text() == "ab"; }))
        << field_->text().toStdString();
}

// A menu's command key opens the dialog, and the name typed after it repeats that key within the
// same millisecond ("a", then "plan"). Qt checks the menu's key for a shortcut and then delivers
// its press: that is one key read, and every key of the name is still held for the dialog.
TEST_F(BlockedKeysDesktopTest, AKeysShortcutCheckAndItsPressAreOneKeyRead) {
    const xcb_keycode_t a = keyOf('a');
    const xcb_keycode_t p = keyOf('p');
    const xcb_keycode_t l = keyOf('l');
    const xcb_keycode_t n = keyOf('n');
    ASSERT_TRUE(a != 0 && p != 0 && l != 0 && n != 0);
    focusIn();
    for (const xcb_keycode_t code : {a, p, l, a, n})
        EXPECT_FALSE(readKey(code, 1000, window_));
    EXPECT_FALSE(deliver(QEvent::ShortcutOverride, a, 1000, window_));
    EXPECT_FALSE(deliver(QEvent::KeyPress, a, 1000, window_));
    keys_->ModalComingUp(nullptr);
    keys_->KeyboardIn(&window_);
    EXPECT_EQ(fieldHolds("plan").toStdString(), "plan");
}

// Keys read for the menu whose command opened a modal dialog. Read before the dialog came up, Qt
// delivers them to the closed menu, which no dialog blocks, while they are also held for the
// dialog: that copy goes no further. Read once it is up, they are held for it. Each reaches the
// dialog once, in the order typed.
TEST_F(BlockedKeysDesktopTest, KeysReadForAClosedMenuReachTheDialogOnce) {
    const xcb_keycode_t p = keyOf('p');
    const xcb_keycode_t q = keyOf('q');
    ASSERT_TRUE(p != 0 && q != 0);
    QWidget menu(&window_, Qt::Popup);
    menu.resize(40, 40);
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "read before the dialog came up" : "read once it was up");
        keys_ = std::make_unique<BlockedKeys>(connection_);
        focusIn(menu);
        field_->clear();
        if (before) {
            EXPECT_FALSE(readKey(p, 2000, menu));
        }
        menu.hide();
        keys_->ModalComingUp(nullptr);
        QDialog dialog(&window_);
        dialog.setModal(true);
        dialog.show();
        ASSERT_TRUE(testing::waitFor([&] { return QApplication::activeModalWidget() == &dialog; }));
        if (before) {
            EXPECT_TRUE(deliver(QEvent::ShortcutOverride, p, 2000, menu)) << "the copy's check";
            EXPECT_TRUE(deliver(QEvent::KeyPress, p, 2000, menu)) << "the copy";
            EXPECT_TRUE(deliver(QEvent::KeyRelease, p, 2000, menu));
        }
        EXPECT_TRUE(readKey(q, 2010, menu)) << "held for the dialog";
        dialog.hide();
        ASSERT_TRUE(testing::waitFor([] { return QApplication::activeModalWidget() == nullptr; }));
        keys_->KeyboardIn(&window_);
        const QString expected = before ? "pq" : "q";
        EXPECT_EQ(fieldHolds(expected).toStdString(), expected.toStdString());
        if (before) {
            EXPECT_FALSE(deliver(QEvent::KeyPress, p, 2000, window_)) << "the key sent again";
        }
    }
}

// A box the designer did not ask for takes no key typed before the window manager put it in front,
// judged by the window system's times however late the program reads the keys: a program held up
// for seconds after the box got the keyboard reads a key typed before the window manager's word
// and drops it. Once in front, the box takes a key typed after a pause; with no word from the
// window manager at all, one typed on after a pause once the box has had the keyboard a while.
TEST_F(BlockedKeysDesktopTest, AnUnaskedBoxTakesNoKeyTypedBeforeTheWindowManagerPutItInFront) {
    const xcb_keycode_t n = keyOf('n');
    ASSERT_NE(n, 0);
    QDialog box(&window_);
    box.setModal(true);
    box.show();
    ASSERT_TRUE(testing::waitFor([&] { return activeIs(box); }))
        << "the window manager did not make the box active";
    const auto boxWindow = static_cast<xcb_window_t>(box.winId());
    const xcb_timestamp_t shown = 50000;
    for (const bool wordComes : {true, false}) {
        SCOPED_TRACE(wordComes ? "the window manager makes it active" : "no word of it comes");
        keys_ = std::make_unique<BlockedKeys>(connection_);
        keys_->ModalComingUp(&box, true);
        focusIn(box);
        propertyChanged(boxWindow, "_ORVANE_BOX_SHOWN", shown);
        // The program is held up longer than a window manager takes, by its own clock.
        QTest::qWait(3200);
        EXPECT_TRUE(read(XCB_KEY_PRESS, n, shown + 1500, box)) << "typed before it was in front";
        if (wordComes) {
            propertyChanged(root(), "_NET_ACTIVE_WINDOW", shown + 1600);
            EXPECT_TRUE(read(XCB_KEY_PRESS, n, shown + 2400, box)) << "typed on after it";
            EXPECT_FALSE(read(XCB_KEY_PRESS, n, shown + 3800, box)) << "typed after a pause";
        } else {
            EXPECT_TRUE(read(XCB_KEY_PRESS, n, shown + 2600, box))
                << "typed before it had the keyboard a while";
            EXPECT_FALSE(read(XCB_KEY_PRESS, n, shown + 3700, box)) << "typed after a pause";
        }
    }
}

// A script's Quit ends the dialog the designer is typing into and asks whether to save. The keys
// the window system sent to the dialog before it went are read once it has gone and sent on to
// the window behind, and the question comes up while they are on their way back. They were typed
// for the dialog that went: none answers the question, neither on its way to the window behind
// nor once the question has the keyboard.
TEST_F(BlockedKeysDesktopTest, KeysOnTheirWayWhenAQuitsQuestionComesUpNeverAnswerIt) {
    const xcb_keycode_t n = keyOf('n');
    ASSERT_NE(n, 0);
    const Reading reading = readFromTheWindowSystem();
    QDialog saveAs(&window_);
    saveAs.setModal(true);
    saveAs.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&saveAs));
    keys_->DropUntilNextBoxIsShown();
    saveAs.hide();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));

    const xcb_timestamp_t typed = 70000;
    EXPECT_TRUE(readKey(n, typed, saveAs)) << "read for the dialog that went";
    QMessageBox question(QMessageBox::Question, QStringLiteral("Exit"), QStringLiteral("Save?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &window_);
    EXPECT_EQ(pressedOn(question, false), "") << "a key typed for the dialog answered the question";
    EXPECT_TRUE(question.isVisible());
    EXPECT_TRUE(field_->text().isEmpty()) << field_->text().toStdString();
}

// Keys typed before a box the designer had not read go on to the window behind it once it has
// gone, and the first of them (a shortcut) brings a question of its own, which comes up while the
// keys after it are still on their way back from the window system. They were typed for the window
// before the question came: none answers it, neither on its way back nor once the question has the
// keyboard, and the window gets them once the question has been answered.
TEST_F(BlockedKeysDesktopTest, KeysHandedOnFromAnUnreadBoxNeverAnswerAQuestionComingUpAsTheyGo) {
    const xcb_keycode_t n = keyOf('n');
    ASSERT_NE(n, 0);
    const Reading reading = readFromTheWindowSystem();
    QDialog box(&window_);
    box.setModal(true);
    box.show();
    ASSERT_TRUE(testing::waitFor([&] { return QApplication::activeModalWidget() == &box; }));
    keys_->ModalComingUp(&box, true);
    EXPECT_TRUE(readKey(n, 90000, window_)) << "typed for the window before the box was read";
    box.hide();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));

    // Handed on, and the question comes up before the window system has sent them back.
    keys_->KeyboardIn(&window_);
    QMessageBox question(QMessageBox::Question, QStringLiteral("Open"), QStringLiteral("Save?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &window_);
    question.setProperty(kallow::PromptService::kUnasked, true);
    EXPECT_EQ(pressedOn(question, true), "") << "a key typed before the question answered it";
    EXPECT_TRUE(question.isVisible());

    question.hide();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    keys_->KeyboardIn(&window_);
    EXPECT_EQ(fieldHolds("n").toStdString(), "n");
}

// A file name's completions pop up over the dialog and close again at once, as a name is typed
// and Enter pressed; the program reads of their grab of the keyboard only once they have gone.
// The grab was the program's own, not the window manager's taking a key (its close): the key
// typed next goes to the dialog as typed. The window manager's grab, which the window under the
// pointer hears of too, still holds it until the window manager has acted.
TEST_F(BlockedKeysDesktopTest, OnlyTheWindowManagersGrabOfTheKeyboardHoldsTheKeysTypedBehindIt) {
    const xcb_keycode_t y = keyOf('y');
    ASSERT_NE(y, 0);
    QDialog dialog(&window_);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The completions' window, made by the program and gone by now.
    const xcb_window_t completions = xcb_generate_id(connection_);
    const struct {
        const char* grab;
        xcb_window_t hears;  // the window of the program's that hears the keyboard went to it
        std::uint8_t detail;
        bool holds;
    } cases[] = {
        {"the completions'", completions, XCB_NOTIFY_DETAIL_NONLINEAR, false},
        {"the window manager's, the pointer over the main window", windowOf(window_),
         XCB_NOTIFY_DETAIL_POINTER, true},
    };
    xcb_timestamp_t typed = 60000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grab);
        keys_ = std::make_unique<BlockedKeys>(connection_);
        focusIn(dialog);
        focusChange(XCB_FOCUS_OUT, windowOf(dialog), XCB_NOTIFY_MODE_GRAB);
        focusChange(XCB_FOCUS_IN, c.hears, XCB_NOTIFY_MODE_GRAB, c.detail);
        focusChange(XCB_FOCUS_OUT, c.hears, XCB_NOTIFY_MODE_UNGRAB, c.detail);
        focusChange(XCB_FOCUS_IN, windowOf(dialog), XCB_NOTIFY_MODE_UNGRAB);
        EXPECT_EQ(read(XCB_KEY_PRESS, y, typed += 100, dialog), c.holds);
    }
}

}  // namespace
}  // namespace orvdesk
