#include "windows/frame/BlockedKeys.h"

#include "windows/frame/KeyHandOn.h"

#include <QApplication>
#include <QByteArray>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <kallow/DesignerInput.h>
#include <kallow/PromptService.h>
#include <kallow/ReadingPause.h>
#include <kallow/WindowFamily.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace orvdesk {

namespace {

// Keys read but not seen delivered are forgotten after this many: the bookkeeping of a key that
// Qt consumed without an event (an input method's) must not grow. A long load holds the event
// loop while the designer types on, and every key typed meanwhile must still be known when the
// dialog its first keys open comes up: the bound is far above what anyone types in that time.
constexpr std::size_t kReadKept = 4096;
// Held keys that no window has taken are dropped, as Qt would have dropped them, once the
// designer types on after a pause this long and the program has had that long to give them to a
// window. Either alone is no sign that they were given up: a long load ends with keys typed long
// before, and a busy machine may keep the program from reading keys typed in one go.
constexpr std::int64_t kHeldMilliseconds = 5000;

// Windows that no modal dialog blocks: Qt delivers their keys while one is up.
bool neverBlocked(const QWidget* window) {
    switch (window->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
            return true;
        default:
            return false;
    }
}

// Whether a key Qt gives to `window` reaches the modal dialog that is up (or the windows it
// opened), as one sent to the dialog again must: Qt gives every key to the popup open over the
// dialog, and a file name's list of completions, which has no parent, stands in for the name box
// it completes.
bool reachesDialog(const QWidget* window) {
    if (kallow::TakesInput(window))
        return true;
    if (window->windowType() != Qt::Popup || !window->isVisible())
        return false;
    const QWidget* completes = window->focusProxy();
    return completes != nullptr && kallow::TakesInput(completes->window());
}

// A window of the program whose close by the window manager sends the keyboard to another of
// its windows: a dialog or tool window, modal or not, any window opened from another one, or a
// window of its own whose close leaves the program running (a report, the print preview). Keys
// typed right behind the close were typed for that other window. The main window's close ends
// the program, or asks first.
bool closesToAnotherWindow(const QWidget* window) {
    return window->isWindow() && window->isVisible() &&
           (window->windowType() == Qt::Dialog || window->windowType() == Qt::Tool ||
            window->isModal() || kallow::OpenerOf(window) != nullptr ||
            window->property(kallow::kShownOver).isValid() ||
            !window->testAttribute(Qt::WA_QuitOnClose));
}

// The window the keyboard goes back to once `window`, a window of its own that the program
// outlives, has closed: the one that opened it, else the main window.
QWidget* windowBehind(const QWidget* window) {
    QWidget* opener = kallow::OpenerOf(window);
    if (opener != nullptr && opener->window()->isVisible())
        return opener->window();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != window && top->isVisible() && top->windowType() == Qt::Window &&
            top->testAttribute(Qt::WA_QuitOnClose) && kallow::TakesInput(top))
            return top;
    }
    return nullptr;
}

bool isKey(const xcb_generic_event_t& event) {
    const std::uint8_t kind = event.response_type & 0x7f;
    return kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE;
}

}  // namespace

std::int32_t BlockedKeys::TypingPause() {
    return kallow::ReadingPause();
}

BlockedKeys::BlockedKeys(xcb_connection_t* connection) : connection_(connection) {
    const auto intern = [&](const char* name) {
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
        if (atom == nullptr)
            return xcb_atom_t(XCB_NONE);
        const xcb_atom_t found = atom->atom;
        free(atom);
        return found;
    };
    activeAtom_ = intern("_NET_ACTIVE_WINDOW");
    protocolsAtom_ = intern("WM_PROTOCOLS");
    deleteAtom_ = intern("WM_DELETE_WINDOW");
    if (const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data)
        root_ = screen->root;
    managerKeys_ = std::make_unique<WindowManagerKeys>(
        connection_, root_, [this](xcb_window_t box, WindowManagerKeys::Keys keys) {
            managerAnswered(box, std::move(keys));
        });
    // The window manager tells which window is active on the root: the program hears of it along
    // with whatever else of the root it listens to.
    if (root_ != XCB_NONE) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, root_), nullptr);
        if (attributes != nullptr) {
            const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
            free(attributes);
            xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(connection_);
        }
    }
}

BlockedKeys::~BlockedKeys() = default;

