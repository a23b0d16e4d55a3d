#include "windows/frame/GlobalHotKey.h"

#include <QWidget>

#include <kallow/X11Calls.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace orvdesk {

namespace x11 = kallow::x11;

namespace {

// The X key symbol of a Qt key: letters and digits are their Latin-1 codes, F1 to F35 follow
// each other from 0xFFBE; the others a hot key may use are listed.
std::uint32_t keysymOf(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<std::uint32_t>(key - Qt::Key_A + 'a');
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Space)
        return static_cast<std::uint32_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xFFBE + static_cast<std::uint32_t>(key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Home: return 0xFF50;
        case Qt::Key_End: return 0xFF57;
        case Qt::Key_Insert: return 0xFF63;
        case Qt::Key_Delete: return 0xFFFF;
        case Qt::Key_PageUp: return 0xFF55;
        case Qt::Key_PageDown: return 0xFF56;
        default: return 0;
    }
}

// The key code that carries `keysym` on this keyboard; 0 for none.
std::uint8_t keycodeOf(xcb_connection_t* connection, std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const x11::Owned<xcb_get_keyboard_mapping_reply_t> reply(
        xcb_get_keyboard_mapping_reply(
            connection,
            xcb_get_keyboard_mapping(connection, setup->min_keycode,
                                     static_cast<std::uint8_t>(count)),
            nullptr),
        &std::free);
    if (!reply)
        return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perCode = reply->keysyms_per_keycode;
    for (int code = 0; code < count; ++code)
        for (int level = 0; level < perCode; ++level)
            if (symbols[code * perCode + level] == keysym)
                return static_cast<std::uint8_t>(setup->min_keycode + code);
    return 0;
}

std::uint16_t x11Modifiers(Qt::KeyboardModifiers modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// Whether the window manager says, in the root window's _NET_SUPPORTED, that it takes `request`.
bool windowManagerTakes(xcb_connection_t* connection, xcb_atom_t request) {
    const xcb_atom_t supported = x11::atomNamed(connection, "_NET_SUPPORTED", true);
    if (request == XCB_ATOM_NONE || supported == XCB_ATOM_NONE)
        return false;
    const std::vector<std::uint32_t> atoms = x11::valuesOf(
        connection, x11::rootWindow(connection), supported, XCB_ATOM_ATOM, 4096);
    return std::find(atoms.begin(), atoms.end(), request) != atoms.end();
}

// Caps Lock and Num Lock must not stop the key: it is grabbed with each of their states.
constexpr std::array<std::uint16_t, 4> kLockStates = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                      XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// The X server keeps a key grab per program (per connection), not per object that asked for
// it: each main window of the program holds the key, and the grab is made for the first holder
// and let go with the last. Letting go earlier would take the key from the windows that remain.
std::map<std::pair<std::uint8_t, std::uint16_t>, int>& holders() {
    static std::map<std::pair<std::uint8_t, std::uint16_t>, int> held;
    return held;
}

}  // namespace

GlobalHotKey::GlobalHotKey(QObject* parent) : QObject(parent) {}

GlobalHotKey::~GlobalHotKey() {
    Unregister();
}

bool GlobalHotKey::Register(const QKeySequence& keys, QString* why) {
    Unregister();
    const auto fail = [why](const QString& text) {
        if (why != nullptr)
            *why = text;
        return false;
    };
    xcb_connection_t* connection = x11::connection();
    if (connection == nullptr)
        return fail(QStringLiteral("this desktop (%1) lets no program have a key of its own "
                                   "outside its windows")
                        .arg(QGuiApplication::platformName()));
    if (keys.isEmpty())
        return fail(QStringLiteral("no key is chosen"));
    const QKeyCombination combination = keys[0];
    const std::uint32_t keysym = keysymOf(combination.key());
    const std::uint8_t keycode = keysym == 0 ? 0 : keycodeOf(connection, keysym);
    if (keycode == 0)
        return fail(QStringLiteral("the keyboard has no key %1").arg(keys.toString()));
    const std::uint16_t modifiers = x11Modifiers(combination.keyboardModifiers());
    int& holding = holders()[{keycode, modifiers}];
    if (holding == 0) {
        const xcb_window_t root = x11::rootWindow(connection);
        bool refused = false;
        for (const std::uint16_t lock : kLockStates) {
            xcb_generic_error_t* error = xcb_request_check(
                connection, xcb_grab_key_checked(connection, 1, root, modifiers | lock, keycode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            if (error != nullptr) {
                refused = true;
                std::free(error);
            }
        }
        if (refused) {
            for (const std::uint16_t lock : kLockStates)
                xcb_ungrab_key(connection, keycode, root, modifiers | lock);
            xcb_flush(connection);
            holders().erase({keycode, modifiers});
            return fail(QStringLiteral("another program holds %1").arg(keys.toString()));
        }
    }
    ++holding;
    keycode_ = keycode;
    modifiers_ = modifiers;
    QCoreApplication::instance()->installNativeEventFilter(this);
    return true;
}

void GlobalHotKey::Unregister() {
    if (keycode_ == 0)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    const auto held = holders().find({keycode_, modifiers_});
    const bool last = held == holders().end() || --held->second == 0;
    if (last && held != holders().end())
        holders().erase(held);
    if (xcb_connection_t* connection = last ? x11::connection() : nullptr) {
        const xcb_window_t root = x11::rootWindow(connection);
        for (const std::uint16_t lock : kLockStates)
            xcb_ungrab_key(connection, keycode_, root, modifiers_ | lock);
        xcb_flush(connection);
    }
    keycode_ = 0;
    modifiers_ = 0;
}

bool GlobalHotKey::BringForward(QWidget& window, std::uint32_t pressed) {
    xcb_connection_t* connection = x11::connection();
    if (connection == nullptr || !window.isWindow() || window.isHidden())
        return false;
    const xcb_atom_t activate = x11::atomNamed(connection, "_NET_ACTIVE_WINDOW", true);
    if (!windowManagerTakes(connection, activate))
        return false;
    // Source 2 is a pager's or task bar's request, made for the user: the window manager shows a
    // minimised window again in the state it had, where a program's own request to map its
    // window or to drop the minimised state would take the maximised state back for a moment,
    // and may ignore a program that asks for the focus while the user works in another one.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = activate;
    message.data.data32[0] = 2;
    message.data.data32[1] = pressed != 0 ? pressed : XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, x11::rootWindow(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    return true;
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (keycode_ == 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    const std::uint16_t relevant = press->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
    if (press->detail != keycode_ || relevant != modifiers_)
        return false;
    pressed_ = press->time;
    emit Activated();
    return true;
}

}  // namespace orvdesk
