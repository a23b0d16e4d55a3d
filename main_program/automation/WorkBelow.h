#pragma once

#include <QThread>

#include "shell/ShellUi.h"

namespace orvdesk {

// Whether the call being handled runs above work of the program that goes on once it returns: a
// dialog's or box's event loop, or a command letting the window repaint before its save or load.
// A window unloaded or a controller let go now would leave that work to return into frames that
// have gone, or cut it short.
inline bool WorkBelow() {
    return QThread::currentThread()->loopLevel() > 1 || ShellUi::LettingMessagesRun();
}

}  // namespace orvdesk
