#pragma once

#include <QString>
#include <QtGlobal>

namespace orvdesk {

// Starts one of the suite's other programs to serve its automation objects: the one installed
// beside this program first, else the one on the search path. False when it could not be started;
// else `pid`, when given, is the started program's process id.
bool StartCompanionProgram(const QString& program, qint64* pid = nullptr);

}  // namespace orvdesk