QWidget* BlockedKeys::receiver(const xcb_key_press_event_t& key) const {
    // Qt gives a key to the window that got the keyboard last, whichever window the window
    // system sent it to; a window hidden since takes no key, nor does one hidden once the window
    // system sent it the key.
    if (focus_ != XCB_NONE) {
        QWidget* focus = QWidget::find(focus_);
        if (focus != nullptr && focus->window()->isVisible())
            return focus;
    }
    return QWidget::find(key.event);
}

void BlockedKeys::keyboardBehind(xcb_window_t closing, xcb_timestamp_t time) {
    // A window with the keyboard that is taken off the screen leaves the window system's focus on
    // the window manager's frame around it, or on no window, until the window manager gives the
    // keyboard to another window; the window system throws away what is typed meanwhile. Qt
    // gives the keyboard to the window a dialog stands over (the dialog is transient for it)
    // before it takes the dialog off the screen; a window of its own (a report) says here, before
    // it goes, where the keyboard goes back to.
    const QWidget* window = QWidget::find(closing);
    if (window == nullptr || !window->isWindow() || !window->isVisible() || window->isModal() ||
        focus_ != closing || window->testAttribute(Qt::WA_QuitOnClose) ||
        (window->windowHandle() != nullptr && window->windowHandle()->transientParent() != nullptr))
        return;
    const QWidget* behind = windowBehind(window);
    if (behind == nullptr || behind->internalWinId() == 0)
        return;
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT,
                        static_cast<xcb_window_t>(behind->internalWinId()),
                        time != 0 ? time : XCB_CURRENT_TIME);
    xcb_flush(connection_);
}

bool BlockedKeys::forBlockedWindow(const xcb_key_press_event_t& key) const {
    if (QApplication::activeModalWidget() == nullptr)
        return false;
    QWidget* widget = receiver(key);
    if (widget == nullptr)
        return false;
    QWidget* window = widget->window();
    if (!neverBlocked(window))
        return !kallow::TakesInput(window);
    // A menu open over the dialog, a list of completions or a tooltip takes its keys. A menu
    // that has closed (its command opened the dialog) had them typed for its window.
    if (window->windowType() != Qt::Popup || window->isVisible())
        return false;
    window = kallow::OpenerOf(window);
    return window != nullptr && !kallow::TakesInput(window);
}

