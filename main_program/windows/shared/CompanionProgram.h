#pragma once

#include <QDBusConnection>
#include <QString>
#include <QtGlobal>

#include <chrono>

namespace orvdesk {

// Starts one of the suite's other programs to serve its automation objects: the one installed
// beside this program first, else the one on the search path. False when it could not be started;
// else `pid`, when given, is the started program's process id.
bool StartCompanionProgram(const QString& program, qint64* pid = nullptr);

enum class CompanionStart { Answered, Ended, NoAnswer };

// Waits for a started program to own `service` on `bus`, without taking the designer's input, and
// for as long as a busy machine takes to start it: the wait ends as the name comes or the program
// `pid` (0 where not known) ends. `limit` bounds only a program that does neither.
CompanionStart WaitForCompanion(const QDBusConnection& bus, const QString& service, qint64 pid,
                                std::chrono::milliseconds limit);

}  // namespace orvdesk
