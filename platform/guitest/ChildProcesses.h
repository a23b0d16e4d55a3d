#pragma once

namespace orvane::testing {

// Makes the programs that tests start detached (CAD hosts, companion programs, the programs
// those start) children of this test process instead of init's, so that EndChildProcesses can
// find them whatever path a test took.
void AdoptDetachedProcesses();

// Ends every child process still running: asked first, then forced. A test run must leave
// nothing behind on the desktop it ran on.
void EndChildProcesses();

// Whether process `pid` handles `signal` by now, as the kernel tells: a program that catches a
// log-out's signal from the first line of its `main` has, from this moment, reached it. Until
// then a signal ends it as it ends any program still loading its libraries.
bool CatchesSignal(long long pid, int signal);

}  // namespace orvane::testing
