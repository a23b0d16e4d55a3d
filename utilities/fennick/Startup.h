#pragma once

#include <QStringList>

namespace fennick {

class UtilitiesServer;

// The program's entry, after the application object exists. Started by hand (without
// --automation), it only says that it is an automation component and returns false; started by a
// client, it prepares the server and returns true.
bool Startup(const QStringList& arguments);

// The program's end, after its event loop: every tool window still open (a log-out ended the
// loop) closes as its Exit closes it, storing its settings, in the order Quit closes them and the
// distance tool last, and is gone before the process ends.
void CloseToolWindows(UtilitiesServer& server);

// The display gone, with the process to end at once from wherever it is: every tool window still
// open writes what its closing writes, in the same order, and nothing is closed.
void StoreToolWindowsWork(UtilitiesServer& server);

inline constexpr const char* kAutomationSwitch = "--automation";

}  // namespace fennick
