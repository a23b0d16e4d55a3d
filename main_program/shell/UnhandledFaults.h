#pragma once

#include <cstdint>
#include <string>

namespace orvdesk::UnhandledFaults {

// The number a fault that nothing handled is reported with.
inline constexpr std::uint32_t kCrashCode = 0x800403E7;

// The name of a fault code ("Access Violation"); "Unknown (&H0000ABCD)" for a code outside the
// table.
std::string ExceptionName(std::uint32_t code);

// The fault code a fatal signal stands for: the signal, its si_code and whether the faulting
// address lies in the guard zone of a thread's stack (a stack overflow).
std::uint32_t SignalCode(int signal, int siCode, bool stackOverflow);

// Turns faults that nothing handles into reports: exceptions reaching the event loop become the
// crash code, fatal signals and std::terminate write one log line and end the process. Counted,
// so that the handlers stay while any controller lives.
void InstallExceptionFilter();
void RemoveExceptionFilter();
bool ExceptionFilterInstalled();

}  // namespace orvdesk::UnhandledFaults
