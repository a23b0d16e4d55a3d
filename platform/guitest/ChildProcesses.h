#pragma once

namespace orvane::testing {

// Makes the programs that tests start detached (CAD hosts, companion programs, the programs
// those start) children of this test process instead of init's, so that EndChildProcesses can
// find them whatever path a test took.
void AdoptDetachedProcesses();

// Ends every child process still running: asked first, then forced. A test run must leave
// nothing behind on the desktop it ran on.
void EndChildProcesses();

}  // namespace orvane::testing
