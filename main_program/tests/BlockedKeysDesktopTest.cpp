// The keys held for a modal dialog, on a real X server (scripts/with-xvfb.sh): the window system's
// key events are given to the filter as Qt reads them, and the keys it sends on come back
// through the X server as a keyboard's would.
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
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
        xcb_key_press_event_t key{};
        key.response_type = kind;
        key.detail = code;
        key.time = time;
        key.root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        key.event = static_cast<xcb_window_t>(window_.winId());
        key.same_screen = 1;
        return keys_->nativeEventFilter("xcb_generic_event_t", &key, nullptr);
    }

    void focusIn() {
        xcb_focus_in_event_t focus{};
        focus.response_type = XCB_FOCUS_IN;
        focus.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        focus.event = static_cast<xcb_window_t>(window_.winId());
        keys_->nativeEventFilter("xcb_generic_event_t", &focus, nullptr);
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

}  // namespace
}  // namespace orvdesk