bool BlockedKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->format == 32 && client->type == protocolsAtom_ && protocolsAtom_ != XCB_NONE &&
            client->data.data32[0] == deleteAtom_) {
            // Closed by a key the window manager took (Alt+F4) that was typed before the box
            // was read: it was meant for the window in front before, and would answer the box
            // as Cancel, unseen. The box stays.
            if (closeTypedOn(client->window, client->data.data32[1]))
                return true;
            closedByWindowManager(client->window, client->data.data32[1]);
            keyboardBehind(client->window, client->data.data32[1]);
        }
        return false;
    }
    if ((event->response_type & 0x7f) == XCB_FOCUS_OUT) {
        grabbed(*static_cast<const xcb_focus_in_event_t*>(message));
        return false;
    }
    if ((event->response_type & 0x7f) == XCB_FOCUS_IN) {
        const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
        grabbed(*focus);
        if (focus->detail != XCB_NOTIFY_DETAIL_POINTER) {
            focus_ = focus->event;
            boxGotKeyboard(focus->event);
        }
        return false;
    }
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (managerKeys_->Answer(*change))
            return true;
        if (change->atom == activeAtom_ && change->window == root_ && activeAtom_ != XCB_NONE) {
            activeWindowChanged(change->time);
            return false;
        }
        return shownStampCame(*change);
    }
    if (!isKey(*event))
        return false;
    const auto& key = *static_cast<const xcb_key_press_event_t*>(message);
    // A key this filter sent on is one the designer typed, at the time it carries: one on its way
    // when the question of a script's Quit came up was typed for the boxes the Quit ended, and one
    // on its way to a window that a box not asked for came up over was typed for that window
    // before the box; either is judged as the keys read then.
    const bool sentOn = (event->response_type & 0x80) != 0;
    const bool unaskedBoxUp = !unaskedBox_.isNull() && unaskedBox_->isVisible();
    const bool judgedAsRead = unaskedBoxUp && (behindGoesNowhere_ || sentBehindBox(key));
    if (!sentOn || (judgedAsRead && (dropping_ || untilPause_))) {
        const bool afterPause =
            !lastTyped_ || std::int32_t(key.time - *lastTyped_) >= TypingPause();
        if (!sentOn || !lastTyped_ || std::int32_t(key.time - *lastTyped_) > 0)
            lastTyped_ = key.time;
        // Typed before the box had the keyboard, for the boxes that went before it; a box that
        // went without ever having it (closed by a script) leaves the keys to the windows again.
        if (dropping_ && QApplication::activeModalWidget() == nullptr)
            dropping_ = false;
        if (dropping_) {
            keepBehind(key);
            return sentOn ? sentOnTaken(key) : true;
        }
        // Typed on for the window the box came up over, before the designer looked at it. Once
        // the box has gone (answered with the mouse) keys go where they are typed again.
        if (untilPause_ && QApplication::activeModalWidget() == nullptr)
            untilPause_ = false;
        if (untilPause_) {
            const bool typedOn = !inFrontAt(key.time) || !afterPause ||
                                 (event->response_type & 0x7f) != XCB_KEY_PRESS;
            if (typedOn) {
                keepBehind(key);
                return sentOn ? sentOnTaken(key) : true;
            }
            untilPause_ = false;
        }
    }
    if ((event->response_type & 0x80) == 0) {
        const QWidget* to = receiver(key);
        const auto box = to != nullptr ? static_cast<xcb_window_t>(to->window()->internalWinId())
                                       : xcb_window_t{XCB_NONE};
        if (managerKeys_->Waits(key, box))
            return true;
        // Typed after the window manager's close, for the window the box goes back to.
        if (closing_ != XCB_NONE && box == closing_ && to->window()->isVisible()) {
            hold(key);
            return true;
        }
    }
    // One sent again, on its way to Qt. An Enter sent before it may have opened a dialog (a
    // question over the file dialog) that now blocks the window it was sent to, or that does so
    // before Qt delivers it: either way it is held for that dialog as a key read.
    if ((event->response_type & 0x80) != 0) {
        // A window has come up since it was sent on, and Qt would give the key to that one.
        if (!KeyHandOn::Passes(kallow::DesignerInput::TypedUnseen(key.time, key.detail),
                               receiver(key)))
            return sentOnTaken(key);
        sent_ = std::max(0, sent_ - 1);
        if (forGoneWindow(key))
            return true;
        const QWidget* to = QWidget::find(key.event)->window();
        if (QApplication::activeModalWidget() != nullptr && !neverBlocked(to) &&
            !kallow::TakesInput(to)) {
            hold(key);
            return true;
        }
        remember(key);
        return false;
    }
    if (sent_ > 0 && !sentTo_.isNull() && sentTo_->isVisible()) {
        send(key, sentTo_);
        return true;
    }
    sent_ = 0;
    if (!held_.empty() && std::int32_t(key.time - lastHeld_) > kHeldMilliseconds &&
        heldSince_.elapsed() > kHeldMilliseconds)
        held_.clear();
    if (!held_.empty() && !forBlockedWindow(key)) {
        // The dialog went without its window being told it has the keyboard (the window behind
        // had it all along): the keys held go there now, and this one after them.
        if (QWidget* widget = receiver(key); widget != nullptr && widget->window()->isVisible()) {
            KeyboardIn(widget->window());
            send(key, widget->window());
            return true;
        }
    }
    if (!held_.empty() || forBlockedWindow(key)) {
        hold(key);
        return true;
    }
    if (forGoneWindow(key))
        return true;
    remember(key);
    noteBoxKey(key);
    return false;
}

bool BlockedKeys::sentBehindBox(const xcb_key_press_event_t& key) const {
    const QWidget* to = QWidget::find(key.event);
    return to != nullptr && !kallow::TakesInput(to->window());
}

bool BlockedKeys::sentOnTaken(const xcb_key_press_event_t& key) {
    // Back from the window system and going no further: Qt never delivers it.
    sent_ = std::max(0, sent_ - 1);
    const auto at = std::find_if(resent_.begin(), resent_.end(), [&](const auto& sent) {
        return sent.detail == key.detail && sent.time == key.time &&
               (sent.response_type & 0x7f) == (key.response_type & 0x7f);
    });
    if (at != resent_.end())
        resent_.erase(at);
    return true;
}

