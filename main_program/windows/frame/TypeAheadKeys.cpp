#include "windows/frame/TypeAheadKeys.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstring>
#include <utility>

namespace orvdesk {

namespace {

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool unreadSince(const QElapsedTimer& since) {
    return std::chrono::milliseconds(since.elapsed()) < TypeAheadKeys::kUnread;
}

}  // namespace

TypeAheadKeys::TypeAheadKeys(QWidget* owner) : QObject(owner), owner_(owner) {
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TypeAheadKeys::~TypeAheadKeys() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
        application->removeEventFilter(this);
    }
}

std::chrono::milliseconds TypeAheadKeys::SinceLastKey() const {
    if (!lastKey_.isValid())
        return std::chrono::hours(1);
    return std::chrono::milliseconds(lastKey_.elapsed());
}

void TypeAheadKeys::HoldWhileBoxIsUp() {
    holding_ = true;
    heldX_.clear();
    held_.clear();
    boxUp_.start();
}

void TypeAheadKeys::Drop() {
    holding_ = false;
    heldX_.clear();
    held_.clear();
}

void TypeAheadKeys::HandOn(QWidget* fallback) {
    holding_ = false;
    // Sent back through the X server to the window behind the box, the keys are read after the
    // box as any key is, each with the modifiers it was typed with, and ahead of those typed
    // from now on.
    const auto window = static_cast<xcb_window_t>(owner_->internalWinId());
    if (xcb_connection_t* connection = x11Connection();
        connection && window != XCB_NONE && !heldX_.empty()) {
        for (XKey& raw : std::exchange(heldX_, {})) {
            auto* key = reinterpret_cast<xcb_key_press_event_t*>(raw.data());
            key->response_type &= 0x7f;
            key->event = window;
            key->child = XCB_NONE;
            xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, raw.data());
        }
        xcb_flush(connection);
    }
    const std::vector<Key> keys = std::exchange(held_, {});
    for (const Key& key : keys) {
        // The first key of a code opens the cell's editor, which then has the keyboard for the
        // rest: each key goes where the one before it left the focus.
        QWidget* target = owner_->focusWidget();
        if (target == nullptr)
            target = fallback;
        if (target == nullptr)
            return;
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, key.text);
        QCoreApplication::sendEvent(owner_->focusWidget() ? owner_->focusWidget() : target,
                                    &release);
    }
}

bool TypeAheadKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!holding_ || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto type = static_cast<std::uint8_t>(event->response_type & 0x7f);
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Qt drops the keys that reach a window the box blocks, as those typed in the moment
    // between the box's showing and its getting the keyboard do. A key for the box itself once
    // it can have been read is the designer's answer to it.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    const QWidget* box = QApplication::activeModalWidget();
    if (box && key->event == static_cast<xcb_window_t>(box->internalWinId()) &&
        !unreadSince(boxUp_))
        return false;
    XKey raw;
    std::memcpy(raw.data(), key, raw.size());
    heldX_.push_back(raw);
    return true;
}

bool TypeAheadKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    if (type == QEvent::KeyPress)
        lastKey_.start();
    // Without an X server the keys are held as Qt delivers them: only those that reach the box
    // too early for it can be, as Qt drops those for the window the box blocks.
    if (!holding_ || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() == owner_)
        return false;
    // A key that reaches the box before it can have been read was typed for the sheet.
    if (!unreadSince(boxUp_))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress && key->key() != Qt::Key_unknown)
        held_.push_back({key->key(), key->modifiers(), key->text()});
    return true;
}

}  // namespace orvdesk
