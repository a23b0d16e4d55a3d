#include "windows/shared/LostWindows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <kallow/WindowFamily.h>
#include <kallow/XKeyboard.h>

namespace orvdesk {
namespace {

// A window manager gives the keyboard back to the window behind a lost dialog as soon as the
// dialog's X window has gone, which may be before the dialog has closed: Qt, still taking the
// dialog for modal, passes the keyboard on to it and drops the news. The X server has the keyboard
// in that window from then on and says nothing more, so every shortcut there is dead until a click
// tells Qt again. The program tells Qt itself: asking the window manager to activate the window
// again makes the server say so only where the window manager moves the focus at all.
void keyboardFollowsX() {
    // Qt may still have the lost dialog's own window as its focus, hidden as it is.
    if (const QWindow* focus = QGuiApplication::focusWindow();
        focus != nullptr && focus->isVisible())
        return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || !kallow::TakesInput(top) || !kallow::XKeyboardIn(top))
            continue;
        kallow::XKeyboardToldToQt(top);
        return;
    }
}

}  // namespace

LostWindows::LostWindows() {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

LostWindows::~LostWindows() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool LostWindows::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int type = event->response_type & ~0x80;
    if (type == 0) {
        const auto* error = static_cast<const xcb_generic_error_t*>(message);
        return lost_.contains(error->resource_id);
    }
    if (type == XCB_DESTROY_NOTIFY) {
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        // Reported to the window itself, and to its parent (the window manager's frame).
        if (destroyed->event == destroyed->window)
            lost(destroyed->window);
    }
    return false;
}

void LostWindows::lost(unsigned window) {
    // The toolkit lets go of a window's X window before the server reports it destroyed: a
    // widget whose window still has that X window lost it to another client.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        QWindow* handle = widget->windowHandle();
        if (handle == nullptr || handle->handle() == nullptr || handle->winId() != window)
            continue;
        lost_.insert(window);
        // Closed once the toolkit has done with the event that told it.
        QTimer::singleShot(0, widget, [widget = QPointer<QWidget>(widget), window] {
            QWindow* handle = widget.isNull() ? nullptr : widget->windowHandle();
            if (handle == nullptr || handle->handle() == nullptr || handle->winId() != window)
                return;
            handle->close();
            keyboardFollowsX();
            // A window that refuses its close (one that only hides, one that asks first) is
            // gone all the same: shown again, it gets a new X window.
            if (!widget.isNull() && widget->windowHandle() == handle && handle->handle()) {
                // Still shown, it refused to go: the designer answered Cancel to its question,
                // and keeps working in it. It comes back in a new X window, as it was. Not a
                // dialog: hidden, its modal loop has ended, and nobody would wait for its answer.
                const bool stays = widget->isVisible() && !qobject_cast<QDialog*>(widget.data());
                const Qt::WindowStates state = widget->windowState();
                const QRect place = widget->geometry();
                widget->hide();
                handle->destroy();
                if (stays && !widget.isNull()) {
                    if (!(state & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                        widget->setGeometry(place);
                    widget->setWindowState(state & ~Qt::WindowMinimized);
                    widget->show();
                    widget->raise();
                    widget->activateWindow();
                }
            }
        });
        return;
    }
}

}  // namespace orvdesk