void BlockedKeys::noteBoxKey(const xcb_key_press_event_t& key) {
    // A window the window manager may close back to another: the keys it reads before the close
    // comes may have been typed after it.
    const QWidget* widget = receiver(key);
    if (widget == nullptr || !closesToAnotherWindow(widget->window()))
        return;
    xcb_key_press_event_t kept = key;
    kept.event = static_cast<xcb_window_t>(widget->window()->internalWinId());
    if (boxKeys_.size() == kReadKept)
        boxKeys_.pop_front();
    boxKeys_.push_back(kept);
}

void BlockedKeys::grabbed(const xcb_focus_in_event_t& focus) {
    // The window manager took a key from a box with the keyboard (a grab of our own, for a
    // popup, is not its), or the key was let go.
    if (focus.mode != XCB_NOTIFY_MODE_GRAB && focus.mode != XCB_NOTIFY_MODE_UNGRAB)
        return;
    // The keyboard went to a window the program made: the grab was its own popup's (a file
    // name's completions), whose window may be gone before the program reads of it. Keys typed
    // meanwhile wait for nothing the window manager does. A window that hears of the grab only
    // for the pointer being over it (the window manager grabs on the root) did not get the
    // keyboard.
    if ((focus.response_type & 0x7f) == XCB_FOCUS_IN && focus.mode == XCB_NOTIFY_MODE_GRAB &&
        focus.detail < XCB_NOTIFY_DETAIL_POINTER && focus.event != focus_ &&
        madeHere(focus.event)) {
        managerKeys_->OwnGrab();
        return;
    }
    if (focus.detail == XCB_NOTIFY_DETAIL_POINTER || focus.event != focus_ ||
        QApplication::activePopupWidget() != nullptr)
        return;
    const QWidget* box = QWidget::find(focus.event);
    if (box == nullptr || !closesToAnotherWindow(box))
        return;
    managerKeys_->Grabbed(focus.event, focus.mode == XCB_NOTIFY_MODE_UNGRAB);
}

