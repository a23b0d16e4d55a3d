#include "DialogTypeAhead.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <kallow/WindowFamily.h>
#include <kallow/X11Calls.h>
#include <kallow/XKeyboard.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstring>

namespace fennick {
namespace {

// Written into the unused byte of a key event the program sends itself again, which tells it
// from a key typed since: the X server passes a sent event on as it was given.
constexpr std::uint8_t kSentAgain = 0xA5;
constexpr std::uint8_t kSentBit = 0x80;
// Far longer than a key takes to come back from the X server.
constexpr int kWayBackMs = 1000;
// How soon held keys are tried again on a window in front that does not take input yet.
constexpr int kRetryMs = 20;

// The window of the program that the X window `id` belongs to; none when it has gone (a
// dialog's X window goes as the dialog closes).
QWidget* windowOf(xcb_window_t id) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->internalWinId() == id) {
            return top;
        }
    }
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->internalWinId() == id) {
            return widget->window();
        }
    }
    return nullptr;
}

}  // namespace

DialogTypeAhead::DialogTypeAhead(QWidget* window) : QObject(window), window_(window) {
    QCoreApplication::instance()->installEventFilter(this);
    if (kallow::x11::connection() != nullptr) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        // A window coming to the front may be what held keys wait for.
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { caughtUp(); });
        retry_.setSingleShot(true);
        connect(&retry_, &QTimer::timeout, this, [this] { caughtUp(); });
    }
}

DialogTypeAhead::~DialogTypeAhead() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
        application->removeEventFilter(this);
    }
}

bool DialogTypeAhead::ofTheWindow(unsigned xWindow) const {
    if (window_.isNull()) {
        return false;
    }
    const QWidget* target = windowOf(xWindow);
    // Keys for a window that has gone are dropped by Qt, whoever they were for.
    if (target == nullptr || kallow::OpenedFrom(target, window_.data())) {
        return true;
    }
    // The list of completions of a file name field, which has no parent of its own.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!kallow::OpenedFrom(top, window_.data())) {
            continue;
        }
        for (const QCompleter* completer : top->findChildren<QCompleter*>()) {
            if (completer->popup() == target) {
                return true;
            }
        }
    }
    return false;
}

bool DialogTypeAhead::lostAt(unsigned xWindow) {
    const QWidget* target = windowOf(xWindow);
    // A closed dialog or its completions, or a window that a dialog just come up blocks.
    return target == nullptr || !target->isVisible() || !kallow::TakesInput(target);
}

bool DialogTypeAhead::onItsWay() const {
    return onItsWay_ && sentAt_.elapsed() < kWayBackMs;
}

void DialogTypeAhead::hold(const void* key, bool sentBefore) {
    RawKey raw;
    std::memcpy(raw.data(), key, raw.size());
    // A key sent again is older than every key held meanwhile.
    if (sentBefore) {
        held_.push_front(raw);
    } else {
        held_.push_back(raw);
    }
}

bool DialogTypeAhead::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    auto* key = static_cast<xcb_key_press_event_t*>(message);
    const std::uint8_t kind = key->response_type & ~kSentBit;
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) {
        return false;
    }
    if ((key->response_type & kSentBit) != 0 && key->pad0 == kSentAgain) {
        onItsWay_ = false;
        if (unsettled_ || lostAt(key->event)) {
            hold(key, true);
            settleLater();
            return true;
        }
        unsettled_ = true;
        settleLater();
        return false;
    }
    // Keys are typed as one stream: while keys typed before are held or on their way again, a
    // key for any window waits behind them, also one for a window that a dialog coming up has not
    // been told apart from yet; passed on at once, it would overtake them (an Enter would reach
    // a save dialog before the name typed for it).
    const bool behindOthers = !held_.empty() || onItsWay();
    if (!behindOthers && !ofTheWindow(key->event)) {
        return false;
    }
    if (behindOthers || unsettled_ || lostAt(key->event)) {
        hold(key, false);
        settleLater();
        return true;
    }
    unsettled_ = true;
    settleLater();
    return false;
}

