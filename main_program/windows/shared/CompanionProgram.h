#pragma once

#include <QString>

namespace orvdesk {

// Starts one of the suite's other programs to serve its automation objects: the one installed
// beside this program first, else the one on the search path. False when it could not be started.
bool StartCompanionProgram(const QString& program);

}  // namespace orvdesk