bool BlockedKeys::madeHere(xcb_window_t window) const {
    // The window system gives each program's windows numbers from a range of its own.
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

void BlockedKeys::managerAnswered(xcb_window_t box, WindowManagerKeys::Keys keys) {
    // The window manager did something else with its key: the keys that waited are the box's,
    // or, once it has gone meanwhile, the window's with the keyboard.
    QWidget* window = QWidget::find(box);
    if (window != nullptr && window->isVisible() && kallow::TakesInput(window)) {
        for (const xcb_key_press_event_t& key : keys)
            send(key, window);
        return;
    }
    for (const xcb_key_press_event_t& key : keys)
        hold(key);
    QWidget* now = QApplication::activeWindow();
    if (now != nullptr && now->isVisible() && kallow::TakesInput(now))
        KeyboardIn(now);
}

void BlockedKeys::closedByWindowManager(xcb_window_t box, xcb_timestamp_t time) {
    // The keys typed after the key the window manager took from the box waited for it: it asked
    // for this close, and they were typed for the window the box goes back to.
    // So were those read for the box after this message, while it has the keyboard still: the
    // window system sent the close before them. Qt closes the box only once it has read them.
    const bool keyTaken = managerKeys_->TookKeyFrom(box);
    const WindowManagerKeys::Keys waited = managerKeys_->Closed(box);
    for (const xcb_key_press_event_t& key : waited)
        hold(key);
    const QWidget* window = QWidget::find(box);
    if (!waited.empty() || (box == focus_ && window != nullptr && closesToAnotherWindow(window)))
        closing_ = box;
    // The window manager's close (Alt+F4, its close button) comes after the keys the designer
    // typed behind it, which the box took and had no use for, or which answered it first: typed
    // after the close, they were for the window the box goes back to, which gets them once it
    // has the keyboard. Of a close by the pointer only the time is known, and a busy window
    // system stamps a click and the keys right behind it alike: those count as after it. A close
    // that gives no time leaves nothing to judge them by.
    const bool after = time != XCB_CURRENT_TIME && holdBoxKeysAfter(box, time, !keyTaken);
    // A key typed after the close answered the box first: the window it went back to may have
    // the keyboard already.
    QWidget* now = QApplication::activeWindow();
    if ((after || !waited.empty()) && (window == nullptr || !window->isVisible()) &&
        now != nullptr && now->isVisible() && kallow::TakesInput(now))
        KeyboardIn(now);
}

void BlockedKeys::AnsweredByClick(const QWidget* box, std::uint32_t pressed) {
    // A window manager that grabs the button to raise the window it is pressed on holds the
    // click until it has looked at it, while the keys typed after it go straight on to the box.
    // On a busy desktop the box has them before the click that answers it.
    if (box->internalWinId() != 0)
        holdBoxKeysAfter(static_cast<xcb_window_t>(box->internalWinId()), pressed);
}

bool BlockedKeys::holdBoxKeysAfter(xcb_window_t box, xcb_timestamp_t time, bool sameMillisecond) {
    std::vector<xcb_key_press_event_t> after;
    for (auto at = boxKeys_.begin(); at != boxKeys_.end();) {
        if (at->event == box && std::int32_t(at->time - time) > (sameMillisecond ? -1 : 0)) {
            after.push_back(*at);
            at = boxKeys_.erase(at);
        } else {
            ++at;
        }
    }
    // A release goes along only with its press.
    for (const xcb_key_press_event_t& key : after) {
        if ((key.response_type & 0x7f) == XCB_KEY_PRESS ||
            std::any_of(after.begin(), after.end(), [&](const auto& press) {
                return press.detail == key.detail && (press.response_type & 0x7f) == XCB_KEY_PRESS;
            }))
            hold(key);
    }
    return !after.empty();
}

void BlockedKeys::CloseDealtWith(QWidget* window) {
    if (closing_ == XCB_NONE || window->internalWinId() != closing_ || !window->isVisible())
        return;
    closing_ = XCB_NONE;
    if (window->isActiveWindow() && kallow::TakesInput(window))
        KeyboardIn(window);
}

bool BlockedKeys::forGoneWindow(const xcb_key_press_event_t& key) {
    // A dialog closed by a key destroys its window at once, and a window kept for later (a
    // report) is hidden; the window system sends keys there until it has heard of it, and Qt
    // drops them: they were typed for the window that has the keyboard next.
    if (const QWidget* to = QWidget::find(key.event); to != nullptr && to->window()->isVisible())
        return false;
    QWidget* now = QApplication::activeWindow();
    if (held_.empty() && now != nullptr && now->isVisible() && kallow::TakesInput(now))
        send(key, now);
    else
        hold(key);
    return true;
}

void BlockedKeys::remember(const xcb_key_press_event_t& key) {
    read_.push_back(key);
    if (read_.size() > kReadKept)
        read_.pop_front();
}

bool BlockedKeys::Delivered(const QKeyEvent& key, const QObject* window) {
    const auto code = static_cast<xcb_keycode_t>(key.nativeScanCode());
    const auto time = static_cast<xcb_timestamp_t>(key.timestamp());
    // Qt checks a key for a shortcut before it delivers the press: both are the one key read.
    // Another press of the same key in the same millisecond (the "a" of "plan" typed after the
    // menu's "a") comes after a release.
    if (key.type() == QEvent::KeyPress && checked_ && checked_->code == code &&
        checked_->time == time)
        return std::exchange(checked_, std::nullopt)->copy;
    checked_.reset();
    const bool press = key.type() != QEvent::KeyRelease;
    const auto same = [&](const xcb_key_press_event_t& read) {
        return read.detail == code && read.time == time &&
               ((read.response_type & 0x7f) == XCB_KEY_PRESS) == press;
    };
    // A key held, or sent again and not yet back, whose first reading Qt delivers anyway: to
    // the window it had read it for, a closed menu or a window behind the dialog. Qt reads the
    // keys it is sent again after it, and gives them to the dialog, a window of the dialog's own
    // or the list of completions that a key sent before them opened.
    bool copy = std::any_of(held_.begin(), held_.end(), same) ||
                std::any_of(behind_.begin(), behind_.end(), same);
    if (!copy) {
        const auto at = std::find_if(resent_.begin(), resent_.end(), same);
        if (at != resent_.end()) {
            const auto* to = qobject_cast<const QWindow*>(window);
            const QWidget* widget = to != nullptr ? QWidget::find(to->winId()) : nullptr;
            copy = widget != nullptr && !reachesDialog(widget->window());
            // Qt delivers them in the order sent: those before the one found went nowhere.
            if (!copy)
                resent_.erase(resent_.begin(), at + 1);
        }
        const auto read = std::find_if(read_.begin(), read_.end(), same);
        if (read != read_.end())
            read_.erase(read_.begin(), read + 1);
    }
    if (key.type() == QEvent::ShortcutOverride)
        checked_ = Checked{code, time, copy};
    return copy;
}

void BlockedKeys::DropUntilNextBoxIsShown() {
    dropForNextBox_ = true;
    held_.clear();
}

void BlockedKeys::StopDropping() {
    shownStamped_ = false;
    shownAt_.reset();
    unaskedBox_ = nullptr;
    dropForNextBox_ = false;
    dropping_ = false;
    untilPause_ = false;
}

void BlockedKeys::ModalComingUp(QWidget* window, bool unasked) {
    const bool dropForThis = std::exchange(dropForNextBox_, false) || unasked;
    unaskedBox_ = dropForThis ? window : nullptr;
    activated_ = false;
    shownAt_.reset();
    if (dropForThis) {
        // What Qt has read and not delivered yet never reaches the box, which blocks its window:
        // it was typed for the window behind, which gets it once the box has gone. What was
        // typed for the boxes a Quit ended goes nowhere.
        behindGoesNowhere_ = !unasked;
        dropping_ = true;
        for (const xcb_key_press_event_t& key : held_)
            keepBehind(key);
        for (const xcb_key_press_event_t& key : read_)
            keepBehind(key);
        held_.clear();
        read_.clear();
        return;
    }
    for (const xcb_key_press_event_t& read : read_)
        hold(read);
    read_.clear();
}

void BlockedKeys::hold(const xcb_key_press_event_t& key) {
    if (held_.empty())
        heldSince_.start();
    held_.push_back(key);
    lastHeld_ = key.time;
}

void BlockedKeys::KeyboardIn(QWidget* window) {
    if (window->internalWinId() == 0)
        return;
    // The box the window manager is closing has it until it has gone: what is held is not its.
    if (closing_ != XCB_NONE && window->internalWinId() == closing_ && window->isVisible())
        return;
    closing_ = XCB_NONE;
    // The keys typed for the window behind a box not asked for go to the window with the
    // keyboard once no such box is up, before those typed after them.
    const bool boxUp = !unaskedBox_.isNull() && unaskedBox_->isVisible();
    if (!boxUp && !window->property(kallow::PromptService::kUnasked).toBool()) {
        // Typed before the designer had read the box: a question they bring waits to be read.
        for (const xcb_key_press_event_t& key : std::exchange(behind_, {})) {
            kallow::DesignerInput::HandedOnUnseen(key.time, key.detail);
            send(key, window);
        }
    }
    for (const xcb_key_press_event_t& key : std::exchange(held_, {}))
        send(key, window);
}

void BlockedKeys::keepBehind(const xcb_key_press_event_t& key) {
    if (behindGoesNowhere_)
        return;
    // A release whose press the window behind does not get stays with the box.
    const bool press = (key.response_type & 0x7f) == XCB_KEY_PRESS;
    if (!press && std::none_of(behind_.begin(), behind_.end(), [&](const auto& kept) {
            return kept.detail == key.detail && (kept.response_type & 0x7f) == XCB_KEY_PRESS;
        }))
        return;
    if (behind_.size() < kReadKept)
        behind_.push_back(key);
}

void BlockedKeys::Behind(const QKeyEvent& key, const QWidget* window) {
    if (behindGoesNowhere_ || window == nullptr || window->internalWinId() == 0)
        return;
    xcb_key_press_event_t typed{};
    typed.detail = static_cast<xcb_keycode_t>(key.nativeScanCode());
    typed.time = static_cast<xcb_timestamp_t>(key.timestamp());
    typed.root = root_;
    typed.event = static_cast<xcb_window_t>(window->internalWinId());
    typed.state = static_cast<std::uint16_t>(key.nativeModifiers());
    typed.same_screen = 1;
    typed.response_type = XCB_KEY_PRESS;
    behind_.push_back(typed);
    typed.response_type = XCB_KEY_RELEASE;
    behind_.push_back(typed);
}

void BlockedKeys::send(xcb_key_press_event_t key, QWidget* window) {
    if (!KeyHandOn::Passes(kallow::DesignerInput::TypedUnseen(key.time, key.detail), window))
        return;
    key.event = static_cast<xcb_window_t>(window->internalWinId());
    key.child = XCB_NONE;
    // With no event mask the window system sends it to the program that made the window.
    xcb_send_event(connection_, 0, key.event, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&key));
    xcb_flush(connection_);
    ++sent_;
    sentTo_ = window;
    resent_.push_back(key);
    if (resent_.size() > kReadKept)
        resent_.pop_front();
}

}  // namespace orvdesk