void DialogTypeAhead::settleLater() {
    if (settling_) {
        return;
    }
    settling_ = true;
    // Posted while Qt reads the X connection, this runs once Qt has acted on the keys it has
    // read so far (a dialog they open is up by then, one they close gone).
    QMetaObject::invokeMethod(
        this,
        [this] {
            settling_ = false;
            unsettled_ = false;
            caughtUp();
        },
        Qt::QueuedConnection);
}

void DialogTypeAhead::caughtUp() {
    if (held_.empty() || unsettled_ || onItsWay()) {
        return;
    }
    xcb_connection_t* x = kallow::x11::connection();
    QWidget* front = QApplication::activeWindow();
    // With another program in front, the keys wait for one of this program's windows to come
    // back to the front; one in front that does not take input yet (a dialog coming up over
    // it) is tried again in a moment. A menu or a list of completions open in front takes the
    // keys from there, as it would have taken them typed.
    if (x == nullptr || front == nullptr) {
        return;
    }
    if (!front->isVisible() || !kallow::TakesInput(front) || front->internalWinId() == 0) {
        retry_.start(kRetryMs);
        return;
    }
    // One at a time, each once Qt has acted on the one before: a key may bring up a dialog that
    // the next ones are for.
    xcb_key_press_event_t key;
    std::memcpy(&key, held_.front().data(), sizeof key);
    held_.pop_front();
    const auto to = static_cast<xcb_window_t>(front->internalWinId());
    key.response_type &= ~kSentBit;
    key.event = to;
    key.child = XCB_NONE;
    key.pad0 = kSentAgain;
    // No event mask: the X server gives it to the program that made the window, this one.
    xcb_send_event(x, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
    onItsWay_ = true;
    sentAt_.start();
    // A key sent to a window that goes before the key reaches it never comes back; the keys
    // held behind it go on once it is given up on, not only when another key comes.
    retry_.start(kWayBackMs + kRetryMs);
    xcb_flush(x);
}

void DialogTypeAhead::dialogClosed(QWidget* dialog) {
    // A file name's completions would go on taking the keys typed after the Enter that closed
    // the dialog.
    for (QCompleter* completer : dialog->findChildren<QCompleter*>()) {
        if (completer->popup() != nullptr) {
            completer->popup()->hide();
        }
    }
    // Only a dialog that had the keyboard gives it on: one closed from elsewhere (a client's
    // call) leaves it where the user is.
    const QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active->isVisible() && !kallow::OpenedFrom(active, dialog)) {
        return;
    }
    QWidget* opener = kallow::OpenerOf(dialog);
    if (opener == nullptr) {
        opener = window_.data();
    }
    QWidget* next = kallow::TakesInput(opener) ? opener : QApplication::activeModalWidget();
    // A dialog the window manager was slow to give the keyboard, or whose list of completions gave
    // it back to the window behind, never had it: the X server has it there already, and Qt,
    // which took the dialog for active, is left with no active window.
    const bool untold = active == nullptr && kallow::XKeyboardIn(next);
    kallow::XKeyboardTo(next);
    if (untold) {
        kallow::XKeyboardToldToQt(next);
    }
}

void DialogTypeAhead::modalGoing(QWidget* unblocked) {
    // The dialog with the keyboard hands it on before its window goes, not once it has gone.
    QWidget* going = kallow::DialogHandingKeyboardTo(unblocked, window_.data());
    if (going == nullptr || !kallow::OpenedFrom(going, window_.data())) {
        return;
    }
    dialogClosed(going);
    handedOnEarly_ = going;
}

bool DialogTypeAhead::eventFilter(QObject* watched, QEvent* event) {
    if (window_.isNull()) {
        return false;
    }
    if (event->type() == QEvent::WindowUnblocked) {
        if (auto* window = qobject_cast<QWidget*>(watched);
            window != nullptr && window->isWindow()) {
            modalGoing(window);
        }
        return false;
    }
    if (event->type() != QEvent::Hide || event->spontaneous()) {
        return false;
    }
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog != nullptr && dialog->isWindow() && kallow::OpenedFrom(dialog, window_.data())) {
        if (handedOnEarly_ == dialog) {
            handedOnEarly_ = nullptr;
        } else {
            dialogClosed(dialog);
        }
    }
    return false;
}

}  // namespace fennick
