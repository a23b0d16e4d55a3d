#pragma once

#include <QStringList>

namespace fennick {

// The program's entry, after the application object exists. Started by hand (without
// --automation), it only says that it is an automation component and returns false; started by a
// client, it prepares the server and returns true.
bool Startup(const QStringList& arguments);

inline constexpr const char* kAutomationSwitch = "--automation";

}  // namespace fennick
