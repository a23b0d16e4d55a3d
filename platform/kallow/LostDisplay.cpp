#include "LostDisplay.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <utility>

#include <unistd.h>

#include "X11Calls.h"
#include <xcb/xcb.h>
// Last: its macros (None, Bool, Status) clash with Qt's names.
#include <X11/Xlib.h>

namespace kallow {

struct LostDisplayHook {
    static inline LostDisplay* watching = nullptr;
    static inline QtMessageHandler previous = nullptr;
    static inline XIOErrorHandler previousXlib = nullptr;
    static inline bool ending = false;

    // Runs `lost` once, on the program's own thread, and ends the process.
    static void lose() {
        ending = true;
        // A paint now would wait on a server that has gone (a save's progress bar paints at
        // once).
        for (QWidget* top : QApplication::topLevelWidgets())
            top->setUpdatesEnabled(false);
        try {
            watching->lost_();
        } catch (...) {
            // Nobody is there to tell; what could be kept was kept.
        }
        std::exit(1);
    }
    static bool onProgramThread() {
        return qApp != nullptr && QThread::currentThread() == qApp->thread();
    }

    static void message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (previous)
            previous(type, context, text);
        // Messages of other threads come at any moment; the program's data is the main thread's.
        if (ending || !watching || !onProgramThread() || !LostDisplay::Broken())
            return;
        lose();
    }

    // The X library sees the display go too, on any thread, and Qt's handler for it ends the
    // process on the spot. On the program's own thread the work is kept first (within `lost`,
    // where a closing window's title still goes through the X library, it ends the process as
    // before: what `lost` keeps must be kept before it closes windows). Another thread's call
    // waits there for the program's thread to hear of the break and end the process.
    static int xlibBroken(Display* display) {
        if (watching && !ending && onProgramThread())
            lose();
        if (watching && !onProgramThread())
            for (;;)
                ::pause();
        return previousXlib != nullptr ? previousXlib(display) : 0;
    }
};

LostDisplay::LostDisplay(std::function<void()> lost) : lost_(std::move(lost)) {
    if (LostDisplayHook::watching)
        return;
    LostDisplayHook::watching = this;
    LostDisplayHook::previous = qInstallMessageHandler(&LostDisplayHook::message);
    LostDisplayHook::previousXlib = XSetIOErrorHandler(&LostDisplayHook::xlibBroken);
}

LostDisplay::~LostDisplay() {
    if (LostDisplayHook::watching != this)
        return;
    qInstallMessageHandler(LostDisplayHook::previous);
    XSetIOErrorHandler(LostDisplayHook::previousXlib);
    LostDisplayHook::watching = nullptr;
    LostDisplayHook::previous = nullptr;
}

bool LostDisplay::Broken() {
    xcb_connection_t* connection = kallow::x11::connection();
    return connection != nullptr && xcb_connection_has_error(connection) != 0;
}

}  // namespace kallow
