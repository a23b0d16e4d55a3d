#include "XServerHold.h"

#include "X11Calls.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <utility>

namespace kallow {

namespace {

// The X server knows one grab per client, not how many parts of the program asked for it.
int holds = 0;

bool take() {
    xcb_connection_t* c = x11::connection();
    if (c == nullptr)
        return false;
    if (holds++ == 0)
        xcb_grab_server(c);
    return true;
}

void letGo() {
    if (holds == 0 || --holds > 0)
        return;
    if (xcb_connection_t* c = x11::connection()) {
        xcb_ungrab_server(c);
        xcb_flush(c);
    }
}

// Lets go as the window's Hide comes, or on the event loop's next pass.
class HeldUntilHidden : public QObject {
  public:
    explicit HeldUntilHidden(QWindow* going) : QObject(going) {
        going->installEventFilter(this);
        QMetaObject::invokeMethod(
            this, [this] { release(); }, Qt::QueuedConnection);
    }
    ~HeldUntilHidden() override {
        if (std::exchange(held_, false))
            letGo();
    }
    HeldUntilHidden(const HeldUntilHidden&) = delete;
    HeldUntilHidden& operator=(const HeldUntilHidden&) = delete;

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            release();
        return false;
    }

  private:
    void release() {
        if (std::exchange(held_, false))
            letGo();
        deleteLater();
    }

    bool held_ = true;
};

}  // namespace

XServerHold::XServerHold() : held_(take()) {}

XServerHold::~XServerHold() {
    if (held_)
        letGo();
}

void XServerHold::UntilOffScreen(QWidget* going) {
    QWindow* window = going != nullptr ? going->windowHandle() : nullptr;
    if (!held_ || window == nullptr)
        return;
    held_ = false;
    new HeldUntilHidden(window);
}

}  // namespace kallow
