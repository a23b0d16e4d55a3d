#include "LostDisplay.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <utility>

#include "X11Calls.h"
#include <xcb/xcb.h>

namespace kallow {

struct LostDisplayHook {
    static inline LostDisplay* watching = nullptr;
    static inline QtMessageHandler previous = nullptr;
    static inline bool ending = false;

    static void message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (previous)
            previous(type, context, text);
        // Messages of other threads come at any moment; the program's data is the main thread's.
        if (ending || !watching || !qApp || QThread::currentThread() != qApp->thread() ||
            !LostDisplay::Broken())
            return;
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
};

LostDisplay::LostDisplay(std::function<void()> lost) : lost_(std::move(lost)) {
    if (LostDisplayHook::watching)
        return;
    LostDisplayHook::watching = this;
    LostDisplayHook::previous = qInstallMessageHandler(&LostDisplayHook::message);
}

LostDisplay::~LostDisplay() {
    if (LostDisplayHook::watching != this)
        return;
    qInstallMessageHandler(LostDisplayHook::previous);
    LostDisplayHook::watching = nullptr;
    LostDisplayHook::previous = nullptr;
}

bool LostDisplay::Broken() {
    xcb_connection_t* connection = kallow::x11::connection();
    return connection != nullptr && xcb_connection_has_error(connection) != 0;
}

}  // namespace kallow
