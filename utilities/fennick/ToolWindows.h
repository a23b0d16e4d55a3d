#pragma once

namespace fennick {

class UtilitiesServer;

// Tells the server which window each tool number shows.
void RegisterToolWindows(UtilitiesServer& server);

}  // namespace fennick
